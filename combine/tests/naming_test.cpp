#include "naming.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "appmodel/platform_host.h"
#include "platform/headless.h"
#include "testsupport/scratch.h"
#include "testsupport/unprivileged.h"

namespace {

using testsupport::ScratchDir;

void touch(const std::string& path) { testsupport::writeFileBytes(path, std::vector<uint8_t>{1}); }

std::string outputFor(const std::string& source, std::string_view suffix,
                      std::vector<std::string> sources = {}) {
    std::string name;
    makeOutputName(PlatformRun().get(), source, name, suffix, sources);
    return name;
}

TEST(OutputName, SuffixGoesBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"/nowhere/rec/cell 3.abf", "/nowhere/rec/cell 3-averaged.abf"},
        {"/nowhere/rec/cell.dat", "/nowhere/rec/cell-averaged.dat"},
        {"/nowhere/rec/a.b.c.abf", "/nowhere/rec/a.b.c-averaged.abf"},
        {"/nowhere/rec/cell", "/nowhere/rec/cell-averaged"},
        {"/nowhere/rec.2024/cell", "/nowhere/rec.2024/cell-averaged"},
        {"cell.abf", "cell-averaged.abf"},
    };
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    for (const auto& c : cases) EXPECT_EQ(outputFor(c.source, "-averaged"), c.expected) << c.source;
    EXPECT_TRUE(headless.messages().empty());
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
        MessageButton answer;
        int save;  // 0 none, 1 cancel, 2 choose "other.abf"
        std::string expected;
    };
    const Case cases[] = {
        {"yes", ButtonYes, 0, existing},
        {"no, cancel", ButtonNo, 1, ""},
        {"no, another name", ButtonNo, 2, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        headless.answerNextMessage(c.answer);
        if (c.save == 1) headless.cancelNextSave();
        if (c.save == 2) headless.chooseNextSave(other);

        EXPECT_EQ(outputFor(source, "-averaged", {source}), c.expected);
        ASSERT_EQ(headless.messages().size(), 1u);
        EXPECT_EQ(headless.messages()[0].text, "Do you wish to overwrite this file?");
        EXPECT_EQ(headless.messages()[0].caption, "cell-averaged.abf exists!");
        EXPECT_EQ(headless.messages()[0].buttons, ButtonsYesNo);
        ASSERT_EQ(headless.saveDialogs().size(), c.save ? 1u : 0u);
        if (c.save) {
            const SaveFileRequest& r = headless.saveDialogs()[0].request;
            EXPECT_EQ(r.title, "File Already Exists. Save as another file:");
            EXPECT_EQ(r.initialName, existing);
            EXPECT_EQ(r.initialDirectory, dir.path());
            EXPECT_TRUE(r.overwritePrompt);
            EXPECT_EQ(r.defaultExtension, "abf");
            ASSERT_EQ(r.filters.size(), 1u);
            EXPECT_EQ(r.filters[0].description, "ABF data Files (*.abf;*.dat)");
            EXPECT_EQ(r.filters[0].pattern, "*.abf;*.dat");
        }
        EXPECT_EQ(headless.unusedScript(), "");
    }
}

TEST(OutputName, AnUnreadableFileCountsAsAbsent) {
    if (testsupport::handedToUnprivilegedUser()) return;
    ScratchDir dir;
    touch(dir.file("cell-reduced.abf"));
    chmod(dir.file("cell-reduced.abf").c_str(), 0);
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    EXPECT_EQ(outputFor(dir.file("cell.abf"), "-reduced"), dir.file("cell-reduced.abf"));
    EXPECT_TRUE(headless.messages().empty());
}

TEST(OutputName, ASourceIsNeverTheOutput) {
    ScratchDir dir;
    const std::string first = dir.file("a.abf");
    const std::string second = dir.file("a-averaged.abf");
    touch(first);
    touch(second);
    const std::vector<std::string> sources = {first, second};
    const std::string refusal = "Cannot write over a source file:\n";

    {  // the formed name is the second source: refused before any question
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        EXPECT_EQ(outputFor(first, "-averaged", sources), "");
        ASSERT_EQ(headless.messages().size(), 1u);
        EXPECT_EQ(headless.messages()[0].text, refusal + second);
        EXPECT_EQ(headless.messages()[0].caption, "Error");
    }
    {  // an empty suffix names the source itself
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        EXPECT_EQ(outputFor(first, "", sources), "");
        ASSERT_EQ(headless.messages().size(), 1u);
    }
    {  // a source picked in the save dialog, under another spelling of its path
        touch(dir.file("a-subtracted.abf"));
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        headless.answerNextMessage(ButtonNo);
        headless.chooseNextSave(dir.path() + "/./a.abf");
        EXPECT_EQ(outputFor(first, "-subtracted", sources), "");
        ASSERT_EQ(headless.messages().size(), 2u);
        EXPECT_EQ(headless.messages()[1].text, refusal + dir.path() + "/./a.abf");
    }
}

}  // namespace
