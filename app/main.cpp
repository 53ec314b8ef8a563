// sweepmix, the desktop program: one main window whose commands choose recordings, edit the
// combine options and run the combine.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/display.h"
#include "app/main_window.h"
#include "app/program_arguments.h"
#include "paramdlg_qt/parameter_dialog.h"
#include "platform_qt/qt_platform.h"
#include "sweepmix/version.h"

int main(int argc, char** argv) {
    const ProgramArguments parsed =
        parseProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.request) {
        case ProgramRequestHelp:
            std::fputs(kProgramHelp, stdout);
            return 0;
        case ProgramRequestVersion:
            std::printf("sweepmix %s\n", kSweepmixVersion);
            return 0;
        case ProgramRequestBadOption:
            std::fprintf(stderr, "sweepmix: %s\n%s\n", parsed.error.c_str(), kProgramUsageLine);
            return 2;
        case ProgramRequestRun:
            break;
    }
    if (!displayConfigured()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return 1;
    }
    installStartupFailureHandler();
    QApplication application(argc, argv);
    qInstallMessageHandler(nullptr);
    installApplicationIdentity();
    // Windows come and go along the chain; the program ends through its own commands only.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    PlatformScope scope(platform);
    ShellState shell;
    MainWindow window(shell, runParameterDialog, [](int code) { QCoreApplication::exit(code); });
    window.startUp(parsed.files);
    return QApplication::exec();
}
