/*
 * Runs the choice of combine method with fakes in place of the real ones and checks which is
 * called, or which conflict is shown, for a number of files and a set of Y/N options. Each fake
 * records its arguments as one line of text, so a single comparison covers the method, the file
 * order, the baseline sweep, the inversion and the suffix. In the table test a headless platform
 * collects the message boxes.
 */
#include "dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

std::string names(std::span<SourceFile> files) {
    std::string s;
    for (const SourceFile& f : files) s += (s.empty() ? "" : ",") + f.baseName;
    return s;
}

// Fakes that record each call with its arguments.
CombineMethods recorder(std::vector<std::string>& calls) {
    // Captured by value below, since this local is gone once recorder() returns. calls is captured
    // by reference and has to outlive the methods.
    auto suffix = [](std::string_view s) { return std::string(s); };
    // The fakes are matched to the members by position alone: average, baseline, subtract,
    // concatenate, reduce. Two of them have the same signature as average, so a swap would still
    // compile.
    return {
        [&, suffix](std::span<SourceFile> f, WindowHandle, std::string_view s) {
            calls.push_back("average " + names(f) + " " + suffix(s));
            return 1;
        },
        [&, suffix](SourceFile& f, int32_t baseline, bool invert, WindowHandle,
                    std::string_view s) {
            calls.push_back("baseline " + f.baseName + " " + std::to_string(baseline) +
                            (invert ? " inverted " : " ") + suffix(s));
            return 1;
        },
        [&, suffix](SourceFile& a, SourceFile& b, bool invert, WindowHandle, std::string_view s) {
            calls.push_back("subtract " + a.baseName + "," + b.baseName +
                            (invert ? " inverted " : " ") + suffix(s));
            return 1;
        },
        [&, suffix](std::span<SourceFile> f, WindowHandle, std::string_view s) {
            calls.push_back("concatenate " + names(f) + " " + suffix(s));
            return 1;
        },
        [&, suffix](std::span<SourceFile> f, WindowHandle, std::string_view s) {
            calls.push_back("reduce " + names(f) + " " + suffix(s));
            return 1;
        },
    };
}

// The cases show that options which make no sense for the number of files are ignored before
// conflicts are judged. With one file average does not count, so NNYY reduces. With three files
// subtract does not count, so YYYN averages and YYNN falls back to concatenating. With two files
// subtract, average and reduce all count, and more than one of them is refused. Invert alone
// selects nothing.
TEST(RunCombine, PicksTheMethodOrRefuses) {
    const char* kSubtractAndRemove = "Conflicting combine methods. Can't both subtract and remove.";
    const char* kMoreThanOne = "Conflicting combine methods. More than 1 method checked.";
    const char* kAverageAndRemove = "Conflicting combine methods. Can't both average and remove.";
    struct Case {
        int files;
        const char* sira;      // subtract, invert, average, reduce
        std::string expected;  // the method called, or the message shown
    };
    const Case cases[] = {
        {0, "YYYY", ""},
        {1, "NNNN", "concatenate a -combined"},
        {1, "YNNN", "baseline a 3 -subtracted"},
        {1, "YYYN", "baseline a 3 inverted -subtracted"},
        {1, "NNYY", "reduce a -reduced"},
        {1, "YNNY", kSubtractAndRemove},
        {1, "NYYN", "concatenate a -combined"},
        {2, "NNNN", "concatenate a,b -combined"},
        {2, "YNNN", "subtract a,b -subtracted"},
        {2, "YYNN", "subtract a,b inverted -subtracted"},
        {2, "NYYN", "average a,b -averaged"},
        {2, "NNNY", "reduce a,b -reduced"},
        {2, "YNYN", kMoreThanOne},
        {2, "YNNY", kMoreThanOne},
        {2, "NNYY", kMoreThanOne},
        {2, "YNYY", kMoreThanOne},
        {3, "YYNN", "concatenate a,b,c -combined"},
        {3, "YYYN", "average a,b,c -averaged"},
        {3, "NNNY", "reduce a,b,c -reduced"},
        {3, "NNYY", kAverageAndRemove},
    };
    for (const auto& c : cases) {
        // Names the failing row by its input, as in "2 YNYN".
        SCOPED_TRACE(std::to_string(c.files) + " " + c.sira);
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        CombineState state;
        setDefaultOptions(state.options);
        for (int i = 0; i < c.files; ++i) {
            state.sources.emplace_back();
            // Files are called a, b, c by position, so the recorded line also shows their order.
            state.sources.back().baseName = std::string(1, static_cast<char>('a' + i));
        }
        state.options.fileCount = c.files;
        // Set after the loop, when sources has all its files and no longer grows.
        state.options.files = state.sources;
        // Appears as the 3 in "baseline a 3"; the other methods are not given it.
        state.options.baselineSweep = 3;
        state.options.subtract = c.sira[0];
        state.options.invert = c.sira[1];
        state.options.average = c.sira[2];
        state.options.reduce = c.sira[3];

        std::vector<std::string> calls;
        // The fakes report a written output; a conflict is a refusal; no file is no output.
        const int result = c.expected.starts_with("Conflicting") ? -1 : c.files == 0 ? 0 : 1;
        EXPECT_EQ(runCombineWith(state, kNoWindow, recorder(calls)), result);
        std::vector<std::string> shown;
        for (const auto& m : headless.messages()) {
            EXPECT_EQ(m.caption, "Error");
            shown.push_back(m.text);
        }
        std::vector<std::string> expected;
        if (!c.expected.empty()) expected.push_back(c.expected);
        // A conflict is compared with the messages shown, any other case with the calls made.
        EXPECT_EQ(c.expected.starts_with("Conflicting") ? shown : calls, expected);
        // Covers the list not compared above: the sum matches only if that one is empty, so a
        // conflict calls no method and a call shows no message. With no files both are empty.
        EXPECT_EQ(calls.size() + shown.size(), expected.size());
    }
}

TEST(RunCombine, AnUnterminatedSuffixIsCutTo127Characters) {
    CombineState state;
    setDefaultOptions(state.options);
    state.sources.resize(2);
    state.sources[0].baseName = "a";
    state.sources[1].baseName = "b";
    state.options.fileCount = 2;
    state.options.files = state.sources;
    state.options.average = 'Y';
    // Fills the array to its last element, leaving no NUL to end the text.
    std::fill(state.options.averagedSuffix.begin(), state.options.averagedSuffix.end(), 'm');
    std::vector<std::string> calls;
    runCombineWith(state, kNoWindow, recorder(calls));
    ASSERT_EQ(calls.size(), 1u);
    // One element fewer than the array holds, so the last one is given up and the method gets a
    // suffix of bounded length.
    EXPECT_EQ(calls[0], "average a,b " + std::string(kSuffixSize - 1, 'm'));
}

}  // namespace
