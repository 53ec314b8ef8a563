#pragma once
// Every test process works in a temporary directory of its own inside $TMPDIR. Test processes
// run side by side (ctest -j), and tests check that nothing is left in the temporary directory:
// in a shared one they would see each other's files.

#include <string>

namespace testsupport {

class PrivateTempRun {
  public:
    // Creates $TMPDIR/run.XXXXXX (or in /tmp) and points TMPDIR at it.
    PrivateTempRun();
    PrivateTempRun(const PrivateTempRun&) = delete;
    PrivateTempRun& operator=(const PrivateTempRun&) = delete;

    // Removes the directory. A file the tests left in it is named on stderr and turns a passing
    // status into 1.
    int finish(int status);

  private:
    std::string path_;
};

}  // namespace testsupport
