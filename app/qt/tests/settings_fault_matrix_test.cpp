// Every step of writing the settings file made to fail in turn: the old file stays as it was.

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "appmodel/settings.h"
#include "shell_fixture.h"
#include "testsupport/scratch.h"

namespace {

// One way for a write step to fail. The 9 bytes let through in the first kind leave a partly
// written file behind, while the second kind fails before any byte is written.
struct Fault {
    const char* name;
    WriteFaultKind kind;
    std::size_t bytesBeforeFailure;
};
constexpr Fault kFaults[] = {
    {"disk full after 9 bytes", WriteFaultDiskFull, 9},
    {"device error", WriteFaultError, 0},
};

class SettingsFaults : public ShellTest {};

TEST_F(SettingsFaults, AFailedWriteLeavesTheOldSettingsWhole) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    // The values in memory now differ from every old file below, so a save that got through would
    // change the text.
    std::strcpy(shell_.fontNameBuffer.data(), "arial");
    shell_.optionDialog().fontSize = 20;
    shell_.combine.dataDirectory = "/data/today";
    const std::string path = settingsFile();
    const std::string directory = scratch_.file("config") + "/sweepmix";

    // Each way the program writes its settings, from the file it finds.
    struct Write {
        const char* name;
        std::optional<std::string> old;  // nullopt: no file
        std::function<bool()> run;       // whether the write says it wrote the file
        // False for the start-up repairs, whose lambda returns true whatever happened, so there
        // only the files can be checked.
        bool reportsFailure;
    };
    // The comment line and the CRLF endings are there for the byte-for-byte comparison, which
    // would show even a rewrite that kept all values.
    const std::string older =
        "; mine\r\n[General]\r\nFont=times\r\nFont size=12\r\nMainWindow=O\r\n"
        "[Parameters]\r\nAveraged Suffix=-mean\r\n";
    const Write writes[] = {
        {"writeSettings, first run", std::nullopt, [&] { return writeSettings(shell_, path); },
         true},
        {"writeSettings over older values", older, [&] { return writeSettings(shell_, path); },
         true},
        {"writeExitSettings", older, [&] { return writeExitSettings(shell_); }, true},
        {"start-up repairs", "[General]\nFont=\nFont size=0\nMainWindow=X\n",
         [&] {
             loadSettingsAtStartup(shell_);
             return true;
         },
         false},
    };

    int injected = 0;
    for (const Write& write : writes) {
        // Every run must begin from the same file, or from none, because a successful write
        // changes what the next one would find.
        auto restore = [&] {
            std::remove(path.c_str());
            if (write.old) writeSettingsText(*write.old);
        };
        restore();
        ScopedIoFault fault;
        // A run without a fault gives both the number of write steps to break and the text that a
        // good save leaves.
        ASSERT_TRUE(write.run()) << write.name;
        const std::uint64_t steps = ioWriteCount();
        ASSERT_GT(steps, 0u);
        const std::string saved = settingsText();

        // Every step is broken once by each kind of fault, so a write of 4 steps is run 8 times.
        // The index n counts from 0, the trace from 1.
        for (std::uint32_t n = 0; n < steps; ++n) {
            for (const Fault& f : kFaults) {
                SCOPED_TRACE(std::string(write.name) + ", step " + std::to_string(n + 1) + " of " +
                             std::to_string(steps) + ", " + f.name);
                restore();
                const int descriptors = testsupport::openDescriptors();
                fault.failWrite(n, f.bytesBeforeFailure, true, {}, f.kind);
                const bool reported = write.run();
                ASSERT_GT(ioWriteCount(), n);  // the fault fired
                // Disarmed before the checks, so that no fault is pending while they and the next
                // restore() work on files.
                disarmIoFaults();
                ++injected;

                if (write.reportsFailure) {
                    EXPECT_FALSE(reported);
                }
                EXPECT_EQ(messageTexts(), std::vector<std::string>{});
                if (write.old) {
                    EXPECT_EQ(settingsText(), *write.old);
                    // The directory may hold nothing but the settings file, so a temporary file
                    // left by a failed write is caught here.
                    EXPECT_EQ(testsupport::regularFilesIn(directory),
                              std::vector<std::string>{"SWEEPMIX.ini"});
                } else {
                    EXPECT_TRUE(testsupport::regularFilesIn(directory).empty());
                }
                EXPECT_EQ(testsupport::openDescriptors(), descriptors);
            }
        }
        // After all the failures a clean write must give the same text as before them, which shows
        // that the failed attempts left the values in memory unchanged.
        restore();
        ASSERT_TRUE(write.run());
        EXPECT_EQ(settingsText(), saved) << write.name;
    }
    RecordProperty("faults", injected);
    std::cout << "settings file fault matrix: " << injected << " faults injected\n";
}

}  // namespace
