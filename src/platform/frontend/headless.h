#pragma once
// The headless frontend: no window; the keys come from a key script and the
// screen goes into dump files (NAME.png, NAME.txt, NAME.json).

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/frontend/frontend.h"
#include "platform/frontend/key_script.h"

namespace korvalen {

class VirtualScreen;
class Keyboard;
struct SampleCounter;

// Without a dump folder no dump is written.
[[nodiscard]] std::unique_ptr<Frontend> makeHeadlessFrontend(VirtualScreen& screen, Keyboard& keyboard,
                                                             const SampleCounter& samples,
                                                             std::vector<ScriptStep> script,
                                                             std::optional<std::filesystem::path> dumpFolder);

}  // namespace korvalen
