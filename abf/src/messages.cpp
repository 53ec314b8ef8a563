// The message table and the texts of error codes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "abf_file.h"

namespace {

// Both pointers refer to string literals, so an entry owns nothing and stays valid for the whole
// run.
struct Message {
    AbfErrorCode code;
    const char* prefix;  // null, or the family's common opening
    const char* text;
};

// The blank line at the end is part of the prefix, because messageFor joins prefix and text with
// nothing between them.
constexpr const char* kListError = "There is an error in the User List.\n\n";
// Replaces kListError, rather than following it, for the two entries that go on to list the
// permitted characters.
constexpr const char* kListCharacters = "The User List contains invalid characters.\n\n";

// Searched in order; the first entry with the code wins.
constexpr Message kMessages[] = {
    {kAbfUnknownFileType, nullptr, "File '%s' is of unknown file type."},
    {kAbfBadFileIndex, nullptr, "INTERNAL ERROR: bad file index."},
    {kAbfTooManyFiles, nullptr, "INTERNAL ERROR: too many files open."},
    {kAbfCannotOpenFile, nullptr, "Cannot open file '%s'."},
    {kAbfInvalidParameters, nullptr, "File '%s' has invalid parameters."},
    {kAbfReadError, nullptr, "File '%s': error reading data."},
    {kAbfOutOfMemory, nullptr, "Out of memory reading file '%s'."},
    {kAbfSynchReadError, nullptr, "File '%s': error reading synch array."},
    {kAbfCorruptSynch, nullptr, "File '%s': has a corrupted synch array."},
    {kAbfSweepOutOfRange, nullptr, "INTERNAL ERROR: File '%s': episode out of range."},
    {kAbfInvalidChannel, nullptr, "INTERNAL ERROR: File '%s': invalid channel number."},
    {kAbfInvalidSweepSize, nullptr, "File '%s': has an invalid episode size."},
    {kAbfReadOnly, nullptr, "INTERNAL ERROR: file '%s' is read only."},
    {kAbfDiskFull, nullptr, "Disk full writing file '%s'."},
    {kAbfNoTags, nullptr, "INTERNAL ERROR: File '%s' does not contain any tag information."},
    {kAbfTagReadError, nullptr, "Error reading tag from file '%s'."},
    {kAbfNoSynchArray, nullptr, "INTERNAL ERROR: No synch array is present in file '%s'."},
    {kAbfStimulusReadError, nullptr, "Error reading DAC episode from file '%s'."},
    {kAbfNoWaveform, nullptr, "INTERNAL ERROR: No waveform defined."},
    {kAbfBadWaveform, nullptr, "INTERNAL ERROR: Bad waveform definition."},
    {kAbfBadMathChannel, nullptr, "INTERNAL ERROR: Bad math channel description."},
    {kAbfTempFileFailed, nullptr, "Could not create a temporary file."},
    {kAbfNoFileHandles, nullptr, "No DOS file handles were available - too many files open."},
    {kAbfNoScopeConfig, nullptr,
     "INTERNAL ERROR: File '%s' does not contain any scope configuration information."},
    {kAbfScopeReadError, nullptr, "Error reading scope configuration from file '%s'."},
    {kAbfBadCrc, nullptr, "INTERNAL ERROR: Bad CRC on reading ABF file -- file may be corrupted."},
    {kAbfNoCompression, nullptr, "Data compression is not supported on this platform."},
    {kAbfDeltaReadError, nullptr, "Error reading delta from file '%s'."},
    {kAbfNoDeltas, nullptr, "INTERNAL ERROR: File '%s' does not contain any delta information."},
    {kAbfUnknownDeltaParameter, nullptr, "INTERNAL ERROR: ABFDelta has an unknown parameter ID."},
    {kAbfWriteOnly, nullptr, "INTERNAL ERROR: file '%s' is write only."},
    {kAbfNoStatisticsConfig, nullptr,
     "INTERNAL ERROR: File '%s' does not contain a statistics window configuration structure."},
    {kAbfStatisticsReadError, nullptr,
     "INTERNAL ERROR: Error reading statistics window configuration from file '%s'."},
    {kAbfRawDataReadOnly, nullptr, "INTERNAL ERROR: Cannot modify raw data files."},
    {kAbfMathChannelReadOnly, nullptr, "INTERNAL ERROR: Cannot modify math channels."},
    {kAbfHeaderReadError, nullptr, "Error reading file header."},
    {kAbfHeaderWriteError, nullptr, "Error writing file header."},
    {kAbfNotAbfFile, nullptr, "Not a valid ABF file."},
    {kAbfUnrecognisedFile, nullptr, "Not a valid ABF file."},
    {kAbfChannelNotSampled, nullptr, "The requested Analog IN channel was not sampled."},
    {kAbfEpochNotPresent, nullptr, "The requested epoch is not present."},
    {kAbfNoWaveformDefined, nullptr, "No waveform was defined."},
    {kAbfWaveformFromFile, nullptr, "Waveform was defined by a DAC file."},
    {kAbfHeaderOutOfMemory, nullptr, "Out of memory!"},
    {kAbfBadSampleInterval, nullptr, "Invalid sample interval."},
    {kAbfBadSecondSampleInterval, nullptr, "Invalid second sample interval."},
    {kAbfIntervalsNotMultiples, nullptr,
     "The first and second sampling intervals must be integer multiples of each other."},
    {kAbfListTrainsDisabled, kListError,
     "Conditioning trains must be enabled in order to vary this parameter."},
    {kAbfListTrainTooLong, kListError,
     "The conditioning train duration is too long.  Either reduce the duration or increase the "
     "sweep start to start time."},
    {kAbfListTrainPulses, kListError,
     "The number of pulses in the conditioning train must be between 1 and 10000."},
    {kAbfListTrainBaselineDuration, kListError,
     "The conditioning train baseline duration must be between 0.01 and 10000 ms."},
    {kAbfListTrainBaselineLevel, kListError,
     "The conditioning train baseline level is out of range."},
    {kAbfListTrainPostDuration, kListError,
     "The conditioning train post-train duration must be between 0 and 10000 ms."},
    {kAbfListTrainPostLevel, kListError,
     "The conditioning train post-train level is out of range."},
    {kAbfListStartToStartTooShort, kListError, "The time between sweep starts is too short."},
    {kAbfListInactiveHolding, kListError, "The inactive analog OUT holding level is out of range."},
    {kAbfListBadCharacters, kListCharacters, "Valid characters are: 0..9 E e + - ."},
    {kAbfListDigitalDisabled, kListError,
     "The waveform digital outputs must be enabled in order to vary this parameter."},
    {kAbfListDigitalHolding, kListError,
     "The waveform digital inter-sweep holding level is out of range."},
    {kAbfListLeakDisabled, kListError,
     "P/N leak subtraction must be enabled in order to vary this parameter."},
    {kAbfListLeakSubSweeps, kListError,
     "The number of P/N leak subtraction sub-sweeps must be between 1 and 8."},
    {kAbfListEpochDisabled, kListError,
     "The waveform epoch requested in the user list must be enabled in order to vary this "
     "parameter."},
    {kAbfListWaveformTooLong, kListError,
     "The waveform duration is too long.  Either reduce the waveform duration or increase the "
     "sweep duration."},
    {kAbfListInitialLevel, kListError, "The waveform initial level is out of range."},
    {kAbfListDigitalPattern, kListError, "The waveform digital pattern is out of range."},
    {kAbfListTrainStepDuration, kListError,
     "The conditioning train step duration must be between 0.01 and 10000 ms."},
    {kAbfListTrainStepLevel, kListError, "The conditioning train step level is out of range."},
    {kAbfListBadBinaryCharacters, kListCharacters, "Valid characters for binary values are: 0 1 ,"},
    {kAbfTextTagTitleWithSweep, nullptr, "Tag #    Time (s)  Episode  Comment"},
    {kAbfTextTagTitle, nullptr, "Tag #    Time (s)   Comment"},
    {kAbfTextNone, nullptr, "<none>"},
    {kAbfTextNoMessage, nullptr, "INTERNAL ERROR: No message string assigned to error %d."},
    {kAbfTextMath, nullptr, "Math"},
    {kAbfTextOutOfDate, nullptr, "This version of ZOROduv is out of date."},
};
// Adding or removing a table entry stops the build until this count is changed too, so the table
// cannot grow or shrink unnoticed.
static_assert(std::size(kMessages) == 74);

// Copies the code column out of the table at compile time, in table order, so the list of codes
// cannot drift from the messages themselves.
constexpr std::array<AbfErrorCode, std::size(kMessages)> codesOf() {
    std::array<AbfErrorCode, std::size(kMessages)> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = kMessages[i].code;
    return codes;
}
// Has static storage, which is what lets messageCodes hand out a span without copying and without
// a lifetime limit for the caller.
constexpr auto kMessageCodes = codesOf();

// Size of the stack buffers that hold a text before its placeholders are expanded. The longest
// table text with a "%s" has 87 characters, so it fits with its terminator; a longer one would be
// cut by append before expand saw it.
constexpr std::size_t kFormatCapacity = 128;

// Linear search through the table, which needs no ordering of the codes. The pointer returned
// leads into the constant table and must not be freed.
const Message* findMessage(AbfErrorCode code) {
    for (const Message& m : kMessages) {
        if (m.code == code) return &m;
    }
    // Null is the normal answer for an unassigned code; messageFor turns it into a length of 0.
    return nullptr;
}

// Appends up to the room left, keeping one place for the terminator.
void append(char* destination, std::size_t capacity, std::size_t& used, std::string_view text) {
    // Needs capacity of at least 1 and used of at most capacity - 1, otherwise the unsigned
    // subtraction wraps to a huge room. With capacity 10 and 7 used, a 5-character text is cut to
    // 2, leaving index 9 for the terminator.
    std::size_t n = std::min(text.size(), capacity - 1 - used);
    std::memcpy(destination + used, text.data(), n);
    // Since used never passes capacity - 1, further calls on a full buffer copy nothing, and
    // callers can go on appending without checking for room.
    used += n;
}

// Replaces "%s" by the file name and "%d" by the code. Done by hand rather than with printf so
// that a table text can never be used with an argument of the wrong kind.
void expand(const char* format, const char* fileName, AbfErrorCode code, char* buffer,
            std::uint32_t capacity) {
    // A 32-bit code needs at most 11 characters with its sign, plus the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(code));
    std::size_t used = 0;
    // Walks the format once and never looks again at what it has inserted, so a file name that
    // itself contains "%d" appears as it is. "Cannot open file '%s'." with the name a.abf becomes
    // "Cannot open file 'a.abf'."
    for (const char* p = format; *p != '\0'; ++p) {
        // Reading p[1] stays inside the string, because p[0] is not the terminator and p[1] is at
        // worst the terminator itself.
        if (p[0] == '%' && p[1] == 's') {
            // A null name is shown as nothing between the quotes, since a string_view must not be
            // built from a null pointer.
            append(buffer, capacity, used, fileName != nullptr ? fileName : "");
            // Steps over the letter of the placeholder; the loop's own increment steps over the
            // percent sign.
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            append(buffer, capacity, used, number);
            ++p;
        } else {
            // A percent sign before any other character lands here too and is copied as ordinary
            // text.
            append(buffer, capacity, used, std::string_view(p, 1));
        }
    }
    // The place is free even when the text was cut, because append holds one character back.
    buffer[used] = '\0';
}

}  // namespace

