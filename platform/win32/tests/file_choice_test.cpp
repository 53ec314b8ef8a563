// What the common dialogs hand back, turned into a directory and names.

#include <gtest/gtest.h>

#include <string>

#include "platform_win32/win32_platform.h"

namespace {

using namespace std::string_literals;

TEST(FileChoiceFromBuffer, ReadsOneOrSeveralNames) {
    struct Case {
        // The s suffix on the literals keeps embedded NULs, which separate the directory from the
        // names.
        std::wstring buffer;
        // Index of the first name. It is 8 for both layouts: "C:\data" fills 0 to 6, and index 7
        // holds either a backslash (one file) or a NUL (several).
        unsigned nameOffset;
        FileChoiceOutcome outcome;
        std::string directory;
        std::vector<std::string> names;
    };
    // The failing buffers have a NUL where the first name should start, so there is nothing to
    // open even when a directory is present.
    const Case cases[] = {
        {L"C:\\data\\cell1.abf\0\0"s, 8, ChoiceConfirmed, "C:\\data", {"cell1.abf"}},
        {L"C:\\data\0cell1.abf\0cell2.abf\0\0"s,
         8,
         ChoiceConfirmed,
         "C:\\data",
         {"cell1.abf", "cell2.abf"}},
        // A name of the user's in UTF-16 arrives in UTF-8.
        {L"C:\\d\u00e4ta\0z\u00e4hl.abf\0x.dat\0\0"s,
         8,
         ChoiceConfirmed,
         "C:\\d\xc3\xa4ta",
         {"z\xc3\xa4hl.abf", "x.dat"}},
        {L"C:\\data\0\0"s, 8, ChoiceFailed, "", {}},
        {L"\0"s, 0, ChoiceFailed, "", {}},
        {L"C:\\data\\\0"s, 8, ChoiceFailed, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " " + std::to_string(c.nameOffset));
        const FileChoice choice = fileChoiceFromBuffer(c.buffer, c.nameOffset);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_EQ(choice.directory, c.directory);
        EXPECT_EQ(choice.names, c.names);
    }
}

TEST(Win32FilterList, PairsEndWithNulsAndTheListWithOneMore) {
    // The second filter has no label, so its pattern is expected in both places of the pair.
    EXPECT_EQ(win32FilterList({{"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}, {"", "*.txt"}}),
              L"ABF data Files (*.abf;*.dat)\0*.abf;*.dat\0*.txt\0*.txt\0\0"s);
    // With no pairs, the closing NUL alone remains.
    EXPECT_EQ(win32FilterList({}), L"\0"s);
}

TEST(HelpWindowText, LinesEndWithCarriageReturnAndLineFeed) {
    // A bare line feed gains a carriage return, while an existing pair is not doubled; the UTF-8
    // input comes back as UTF-16.
    EXPECT_EQ(helpWindowText("Help\n\nK\xc3\xa4se\r\nend"), L"Help\r\n\r\nK\u00e4se\r\nend");
}

}  // namespace
