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

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

PortSpec specOf(PortKind kind) {
    PortSpec spec;
    spec.kind = kind;
    return spec;
}

std::uint16_t machineWord(std::optional<std::uint16_t> portBaseOption, const KernelPaths& paths) {
    if (portBaseOption) return *portBaseOption;
    return machinePortRecord(paths).value_or(0);
}

std::filesystem::path ppdevNode(const PortSpec& spec, const KernelPaths& paths) {
    return spec.device.empty() ? paths.devices / "parport0" : spec.device;
}

PortSelection openSimulated(const LineSourceSpec& source, double pacedRateHz,
                            std::optional<std::uint16_t> portBaseOption) {
    const std::uint16_t word = portBaseOption.value_or(kSimulatedPortWord);
    std::unique_ptr<LineSource> lines = makeLineSource(source);
    if (pacedRateHz > 0) lines = pacedSource(std::move(lines), pacedRateHz);
    return {std::make_unique<SimulatedPort>(word, std::move(lines)), word, {}};
}

// "sim...@RATE": the rate after the last '@', when what follows it is one; a
// file path may hold an '@' of its own.
std::string_view takePacedRate(std::string_view text, double& rateHz) {
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos) return text;
    const std::string_view rate = text.substr(at + 1);
    const bool looksLikeRate = !rate.empty() && std::isdigit(static_cast<unsigned char>(rate.front())) != 0 &&
                               rate.find('/') == std::string_view::npos;
    if (!looksLikeRate) return text;
    rateHz = parseSampleRate(rate);
    return text.substr(0, at);
}

PortSelection openDirect(const PortSpec& spec, std::optional<std::uint16_t> portBaseOption,
                         const KernelPaths& paths) {
    if (spec.address && portBaseOption && *spec.address != *portBaseOption) {
        throw std::invalid_argument("--port-base " + formatPortAddress(*portBaseOption) +
                                    " differs from --port direct:" + formatPortAddress(*spec.address) +
                                    ": the program would sample another port");
    }
    const std::uint16_t base = spec.address ? *spec.address : machineWord(portBaseOption, paths);
    return {std::make_unique<DirectPort>(base, paths), base, {}};
}

PortSelection openPpdev(const PortSpec& spec, std::optional<std::uint16_t> portBaseOption,
                        const KernelPaths& paths) {
    const std::uint16_t word = machineWord(portBaseOption, paths);
    return {std::make_unique<PpdevPort>(ppdevNode(spec, paths), word, paths), word, {}};
}

PortSelection analyzerSelection(std::unique_ptr<AnalyzerDevice> device,
                                std::optional<std::uint16_t> portBaseOption) {
    const std::uint16_t word = portBaseOption.value_or(kSimulatedPortWord);
    PortSelection chosen{std::make_unique<AnalyzerPort>(word, std::move(device)), word, {}};
    chosen.notice = "port: using " + chosen.port->describe();
    return chosen;
}

PortSelection openSigrok(const SigrokSpec& spec, std::optional<std::uint16_t> portBaseOption,
                         SigrokProvider sigrok) {
    const std::string context = "--port sigrok" + (spec.driver.empty() ? "" : ":" + spec.driver) + ": ";
    std::string whyNot;
    const SigrokGlue* glue = sigrok(whyNot);
    if (glue == nullptr) throw std::invalid_argument(context + "not available: " + whyNot);
    SigrokOpening opening = glue->open(spec);
    if (!opening.device) throw std::invalid_argument(context + opening.error);
    return analyzerSelection(std::move(opening.device), portBaseOption);
}

