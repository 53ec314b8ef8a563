#include "background_flush.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace {

// A backend whose flushes are counted and fail, and can be held until the test lets them go.
struct Flushes {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool held = false;
};
Flushes flushes;

std::uint32_t countedFlush(OsHandle) {
    std::unique_lock lock(flushes.mutex);
    ++flushes.started;
    flushes.changed.notify_all();
    flushes.changed.wait(lock, [] { return !flushes.held; });
    return EIO;
}

const OsBackend& countingBackend() {
    static const OsBackend backend = [] {
        OsBackend b{};
        b.flush = countedFlush;
        return b;
    }();
    return backend;
}

void waitForFlushes(int count) {
    std::unique_lock lock(flushes.mutex);
    flushes.changed.wait(lock, [&] { return flushes.started >= count; });
}

void release() {
    std::lock_guard lock(flushes.mutex);
    flushes.held = false;
    flushes.changed.notify_all();
}

TEST(BackgroundFlush, RequestsDuringAFlushMakeOneMoreAndFinishReportsTheFailure) {
    flushes.started = 0;
    flushes.held = true;
    BackgroundFlush flush(countingBackend(), 3);
    flush.request();
    waitForFlushes(1);
    // While the first one runs, three requests ask for one flush after it.
    flush.request();
    flush.request();
    flush.request();
    release();
    waitForFlushes(2);
    EXPECT_EQ(flush.finish(), EIO);
    EXPECT_EQ(flushes.started, 2);
    // Once finished, a request flushes nothing.
    flush.request();
    EXPECT_EQ(flush.finish(), EIO);
    EXPECT_EQ(flushes.started, 2);
}

TEST(BackgroundFlush, WithoutARequestNothingIsFlushed) {
    flushes.started = 0;
    flushes.held = false;
    BackgroundFlush flush(countingBackend(), 3);
    EXPECT_EQ(flush.finish(), 0u);
    EXPECT_EQ(flushes.started, 0);
}

}  // namespace
