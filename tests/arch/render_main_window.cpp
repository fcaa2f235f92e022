// Renders the main window offscreen as the program shows it at start, with the calculations' "today"
// fixed, into OUT.png for a look and OUT.argb, its plain pixels, for a byte-for-byte comparison between
// builds for different processors.
//   render_main_window OUT

#include "testing/WindowSet.h"
#include "ui/programme.h"

#include <QApplication>
#include <QFile>
#include <QImage>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_main_window OUT\n");
        return 2;
    }
    using namespace std::chrono;
    const WindowSet windows(year_month_day{year{2025}, month{6}, day{15}});
    const QImage image = programform->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QFile pixels(out + QStringLiteral(".argb"));
    if (!image.save(out + QStringLiteral(".png")) || !pixels.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "render_main_window: cannot write %s\n", argv[1]);
        return 1;
    }
    const QByteArray size = QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + '\n';
    pixels.write(size);
    for (int y = 0; y < image.height(); ++y)
        pixels.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return pixels.error() == QFileDevice::NoError ? 0 : 1;
}