PortSelection openAuto(std::optional<std::uint16_t> portBaseOption, const KernelPaths& paths,
                       SigrokProvider sigrok) {
    std::string directReason;
    try {
        PortSelection chosen = openDirect(specOf(PortKind::kDirect), portBaseOption, paths);
        chosen.notice = "port: using " + chosen.port->describe() +
                        ": listed by the kernel as a parallel port, I/O access granted";
        return chosen;
    } catch (const std::runtime_error& failure) {
        directReason = failure.what();
    }
    std::string ppdevReason;
    try {
        PortSelection chosen = openPpdev(specOf(PortKind::kPpdev), portBaseOption, paths);
        chosen.notice = "port: using " + chosen.port->describe() +
                        ", through which the low four sample bits always read 1; " + directReason;
        return chosen;
    } catch (const std::runtime_error& failure) {
        ppdevReason = failure.what();
    }
    std::string sigrokReason;
    if (const SigrokGlue* glue = sigrok(sigrokReason)) {
        SigrokOpening opening = glue->open(SigrokSpec{});
        if (opening.device) {
            PortSelection chosen = analyzerSelection(std::move(opening.device), portBaseOption);
            chosen.notice += "; " + directReason + "; " + ppdevReason;
            return chosen;
        }
        sigrokReason = opening.error;
    }
    PortSelection chosen = openSimulated(LineSourceSpec{LineSourceKind::kDemo, {}}, 0, portBaseOption);
    chosen.notice = "port: using " + chosen.port->describe() + "; " + directReason + "; " + ppdevReason +
                    "; sigrok: " + sigrokReason;
    return chosen;
}

}  // namespace

PortSpec parsePortSpec(std::string_view whole) {
    const std::string context = "--port " + std::string(whole) + ": ";
    PortSpec spec;
    std::string_view text = whole;
    if (whole.starts_with("sim")) {
        try {
            text = takePacedRate(whole, spec.pacedRateHz);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(context + error.what());
        }
    }
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const bool hasArgument = colon != std::string_view::npos;
    const std::string_view argument = hasArgument ? text.substr(colon + 1) : std::string_view{};

    if (name == "auto" && !hasArgument) return spec;
    if (name == "direct") {
        spec.kind = PortKind::kDirect;
        try {
            if (hasArgument) spec.address = parsePortAddress(argument);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(context + error.what());
        }
        return spec;
    }
    if (name == "ppdev") {
        spec.kind = PortKind::kPpdev;
        if (hasArgument && argument.empty())
            throw std::invalid_argument(context + "expected a device after ppdev:");
        spec.device = allDigits(argument) ? "/dev/parport" + std::string(argument) : std::string(argument);
        return spec;
    }
    if (name == "sim") {
        spec.kind = PortKind::kSimulated;
        try {
            if (hasArgument) spec.source = parseLineSourceSpec(argument);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(context + error.what());
        }
        return spec;
    }
    if (name == "sigrok") {
        spec.kind = PortKind::kSigrok;
        if (hasArgument && argument.empty())
            throw std::invalid_argument(context + "expected a driver after sigrok:");
        try {
            spec.sigrok = parseSigrokSpec(argument);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(context + error.what());
        }
        return spec;
    }
    throw std::invalid_argument(context +
                                "expected auto, direct[:ADDR], ppdev[:DEVICE], sim[:SOURCE][@RATE] or "
                                "sigrok[:DRIVER[:KEY=VALUE,...]]");
}

PortSelection openPort(const std::string& spec, std::optional<std::uint16_t> portBaseOption) {
    return openPort(parsePortSpec(spec), portBaseOption, KernelPaths{}, loadSigrokGlue);
}

PortSelection openPort(const PortSpec& spec, std::optional<std::uint16_t> portBaseOption,
                       const KernelPaths& paths, SigrokProvider sigrok) {
    switch (spec.kind) {
        case PortKind::kAuto:
            return openAuto(portBaseOption, paths, sigrok);
        case PortKind::kDirect:
            return openDirect(spec, portBaseOption, paths);
        case PortKind::kPpdev:
            return openPpdev(spec, portBaseOption, paths);
        case PortKind::kSimulated:
            return openSimulated(spec.source, spec.pacedRateHz, portBaseOption);
        case PortKind::kSigrok:
            return openSigrok(spec.sigrok, portBaseOption, sigrok);
    }
    throw std::logic_error("unhandled port kind");
}

}  // namespace korvalen
