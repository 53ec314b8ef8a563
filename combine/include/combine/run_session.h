#pragma once
// One run of a method: the host it reports to and asks, and what it did, collected as values.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "combine/host.h"

// The library's message for code naming the whole file, or "Unknown error number: <code>" for a
// code the library has no message for (the desktop program's words).
std::string libraryErrorText(AbfErrorCode code, const std::string& file);

class RunSession {
  public:
    explicit RunSession(CombineHost& host) : host_(host) {}
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    CombineHost& host() { return host_; }

    // Reports the engine's own text; returns 0 so that a caller can return it as its failure.
    int fail(std::string text, std::string file = {});
    // Reports the library's message for code, naming the whole file, with the system's reason
    // when there is one. Returns 0.
    int failWith(AbfErrorCode code, const std::string& file, std::string reason = {});
    // Tells the host a warning, unless this run has said it already.
    void warn(std::string text, std::string file = {});
    // Warnings the caller has told already (a plan's): the run does not repeat them.
    void alreadySaid(const std::vector<CombineMessage>& messages);
    // The host asked the run to stop: tells it so in a note.
    void cancel();
    bool cancelled() const { return cancelled_; }

    void wrote(const std::string& output, std::uint32_t sweeps) {
        written_.push_back(output);
        writtenSweeps_.push_back(sweeps);
    }
    void declined(const std::string& output) { declined_.push_back(output); }

    const std::vector<CombineMessage>& messages() const { return messages_; }
    const std::vector<std::string>& written() const { return written_; }
    const std::vector<std::uint32_t>& writtenSweeps() const { return writtenSweeps_; }
    const std::vector<std::string>& declinedOutputs() const { return declined_; }

  private:
    CombineHost& host_;
    std::vector<CombineMessage> messages_;
    std::vector<std::string> written_;
    std::vector<std::uint32_t> writtenSweeps_;
    std::vector<std::string> declined_;
    std::vector<std::string> warned_;
    bool cancelled_ = false;
};

// Progress of one output, ended when it goes out of scope.
class RunProgress {
  public:
    RunProgress(RunSession& run, std::int64_t total, std::string_view text);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;
    // False when the host cancelled the run (after a note saying so).
    bool advance(std::int64_t steps = 1);

  private:
    RunSession& run_;
};
