// sweepmix, the desktop program: one main window whose commands choose recordings, edit the
// combine options and run the combine.

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_icon.h"
#include "app/display.h"
#include "app/main_window.h"
#include "paramdlg_qt/parameter_dialog.h"
#include "platform_qt/qt_platform.h"
#include "sweepmix/version.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("sweepmix %s\n", kSweepmixVersion);
        return 0;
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
    std::vector<std::string> arguments(argv + 1, argv + argc);
    MainWindow window(shell, runParameterDialog, [](int code) { QCoreApplication::exit(code); });
    window.startUp(arguments);
    return QApplication::exec();
}
