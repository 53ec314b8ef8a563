// Every write and every read of a method run made to fail in turn: a full disk after part of the
// bytes, a plain write error, a read error and a short read. Whatever fails, the message names the
// file with the library's text, no output is left, whole or in part, a file that had the output's
// name stays byte for byte as it was, the sources stay as they were, and no temporary file, file
// number or descriptor is left over.

#include <cstdio>
#include <functional>

#include "abf/io_faults.h"
#include "combine/methods.h"
#include "method_test_support.h"
#include "testsupport/scratch.h"

namespace methodtest {
namespace {

using Method = std::function<int(std::span<PlannedSource>)>;

// The library's messages are shown whole, however long the scratch paths.
std::string whole(const std::string& text) { return text; }

// Whether the text is the library's message for some code about the file.
bool isLibraryMessage(const std::string& text, const std::string& file) {
    for (AbfErrorCode code = 1001; code <= 1040; ++code) {
        char buffer[1024];
        if (abfErrorText(code, file.c_str(), buffer, sizeof buffer) == 1 && whole(buffer) == text)
            return true;
    }
    return false;
}

struct MethodCase {
    const char* name;
    Method method;
    int sourceCount;
    bool longSweeps = false;  // sweeps of 32 KiB, which concatenation copies from file to file
};

const MethodCase kMethods[] = {
    {"average", [](std::span<PlannedSource> s) { return averageFiles(s, TestRun().get(), "-out"); },
     2},
    {"subtract_two",
     [](std::span<PlannedSource> s) {
         return subtractFiles(s[0], s[1], false, TestRun().get(), "-out");
     },
     2},
    {"subtract_baseline",
     [](std::span<PlannedSource> s) {
         return subtractBaseline(s[0], 1, true, TestRun().get(), "-out");
     },
     1},
    {"concat",
     [](std::span<PlannedSource> s) { return concatenateFiles(s, TestRun().get(), "-out"); }, 2},
    {"concat_copied",
     [](std::span<PlannedSource> s) { return concatenateFiles(s, TestRun().get(), "-out"); }, 2,
     true},
    // The same where the system will not copy between files: the sweeps are read and written.
    {"concat_copy_refused",
     [](std::span<PlannedSource> s) {
         refuseFileCopy(true);
         return concatenateFiles(s, TestRun().get(), "-out");
     },
     2, true},
    {"reduce",
     [](std::span<PlannedSource> s) {
         return reduceToOneChannel(s.first(1), TestRun().get(), "-out");
     },
     1},
};

enum FaultKind { FaultDiskFull, FaultWriteError, FaultReadError, FaultShortRead };
const char* const kFaultNames[] = {"disk full", "write error", "read error", "short read"};

class FaultMatrix : public MethodTest, public testing::WithParamInterface<MethodCase> {
  protected:
    // Two fixed-length event recordings of two channels with tags and a synch section, the second
    // ten seconds after the first.
    void addSources() {
        const std::int32_t length = GetParam().longSweeps ? 16384 : 20;
        const std::int32_t apart = GetParam().longSweeps ? 30000 : 100;
        auto source = AbfFixture()
                          .mode(2)
                          .channels(2)
                          .samplesPerSweep(length)
                          .synch({{0, length}, {apart, length}, {2 * apart, length}})
                          .tags({{5, "first"}, {150, "second"}})
                          .date(20240115);
        addSource("a.abf", AbfFixture(source).startTime(3600));
        addSource("b.abf", AbfFixture(source).startTime(3610));
    }

    std::span<PlannedSource> runSources() { return sources().first(GetParam().sourceCount); }

    int run() {
        std::remove(path("a-out.abf").c_str());
        return GetParam().method(runSources());
    }

    // One run with the fault armed, and every check that must hold after it.
    void runWithFault(FaultKind kind, std::uint32_t passing, const std::string& pathPart) {
        SCOPED_TRACE(std::string(kFaultNames[kind]) + " after " + std::to_string(passing) +
                     " on '" + pathPart + "'");
        // Half the runs that fail writing the output overwrite an earlier one (the output is
        // written only after the question), which must come through unchanged.
        const bool earlier = pathPart == "/a-out.abf" && (passing % 2) == 1;
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};
        std::remove(path("a-out.abf").c_str());
        if (earlier) {
            testsupport::writeFileBytes(path("a-out.abf"), old);
            host_.answerOverwrite(true);
        }
        const auto filesBefore = filesInDir();
        const auto tempBefore = testsupport::regularFilesIn(testsupport::tempDirectory());
        const int descriptors = testsupport::openDescriptors();
        const std::size_t shown = host_.messages().size();
        const std::size_t asked = host_.overwriteAsked().size();
        {
            ScopedIoFault fault;
            switch (kind) {
                case FaultDiskFull:
                    fault.failWrite(passing, 3, true, pathPart, WriteFaultDiskFull);
                    break;
                case FaultWriteError:
                    fault.failWrite(passing, 0, true, pathPart, WriteFaultError);
                    break;
                case FaultReadError:
                    fault.failRead(passing, pathPart, ReadFaultError);
                    break;
                case FaultShortRead:
                    fault.failRead(passing, pathPart, ReadFaultShort);
                    break;
            }
            EXPECT_EQ(GetParam().method(runSources()), 0);
        }
        ++injected_;

