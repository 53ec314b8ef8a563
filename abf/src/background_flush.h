#pragma once
// Makes a file's bytes durable on a thread of its own while the file is still being written, so
// that the flush before it takes its name waits only for the last few megabytes. On a virtual
// disk a flush costs time in proportion to the bytes written since the last one; done here it
// overlaps the run instead of following it.
//
// Only the system's flush runs on the thread: no fault seam, no file table, no buffer of the
// writer. A flush that fails is remembered and reported by finish, because the system reports a
// write-back error once and the final flush could then miss it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "os_backend.h"

class BackgroundFlush {
  public:
    BackgroundFlush(const OsBackend& backend, OsHandle handle)
        : backend_(backend), handle_(handle) {}
    ~BackgroundFlush() { finish(); }
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // Flushes again once the flush under way, if any, has ended. The thread starts with the first
    // request; where it cannot start, nothing happens (the final flush still makes it durable).
    void request();
    // Stops without waiting for requests not yet begun; waits for a flush under way. The error
    // of the first flush that failed, 0 when none did.
    std::uint32_t finish();

  private:
    void run();

    const OsBackend& backend_;
    OsHandle handle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::uint32_t error_ = 0;
    std::thread thread_;
};
