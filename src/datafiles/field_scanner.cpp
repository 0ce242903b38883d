/*
 * Turns a byte stream into numbers and texts, one field per call. scanField gathers the raw bytes
 * and consumes the delimiter, with finishField clearing what follows a quote or a number's blank.
 * Number fields then go through the number reader, and a failed conversion becomes a SystemError.
 * The source's position is the only state kept between calls, so callers must read fields in file
 * order.
 */
#include "datafiles/field_scanner.h"

#include "platform/errors.h"
#include "platform/files/byte_source.h"
#include "platform/input/number_reader.h"

namespace korvalen {

namespace {

constexpr int kEnd = ByteSource::kEndOfFile;

enum class FieldKind { kNumber, kText };

struct RawField {
    std::string bytes;
    bool quoted = false;

    void append(int byte) {
        // Tested before the byte is added, so a field of exactly kMaxFieldBytes passes and the
        // next kept byte raises. Dropped NULs do not count.
        if (bytes.size() == kMaxFieldBytes) throw SystemError{errc::kStringTooLong};
        bytes += static_cast<char>(byte);
    }
};

// What may follow a closing quote or a blank that ended a number.
void finishField(ByteSource& source) {
    int byte = source.readByte();
    while (byte == ' ') byte = source.readByte();
    if (byte == ',' || byte == kEnd) return;
    if (byte == '\r') {
        if (source.readByte() != '\n') source.unreadByte();
        return;
    }
    // After "AB"X, the X goes back, so this field is AB and the next one starts at X.
    source.unreadByte();
}

[[nodiscard]] RawField scanField(ByteSource& source, FieldKind kind) {
    int byte = source.readByte();
    while (byte == ' ') byte = source.readByte();
    if (byte == kEnd) throw SystemError{errc::kInputPastEnd};

    RawField field;
    if (kind == FieldKind::kText && byte == '"') {
        field.quoted = true;
        for (byte = source.readByte(); byte != '"' && byte != kEnd; byte = source.readByte()) {
            if (byte != 0) field.append(byte);
        }
        finishField(source);
        return field;
    }

    // Set while the last byte other than NUL was an LF. Dropping a CR clears it, so in A LF CR CR
    // the second CR ends the field.
    bool afterLineFeed = false;
    for (;; byte = source.readByte()) {
        if (byte == ',' || byte == kEnd) return field;
        if (byte == ' ' && kind == FieldKind::kNumber) {
            // In "12 ,7" this takes the comma too; left behind, it would read as an empty field,
            // giving 0 before the 7.
            finishField(source);
            return field;
        }
        if (byte == 0) continue;
        if (byte == '\r') {
            if (afterLineFeed) {
                afterLineFeed = false;
                continue;
            }
            if (source.readByte() != '\n') source.unreadByte();
            return field;
        }
        afterLineFeed = byte == '\n';
        if (!afterLineFeed || kind == FieldKind::kNumber) field.append(byte);
    }
}

[[nodiscard]] numbers::ScannedNumber scanNumberField(ByteSource& source) {
    return numbers::scanNumber(scanField(source, FieldKind::kNumber).bytes);
}

void raiseOnFailure(numbers::Conversion conversion) {
    switch (conversion) {
        case numbers::Conversion::kOk:
            return;
        case numbers::Conversion::kOverflow:
            throw SystemError{errc::kOverflow};
        case numbers::Conversion::kTypeMismatch:
            throw SystemError{errc::kTypeMismatch};
    }
}

}  // namespace

std::string readTextField(ByteSource& source) {
    RawField field = scanField(source, FieldKind::kText);
    // A member of a local is not moved implicitly, so without std::move the bytes would be copied.
    if (field.quoted) return std::move(field.bytes);
    // Trimmed in place: a long label is not copied again.
    std::string& text = field.bytes;
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
    return std::move(text);
}

std::int16_t readInt16Field(ByteSource& source) {
    std::int16_t value = 0;
    raiseOnFailure(numbers::toInt16(scanNumberField(source), value));
    return value;
}

float readSingleField(ByteSource& source) {
    float value = 0;
    raiseOnFailure(numbers::toSingle(scanNumberField(source), value));
    return value;
}

}  // namespace korvalen
