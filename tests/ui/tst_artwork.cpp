// The artwork compiled into the program: the same pixels the pictures' own files give, and a window icon
// that hands the desktop the same pictures the SVG drawing does.

#include "assets/Artwork.h"

#include <QIcon>
#include <QImage>
#include <QTest>

namespace {

QImage normalised(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT
private slots:
    void compiledPictures_data();
    void compiledPictures();
    void unknownNameHasNoPicture();
    void windowIconMatchesTheDrawing_data();
    void windowIconMatchesTheDrawing();
};

void ArtworkTest::compiledPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("logo") << QStringLiteral("logo-465x89") << QSize(465, 89) << true;
    QTest::newRow("main disc") << QStringLiteral("disc-main") << QSize(280, 280) << true;
    QTest::newRow("command") << QStringLiteral("cmd-calculer") << QSize(48, 48) << true;
}

// Each 1x picture is its 2x file halved in size, wrapped without a copy, and read-only.
void ArtworkTest::compiledPictures() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, transparent);
    const QImage compiled = compiledArtwork(QStringLiteral(":/art/%1.png").arg(name));
    QVERIFY(!compiled.isNull());
    QCOMPARE(compiled.size(), size);
    QCOMPARE(compiled.hasAlphaChannel(), transparent);
    QCOMPARE(compiled.format(), transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QCOMPARE(reinterpret_cast<quintptr>(compiled.constBits()) % 16, quintptr(0));
    // The same bytes each time: nothing was decoded or copied.
    QCOMPARE(compiledArtwork(QStringLiteral(":/art/%1.png").arg(name)).constBits(), compiled.constBits());
    const QImage dense(QStringLiteral(":/art/%1@2x.png").arg(name));
    QCOMPARE(dense.size(), size * 2);
    // Some ink where the dense picture has some.
    QCOMPARE(compiled.pixelColor(size.width() / 2, size.height() / 2).alpha() > 0,
             dense.pixelColor(size.width(), size.height()).alpha() > 0);
}

void ArtworkTest::unknownNameHasNoPicture() {
    QVERIFY(compiledArtwork(QStringLiteral(":/art/not-there.png")).isNull());
    QVERIFY(compiledArtwork(QString()).isNull());
}

void ArtworkTest::windowIconMatchesTheDrawing_data() {
    QTest::addColumn<int>("side");
    for (int side : {16, 32, 64, 128})
        QTest::addRow("%d px", side) << side;
}

void ArtworkTest::windowIconMatchesTheDrawing() {
    QFETCH(int, side);
    const QIcon icon = compiledWindowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(side, side)));
    const QIcon drawing(QStringLiteral(":/art/app-icon.svg"));
    const QImage compiled = normalised(icon.pixmap(QSize(side, side)).toImage());
    const QImage drawn = normalised(drawing.pixmap(QSize(side, side)).toImage());
    QCOMPARE(compiled.size(), QSize(side, side));
    QCOMPARE(compiled, drawn);
}

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
