// A method the engine's table gains is a subcommand of sweepmix-batch without further edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch.h"
#include "platform/platform.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "testsupport/toy_method.h"

namespace {

// Runs the batch entry point in process with a method table chosen by the test, to show that one
// more row in a copy of the engine's table is enough to give a new subcommand. The helper puts the
// program name first and closes argv with a null pointer that argc leaves out. The toy method
// records its calls in a shared list, which the test must clear before its first run.
int batch(std::vector<std::string> arguments, std::span<const CombineMethodRow> rows) {
    arguments.insert(arguments.begin(), "sweepmix-batch");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return runBatch(static_cast<int>(arguments.size()), argv.data(), rows);
}

TEST(MethodTable, ANewRowIsANewSubcommand) {
    testsupport::ScratchDir dir;
    for (const char* name : {"a.abf", "b.abf"})
        testsupport::AbfFixture().sweeps(2).writeTo(dir.file(name));
    std::vector<CombineMethodRow> rows(combineMethods().begin(), combineMethods().end());
    rows.push_back(testsupport::toyMethodRow());

    testsupport::Toy::calls.clear();
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf"), "--dry-run"}, rows), 0);
    EXPECT_TRUE(testsupport::Toy::calls.empty());
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf"), "--suffix", "-t"}, rows), 0);
    EXPECT_EQ(testsupport::Toy::calls, std::vector<std::string>{"a,b -t"});
    EXPECT_EQ(batch({"toy", dir.file("a.abf")}, rows), 1) << "not offered for one file";
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf")}, combineMethods()), 2)
        << "the engine's own table has no such method";
    // Still the one call from the --suffix run: neither refusal above reached the method.
    EXPECT_EQ(testsupport::Toy::calls.size(), 1u);
}

}  // namespace
