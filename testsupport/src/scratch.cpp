/*
 * Gives tests a temporary directory, whole-file reading and writing, and counts that reveal leaked
 * files or descriptors. ScratchDir creates its directory under tempDirectory(), which reads TMPDIR
 * afresh on each call, so a change to the variable affects later calls.
 */
#include "testsupport/scratch.h"

#ifdef _WIN32
#include <windows.h>

#include "../testmain/windows_compat.h"
#else
#include <dirent.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

std::string tempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::vector<std::string> regularFilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened yields an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare lists directly.
    std::sort(names.begin(), names.end());
    return names;
}

int openDescriptors() {
#ifdef _WIN32
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    return static_cast<int>(handles);
#else
    // The total includes the entries for "." and ".." and the descriptor opened here, so it has
    // meaning as a difference between two calls.
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
#endif
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in error, so this one check covers it too.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFileBytes(const std::string& path, const ByteImage& image) {
    writeFileBytes(path, image.data());
}

ScratchDir::ScratchDir() {
    // Joined with '/', which Windows takes too: names stay spelt alike on both systems.
    std::string pattern = tempDirectory() + "/fixtures.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place and needs a writable, terminated string.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
    // Cleanup errors are ignored, as a destructor must not throw.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ScratchDir::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

}  // namespace testsupport
