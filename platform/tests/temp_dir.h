/*
 * Gives a test a directory of its own and exact access to the bytes of files in it, without using
 * the code under test. The object must live as long as the files are needed, since its destructor
 * removes them.
 */
#pragma once
// A fresh directory under $TMPDIR, removed with everything in it at the end of the test.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp writes the final name over the six X, so it needs this string's own writable
        // characters.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/platform-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there and does not throw out of
        // the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

  private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF as given; earlier content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
