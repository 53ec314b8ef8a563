/*
 * Flushes one handle on a thread started by the first request. Requests made during a flush
 * collapse into one flag, so a single further flush covers them.
 */
#include "background_flush.h"

#include <system_error>

void BackgroundFlush::request() {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    pending_ = true;
    if (thread_.joinable()) {
        lock.unlock();
        wake_.notify_one();
        return;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        pending_ = false;
    }
}

std::uint32_t BackgroundFlush::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
}

void BackgroundFlush::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (stopping_) return;
        pending_ = false;
        // Unlocked so that request never waits for the disk; one arriving now sets pending_ again,
        // which the next wait sees.
        lock.unlock();
        const std::uint32_t error = backend_.flush(handle_);
        lock.lock();
        if (error_ == 0) error_ = error;
    }
}
