#include "platform/screen/status_line.h"

namespace korvalen {

void StatusLine::setTitle(std::string_view title) {
    {
        const std::lock_guard lock(mutex_);
        if (title_ == title) return;
        title_.assign(title);
    }
    titleChanged_.store(true, std::memory_order_release);
}

std::string StatusLine::title() const {
    const std::lock_guard lock(mutex_);
    return title_;
}

}  // namespace korvalen
