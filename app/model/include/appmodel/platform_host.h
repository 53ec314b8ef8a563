#pragma once
// The desktop program's answers to the engine: an "Error" box for each error (a warning in the
// program's warning box, a note in none), the overwrite question in a box and another name from
// the save dialog, the progress window.

#include <optional>
#include <string>
#include <string_view>

#include "appmodel/notice.h"
#include "combine/host.h"
#include "combine/run_session.h"
#include "platform/platform.h"

// The box the desktop program shows for a message of the engine, or none.
std::optional<Notice> hostNotice(const CombineMessage& message, WindowHandle owner);

class PlatformHost : public CombineHost {
  public:
    explicit PlatformHost(WindowHandle owner) : owner_(owner) {}

    void report(const CombineMessage& message) override;
    bool overwrite(const std::string& path) override;
    std::string otherName(const std::string& path) override;
    void progressBegin(std::int64_t total, std::string_view text) override;
    void progressAdvance(std::int64_t steps) override;
    void progressEnd() override;
    bool cancelled() override;

  private:
    WindowHandle owner_;
};

// A run answered by the installed platform, for callers of a single method.
//     averageFiles(files, PlatformRun().get(), "-averaged");
struct PlatformRun {
    explicit PlatformRun(WindowHandle owner = kNoWindow) : host(owner) {}
    RunSession& get() { return session; }
    PlatformHost host;
    RunSession session{host};
};
