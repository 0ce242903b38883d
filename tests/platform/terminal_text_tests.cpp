#include <gtest/gtest.h>

#include <string>

#include "export/capture_summary.h"
#include "platform/json_text.h"
#include "platform/terminal_text.h"

namespace korvalen {
namespace {

// A file name can hold any bytes but '/' and NUL: here an escape sequence
// that would retitle a terminal, a bell, a C1 control, a lone continuation
// byte, an overlong '/', a surrogate and a sequence cut short, beside
// characters that are fine as they are.
TEST(TerminalText, ControlsAndBytesThatAreNotUtf8AreEscapedAndTheRestStands) {
    struct Case {
        std::string text;
        std::string terminal;
        std::string json;
    };
    const Case cases[] = {
        {"RUN1 \xC2\xB5s \xE2\x80\x93 \xF0\x9F\x93\x88", "RUN1 \xC2\xB5s \xE2\x80\x93 \xF0\x9F\x93\x88",
         "\"RUN1 \xC2\xB5s \xE2\x80\x93 \xF0\x9F\x93\x88\""},
        {"a\x1B]0;owned\x07z", "a\\x1B]0;owned\\x07z", "\"a\\u001b]0;owned\\u0007z\""},
        {"tab\there\x7F", "tab\\x09here\\x7F", "\"tab\\u0009here\\u007f\""},
        {"csi\xC2\x9B"
         "2J",
         "csi\\xC2\\x9B2J", "\"csi\\u009b2J\""},
        {"latin \xE9t\xE9", "latin \\xE9t\\xE9", "\"latin \\ufffdt\\ufffd\""},
        {"\x80\xC0\xAF\xED\xA0\x80", "\\x80\\xC0\\xAF\\xED\\xA0\\x80",
         "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"cut \xE2\x80", "cut \\xE2\\x80", "\"cut \\ufffd\\ufffd\""},
        {"beyond \xF4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80", "\"beyond \\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"quote \" back \\", "quote \" back \\", "\"quote \\\" back \\\\\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        EXPECT_EQ(terminalText(c.text), c.terminal);
        EXPECT_EQ(jsonString(c.text), c.json);
    }
}

TEST(TerminalText, InfoShowsAHostileFileNameEscapedInBothForms) {
    const BufferRecord record;
    const CaptureSummary summary = summarizeCapture(record);
    const std::string name = "DTA/\x1B[2J\xFFRUN1";
    EXPECT_TRUE(summaryText(name, record, summary).starts_with("DTA/\\x1B[2J\\xFFRUN1\n"));
    EXPECT_TRUE(summaryJson(name, record, summary).starts_with("{\"file\": \"DTA/\\u001b[2J\\ufffdRUN1\", "));
}

}  // namespace
}  // namespace korvalen
