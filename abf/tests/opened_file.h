/*
 * Ties an open recording to a scope: the constructor opens it and keeps the results as fields, and
 * the destructor closes the number if ok is set, which is why copying is deleted: two owners would
 * close it twice.
 */
#pragma once
// A file opened with abfOpenForReading for the length of a test.

#include <cstdint>
#include <cstring>
#include <string>

#include "abf/abf.h"

struct OpenedFile {
    int number = -2;
    AbfHeader header;
    std::uint32_t maxSamples = 0;
    std::uint32_t sweeps = 0;
    AbfErrorCode error = 0;
    int ok = 0;

    explicit OpenedFile(const std::string& path, std::uint32_t flags = 0, std::uint32_t wanted = 0)
        : maxSamples(wanted) {
        std::memset(&header, 0, sizeof header);
        ok = abfOpenForReading(path.c_str(), &number, flags, &header, &maxSamples, &sweeps, &error);
    }
    ~OpenedFile() {
        if (ok) abfCloseFile(number);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
};
