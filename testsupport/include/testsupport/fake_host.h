#pragma once
// A host for engine tests: records what the run tells it and answers its questions from a
// script. An overwrite question with no answer left throws std::logic_error naming the output,
// so the test fails at once. Header only: the tests that use it link the engine.
//
//     testsupport::FakeHost host;
//     host.answerOverwrite(false);
//     host.chooseOtherName("");  // the output is given up
//     averageFiles(files, testsupport::FakeRun(host).get(), "-averaged");

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "combine/host.h"
#include "combine/run_session.h"

namespace testsupport {

struct ProgressSeen {
    std::string text;
    std::int64_t total = 0;
    std::int64_t position = 0;  // the sum of the advances
    bool ended = false;
};

class FakeHost : public CombineHost {
  public:
    // Script.
    void answerOverwrite(bool yes) { overwriteAnswers_.push_back(yes); }
    // The answer to the next question for another name; empty gives the output up.
    void chooseOtherName(std::string path) { otherNames_.push_back(std::move(path)); }
    // The run is cancelled once the progress of an output has advanced this far (once).
    void cancelAt(std::int64_t position) { cancelAt_ = position; }
    // What is scripted but was not asked for; empty when the script was used up.
    std::string unusedScript() const {
        std::string unused;
        if (!overwriteAnswers_.empty())
            unused += std::to_string(overwriteAnswers_.size()) + " overwrite answer(s) ";
        if (!otherNames_.empty()) unused += std::to_string(otherNames_.size()) + " other name(s) ";
        if (cancelAt_ >= 0) unused += "a cancel";
        return unused;
    }

    // Records.
    const std::vector<CombineMessage>& messages() const { return messages_; }
    std::vector<std::string> texts() const {
        std::vector<std::string> texts;
        for (const CombineMessage& message : messages_) texts.push_back(message.text);
        return texts;
    }
    // The outputs the run asked about, in order.
    const std::vector<std::string>& overwriteAsked() const { return overwriteAsked_; }
    const std::vector<std::string>& otherNameAsked() const { return otherNameAsked_; }
    const std::vector<ProgressSeen>& progress() const { return progress_; }

    void report(const CombineMessage& message) override { messages_.push_back(message); }
    bool overwrite(const std::string& path) override {
        overwriteAsked_.push_back(path);
        if (overwriteAnswers_.empty())
            throw std::logic_error("unscripted question whether to overwrite " + path);
        const bool yes = overwriteAnswers_.front();
        overwriteAnswers_.pop_front();
        return yes;
    }
    std::string otherName(const std::string& path) override {
        otherNameAsked_.push_back(path);
        if (otherNames_.empty()) throw std::logic_error("unscripted other name for " + path);
        std::string chosen = otherNames_.front();
        otherNames_.pop_front();
        return chosen;
    }
    void progressBegin(std::int64_t total, std::string_view text) override {
        progress_.push_back({std::string(text), total, 0, false});
    }
    void progressAdvance(std::int64_t steps) override {
        if (!progress_.empty()) progress_.back().position += steps;
    }
    void progressEnd() override {
        if (!progress_.empty()) progress_.back().ended = true;
    }
    bool cancelled() override {
        if (cancelAt_ < 0 || progress_.empty() || progress_.back().ended ||
            progress_.back().position < cancelAt_)
            return false;
        cancelAt_ = -1;  // used up: the next run goes through
        return true;
    }

  private:
    std::deque<bool> overwriteAnswers_;
    std::deque<std::string> otherNames_;
    std::int64_t cancelAt_ = -1;  // none scripted

    std::vector<CombineMessage> messages_;
    std::vector<std::string> overwriteAsked_;
    std::vector<std::string> otherNameAsked_;
    std::vector<ProgressSeen> progress_;
};

// A run answered by the host, for callers of a single method.
struct FakeRun {
    explicit FakeRun(CombineHost& host) : session(host) {}
    RunSession& get() { return session; }
    RunSession session;
};

}  // namespace testsupport
