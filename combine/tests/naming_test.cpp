/*
 * Checks how an output's name is formed from a source's path and a suffix, and what happens when
 * that name is taken. A scripted host answers the questions about overwriting and choosing another
 * name, and records what it was asked and told. The tests compare the returned name, which is
 * empty when the user gives up or a source would be overwritten, with those records. Files in a
 * scratch directory supply the clashes.
 */
#include "naming.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/fake_host.h"
#include "testsupport/scratch.h"
#include "testsupport/unprivileged.h"

namespace {

using testsupport::FakeHost;
using testsupport::FakeRun;
using testsupport::ScratchDir;

void touch(const std::string& path) { testsupport::writeFileBytes(path, std::vector<uint8_t>{1}); }

// Starts from an empty name and ignores the call's own result, so a refusal is seen as the empty
// string. Without sources, no path is protected from being the output.
std::string outputFor(FakeHost& host, const std::string& source, std::string_view suffix,
                      std::vector<std::string> sources = {}) {
    std::string name;
    makeOutputName(FakeRun(host).get(), source, name, suffix, sources);
    return name;
}

TEST(OutputName, SuffixGoesBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // Only a dot in the last path component starts an extension, and only the last such dot:
    // "a.b.c.abf" splits before ".abf", and the dot in "rec.2024" is left alone. The directories
    // are not created, so no name is taken and no question arises.
    const Case cases[] = {
        {"/nowhere/rec/cell 3.abf", "/nowhere/rec/cell 3-averaged.abf"},
        {"/nowhere/rec/cell.dat", "/nowhere/rec/cell-averaged.dat"},
        {"/nowhere/rec/a.b.c.abf", "/nowhere/rec/a.b.c-averaged.abf"},
        {"/nowhere/rec/cell", "/nowhere/rec/cell-averaged"},
        {"/nowhere/rec.2024/cell", "/nowhere/rec.2024/cell-averaged"},
        {"cell.abf", "cell-averaged.abf"},
    };
    FakeHost host;
    for (const auto& c : cases)
        EXPECT_EQ(outputFor(host, c.source, "-averaged"), c.expected) << c.source;
    EXPECT_TRUE(host.messages().empty());
}

TEST(OutputName, AnExistingFileIsOverwrittenRenamedOrGivenUp) {
    ScratchDir dir;
    const std::string source = dir.file("cell.abf");
    const std::string existing = dir.file("cell-averaged.abf");
    const std::string other = dir.file("other.abf");
    touch(source);
    touch(existing);

    struct Case {
        const char* name;
        bool overwrite;
        const char* otherName;  // the answer to the question for another name; null: not asked
        std::string expected;
    };
    // Agreeing keeps the formed name with no further question. Declining leads to the second
    // question, where an empty answer gives up and another free name is taken as it is.
    const Case cases[] = {
        {"yes", true, nullptr, existing},
        {"no, give up", false, "", ""},
        {"no, another name", false, "other.abf", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.answerOverwrite(c.overwrite);
        // Scripted only where the second question is expected. An empty name is passed on as such,
        // not joined to the directory, because it stands for giving up.
        if (c.otherName) host.chooseOtherName(*c.otherName ? dir.file(c.otherName) : "");

        EXPECT_EQ(outputFor(host, source, "-averaged", {source}), c.expected);
        EXPECT_EQ(host.overwriteAsked(), std::vector<std::string>{existing});
        EXPECT_EQ(host.otherNameAsked(),
                  c.otherName ? std::vector<std::string>{existing} : std::vector<std::string>{});
        EXPECT_TRUE(host.messages().empty());
        // A leftover answer would mean that an expected question was never asked.
        EXPECT_EQ(host.unusedScript(), "");
    }
}

TEST(OutputName, AnUnreadableFileCountsAsAbsent) {
    // Mode 0 does not keep a privileged user from opening a file, so the case has meaning only
    // without such rights.
    if (testsupport::handedToUnprivilegedUser()) return;
    ScratchDir dir;
    touch(dir.file("cell-reduced.abf"));
    chmod(dir.file("cell-reduced.abf").c_str(), 0);
    FakeHost host;
    // The formed name comes back with neither question nor message, even though a file of that
    // name is there.
    EXPECT_EQ(outputFor(host, dir.file("cell.abf"), "-reduced"), dir.file("cell-reduced.abf"));
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(host.overwriteAsked().empty());
}

// Covers the three ways a source can come up as the output: by the suffix, by an empty suffix, and
// by the user's own choice. Each must end in an empty name and one error.
TEST(OutputName, ASourceIsNeverTheOutput) {
    ScratchDir dir;
    const std::string first = dir.file("a.abf");
    const std::string second = dir.file("a-averaged.abf");
    touch(first);
    touch(second);
    const std::vector<std::string> sources = {first, second};
    const std::string refusal = "Cannot write over a source file:\n";

    {  // the formed name is the second source: refused before any question
        FakeHost host;
        // "a" with "-averaged" gives exactly the second source, so protection must cover the whole
        // list, not just the file the name is formed from.
        EXPECT_EQ(outputFor(host, first, "-averaged", sources), "");
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages()[0].text, refusal + second);
        EXPECT_EQ(host.messages()[0].kind, MessageError);
        EXPECT_TRUE(host.overwriteAsked().empty());
    }
    {  // an empty suffix names the source itself
        FakeHost host;
        EXPECT_EQ(outputFor(host, first, "", sources), "");
        ASSERT_EQ(host.messages().size(), 1u);
    }
    {  // a source picked for another name, under another spelling of its path
        // This file makes the formed name taken, which is what leads to the question for another
        // name.
        touch(dir.file("a-subtracted.abf"));
        FakeHost host;
        host.answerOverwrite(false);
        // The path differs as text from the listed source but leads to the same file, so comparing
        // strings alone would miss it. The message shows the spelling the user chose.
        host.chooseOtherName(dir.path() + "/./a.abf");
        EXPECT_EQ(outputFor(host, first, "-subtracted", sources), "");
        ASSERT_EQ(host.messages().size(), 1u);
        EXPECT_EQ(host.messages()[0].text, refusal + dir.path() + "/./a.abf");
        EXPECT_EQ(host.unusedScript(), "");
    }
}

}  // namespace
