// Quantities derived from a header.
#include "abf/header.h"

#include <cmath>
#include <cstring>

std::uint32_t sampleSize(const AbfHeader& header) { return header.dataFormat != 0 ? 4 : 2; }

std::uint32_t dataSectionOffset(const AbfHeader& header) {
    std::uint32_t offset = static_cast<std::uint32_t>(header.dataSectionBlock) * kBlockSize;
    if (header.operationMode == ModeContinuous) {
        offset += static_cast<std::uint32_t>(header.skippedSamples) * sampleSize(header);
    }
    return offset;
}

// Rounds the time of a whole scan to tenths, then shares it among the channels. Three channels at
// 33.33 give 999.9, rounded to 1000, and 1000 / 30 is 33.333.
double effectiveSampleInterval(const AbfHeader& header, int which) {
    double interval = which == 2 ? header.secondSampleInterval : header.sampleInterval;
    // A missing channel count would make the scan length 0 and the result not a number.
    double channels = header.channelCount > 0 ? header.channelCount : 1;
    double tenths = std::trunc(channels * interval * 10 + 0.5);
    return tenths / (channels * 10);
}

// Outside blocks 10 to 12 the data position alone makes a header extended, even a zeroed one.
// Within that range the signature, version and size must all agree.
bool isExtendedHeader(const AbfHeader& record) {
    if (record.dataSectionBlock > 12 || record.dataSectionBlock < 10) return true;
    return record.signature == kAbfSignature && record.headerVersion >= kCurrentHeaderVersion &&
           record.headerSize == static_cast<std::int32_t>(kHeaderSize);
}
