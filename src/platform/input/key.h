#pragma once
// A key as the program sees it: one character, or the character 0 followed by
// the PC scan code for an extended key (arrows, function keys, Home, ...).
// Small and trivially copyable, so that polling never allocates.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

class Key {
public:
    constexpr Key() = default;
    static constexpr Key character(char c) { return Key(c, 0, 1); }
    static constexpr Key extended(std::uint8_t scanCode) { return Key('\0', static_cast<char>(scanCode), 2); }

    [[nodiscard]] constexpr bool empty() const { return length_ == 0; }
    [[nodiscard]] constexpr bool isExtended() const { return length_ == 2; }
    [[nodiscard]] constexpr char ch() const { return bytes_[0]; }
    [[nodiscard]] constexpr std::uint8_t scanCode() const { return static_cast<std::uint8_t>(bytes_[1]); }
    [[nodiscard]] std::string_view text() const { return {bytes_, length_}; }
    [[nodiscard]] bool is(std::string_view keyText) const { return text() == keyText; }
    friend constexpr bool operator==(const Key& a, const Key& b) {
        return a.length_ == b.length_ && a.bytes_[0] == b.bytes_[0] && a.bytes_[1] == b.bytes_[1];
    }

private:
    constexpr Key(char first, char second, std::uint8_t length) : bytes_{first, second}, length_(length) {}
    char bytes_[2] = {0, 0};
    std::uint8_t length_ = 0;
};

// PC scan codes of the extended keys the program knows.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// Control characters that keys type.
namespace ctl {
inline constexpr char kCtrlC = '\x03';
inline constexpr char kBackspace = '\x08';
inline constexpr char kTab = '\x09';
inline constexpr char kEnter = '\x0D';
inline constexpr char kEsc = '\x1B';
}  // namespace ctl

}  // namespace korvalen
