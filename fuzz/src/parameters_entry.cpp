// Parameter files of arbitrary bytes read into a table of every item kind, as the dialog's Read
// button and the settings file's "Parameters" section do; then written out and read back.
//
// Input: the file's bytes, as they are.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "abf/memory_files.h"
#include "check.h"
#include "fuzz/targets.h"
#include "paramdlg/dialog_spec.h"
#include "paramdlg/field_values.h"
#include "paramdlg/parameter_files.h"

namespace {

constexpr std::size_t kMaxContent = 16 * 1024;
// A suffix field: a buffer much shorter than the longest field text.
constexpr std::uint32_t kShortText = 9;

// One table of every kind, its values in buffers of exactly their size so that the sanitizer
// sees any overrun.
struct Table {
    std::vector<char> text = std::vector<char>(kTextValueSize);
    std::vector<char> suffix = std::vector<char>(kShortText);
    std::int32_t count = 12;
    std::int32_t bounded = 3;
    float gain = 1.5f;
    char mode = 'B';
    char keep = 'Y';
    std::int32_t flag = 1;
    std::int32_t withChoice = 7;
    char choice[5] = "ABCB";  // three options and the selected one, written by the reader
    DialogItem items[9];
    std::uint32_t pages[3] = {2, 5, 4};
    DialogSpec spec;

    Table() {
        std::strcpy(text.data(), "1..10,X4");
        std::strcpy(suffix.data(), "-avg");
        items[0] = {text.data(), nullptr, KindText, "Sweeps", 0, 0, kTextValueSize};
        items[1] = {suffix.data(), nullptr, KindText, "Suffix", 0, 0, kShortText};
        items[2] = {&count, nullptr, KindInteger, "Count"};
        items[3] = {&bounded, nullptr, KindInteger | FlagRange, "Bounded", 10, 1};
        items[4] = {&gain, nullptr, KindReal | FlagPageBreak, "Gain"};
        items[5] = {&mode, "ABC", KindChoice, "Mode:A:B:C"};
        items[6] = {&keep, nullptr, KindYesNo, "Keep?"};
        items[7] = {&flag, nullptr, KindSwitch, "Flag"};
        items[8] = {&withChoice, choice, KindInteger | FlagWithChoice, "Which"};
        spec.items = items;
        spec.pageSizes = pages;
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Every value in a form that survives a write and a read.
    std::vector<std::string> forms() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < std::size(items); ++i) {
            std::string form;
            switch (itemKind(items[i])) {
                case KindText:
                    form = itemText(items[i]);
                    break;
                case KindChoice:
                case KindYesNo:
                    form = *static_cast<const char*>(items[i].value);
                    break;
                default:
                    formatFieldValue(spec, form, i);
                    break;
            }
            out.push_back(form);
        }
        out.push_back(std::string(1, choice[3]));
        return out;
    }

    void checkValues() const {
        for (const std::vector<char>* buffer : {&text, &suffix}) {
            FUZZ_CHECK(std::memchr(buffer->data(), '\0', buffer->size()) != nullptr);
        }
        FUZZ_CHECK(keep == 'Y' || keep == 'N');
        FUZZ_CHECK(flag == 0 || flag == 1);
        FUZZ_CHECK(std::isfinite(gain));
        FUZZ_CHECK(std::memcmp(choice, "ABC", 3) == 0 && choice[4] == '\0');
    }
};

// A profile value holds no line break and no NUL, and is read without surrounding blanks; an
// empty one keeps the item's value. A form that a cut or an odd file (a NUL inside a value) left
// like that cannot come back the same.
bool storable(const std::string& form) {
    if (form.empty() || form.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;
    return form.front() != ' ' && form.front() != '\t' && form.back() != ' ' && form.back() != '\t';
}

}  // namespace

void fuzzParameters(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxContent) return;
    MemoryFiles files;
    const std::string file = "cell.prm";
    const std::vector<std::uint8_t> content(data, data + size);
    files.put(file, content);

    Table read;
    FUZZ_CHECK(readParameters(kParameterSection, read.spec, file) == 9);
    read.checkValues();
    FUZZ_CHECK(files.bytes(file) == content);
    const std::vector<std::string> forms = read.forms();

    // Reading is deterministic: the same file over the values it gave changes nothing.
    FUZZ_CHECK(readParameters(kParameterSection, read.spec, file) == 9);
    FUZZ_CHECK(read.forms() == forms);

    // What was read is written whole and read back the same, into a table that starts elsewhere.
    const std::string copy = "copy.prm";
    FUZZ_CHECK(writeParameters(kParameterSection, read.spec, copy) > 0);
    Table back;
    back.count = -1;
    back.gain = -2.5f;
    back.keep = 'N';
    back.flag = 0;
    FUZZ_CHECK(readParameters(kParameterSection, back.spec, copy) == 9);
    back.checkValues();
    const std::vector<std::string> again = back.forms();
    const bool selectionKept = storable(forms.back());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const bool selectionPart = i + 1 >= forms.size() - 1;  // the last item and its selection
        if (!storable(forms[i]) || (selectionPart && !selectionKept)) continue;
        FUZZ_CHECK(again[i] == forms[i]);
    }
    FUZZ_CHECK(files.names() == (std::vector<std::string>{file, copy}));
    FUZZ_CHECK(files.openHandles() == 0);
}
