// Every step of saving a parameter file made to fail in turn: the old file stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "all_kinds.h"
#include "paramdlg/parameter_files.h"
#include "platform/headless.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::ScratchDir;

// Turns text into the byte vector that readFileBytes returns, so that file contents compare byte
// for byte, line ends included.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

struct Fault {
    const char* name;
    WriteFaultKind kind;
    // Handed to failWrite unchanged: the full disk is tried with 7 bytes before the failure, the
    // device error with none.
    std::size_t bytesBeforeFailure;
};
constexpr Fault kFaults[] = {
    {"disk full after 7 bytes", WriteFaultDiskFull, 7},
    {"device error", WriteFaultError, 0},
};

// What the file held before the save; nullopt when there was none.
struct OldFile {
    const char* name;
    std::optional<std::string> text;
};

TEST(ParameterFileFaults, AFailedSaveLeavesTheOldFileWhole) {
    // The older file holds a comment, a foreign section and CRLF line ends besides the keys being
    // saved, so a save that rewrote or dropped part of it shows up in the byte comparison.
    const OldFile oldFiles[] = {
        {"no file", std::nullopt},
        {"older values",
         "; lab parameters\r\n[Other]\r\nGain=3\r\n[Parameters]\r\nGain=2.5\r\nn:A,B,C=a1\r\n"},
    };
    ScratchDir dir;
    HeadlessPlatform platform;
    PlatformScope scope{platform};
    const std::string file = dir.file("run.smx");
    AllKinds table;
    std::strcpy(table.text, "1..20,X5..8");
    std::strcpy(table.suffix, "-sub");
    table.integer = 7;
    table.real = 1.5f;
    table.choice = 'H';
    table.yesNo = 'Y';
    table.onOff = 1;
    table.withChoice = 42;
    table.withChoiceOptions[3] = 'c';
    // Four bytes: the three letters and their terminating zero.
    std::memcpy(table.spec.fileExtension.data(), "smx", 4);

    // The two ways a save happens: the toolkit's call, which counts the keys written, and the
    // user's Save through a dialog, which says nothing about a failed write.
    struct Save {
        const char* name;
        std::function<bool()> run;  // whether the save says it wrote everything
    };
    // What writeParameters returns when each item of the table reached the file; a smaller count
    // means a failed save.
    const int allItems = 8;
    // Both run lambdas work on the locals by reference. The dialog's answer is scripted again
    // inside the second one because a run uses up one answer.
    const Save saves[] = {
        {"writeParameters",
         [&] { return writeParameters(kParameterSection, table.spec, file) == allItems; }},
        {"saveParameterFile",
         [&] {
             platform.chooseNextSave(file);
             saveParameterFile(kNoWindow, table.spec);
             return true;
         }},
    };

    int injected = 0;
    for (const OldFile& old : oldFiles) {
        // Puts the directory back to its starting state. The file is removed first, so nothing a
        // previous run wrote can pass for the old content.
        auto restore = [&] {
            std::remove(file.c_str());
            if (old.text) testsupport::writeFileBytes(file, bytesOf(*old.text));
        };
        for (const Save& save : saves) {
            restore();
            // The first run has no fault armed. Its number of writes tells how many steps there
            // are to fail, and its result is the reference for the last check.
            ScopedIoFault fault;
            ASSERT_TRUE(save.run());
            const std::uint64_t steps = ioWriteCount();
            ASSERT_GT(steps, 0u);
            const std::vector<std::uint8_t> saved = testsupport::readFileBytes(file);

            // Each write fails once with each fault: a save of 3 writes gives 3 x 2 = 6 faults for
            // this old file.
            for (std::uint32_t n = 0; n < steps; ++n) {
                for (const Fault& f : kFaults) {
                    SCOPED_TRACE(std::string(old.name) + ", " + save.name + ", step " +
                                 std::to_string(n + 1) + " of " + std::to_string(steps) + ", " +
                                 f.name);
                    restore();
                    // Both baselines are taken after restore, so a later difference comes from the
                    // save itself.
                    const int descriptors = testsupport::openDescriptors();
                    const std::size_t messages = platform.messages().size();
                    // The step counts from 0 here, while the trace text shows n + 1.
                    fault.failWrite(n, f.bytesBeforeFailure, true, {}, f.kind);
                    const bool reported = save.run();
                    ASSERT_GT(ioWriteCount(), n);  // the fault fired
                    // Disarmed before the checks, which read files themselves, and before the next
                    // restore writes one.
                    disarmIoFaults();
                    ++injected;

                    // The dialog's lambda returns true whatever happened, so its result says
                    // nothing about the failure.
                    if (save.name == std::string("writeParameters")) {
                        EXPECT_FALSE(reported);
                    }
                    EXPECT_EQ(platform.messages().size(), messages);
                    if (old.text) {
                        EXPECT_EQ(testsupport::readFileBytes(file), bytesOf(*old.text));
                        // A single name in the directory also proves that no temporary file was
                        // left behind.
                        EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
                                  std::vector<std::string>{"run.smx"});
                    } else {
                        // Without an old file a failed save must leave neither a partial file nor
                        // a temporary one.
                        EXPECT_TRUE(testsupport::regularFilesIn(dir.path()).empty());
                    }
                    EXPECT_EQ(testsupport::openDescriptors(), descriptors);
                }
            }
            // The same save without a fault still writes what it wrote before.
            restore();
            // Runs after all the faults, so state kept from a failed save would show as different
            // bytes.
            ASSERT_TRUE(save.run());
            EXPECT_EQ(testsupport::readFileBytes(file), saved);
        }
    }
    // A scripted answer left over would mean that a save never opened its dialog.
    EXPECT_EQ(platform.unusedScript(), "");
    RecordProperty("faults", injected);
    std::cout << "parameter file fault matrix: " << injected << " faults injected\n";
}

}  // namespace