        const auto texts = messages();
        EXPECT_EQ(host_.overwriteAsked().size(), asked + (earlier ? 1 : 0));
        ASSERT_EQ(texts.size(), shown + 1) << "one message for the failure";
        const std::string& text = texts.back();
        const std::string output = path("a-out.abf");
        // A temporary store may hold a source's synch section as it is read: its failure is that
        // source's; the output's own writes fail as a full disk.
        if (pathPart == "/a-out.abf") {
            EXPECT_EQ(text, whole("Disk full writing file '" + output + "'."));
        } else {
            bool named = isLibraryMessage(text, output);
            for (const PlannedSource& source : runSources())
                named |= isLibraryMessage(text, source.file.path);
            EXPECT_TRUE(named) << text;
        }

        EXPECT_EQ(filesInDir(), filesBefore) << "an output, whole or in part, was left";
        if (earlier) {
            EXPECT_EQ(testsupport::readFileBytes(output), old) << "the earlier output changed";
        }
        EXPECT_EQ(host_.unusedScript(), "");

        EXPECT_EQ(testsupport::regularFilesIn(testsupport::tempDirectory()), tempBefore)
            << "temporary file left behind";
        EXPECT_EQ(testsupport::openDescriptors(), descriptors) << "descriptor leaked";
        int number = -1;
        AbfHeader header{};
        std::uint32_t perChannel = 0;
        std::uint32_t sweeps = 0;
        ASSERT_TRUE(abfOpenForReading(sources()[0].file.path.c_str(), &number, 0, &header,
                                      &perChannel, &sweeps, nullptr));
        EXPECT_EQ(number, 0) << "a file number is still held";
        abfCloseFile(number);
    }

    int injected_ = 0;
};

TEST_P(FaultMatrix, EveryWriteAndReadFailingInTurn) {
    addSources();
    const std::string outputPart = "/a-out.abf";
    // The library's temporary stores, by their prefixes.
    std::vector<std::string> tempParts;
    for (const char* prefix : {"synch", "SPL", "DAC"})
#ifdef _WIN32
        // Named by the system's temporary directory, spelt its own way ("Z:\...\synch...").
        tempParts.push_back(std::string("\\") + prefix);
#else
        tempParts.push_back(testsupport::tempDirectory() + "/" + prefix);
#endif

    // A clean run, counted: every write goes to the output or a temporary store.
    std::uint64_t writes = 0, reads = 0, outputWrites = 0;
    std::vector<std::uint64_t> tempWrites;
    {
        ScopedIoFault count;
        ASSERT_EQ(run(), 1);
        writes = ioWriteCount();
        reads = ioReadCount();
        count.failWrite(UINT32_MAX, 0, true, outputPart);
        ASSERT_EQ(run(), 1);
        outputWrites = ioWriteCount();
        for (const std::string& part : tempParts) {
            count.failWrite(UINT32_MAX, 0, true, part);
            ASSERT_EQ(run(), 1);
            tempWrites.push_back(ioWriteCount());
        }
    }
    ASSERT_GT(outputWrites, 0u);
    ASSERT_GT(reads, 0u);
    std::uint64_t counted = outputWrites;
    for (std::uint64_t n : tempWrites) counted += n;
    EXPECT_EQ(writes, counted) << "a write went to a source";

    for (FaultKind kind : {FaultDiskFull, FaultWriteError}) {
        for (std::uint32_t n = 0; n < outputWrites; ++n) runWithFault(kind, n, outputPart);
        for (std::size_t t = 0; t < tempParts.size(); ++t)
            for (std::uint32_t n = 0; n < tempWrites[t]; ++n) runWithFault(kind, n, tempParts[t]);
    }
    for (FaultKind kind : {FaultReadError, FaultShortRead}) {
        for (std::uint32_t n = 0; n < reads; ++n) runWithFault(kind, n, "");
    }
    std::printf(
        "[ fault matrix ] %s: %llu writes (%llu to the output), %llu reads, %d faults "
        "injected\n",
        GetParam().name, static_cast<unsigned long long>(writes),
        static_cast<unsigned long long>(outputWrites), static_cast<unsigned long long>(reads),
        injected_);
    EXPECT_EQ(injected_, static_cast<int>(2 * writes + 2 * reads));
}

INSTANTIATE_TEST_SUITE_P(Methods, FaultMatrix, testing::ValuesIn(kMethods),
                         [](const testing::TestParamInfo<MethodCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace methodtest
