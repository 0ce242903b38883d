/*
 * Turns the text of a channel list into an ordered choice of channels, and chosen indices into
 * lookup tables. chooseChannels cuts the list at its commas and hands each piece to a Chooser,
 * which resolves it as a name or a range. A channel's position in the result is its sample bit, so
 * the order typed is kept. Errors leave as std::invalid_argument with the logic channels' names,
 * which channelNames shortens where it can.
 */
#include "platform/port/sigrok/channel_map.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace korvalen {
namespace {

std::vector<AnalyzerChannel> logicByIndex(std::span<const AnalyzerChannel> available) {
    std::vector<AnalyzerChannel> logic;
    for (const AnalyzerChannel& channel : available) {
        if (channel.logic) logic.push_back(channel);
    }
    std::sort(logic.begin(), logic.end(),
              [](const AnalyzerChannel& a, const AnalyzerChannel& b) { return a.index < b.index; });
    return logic;
}

// The four-iterator std::equal compares lengths too, so "D1" does not match "D10". The casts are
// needed because tolower is undefined for a negative char.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The channel of that name: an exact match first, else the one that matches
// without regard to case ("d0" for "D0").
const AnalyzerChannel* find(std::span<const AnalyzerChannel> available, std::string_view name) {
    for (const AnalyzerChannel& channel : available) {
        if (channel.name == name) return &channel;
    }
    for (const AnalyzerChannel& channel : available) {
        if (sameIgnoringCase(channel.name, name)) return &channel;
    }
    return nullptr;
}

// available_ only views the caller's channels, which must outlive the Chooser. chosen_ grows
// through addOne alone, so its checks hold for names and ranges alike.
class Chooser {
public:
    explicit Chooser(std::span<const AnalyzerChannel> available)
        : available_(available), logic_(logicByIndex(available)) {}

    void add(std::string_view item) {
        if (item.empty()) fail("a channel name is missing");
        // The whole item is looked up before any dash counts, so a channel with a dash in its own
        // name can still be picked.
        if (const AnalyzerChannel* channel = find(available_, item)) {
            addOne(*channel);
            return;
        }
        const std::size_t dash = item.find('-');
        // Without a dash, `dash + 1` wraps to 0, which the size of a non-empty item never equals,
        // so an unknown plain name goes on to "no channel" below.
        if (dash == 0 || dash + 1 == item.size())
            fail("the range " + std::string(item) + " lacks a channel at one end");
        const AnalyzerChannel* first =
            dash == std::string_view::npos ? nullptr : find(available_, item.substr(0, dash));
        const AnalyzerChannel* last =
            dash == std::string_view::npos ? nullptr : find(available_, item.substr(dash + 1));
        if (first == nullptr && last == nullptr) fail("no channel " + std::string(item));
        if (first == nullptr || last == nullptr)
            fail("no channel " +
                 std::string(first == nullptr ? item.substr(0, dash) : item.substr(dash + 1)));
        for (const AnalyzerChannel* end : {first, last}) {
            if (!end->logic) fail(end->name + " is not a logic channel");
        }
        const int step = first->index <= last->index ? 1 : -1;
        // Ends at indices 3 and 1 add 3, 2, 1 in that order; an index with no logic channel is
        // passed over. The end test follows the add, so the last channel is included and a range
        // from a channel to itself yields one.
        for (int index = first->index;; index += step) {
            const auto channel = std::find_if(logic_.begin(), logic_.end(),
                                              [&](const AnalyzerChannel& c) { return c.index == index; });
            if (channel != logic_.end()) addOne(*channel);
            if (index == last->index) break;
        }
    }

