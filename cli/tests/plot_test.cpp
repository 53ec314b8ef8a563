// sweepmix-batch plot: the picture written, its size, and the statuses of what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "batch_process.h"
#include "plot_command.h"
#include "plot_program.h"
#include "sweepmix/install_dirs.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "view_qt/band_painter.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

// How many pixels of the image are in the colour of the k-th sweep.
int pixelsOf(const QImage& image, std::size_t k) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only exact matches count, so a pixel blended with the background at the edge of a line
        // is left out.
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == sweepColour(k).rgb();
    }
    return count;
}

TEST(Plot, WritesAPictureOfTheListedSweepsOfAChannel) {
    ScratchDir dir;
    // Channel 1 of sweep 2 is a sine; everything else is flat.
    std::vector<std::int16_t> samples;
    // Samples are interleaved, channel 0 and then channel 1, so 2000 pairs fill the 4000 samples
    // per sweep given to the fixture below.
    for (int sweep = 0; sweep < 3; ++sweep) {
        for (int i = 0; i < 2000; ++i) {
            // The loop counts sweeps from 0 and the command line from 1, so index 1 here is sweep
            // 2. The argument runs from 0 to just under 20 radians, a little over three periods.
            const double sine = sweep == 1 ? 4000 * std::sin(i / 100.0) : 0;
            samples.insert(samples.end(), {0, static_cast<std::int16_t>(sine)});
        }
    }
    AbfFixture().channels(2).sweeps(3).samplesPerSweep(4000).samples(samples).writeTo(
        dir.file("two.abf"));

    const std::string out = dir.file("two.png");
    BatchRun run = runBatchProcess({"plot", dir.file("two.abf") + ":2,3", "--channel", "1", "--out",
                                    out, "--size", "480x200"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out + "\n");
    EXPECT_EQ(run.err, "");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(out), "PNG"));
    EXPECT_EQ(image.size(), QSize(480, 200));
    // The sine (sweep 2, listed first) wanders over the plot; the flat sweep 3 is one line.
    const int sine = pixelsOf(image, 0), flat = pixelsOf(image, 1);
    EXPECT_GT(sine, 600);
    // A line one pixel high gives at most one pixel per column, and the picture has 480 columns.
    // More than 200 means that the line runs across a good part of the width.
    EXPECT_GT(flat, 200);
    EXPECT_LT(flat, 480);

    // Defaults: 1000x400, the first sampled channel; an existing picture is replaced.
    run = runBatchProcess({"plot", dir.file("two.abf"), "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(image.load(QString::fromStdString(out), "PNG"));
    EXPECT_EQ(image.size(), QSize(1000, 400));
    // The listing must hold the source and the picture alone, so a temporary file left beside them
    // would fail here.
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              (std::vector<std::string>{"two.abf", "two.png"}));
}

// In units by default, the stored counts with --counts: only the value axis differs, since the
// scale is linear and the axis follows the data.
TEST(Plot, CountsDrawsTheStoredSamples) {
    ScratchDir dir;
    std::vector<std::int16_t> samples;
    // A sawtooth that climbs by 7 per sample and wraps at 3000: i = 428 gives 2996 and i = 429
    // gives 3.
    for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<std::int16_t>(i * 7 % 3000));
    AbfFixture()
        .samplesPerSweep(1000)
        .samples(samples)
        .channelName(0, "Im")
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .writeTo(dir.file("u.abf"));
    const std::string units = dir.file("units.png"), counts = dir.file("counts.png");
    ASSERT_EQ(runBatchProcess({"plot", dir.file("u.abf"), "--out", units}).status, 0);
    ASSERT_EQ(runBatchProcess({"plot", dir.file("u.abf"), "--out", counts, "--counts"}).status, 0);
    QImage a, b;
    ASSERT_TRUE(a.load(QString::fromStdString(units), "PNG"));
    ASSERT_TRUE(b.load(QString::fromStdString(counts), "PNG"));
    // Both pictures must hold a real trace, or the comparison below could pass on a plot and an
    // empty picture.
    EXPECT_GT(pixelsOf(a, 0), 500);
    EXPECT_GT(pixelsOf(b, 0), 500);
    // Equal images would mean that --counts had changed nothing, not even the texts of the value
    // axis.
    EXPECT_NE(a, b);
}

