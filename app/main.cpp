// sweepmix, the desktop program: one main window whose commands choose recordings, edit the
// combine options and run the combine.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/display.h"
#include "app/main_window.h"
#include "appmodel/program_arguments.h"
#include "paramdlg_qt/parameter_dialog.h"
#include "platform/program_start.h"
#include "platform_qt/qt_platform.h"
#include "sweepmix/version.h"

int main(int argc, char** argv) {
    // In UTF-8 also on Windows, where argv holds the names in the ANSI code page.
    std::vector<std::string> arguments = programArguments(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    const ProgramArguments parsed = parseProgramArguments(arguments);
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
