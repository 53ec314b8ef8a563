#pragma once
// What a run of the engine needs from whoever asked for it: a place for its messages, answers to
// its one question (an output of that name exists), and a progress display that may cancel.
// The desktop program answers with its boxes, its save dialog and its progress window; the
// command line with its flags and a line on the terminal.

#include <cstdint>
#include <string>
#include <string_view>

#include "abf/abf.h"

enum MessageKind {
    MessageError,    // the run stops or refuses
    MessageWarning,  // said once; the run goes on
    MessageNote,     // no fault: what the run did, such as stopping when asked to
};

// One message of a run, as a value.
struct CombineMessage {
    MessageKind kind = MessageError;
    AbfErrorCode code = 0;  // the library's code; 0 for the engine's own texts
    std::string file;       // the file it is about, empty when it names none
    std::string text;       // in full, as the desktop program shows it (file names whole)
    std::string reason;     // the system's words for a failed open or write, or empty
    friend bool operator==(const CombineMessage&, const CombineMessage&) = default;
};

class CombineHost {
  public:
    virtual ~CombineHost() = default;

    // Told as it happens; the run's result holds every message as well.
    virtual void report(const CombineMessage& message) = 0;

    // An output of this name exists: true to overwrite it.
    virtual bool overwrite(const std::string& path) = 0;
    // After overwrite said no: another name for the output, or empty to give the output up.
    virtual std::string otherName(const std::string& path) = 0;

    virtual void progressBegin(std::int64_t total, std::string_view text) = 0;
    virtual void progressAdvance(std::int64_t steps) = 0;
    virtual void progressEnd() = 0;
    // Asked after each sweep: true stops the run, which then leaves no output (only an output
    // already finished and named stays).
    virtual bool cancelled() = 0;
};
