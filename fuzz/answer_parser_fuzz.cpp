// The answer parsers of the prompts and the number reader on arbitrary bytes:
// they must never crash, read outside the text or disagree with each other.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/input/line_input.h"
#include "platform/input/number_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    using fuzzing::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const numbers::ScannedNumber number = numbers::scanNumber(text);
    require(number.length <= text.size());
    require(!std::isnan(number.value));
    if (!number.found)
        require(number.length == 0 && number.value == 0 && number.mark == numbers::TypeMark::kNone);

    if (const std::optional<std::string> answer = parseTextAnswer(text))
        require(answer->size() <= text.size());

    const Int16Answer integer = parseInt16Answer(text);
    const SingleAnswer single = parseSingleAnswer(text);
    // Both read the same number: a line is bad for one exactly when it is bad for the other.
    require((integer.status == AnswerStatus::kBad) == (single.status == AnswerStatus::kBad));
    if (integer.status == AnswerStatus::kOk) require(single.status == AnswerStatus::kOk);
    if (single.status == AnswerStatus::kOk) require(std::isfinite(single.value));
    return 0;
}
