/*
 * Builds the texts that the Win32 dialogs and the edit control expect, and takes a dialog's result
 * buffer apart into a directory and names. The functions keep no state and work on strings alone.
 */
#include <algorithm>

#include "platform/paths.h"
#include "platform/utf16.h"
#include "platform_win32/win32_platform.h"

std::wstring win32FilterList(const std::vector<FileFilter>& filters) {
    std::wstring list;
    for (const FileFilter& filter : filters) {
        // Two NULs in a row end the list, so a missing description gives way to the pattern and a
        // missing pattern to *.* below.
        list += toUtf16(filter.description.empty() ? filter.pattern : filter.description);
        list += L'\0';
        list += toUtf16(filter.pattern.empty() ? "*.*" : filter.pattern);
        list += L'\0';
    }
    list += L'\0';
    return list;
}

FileChoice fileChoiceFromBuffer(std::wstring_view buffer, unsigned nameOffset) {
    // Without a NUL, find gives npos, which min turns into the buffer's size.
    const std::size_t end = std::min(buffer.find(L'\0'), buffer.size());
    if (end == 0 || nameOffset == 0 || nameOffset > buffer.size()) return {ChoiceFailed, {}, {}};
    FileChoice choice;
    choice.outcome = ChoiceConfirmed;
    // A name starting beyond the first NUL means several names: C:\a NUL x NUL y NUL NUL has end 4
    // and nameOffset 5. In a single path the name lies before that NUL.
    if (nameOffset > end) {
        // The directory, then the names, each ended by a NUL, and one more NUL at the end.
        choice.directory = toUtf8(buffer.substr(0, end));
        std::size_t at = end + 1;
        while (at < buffer.size() && buffer[at] != L'\0') {
            const std::size_t stop = std::min(buffer.find(L'\0', at), buffer.size());
            choice.names.push_back(toUtf8(buffer.substr(at, stop - at)));
            at = stop + 1;
        }
        if (choice.names.empty()) return {ChoiceFailed, {}, {}};
        return choice;
    }
    const std::string path = toUtf8(buffer.substr(0, end));
    choice.directory = std::string(directoryPart(path));
    choice.names.emplace_back(fileNamePart(path));
    if (choice.names.back().empty()) return {ChoiceFailed, {}, {}};
    return choice;
}

std::wstring helpWindowText(std::string_view utf8) {
    std::wstring text;
    for (wchar_t c : toUtf16(utf8)) {
        // Dropping the CRs first keeps a CR LF in the document from becoming CR CR LF.
        if (c == L'\r') continue;
        if (c == L'\n') text += L'\r';
        text += c;
    }
    return text;
}
