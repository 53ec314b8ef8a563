/*
 * Loads the saved settings into the dialog and the shell and writes them back. Start-up sets a
 * default font, reads the file over what is there, repairs the font and window mode and saves the
 * result at once; only then does it derive the dialog's size. A full write covers font, window
 * mode and message switches too, while the one for exit holds just the data directory and the
 * parameters.
 */
#include "appmodel/settings.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "appmodel/messages.h"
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

// Values already in the shell serve as fallbacks for missing keys, so defaults must be set before
// the call; StatusBoxOn alone falls back to a fixed 1.
void readSettings(ShellState& shell, const std::string& path) {
    DialogSpec& dialog = shell.optionDialog();
    // A copy, because the buffer is both the fallback and the destination of the read.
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

bool writeSettings(const ShellState& shell, const std::string& path) {
    const DialogSpec& dialog = shell.optionDialog();
    // A NUL mode is written as an empty value, not as a string holding a NUL byte.
    const char mode = dialog.mainWindowMode;
    std::vector<ProfileSetting> settings = {
        {kGeneralSection, "Font", shell.fontNameBuffer.data()},
        {kGeneralSection, "Font size", std::to_string(dialog.fontSize)},
        {kGeneralSection, "MessageBox", dialog.showErrorMessages ? "1" : "0"},
        {kGeneralSection, "MainWindow", mode ? std::string(1, mode) : std::string()},
        {kGeneralSection, "Data Directory", shell.combine.dataDirectory},
    };
    std::vector<ProfileSetting> parameters = parameterSettings(kParameterSection, dialog);
    settings.insert(settings.end(), parameters.begin(), parameters.end());
    settings.push_back({kGeneralSection, "StatusBoxOn", dialog.statusOnCompletion ? "1" : "0"});
    return profileWriteStrings(settings, path) > 0;
}

// Font, window mode and message switches are left out, so a change to them is not stored by this
// call.
bool writeExitSettings(const ShellState& shell) {
    std::vector<ProfileSetting> settings = {
        {kGeneralSection, "Data Directory", shell.combine.dataDirectory}};
    std::vector<ProfileSetting> parameters =
        parameterSettings(kParameterSection, shell.optionDialog());
    settings.insert(settings.end(), parameters.begin(), parameters.end());
    return profileWriteStrings(settings, shell.settingsPath) > 0;
}

void loadSettingsAtStartup(ShellState& shell) {
    DialogSpec& dialog = shell.optionDialog();
    std::strncpy(shell.fontNameBuffer.data(), kDefaultFontName, shell.fontNameBuffer.size() - 1);
    dialog.fontName = shell.fontNameBuffer.data();

    // Made before the write further down, which needs the folder to exist even on a first run.
    makeDirectories(settingsDirectory());
    shell.settingsPath = settingsFilePath();
    if (pathExists(shell.settingsPath)) readSettings(shell, shell.settingsPath);

    // An empty Font entry in the file would otherwise replace the default set above.
    if (shell.fontNameBuffer[0] == '\0')
        std::strncpy(shell.fontNameBuffer.data(), kDefaultFontName,
                     shell.fontNameBuffer.size() - 1);
    // A size of 200 is kept; 0, negative sizes and 201 fall back to the default.
    if (dialog.fontSize <= 0 || dialog.fontSize > kLargestFontSize)
        dialog.fontSize = kDefaultFontSize;
    if (!isWindowMode(dialog.mainWindowMode)) dialog.mainWindowMode = kModeNone;
    writeSettings(shell, shell.settingsPath);

    // Comes after the size is repaired, so a damaged value cannot reach the dialog's measures.
    dialog.height = dialogHeightFor(dialog.fontSize);
    dialog.width = dialogWidthFor(dialog.fontSize);
}

// Scales from 260 at font size 13.1 and drops the fraction: size 10 gives 198.47, so 198.
int dialogHeightFor(int fontSize) { return static_cast<int>(std::trunc(fontSize / 13.1 * 260)); }

// The same scaling from 240: size 10 gives 183.2, so 183.
int dialogWidthFor(int fontSize) { return static_cast<int>(std::trunc(fontSize / 13.1 * 240)); }
