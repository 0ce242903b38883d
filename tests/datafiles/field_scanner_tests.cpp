#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/field_scanner.h"
#include "datafiles/number_text.h"
#include "platform/errors.h"
#include "platform/files/byte_source.h"

namespace korvalen {
namespace {

// Reads fields of the kinds in `plan` (T text, I integer, S single) and shows
// each as text, an error as E and its code; reading stops at the first error.
std::vector<std::string> readFields(std::string_view bytes, std::string_view plan) {
    MemoryByteSource source(bytes);
    std::vector<std::string> shown;
    for (const char kind : plan) {
        try {
            if (kind == 'T') shown.push_back(readTextField(source));
            if (kind == 'I') shown.push_back(numberText(readInt16Field(source)));
            if (kind == 'S') shown.push_back(numberText(readSingleField(source)));
        } catch (const SystemError& error) {
            shown.push_back("E" + std::to_string(error.code));
            break;
        }
    }
    return shown;
}

struct Case {
    std::string_view bytes;
    std::string_view plan;
    std::vector<std::string> fields;
};

void check(const Case& c) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " as " + std::string(c.plan));
    EXPECT_EQ(readFields(c.bytes, c.plan), c.fields);
}

TEST(FieldScanner, NumberFields) {
    const Case cases[] = {
        {"12,34\r\n", "II", {"12", "34"}},
        {"  12  ,  34  \r\n", "II", {"12", "34"}},
        {"12 34\r\n", "II", {"12", "34"}},  // a blank ends a number field
        {"1,2\r\n3\r\n", "III", {"1", "2", "3"}},
        {"\r\n5\r\n", "II", {"0", "5"}},  // an empty line is a field of value 0
        {"12.5\r\n13.5\r\n-2.5\r\n", "III", {"12", "14", "-2"}},
        {"12\r3\r\n",
         "II",
         {"12", "3"}},  // a CR without LF ends the field; the byte after it is the next one
        {"7", "II", {"7", "E62"}},
        {"", "I", {"E62"}},
        {"   ", "I", {"E62"}},
        {"1\n2\n3\r\n", "II", {"123", "E62"}},  // LF alone ends nothing: the lines run together
        {"1\n\r2\r\n", "I", {"12"}},            // and a CR right after an LF is dropped
        {std::string_view("1\0"
                          "2\r\n",
                          4),
         "I",
         {"12"}},
        {"1\x1A"
         "2\r\n",
         "II",
         {"1", "E62"}},
        {"&HFFFF,&O17,&777,&H7fFf\r\n", "IIII", {"-1", "15", "511", "32767"}},
        {"12X,ABC,\r\n", "III", {"12", "0", "0"}},  // the rest of a field after its number is ignored
        {"\"5\",6\r\n", "II", {"0", "6"}},          // no quoted fields among numbers
        {"5%,7!,8#,9&\r\n", "IIII", {"5", "7", "8", "9"}},
        {"1.5%\r\n", "I", {"E13"}},
        {"2.5&\r\n", "I", {"E13"}},
        {"40000%\r\n", "I", {"E13"}},
        {"32767.5\r\n", "I", {"E6"}},
        {"-32768.5\r\n", "I", {"-32768"}},
        {"1E400\r\n", "I", {"E6"}},
        {"&H10000\r\n", "I", {"E6"}},
        {"2E+07,.5,12799,1.2345678\r\n", "SSSS", {"2E+07", ".5", "12799", "1.234568"}},
        {"1E39\r\n", "S", {"E6"}},
        {"1E400\r\n", "S", {"E6"}},
    };
    for (const Case& c : cases) check(c);
}

TEST(FieldScanner, TextFields) {
    const Case cases[] = {
        {"\"a,b\r\nc\",x\r\n", "TT", {"a,b\r\nc", "x"}},  // a quoted text runs across commas and line ends
        {"\"  pad  \"\r\n", "T", {"  pad  "}},
        {"   lead and trail   ,\r\n", "T", {"lead and trail"}},
        {"\t\tTAB\t\r\n", "T", {"TAB\t"}},
        {"AB\nCD\r\n", "T", {"ABCD"}},  // LF alone is dropped from a text
        {"AB\n\rCD\r\n", "T", {"ABCD"}},
        {"A B,C\r\n", "TT", {"A B", "C"}},  // a blank does not end a text
        {"\"q\"rest,next\r\n", "TTT", {"q", "rest", "next"}},
        {"\"q\"   ,x\r\n", "TT", {"q", "x"}},
        {"\"q\"\r\"r\"", "TT", {"q", "r"}},
        {"A\"B\"C,D\r\n", "TT", {"A\"B\"C", "D"}},
        {"\"a\"b\"c\",d", "TTT", {"a", "b\"c\"", "d"}},  // a quote inside a quoted text ends it there
        {std::string_view("\"a\0b\"", 5), "T", {"ab"}},
        {"\"unterminated", "TT", {"unterminated", "E62"}},
        {"\"cut\x1A"
         "off\"",
         "TT",
         {"cut", "E62"}},
        {",\r\n", "TT", {"", ""}},
        {"\"\",\"\"", "TT", {"", ""}},
    };
    for (const Case& c : cases) check(c);
}

// A field may be as long as the limit and no longer, whatever its kind; the
// reader stops at the first byte beyond it. (Compared by hand: a failing
// check would print megabytes.)
TEST(FieldScanner, FieldsBeyondTheLimitAreStringsTooLong) {
    const std::string longest(kMaxFieldBytes, 'A');
    const std::string digits = std::string(kMaxFieldBytes - 1, '0') + "7";
    struct Limit {
        std::string bytes;
        std::string_view plan;
        std::vector<std::size_t> sizes;  // of the fields read, or the error as E15
        bool tooLong;
    };
    const Limit cases[] = {
        {'"' + longest + "\",X", "TT", {kMaxFieldBytes, 1}, false},
        {"  " + longest.substr(2) + "  ,X", "TT", {kMaxFieldBytes - 2, 1}, false},  // trailing blanks count
        {digits + ",8", "II", {1, 1}, false},
        {'"' + longest + "A\",X", "TT", {}, true},
        {longest + "A,X", "TT", {}, true},
        {digits + "0,8", "II", {}, true},
    };
    for (const Limit& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes as " + std::string(c.plan));
        const std::vector<std::string> fields = readFields(c.bytes, c.plan);
        if (c.tooLong) {
            EXPECT_EQ(fields, (std::vector<std::string>{"E15"}));
            continue;
        }
        ASSERT_EQ(fields.size(), c.sizes.size());
        for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].size(), c.sizes[i]);
    }
}

}  // namespace
}  // namespace korvalen
