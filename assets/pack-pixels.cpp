// Turns a picture into the pixels a window paints, so the program wraps them instead of decoding them:
// a 16-byte header (the magic "SVPX", width, height, QImage format, each a native 32-bit word) followed
// by the rows, premultiplied ARGB32 for a picture with transparency, RGB32 for an opaque one, with no
// padding between rows.
//
//   pack-pixels <input.png> <output.pixels>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdint>

// Reading a PNG and converting its pixels needs no window system: a plain core application starts no
// platform plugin, so nothing asks for a runtime folder and a build without one stays silent.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: pack-pixels <input.png> <output.pixels>\n";
        return 2;
    }
    QImage image(arguments[1]);
    if (image.isNull()) {
        QTextStream(stderr) << "pack-pixels: cannot read " << arguments[1] << '\n';
        return 1;
    }
    // The same formats the picture box converts a decoded file to.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const std::uint32_t header[4] = {0x58505653u, static_cast<std::uint32_t>(image.width()),
                                     static_cast<std::uint32_t>(image.height()),
                                     static_cast<std::uint32_t>(image.format())};
    QFile output(arguments[2]);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "pack-pixels: cannot write " << arguments[2] << '\n';
        return 1;
    }
    output.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = 0; y < image.height(); ++y)
        output.write(reinterpret_cast<const char*>(image.constScanLine(y)), 4 * qsizetype(image.width()));
    return output.flush() ? 0 : 1;
}