    [[nodiscard]] std::vector<AnalyzerChannel> chosen() {
        if (chosen_.empty()) fail("channels= names no channel");
        return chosen_;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument(what + " (logic channels: " +
                                    (logic_.empty() ? std::string("none") : channelNames(logic_)) + ")");
    }

private:
    void addOne(const AnalyzerChannel& channel) {
        if (!channel.logic) fail(channel.name + " is not a logic channel");
        if (std::any_of(chosen_.begin(), chosen_.end(),
                        [&](const AnalyzerChannel& c) { return c.index == channel.index; }))
            fail("channel " + channel.name + " is named twice");
        // Tested before the push, so chosen_ stays within eight and each position fits a bit.
        if (chosen_.size() == kSampleBits)
            fail("channels= names more than eight channels, and a sample has eight bits");
        chosen_.push_back(channel);
    }

    std::span<const AnalyzerChannel> available_;
    std::vector<AnalyzerChannel> logic_;
    std::vector<AnalyzerChannel> chosen_;
};

// The text before the number at its end, and that number ("D" and 7 for
// "D7"); -1 when the name does not end in digits.
std::pair<std::string_view, long> splitNumber(std::string_view name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
    // Nine digits at most (999999999) fit even a 32-bit long, so stol below cannot overflow; a
    // longer number counts as none.
    if (digits == name.size() || name.size() - digits > 9) return {name, -1};
    return {name.substr(0, digits), std::stol(std::string(name.substr(digits)))};
}

}  // namespace

std::vector<AnalyzerChannel> chooseChannels(std::span<const AnalyzerChannel> available,
                                            std::string_view list) {
    Chooser chooser(available);
    if (list.empty()) {
        std::vector<AnalyzerChannel> logic = logicByIndex(available);
        if (logic.empty()) chooser.fail("the device has no logic channel");
        if (logic.size() > kSampleBits) logic.resize(kSampleBits);
        return logic;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // At the last item `comma` is npos and substr clips the huge count to the end. After a
        // trailing comma `start` equals the size, so substr gives an empty item, which add
        // refuses.
        chooser.add(list.substr(start, comma - start));
        if (comma == std::string_view::npos) return chooser.chosen();
        start = comma + 1;
    }
}

std::string channelNames(std::span<const AnalyzerChannel> channels) {
    // Two names are always spelled out. From three on, D0 D1 D2 becomes "D0..D2", while D0 D2 D3
    // fails at k = 1 (2 is not 0 + 1) and is listed in full.
    bool countsUp = channels.size() > 2;
    for (std::size_t k = 1; countsUp && k < channels.size(); ++k) {
        const auto [stem, number] = splitNumber(channels[k].name);
        const auto [firstStem, firstNumber] = splitNumber(channels[0].name);
        countsUp = number >= 0 && stem == firstStem && number == firstNumber + static_cast<long>(k);
    }
    if (countsUp) return channels.front().name + ".." + channels.back().name;
    std::string names;
    for (const AnalyzerChannel& channel : channels) {
        if (!names.empty()) names += ' ';
        names += channel.name;
    }
    return names;
}

ChannelMap::ChannelMap(std::span<const int> indices) {
    for (std::size_t bit = 0; bit < indices.size() && bit < kSampleBits; ++bit) {
        // Index 10 lies in byte 1 at bit 2. As the first entry (bit 0) it sets 0x01 in table 1 for
        // the 128 values that contain 0x04. Channels sharing a byte are ORed into the same table.
        const auto byte = static_cast<std::size_t>(indices[bit]) / 8;
        const unsigned sourceBit = static_cast<unsigned>(indices[bit]) % 8;
        auto table =
            std::find_if(tables_.begin(), tables_.end(), [&](const ByteTable& t) { return t.byte == byte; });
        if (table == tables_.end()) table = tables_.insert(tables_.end(), ByteTable{byte, {}});
        for (unsigned value = 0; value < 256; ++value) {
            if ((value >> sourceBit & 1u) != 0) table->bits[value] |= static_cast<std::uint8_t>(1u << bit);
        }
    }
    std::sort(tables_.begin(), tables_.end(),
              [](const ByteTable& a, const ByteTable& b) { return a.byte < b.byte; });
}

}  // namespace korvalen
