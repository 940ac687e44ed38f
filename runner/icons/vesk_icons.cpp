// vesk_icons: renders the program's icons from the brand mark's own painter,
// so the icon on Windows and on the Linux desktop is the mark the program
// shows. Writes, into the folder it is given:
//   vesk_studio.ico                      every size, for the Windows resources
//   hicolor/NxN/apps/<application id>.png one file per size, for Linux

#include "ico_file.h"
#include "vesk_version.h"
#include "widgets/brand.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int iconSides[] = {16, 24, 32, 48, 64, 128, 256};

QImage renderMark(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    vesk::VeskMarkPainter(false).paint(painter, QSizeF(side, side), 1.0);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool writeFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.commit();
}

} // namespace

int main(int argc, char *argv[]) {
    // Painting into images needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: vesk_icons FOLDER\n");
        return 2;
    }
    const QDir folder(arguments.at(1));

    QList<QImage> images;
    for (const int side : iconSides) {
        const QImage image = renderMark(side);
        images.append(image);
        const QString dir = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        const QString png = dir + QStringLiteral("/" VESK_APP_ID ".png");
        if (!folder.mkpath(dir) || !image.save(folder.filePath(png), "PNG")) {
            std::fprintf(stderr, "vesk_icons: cannot write %s\n", qPrintable(folder.filePath(png)));
            return 1;
        }
    }
    const QString ico = folder.filePath(QStringLiteral("vesk_studio.ico"));
    if (!writeFile(ico, vesk::icoFile(images))) {
        std::fprintf(stderr, "vesk_icons: cannot write %s\n", qPrintable(ico));
        return 1;
    }
    return 0;
}
