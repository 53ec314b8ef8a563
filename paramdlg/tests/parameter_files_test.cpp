/*
 * Checks how dialog values travel to a parameter file and back. Some tests call writeParameters
 * and readParameters directly on a scratch file and compare values, counts, reset messages and the
 * exact file text. Others go through the open and save dialogs: a HeadlessPlatform is given the
 * user's answer before the call, and its recorded requests and messages are examined afterwards.
 * The items point at plain variables, so a test sets these, runs the call and looks at the same
 * variables again. One further test covers the integer, character and flag helpers on a settings
 * file.
 */
#include "paramdlg/parameter_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "all_kinds.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::ScratchDir;

// Reads the raw bytes, so tests can compare line ends and key order exactly.
std::string fileText(const std::string& path) {
    std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(ParameterFiles, EveryKindRoundTrips) {
    ScratchDir dir;
    const std::string file = dir.file("a.smx");
    AllKinds a;
    std::string longList(299, '1');
    // No terminating zero is copied: the comparison below relies on the buffer being zero after
    // the 299 characters.
    std::memcpy(a.text, longList.data(), longList.size());
    std::strcpy(a.suffix, "-sub");
    a.integer = 17;
    // Four significant digits, which the text form of a real keeps; compare 1.23456, which comes
    // back as 1.235 in the next test.
    a.real = 0.0001234f;
    a.choice = 'H';
    a.yesNo = 'Y';
    a.onOff = 1;
    a.withChoice = 42;
    // The fourth character of the option string is the selection; the first three are the options.
    a.withChoiceOptions[3] = 'c';
    // The result is the number of keys written, one for each of the 8 items.
    EXPECT_EQ(writeParameters(kParameterSection, a.spec, file), 8);

    AllKinds b;
    EXPECT_EQ(readParameters(kParameterSection, b.spec, file), 8);
    EXPECT_STREQ(b.text, a.text);  // all 299 characters, not the first 19
    EXPECT_STREQ(b.suffix, "-sub");
    EXPECT_EQ(b.integer, 17);
    EXPECT_EQ(b.real, 0.0001234f);
    EXPECT_EQ(b.choice, 'H');
    EXPECT_EQ(b.yesNo, 'Y');
    EXPECT_EQ(b.onOff, 1);
    EXPECT_EQ(b.withChoice, 42);
    EXPECT_EQ(b.withChoiceOptions[3], 'c');
    // A number with a choice takes one key: the selected letter directly followed by the number.
    EXPECT_NE(fileText(file).find("n:A,B,C=c42\n"), std::string::npos);
}

// Each value is checked as if it were typed; one that fails keeps the item and is listed.
TEST(ParameterFiles, ValuesAreCheckedAsIfTyped) {
    ScratchDir dir;
    const std::string file = dir.file("p.smx");
    struct Line {
        const char* key;
        const char* value;
    };
    const Line lines[] = {
        {"Suffix", "-averaged-and-more"},  // cut to the 7 characters the buffer holds
        {"Baseline Sweep", "abc"},         // not a number: kept
        {"MainWindow:On,HideInEdit,None", "HideInEdit"},  // the first character
        {"Average across files?", "Y"},                   // neither 0 nor 1: kept
        {"Status upon completion?", "7"},
        {"n:A,B,C", "b"},  // the selection, no number: 0
    };
    // The values are written as raw text, past the checks of writeParameters, so that the file can
    // hold what a user's editor might leave.
    for (const Line& l : lines) profileWriteString(kParameterSection, l.key, l.value, file);
    profileWriteString(kParameterSection, "cell1.abf", "", file);  // empty: kept

    AllKinds t;
    std::strcpy(t.text, "1..");
    t.integer = 5;
    t.real = 1.23456f;  // no key: rounded to its own text form
    t.yesNo = 'Y';
    std::vector<std::string> resets;
    // Each refused value adds one line to resets; the values that are cut or kept because they are
    // empty add none.
    readParameters(kParameterSection, t.spec, file, &resets);
    EXPECT_STREQ(t.text, "1..");
    // "-averaged-and-more" keeps its first 7 characters, and the eighth byte of the buffer is the
    // terminating zero.
    EXPECT_STREQ(t.suffix, "-averag");
    EXPECT_EQ(t.integer, 5);
    // The text form has four significant digits: 1.23456 becomes "1.235" and is read back from
    // that.
    EXPECT_EQ(t.real, 1.235f);
    EXPECT_EQ(t.choice, 'H');
    EXPECT_EQ(t.yesNo, 'Y');
    EXPECT_EQ(t.onOff, 0);
    // The messages follow the order of the item table and quote the kept value in its text form,
    // which is why the 'Y' of the yes/no item appears as "kept 1".
    EXPECT_EQ(resets, (std::vector<std::string>{
                          "Baseline Sweep=abc must be an integer between 1 and 20; kept 5.",
                          "Average across files?=Y must be 0 or 1; kept 1.",
                          "Status upon completion?=7 must be 0 or 1; kept 0.",
                      }));
    // "b" sets the selection and leaves no digits behind it, so the number becomes 0 without a
    // reset message.
    EXPECT_EQ(t.withChoiceOptions[3], 'b');
    EXPECT_EQ(t.withChoice, 0);
}

// With no file no item has a key, yet each value still passes through its text form and may come
// out normalised.
TEST(ParameterFiles, MissingFileKeepsEveryValueInItsTextForm) {
    AllKinds t;
    std::strcpy(t.text, "3..5");
    t.integer = 9;
    // Anything but 'Y' counts as no: 'q' comes back as 'N'.
    t.yesNo = 'q';
    // A switch knows 0 and 1, so 5 comes back as 1.
    t.onOff = 5;
    t.withChoice = 3;
    readParameters(kParameterSection, t.spec, "/no/such/file.smx");
    EXPECT_STREQ(t.text, "3..5");
    EXPECT_EQ(t.integer, 9);
    EXPECT_EQ(t.choice, 'O');
    EXPECT_EQ(t.yesNo, 'N');
    EXPECT_EQ(t.onOff, 1);
    EXPECT_EQ(t.withChoice, 3);
    EXPECT_EQ(t.withChoiceOptions[3], 'a');
}

// The preferences dialog's items, as the application lays them out.
struct Preferences {
    // The items below point at these members, so a copied Preferences would still edit the
    // original; tests keep it in place.
    int32_t messages = 0, status = 1;
    char mode = 'O';
    char font[kTextValueSize] = "comic sans ms";
    int32_t fontSize = 13;
    DialogItem items[5];
    // The 5 matches the length of items and has to change together with it.
    uint32_t pages[2] = {1, 5};
    DialogSpec spec;
    Preferences() {
        items[0] = {&messages, nullptr, KindSwitch, "Annoying Error Messages?", 0, 0};
        items[1] = {&status, nullptr, KindSwitch, "Status upon completion?", 0, 0};
        items[2] = {&mode, "OHN", KindChoice, "MainWindow:On,HideInEdit,None", 0, 0};
        items[3] = {font, nullptr, KindText, "Dialog Font", 0, 0};
        items[4] = {&fontSize, nullptr, KindInteger, "Dialog Font Size", 0, 0};
        spec.items = items;
        spec.pageSizes = pages;
    }
};

TEST(ParameterFiles, PreferencesBackupInTableOrder) {
    ScratchDir dir;
    Preferences p;
    // All five items have a key, so the count is 5.
    EXPECT_EQ(writeParameters(kParameterSection, p.spec, dir.file("pkt1")), 5);
    EXPECT_EQ(fileText(dir.file("pkt1")),
              "[Parameters]\n"
              "Annoying Error Messages?=0\n"
              "Status upon completion?=1\n"
              "MainWindow:On,HideInEdit,None=O\n"
              "Dialog Font=comic sans ms\n"
              "Dialog Font Size=13\n");
}

// An unusable font size in the file must not replace the default of 13, whether the value is empty
// or has letters.
TEST(ParameterFiles, DialogFontSizeEmptyOrLettersKeep) {
    ScratchDir dir;
    const std::string file = dir.file("prefs.ini");
    Preferences p;
    profileWriteString(kParameterSection, "Dialog Font Size", "", file);
    readParameters(kParameterSection, p.spec, file);
    EXPECT_EQ(p.fontSize, 13);
    profileWriteString(kParameterSection, "Dialog Font Size", "abc", file);
    readParameters(kParameterSection, p.spec, file);
    EXPECT_EQ(p.fontSize, 13);
}

TEST(ParameterFiles, UnwritableFileLowersTheCount) {
    ScratchDir dir;
    Preferences p;
    // The parent directories do not exist and are not created, so no key is stored and the count
    // is 0; the failure is not thrown.
    EXPECT_EQ(writeParameters(kParameterSection, p.spec, dir.file("missing/dir/file")), 0);
}

// Member order matters: scope refers to platform and so must be built after it and destroyed
// before it, and parameterDirectory takes its path from dir.
struct FileDialogs : testing::Test {
    ScratchDir dir;
    HeadlessPlatform platform;
    PlatformScope scope{platform};
    Preferences p;
    std::string parameterDirectory = dir.file("labparms");
    std::vector<std::string> captions;

    void SetUp() override {
        std::strcpy(p.spec.fileTypeName.data(), "SWEEPMIX");
        // Mixed case on purpose, so that the test of prepareParameterFiles can see the extension
        // lowered. The fourth byte is the terminating zero.
        std::memcpy(p.spec.fileExtension.data(), "SmX", 4);
        p.spec.caption = "Preferences";
        // The description keeps a bare pointer into this string, which must stay alive and
        // unchanged while p is used.
        p.spec.parameterDirectory = parameterDirectory.c_str();
        // Records each caption in order; an empty list later proves that no change was announced.
        p.spec.captionChanged = [this](const std::string& text) { captions.push_back(text); };
    }
};

TEST_F(FileDialogs, PrepareBuildsTheFilterAndCreatesTheDirectory) {
    // One call lowers the extension, builds the filter from type name and extension, remembers the
    // owner and creates the directory. The description shows the extension in capitals, the
    // pattern in small letters.
    prepareParameterFiles(WindowHandle{7}, p.spec);
    EXPECT_STREQ(p.spec.fileExtension.data(), "smx");
    EXPECT_EQ(p.spec.parameterFilter.description, "SWEEPMIX Files (*.SMX)");
    EXPECT_EQ(p.spec.parameterFilter.pattern, "*.smx");
    EXPECT_EQ(p.spec.parameterFileOwner, WindowHandle{7});
    EXPECT_TRUE(isDirectory(parameterDirectory));
    prepareParameterFiles(WindowHandle{7}, p.spec);  // exists already: silent
    EXPECT_TRUE(platform.messages().empty());

    // Two levels are missing here, while labparms above lacked one: the directory is created one
    // level deep, so this call fails and reports it.
    std::string deep = dir.file("no/parent");
    p.spec.parameterDirectory = deep.c_str();
    prepareParameterFiles(WindowHandle{7}, p.spec);
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0].text, "Could not create parameter file space");
    EXPECT_EQ(platform.messages()[0].caption, "Exiting on error");
    // The message has no owner, although the call was given window 7.
    EXPECT_EQ(platform.messages()[0].owner, kNoWindow);
}

