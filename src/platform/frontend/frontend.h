#pragma once
// A frontend shows the virtual screen and feeds the keyboard. It runs the
// program's logic and returns its exit status: the window frontend on a
// second thread (SDL keeps the main thread), the headless one in place.

#include <functional>

namespace korvalen {

class Frontend {
public:
    virtual ~Frontend() = default;
    [[nodiscard]] virtual int run(const std::function<int()>& logic) = 0;
};

}  // namespace korvalen
