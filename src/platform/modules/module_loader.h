#pragma once
// Parts of the program that need large libraries (the SDL window, and any
// other frontend or port backend of that kind) are modules: shared objects
// loaded only when they are used, so that a headless run, an export or an
// info call never loads SDL's tree of libraries.
//
// A module sits next to the executable in the build tree, or in the
// installed layout's module folder, found relative to the executable's own
// path (so it works wherever the tree is installed or unpacked). It is built
// against the executable's exported symbols, so the program's code and its
// mutable state exist once, in the executable, and the module only adds its
// own code. The folders searched are the executable's own (the build tree),
// then the installed module folder beside it; the first match wins.
//
// A module carries the build identity of the program it was built with: the
// version and a digest of the program's headers. One of another version, or
// of the same version built against other headers, is refused rather than run.

#include <string>
#include <string_view>

// The definitions a module exports, and nothing else of it.
#define KORVALEN_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace korvalen {

// Every module exports this symbol, a C string: the build identity it was built with.
inline constexpr const char* kModuleVersionSymbol = "korvalen_module_version";

// The address of `symbol` in the module `name` (for example "korvalen-window"),
// loading the module the first time; nullptr and one line in `error` (never
// with a line break) when the module is missing, cannot be loaded, is of
// another build or lacks the symbol. A module once loaded stays loaded.
[[nodiscard]] void* moduleSymbol(std::string_view name, const char* symbol, std::string& error);

}  // namespace korvalen