// The view covers all 74 codes in table order, including those of the fixed texts such as "Math",
// which are not errors.
std::span<const AbfErrorCode> messageCodes() { return kMessageCodes; }

std::uint32_t messageFor(AbfErrorCode code, char* destination, std::uint32_t capacity) {
    const Message* m = findMessage(code);
    // Nothing is written in either case, not even a terminator, so after a 0 the caller must not
    // read the destination. The capacity test also protects the subtraction in append.
    if (m == nullptr || capacity == 0) return 0;
    std::size_t used = 0;
    if (m->prefix != nullptr) append(destination, capacity, used, m->prefix);
    append(destination, capacity, used, m->text);
    destination[used] = '\0';
    return static_cast<std::uint32_t>(used);
}

// Returns 1 when the table has a text for the code and 0 otherwise. A 0 does not mean an empty
// buffer: for an unknown code the buffer holds the general message with the number in it.
int abfErrorText(AbfErrorCode code, const char* fileName, char* buffer,
                 std::uint32_t bufferLength) {
    // At least one character and the terminator must fit. The buffer is left untouched when this
    // test refuses it.
    if (buffer == nullptr || bufferLength < 2) return 0;
    // Codes above this one are copied straight into the caller's buffer: the file name is ignored
    // and a percent sign would stay as written. A new message that needs "%s" therefore has to
    // have a code at or below this limit.
    if (code > kAbfHeaderReadError) {
        if (messageFor(code, buffer, bufferLength) > 0) return 1;
    } else {
        // The raw text goes through a local buffer because expand reads the format while it writes
        // the result, and the two must not overlap.
        char format[kFormatCapacity];
        if (messageFor(code, format, sizeof format) > 0) {
            // Only the caller's buffer length limits the expanded text, so a long file name can
            // push the end of the message out.
            expand(format, fileName, code, buffer, bufferLength);
            return 1;
        }
    }
    // Reached from both branches when the table has no entry for the code. The text looked up here
    // contains "%d", which expand fills with the code the caller asked about, not with that of the
    // fallback message.
    char fallback[kFormatCapacity];
    messageFor(kAbfTextNoMessage, fallback, sizeof fallback);
    expand(fallback, fileName, code, buffer, bufferLength);
    return 0;
}
