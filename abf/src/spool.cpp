// PLACEHOLDER until the spooled record stores land.
#include "spool.h"

int spoolCreate(SpooledArray& store, std::uint32_t recordSize, std::uint32_t capacity) {
    store.recordSize = recordSize;
    store.capacity = capacity;
    return 1;
}

int waveformStoreCreate(WaveformStore& store) {
    store.sweepCount = 0;
    store.samplesPerSweep = 0;
    return 1;
}
