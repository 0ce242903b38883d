/*
 * Turns a --port value into an open backend in two stages. parsePortRequest only takes the text
 * apart into a PortRequest, and openPort then hands that to the opener for its kind, which builds
 * the port and settles the firmware word returned beside it. For auto, openAuto tries direct,
 * ppdev and sigrok in that order and ends at the simulated demo, carrying the reason for each
 * failure along into the notice. Errors in the request travel as std::invalid_argument, and
 * openAuto moves on to its next candidate on std::runtime_error, so the two types must stay apart.
 */
#include "platform/port/port_factory.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/port/analyzer_port.h"
#include "platform/port/direct_port.h"
#include "platform/port/firmware_record.h"
#include "platform/port/paced_source.h"
#include "platform/port/ppdev_port.h"
#include "platform/port/simulated_port.h"

namespace korvalen {
namespace {

// Empty text must not count as digits: parseRequestText relies on it to leave the device empty for
// a plain "ppdev".
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

PortRequest requestOf(PortKind kind) {
    PortRequest request;
    request.kind = kind;
    return request;
}

// The option wins, and the machine's record is then not looked up at all; 0 stands for no known
// port.
std::uint16_t machineWord(std::optional<std::uint16_t> portBaseOption, const KernelPaths& paths) {
    if (portBaseOption) return *portBaseOption;
    return machinePortRecord(paths).value_or(0);
}

std::filesystem::path ppdevNode(const PortRequest& request, const KernelPaths& paths) {
    return request.device.empty() ? paths.devices / "parport0" : request.device;
}

PortSelection openSimulated(const LineSourceRequest& source, double pacedRateHz,
                            std::optional<std::uint16_t> portBaseOption) {
    const std::uint16_t word = portBaseOption.value_or(kSimulatedPortWord);
    std::unique_ptr<LineSource> lines = makeLineSource(source);
    // A rate of 0 means unpaced. It cannot come from the user, since parseSampleRate refuses
    // anything below 1. The pacing wraps the source, so the port is built the same way with or
    // without it.
    if (pacedRateHz > 0) lines = pacedSource(std::move(lines), pacedRateHz);
    return {std::make_unique<SimulatedPort>(word, std::move(lines)), word, {}};
}

// "sim...@RATE": the rate after the last '@', when what follows it is one; a
// file path may hold an '@' of its own.
std::string_view takePacedRate(std::string_view text, double& rateHz) {
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos) return text;
    const std::string_view rate = text.substr(at + 1);
    // "sim:ramp@150k" gives "sim:ramp" and 150000, while "sim:file:/tmp/a@2/x" stays whole because
    // of the slash after the '@'. A tail that starts with a digit and has no slash is taken as a
    // rate even if malformed, so "@2x" throws instead of becoming part of a file name.
    const bool looksLikeRate = !rate.empty() && std::isdigit(static_cast<unsigned char>(rate.front())) != 0 &&
                               rate.find('/') == std::string_view::npos;
    if (!looksLikeRate) return text;
    rateHz = parseSampleRate(rate);
    return text.substr(0, at);
}

PortSelection openDirect(const PortRequest& request, std::optional<std::uint16_t> portBaseOption,
                         const KernelPaths& paths) {
    // The numbers are compared, not their spelling: --port-base 0x378 goes together with
    // direct:888.
    if (request.address && portBaseOption && *request.address != *portBaseOption) {
        throw std::invalid_argument("--port-base " + formatPortAddress(*portBaseOption) +
                                    " differs from --port direct:" + formatPortAddress(*request.address) +
                                    ": the program would sample another port");
    }
    const std::uint16_t base = request.address ? *request.address : machineWord(portBaseOption, paths);
    return {std::make_unique<DirectPort>(base, paths), base, {}};
}

PortSelection openPpdev(const PortRequest& request, std::optional<std::uint16_t> portBaseOption,
                        const KernelPaths& paths) {
    const std::uint16_t word = machineWord(portBaseOption, paths);
    return {std::make_unique<PpdevPort>(ppdevNode(request, paths), word, paths), word, {}};
}

PortSelection analyzerSelection(std::unique_ptr<AnalyzerDevice> device,
                                std::optional<std::uint16_t> portBaseOption) {
    const std::uint16_t word = portBaseOption.value_or(kSimulatedPortWord);
    PortSelection chosen{std::make_unique<AnalyzerPort>(word, std::move(device)), word, {}};
    // The device has been moved into the port by now, so the description has to come from the
    // port. openAuto appends its failure reasons to this notice.
    chosen.notice = "port: using " + chosen.port->describe();
    return chosen;
}

PortSelection openSigrok(const SigrokRequest& request, std::optional<std::uint16_t> portBaseOption,
                         SigrokProvider sigrok) {
    const std::string context = "--port sigrok" + (request.driver.empty() ? "" : ":" + request.driver) + ": ";
    std::string whyNot;
    const SigrokGlue* glue = sigrok(whyNot);
    // whyNot is filled in by the provider when it returns no glue; a glue that cannot open the
    // device gives its reason in the opening instead.
    if (glue == nullptr) throw std::invalid_argument(context + "not available: " + whyNot);
    SigrokOpening opening = glue->open(request);
    if (!opening.device) throw std::invalid_argument(context + opening.error);
    return analyzerSelection(std::move(opening.device), portBaseOption);
}

PortSelection openAuto(std::optional<std::uint16_t> portBaseOption, const KernelPaths& paths,
                       SigrokProvider sigrok) {
    std::string directReason;
    // The notice is set inside the try, so a std::runtime_error from describe also moves on to the
    // next backend. A std::invalid_argument would leave openAuto altogether.
    try {
        PortSelection chosen = openDirect(requestOf(PortKind::kDirect), portBaseOption, paths);
        chosen.notice = "port: using " + chosen.port->describe() +
                        ": listed by the kernel as a parallel port, I/O access granted";
        return chosen;
    } catch (const std::runtime_error& failure) {
        directReason = failure.what();
    }
    std::string ppdevReason;
    try {
        PortSelection chosen = openPpdev(requestOf(PortKind::kPpdev), portBaseOption, paths);
        chosen.notice = "port: using " + chosen.port->describe() +
                        ", through which the low four sample bits always read 1; " + directReason;
        return chosen;
    } catch (const std::runtime_error& failure) {
        ppdevReason = failure.what();
    }
    std::string sigrokReason;
    // openSigrok is not used here, because it throws std::invalid_argument when there is no glue
    // or no device. In this search both are ordinary outcomes that leave their text in
    // sigrokReason and lead on to the demo.
    if (const SigrokGlue* glue = sigrok(sigrokReason)) {
        SigrokOpening opening = glue->open(SigrokRequest{});
        if (opening.device) {
            PortSelection chosen = analyzerSelection(std::move(opening.device), portBaseOption);
            chosen.notice += "; " + directReason + "; " + ppdevReason;
            return chosen;
        }
        sigrokReason = opening.error;
    }
    PortSelection chosen = openSimulated(LineSourceRequest{LineSourceKind::kDemo, {}}, 0, portBaseOption);
    chosen.notice = "port: using " + chosen.port->describe() + "; " + directReason + "; " + ppdevReason +
                    "; sigrok: " + sigrokReason;
    return chosen;
}

// The request, or std::invalid_argument saying what is wrong with it; the
// caller names the whole --port value in front.
[[nodiscard]] PortRequest parseRequestText(std::string_view whole) {
    PortRequest request;
    std::string_view text = whole;
    // The rate comes off before the split at the colon; otherwise "sim@1M" would give the name
    // "sim@1M", which matches nothing. For the other kinds an '@' stays part of the argument.
    if (whole.starts_with("sim")) {
        text = takePacedRate(whole, request.pacedRateHz);
    }
    // Only the first colon splits, so "sim:file:PATH" keeps "file:PATH" as its argument. Without a
    // colon, substr takes the whole text as the name.
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view argument = hasArgument ? text.substr(colon + 1) : std::string_view{};

    // "auto:" with anything after it, or nothing, falls through to the throw at the end.
    if (name == "auto" && !hasArgument) return request;
    if (name == "direct") {
        request.kind = PortKind::kDirect;
        // "direct:" with nothing after the colon also reaches the parser, which refuses empty
        // text; plain "direct" leaves the address unset for machineWord to settle.
        if (hasArgument) request.address = parsePortAddress(argument);
        return request;
    }
    if (name == "ppdev") {
        request.kind = PortKind::kPpdev;
        if (hasArgument && argument.empty()) throw std::invalid_argument("expected a device after ppdev:");
        // "1" becomes /dev/parport1, and other text is taken as a path. Without an argument the
        // device stays empty, and ppdevNode puts in parport0 at opening time.
        request.device = allDigits(argument) ? "/dev/parport" + std::string(argument) : std::string(argument);
        return request;
    }
    if (name == "sim") {
        request.kind = PortKind::kSimulated;
        if (hasArgument) request.source = parseLineSourceRequest(argument);
        return request;
    }
    if (name == "sigrok") {
        request.kind = PortKind::kSigrok;
        if (hasArgument && argument.empty()) throw std::invalid_argument("expected a driver after sigrok:");
        request.sigrok = parseSigrokRequest(argument);
        return request;
    }
    throw std::invalid_argument(
        "expected auto, direct[:ADDR], ppdev[:DEVICE], sim[:SOURCE][@RATE] or "
        "sigrok[:DRIVER[:KEY=VALUE,...]]");
}

}  // namespace