TEST(Plot, RefusalsWriteNothing) {
    ScratchDir dir;
    AbfFixture().sweeps(4).samplesPerSweep(64).writeTo(dir.file("a.abf"));
    std::vector<std::uint8_t> junk(3000);
    // The cast keeps the low byte, so i = 7 gives 270 and is stored as 14. The pattern is fixed,
    // which makes the refusal the same on each run.
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 37 + 11);
    testsupport::writeFileBytes(dir.file("junk.abf"), junk);
    const std::string a = dir.file("a.abf"), png = dir.file("p.png");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // part of the one line on stderr
    };
    // In these cases status 2 goes with a request that is wrong in itself or names a missing file,
    // and 3 with a file that is not recognised as data or an output that cannot be written. Sweeps
    // count from 1, so 0..3 is refused although the file has four sweeps.
    const Case cases[] = {
        {{"plot", a}, 2, "--out is required"},
        {{"plot", dir.file("missing.abf"), "--out", png}, 2, "missing.abf: no such file"},
        {{"plot", a + ":0..3", "--out", png},
         2,
         "invalid sweep list \"0..3\" (the file has sweeps 1..4)"},
        {{"plot", a + ":", "--out", png}, 2, "invalid sweep list \"\""},
        {{"plot", a, "--channel", "3", "--out", png}, 2, "channel 3 is not sampled (channels: 0)"},
        {{"plot", a, "--channel", "x", "--out", png}, 2, "--channel"},
        {{"plot", a, "--size", "100x", "--out", png}, 2, "--size 100x: give WIDTHxHEIGHT"},
        {{"plot", a, "--out", a}, 2, "is the data file itself"},
        {{"plot", a, "--out", ""}, 2, "--out: empty file name"},
        {{"plot", dir.file("junk.abf"), "--out", png}, 3, "is of unknown file type"},
        {{"plot", a, "--out", dir.file("no/such/dir.png")}, 3, "cannot write"},
    };
    // Taken after both inputs are written, so each case must leave exactly these names, with
    // neither p.png nor a temporary file added.
    const std::vector<std::string> before = testsupport::regularFilesIn(dir.path());
    const std::vector<std::uint8_t> source = testsupport::readFileBytes(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        BatchRun run = runBatchProcess(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        std::vector<std::string> lines = linesOf(run.err);
        // Asserted, not just expected, because lines[0] is read next and does not exist when
        // stderr is empty.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), before);
    }
    // The listings compare names only, so the case that gives the source as its own --out needs
    // this check of the bytes.
    EXPECT_EQ(testsupport::readFileBytes(a), source);
}

// Sets an environment variable for the life of the object; child processes inherit it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, since the pointer from getenv may not stay
        // valid once the variable changes.
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none, so that later tests in
    // this process see the environment as it was.
    ~ScopedEnv() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after another object had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Kept as a bare pointer, so the name must outlive the object; the tests here pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which differs from being set to an empty string: the
    // first is undone with unsetenv, the second with setenv.
    std::optional<std::string> previous_;
};

// The picture is drawn by sweepmix-plot from the directory of the running sweepmix-batch, found
// through the program itself: a link to it works, and a copy elsewhere never runs a
// sweepmix-plot from the current directory or PATH.
TEST(Plot, DrawnByTheProgramBesideTheRunningOne) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    AbfFixture().sweeps(2).samplesPerSweep(64).writeTo(dir.file("a.abf"));
    fs::create_directories(dir.file("link"));
    fs::create_directories(dir.file("bin"));
    fs::create_directories(dir.file("work"));
    // The link's folder holds no sweepmix-plot, so the first run succeeds only if the program
    // follows the link to its real folder.
    fs::create_symlink(SWEEPMIX_BATCH, dir.file("link/sweepmix-batch"));
    // A real copy, unlike the link, has its own folder as its place, and there is no sweepmix-plot
    // in it.
    fs::copy_file(SWEEPMIX_BATCH, dir.file("bin/sweepmix-batch"));
    fs::permissions(dir.file("bin/sweepmix-batch"), fs::perms::owner_all);
    const std::string marker = dir.file("work/ran");
    const std::string script = "#!/bin/sh\ntouch '" + marker + "'\n";
    testsupport::writeFileBytes(dir.file("work/sweepmix-plot"),
                                std::vector<std::uint8_t>(script.begin(), script.end()));
    fs::permissions(dir.file("work/sweepmix-plot"), fs::perms::owner_all);

    const std::string png = dir.file("a.png");
    BatchRun run =
        runProgram(dir.file("link/sweepmix-batch"), {"plot", dir.file("a.abf"), "--out", png});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, png + "\n");
    EXPECT_TRUE(fs::exists(png));
    // Otherwise the picture from the first run would still be there when the second run is checked
    // for leaving none.
    fs::remove(png);

    ScopedEnv path("PATH", dir.file("work"));
    run = runProgram(dir.file("bin/sweepmix-batch"), {"plot", dir.file("a.abf"), "--out", png},
                     dir.file("work"));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> looked = plotProgramCandidates(dir.file("bin"));
    // Both entries are indexed in the expected message, so a list of another length has to stop
    // the test here.
    ASSERT_EQ(looked.size(), 2u);
    EXPECT_EQ(run.err, "sweepmix-batch: cannot run sweepmix-plot: found neither " + looked[0] +
                           " nor " + looked[1] + "\n");
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(fs::exists(marker)) << "ran a sweepmix-plot from PATH or the current directory";
}