TEST_F(FileDialogs, SaveOffersTheLastNameAndAppendsTheExtension) {
    // This test does not call prepareParameterFiles, so it creates the directory itself.
    makeDirectories(parameterDirectory);
    std::strcpy(p.spec.fileName.data(), "run1");
    // The chosen name has no extension; the file checked below is run2.smx.
    platform.chooseNextSave(joinPath(parameterDirectory, "run2"));
    EXPECT_EQ(saveParameterFile(WindowHandle{3}, p.spec), 0);

    ASSERT_EQ(platform.saveDialogs().size(), 1u);
    const SaveFileRequest& request = platform.saveDialogs()[0].request;
    EXPECT_EQ(request.initialName, "run1");
    EXPECT_EQ(request.defaultExtension, "smx");
    EXPECT_EQ(request.initialDirectory, parameterDirectory);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(request.owner, WindowHandle{3});
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, "SWEEPMIX Files (*.SMX)");

    // The name kept for the next save has neither directory nor extension, and the caption is
    // built from it.
    EXPECT_STREQ(p.spec.fileName.data(), "run2");
    EXPECT_EQ(captions, std::vector<std::string>{"Preferences - run2"});
    EXPECT_NE(fileText(joinPath(parameterDirectory, "run2.smx")).find("Dialog Font Size=13"),
              std::string::npos);
}