PortRequest parsePortRequest(std::string_view whole) {
    try {
        // The helpers' messages get the whole value in front here: "direct:99999h" ends up as
        // "--port direct:99999h: '99999h' is past FFFFh, the last I/O address".
        return parseRequestText(whole);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument("--port " + std::string(whole) + ": " + error.what());
    }
}

PortSelection openPort(const std::string& request, std::optional<std::uint16_t> portBaseOption) {
    // The request is parsed in full before anything is opened, so a malformed one touches no
    // device.
    return openPort(parsePortRequest(request), portBaseOption, KernelPaths{}, loadSigrokGlue);
}

PortSelection openPort(const PortRequest& request, std::optional<std::uint16_t> portBaseOption,
                       const KernelPaths& paths, SigrokProvider sigrok) {
    switch (request.kind) {
        case PortKind::kAuto:
            return openAuto(portBaseOption, paths, sigrok);
        case PortKind::kDirect:
            return openDirect(request, portBaseOption, paths);
        case PortKind::kPpdev:
            return openPpdev(request, portBaseOption, paths);
        case PortKind::kSimulated:
            return openSimulated(request.source, request.pacedRateHz, portBaseOption);
        case PortKind::kSigrok:
            return openSigrok(request.sigrok, portBaseOption, sigrok);
    }
    // Each case returns, so this is reached only by a value that is none of the enumerators; a new
    // kind needs its case above.
    throw std::logic_error("unhandled port kind");
}

}  // namespace korvalen
