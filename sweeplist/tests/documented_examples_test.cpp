// The sweep lists shown to users (help texts, README, man pages, the desktop help) give what
// those texts say, and every one of them is in this table.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sweeplist/sweeplist.h"

namespace {

namespace fs = std::filesystem;
using Values = std::vector<uint32_t>;

// Every example is read against a file of 20 sweeps.
constexpr int kSweeps = 20;

struct Example {
    const char* text;
    Values sweeps;
    bool refused = false;
};

Values range(uint32_t from, uint32_t to) {
    Values v;
    if (from <= to) {
        for (uint32_t x = from; x <= to; ++x) v.push_back(x);
    } else {
        for (uint32_t x = from; x >= to; --x) v.push_back(x);
    }
    return v;
}

Values join(std::initializer_list<Values> parts) {
    Values all;
    for (const Values& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<Example>& examples() {
    static const std::vector<Example> table = {
        {"1..5", range(1, 5)},
        {"5..1", range(5, 1)},
        {"1..3", range(1, 3)},
        {"1..10", range(1, 10)},
        {"2..10", range(2, 10)},
        {"11..20", range(11, 20)},
        {"3,7,9", {3, 7, 9}},
        {"1..3,7", {1, 2, 3, 7}},
        {"1..", range(1, 20)},
        {"2..", range(2, 20)},
        {"1..10Q2", {1, 3, 5, 7, 9}},
        {"1..20,X5..8", join({range(1, 4), range(9, 20)})},
        {"1..20,X4", join({range(1, 3), range(5, 20)})},
        {"1..20,X4,9", join({range(1, 3), range(5, 8), range(10, 20)})},
        {"1..10,X1..3", range(4, 10)},
        {"X1..3", {}, true},
        {"..3", {}, true},
        {".5", {}, true},
        // The example the help once gave: an X alone between two numbers.
        {"1..20X4,9", {}, true},
    };
    return table;
}

TEST(DocumentedExamples, GiveTheSweepsTheTextsSay) {
    for (const Example& e : examples()) {
        SCOPED_TRACE(e.text);
        const SweepListResult parsed = parseSweepList(e.text, 1, kSweeps);
        EXPECT_EQ(parsed.ok(), !e.refused);
        EXPECT_EQ(parsed.sweeps, e.sweeps);
        char buffer[64] = {};
        std::snprintf(buffer, sizeof buffer, "%s", e.text);
        EXPECT_EQ(listValues(buffer, 1, kSweeps), e.sweeps);
    }
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sweep-list examples in a document: code spans of its markup (`...` in Markdown, *...* in a man
// page source, <tt>...</tt> in HTML) and what follows "FILE.abf:", "--sweeps " or "such as "
// anywhere, when it is made of list characters and has a number and a marker. A bare number
// is left out: it could as well be an exit status.
std::set<std::string> examplesIn(const fs::path& path) {
    const std::string text = contentOf(path);
    const std::string extension = path.extension().string();
    std::vector<std::regex> patterns = {std::regex(R"(\.abf:([^\s`"*<]+))"),
                                        std::regex(R"(--sweeps ([^\s`"*<]+))"),
                                        std::regex(R"(such as ([^\s`"*<]+))")};
    if (extension == ".md") patterns.emplace_back(R"(`([^`\n]*)`)");
    if (extension == ".scd") patterns.emplace_back(R"(\*([^*\n]*)\*)");
    if (extension == ".html") patterns.emplace_back(R"(<tt>([^<]*)</tt>)");
    const std::regex listShaped(R"([0-9.,QqXx]*[0-9][0-9.,QqXx]*)");
    std::set<std::string> found;
    for (const std::regex& pattern : patterns) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
             it != std::sregex_iterator(); ++it) {
            const std::string candidate = (*it)[1].str();
            if (std::regex_match(candidate, listShaped) &&
                candidate.find_first_of(".,QqXx") != std::string::npos)
                found.insert(candidate);
        }
    }
    return found;
}

std::vector<fs::path> documents() {
    const fs::path source = SWEEPMIX_SOURCE_DIR;
    std::vector<fs::path> paths = {source / "README.md", source / "app/help/sweepmix.html"};
    for (const char* folder : {"packaging/man", "cli/src"}) {
        for (const auto& entry : fs::directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".scd" || extension == ".cpp" || extension == ".h")
                paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(DocumentedExamples, EveryExampleOfTheDocumentsIsInTheTable) {
    std::set<std::string> known;
    for (const Example& e : examples()) known.insert(e.text);
    std::set<std::string> seen;
    for (const fs::path& path : documents()) {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::is_regular_file(path));
        for (const std::string& example : examplesIn(path)) {
            EXPECT_TRUE(known.count(example)) << "not in the table: " << example;
            seen.insert(example);
        }
    }
    // The documents were found and read: their best-known examples are among those seen.
    for (const char* expected : {"1..20,X5..8", "1..10Q2", "1..10,X1..3", "X1..3", "..3"})
        EXPECT_TRUE(seen.count(expected)) << expected;
}

}  // namespace
