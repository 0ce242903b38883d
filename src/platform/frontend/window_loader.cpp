/*
 * Looks up the window module's entry function and calls it, turning a failed lookup into an error
 * text and nullptr; the returned unique_ptr owns whatever the entry hands back.
 */
#include <memory>
#include <string>

#include "platform/frontend/window.h"
#include "platform/modules/module_loader.h"

namespace korvalen {

std::unique_ptr<Frontend> makeWindowFrontend(VirtualScreen& screen, Keyboard& keyboard, std::string& error) {
    std::string reason;
    auto* entry =
        reinterpret_cast<WindowModuleEntry*>(moduleSymbol(kWindowModule, kWindowModuleEntry, reason));
    if (entry == nullptr) {
        error = "cannot open a window: " + reason;
        return nullptr;
    }
    return std::unique_ptr<Frontend>(entry(screen, keyboard, error));
}

}  // namespace korvalen
