/*
 * Builds one icon from the 48 and 256 pixel resource images and gives it to Qt, with the
 * application id, as the default for windows.
 */
#include "app/app_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QString>

#include "sweepmix/version.h"

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {48, 256})
        icon.addFile(QString(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kSweepmixAppId),
                     QSize(size, size));
    return icon;
}

void installApplicationIdentity() {
    QGuiApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(kSweepmixAppId);
}