TEST_F(FileDialogs, ReadTakesTheValuesAndTheName) {
    std::string existing = dir.file("labparms");
    makeDirectories(existing);
    // Two dots: just the last extension is removed, so the name becomes slow.cell and not slow.
    const std::string file = joinPath(existing, "slow.cell.smx");
    profileWriteString(kParameterSection, "Dialog Font Size", "20", file);
    // The directory is shortened to what exists before the dialog opens.
    std::string deeper = joinPath(existing, "gone/away");
    p.spec.parameterDirectory = deeper.c_str();
    platform.chooseNextOpen(file);
    // Returns 0 as a cancelled dialog does, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(readParameterFile(WindowHandle{3}, p.spec), 0);

    ASSERT_EQ(platform.openDialogs().size(), 1u);
    const OpenFileRequest& request = platform.openDialogs()[0].request;
    EXPECT_EQ(request.initialDirectory, existing);
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_FALSE(request.multipleSelection);
    EXPECT_EQ(p.fontSize, 20);
    EXPECT_STREQ(p.spec.fileName.data(), "slow.cell");
    EXPECT_EQ(captions, std::vector<std::string>{"Preferences - slow.cell"});
}

// Both dialogs are cancelled: name, values and caption stay, and no file appears.
TEST_F(FileDialogs, CancelChangesNothing) {
    std::strcpy(p.spec.fileName.data(), "run1");
    platform.cancelNextOpen();
    platform.cancelNextSave();
    EXPECT_EQ(readParameterFile(kNoWindow, p.spec), 0);
    EXPECT_EQ(saveParameterFile(kNoWindow, p.spec), 0);
    EXPECT_STREQ(p.spec.fileName.data(), "run1");
    EXPECT_EQ(p.fontSize, 13);
    EXPECT_TRUE(captions.empty());
    EXPECT_TRUE(testsupport::regularFilesIn(dir.path()).empty());
}

