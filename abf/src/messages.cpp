// The message table and the texts of error codes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "abf_file.h"

namespace {

struct Message {
    AbfErrorCode code;
    const char* prefix;  // null, or the family's common opening
    const char* text;
};

constexpr const char* kListError = "There is an error in the User List.\n\n";
constexpr const char* kListCharacters = "The User List contains invalid characters.\n\n";

// Searched in order; the first entry with the code wins.
constexpr Message kMessages[] = {
    {1001, nullptr, "File '%s' is of unknown file type."},
    {1002, nullptr, "INTERNAL ERROR: bad file index."},
    {1003, nullptr, "INTERNAL ERROR: too many files open."},
    {1004, nullptr, "Cannot open file '%s'."},
    {1005, nullptr, "File '%s' has invalid parameters."},
    {1006, nullptr, "File '%s': error reading data."},
    {1008, nullptr, "Out of memory reading file '%s'."},
    {1009, nullptr, "File '%s': error reading synch array."},
    {1010, nullptr, "File '%s': has a corrupted synch array."},
    {1011, nullptr, "INTERNAL ERROR: File '%s': episode out of range."},
    {1012, nullptr, "INTERNAL ERROR: File '%s': invalid channel number."},
    {1013, nullptr, "File '%s': has an invalid episode size."},
    {1014, nullptr, "INTERNAL ERROR: file '%s' is read only."},
    {1015, nullptr, "Disk full writing file '%s'."},
    {1016, nullptr, "INTERNAL ERROR: File '%s' does not contain any tag information."},
    {1017, nullptr, "Error reading tag from file '%s'."},
    {1018, nullptr, "INTERNAL ERROR: No synch array is present in file '%s'."},
    {1019, nullptr, "Error reading DAC episode from file '%s'."},
    {1020, nullptr, "INTERNAL ERROR: No waveform defined."},
    {1021, nullptr, "INTERNAL ERROR: Bad waveform definition."},
    {1022, nullptr, "INTERNAL ERROR: Bad math channel description."},
    {1023, nullptr, "Could not create a temporary file."},
    {1025, nullptr, "No DOS file handles were available - too many files open."},
    {1026, nullptr,
     "INTERNAL ERROR: File '%s' does not contain any scope configuration information."},
    {1027, nullptr, "Error reading scope configuration from file '%s'."},
    {1028, nullptr, "INTERNAL ERROR: Bad CRC on reading ABF file -- file may be corrupted."},
    {1029, nullptr, "Data compression is not supported on this platform."},
    {1030, nullptr, "Error reading delta from file '%s'."},
    {1031, nullptr, "INTERNAL ERROR: File '%s' does not contain any delta information."},
    {1032, nullptr, "INTERNAL ERROR: ABFDelta has an unknown parameter ID."},
    {1033, nullptr, "INTERNAL ERROR: file '%s' is write only."},
    {1034, nullptr,
     "INTERNAL ERROR: File '%s' does not contain a statistics window configuration structure."},
    {1035, nullptr,
     "INTERNAL ERROR: Error reading statistics window configuration from file '%s'."},
    {1036, nullptr, "INTERNAL ERROR: Cannot modify raw data files."},
    {1037, nullptr, "INTERNAL ERROR: Cannot modify math channels."},
    {2001, nullptr, "Error reading file header."},
    {2002, nullptr, "Error writing file header."},
    {2003, nullptr, "Not a valid ABF file."},
    {2004, nullptr, "Not a valid ABF file."},
    {2005, nullptr, "The requested Analog IN channel was not sampled."},
    {2006, nullptr, "The requested epoch is not present."},
    {2007, nullptr, "No waveform was defined."},
    {2008, nullptr, "Waveform was defined by a DAC file."},
    {2009, nullptr, "Out of memory!"},
    {2010, nullptr, "Invalid sample interval."},
    {2011, nullptr, "Invalid second sample interval."},
    {2012, nullptr,
     "The first and second sampling intervals must be integer multiples of each other."},
    {2013, kListError, "Conditioning trains must be enabled in order to vary this parameter."},
    {2014, kListError,
     "The conditioning train duration is too long.  Either reduce the duration or increase the "
     "sweep start to start time."},
    {2015, kListError,
     "The number of pulses in the conditioning train must be between 1 and 10000."},
    {2016, kListError,
     "The conditioning train baseline duration must be between 0.01 and 10000 ms."},
    {2017, kListError, "The conditioning train baseline level is out of range."},
    {2018, kListError,
     "The conditioning train post-train duration must be between 0 and 10000 ms."},
    {2019, kListError, "The conditioning train post-train level is out of range."},
    {2020, kListError, "The time between sweep starts is too short."},
    {2021, kListError, "The inactive analog OUT holding level is out of range."},
    {2022, kListCharacters, "Valid characters are: 0..9 E e + - ."},
    {2023, kListError,
     "The waveform digital outputs must be enabled in order to vary this parameter."},
    {2024, kListError, "The waveform digital inter-sweep holding level is out of range."},
    {2025, kListError, "P/N leak subtraction must be enabled in order to vary this parameter."},
    {2026, kListError, "The number of P/N leak subtraction sub-sweeps must be between 1 and 8."},
    {2027, kListError,
     "The waveform epoch requested in the user list must be enabled in order to vary this "
     "parameter."},
    {2028, kListError,
     "The waveform duration is too long.  Either reduce the waveform duration or increase the "
     "sweep duration."},
    {2029, kListError, "The waveform initial level is out of range."},
    {2030, kListError, "The waveform digital pattern is out of range."},
    {2031, kListError, "The conditioning train step duration must be between 0.01 and 10000 ms."},
    {2032, kListError, "The conditioning train step level is out of range."},
    {2033, kListCharacters, "Valid characters for binary values are: 0 1 ,"},
    {1, nullptr, "Tag #    Time (s)  Episode  Comment"},
    {2, nullptr, "Tag #    Time (s)   Comment"},
    {3, nullptr, "<none>"},
    {4, nullptr, "INTERNAL ERROR: No message string assigned to error %d."},
    {5, nullptr, "Math"},
    {6, nullptr, "This version of ZOROduv is out of date."},
};
static_assert(std::size(kMessages) == 74);

constexpr std::size_t kFormatCapacity = 128;

const Message* findMessage(AbfErrorCode code) {
    for (const Message& m : kMessages) {
        if (m.code == code) return &m;
    }
    return nullptr;
}

// Appends up to the room left, keeping one place for the terminator.
void append(char* destination, std::size_t capacity, std::size_t& used, std::string_view text) {
    std::size_t n = std::min(text.size(), capacity - 1 - used);
    std::memcpy(destination + used, text.data(), n);
    used += n;
}

// Replaces "%s" by the file name and "%d" by the code. Done by hand rather than with printf so
// that a table text can never be used with an argument of the wrong kind.
void expand(const char* format, const char* fileName, AbfErrorCode code, char* buffer,
            std::uint32_t capacity) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(code));
    std::size_t used = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            append(buffer, capacity, used, fileName != nullptr ? fileName : "");
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            append(buffer, capacity, used, number);
            ++p;
        } else {
            append(buffer, capacity, used, std::string_view(p, 1));
        }
    }
    buffer[used] = '\0';
}

}  // namespace

std::uint32_t messageFor(AbfErrorCode code, char* destination, std::uint32_t capacity) {
    const Message* m = findMessage(code);
    if (m == nullptr || capacity == 0) return 0;
    std::size_t used = 0;
    if (m->prefix != nullptr) append(destination, capacity, used, m->prefix);
    append(destination, capacity, used, m->text);
    destination[used] = '\0';
    return static_cast<std::uint32_t>(used);
}

int abfErrorText(AbfErrorCode code, const char* fileName, char* buffer,
                 std::uint32_t bufferLength) {
    if (buffer == nullptr || bufferLength < 2) return 0;
    if (code > kAbfHeaderReadError) {
        if (messageFor(code, buffer, bufferLength) > 0) return 1;
    } else {
        char format[kFormatCapacity];
        if (messageFor(code, format, sizeof format) > 0) {
            expand(format, fileName, code, buffer, bufferLength);
            return 1;
        }
    }
    char fallback[kFormatCapacity];
    messageFor(kAbfTextNoMessage, fallback, sizeof fallback);
    expand(fallback, fileName, code, buffer, bufferLength);
    return 0;
}
