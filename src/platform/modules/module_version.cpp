// Built into every module: the build identity the loader compares with its own.

#include "build_identity.h"  // generated at build time (cmake/build_identity.cmake)
#include "platform/modules/module_loader.h"

KORVALEN_MODULE_EXPORT const char* const korvalen_module_version = KORVALEN_BUILD_IDENTITY;
