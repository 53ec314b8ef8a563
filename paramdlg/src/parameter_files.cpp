/*
 * Saves the items of a dialog description to a profile file and loads them back, with the file
 * dialogs around it. Each item is stored under its label, and a text form of its current value
 * serves as the default on reading. Text read from a file passes a check before it is stored, and
 * refused entries are collected for one message instead of stopping the load. Choosing a file also
 * renames the description and updates its caption. The helpers at the end read and write single
 * flags, numbers and characters.
 */
#include "paramdlg/parameter_files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "abf/path_parts.h"
#include "paramdlg/caption.h"
#include "paramdlg/field_check.h"
#include "paramdlg/field_values.h"
#include "paramdlg/trim_path.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/profile.h"

namespace {

// A value can never hold a line break, so this default tells a missing key from any value.
constexpr char kMissing[] = "\n";
// The longest parameter-file path the file dialogs give; a longer one is a failed dialog.
constexpr std::size_t kMaxPathLength = 259;

// Position 3 of choices holds the selected character, so a shorter string has none and must not be
// indexed there.
bool hasSelection(const DialogItem& item) {
    return (item.flags & FlagWithChoice) && item.choices && std::strlen(item.choices) >= 4;
}

// The selection character of an item with FlagWithChoice; its choices are writable then.
char& selection(const DialogItem& item) { return const_cast<char*>(item.choices)[3]; }

// The text an item is written as, also the default when reading it.
std::string textForm(const DialogSpec& spec, std::size_t index) {
    const DialogItem& item = spec.items[index];
    std::string text;
    if (itemKind(item) == KindChoice) {
        char c = item.value ? *static_cast<const char*>(item.value) : '\0';
        if (c != '\0') text = c;
        return text;
    }
    formatFieldValue(spec, text, index);
    // An item with a selection has it in front of the value: 'a' and 12 become "a12"; storeText
    // splits them again.
    if (hasSelection(item)) text.insert(text.begin(), item.choices[3]);
    return text;
}

void storeText(DialogSpec& spec, std::size_t index, std::string_view text) {
    const DialogItem& item = spec.items[index];
    if (!item.value) return;
    switch (itemKind(item)) {
        case KindText:
            storeItemText(item, text);
            break;
        case KindChoice:
            *static_cast<char*>(item.value) = text.empty() ? '\0' : text[0];
            break;
        case KindYesNo:
            *static_cast<char*>(item.value) = !text.empty() && text[0] == '1' ? 'Y' : 'N';
            break;
        default:
            // "b12" selects 'b' and stores "12"; an empty text leaves the selection as it is.
            if (hasSelection(item) && !text.empty()) {
                // A NUL would end the choices and turn the selection off for good.
                if (text[0] != '\0') selection(item) = text[0];
                text.remove_prefix(1);
            }
            storeFieldText(spec, text, index);
            break;
    }
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // tolower takes only unsigned char values and EOF; a plain char may be negative, hence the
    // cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// strnlen stops at the end of the array, so an extension that fills it without a terminator is
// still read within bounds.
std::string extensionOf(const DialogSpec& spec) {
    return lowerCase(
        {spec.fileExtension.data(), strnlen(spec.fileExtension.data(), spec.fileExtension.size())});
}

// "<type> Files (*.EXT)" and "*.ext".
FileFilter parameterFilter(const DialogSpec& spec) {
    std::string extension = extensionOf(spec);
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string type(spec.fileTypeName.data(),
                     strnlen(spec.fileTypeName.data(), spec.fileTypeName.size()));
    return {type + " Files (*." + upper + ")", "*." + extension};
}

std::string initialDirectory(const DialogSpec& spec) {
    std::string directory = spec.parameterDirectory ? spec.parameterDirectory : "";
    // An empty path is left alone; a missing folder is cut back step by step to a parent that
    // exists, if there is one.
    if (!directory.empty()) trimToExistingPath(directory);
    return directory;
}

// The chosen file's title without its extension becomes the description's file name.
void takeFileName(DialogSpec& spec, std::string_view title) {
    // Only the last extension goes, so "run.1.txt" becomes "run.1".
    if (std::size_t point = title.rfind('.'); point != std::string_view::npos)
        title = title.substr(0, point);
    // The array is cleared and the title cut to one less than its size, so a terminator always
    // remains. The title must therefore not point into the array.
    spec.fileName = {};
    title = title.substr(0, spec.fileName.size() - 1);
    std::memcpy(spec.fileName.data(), title.data(), title.size());
    updateCaption(spec);
}

}  // namespace

void reportResets(WindowHandle owner, const std::string& file,
                  const std::vector<std::string>& resets) {
    if (resets.empty()) return;
    std::string text = "Some values in " + file + " cannot be used:";
    for (const std::string& line : resets) text += "\n" + line;
    messageBox(owner, text, "Parameter Error", IconWarning, ButtonsOk);
}

std::vector<ProfileSetting> parameterSettings(std::string_view section, const DialogSpec& spec) {
    std::vector<ProfileSetting> settings;
    const uint32_t count = spec.items ? itemCount(spec) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const DialogItem& item = spec.items[i];
        // An item without a label has no key and one without a value has nothing to save; both are
        // left out.
        if (!item.label || !item.value) continue;
        // A yes/no value is held as a character but saved as 1 or 0, the form storeText turns back
        // into 'Y' or 'N'.
        std::string text = itemKind(item) == KindYesNo
                               ? (*static_cast<const char*>(item.value) == 'Y' ? "1" : "0")
                               : textForm(spec, i);
        settings.push_back({std::string(section), item.label, std::move(text)});
    }
    return settings;
}

