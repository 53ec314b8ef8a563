/*
 * Runs the dialog logic against a fake shell and compares the calls it makes, in order, with the
 * expected ones. The fixture builds a description with three items on two pages, whose callbacks
 * write to the same call list as the shell, so the interplay of both shows in one sequence. Posted
 * commands and error reports wait in a queue until a test runs them, and message boxes are caught
 * by a headless platform. A test calls start() before it sends commands, and a dialog started
 * again within one test is ended first.
 */
#include "paramdlg/dialog_behaviour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "paramdlg/dialog_layout.h"
#include "platform/headless.h"

namespace {

// A toolkit that draws nothing: it records what the behaviour asks of it, holds the texts of
// the page's edit boxes, and runs posted work only when the test says so, as a queue would.
class FakeShell : public DialogShell {
  public:
    DialogState& state() override { return dialogState; }
    void buildPage() override { calls.push_back("build"); }
    void destroyPage() override { calls.push_back("destroy"); }
    void readBackPage() override { calls.push_back("readBack"); }
    bool fieldText(int id, std::string& text) override {
        auto found = fields.find(id);
        if (found == fields.end()) return false;
        text = found->second;
        return true;
    }
    // The new text goes into the map as well as the call list, so a test can check what the box
    // shows at the end.
    void setFieldText(int id, const std::string& text) override {
        fields[id] = text;
        calls.push_back("text " + text);
    }
    void focusField(int) override { calls.push_back("focus"); }
    void postCommand(int id) override {
        calls.push_back("post " + std::to_string(id));
        posted.push_back({id, false});
    }
    void postFieldError(int id) override {
        calls.push_back("post report");
        posted.push_back({id, true});
    }
    void close() override { calls.push_back("close"); }
    void refresh() override { calls.push_back("refresh"); }
    void minimize() override { calls.push_back("minimize"); }
    void activate() override { calls.push_back("activate"); }

    void runPosted(DialogSpec& spec) {
        while (!posted.empty()) {
            // The entry is copied and removed before it runs, since running it may post more. Once
            // the dialog has ended, what is left in the queue is dropped.
            const Posted work = posted.front();
            posted.pop_front();
            if (dialogState.ended) continue;
            if (work.report) {
                reportFieldError(spec, *this, work.id);
            } else {
                dialogCommand(spec, *this, work.id);
            }
        }
    }

    struct Posted {
        int id;
        bool report;
    };
    DialogState dialogState;
    std::vector<std::string> calls;
    std::map<int, std::string> fields;
    std::deque<Posted> posted;
};

// Value controls are numbered by position on the page: Count is item 0, Suffix item 1.
constexpr int kCountId = IdValueControl;
constexpr int kSuffixId = IdValueControl + 1;

class DialogBehaviour : public testing::Test {
  protected:
    // The command test calls this again for each case, so it must be repeatable; it sets up the
    // table and callbacks but does not reset the values.
    void SetUp() override {
        items[0] = {&count, nullptr, KindInteger | FlagRange, "Count", 20, 1};  // maximum, minimum
        items[1] = {suffix, nullptr, KindText, "Suffix", 0, 0, sizeof suffix};
        items[2] = {&plain, nullptr, KindInteger, "Plain", 0, 0};
        spec.items = items;
        spec.pageSizes = pageSizes;
        spec.showErrorMessages = 1;
        spec.onGo = [this](WindowHandle) {
            shell.calls.push_back("go");
            return 1;
        };
        spec.onOpen = [this](WindowHandle) {
            shell.calls.push_back("open");
            // The result is a member, so a case can let Open be declined with 0.
            return openResult;
        };
        spec.onPrefs = [this](WindowHandle) {
            shell.calls.push_back("prefs");
            return 0;
        };
        spec.onHelp = [this](WindowHandle) {
            shell.calls.push_back("help");
            return 0;
        };
        spec.onAbout = [this](WindowHandle) {
            shell.calls.push_back("about");
            return 0;
        };
    }

    // Whatever way a test leaves the dialog, no backup outlives it.
    void TearDown() override { endDialog(shell.dialogState); }

    // The dialog as the toolkit starts it, with its edit boxes showing the values.
    void start() {
        beginDialog(spec, shell);
        showFirstPage(spec, shell);
        // The fake page has no boxes of its own, so their texts are filled in here. Clearing the
        // calls afterwards leaves the tests only what their own commands cause.
        shell.fields = {{kCountId, std::to_string(count)}, {kSuffixId, suffix}};
        shell.calls.clear();
    }

