// Build-time tool: the program's icon, from the drawing the program itself uses, as the
// installed hicolor icons: one SVG and PNG files from 16 to 256 pixels.
// Usage: vexa-icon-render OUTPUT_FOLDER APP_ID
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "app/AppIcon.h"

namespace {

// One PNG per size, each written to OUTPUT_FOLDER/SIZExSIZE/apps/APP_ID.png.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Canvas and viewBox match, so the vector icon is drawn exactly as the 256-pixel PNG.
constexpr int kSvgSize = 256;

// mkpath also creates missing parent folders and succeeds if the folder is already there.
bool MakeFolder(const QString& folder) {
    if (QDir().mkpath(folder)) {
        return true;
    }
    std::fprintf(stderr, "vexa-icon-render: cannot make %s\n", qPrintable(folder));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Made before the argument check; QGuiApplication takes argc by reference and removes the Qt
    // options it knows, so the check counts what remains.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexa-icon-render OUTPUT_FOLDER APP_ID\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);

    for (const int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!MakeFolder(folder)) {
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are undefined, so it is cleared to transparent before drawing.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the save, so the drawing is finished when
            // written.
            QPainter painter(&image);
            PaintAppIcon(painter, size);
        }
        const QString file = QStringLiteral("%1/%2.png").arg(folder, id);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "vexa-icon-render: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    const QString folder = out + QStringLiteral("/scalable/apps");
    if (!MakeFolder(folder)) {
        return 1;
    }
    // The SVG file is written as the painter draws and completed when the painter ends at the
    // close of the scope below.
    QSvgGenerator svg;
    svg.setFileName(QStringLiteral("%1/%2.svg").arg(folder, id));
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Vexa RDS"));
    {
        QPainter painter;
        if (!painter.begin(&svg)) {
            std::fprintf(stderr, "vexa-icon-render: cannot write the SVG icon\n");
            return 1;
        }
        PaintAppIcon(painter, kSvgSize);
    }
    return 0;
}