TEST(ProfileHelpers, IntegersCharactersAndFlags) {
    ScratchDir dir;
    const std::string file = dir.file("sweepmix.ini");
    // There is no file yet, so both reads give the default passed in.
    EXPECT_EQ(readProfileInt("General", "Font Size", 16, file), 16);
    EXPECT_EQ(readProfileChar("General", "Mode", 'O', file), 'O');
    EXPECT_EQ(writeProfileInt("General", "Font Size", -12, file), 1);
    EXPECT_EQ(writeProfileChar("General", "Mode", 'H', file), 1);
    // A flag is stored as 0 or 1: the 5 is read back as 1 below.
    EXPECT_EQ(writeProfileFlag("General", "Messages", 5, file), 1);
    EXPECT_EQ(writeProfileFlag("General", "Status", 0, file), 1);
    EXPECT_EQ(readProfileInt("General", "Font Size", 16, file), -12);
    // Section and key are found whatever their case.
    EXPECT_EQ(readProfileChar("general", "MODE", 'O', file), 'H');
    EXPECT_EQ(readProfileInt("General", "Messages", 9, file), 1);
    EXPECT_EQ(readProfileInt("General", "Status", 9, file), 0);
    // New keys are appended in the order in which they were first written.
    EXPECT_EQ(fileText(file), "[General]\nFont Size=-12\nMode=H\nMessages=1\nStatus=0\n");

    profileWriteString("General", "Mode", "", file);
    profileWriteString("General", "Font Size", "abc", file);
    // The default stands in for a missing key, not for an unusable value: an empty text reads as
    // character '\0', and "abc" as the number 0 instead of 16.
    EXPECT_EQ(readProfileChar("General", "Mode", 'O', file), '\0');
    EXPECT_EQ(readProfileInt("General", "Font Size", 16, file), 0);
    // Writing again replaces the empty value in place of the default taking over.
    EXPECT_EQ(writeProfileChar("General", "Mode", 'N', file), 1);
    EXPECT_EQ(readProfileChar("General", "Mode", 'O', file), 'N');
}

}  // namespace

