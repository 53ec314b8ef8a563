/*
 * Builds the small dialog for the shell's own preferences, runs it through the caller's runner and
 * saves the settings. Its items point straight at the option dialog's fields and the font buffer,
 * so edits need no copying back.
 */
#include "appmodel/preferences.h"

#include "appmodel/settings.h"

void buildPreferencesDialog(ShellState& shell, PreferencesDialog& dialog) {
    DialogSpec& option = shell.optionDialog();
    dialog.caption = std::string(kProductTitle) + " Preferences";
    // The letters of OHN pair by position with the labels On, HideInEdit and None, so the two
    // lists must keep the same order.
    dialog.items = {{
        {&option.showErrorMessages, nullptr, KindSwitch, "Annoying Error Messages?"},
        {&option.statusOnCompletion, nullptr, KindSwitch, "Status upon completion?"},
        {&option.mainWindowMode, "OHN", KindChoice, "MainWindow:On,HideInEdit,None"},
        {shell.fontNameBuffer.data(), nullptr, KindText, "Dialog Font", 0, 0,
         static_cast<uint32_t>(shell.fontNameBuffer.size())},
        {&option.fontSize, nullptr, KindInteger, "Dialog Font Size"},
    }};
    // One page that holds all the items.
    dialog.pageSizes = {1, kPreferenceItems};
    dialog.pageNames = {"Preferences"};

    DialogSpec& spec = dialog.spec;
    spec = DialogSpec{};
    spec.caption = dialog.caption.c_str();
    spec.fontSize = kDefaultFontSize;
    spec.fontName = option.fontName;
    spec.left = 70;
    spec.top = 10;
    spec.width = 180;
    spec.controlLeftPercent = 5;
    spec.controlWidthPercent = 45;
    // Labels start at 52 percent and are 43 wide, ending at 95, which leaves the same margin of 5
    // as on the left.
    spec.labelLeftPercent = 5 + 45 + 2;
    spec.labelWidthPercent = 100 - 2 * 5 - 45 - 2;
    spec.filesEnabled = 0;
    // This is the preferences dialog's own mode; the user's choice is in the option dialog.
    spec.mainWindowMode = kModeOn;
    spec.showErrorMessages = 0;
    spec.items = dialog.items.data();
    spec.pageSizes = dialog.pageSizes.data();
    spec.pageNames = dialog.pageNames.data();
}

int editPreferences(ShellState& shell, WindowHandle owner, const DialogRunner& run) {
    // Filled in place, since its spec points into its own arrays and caption; a copy would still
    // point at the original.
    PreferencesDialog dialog;
    buildPreferencesDialog(shell, dialog);
    run(owner, dialog.spec);
    // Runs however the dialog ended, as its result is not looked at.
    writeSettings(shell, shell.settingsPath);
    return 0;
}
