#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/targets.h"

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A list text with explicit bounds and spare buffer room (the sweep-list input layout).
std::vector<std::uint8_t> listInput(std::string_view text, std::uint32_t lower, std::uint16_t span,
                                    std::uint8_t slack) {
    std::vector<std::uint8_t> bytes = bytesOf(text);
    bytes.push_back(0);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(lower >> shift));
    bytes.push_back(static_cast<std::uint8_t>(span));
    bytes.push_back(static_cast<std::uint8_t>(span >> 8));
    bytes.push_back(slack);
    return bytes;
}

std::vector<FuzzSeed> sweepListSeeds() {
    std::vector<FuzzSeed> seeds;
    const char* texts[] = {"1..5",        "5..1",     "3,1,2",   "1..10Q2",  "10..1Q3",
                           "1..20,X5..8", "1..20,X5", "1..10q2", "5..",      "5..Q2",
                           "1..5,",       "1..3..5",  "5,X5",    "1..4Q2,9", "x1..20,x2"};
    int n = 0;
    for (const char* text : texts) seeds.push_back({"text-" + std::to_string(n++), bytesOf(text)});
    seeds.push_back({"top-of-range",
                     listInput("4294967290..,X4294967295,4294967280..Q3", 4294967280u, 15, 12)});
    seeds.push_back({"wide-bounds", listInput("1..60000,X2..59999Q7,5..", 1, 60000, 5)});
    seeds.push_back({"no-room", listInput("7..", 1, 100, 0)});
    return seeds;
}

std::vector<FuzzSeed> profileSeeds() {
    auto input = [](std::string_view section, std::string_view key, std::string_view value,
                    std::string_view content) {
        std::string all;
        for (std::string_view part : {section, key, value}) {
            all += part;
            all += '\0';
        }
        all += content;
        return bytesOf(all);
    };
    return {
        {"existing-key", input("General", "Suffix", "-avg",
                               "[General]\r\nSuffix=-x\r\nMode=N\r\n\r\n[Parameters]\r\nA=1\r\n")},
        {"new-key", input("general", "NEW", " 42 ", "; comment\n[General]\nMode = N\n# note\n")},
        {"new-section", input("Parameters", "Base", "3", "[General]\nMode=N")},
        {"empty-file", input("S", "K", "V", "")},
        {"refused-name", input("A]B", "K", "V", "[A]\nK=1\n")},
        {"duplicate-sections", input("s", "k", "2", "[s]\nk=0\n[S]\nk=1\nk=9\n[t]\nk=5\n")},
    };
}

}  // namespace

std::vector<FuzzSeed> fuzzSeeds(std::string_view target) {
    if (target == "sweeplist") return sweepListSeeds();
    if (target == "profile") return profileSeeds();
    return {};
}
