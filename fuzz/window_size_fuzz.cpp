// KORVALEN_WINDOW_SIZE on arbitrary text: the parse never crashes, accepts
// only sizes the window can take, and reads back what it accepted; the
// picture placed in any such window lies inside it at 4:3.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/frontend/screen_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    using fuzzing::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<PixelSize> parsed = parseWindowSize(text);
    if (!parsed) return 0;
    require(parsed->width >= 64 && parsed->width <= 16384 && parsed->height >= 64 && parsed->height <= 16384);
    require(parseWindowSize(std::to_string(parsed->width) + "x" + std::to_string(parsed->height)) == parsed);
    const PlacedRect placed = fitFourByThree(*parsed);
    require(placed.x >= 0 && placed.y >= 0 && placed.x + placed.width <= parsed->width &&
            placed.y + placed.height <= parsed->height);
    return 0;
}
