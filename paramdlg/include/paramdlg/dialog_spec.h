#pragma once
// A parameter dialog is described by one DialogSpec and the DialogItem table it points at.
// The items point at the application's own variables; the toolkit reads and writes them in place.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

enum ItemKind : uint32_t {
    KindText = 1,     // value: char buffer of valueSize bytes
    KindInteger = 2,  // value: int32_t
    KindReal = 4,     // value: float
    KindChoice = 8,   // value: one option character
    KindYesNo = 16,   // value: 'Y' or 'N'
    KindSwitch = 32,  // value: int32_t 0 or 1
};

// Flags combine with a kind in DialogItem::flags, so they are plain numbers.
inline constexpr uint32_t FlagRange = 0x40;        // numbers in [minimum, maximum]; texts a valid
                                                   // number list there
inline constexpr uint32_t FlagWithChoice = 0x100;  // a number with a three-way choice (unused here)
inline constexpr uint32_t FlagPageBreak = 0x200;   // last item of its page

inline constexpr uint32_t kKindMask = 0x3f;
inline constexpr size_t kTextValueSize = 300;  // the longest text a field edits, with terminator
inline constexpr int kMaxItemsPerPage = 15;

struct DialogItem {
    void* value = nullptr;
    // KindChoice: one option character per radio button. With FlagWithChoice: three option
    // characters and the selected one; the toolkit writes that fourth character, so such an
    // item points choices at a writable buffer.
    const char* choices = nullptr;
    uint32_t flags = 0;
    const char* label = nullptr;
    double maximum = 0;
    double minimum = 0;
    // Size of the buffer a KindText value points at: the toolkit never stores more than
    // valueSize - 1 characters into it, so a shorter buffer (a suffix) is cut, not overrun.
    uint32_t valueSize = kTextValueSize;
    // A text item's own rule: why a text cannot be its value, or empty when it can. Checked,
    // as a number list is, when the field is left and when a value is read from a file.
    std::string (*textRule)(std::string_view text) = nullptr;
};

inline uint32_t itemKind(const DialogItem& item) { return item.flags & kKindMask; }

// Go, Open and Prefs. callbacks get the dialog window; only Open's result is used (for chaining).
using DialogCallback = std::function<int32_t(WindowHandle dialog)>;

// Defaults are the toolkit's default description, from which every dialog starts.
struct DialogSpec {
    uint8_t currentPage = 0;
    uint8_t shownPage = 1;
    int32_t fontSize = 16;
    int32_t controlLeftPercent = 5;
    int32_t controlWidthPercent = 25;
    int32_t labelLeftPercent = 31;
    int32_t labelWidthPercent = 64;
    const char* caption = "FancyDialog";
    int32_t showErrorMessages = 0;
    int32_t beepOnError = 1;
    int32_t left = 50, top = 50, width = 250, height = 350;
    int32_t buttonWidth = 50;
    int32_t buttonHeight = 14;
    int32_t optionExtraWidth = 24;
    int32_t optionGap = 1;
    int32_t groupInsetX = 10;
    int32_t groupInsetY = 15;
    int32_t itemTop = 30;
    const char* fontName = "MS Sans Serif";
    std::array<char, 4> fileExtension{'p', 'r', 'm', '\0'};
    std::array<char, 20> fileTypeName{'P', 'a', 'r', 'a', 'm', '.', '\0'};
    std::array<char, 256> fileName{};
    int32_t filesEnabled = 1;
    int32_t hasGoButton = 0;
    DialogCallback onGo;
    int32_t goEndsDialog = 0;
    int32_t hasOpenButton = 0;
    DialogCallback onOpen;
    int32_t openEndsDialog = 0;
    int32_t hasPrefsButton = 0;
    DialogCallback onPrefs;
    // F1 and the background's menu; null leaves them out.
    DialogCallback onHelp;
    DialogCallback onAbout;
    int32_t statusOnCompletion = 0;
    char mainWindowMode = 'O';
    int32_t hasReadButton = 0;
    int32_t hasSaveButton = 0;
    int32_t exitCode = 0;  // 0 OK/Exit, 1 cancelled, -1 Go ended it, -2 Open ended it
    const char* parameterDirectory = nullptr;
    int32_t fieldError = 0;
    DialogItem* items = nullptr;
    uint32_t* pageSizes = nullptr;  // [0] page count, then the size of each page
    const char* const* pageNames = nullptr;
    int32_t chainGoAndOpen = 0;

    // The toolkit's run-time fields. The widgets of a running dialog (font, tab strip, labels
    // and controls of the page) are the Qt runtime's own, reached through windows.
    int32_t tabInset = 0;        // height of the tab row, pixels
    uint32_t textHeight = 0;     // height of "Abc" in the dialog font, pixels
    uint32_t contentBottom = 0;  // greatest y reached below the controls of any page
    int32_t focusedControl = 0;  // id of the edit box with the focus, 0 when none
    WindowHandle dialogWindow;   // the running dialog; kNoWindow when none runs
    struct DialogWindows* windows = nullptr;
    std::function<void(const std::string&)> captionChanged;  // set while a dialog runs

    // Parameter-file dialogs, prepared by prepareParameterFiles.
    FileFilter parameterFilter;
    WindowHandle parameterFileOwner;
};

// The toolkit's error box: no owner, caption kErrorBoxCaption, OK; the program carries on.
inline constexpr char kErrorBoxCaption[] = "Exiting on error";
void showErrorBox(std::string_view text);
