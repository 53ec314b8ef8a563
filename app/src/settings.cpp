/*
 * Loads the program's options from an ini file into the ShellState it is given and writes them
 * back. At startup the default font name goes in first, values from the file replace what is
 * there, unusable ones are corrected, and the result is written straight back. The dialog size
 * comes last because it is computed from the corrected font size. The option dialog does not own
 * its font name: it points into the shell's fontNameBuffer, so reading into that buffer changes
 * both.
 */
#include "app/settings.h"

#include <cmath>
#include <cstring>

#include "appcore/messages.h"
#include "paramdlg/parameter_files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/profile.h"

namespace {

// A size beyond this makes a dialog larger than any screen; such a value is a damaged file.
constexpr int kLargestFontSize = 200;

bool isWindowMode(char c) { return c == kModeOn || c == kModeHideInEdit || c == kModeNone; }

}  // namespace

std::string settingsFilePath() {
    return joinPath(settingsDirectory(), std::string(kProgramName) + ".ini");
}

void readSettings(ShellState& shell, const std::string& path) {
    DialogSpec& dialog = shell.optionDialog();
    // The buffer is both the source of the default and the place the result goes, so the default
    // is copied out before the read can overwrite it.
    const std::string font(shell.fontNameBuffer.data());
    profileReadString(kGeneralSection, "Font", font, shell.fontNameBuffer, path);
    dialog.statusOnCompletion = readProfileInt(kGeneralSection, "StatusBoxOn", 1, path);
    dialog.fontSize = readProfileInt(kGeneralSection, "Font size", dialog.fontSize, path);
    // Read whole: a longer path cut short would send the open dialog somewhere else.
    shell.combine.dataDirectory =
        profileReadString(kGeneralSection, "Data Directory", shell.combine.dataDirectory, path);
    dialog.mainWindowMode =
        readProfileChar(kGeneralSection, "MainWindow", dialog.mainWindowMode, path);
    dialog.showErrorMessages =
        readProfileInt(kGeneralSection, "MessageBox", dialog.showErrorMessages, path);
    readParameters(kParameterSection, dialog, path);
}

void writeSettings(const ShellState& shell, const std::string& path) {
    const DialogSpec& dialog = shell.optionDialog();
    profileWriteString(kGeneralSection, "Font", shell.fontNameBuffer.data(), path);
    writeProfileInt(kGeneralSection, "Font size", dialog.fontSize, path);
    writeProfileFlag(kGeneralSection, "MessageBox", dialog.showErrorMessages, path);
    writeProfileChar(kGeneralSection, "MainWindow", dialog.mainWindowMode, path);
    profileWriteString(kGeneralSection, "Data Directory", shell.combine.dataDirectory, path);
    writeParameters(kParameterSection, dialog, path);
    writeProfileFlag(kGeneralSection, "StatusBoxOn", dialog.statusOnCompletion, path);
    profileFlush(path);
}

// Writes just the data directory and the parameters; font, window mode and the two message flags
// are left to writeSettings.
void writeExitSettings(const ShellState& shell) {
    profileWriteString(kGeneralSection, "Data Directory", shell.combine.dataDirectory,
                       shell.settingsPath);
    writeParameters(kParameterSection, shell.optionDialog(), shell.settingsPath);
    profileFlush(shell.settingsPath);
}

void loadSettingsAtStartup(ShellState& shell) {
    DialogSpec& dialog = shell.optionDialog();
    std::strncpy(shell.fontNameBuffer.data(), kDefaultFontName, shell.fontNameBuffer.size() - 1);
    // A pointer, not a copy: the shell's buffer must stay where it is for as long as the dialog
    // uses the name.
    dialog.fontName = shell.fontNameBuffer.data();

    makeDirectories(settingsDirectory());
    shell.settingsPath = settingsFilePath();
    if (pathExists(shell.settingsPath)) readSettings(shell, shell.settingsPath);

    if (shell.fontNameBuffer[0] == '\0')
        std::strncpy(shell.fontNameBuffer.data(), kDefaultFontName,
                     shell.fontNameBuffer.size() - 1);
    // 0, -3 and 201 all become the default size, while 200 is kept.
    if (dialog.fontSize <= 0 || dialog.fontSize > kLargestFontSize)
        dialog.fontSize = kDefaultFontSize;
    if (!isWindowMode(dialog.mainWindowMode)) dialog.mainWindowMode = kModeNone;
    writeSettings(shell, shell.settingsPath);

    dialog.height = dialogHeightFor(dialog.fontSize);
    dialog.width = dialogWidthFor(dialog.fontSize);
}

// Dividing by 13.1 keeps the sum in floating point, and the fraction is dropped: size 13 gives
// 258.01, so 258, and a width of 238.
int dialogHeightFor(int fontSize) {
    return static_cast<int>(std::trunc(fontSize / 13.1 * 260));
}

int dialogWidthFor(int fontSize) { return static_cast<int>(std::trunc(fontSize / 13.1 * 240)); }
