// libFuzzer front end; SWEEPMIX_FUZZ_TARGET names the entry this executable drives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzTarget* target = findFuzzTarget(SWEEPMIX_FUZZ_TARGET);
    if (target == nullptr) std::abort();
    target->run(data, size);
    return 0;
}
