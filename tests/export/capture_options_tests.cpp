/*
 * Checks label conversion and option validation on their own, with no capture run. labelTextFrom
 * gives the bytes to store or nullopt, and captureOptionsProblem gives nullopt for acceptable
 * options or else one message. The messages are compared whole, so rewording one in the program
 * means changing it here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/capture_options.h"

namespace korvalen {
namespace {

TEST(CaptureOptions, LabelTextsAreStoredAsTheWindowTypesThem) {
    struct Case {
        std::string given;
        std::optional<std::string> stored;
    };
    // A nullopt refuses the whole text: the tab in "TAB\tIN" is neither dropped nor replaced to
    // keep the rest.
    const Case cases[] = {
        {"", ""},
        {"W1AW, 7.040 \"MHZ\"", "W1AW, 7.040 \"MHZ\""},
        {"\xC3\xA9t\xC3\xA9 \xC2\xB5s", "\x82t\x82 \xE6s"},  // été µs in code page 437
        {"TAB\tIN", std::nullopt},
        {"\x7F", std::nullopt},
        {"\xE2\x98\xBA", std::nullopt},  // the smiley face of byte 1 is no character a key types
        {"\xE2\x82\xAC", std::nullopt},  // the euro sign: not in code page 437
        {"\xFF", std::nullopt},          // no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(labelTextFrom(c.given), c.stored);
    }
}

TEST(CaptureOptions, ALabelIsAsLongAsTheLineEditorTakesAtMost) {
    CaptureOptions options;
    options.outputName = "RUN1";
    options.callsign = std::string(255, 'W');
    EXPECT_EQ(captureOptionsProblem(options), std::nullopt);
    // One character of code page 437 from two bytes of UTF-8: characters count, not bytes.
    options.comments = std::string(254, 'c') + "\xC3\xA9";
    // 254 + 1 makes 255 characters but 256 bytes, so a limit on bytes would fail here.
    EXPECT_EQ(captureOptionsProblem(options), std::nullopt);
    // Now 256 characters, one past the limit, while the comments stay at 255: the message must
    // name the callsign.
    options.callsign->push_back('W');
    EXPECT_EQ(captureOptionsProblem(options), "--callsign: longer than 255 characters");
}

TEST(CaptureOptions, TheVectorFlagsAreForAVcdOnly) {
    struct Case {
        CaptureMode mode;
        std::optional<ExportFormat> format;
        // The message names the flag behind the value: --vector for kIncluded, --no-vector for
        // kLeftOut.
        std::optional<VcdVector> vector;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {CaptureMode::kNoDisplay, ExportFormat::kVcd, VcdVector::kIncluded, std::nullopt},
        {CaptureMode::kDelay, ExportFormat::kVcd, VcdVector::kLeftOut, std::nullopt},
        {CaptureMode::kNoDisplay, ExportFormat::kCsv, VcdVector::kIncluded,
         "--vector is for --format vcd only"},
        {CaptureMode::kNoDisplay, std::nullopt, VcdVector::kLeftOut, "--no-vector is for --format vcd only"},
        {CaptureMode::kAutomatic, std::nullopt, VcdVector::kIncluded, "--vector is for --format vcd only"},
    };
    for (const Case& c : cases) {
        CaptureOptions options;
        options.mode = c.mode;
        // The automatic case names no output, yet the answer expected of it is still the one about
        // the vector flag.
        if (c.mode != CaptureMode::kAutomatic) options.outputFile = "-";
        options.format = c.format;
        options.vcdVector = c.vector;
        EXPECT_EQ(captureOptionsProblem(options), c.problem);
    }
}

}  // namespace
}  // namespace korvalen
