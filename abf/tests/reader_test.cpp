/*
 * Exercises the open-file handle, the texts for error codes and the file name queries on small
 * files built in a scratch directory. A handle takes one of the library's limited numbers when it
 * opens and gives it back on close or destruction, so the tests compare numbers to see who owns
 * the file. A move passes the number on, and a failed open leaves a handle that holds just the
 * error code.
 */
#include "abf/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "abf/file_query.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

TEST(AbfReader, OpensAndGivesItsNumberBackWhenItGoes) {
    ScratchDir dir;
    const std::string path = dir.file("f.abf");
    AbfFixture().sweeps(3).samplesPerSweep(40).writeTo(path);
    // More handles in a row than the library has numbers: each one frees its own.
    for (int i = 0; i < 2 * kMaxOpenFiles; ++i) {
        AbfReader file(path);
        ASSERT_TRUE(file.isOpen()) << i;
        EXPECT_EQ(file.error(), 0);
        EXPECT_EQ(file.sweepCount(), 3u);
        EXPECT_EQ(file.header().samplesPerSweep, 40);
    }
}

TEST(AbfReader, AMoveHandsTheFileOverAndCloseIsOnce) {
    ScratchDir dir;
    const std::string path = dir.file("f.abf");
    AbfFixture().sweeps(2).writeTo(path);
    AbfReader first(path);
    ASSERT_TRUE(first.isOpen());
    // Saved before the move, because the moved-from handle no longer holds it.
    const int number = first.number();
    AbfReader second(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.number(), number);
    EXPECT_EQ(second.sweepCount(), 2u);
    AbfReader third;
    third = std::move(second);
    EXPECT_EQ(third.number(), number);
    EXPECT_EQ(third.close(), 0);
    EXPECT_FALSE(third.isOpen());
    // Closing a handle that holds nothing counts as success, so a second close is harmless.
    EXPECT_EQ(third.close(), 0);
    // The number is free again.
    AbfReader again(path);
    EXPECT_EQ(again.number(), number);
}

TEST(AbfReader, AFailedOpenKeepsTheLibrarysCode) {
    ScratchDir dir;
    AbfReader missing(dir.file("missing.abf"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.error(), kAbfCannotOpenFile);
    EXPECT_EQ(missing.number(), -1);
}

TEST(AbfErrorMessage, NamesTheWholeFileHoweverLong) {
    // The path is 6 + 300 + 16 = 322 characters, so a message cut to a short fixed buffer would
    // fail the comparison.
    const std::string path = "/data/" + std::string(300, 'd') + "/cell_07/cut.abf";
    EXPECT_EQ(abfErrorMessage(kAbfCannotOpenFile, path), "Cannot open file '" + path + "'.");
    EXPECT_EQ(abfErrorMessage(kAbfNotAbfFile, path), "Not a valid ABF file.");
    EXPECT_TRUE(abfHasErrorMessage(kAbfReadError));
    EXPECT_FALSE(abfHasErrorMessage(77777));
    // An unlisted code still gets a text, with the number in it.
    EXPECT_NE(abfErrorMessage(77777, path).find("77777"), std::string::npos);
}

}  // namespace

namespace {

TEST(AbfFileQuery, SameFileAndReadableThroughTheFileLayer) {
    testsupport::ScratchDir dir;
    const std::string a = dir.file("a.abf");
    testsupport::AbfFixture().writeTo(a);
    testsupport::AbfFixture().writeTo(dir.file("b.abf"));

    EXPECT_TRUE(abfNameReadable(a));
    EXPECT_FALSE(abfNameReadable(dir.file("missing.abf")));

    EXPECT_TRUE(abfSameExistingFile(a, a));
#ifndef _WIN32
    // Another name for the same file; Windows makes symbolic links only with a privilege.
    ASSERT_EQ(::symlink(a.c_str(), dir.file("link.abf").c_str()), 0);
    EXPECT_TRUE(abfSameExistingFile(a, dir.file("link.abf")));
#endif
    // The extra "/./" makes the strings differ, so comparing names alone would not find the match.
    EXPECT_TRUE(abfSameExistingFile(a, dir.path() + "/./a.abf"));
    EXPECT_FALSE(abfSameExistingFile(a, dir.file("b.abf")));
    EXPECT_FALSE(abfSameExistingFile(a, dir.file("missing.abf")));
}

}  // namespace
