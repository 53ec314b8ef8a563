// A method the engine's table gains is a subcommand of sweepmix-batch without further edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch.h"
#include "platform/platform.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

char toyFlag = 'N';
std::array<char, kSuffixSize> toySuffix = suffixText("-toy");
std::vector<std::string> toyCalls;

CombineMethodRow toyRow() {
    CombineMethodRow row{};
    row.command = "toy";
    row.summary = "A method of the test.";
    row.flag = [](CombineOptions&) { return &toyFlag; };
    row.suffix = [](CombineOptions&) { return &toySuffix; };
    row.defaultSuffix = "-toy";
    row.suffixLabel = "Toy Suffix";
    row.minFiles = 2;
    row.maxFiles = 2;
    row.offered = [](std::span<const SourceFile> files) { return files.size() == 2; };
    row.addItems = [](std::vector<DialogItem>& items, CombineOptions&, std::span<SourceFile>) {
        DialogItem item;
        item.value = &toyFlag;
        item.flags = KindYesNo;
        item.label = "Toy the files?";
        items.push_back(item);
    };
    row.withdraw = [](CombineOptions&) { toyFlag = 'N'; };
    row.notOfferedText = [](std::span<const SourceFile>) {
        return std::string("toy takes two files");
    };
    row.naming = NamingFirstSource;
    row.run = [](const MethodCall& c) {
        toyCalls.push_back(c.files[0].baseName + "," + c.files[1].baseName + " " +
                           std::string(c.suffix));
        return 1;
    };
    return row;
}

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
    rows.push_back(toyRow());

    toyCalls.clear();
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf"), "--dry-run"}, rows), 0);
    EXPECT_TRUE(toyCalls.empty());
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf"), "--suffix", "-t"}, rows), 0);
    EXPECT_EQ(toyCalls, std::vector<std::string>{"a,b -t"});
    EXPECT_EQ(batch({"toy", dir.file("a.abf")}, rows), 1) << "not offered for one file";
    EXPECT_EQ(batch({"toy", dir.file("a.abf"), dir.file("b.abf")}, combineMethods()), 2)
        << "the engine's own table has no such method";
    EXPECT_EQ(toyCalls.size(), 1u);
}

}  // namespace
