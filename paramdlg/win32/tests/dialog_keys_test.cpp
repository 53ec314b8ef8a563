/*
 * Checks which commands a DialogSpec offers through keys and through the background menu. Each
 * test fills a spec, passes it to dialogKeyCommand with a key and modifiers, and compares the
 * result, where 0 means no command. The second test also holds backgroundMenu to the same specs.
 */
#include "paramdlg_win32/dialog_keys.h"

#include <gtest/gtest.h>

#include "paramdlg/dialog_layout.h"

namespace {

DialogSpec everyCommand() {
    DialogSpec spec;
    const DialogCallback any = [](WindowHandle) { return 0; };
    spec.onHelp = spec.onPrefs = spec.onAbout = spec.onGo = spec.onOpen = any;
    return spec;
}

}  // namespace

TEST(DialogKeys, KeysGiveTheCommandsOfTheMainWindow) {
    struct Case {
        unsigned key;
        int modifiers;
        int command;
    };
    const Case cases[] = {
        {0x70, ModifierNone, IdHelp},
        {0x77, ModifierNone, IdRead},
        {0x78, ModifierNone, IdSave},
        {0x79, ModifierNone, IdGo},
        {'O', ModifierControl, IdOpen},
        {'P', ModifierAlt, IdPrefs},
        // The controls' own keys stay theirs.
        {'O', ModifierNone, 0},
        {0x79, ModifierShift, 0},
        {0x70, ModifierControl, 0},
        {'P', ModifierControl, 0},
    };
    const DialogSpec spec = everyCommand();
    for (const Case& c : cases) {
        // The trace prints the key in decimal, so a failure for 0x70 reads "key 112".
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        EXPECT_EQ(dialogKeyCommand(spec, c.key, c.modifiers), c.command);
    }
}

TEST(DialogKeys, ACommandTheDescriptionLeavesOutHasNoKeyAndNoMenuEntry) {
    DialogSpec spec;  // no callbacks; parameter files on
    EXPECT_EQ(dialogKeyCommand(spec, 0x70, ModifierNone), 0);
    EXPECT_EQ(dialogKeyCommand(spec, 0x79, ModifierNone), 0);
    EXPECT_EQ(dialogKeyCommand(spec, 'O', ModifierControl), 0);
    EXPECT_EQ(dialogKeyCommand(spec, 0x77, ModifierNone), IdRead);
    // Changed only after 0x77 gave IdRead on this spec, so the switch alone accounts for the 0
    // that follows.
    spec.filesEnabled = 0;
    EXPECT_EQ(dialogKeyCommand(spec, 0x77, ModifierNone), 0);
    EXPECT_TRUE(backgroundMenu(spec).empty());

    DialogSpec shown = everyCommand();
    shown.hasPrefsButton = 1;  // the button's mnemonic takes Alt+P
    EXPECT_EQ(dialogKeyCommand(shown, 'P', ModifierAlt), 0);
    std::vector<int> commands;
    for (const MenuEntry& entry : backgroundMenu(shown)) commands.push_back(entry.command);
    // Comparing vectors fixes the order too; IdGo and IdOpen stay out of the menu although their
    // callbacks are set.
    EXPECT_EQ(commands, (std::vector<int>{IdHelp, IdPrefs, IdRead, IdSave, IdAbout}));
}
