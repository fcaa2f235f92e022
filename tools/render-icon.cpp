// Renders an SVG drawing to a PNG of the given size, on a transparent background, so the desktop icon sizes
// and the windows' artwork come as bitmaps from their one vector drawing at build time.
//
//   render-icon <input.svg> <output.png> <size>             a square, for the icons
//   render-icon <input.svg> <output.png> <width> <height>
//   render-icon --size <image.png>        prints "WIDTHxHEIGHT" (the install check reads it back)

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

int fail(const QString& message) {
    QTextStream(stderr) << "render-icon: " << message << '\n';
    return 1;
}

int printSize(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid())
        return fail(QStringLiteral("cannot read %1: %2").arg(path, reader.errorString()));
    QTextStream(stdout) << size.width() << 'x' << size.height() << '\n';
    return 0;
}

int parseLength(const QString& text) {
    bool ok = false;
    const int length = text.toInt(&ok);
    return ok && length > 0 && length <= 4096 ? length : 0;
}

int render(const QString& input, const QString& output, const QString& widthText, const QString& heightText) {
    const int width = parseLength(widthText);
    const int height = parseLength(heightText);
    if (width == 0 || height == 0)
        return fail(QStringLiteral("bad size \"%1 %2\"").arg(widthText, heightText));

    QSvgRenderer renderer(input);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot load %1").arg(input));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    if (!image.convertedTo(QImage::Format_ARGB32).save(output, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The SVG renderer needs the GUI side of Qt (fonts, paint engine); the build runs this headless.
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--size"))
        return printSize(arguments.at(2));
    if (arguments.size() == 4)
        return render(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(3));
    if (arguments.size() == 5)
        return render(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4));
    return fail(QStringLiteral(
        "usage: render-icon INPUT.svg OUTPUT.png SIZE [HEIGHT] | render-icon --size IMAGE.png"));
}
