// What Go says about its outputs.

#include "appmodel/completion.h"

#include <gtest/gtest.h>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

TEST(Completion, NamesEachOutputWithItsSweepCount) {
    testsupport::ScratchDir dir;
    testsupport::AbfFixture().sweeps(3).writeTo(dir.file("a-averaged.abf"));
    testsupport::AbfFixture().sweeps(1).writeTo(dir.file("b-reduced.abf"));
    const std::vector<WrittenOutput> outputs =
        describeOutputs({dir.file("a-averaged.abf"), dir.file("b-reduced.abf"), dir.file("gone")});
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].sweeps, 3u);
    EXPECT_EQ(outputs[1].sweeps, 1u);
    EXPECT_EQ(outputs[2].sweeps, 0u);
    EXPECT_EQ(completionStatus(std::span(outputs).first(2)),
              "Wrote a-averaged.abf (3 sweeps), b-reduced.abf (1 sweep).");
    EXPECT_EQ(completionText(std::span(outputs).first(2)),
              "Written:\n" + dir.file("a-averaged.abf") + "  (3 sweeps)\n" +
                  dir.file("b-reduced.abf") + "  (1 sweep)");
}

}  // namespace
