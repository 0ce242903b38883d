// A window module of the program's version built from other headers, as an
// old build left beside a rebuilt program would be: its stamp is the version
// alone. Were it loaded, its entry would say so instead of opening a window.

#include <string>

#include "platform/frontend/window.h"
#include "platform/modules/module_loader.h"

KORVALEN_MODULE_EXPORT const char* const korvalen_module_version = KORVALEN_VERSION;

KORVALEN_MODULE_EXPORT korvalen::Frontend* korvalen_window_frontend(korvalen::VirtualScreen& /*screen*/,
                                                                    korvalen::Keyboard& /*keyboard*/,
                                                                    std::string& error) {
    error = "the stale module ran";
    return nullptr;
}
