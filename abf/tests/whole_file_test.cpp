// Small files written whole or not at all, on the disk and in memory.
#include "abf/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "abf/memory_files.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::ScratchDir;

// One place for the files of a test: a scratch directory, or memory files.
class Place {
  public:
    explicit Place(bool inMemory) {
        // While a MemoryFiles object exists, the library's file calls go to it instead of the
        // disk, so creating it here switches the whole test over.
        if (inMemory) memory_.emplace();
    }
    std::string file(const std::string& name) const {
        return memory_ ? "settings/" + name : dir_.file(name);
    }
    void put(const std::string& path, const std::string& text) {
        if (memory_)
            memory_->put(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        else
            testsupport::writeFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string text(const std::string& path) const {
        const std::vector<std::uint8_t> bytes =
            memory_ ? memory_->bytes(path) : testsupport::readFileBytes(path);
        return {bytes.begin(), bytes.end()};
    }
    void remove(const std::string& path) {
        if (memory_)
            memory_->remove(path);
        else
            std::filesystem::remove(path);
    }
    std::vector<std::string> names() const {
        if (!memory_) return testsupport::regularFilesIn(dir_.path());
        std::vector<std::string> names;
        // Cuts off the nine characters of "settings/" that file() put in front, so both kinds of
        // place report plain names such as "s.ini".
        for (const std::string& name : memory_->names()) names.push_back(name.substr(9));
        return names;
    }
    // Descriptors or memory handles open now.
    std::size_t handles() const {
        // Useful as a before and after comparison; on the disk the count covers descriptors the
        // process holds for other reasons too.
        return memory_ ? memory_->openHandles()
                       : static_cast<std::size_t>(testsupport::openDescriptors());
    }

  private:
    ScratchDir dir_;
    std::optional<MemoryFiles> memory_;
};

TEST(WholeFile, AFailingStepLeavesTheOldFileAsItWasAndNothingBeside) {
    const std::string content = "[General]\r\nFont=a much longer name\r\n";
    struct Old {
        const char* name;
        std::optional<std::string> text;
        // Without an old file there are no permissions to carry over, hence 4 steps instead of 5.
        std::uint64_t steps;  // making, writing, permissions (of an old file), flushing, naming
    } olds[] = {{"no old file", std::nullopt, 4}, {"old file", "[General]\r\nFont=a\r\n", 5}};
    for (const bool inMemory : {false, true}) {
        for (const Old& old : olds) {
            Place place(inMemory);
            const std::string path = place.file("s.ini");
            // Brings back the starting state, since a run that succeeds replaces the old file.
            auto restore = [&] {
                place.remove(path);
                if (old.text) place.put(path, *old.text);
            };
            restore();
            ScopedIoFault fault;
            ASSERT_EQ(abfWriteWholeFile(path, content), 1);
            // A clean run first proves the step count. If the writer gained a step, the loop below
            // would miss it, so this has to fail instead.
            ASSERT_EQ(ioWriteCount(), old.steps) << old.name;
            EXPECT_EQ(place.text(path), content);
            EXPECT_EQ(place.names(), std::vector<std::string>{"s.ini"});

            for (std::uint32_t n = 0; n < old.steps; ++n) {
                // Each step fails once as a full disk and once as a general error; the code
                // expected below depends on the step, not on the kind.
                for (const WriteFaultKind kind : {WriteFaultDiskFull, WriteFaultError}) {
                    SCOPED_TRACE(std::string(inMemory ? "memory, " : "disk, ") + old.name +
                                 ", step " + std::to_string(n + 1) + ", kind " +
                                 std::to_string(kind));
                    restore();
                    // Taken after restore() and just before the call, so a difference later can
                    // come from the failed write alone.
                    const std::size_t handles = place.handles();
                    fault.failWrite(n, 3, true, "s.ini", kind);
                    AbfErrorCode code = 0;
                    EXPECT_EQ(abfWriteWholeFile(path, content, &code), 0);
                    // Shows that the step meant to fail was reached; otherwise the checks below
                    // would say nothing about it.
                    EXPECT_GT(ioWriteCount(), n);
                    disarmIoFaults();
                    // Making and naming the new file fail as an open; its bytes as a full disk.
                    const bool nameStep = n == 0 || n + 1 == old.steps;
                    EXPECT_EQ(code, nameStep ? kAbfCannotOpenFile : kAbfDiskFull);
                    if (old.text) {
                        EXPECT_EQ(place.text(path), *old.text);
                        // A new file left under its temporary name would show up here as a second
                        // entry.
                        EXPECT_EQ(place.names(), std::vector<std::string>{"s.ini"});
                    } else {
                        EXPECT_TRUE(place.names().empty());
                    }
                    EXPECT_EQ(place.handles(), handles);
                }
            }
        }
    }
}

TEST(WholeFile, ReadingTellsAMissingNameFromOneThatCannotBeRead) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("adir"));
    const std::string large = dir.file("large.ini");
    testsupport::writeFileBytes(large, std::vector<std::uint8_t>{'x'});
    // One byte above the limit, the smallest size that must be refused.
    std::filesystem::resize_file(large, kMaxWholeFileSize + 1);
    const std::string small = dir.file("small.ini");
    testsupport::writeFileBytes(small, std::vector<std::uint8_t>{'[', 'S', ']'});
    const std::string empty = dir.file("empty.ini");
    testsupport::writeFileBytes(empty, std::vector<std::uint8_t>{});
    // The missing flag lets a caller start afresh when there is no file, yet stop when one exists
    // but cannot be read. A directory and an oversized file belong to the second group.
    struct Case {
        std::string path;
        int result;
        bool missing;
        std::string content;
    } cases[] = {
        {dir.file("none.ini"), 0, true, ""},
        {dir.file("missing/s.ini"), 0, true, ""},
        {"", 0, true, ""},
        {dir.file("adir"), 0, false, ""},
        {large, 0, false, ""},
        {small, 1, false, "[S]"},
        {empty, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both outputs start with wrong values, so a call that leaves either one untouched fails
        // the test: content must be emptied on failure, and missing must be set on success as
        // well.
        std::string content = "left over";
        bool missing = !c.missing;
        EXPECT_EQ(abfReadWholeFile(c.path, content, &missing), c.result);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(content, c.content);
    }

    // A read that fails, or stops short as if the file shrank, gives nothing to build on.
    for (const ReadFaultKind kind : {ReadFaultError, ReadFaultShort}) {
        ScopedIoFault fault;
        // Strikes the first read of small.ini, after the file has been found, so the name must not
        // be reported as missing.
        fault.failRead(0, "small.ini", kind);
        std::string content;
        bool missing = true;
        EXPECT_EQ(abfReadWholeFile(small, content, &missing), 0);
        EXPECT_FALSE(missing);
        EXPECT_EQ(content, "");
    }
}

TEST(WholeFile, InMemoryTheDiskIsNotTouched) {
    ScratchDir dir;
    const std::string path = dir.file("s.ini");
    // From here on the library sees memory files, though the path names a real scratch directory.
    MemoryFiles files;
    std::string content;
    bool missing = false;
    EXPECT_EQ(abfReadWholeFile(path, content, &missing), 0);
    EXPECT_TRUE(missing);
    ASSERT_EQ(abfWriteWholeFile(path, "[S]\nK=v\n"), 1);
    // The second write goes over an existing file, so replacing is covered as well as creating.
    ASSERT_EQ(abfWriteWholeFile(path, "[S]\nK=w\n"), 1);
    EXPECT_EQ(abfReadWholeFile(path, content), 1);
    EXPECT_EQ(content, "[S]\nK=w\n");
    // A single name remains after two writes: no temporary file stays behind in memory either.
    EXPECT_EQ(files.names(), std::vector<std::string>{path});
    EXPECT_EQ(files.openHandles(), 0u);
    EXPECT_TRUE(testsupport::regularFilesIn(dir.path()).empty());
}

}  // namespace
