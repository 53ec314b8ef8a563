// GoogleTest's main, in a temporary directory of the process's own.

#include <gtest/gtest.h>

#include "private_temp.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::PrivateTempRun temp;
    const int status = RUN_ALL_TESTS();
    return temp.finish(status);
}
