// Renders the application's SVG icon to a square PNG of the given size, on a transparent background, so
// the desktop gets its bitmap sizes from the one vector drawing at build time.
//
//   render-icon <input.svg> <output.png> <size>
//   render-icon --size <image.png>        prints "WIDTHxHEIGHT" (the install check reads it back)

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

int Fail(const QString& message) {
    QTextStream(stderr) << "render-icon: " << message << '\n';
    return 1;
}

int PrintSize(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid())
        return Fail(QStringLiteral("cannot read %1: %2").arg(path, reader.errorString()));
    QTextStream(stdout) << size.width() << 'x' << size.height() << '\n';
    return 0;
}

int Render(const QString& input, const QString& output, const QString& sizeText) {
    bool ok = false;
    const int size = sizeText.toInt(&ok);
    if (!ok || size <= 0 || size > 4096)
        return Fail(QStringLiteral("bad size \"%1\"").arg(sizeText));

    QSvgRenderer renderer(input);
    if (!renderer.isValid())
        return Fail(QStringLiteral("cannot load %1").arg(input));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.convertedTo(QImage::Format_ARGB32).save(output, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The SVG renderer needs the GUI side of Qt (fonts, paint engine); the build runs this headless.
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--size"))
        return PrintSize(arguments.at(2));
    if (arguments.size() == 4)
        return Render(arguments.at(1), arguments.at(2), arguments.at(3));
    return Fail(QStringLiteral("usage: render-icon INPUT.svg OUTPUT.png SIZE | render-icon --size IMAGE.png"));
}