    // Declared before scope, which is built from it; members are constructed in this order and
    // destroyed in reverse.
    HeadlessPlatform platform;
    PlatformScope scope{platform};
    int32_t count = 7;
    char suffix[8] = "-avg";
    int32_t plain = 3;
    DialogItem items[3];
    uint32_t pageSizes[3] = {2, 2, 1};  // two pages: Count and Suffix, then Plain
    int32_t openResult = 1;
    DialogSpec spec;
    FakeShell shell;
};

struct CommandCase {
    const char* name;
    int id;
    int32_t goEndsDialog;
    int32_t openEndsDialog;
    int32_t chainGoAndOpen;
    int32_t openResult;
    std::vector<std::string> calls;  // the command and what it posted, run in turn
    int32_t exitCode;                // as the dialog record holds it after; -9: untouched
    bool ended;
};

TEST_F(DialogBehaviour, CommandsAskTheShellInOrder) {
    const std::string ok = std::to_string(IdOk);
    const std::string go = std::to_string(IdGo);
    const std::string open = std::to_string(IdOpen);
    // With "go ends", Go posts OK instead of calling onGo; the OK then reads back and closes, and
    // the exit code is -1 where a plain OK gives 0. Open does the same with -2.
    const CommandCase cases[] = {
        {"ok", IdOk, 0, 0, 0, 1, {"readBack", "close"}, 0, true},
        {"exit", IdExit, 0, 0, 0, 1, {"readBack", "close"}, 0, true},
        {"cancel", IdCancel, 0, 0, 0, 1, {"close"}, 1, true},
        {"escape", IdEscape, 0, 0, 0, 1, {"close"}, 1, true},
        {"go stays", IdGo, 0, 0, 0, 1, {"readBack", "go"}, -9, false},
        {"go ends", IdGo, 1, 0, 0, 1, {"readBack", "post " + ok, "readBack", "close"}, -1, true},
        {"go then open",
         IdGo,
         0,
         0,
         1,
         1,
         {"readBack", "go", "post " + open, "readBack", "open", "refresh", "post " + go, "readBack",
          "go", "post " + open, "readBack", "open", "refresh", "post " + go},
         -9,
         false},
        {"open stays", IdOpen, 0, 0, 0, 1, {"readBack", "open", "refresh"}, -9, false},
        {"open ends",
         IdOpen,
         0,
         1,
         0,
         1,
         {"readBack", "post " + ok, "readBack", "close"},
         -2,
         true},
        {"open declined ends the chain",
         IdOpen,
         0,
         0,
         1,
         0,
         {"readBack", "open", "refresh"},
         -9,
         false},
        {"prefs", IdPrefs, 0, 0, 0, 1, {"readBack", "prefs", "refresh"}, -9, false},
        {"help", IdHelp, 0, 0, 0, 1, {"help"}, -9, false},
        {"about", IdAbout, 0, 0, 0, 1, {"about"}, -9, false},
        {"minimize", IdMinimize, 0, 0, 0, 1, {"minimize"}, -9, false},
        {"hidden minimize", IdMinimizeHidden, 0, 0, 0, 1, {"minimize"}, -9, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so callbacks, shell and exit code are set afresh before
        // each start.
        SetUp();
        shell = FakeShell{};
        spec.exitCode = -9;
        spec.goEndsDialog = c.goEndsDialog;
        spec.openEndsDialog = c.openEndsDialog;
        spec.chainGoAndOpen = c.chainGoAndOpen;
        openResult = c.openResult;
        start();
        dialogCommand(spec, shell, c.id);
        // A chain of Go and Open runs as long as the user lets it; two rounds show it.
        for (int round = 0; round < 3 && !shell.posted.empty(); ++round) {
            // runPosted would never return for the chained case, as each command posts the next.
            const FakeShell::Posted next = shell.posted.front();
            shell.posted.pop_front();
            if (!shell.dialogState.ended) dialogCommand(spec, shell, next.id);
        }
        EXPECT_EQ(shell.calls, c.calls);
        EXPECT_EQ(spec.exitCode, c.exitCode);
        EXPECT_EQ(shell.dialogState.ended, c.ended);
        if (c.ended) {
            EXPECT_EQ(shell.dialogState.backupFile, "");  // removed at the close
        }
        // This also ends the dialogs that stayed open, so that no backup file is left when the
        // shell is replaced.
        endDialog(shell.dialogState);
    }
}

TEST_F(DialogBehaviour, NothingRunsAfterTheEnd) {
    start();
    dialogCommand(spec, shell, IdCancel);
    shell.calls.clear();
    for (int id : {IdOk, IdGo, IdOpen, IdPrefs, IdHelp, IdCancel}) dialogCommand(spec, shell, id);
    EXPECT_TRUE(shell.calls.empty());
    // An exit code still at 1 shows that the late OK, which would set 0, had no effect.
    EXPECT_EQ(spec.exitCode, 1);
}

TEST_F(DialogBehaviour, CancelReturnsToTheValuesOfTheLastGo) {
    start();
    // The path is kept because the state's own copy is emptied when the dialog closes.
    const std::string backup = shell.dialogState.backupFile;
    ASSERT_TRUE(std::filesystem::is_regular_file(backup));
    count = 9;  // as read back from the page
    // Go renews the backup, so 9 and "-avg" become the values to return to, in place of the
    // starting 7.
    dialogCommand(spec, shell, IdGo);
    count = 12;
    std::strcpy(suffix, "-x");
    dialogCommand(spec, shell, IdCancel);
    EXPECT_EQ(count, 9);
    EXPECT_STREQ(suffix, "-avg");
    EXPECT_EQ(spec.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

struct FieldCase {
    const char* name;
    int id;
    const char* typed;
    bool good;
    const char* shown;  // after the field was left (and a bad one reported)
};

TEST_F(DialogBehaviour, LeavingAFieldStoresGoodTextAndReportsBad) {
    const FieldCase cases[] = {
        {"number in range", kCountId, "12", true, "12"},
        {"number too large", kCountId, "21", false, "7"},
        {"not a number", kCountId, "abc", false, "7"},
        {"free text", kSuffixId, "-sub", true, "-sub"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A good case stores its text, so the values are put back before the next.
        count = 7;
        std::strcpy(suffix, "-avg");
        shell = FakeShell{};
        start();
        // The typed field is made the focused one, the one leavePage has to check.
        spec.focusedControl = c.id;
        shell.fields[c.id] = c.typed;
        // The platform keeps its messages over all cases, so only the growth is compared.
        const std::size_t messages = platform.messages().size();
        // The page may go only with a good field; a bad one keeps the dialog as it was.
        EXPECT_EQ(leavePage(spec, shell), c.good);
        EXPECT_EQ(spec.fieldError != 0, !c.good);
        // A second check while the report is pending does not report twice.
        validateField(spec, shell, c.id);
        // A typed 21 is above the maximum of 20: count stays 7, and the queued report shows one
        // message, puts "7" back in the box and then sets the focus.
        shell.runPosted(spec);
        EXPECT_EQ(shell.fields[c.id], c.shown);
        EXPECT_EQ(spec.fieldError, 0);
        EXPECT_EQ(platform.messages().size(), messages + (c.good ? 0 : 1));
        if (!c.good) {
            EXPECT_EQ(platform.messages().back().caption, "Parameter Error");
            EXPECT_EQ(shell.calls.back(), "focus");
            EXPECT_EQ(count, 7);
        }
        endDialog(shell.dialogState);
    }
}

TEST_F(DialogBehaviour, OkWithABadFieldStaysOpen) {
    start();
    spec.focusedControl = kCountId;
    // 0 is below the minimum of 1, so this OK is held back and a report is queued.
    shell.fields[kCountId] = "0";
    dialogCommand(spec, shell, IdOk);
    shell.runPosted(spec);
    EXPECT_FALSE(shell.dialogState.ended);
    EXPECT_EQ(shell.fields[kCountId], "7");
    EXPECT_EQ(platform.messages().size(), 1u);
    // The report has put the valid 7 back, so a second OK goes through.
    dialogCommand(spec, shell, IdOk);
    EXPECT_TRUE(shell.dialogState.ended);
    EXPECT_EQ(spec.exitCode, 0);
}

TEST_F(DialogBehaviour, APageSwitchReadsBackThenRebuilds) {
    start();
    spec.focusedControl = kSuffixId;
    showPage(spec, shell, 1);
    // Reading back must come before the page is destroyed, as the texts go with its boxes.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"readBack", "destroy", "build", "refresh"}));
    EXPECT_EQ(spec.currentPage, 1);
    EXPECT_EQ(spec.shownPage, 1);
    EXPECT_EQ(spec.focusedControl, 0);  // its control has gone
    endDialog(shell.dialogState);
}

TEST_F(DialogBehaviour, StartPutsAPageLeftFromALargerTableOnTheLast) {
    // Page numbers start at 0 and the table has two pages, so 5 lands on 1.
    spec.currentPage = 5;
    start();
    EXPECT_EQ(spec.currentPage, 1);
    EXPECT_EQ(spec.shownPage, 1);
    EXPECT_FALSE(shell.dialogState.closing);
    endDialog(shell.dialogState);
}

}  // namespace
