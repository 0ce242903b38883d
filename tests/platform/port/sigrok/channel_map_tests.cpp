/*
 * Checks how a channel list is resolved against the channels a device offers, how the result is
 * named, and how a ChannelMap gathers the chosen bits into one sample byte. Order carries through
 * all of it: the first channel chosen becomes bit 0 of the sample. A list that cannot form a
 * sample is refused with std::invalid_argument, whose text also tells the user which logic
 * channels exist.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/port/sigrok/channel_map.h"

namespace korvalen {
namespace {

// As the demo lists them: eight logic channels, then analog ones.
std::vector<AnalyzerChannel> demoChannels() {
    // The fields are the name, the index within the raw unit and whether the channel is a logic
    // one.
    std::vector<AnalyzerChannel> channels;
    for (int k = 0; k < 8; ++k) channels.push_back({"D" + std::to_string(k), k, true});
    // The analog channels take indices 8 and 9, after the logic ones, so only the flag marks them
    // as unusable.
    for (int k = 0; k < 2; ++k) channels.push_back({"A" + std::to_string(k), 8 + k, false});
    return channels;
}

// Each name is followed by a space, the last one too, so the expected strings end in a space.
std::string chosenNames(std::string_view list,
                        const std::vector<AnalyzerChannel>& available = demoChannels()) {
    std::string names;
    for (const AnalyzerChannel& channel : chooseChannels(available, list)) names += channel.name + " ";
    return names;
}

TEST(ChannelMap, ChoosesChannelsInTheOrderOfTheList) {
    struct Case {
        const char* list;
        const char* names;
    };
    // An empty list means the default eight. A range may run downwards, and names match in either
    // case but come back in the device's own spelling: "d3" gives "D3".
    const Case cases[] = {
        {"", "D0 D1 D2 D3 D4 D5 D6 D7 "},
        {"D0-D7", "D0 D1 D2 D3 D4 D5 D6 D7 "},
        {"D7-D0", "D7 D6 D5 D4 D3 D2 D1 D0 "},
        {"D3", "D3 "},
        {"d3,D1", "D3 D1 "},
        {"D0,D2,D4-D6", "D0 D2 D4 D5 D6 "},
        {"D0-D6", "D0 D1 D2 D3 D4 D5 D6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(chosenNames(c.list), c.names);
    }

    // A device with more than eight: the default is the first eight by index,
    // whatever the order of the device's own list.
    std::vector<AnalyzerChannel> sixteen;
    // Listed from 15 down, so taking the first eight entries as they come would wrongly give D15
    // to D8.
    for (int k = 15; k >= 0; --k) sixteen.push_back({"D" + std::to_string(k), k, true});
    EXPECT_EQ(chosenNames("", sixteen), "D0 D1 D2 D3 D4 D5 D6 D7 ");
    EXPECT_EQ(chosenNames("D8-D15", sixteen), "D8 D9 D10 D11 D12 D13 D14 D15 ");
    // Names that hold no number, as some drivers give them.
    EXPECT_EQ(chosenNames("CLK,DATA", {{"DATA", 0, true}, {"CLK", 1, true}}), "CLK DATA ");
}

TEST(ChannelMap, RefusesAListThatCannotBeMadeIntoASample) {
    struct Case {
        const char* list;
        const char* message;
    };
    // A range is expanded before it is checked: "D0-D8" reports only its missing end, and
    // "D0-D7,D0" counts as a repeat. "X-Y" is reported whole, as one unknown name.
    const Case cases[] = {
        {"D8", "no channel D8 (logic channels: D0..D7)"},
        {"D0-D8", "no channel D8 (logic channels: D0..D7)"},
        {"X-Y", "no channel X-Y (logic channels: D0..D7)"},
        {"A0", "A0 is not a logic channel (logic channels: D0..D7)"},
        {"D0-A1", "A1 is not a logic channel (logic channels: D0..D7)"},
        {"D1,D2,D1", "channel D1 is named twice (logic channels: D0..D7)"},
        {"D0-D7,D0", "channel D0 is named twice (logic channels: D0..D7)"},
        {"D0,", "a channel name is missing (logic channels: D0..D7)"},
        {"D0-", "the range D0- lacks a channel at one end (logic channels: D0..D7)"},
        {"-D3", "the range -D3 lacks a channel at one end (logic channels: D0..D7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        try {
            (void)chooseChannels(demoChannels(), c.list);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    std::vector<AnalyzerChannel> nine = demoChannels();
    // D8 is a real logic channel here, at index 10 after the analog ones, so the refusal comes
    // from nine channels not fitting into eight bits.
    nine.push_back({"D8", 10, true});
    EXPECT_THROW((void)chooseChannels(nine, "D0-D8"), std::invalid_argument);
    // With no logic channel on the device, even the default has nothing to choose.
    const std::vector<AnalyzerChannel> analogOnly = {{"A0", 0, false}};
    EXPECT_THROW((void)chooseChannels(analogOnly, ""), std::invalid_argument);
}

// The rising run of eight is shortened to its ends; a falling run, a pair and a list with a hole
// are spelled out, so the text still shows which channel is at which bit.
TEST(ChannelMap, NamesARunCompactly) {
    EXPECT_EQ(channelNames(chooseChannels(demoChannels(), "")), "D0..D7");
    EXPECT_EQ(channelNames(chooseChannels(demoChannels(), "D7-D5")), "D7 D6 D5");
    EXPECT_EQ(channelNames(chooseChannels(demoChannels(), "D1,D2")), "D1 D2");
    EXPECT_EQ(channelNames(chooseChannels(demoChannels(), "D1,D3,D4")), "D1 D3 D4");
}

TEST(ChannelMap, PutsEachChosenChannelAtItsBit) {
    // D7..D0: a byte counter read backwards, as measured on the demo.
    const std::vector<int> reversed = {7, 6, 5, 4, 3, 2, 1, 0};
    // The position in the vector is the sample bit and the value is the channel, so channel 0
    // lands at bit 7: counter 0x01 becomes 0x80, and 0x03 becomes 0xC0.
    const ChannelMap backwards(reversed);
    // The lookup table below is indexed by the first byte alone, so it can replace sampleOf only
    // when no channel lies beyond that byte.
    ASSERT_TRUE(backwards.firstByteOnly());
    const std::uint8_t counter[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    const std::uint8_t expected[] = {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(backwards.sampleOf(&counter[k], 1), expected[k]) << k;
        EXPECT_EQ(backwards.firstByteTable()[counter[k]], expected[k]) << k;
    }

    // Channels from both bytes of a 16-channel unit; a unit too short for a
    // channel reads it as 0.
    const std::vector<int> mixed = {8, 0, 15};
    // Bit 0 comes from channel 8 (second byte, bit 0), bit 1 from channel 0 and bit 2 from channel
    // 15 (second byte, bit 7). With only the first byte of the unit given, channel 0 alone is left
    // and the sample is 0x02.
    const ChannelMap wide(mixed);
    EXPECT_FALSE(wide.firstByteOnly());
    const std::uint8_t unit[] = {0x01, 0x81};  // D0, D8 and D15 high
    EXPECT_EQ(wide.sampleOf(unit, 2), 0x07);
    EXPECT_EQ(wide.sampleOf(unit, 1), 0x02);
    const std::uint8_t onlyHigh[] = {0x00, 0x80};
    EXPECT_EQ(wide.sampleOf(onlyHigh, 2), 0x04);
}

}  // namespace
}  // namespace korvalen