int writeParameters(std::string_view section, const DialogSpec& spec, const std::string& file) {
    return profileWriteStrings(parameterSettings(section, spec), file);
}

namespace {

// Why the item cannot take the text read for it, or empty when it can; *accepted is then what it
// stores. A value is checked as if it were typed; a switch, a yes/no and a choice, which are
// never typed, must be a value the program writes.
std::string refusal(const DialogItem& item, std::string_view text, std::string* accepted) {
    switch (itemKind(item)) {
        case KindYesNo:
        case KindSwitch:
            *accepted = text;
            return text == "0" || text == "1" ? std::string() : "must be 0 or 1";
        case KindChoice:
            *accepted = text;
            // Its first character counts, so "HideInEdit" reads as 'H'.
            if (!item.choices || (!text.empty() && std::strchr(item.choices, text[0]))) return {};
            return std::string("must be one of ") + item.choices;
        default:
            break;
    }
    std::string prefix;
    // The check is for the value alone, so the selection character is taken off first and put back
    // in front of the accepted text, where storeText expects it: "b12" is checked as "12". The
    // text must not be empty here; readItems sees to that.
    if (hasSelection(item)) {
        prefix = text.substr(0, 1);
        text.remove_prefix(1);
    }
    std::string why;
    if (!checkFieldText(item, text, accepted, &why)) {
        if (itemKind(item) == KindText && !(item.flags & FlagRange) && !why.empty()) {
            // The item's own rule says it all; its closing point would run into "; kept".
            if (why.back() == '.') why.pop_back();
            return why;
        }
        // Other refusals state the general rule for the item's flags and limits, with the
        // particular reason in brackets when there is one.
        std::string rule = fieldRule(item.flags, item.minimum, item.maximum);
        // The dialog's box has a double blank before "between"; a list line reads better without.
        if (std::size_t at = rule.find("  "); at != std::string::npos) rule.erase(at, 1);
        if (!why.empty()) rule += " (" + why + ")";
        return rule;
    }
    accepted->insert(0, prefix);
    return {};
}

int readItems(std::string_view section, DialogSpec& spec, const std::string& file, uint32_t first,
              uint32_t count, std::vector<std::string>* resets) {
    for (uint32_t i = first; i < first + count; ++i) {
        const DialogItem& item = spec.items[i];
        if (!item.label) continue;
        // The current value is the default, so a missing key comes back equal to it. An empty
        // entry is treated in the same way and does not clear the item.
        std::string fallback = textForm(spec, i);
        std::string text = profileReadString(section, item.label, fallback, file);
        if (text.empty() || text == fallback) {
            storeText(spec, i, fallback);  // what the item holds already
            continue;
        }
        std::string accepted;
        const std::string why = refusal(item, text, &accepted);
        // A refused text changes nothing in the item; with resets null it is dropped without a
        // line.
        if (!why.empty()) {
            // Kept as it was, as a refused entry in the dialog is.
            if (resets)
                resets->push_back(std::string(item.label) + "=" + text + " " + why + "; kept " +
                                  (fallback.empty() ? "empty" : fallback) + ".");
            continue;
        }
        storeText(spec, i, accepted);
    }
    // The count includes items that were skipped or refused.
    return static_cast<int>(count);
}

}  // namespace

