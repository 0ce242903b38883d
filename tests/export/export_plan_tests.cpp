/*
 * Checks how a format and a list of names become export jobs, without exporting anything.
 * exportOptionsProblem returns the reason for a refusal or no value, and planExports pairs inputs
 * with outputs or lists failures; jobsOf turns its jobs into text that can be compared. The first
 * test works on names alone, so its files need not exist. The other two use a temporary folder,
 * because a path that is a folder is treated differently from one that is not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/export_plan.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

// Fields other than these two keep their defaults, so a test that needs one more sets it on the
// result.
ExportOptions optionsFor(ExportFormat format, std::vector<std::string> files) {
    ExportOptions options;
    options.format = format;
    options.files = std::move(files);
    return options;
}

// "IN -> OUT" per job, "-" for standard output.
std::vector<std::string> jobsOf(const ExportPlan& plan) {
    std::vector<std::string> jobs;
    for (const ExportJob& job : plan.jobs) {
        jobs.push_back(job.input.string() + " -> " + (job.output ? job.output->string() : "-"));
    }
    return jobs;
}

TEST(ExportPlan, ASecondNameIsTheOutputOnlyWhenItLooksLikeOne) {
    struct Case {
        ExportFormat format;
        std::vector<std::string> files;
        std::vector<std::string> jobs;
    };
    // A last name counts as the output when it is "-" or has the lower-case extension of the
    // chosen format. So night.vcd is the output for kVcd, but for kCsv it is a second input and
    // becomes night.vcd.csv.
    const Case cases[] = {
        // The extension is added, not swapped in: AUTO.A..AUTO.Z keep apart.
        {ExportFormat::kVcd, {"DTA/AUTO.A"}, {"DTA/AUTO.A -> DTA/AUTO.A.vcd"}},
        {ExportFormat::kVcd, {"AUTO.A", "night.vcd"}, {"AUTO.A -> night.vcd"}},
        // Upper case is how drive C: names captures: NIGHT.SR is another capture, never an OUTPUT.
        {ExportFormat::kSigrokSession,
         {"AUTO.A", "NIGHT.SR"},
         {"AUTO.A -> AUTO.A.sr", "NIGHT.SR -> NIGHT.SR.sr"}},
        {ExportFormat::kCsv, {"AUTO.A", "-"}, {"AUTO.A -> -"}},
        // Two captures, say from a shell pattern: both are exported, neither is written over.
        {ExportFormat::kCsv, {"AUTO.A", "AUTO.B"}, {"AUTO.A -> AUTO.A.csv", "AUTO.B -> AUTO.B.csv"}},
        {ExportFormat::kCsv, {"AUTO.A", "night.vcd"}, {"AUTO.A -> AUTO.A.csv", "night.vcd -> night.vcd.csv"}},
        {ExportFormat::kPng,
         {"a/AUTO.A", "b/AUTO.B", "AUTO.C"},
         {"a/AUTO.A -> a/AUTO.A.png", "b/AUTO.B -> b/AUTO.B.png", "AUTO.C -> AUTO.C.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.back());
        const ExportOptions options = optionsFor(c.format, c.files);
        ASSERT_EQ(exportOptionsProblem(options), std::nullopt);
        const ExportPlan plan = planExports(options);
        EXPECT_EQ(jobsOf(plan), c.jobs);
        EXPECT_TRUE(plan.failures.empty());
    }
}

TEST(ExportPlan, OptionsThatCannotWorkAreRefusedWithAReason) {
    testing::TemporaryFolder folder;
    // Takes the options by value and returns the changed copy, so that a case in the table can be
    // written as one expression.
    const auto withOutputDir = [&](ExportOptions options, const std::filesystem::path& dir) {
        options.outputDir = dir;
        return options;
    };
    const auto withRate = [](ExportOptions options, std::uint64_t rateHz) {
        options.sampleRateHz = rateHz;
        return options;
    };
    // Both settings of vcdVector are refused outside VCD, so the default has to be a third state
    // that means not given. Otherwise the plain CSV and PNG options of the test above would be
    // refused as well.
    auto wiresOnlyCsv = optionsFor(ExportFormat::kCsv, {"AUTO.A"});
    wiresOnlyCsv.vcdVector = VcdVector::kLeftOut;
    auto vectorPng = optionsFor(ExportFormat::kPng, {"AUTO.A"});
    vectorPng.vcdVector = VcdVector::kIncluded;
    struct Case {
        ExportOptions options;
        std::string problem;
    };
    // The rates 0 and kMaxSampleRateHz + 1 lie just outside the two ends of the range. Of the
    // output folders, "none" is never created, while folder.path() exists, so that case is refused
    // for naming two destinations and not for a missing folder.
    const Case cases[] = {
        {optionsFor(ExportFormat::kVcd, {}), "no INPUT given"},
        {withRate(optionsFor(ExportFormat::kVcd, {"AUTO.A"}), 0),
         "--rate must be from 1 to 1000000000000 Hz"},
        {withRate(optionsFor(ExportFormat::kVcd, {"AUTO.A"}), kMaxSampleRateHz + 1),
         "--rate must be from 1 to 1000000000000 Hz"},
        {wiresOnlyCsv, "--no-vector is for --format vcd only"},
        {vectorPng, "--vector is for --format vcd only"},
        {withOutputDir(optionsFor(ExportFormat::kVcd, {"AUTO.A"}), folder / "none"),
         "--output-dir: " + (folder / "none").string() + " is not a folder"},
        {withOutputDir(optionsFor(ExportFormat::kVcd, {"AUTO.A", "a.vcd"}), folder.path()),
         "give either OUTPUT or --output-dir, not both"},
        {optionsFor(ExportFormat::kSigrokSession, {"AUTO.A", "-"}),
         "only the text formats (vcd, csv) can go to standard output"},
        {optionsFor(ExportFormat::kPng, {"AUTO.A", "-"}),
         "only the text formats (vcd, csv) can go to standard output"},
        {optionsFor(ExportFormat::kVcd, {"AUTO.A", "AUTO.B", "night.vcd"}),
         "OUTPUT night.vcd can only follow a single INPUT; several INPUTs are each exported beside "
         "themselves or "
         "into --output-dir"},
        {optionsFor(ExportFormat::kCsv, {folder.path().string(), "night.csv"}),
         "OUTPUT can only follow a single INPUT file, not the folder " + folder.path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // An empty optional is unequal to any string, so options that are wrongly accepted fail
        // here too.
        EXPECT_EQ(exportOptionsProblem(c.options), c.problem);
    }
}

TEST(ExportPlan, AFolderStandsForItsCaptureFilesInNameOrder) {
    testing::TemporaryFolder folder;
    const auto dta = folder / "DTA";
    // OLD lies inside DTA and stays empty. It must add nothing to the jobs of DTA, and at the end
    // it serves as the folder without captures.
    std::filesystem::create_directories(dta / "OLD");
    // Hidden temporaries and earlier exports are no captures; upper-case names
    // are the program's own saves whatever they end in.
    for (const char* name : {"AUTO.B", "AUTO.A", ".AUTO.C.tmp-1", "AUTO.A.vcd", "AUTO.A.sr", "AUTO.A.csv",
                             "AUTO.A.png", "NIGHT.CSV"}) {
        // Empty files are enough, because planning goes by name and does not need a readable
        // capture.
        testing::writeBytes(dta / name, "");
    }
    // The format is sr, yet the vcd, csv and png files must be left out as well: an export in any
    // of the four formats is no input.
    ExportOptions options = optionsFor(ExportFormat::kSigrokSession, {dta.string()});
    options.outputDir = folder.path();
    const ExportPlan plan = planExports(options);
    // AUTO.B was created before AUTO.A but comes second, so the order is that of the names. The
    // output folder replaces the input's folder, and the extension is still added to the whole
    // file name.
    EXPECT_EQ(jobsOf(plan), (std::vector<std::string>{
                                (dta / "AUTO.A").string() + " -> " + (folder / "AUTO.A.sr").string(),
                                (dta / "AUTO.B").string() + " -> " + (folder / "AUTO.B.sr").string(),
                                (dta / "NIGHT.CSV").string() + " -> " + (folder / "NIGHT.CSV.sr").string(),
                            }));
    EXPECT_TRUE(plan.failures.empty());

    // A folder that yields no captures is reported as a failure of the plan instead of passing
    // silently with nothing to do.
    const ExportPlan empty = planExports(optionsFor(ExportFormat::kVcd, {(dta / "OLD").string()}));
    EXPECT_TRUE(empty.jobs.empty());
    EXPECT_EQ(empty.failures,
              std::vector<std::string>{(dta / "OLD").string() + ": no capture files in this folder"});
}

}  // namespace
}  // namespace korvalen
