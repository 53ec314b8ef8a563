/*
 * Builds the recordings the method tests run on, reads their outputs back and checks what must
 * hold after each test. Adding a source writes a fixture to the scratch directory, keeps a copy of
 * its bytes, and fills in the facts and sweep list a method expects. The running test registers
 * its host in a file-wide pointer, through which each TestRun finds it. Teardown then compares the
 * sources with their copies, looks for new temporary files and probes whether a file number is
 * still held.
 */
#include "method_test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <ostream>

#include "combine/source_facts.h"
#include "sweeplist/sweeplist.h"

namespace methodtest {

namespace {

constexpr std::int32_t kStartStep = 1000;

// Given starts are used as far as they go, and sweeps beyond them fall back to their index times
// the step: with count 3 and starts {5}, the result is 5, 1000, 2000.
std::vector<SynchPair> synchFor(std::size_t count, std::int32_t length,
                                std::vector<std::int32_t> starts) {
    std::vector<SynchPair> pairs;
    for (std::size_t s = 0; s < count; ++s) {
        std::int32_t start =
            s < starts.size() ? starts[s] : static_cast<std::int32_t>(s) * kStartStep;
        pairs.push_back({start, length});
    }
    return pairs;
}

std::string textOf(const char* field, std::size_t width) {
    // The field may fill its whole width with no NUL, so the search for one is bounded.
    std::string text(field, strnlen(field, width));
    // For a text of blanks alone the search yields npos, and adding 1 wraps it to 0, so everything
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

AbfFixture episodic(const Sweeps16& sweeps, std::vector<std::int32_t> starts) {
    std::vector<std::int16_t> all;
    for (const auto& sweep : sweeps) all.insert(all.end(), sweep.begin(), sweep.end());
    // The first sweep sets the length for all, so the sweeps passed in must be equally long; no
    // sweep at all gives length 0.
    auto n = static_cast<std::int32_t>(sweeps.empty() ? 0 : sweeps[0].size());
    AbfFixture fixture;
    fixture.samplesPerSweep(n).samples(all).synch(synchFor(sweeps.size(), n, std::move(starts)));
    return fixture;
}

AbfFixture episodicFloat(const SweepsF& sweeps, std::vector<std::int32_t> starts) {
    std::vector<float> all;
    for (const auto& sweep : sweeps) all.insert(all.end(), sweep.begin(), sweep.end());
    auto n = static_cast<std::int32_t>(sweeps.empty() ? 0 : sweeps[0].size());
    AbfFixture fixture;
    fixture.floatData().samplesPerSweep(n).floatSamples(all).synch(
        synchFor(sweeps.size(), n, std::move(starts)));
    return fixture;
}

Sweeps16 makeSweeps(int count, int n, std::int16_t (*value)(int sweep, int j)) {
    Sweeps16 sweeps(static_cast<std::size_t>(count));
    // The callback gets sweep numbers from 1, as users and lists count them, while storage counts
    // from 0.
    for (int s = 1; s <= count; ++s)
        for (int j = 0; j < n; ++j) sweeps[static_cast<std::size_t>(s - 1)].push_back(value(s, j));
    return sweeps;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) {
    return out << "{" << tag.time << ", \"" << tag.comment << "\"}";
}

// Opens the file twice: once for the header, tags and comment, then again for the sweeps. On a
// failed open it reports a test failure and returns what it has so far, so a caller's comparisons
// go on with incomplete data.
Written readWritten(const std::string& path) {
    // Header, comment and tags first: a file without samples opens for its header only.
    Written written;
    int file = -1;
    AbfErrorCode code = 0;
    if (!abfOpenForReading(path.c_str(), &file, HeaderOnlyRead, &written.header, nullptr, nullptr,
                           &code)) {
        ADD_FAILURE() << "cannot read back " << path << ": " << code;
        return written;
    }
    const AbfHeader& h = written.header;
    for (std::int32_t t = 0; t < h.tagTotal; ++t) {
        AbfTag tag{};
        EXPECT_TRUE(abfReadTags(file, &h, static_cast<std::uint32_t>(t), &tag, 1, &code));
        written.tags.push_back({tag.tagTime, textOf(tag.tagComment, sizeof tag.tagComment)});
    }
    written.comment = std::string(h.fileComment, strnlen(h.fileComment, sizeof h.fileComment));
    abfCloseFile(file);
    // Without samples the second open would fail, so the result keeps its empty sweeps and starts.
    if (h.acquiredSamples == 0) return written;

    std::uint32_t sweeps = 0;
    AbfHeader header{};
    if (!abfOpenForReading(path.c_str(), &file, 0, &header, nullptr, &sweeps, &code)) {
        ADD_FAILURE() << "cannot read the sweeps of " << path << ": " << code;
        return written;
    }
    const bool isFloat = header.dataFormat != 0;
    // A negative length in a damaged header would turn into a huge size; it is held at 0.
    std::vector<std::int16_t> buffer16(
        static_cast<std::size_t>(std::max<std::int32_t>(header.samplesPerSweep, 0)));
    std::vector<float> bufferF(buffer16.size());
    for (std::uint32_t s = 1; s <= sweeps; ++s) {
        std::uint32_t n = 0;
        void* buffer = isFloat ? static_cast<void*>(bufferF.data()) : buffer16.data();
        EXPECT_TRUE(abfReadSweep(file, &header, s, buffer, &n, &code)) << path << " sweep " << s;
        if (isFloat) {
            // Copies just the n samples the library reported, as a sweep may be shorter than the
            // buffer.
            written.sweepsF.emplace_back(bufferF.begin(), bufferF.begin() + n);
        } else {
            written.sweeps16.emplace_back(buffer16.begin(), buffer16.begin() + n);
        }
        std::uint32_t start = 0;
        EXPECT_TRUE(abfSweepStart(file, &header, s, &start, &code));
        written.starts.push_back(static_cast<std::int32_t>(start));
    }
    abfCloseFile(file);
    return written;
}

namespace {

// Lets the wrappers create a TestRun without arguments. It is null outside the life of a
// MethodTest, and TestRun dereferences it, so a run can be made only while such a test exists.
testsupport::FakeHost* currentHost = nullptr;

}  // namespace

TestRun::TestRun() : FakeRun(*currentHost) {}

MethodTest::MethodTest() {
    // addSource hands out references into this vector. Reserving up front keeps them valid until
    // more than kMaxSources are held at once.
    sources_.reserve(kMaxSources);
    currentHost = &host_;
}

MethodTest::~MethodTest() { currentHost = nullptr; }

void MethodTest::SetUp() {
    tempBefore_ = testsupport::regularFilesIn(testsupport::tempDirectory());
}

void MethodTest::TearDown() {
    // Covers every file ever added, including those dropped by clearSources.
    for (const auto& [file, bytes] : snapshots_)
        EXPECT_EQ(testsupport::readFileBytes(file), bytes) << "source changed: " << file;
    EXPECT_EQ(testsupport::regularFilesIn(testsupport::tempDirectory()), tempBefore_)
        << "temporary file left behind";
    // Every file number is free again: the next open takes the lowest, 0.
    if (!sources_.empty()) {
        int file = -1;
        AbfHeader header{};
        std::uint32_t perChannel = 0;
        std::uint32_t sweeps = 0;
        ASSERT_TRUE(abfOpenForReading(sources_[0].file.path.c_str(), &file, 0, &header, &perChannel,
                                      &sweeps, nullptr));
        EXPECT_EQ(file, 0) << "a file number is still held";
        abfCloseFile(file);
    }
}

PlannedSource& MethodTest::addSource(const std::string& name, const AbfFixture& fixture,
                                     const char* sweepList) {
    const std::string file = path(name);
    fixture.writeTo(file);
    // Keyed by path, so adding a source under a used name replaces the earlier copy along with the
    // file.
    snapshots_[file] = testsupport::readFileBytes(file);

    PlannedSource& source = sources_.emplace_back();
    if (readSourceFacts(source.file, file, nullptr) != 1) {
        ADD_FAILURE() << "cannot describe " << name;
        return source;
    }
    // No list means the full range: a file with 3 sweeps gets "1..3". An empty text is not null
    // and so stays an empty selection.
    std::string list = sweepList ? sweepList : "1.." + std::to_string(source.file.sweepTotal);
    // A text that is not a list names no sweep.
    source.sweeps = parseSweepList(list, 1, std::max(source.file.sweepTotal, 0)).sweeps;
    return source;
}

// For a file a test changes on purpose or writes by other means: without this, teardown would
// compare it with the older bytes or not at all.
void MethodTest::rememberSource(const std::string& name) {
    snapshots_[path(name)] = testsupport::readFileBytes(path(name));
}

bool MethodTest::exists(const std::string& name) const {
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0;
}

std::vector<std::string> MethodTest::filesInDir() const {
    return testsupport::regularFilesIn(dir_.path());
}

}  // namespace methodtest