// Installed, sweepmix-plot lives in a private folder that sweepmix-batch finds from its own place.
TEST(Plot, DrawnByTheProgramInTheInstalledHelperFolder) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    // An unknown program folder gives no candidates at all, rather than relative paths that would
    // be looked up from the current directory.
    EXPECT_EQ(plotProgramCandidates(""), std::vector<std::string>{});
    const std::vector<std::string> looked = plotProgramCandidates(dir.file("stage/bin"));
    ASSERT_EQ(looked.size(), 2u);
    // The order matters: the folder of the program itself comes first, the installed helper folder
    // second.
    EXPECT_EQ(looked[0], dir.file("stage/bin/sweepmix-plot"));
    // The expected path is joined and normalised as text alone, so it can be compared before the
    // stage folders exist.
    EXPECT_EQ(looked[1], (fs::path(dir.file("stage/bin")) / kHelperDirFromBin / "sweepmix-plot")
                             .lexically_normal()
                             .string());
    EXPECT_EQ(looked[1].find(".."), std::string::npos) << looked[1];

    AbfFixture().sweeps(2).samplesPerSweep(64).writeTo(dir.file("a.abf"));
    fs::create_directories(dir.file("stage/bin"));
    fs::create_directories(fs::path(looked[1]).parent_path());
    // Copied, not linked: a link would be followed back to the build folder, where sweepmix-plot
    // lies beside the program and the helper folder would go untested.
    fs::copy_file(SWEEPMIX_BATCH, dir.file("stage/bin/sweepmix-batch"));
    fs::permissions(dir.file("stage/bin/sweepmix-batch"), fs::perms::owner_all);
    // Only the helper folder gets a sweepmix-plot. The one in stage/bin is absent, so a picture
    // can come only from the second candidate.
    fs::create_symlink(fs::path(SWEEPMIX_BATCH).parent_path() / "sweepmix-plot", looked[1]);
    const std::string png = dir.file("a.png");
    const BatchRun run =
        runProgram(dir.file("stage/bin/sweepmix-batch"), {"plot", dir.file("a.abf"), "--out", png});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, png + "\n");
    EXPECT_TRUE(fs::exists(png));
}

// Loading the Qt libraries was most of the time a short combine run took.
TEST(Plot, SweepmixBatchItselfLoadsNoQtLibrary) {
    ScopedEnv trace("LD_TRACE_LOADED_OBJECTS", "1");  // the loader lists what it loads and stops
    const BatchRun run = runBatchProcess({"--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Finding the C library proves that the loader printed its list. Without this check, the
    // absence of Qt below would also hold for empty output.
    EXPECT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Qt"), std::string::npos) << run.out;
}

TEST(Plot, SizesAreWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        int width, height;  // 0: refused
    };
    // The limits are tried from both sides: widths 160 and 8192 pass while 159 and 8193 fail, and
    // height 100 passes while 99 fails. The last width does not fit in 32 bits, so it must be
    // refused and not wrapped into a smaller number.
    const Case cases[] = {
        {"1000x400", 1000, 400}, {"160X100", 160, 100}, {"8192x8192", 8192, 8192},
        {"159x100", 0, 0},       {"160x99", 0, 0},      {"8193x400", 0, 0},
        {"x400", 0, 0},          {"400x", 0, 0},        {"400x300x2", 0, 0},
        {" 400x300", 0, 0},      {"-400x300", 0, 0},    {"99999999999x300", 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<PictureSize> size = parsePictureSize(c.text);
        // A width of 0 in the table stands for a refusal, so the expected outcome is read from the
        // width alone.
        ASSERT_EQ(size.has_value(), c.width > 0) << c.text;
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
}

}  // namespace
