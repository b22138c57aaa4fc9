#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon (tray, window, top panel), drawn at the requested sizes.
QIcon AppIcon();
// The about window's banner: the icon beside the program's name on black.
QPixmap AboutBanner(int width, int height);
