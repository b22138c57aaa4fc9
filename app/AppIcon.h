#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

// The program's icon, drawn into the square (0, 0, size, size). The one drawing behind
// the icons in the program and the installed ones (SVG and PNG, made at build time).
void PaintAppIcon(QPainter& painter, double size);
// The program's icon (tray, window, top panel), drawn at the requested sizes.
QIcon AppIcon();
// The about window's banner: the icon beside the program's name on black.
QPixmap AboutBanner(int width, int height);
