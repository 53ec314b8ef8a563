/*
 * Hands the command line to runBatch as a writable, null-terminated argv whose pointers refer to
 * strings held here until it returns.
 */
#include <string>
#include <vector>

#include "cli/batch.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
    prepareStandardStreams();
    std::vector<std::string> arguments = programArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return runBatch(static_cast<int>(arguments.size()), pointers.data());
}
