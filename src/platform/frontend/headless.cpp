/*
 * Runs the program's logic on the calling thread and lets a key script drive it from inside its
 * own key reads. When a read finds the queue empty, the feeder works through the script from its
 * current step until it has pushed keys, must wait for a later read, or ends the run by throwing
 * ProgramEnd. The feeder's position in the script lives between calls, so a step can be resumed
 * where it stopped.
 */
#include "platform/frontend/headless.h"

#include <cstdio>
#include <utility>

#include "platform/errors.h"
#include "platform/input/keyboard.h"
#include "platform/platform.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

namespace {

// Plays the script on the logic thread: the keyboard calls it whenever a key
// read finds the queue empty, and when a key has been taken.
class ScriptFeeder final : public KeyFeeder {
public:
    ScriptFeeder(VirtualScreen& screen, Keyboard& keyboard, const SampleCounter& samples,
                 std::vector<ScriptStep> script, std::optional<std::filesystem::path> dumpFolder)
        : screen_(screen),
          keyboard_(keyboard),
          samples_(samples),
          script_(std::move(script)),
          dumpFolder_(std::move(dumpFolder)) {}

    // Returning without a pushed key leaves the step in place, and the next read of an empty queue
    // tries it again. Steps that type nothing are passed within one call, so a {shot} directly
    // before keys is dumped before they are typed.
    void onQueueEmpty(KeyRead read) override {
        // The keys typed so far have all been read: a waiting {samples N}
        // counts from here unless a key read already armed it.
        for (;;) {
            // An empty script ends the run at the first read that finds no key.
            if (step_ == script_.size()) {
                dump("final");
                throw ProgramEnd{};
            }
            ScriptStep& step = script_[step_];
            switch (step.kind) {
                case ScriptStep::Kind::kKeys:
                    // The queue is full: typed_ remembers the first key not taken, and the step
                    // goes on from there once the queue has been emptied.
                    if (!typeKeys(step)) return;
                    next();
                    return;
                case ScriptStep::Kind::kShot:
                    dump(step.name);
                    next();
                    continue;
                case ScriptStep::Kind::kIdle:
                    // Only a read that waits for a key shows that the program is idle; any other
                    // read goes away empty-handed.
                    if (read != KeyRead::kWait) return;
                    next();
                    continue;
                case ScriptStep::Kind::kSamples:
                    arm();
                    // This test comes before the one for a key wait, so {samples 0} is passed even
                    // there.
                    if (samples_.taken >= target_) {
                        next();
                        continue;
                    }
                    if (read == KeyRead::kWait) {
                        std::fprintf(stderr,
                                     "korvalen: key script: {samples %llu} reached a key wait, where no samples "
                                     "are taken; ending the run\n",
                                     static_cast<unsigned long long>(step.samples));
                        dump("final");
                        throw ProgramEnd{};
                    }
                    return;
            }
        }
    }

    void onKeyTaken() override {
        // A {samples N} token takes effect the moment the last key before it
        // is read, so that its count starts exactly there.
        if (step_ < script_.size() && script_[step_].kind == ScriptStep::Kind::kSamples) arm();
    }

private:
    // Pushes what fits; false while keys of the step remain.
    bool typeKeys(const ScriptStep& step) {
        while (typed_ < step.keys.size()) {
            const Key key = step.keys[typed_];
            // The break is raised directly and needs no room in the queue, so it cannot be refused
            // as a key can.
            if (key == kScriptBreak) {
                keyboard_.raiseBreak();
            } else if (!keyboard_.push(key)) {
                return false;
            }
            ++typed_;
        }
        return true;
    }

    void arm() {
        // Both callbacks may arm the same step. The first one fixes the target; arming again would
        // push it further away at each read.
        if (armed_) return;
        armed_ = true;
        // With 1000 samples taken, {samples 500} sets the target to 1500: a read at 1400 gets
        // nothing, one at 1500 or later moves on.
        target_ = samples_.taken + script_[step_].samples;
    }

    // typed_ and armed_ belong to the current step, so they are reset together with the move.
    void next() {
        ++step_;
        typed_ = 0;
        armed_ = false;
    }

    void dump(const std::string& name) {
        if (dumpFolder_) writeScreenDump(screen_, *dumpFolder_, name);
    }

    VirtualScreen& screen_;
    Keyboard& keyboard_;
    const SampleCounter& samples_;
    std::vector<ScriptStep> script_;
    std::optional<std::filesystem::path> dumpFolder_;
    std::size_t step_ = 0;
    std::size_t typed_ = 0;
    bool armed_ = false;
    // Holds a meaningful value only while armed_ is set.
    std::uint64_t target_ = 0;
};

class HeadlessFrontend final : public Frontend {
public:
    HeadlessFrontend(Keyboard& keyboard, std::unique_ptr<ScriptFeeder> feeder)
        : keyboard_(keyboard), feeder_(std::move(feeder)) {}

    int run(const std::function<int()>& logic) override {
        // The keyboard gets a plain pointer while this object keeps ownership, so the feeder is
        // detached again once the logic has returned.
        keyboard_.setFeeder(feeder_.get());
        const int status = logic();
        keyboard_.setFeeder(nullptr);
        return status;
    }

private:
    Keyboard& keyboard_;
    std::unique_ptr<ScriptFeeder> feeder_;
};

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend(VirtualScreen& screen, Keyboard& keyboard,
                                               const SampleCounter& samples, std::vector<ScriptStep> script,
                                               std::optional<std::filesystem::path> dumpFolder) {
    auto feeder = std::make_unique<ScriptFeeder>(screen, keyboard, samples, std::move(script), std::move(dumpFolder));
    return std::make_unique<HeadlessFrontend>(keyboard, std::move(feeder));
}

}  // namespace korvalen
