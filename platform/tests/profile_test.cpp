/*
 * Tests reading and writing of section and key files, from the text of single lines up to the
 * failure of each file step. Tables hold file contents with the expected result; a loop puts each
 * into a fresh temporary directory, makes one call and compares. Write tests compare the whole
 * file byte for byte and often list the directory too, so that a lost line or a leftover temporary
 * file shows. The last test first counts the steps of a good write and then makes them fail one at
 * a time.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <vector>

#include "abf/io_faults.h"
#include "temp_dir.h"
#include "testsupport/unprivileged.h"

namespace {

// The length is given because the bytes hold a NUL, where the constructor from a plain pointer
// would stop after two characters. Nine takes in the literal's closing NUL as well.
const std::string kJunk("\x01\xff\x00\x7f]=[\xfe", 9);

struct ReadCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    const char* section;
    const char* key;
    const char* expected;  // with the default "dflt"
};

// A key with nothing after its equals sign yields "" and not the default; the default is for a key
// that is not found. Duplicates go by file order, even when the section itself appears twice, so
// the table expects "a" out of a, b and c.
const ReadCase kReadCases[] = {
    {"missing file", std::nullopt, "General", "Font", "dflt"},
    {"missing section", "[Other]\nFont=x\n", "General", "Font", "dflt"},
    {"missing key", "[General]\nSize=13\n", "General", "Font", "dflt"},
    {"empty value", "[General]\nFont=\n", "General", "Font", ""},
    {"blank value", "[General]\nFont=   \n", "General", "Font", ""},
    {"case of names", "[GENERAL]\nfont SIZE=13\n", "general", "Font size", "13"},
    {"blanks trimmed", "  [ General ]  \n  Font  =  comic sans ms  \n", "General", "Font",
     "comic sans ms"},
    {"caller's blanks trimmed", "[General]\nFont=x\n", " General ", "Font ", "x"},
    {"crlf endings", "[General]\r\nFont=x\r\n", "General", "Font", "x"},
    {"no final newline", "[General]\nFont=x", "General", "Font", "x"},
    {"value holds = and ;", "[General]\nFont=a=b;c\n", "General", "Font", "a=b;c"},
    {"key of a later section", "[General]\n[Other]\nFont=x\n", "General", "Font", "dflt"},
    {"key before any section", "Font=x\n[General]\n", "General", "Font", "dflt"},
    {"first duplicate wins", "[General]\nFont=a\nFont=b\n[General]\nFont=c\n", "General", "Font",
     "a"},
    {"comment is not a key", "[General]\n;Font=x\n#Font=y\n", "General", "Font", "dflt"},
    {"junk around the key",
     "\x01\x02garbage\n[General]\n" + kJunk + "\nno equals sign\nFont=x\n" + kJunk, "General",
     "Font", "x"},
    {"unclosed section header", "[General\nFont=x\n", "General", "Font", "dflt"},
};

TEST(ProfileRead, TableOfCases) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, or the missing file case could find the file of a case before
        // it.
        TempDir dir;
        std::string file = dir.file("s.ini");
        if (c.content) writeBytes(file, *c.content);
        EXPECT_EQ(profileReadString(c.section, c.key, "dflt", file), c.expected);
    }
}

// The count returned leaves out the closing NUL: five characters of room hold "abcd" and the NUL,
// so 4 comes back, and room for one holds just the NUL. With no room at all nothing may be
// written, which the '#' put back into buffer[0] shows. A default is cut the same way, "default"
// to "defa".
TEST(ProfileRead, ValueIsCutToTheBuffer) {
    TempDir dir;
    std::string file = dir.file("s.ini");
    writeBytes(file, "[P]\nList=abcdefghij\n");
    char buffer[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(profileReadString("P", "List", "", std::span(buffer, 5), file), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(profileReadString("P", "List", "", std::span(buffer, 1), file), 0u);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    EXPECT_EQ(profileReadString("P", "List", "", std::span(buffer, 0), file), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(profileReadString("P", "Missing", "default", std::span(buffer, 5), file), 4u);
    EXPECT_STREQ(buffer, "defa");
}

// Text after the digits is ignored, so "12px" gives 12. A value without digits, or one outside
// int, gives the default and is not clamped: 2147483647 is read as it is, 2147483648 gives 99. The
// lines say N and the call asks for n, so names match without regard to case here too.
TEST(ProfileRead, Integers) {
    struct Case {
        const char* line;
        int expected;  // with the default 99
    } cases[] = {
        {"N=13", 13},
        {"N= -7 ", -7},
        {"N=+4", 4},
        {"N=12px", 12},
        {"N=abc", 99},
        {"N=", 99},
        {"Other=1", 99},
        {"N=2147483647", INT_MAX},
        {"N=-2147483648", INT_MIN},
        {"N=2147483648", 99},
        {"N=99999999999999999999", 99},
        {"N=-", 99},
    };
    TempDir dir;
    std::string file = dir.file("s.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeBytes(file, std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(profileReadInt("S", "n", 99, file), c.expected);
    }
}

struct WriteCase {
    const char* name;
    // With nullopt the file does not exist before the call; an empty string is a file of no bytes.
    std::optional<std::string> before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// An update keeps the spelling already in the file: writing "FONT" in "general" changes the line
// Font= under [General]. A new key goes right after the last key of its section, ahead of blank
// lines and comments that lead to the next one, and takes the line ending in use. A last line
// without a newline stays so when its value is replaced, but gets one when a line has to follow
// it.
const WriteCase kWriteCases[] = {
    {"creates the file", std::nullopt, "General", "Font", "comic sans ms",
     "[General]\nFont=comic sans ms\n"},
    {"updates in place", "; top\n[General]\nFont=a\nSize=13\n[Parameters]\nX=1\n", "general",
     "FONT", "b", "; top\n[General]\nFont=b\nSize=13\n[Parameters]\nX=1\n"},
    {"adds after the section's last key",
     "[General]\nFont=a\n\n; about parameters\n[Parameters]\nX=1\n", "General", "Size", "13",
     "[General]\nFont=a\nSize=13\n\n; about parameters\n[Parameters]\nX=1\n"},
    {"adds to a section without keys", "[General]\n[Parameters]\nX=1\n", "General", "Font", "a",
     "[General]\nFont=a\n[Parameters]\nX=1\n"},
    {"appends a section", "[General]\nFont=a", "Parameters", "X", "1",
     "[General]\nFont=a\n[Parameters]\nX=1\n"},
    {"adds after a last line without newline", "[General]\nFont=a", "General", "Size", "13",
     "[General]\nFont=a\nSize=13\n"},
    {"updates a last line without newline", "[General]\nFont=a", "General", "Font", "b",
     "[General]\nFont=b"},
    {"keeps crlf", "[General]\r\nFont=a\r\n", "General", "Size", "13",
     "[General]\r\nFont=a\r\nSize=13\r\n"},
    {"empty value", "[General]\nFont=a\n", "General", "Font", "", "[General]\nFont=\n"},
    {"keeps junk byte for byte", kJunk + "\n[General]\n" + kJunk + "\nFont=a\n" + kJunk, "General",
     "Font", "b", kJunk + "\n[General]\n" + kJunk + "\nFont=b\n" + kJunk},
    {"empty file", "", "General", "Font", "a", "[General]\nFont=a\n"},
};

TEST(ProfileWrite, TableOfCases) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string file = dir.file("s.ini");
        if (c.before) writeBytes(file, *c.before);
        EXPECT_EQ(profileWriteString(c.section, c.key, c.value, file), 1);
        EXPECT_EQ(readBytes(file), c.after);
        EXPECT_EQ(dir.entries(), std::set<std::string>{"s.ini"});  // no temporary left
    }
}

// Texts that would read back as something else once written: a line break in a value starts a line
// of its own, an equals sign in a key moves the split, a bracket ends the section name early, and
// a leading ; or [ turns the key into a comment or a header. Empty names are refused as well. The
// call must return 0 and leave the bytes as they were.
TEST(ProfileWrite, RefusesWhatWouldBreakTheLines) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"General", "Font", "a\nInjected=1"},
        {"General", "Font", "a\r"},
        {"General", "Fo=nt", "a"},
        {"Gen]eral", "Font", "a"},
        {"General", "", "a"},
        {"", "Font", "a"},
        {"General", ";Font", "a"},
        {"General", "[Font", "a"},
        {"Gen\neral", "Font", "a"},
    };
    TempDir dir;
    std::string file = dir.file("s.ini");
    const std::string before = "[General]\nFont=x\n";
    writeBytes(file, before);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
        EXPECT_EQ(profileWriteString(c.section, c.key, c.value, file), 0);
        EXPECT_EQ(readBytes(file), before);
    }
}

#ifndef _WIN32
// FIFOs, modes and symbolic links are POSIX's.
TEST(ProfileWrite, UnwritablePlacesFailCleanly) {
    TempDir dir;
    ::mkdir(dir.file("adir").c_str(), 0755);
    EXPECT_EQ(profileWriteString("S", "K", "v", dir.file("adir")), 0);
    EXPECT_EQ(profileWriteString("S", "K", "v", dir.file("missing/s.ini")), 0);
    EXPECT_EQ(profileWriteString("S", "K", "v", ""), 0);
    EXPECT_EQ(profileReadString("S", "K", "d", dir.file("adir")), "d");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // must not wait for a writer
    EXPECT_EQ(profileReadString("S", "K", "d", dir.file("fifo")), "d");
    EXPECT_EQ(profileWriteString("S", "K", "v", dir.file("fifo")), 0);
    // The failed writes may leave no temporary file and may not create the missing directory.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"adir", "fifo"}));
}

TEST(ProfileWrite, ReadOnlyFileIsLeftAlone) {
    // Mode 0444 does not hold back root, so the checks below only mean something under an ordinary
    // user. When the helper returns true, the test ends here.
    if (testsupport::handedToUnprivilegedUser()) return;
    TempDir dir;
    std::string file = dir.file("s.ini");
    writeBytes(file, "[S]\nK=old\n");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(profileWriteString("S", "K", "new", file), 0);
    EXPECT_EQ(readBytes(file), "[S]\nK=old\n");
    EXPECT_EQ(profileReadString("S", "K", "", file), "old");
}

TEST(ProfileWrite, KeepsModeAndWritesThroughLinks) {
    TempDir dir;
    std::string file = dir.file("real.ini");
    std::string link = dir.file("link.ini");
    writeBytes(file, "[S]\nK=old\n");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(profileWriteString("S", "K", "new", link), 1);
    struct stat st;
    // lstat looks at the link itself, stat below at its target. A new file renamed onto the link's
    // own path would replace the link with a regular file and leave real.ini old, and these checks
    // would catch both.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(file), "[S]\nK=new\n");
}
#endif

// The keys alternate between two sections, so from the third write on, keys are also added to a
// section that has another one after it. Reading back uses a different case for both names.
TEST(ProfileWrite, RoundTripThroughManyKeys) {
    TempDir dir;
    std::string file = dir.file("s.ini");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(profileWriteString(i % 2 ? "Odd" : "Even", "Key " + std::to_string(i),
                                     std::to_string(i * 7), file),
                  1);
    }
    // Key 4 holds 28 until here. The write must replace that line: a second one added below it
    // would lose to the first on reading, and the loop would see 28.
    ASSERT_EQ(profileWriteString("EVEN", "key 4", "changed", file), 1);
    for (int i = 0; i < 20; ++i) {
        std::string expected = i == 4 ? "changed" : std::to_string(i * 7);
        EXPECT_EQ(profileReadString(i % 2 ? "odd" : "even", "KEY " + std::to_string(i), "", file),
                  expected);
    }
    EXPECT_EQ(profileFlush(file), 1);
}

TEST(ProfileWrite, SeveralKeysInOneStepAsOneByOne) {
    // The key with an equals sign is refused and must not stop those after it, so four of the five
    // count. Font is set twice; both writes count and "arial" stays. " general " and "font size"
    // must find the section and key already in the file, whose spelling and CR LF endings the two
    // files have to treat alike.
    const std::vector<ProfileSetting> settings = {
        {"General", "Font", "comic sans ms"}, {"Parameters", "a=b", "refused"},
        {" general ", "font size", "13"},     {"Parameters", "cell1.abf", "1..4"},
        {"General", "Font", "arial"},
    };
    TempDir dir;
    std::string together = dir.file("together.ini"), alone = dir.file("alone.ini");
    writeBytes(together, "; kept\r\n[General]\r\nFont Size=9\r\n");
    writeBytes(alone, readBytes(together));
    int written = 0;
    for (const ProfileSetting& s : settings)
        written += profileWriteString(s.section, s.key, s.value, alone);
    EXPECT_EQ(profileWriteStrings(settings, together), written);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(readBytes(together), readBytes(alone));

    // Nothing to write creates no file; a file that cannot be written counts nothing.
    const ProfileSetting refused{"S", "[K", "v"};
    EXPECT_EQ(profileWriteStrings({&refused, 1}, dir.file("none.ini")), 0);
    EXPECT_EQ(profileWriteStrings(settings, dir.file("missing/dir/s.ini")), 0);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"alone.ini", "together.ini"}));
}

// Whichever step fails, and with either kind of fault, the call must return 0, the old content
// must still be there and no second file may remain.
TEST(ProfileWrite, EveryFailingStepLeavesTheOldFileWhole) {
    TempDir dir;
    std::string file = dir.file("s.ini");
    const std::string old = "[General]\nFont=a\n";
    ScopedIoFault fault;
    writeBytes(file, old);
    ASSERT_EQ(profileWriteString("General", "Font", "a much longer name", file), 1);
    // Measured on a write without a fault, to know how many steps the loop has to go through. The
    // setup with writeBytes uses a plain ofstream and is not among the five.
    const std::uint64_t steps = ioWriteCount();
    EXPECT_EQ(steps, 5u);  // create, write, permissions, flush, rename
    for (WriteFaultKind kind : {WriteFaultDiskFull, WriteFaultError}) {
        for (std::uint32_t n = 0; n < steps; ++n) {
            SCOPED_TRACE(n);
            // Puts the old content back, so that one round does not depend on how the round before
            // it ended.
            writeBytes(file, old);
            fault.failWrite(n, 4, true, {}, kind);
            EXPECT_EQ(profileWriteString("General", "Font", "a much longer name", file), 0);
            // Without this check a fault that was never reached would go unnoticed. For the last
            // step, n = 4, the count must come to 5.
            EXPECT_GT(ioWriteCount(), n);  // the fault fired
            EXPECT_EQ(readBytes(file), old);
            EXPECT_EQ(dir.entries(), std::set<std::string>{"s.ini"});
        }
    }
}

}  // namespace
