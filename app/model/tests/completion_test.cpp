// What Go says about its outputs.

#include "appmodel/completion.h"

#include <gtest/gtest.h>

namespace {

// The status names files without their folders in one sentence, while the text gives full paths,
// one to a line. The count of 1 covers the singular "sweep".
TEST(Completion, NamesEachOutputWithItsSweepCount) {
    CombineResult result;
    result.written = {"/data/a-averaged.abf", "/data/b-reduced.abf"};
    // Counts belong to the written paths by position.
    result.writtenSweeps = {3, 1};
    const std::vector<WrittenOutput> outputs = describeOutputs(result);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].sweeps, 3u);
    EXPECT_EQ(outputs[1].sweeps, 1u);
    EXPECT_EQ(completionStatus(outputs),
              "Wrote a-averaged.abf (3 sweeps), b-reduced.abf (1 sweep).");
    EXPECT_EQ(completionText(outputs),
              "Written:\n/data/a-averaged.abf  (3 sweeps)\n/data/b-reduced.abf  (1 sweep)");
}

}  // namespace
