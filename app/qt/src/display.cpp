/*
 * Tells from the environment whether a display is configured, and installs a Qt message handler
 * that reports a fatal message in one line and ends with status 1.
 */
#include "app/display.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void startupFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "sweepmix: cannot open a display: %s\n",
                     message.section('\n', 0, 0).toLocal8Bit().constData());
        std::fflush(stderr);
        // Returning from a fatal message would let Qt abort; _Exit runs no destructors or exit
        // handlers.
        std::_Exit(1);
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

bool displayConfigured() {
#ifdef Q_OS_WIN
    return true;  // Windows always has its desktop
#else
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
#endif
}

void installStartupFailureHandler() { qInstallMessageHandler(startupFailure); }
