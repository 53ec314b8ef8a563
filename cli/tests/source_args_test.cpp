/*
 * Checks how one command-line argument is taken apart into a file path and an optional sweep list.
 * The split depends on what exists on disk, so each test first creates its files in a scratch
 * directory and then parses full paths into it. A refusal shows up as a UsageError whose text is
 * searched for the expected part.
 */
#include "source_args.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/scratch.h"
#include "testsupport/unprivileged.h"
#include "usage_error.h"

using testsupport::ScratchDir;

namespace {

struct SplitCase {
    const char* argument;  // relative to the scratch directory
    const char* path;      // expected, relative; null when the argument is refused
    const char* list;      // expected list; null for none
    const char* message;   // part of the refusal
};

TEST(SourceArgument, SplitsAtTheLastColonUnlessTheWholeArgumentIsAFile) {
    ScratchDir dir;
    testsupport::writeFileBytes(dir.file("a.abf"), std::vector<std::uint8_t>{1});
    testsupport::writeFileBytes(dir.file("odd:name.abf"), std::vector<std::uint8_t>{1});
    ::mkdir(dir.file("folder").c_str(), 0755);

    // "a.abf:" gives a list that is present but empty, unlike "a.abf", which gives none.
    // "odd:name.abf" exists as a whole, so its colon does not split it; with ":3" added it no
    // longer does, and the last colon splits.
    const SplitCase cases[] = {
        {"a.abf", "a.abf", nullptr, nullptr},
        {"a.abf:1..20,X5..8", "a.abf", "1..20,X5..8", nullptr},
        {"a.abf:", "a.abf", "", nullptr},
        {"odd:name.abf", "odd:name.abf", nullptr, nullptr},
        {"odd:name.abf:3", "odd:name.abf", "3", nullptr},
        {"missing.abf", nullptr, nullptr, "missing.abf: no such file"},
        {"missing.abf:1..3", nullptr, nullptr, "missing.abf: no such file"},
        {"folder", nullptr, nullptr, "folder: is a directory"},
        {"folder:2", nullptr, nullptr, "folder: is a directory"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.argument);
        std::string argument = dir.file(c.argument);
        if (!c.path) {
            try {
                parseSourceArgument(argument);
                ADD_FAILURE() << "accepted";
            } catch (const UsageError& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
            continue;
        }
        SourceArgument source = parseSourceArgument(argument);
        EXPECT_EQ(source.path, dir.file(c.path));
        // Must stop the test on a mismatch, since the list is dereferenced below.
        ASSERT_EQ(source.sweepList.has_value(), c.list != nullptr);
        if (c.list) {
            EXPECT_EQ(*source.sweepList, c.list);
        }
    }
}

TEST(SourceArgument, RefusesAFileThatCannotBeRead) {
    // Root reads a file whatever its mode, so the check means something only for an ordinary user.
    if (testsupport::handedToUnprivilegedUser()) return;
    ScratchDir dir;
    testsupport::writeFileBytes(dir.file("locked.abf"), std::vector<std::uint8_t>{1});
    ::chmod(dir.file("locked.abf").c_str(), 0);
    EXPECT_THROW(parseSourceArgument(dir.file("locked.abf")), UsageError);
}

}  // namespace
