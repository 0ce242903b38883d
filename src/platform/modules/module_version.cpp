// Built into every module: the version the loader compares with its own.

#include "platform/modules/module_loader.h"

KORVALEN_MODULE_EXPORT const char* const korvalen_module_version = KORVALEN_VERSION;
