#pragma once
// The program's icon and desktop identity.

class QIcon;

// The icon in every size built into the program (qrc:/icons/hicolor/<n>x<n>/apps/<id>.png).
QIcon applicationIcon();

// Sets the icon of every window the program opens (main window, dialogs, boxes) and the desktop
// file name, so that desktops match the windows to the menu entry. Call after the QApplication
// exists.
void installApplicationIdentity();
