#pragma once
// The services the program needs from the window system and the desktop, behind one interface
// with exchangeable backends (headless for tests, batch for the command line, a GUI later).
// Callers use the free functions below; they reach whatever backend is installed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A top-level window. Id 0 means "no window" (a message box without owner, for instance).
struct WindowHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(WindowHandle, WindowHandle) = default;
};
inline constexpr WindowHandle kNoWindow{};

enum MessageIcon { IconNone, IconWarning, IconError, IconInformation };
enum MessageButtons { ButtonsOk, ButtonsYesNo };
// The button that closed a message box; ButtonNone when the box could not be shown.
enum MessageButton { ButtonNone, ButtonOk, ButtonYes, ButtonNo };

struct MessageBoxRequest {
    WindowHandle owner;
    std::string text;
    std::string caption;
    MessageIcon icon = IconNone;
    MessageButtons buttons = ButtonsOk;
};

struct FileFilter {
    std::string description;  // "ABF data Files (*.abf;*.dat)"
    std::string pattern;      // "*.abf;*.dat"
};

struct OpenFileRequest {
    WindowHandle owner;
    std::vector<FileFilter> filters;
    std::string initialDirectory;
    std::string defaultExtension;  // without the point
    std::string title;             // empty: the backend's own title
    bool multipleSelection = false;
    bool fileMustExist = false;
    bool promptToCreate = false;
};

struct SaveFileRequest {
    WindowHandle owner;
    std::vector<FileFilter> filters;
    std::string initialName;  // a name or a full path
    std::string initialDirectory;
    std::string defaultExtension;  // appended when the chosen name has none
    std::string title;
    bool overwritePrompt = false;
};

enum FileChoiceOutcome { ChoiceConfirmed, ChoiceCancelled, ChoiceBufferTooSmall, ChoiceFailed };

// What the user picked in a file dialog: the directory and one or more names in it.
struct FileChoice {
    FileChoiceOutcome outcome = ChoiceCancelled;
    std::string directory;
    std::vector<std::string> names;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Modal; returns the button pressed.
    virtual MessageButton messageBox(const MessageBoxRequest& request) = 0;
    virtual void beep() = 0;

    virtual FileChoice chooseFilesToOpen(const OpenFileRequest& request) = 0;
    virtual FileChoice chooseFileToSave(const SaveFileRequest& request) = 0;

    virtual WindowHandle createTopWindow(std::string_view title) = 0;
    virtual void destroyWindow(WindowHandle window) = 0;
    virtual void setWindowText(WindowHandle window, std::string_view text) = 0;
    virtual std::string windowText(WindowHandle window) const = 0;

    virtual void showHelp(std::string_view document) = 0;

    // One long operation at a time: begin, advance by steps done, end.
    virtual void progressBegin(std::int64_t total, std::string_view text) = 0;
    virtual void progressAdvance(std::int64_t steps) = 0;
    virtual void progressEnd() = 0;
    // Whether the user asked the running operation to stop; a backend without a way to ask
    // never does.
    virtual bool progressCancelled() { return false; }
};

// The installed backend. Without one, a batch backend on stderr that answers every question No.
Platform& currentPlatform();

// Installs a backend for the scope's lifetime and restores the previous one afterwards.
class PlatformScope {
  public:
    explicit PlatformScope(Platform& platform);
    ~PlatformScope();
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;

  private:
    Platform* previous_;
};

MessageButton messageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                         MessageIcon icon, MessageButtons buttons);
void beep();
void showHelp(std::string_view document);

// Begins a progress report and ends it when the scope ends.
class ProgressScope {
  public:
    ProgressScope(std::int64_t total, std::string_view text);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void advance(std::int64_t steps = 1);

  private:
    Platform& platform_;
};
