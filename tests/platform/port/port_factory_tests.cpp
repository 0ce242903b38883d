/*
 * Checks how a --port value is parsed into a request, and how openPort turns that request into an
 * open port, the base word to record and a notice for the user. Tests that depend on the kernel's
 * ports point its paths into a temporary folder. The sigrok side is a provider function passed to
 * openPort, so each test picks what a scan finds. A malformed option or an analyzer that cannot be
 * opened is expected as std::invalid_argument, a direct or ppdev port that cannot be opened as
 * std::runtime_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "acquisition/port_sampler.h"
#include "platform/port/port_dispatch.h"
#include "platform/port/port_factory.h"
#include "platform/port/port_fixtures.h"
#include "platform/port/simulated_port.h"
#include "support/fake_analyzer.h"

namespace korvalen {
namespace {

using testing::fixturePaths;
using testing::TempFolder;

// Used for messages whose full text depends on the temporary folder or on the system, where only a
// part can be fixed in a test.
bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A provider returns null and fills in the reason when there is no glue at all. The reason comes
// back after "sigrok: " in the notice of an automatic choice, and after "not available: " in the
// error for a sigrok port asked for by name.
const SigrokGlue* noSigrok(std::string& whyNot) {
    whyNot = "built without libsigrok";
    return nullptr;
}

// A libsigrok glue whose scan finds one fake analyzer, or none.
SigrokOpening openFake(const SigrokRequest& request) {
    // A failed opening is a null analyzer with a message; a successful one, as below, is an
    // analyzer with an empty message.
    if (request.driver == "nosuch") return {nullptr, "libsigrok has no driver 'nosuch'"};
    // The fake gets no streams to play. That is enough here, because these tests look at the
    // port's type, word and notice and never sample from it.
    return {std::make_unique<testing::FakeAnalyzer>(std::vector<testing::FakeAnalyzer::Stream>{}), {}};
}
// The glue is present but its scan finds no device, which is a different failure from noSigrok:
// the message then has no "not available: " in front.
SigrokOpening findNothing(const SigrokRequest&) {
    return {nullptr, "no logic analyzer found"};
}
SigrokListing listNothing(const SigrokRequest&) {
    return {};
}
// The glues have static storage because the providers below return plain pointers to them, which
// must stay valid after the provider returns.
constexpr SigrokGlue kFakeGlue{openFake, listNothing};
constexpr SigrokGlue kEmptyGlue{findNothing, listNothing};
const SigrokGlue* fakeSigrok(std::string&) {
    return &kFakeGlue;
}
const SigrokGlue* emptySigrok(std::string&) {
    return &kEmptyGlue;
}

// Uses default KernelPaths, not a fixture folder, so keep it to requests whose outcome does not
// depend on the kernel's ports. The tests here pass it simulated ports, analyzers and text that
// does not parse. A test of direct, ppdev or auto should call openPort with fixturePaths.
PortSelection openNamed(const std::string& request, std::optional<std::uint16_t> portBase,
                        SigrokProvider sigrok = noSigrok) {
    return openPort(parsePortRequest(request), portBase, KernelPaths{}, sigrok);
}

TEST(PortFactory, ParsesPortAddressesInHexOrDecimal) {
    struct Case {
        const char* text;
        std::uint16_t address;
    };
    // A 0x prefix or an h suffix, in either case, marks hexadecimal; bare digits are decimal. So
    // "378h" and "888" are the same address, as 3*256 + 7*16 + 8 = 888.
    const Case cases[] = {{"0x378", 0x378}, {"0X3bc", 0x3BC}, {"378h", 0x378},    {"E800H", 0xE800},
                          {"888", 888},     {"0", 0},         {"0xFFFF", 0xFFFF}, {"65535", 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsePortAddress(c.text), c.address);
    }
    // Refused are a prefix or suffix without digits, the first value past 16 bits in each notation
    // (65536 is 0x10000), signs, fractions, stray letters and surrounding spaces, which are not
    // trimmed.
    for (const char* bad :
         {"", "0x", "h", "0x10000", "65536", "10000h", "-1", "0x37g", " 888", "888 ", "3.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)parsePortAddress(bad), std::invalid_argument);
    }
}

TEST(PortFactory, ParsesEveryFormOfThePortRequest) {
    EXPECT_EQ(parsePortRequest("auto").kind, PortKind::kAuto);

    const PortRequest direct = parsePortRequest("direct");
    EXPECT_EQ(direct.kind, PortKind::kDirect);
    // Without an address the optional stays empty, so "none given" is not confused with a number.
    EXPECT_EQ(direct.address, std::nullopt);
    EXPECT_EQ(parsePortRequest("direct:0xE800").address, 0xE800);

    EXPECT_EQ(parsePortRequest("ppdev").kind, PortKind::kPpdev);
    EXPECT_TRUE(parsePortRequest("ppdev").device.empty());
    EXPECT_EQ(parsePortRequest("ppdev:/dev/parport1").device, "/dev/parport1");
    // A bare number is short for the node of that number, while a path is kept as given.
    EXPECT_EQ(parsePortRequest("ppdev:2").device, "/dev/parport2");

    const PortRequest sim = parsePortRequest("sim");
    EXPECT_EQ(sim.kind, PortKind::kSimulated);
    EXPECT_EQ(sim.source.kind, LineSourceKind::kDemo);
    EXPECT_EQ(parsePortRequest("sim:ramp").source.kind, LineSourceKind::kRamp);
    const PortRequest file = parsePortRequest("sim:file:/tmp/x.dat");
    EXPECT_EQ(file.source.kind, LineSourceKind::kFile);
    EXPECT_EQ(file.source.path, "/tmp/x.dat");
    EXPECT_EQ(sim.pacedRateHz, 0) << "unpaced: as fast as the loop runs";

    // @RATE paces any simulated source; a path keeps an '@' that is no rate.
    struct Paced {
        const char* request;
        LineSourceKind source;
        std::string path;
        double rateHz;
    };
    // The split is made at the last '@', and only if a rate follows it. "/tmp/a@b/RUN1@20k" gives
    // the path "/tmp/a@b/RUN1" at 20000 samples/s, while "/tmp/run@home" stays whole with rate 0,
    // which means unpaced. Only a file path gets this leniency: "sim:ramp@fast" is refused further
    // down.
    const Paced paced[] = {
        {"sim@150k", LineSourceKind::kDemo, "", 150e3},
        {"sim:ramp@100k", LineSourceKind::kRamp, "", 100e3},
        {"sim:idle@1M", LineSourceKind::kIdle, "", 1e6},
        {"sim:demo@2500", LineSourceKind::kDemo, "", 2500},
        {"sim:ramp@2.5k", LineSourceKind::kRamp, "", 2500},
        {"sim:file:/tmp/a@b/RUN1@20k", LineSourceKind::kFile, "/tmp/a@b/RUN1", 20e3},
        {"sim:file:/tmp/run@home", LineSourceKind::kFile, "/tmp/run@home", 0},
    };
    for (const Paced& c : paced) {
        SCOPED_TRACE(c.request);
        const PortRequest request = parsePortRequest(c.request);
        EXPECT_EQ(request.kind, PortKind::kSimulated);
        EXPECT_EQ(request.source.kind, c.source);
        EXPECT_EQ(request.source.path, c.path);
        EXPECT_DOUBLE_EQ(request.pacedRateHz, c.rateHz);
    }

    // A comma separates options but may also stand inside a value. A piece without '=' continues
    // the value before it, so "channels=D7-D4,D0,samplerate=1m" gives channels "D7-D4,D0" and then
    // samplerate "1m". With no option before it, as in "sigrok:demo:pattern", such a piece is an
    // error.
    const PortRequest sigrok =
        parsePortRequest("sigrok:demo:pattern=incremental,channels=D7-D4,D0,samplerate=1m");
    EXPECT_EQ(sigrok.kind, PortKind::kSigrok);
    EXPECT_EQ(sigrok.sigrok.driver, "demo");
    EXPECT_EQ(sigrok.sigrok.options,
              (std::vector<SigrokOption>{
                  {"pattern", "incremental"}, {"channels", "D7-D4,D0"}, {"samplerate", "1m"}}));
    EXPECT_FALSE(sigrok.sigrok.listing);
    EXPECT_TRUE(parsePortRequest("sigrok").sigrok.driver.empty());
    // A '?' asks for a listing instead of a port: alone it leaves the driver empty, after a driver
    // name it keeps that driver.
    EXPECT_TRUE(parsePortRequest("sigrok:?").sigrok.listing);
    EXPECT_TRUE(parsePortRequest("sigrok:?").sigrok.driver.empty());
    EXPECT_EQ(parsePortRequest("sigrok:fx2lafw:?").sigrok.driver, "fx2lafw");
    EXPECT_TRUE(parsePortRequest("sigrok:fx2lafw:?").sigrok.listing);

    // Keywords are case-sensitive, and a colon must be followed by something. Rates must be above
    // zero and below an upper limit: 1M passes above, 200M does not. An option key may appear
    // once, and a listing takes no options.
    for (const char* bad : {"",
                            "Auto",
                            "auto:",
                            "direct:",
                            "direct:lpt1",
                            "direct:0x10000",
                            "ppdev:",
                            "sim:",
                            "sim:noise",
                            "sim:file:",
                            "lpt1",
                            "sim:ramp@0",
                            "sim:ramp@1G",
                            "sim:ramp@200M",
                            "sim:ramp@1.k",
                            "sim:ramp@fast",
                            "simx@1k",
                            "sigrok:",
                            "sigrok:demo:",
                            "sigrok:Demo",
                            "sigrok:demo:pattern",
                            "sigrok:demo:,a=1",
                            "sigrok:demo:a=",
                            "sigrok:demo:=1",
                            "sigrok:demo:a=1,a=2",
                            "sigrok:?:a=1"}) {
        SCOPED_TRACE(bad);
        try {
            (void)parsePortRequest(bad);
            // Reports without leaving the loop, so the remaining values are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // The message quotes the value exactly as typed, so for the empty value it must begin
            // with "--port : ".
            EXPECT_TRUE(std::string(error.what()).starts_with("--port " + std::string(bad) + ": "))
                << error.what();
        }
    }
}

TEST(PortFactory, SimulatedPortRecordsBase378hUnlessPortBaseSaysOtherwise) {
    const PortSelection plain = openNamed("sim:idle", std::nullopt);
    EXPECT_EQ(plain.firmwareWord, 0x378);
    EXPECT_TRUE(plain.notice.empty());
    EXPECT_EQ(plain.port->describe(), "simulated port at 0x378, idle source");
    EXPECT_EQ(openNamed("sim:ramp@100k", std::nullopt).port->describe(),
              "simulated port at 0x378, ramp (100000 samples/s) source");

    EXPECT_EQ(openNamed("sim", std::uint16_t{0x278}).firmwareWord, 0x278);
    // Zero is a base like any other; the default of 0x378 applies when the optional is empty.
    EXPECT_EQ(openNamed("sim", std::uint16_t{0}).firmwareWord, 0);
}

TEST(PortFactory, SimulatedPortAnswersAtTheRecordedBase) {
    const PortSelection selection = openNamed("sim:ramp", std::uint16_t{0xE800});
    SampleCounter counter;
    // withConcretePort passes the port to the lambda as its concrete type, so the sampler is
    // instantiated for that type and not for the interface. The body must therefore compile for
    // each type that may be passed in.
    const std::vector<int> samples = withConcretePort(*selection.port, [&](auto& port) {
        PortSampler sampler(port, selection.firmwareWord, 1, counter);
        std::vector<int> taken;
        // 300 samples take the ramp past its wrap: sample 255 is 255, sample 256 is 0 and sample
        // 299 is 43.
        for (int n = 0; n < 300; ++n) {
            taken.push_back(sampler.readSample());
            sampler.releaseStrobe();
        }
        return taken;
    });
    for (int n = 0; n < 300; ++n) ASSERT_EQ(samples[n], n % 256) << n;
    EXPECT_EQ(counter.taken, 300u);
}

TEST(PortFactory, AutoFallsBackToTheDemoAndSaysWhy) {
    struct Case {
        const char* what;
        std::optional<std::uint16_t> portBase;
        bool fakeNode;  // a /dev/parport0 that is no ppdev node
        std::uint16_t word;
        const char* directReason;
        const char* ppdevReason;
    };
    // Each row varies one thing: the base given or the presence of a node. An unlisted 0x2BC rules
    // out direct I/O, yet the simulated port still records it as its base word.
    const Case cases[] = {
        {"no port anywhere", std::nullopt, false, 0x378, "no parallel port is known", "no such device"},
        {"an unlisted --port-base", 0x2BC, false, 0x2BC, "0x2bc: the kernel lists no parallel port",
         "no such device"},
        {"a node that is no port", std::nullopt, true, 0x378, "no parallel port is known", "/parport0: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // The listing holds a serial range and no parallel port, so direct I/O has nothing to
        // choose.
        folder.write("ioports", "  03f8-03ff : serial\n");
        // An empty regular file exists but is no port, so the ppdev attempt gets past "no such
        // device" and must fail with a reason that names the node.
        if (c.fakeNode) folder.write("dev/parport0", "");
        const PortSelection selection =
            openPort(PortRequest{}, c.portBase, fixturePaths(folder), emptySigrok);
        EXPECT_NE(dynamic_cast<SimulatedPort*>(selection.port.get()), nullptr);
        EXPECT_EQ(selection.firmwareWord, c.word);
        EXPECT_TRUE(selection.notice.starts_with("port: using simulated port at ")) << selection.notice;
        EXPECT_TRUE(contains(selection.notice, "demo source")) << selection.notice;
        EXPECT_TRUE(contains(selection.notice, c.directReason)) << selection.notice;
        EXPECT_TRUE(contains(selection.notice, c.ppdevReason)) << selection.notice;
        EXPECT_TRUE(contains(selection.notice, "; sigrok: no logic analyzer found")) << selection.notice;
        // All reasons are joined with "; " so that the notice stays on one line.
        EXPECT_FALSE(contains(selection.notice, "\n"));
    }
}

TEST(PortFactory, ABackendNamedOnTheCommandLineFailsWithItsReason) {
    TempFolder folder;
    // One port is listed, at 0378, so the failures below come from what is asked for and not from
    // an empty listing.
    folder.write("ioports", "  0378-037a : parport0\n");
    const KernelPaths paths = fixturePaths(folder);
    struct Case {
        const char* request;
        std::optional<std::uint16_t> portBase;
        const char* reason;
    };
    // Address 0 gives the same reason as having no port at all, although the folder lists one. The
    // plain ppdev message really begins with the temporary folder's path, which is why the reason
    // is searched for and not compared whole.
    const Case cases[] = {
        {"direct:0x278", std::nullopt, "0x278: the kernel lists no parallel port"},
        {"direct:0", std::nullopt, "no parallel port is known"},
        {"ppdev", std::nullopt, "/dev/parport0: no such device"},
        {"ppdev:/nonexistent/parport7", std::nullopt, "/nonexistent/parport7: no such device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        try {
            (void)openPort(parsePortRequest(c.request), c.portBase, paths, noSigrok);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(contains(error.what(), c.reason)) << error.what();
        }
    }
    // 0x378 is listed, so the failure comes from the two options naming different addresses. That
    // is a usage error and must not arrive as the std::runtime_error caught above.
    EXPECT_THROW((void)openPort(parsePortRequest("direct:0x378"), std::uint16_t{0x278}, paths, noSigrok),
                 std::invalid_argument);
    EXPECT_THROW((void)openNamed("nonsense", std::nullopt), std::invalid_argument);
    // A capture that cannot be replayed is a bad --port value, not a missing port.
    EXPECT_THROW(
        (void)openPort(parsePortRequest("sim:file:/nonexistent/CAPTURE.DAT"), std::nullopt, paths, noSigrok),
        std::invalid_argument);
}

TEST(PortFactory, ALogicAnalyzerIsTakenByNameOrByAutoAfterTheParallelPorts) {
    const PortSelection named = openNamed("sigrok:demo", std::nullopt, fakeSigrok);
    EXPECT_NE(dynamic_cast<AnalyzerPort*>(named.port.get()), nullptr);
    // An analyzer records the simulated port's default word unless a base is given, as the 0x278
    // check below shows.
    EXPECT_EQ(named.firmwareWord, kSimulatedPortWord);
    // A backend asked for by name is announced alone; the reasons why others were passed over
    // appear only after an automatic choice.
    EXPECT_EQ(named.notice, "port: using fake analyzer");
    EXPECT_EQ(openNamed("sigrok", std::uint16_t{0x278}, fakeSigrok).firmwareWord, 0x278);

    TempFolder folder;
    folder.write("ioports", "  03f8-03ff : serial\n");
    // The automatic order is direct I/O, ppdev, the analyzer, then the demo. With the first two
    // ruled out by the folder the analyzer wins, and the notice still carries both reasons.
    const PortSelection chosen = openPort(PortRequest{}, std::nullopt, fixturePaths(folder), fakeSigrok);
    EXPECT_NE(dynamic_cast<AnalyzerPort*>(chosen.port.get()), nullptr);
    EXPECT_TRUE(chosen.notice.starts_with("port: using fake analyzer; direct I/O: no parallel port is known"))
        << chosen.notice;
    EXPECT_TRUE(contains(chosen.notice, "no such device")) << chosen.notice;

    // The same folder without a glue drops one step further, to the demo, and adds the sigrok
    // reason.
    const PortSelection without = openPort(PortRequest{}, std::nullopt, fixturePaths(folder), noSigrok);
    EXPECT_TRUE(contains(without.notice, "demo source")) << without.notice;
    EXPECT_TRUE(contains(without.notice, "; sigrok: built without libsigrok")) << without.notice;
}

TEST(PortFactory, ALogicAnalyzerThatCannotBeOpenedIsABadOption) {
    struct Case {
        const char* request;
        SigrokProvider sigrok;
        const char* message;
    };
    // The glue's own error follows the quoted request directly, while a missing glue adds "not
    // available: " before the provider's reason.
    const Case cases[] = {
        {"sigrok:nosuch", fakeSigrok, "--port sigrok:nosuch: libsigrok has no driver 'nosuch'"},
        {"sigrok", emptySigrok, "--port sigrok: no logic analyzer found"},
        {"sigrok:demo", noSigrok, "--port sigrok:demo: not available: built without libsigrok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        try {
            (void)openNamed(c.request, std::nullopt, c.sigrok);
            ADD_FAILURE() << "opened";
        } catch (const std::invalid_argument& error) {
            // Compares the full text, so a changed prefix or an added detail fails here.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace korvalen