namespace {

// A parameter file read by the user: what cannot be used is listed in one box, and the items
// keep their values.
TEST(ParameterFiles, ReadingAFileListsWhatWasResetInOneBox) {
    ScratchDir dir;
    const std::string file = dir.file("bad.smx");
    // Three bad lists, one name refused by its rule and one good name, so that the box must leave
    // out the value it accepted.
    profileWriteString(kParameterSection, "cell1", "1..500", file);
    profileWriteString(kParameterSection, "cell2", "abc", file);
    profileWriteString(kParameterSection, "cell3", "x1..3", file);
    profileWriteString(kParameterSection, "Name", "a b", file);
    profileWriteString(kParameterSection, "Other Name", "ab", file);
    char cell1[kTextValueSize] = "1..10", cell2[kTextValueSize] = "1..10",
         cell3[kTextValueSize] = "1..10", name[8] = "x", otherName[8] = "y";
    // The last two numbers of a range item are its highest and lowest sweep, 10 and 1, which the
    // message shows as "between 1 and 10".
    DialogItem items[5] = {{cell1, nullptr, KindText | FlagRange, "cell1", 10, 1},
                           {cell2, nullptr, KindText | FlagRange, "cell2", 10, 1},
                           {cell3, nullptr, KindText | FlagRange, "cell3", 10, 1},
                           {name, nullptr, KindText, "Name", 0, 0, sizeof name},
                           {otherName, nullptr, KindText, "Other Name", 0, 0, sizeof otherName}};
    // A text rule returns an empty string to accept the text and a sentence to refuse it.
    auto noBlanks = [](std::string_view text) -> std::string {
        return text.find(' ') == std::string_view::npos ? "" : "A name has no blanks.";
    };
    items[3].textRule = noBlanks;
    items[4].textRule = noBlanks;
    uint32_t pageSizes[] = {1, 5};
    DialogSpec spec;
    spec.items = items;
    spec.pageSizes = pageSizes;
    HeadlessPlatform platform;
    PlatformScope scope(platform);
    platform.chooseNextOpen(file);
    readParameterFile(kNoWindow, spec);
    EXPECT_STREQ(cell1, "1..10");
    EXPECT_STREQ(cell2, "1..10");
    EXPECT_STREQ(cell3, "1..10");
    EXPECT_STREQ(name, "x");
    // Accepted although the values before it were refused: one bad value does not stop the
    // reading.
    EXPECT_STREQ(otherName, "ab");
    // Four values were refused, but the user gets a single box.
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0].caption, "Parameter Error");
    // Positions count from 1: in "1..500" the 5 is character 4. The list is judged in capitals, so
    // "abc" is reported as 'A'. The rule's sentence loses its full stop to make room for "; kept
    // x.".
    EXPECT_EQ(platform.messages()[0].text,
              "Some values in " + file +
                  " cannot be used:\n"
                  "cell1=1..500 must be a valid list of numbers between 1 and 10 (at character 4: "
                  "sweep 500 is not within 1..10); kept 1..10.\n"
                  "cell2=abc must be a valid list of numbers between 1 and 10 (at character 1: "
                  "'A' is not allowed in a sweep list); kept 1..10.\n"
                  "cell3=x1..3 must be a valid list of numbers between 1 and 10 (at character 1: "
                  "an exclusion needs the sweeps it excludes from: write 1..10,X1..3); kept "
                  "1..10.\n"
                  "Name=a b A name has no blanks; kept x.");
}

}  // namespace