int readParameters(std::string_view section, DialogSpec& spec, const std::string& file,
                   std::vector<std::string>* resets) {
    return readItems(section, spec, file, 0, spec.items ? itemCount(spec) : 0, resets);
}

int readPageParameters(std::string_view section, DialogSpec& spec, const std::string& file,
                       uint32_t page, std::vector<std::string>* resets) {
    // pageSizes[0] is the number of pages and the sizes follow. With {2, 5, 3} page 1 starts at
    // item 5 and holds 3 items; a page past the last reads nothing and gives 0.
    if (!spec.items || !spec.pageSizes || page >= spec.pageSizes[0]) return 0;
    uint32_t first = 0;
    for (uint32_t p = 0; p < page; ++p) first += spec.pageSizes[p + 1];
    return readItems(section, spec, file, first, spec.pageSizes[page + 1], resets);
}

void prepareParameterFiles(WindowHandle owner, DialogSpec& spec) {
    std::string extension = extensionOf(spec);
    // Lower-casing keeps the length, so writing the characters back over the array leaves what
    // follows them as it was.
    std::memcpy(spec.fileExtension.data(), extension.data(),
                std::min(extension.size(), spec.fileExtension.size()));
    spec.parameterFilter = parameterFilter(spec);
    spec.parameterFileOwner = owner;
    bool parentMissing = false;
    // The user hears of a failure only when the parent folder is missing; other failures pass
    // silently.
    if (spec.parameterDirectory && *spec.parameterDirectory &&
        !makeDirectory(spec.parameterDirectory, &parentMissing) && parentMissing) {
        showErrorBox("Could not create parameter file space");
    }
}

int readParameterFile(WindowHandle owner, DialogSpec& spec) {
    spec.parameterFileOwner = owner;
    OpenFileRequest request;
    request.owner = owner;
    request.filters = {parameterFilter(spec)};
    request.initialDirectory = initialDirectory(spec);
    request.defaultExtension = extensionOf(spec);
    request.fileMustExist = true;
    const std::optional<std::string> path = chooseFileToOpen(request, kMaxPathLength);
    // The result is 0 whether the dialog was cancelled or a file was read.
    if (!path) return 0;
    std::vector<std::string> resets;
    readParameters(kParameterSection, spec, *path, &resets);
    // The caption takes the new name before the message about refused values appears.
    takeFileName(spec, fileNamePart(*path));
    reportResets(owner, *path, resets);
    return 0;
}

int saveParameterFile(WindowHandle owner, DialogSpec& spec) {
    spec.parameterFileOwner = owner;
    SaveFileRequest request;
    request.owner = owner;
    request.filters = {parameterFilter(spec)};
    // The current file name is offered, and takeFileName then replaces it with the chosen one.
    request.initialName =
        std::string(spec.fileName.data(), strnlen(spec.fileName.data(), spec.fileName.size()));
    request.initialDirectory = initialDirectory(spec);
    request.defaultExtension = extensionOf(spec);
    request.overwritePrompt = true;
    const std::optional<std::string> path = chooseSaveName(request, kMaxPathLength);
    if (!path) return 0;
    takeFileName(spec, fileNamePart(*path));
    writeParameters(kParameterSection, spec, *path);
    return 0;
}

int writeProfileFlag(std::string_view section, std::string_view key, int flag,
                     const std::string& file) {
    return profileWriteString(section, key, flag ? "1" : "0", file);
}

int readProfileInt(std::string_view section, std::string_view key, int defaultValue,
                   const std::string& file) {
    std::string text = profileReadString(section, key, kMissing, file);
    // Only a missing key gives the default; text that is present goes to leadingInteger, whatever
    // it holds.
    return text == kMissing ? defaultValue : leadingInteger(text);
}

int writeProfileInt(std::string_view section, std::string_view key, int value,
                    const std::string& file) {
    return profileWriteString(section, key, std::to_string(value), file);
}

char readProfileChar(std::string_view section, std::string_view key, char defaultChar,
                     const std::string& file) {
    std::string text = profileReadString(section, key, kMissing, file);
    if (text == kMissing) return defaultChar;
    // An empty entry stands for the NUL character, as writeProfileChar writes it, and is not a
    // missing key.
    return text.empty() ? '\0' : text[0];
}

int writeProfileChar(std::string_view section, std::string_view key, char c,
                     const std::string& file) {
    return profileWriteString(section, key, c ? std::string_view(&c, 1) : std::string_view(), file);
}
