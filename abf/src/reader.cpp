/*
 * AbfReader owns an open file number together with the header and counts filled in when it was
 * opened. A number_ of -1 means nothing is open, and moves hand the number over so that just one
 * object closes it. The free functions at the end turn error codes into text.
 */
#include "abf/reader.h"

#include <utility>
#include <vector>

#include "read_sweep.h"

AbfReader::AbfReader(const std::string& path, std::uint32_t flags, std::uint32_t maxSamples)
    : samplesPerChannel_(maxSamples) {
    int number = -1;
    if (abfOpenForReading(path.c_str(), &number, flags, header_.get(), &samplesPerChannel_,
                          &sweepCount_, &error_)) {
        number_ = number;
        error_ = 0;
        abfIncompleteSweep(number, &incompleteSweep_);
    }
}

AbfReader::~AbfReader() { close(); }

// The source gets a fresh header, so header_ is not left null and its methods can still
// dereference it.
AbfReader::AbfReader(AbfReader&& other) noexcept
    : number_(std::exchange(other.number_, -1)),
      error_(other.error_),
      header_(std::exchange(other.header_, std::make_unique<AbfHeader>())),
      samplesPerChannel_(other.samplesPerChannel_),
      sweepCount_(other.sweepCount_),
      incompleteSweep_(other.incompleteSweep_) {}

AbfReader& AbfReader::operator=(AbfReader&& other) noexcept {
    if (this != &other) {
        // Closes the file held so far, whose number would otherwise be lost; the close code is
        // dropped.
        close();
        number_ = std::exchange(other.number_, -1);
        error_ = other.error_;
        std::swap(header_, other.header_);
        samplesPerChannel_ = other.samplesPerChannel_;
        sweepCount_ = other.sweepCount_;
        incompleteSweep_ = other.incompleteSweep_;
    }
    return *this;
}

int AbfReader::readSweeps(std::uint32_t first, std::uint32_t count, void* buffer,
                          std::uint32_t* lengths, AbfErrorCode* error) {
    return readSweepRun(number_, *header_, first, count, buffer, lengths, error);
}

AbfErrorCode AbfReader::close() {
    if (number_ < 0) return 0;
    AbfErrorCode code = 0;
    // number_ becomes -1 before the result is known, so a later close, or the destructor, does
    // nothing even if this one failed.
    abfCloseFile(std::exchange(number_, -1), &code);
    return code;
}

std::string abfErrorMessage(AbfErrorCode code, std::string_view fileName) {
    // The longest format holds well under this much text besides the name.
    constexpr std::size_t kTextRoom = 512;
    const std::string name(fileName);
    std::vector<char> text(name.size() + kTextRoom);
    abfErrorText(code, name.c_str(), text.data(), static_cast<std::uint32_t>(text.size()));
    return text.data();
}

bool abfHasErrorMessage(AbfErrorCode code) {
    // Only the return value counts; the text written here is thrown away.
    char probe[2];
    return abfErrorText(code, "", probe, sizeof probe) == 1;
}
