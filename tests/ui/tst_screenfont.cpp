#include "testing/WindowSet.h"
#include "controls/LabelRow.h"
#include "controls/ScreenFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace solvaren;

namespace {

QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(77, 77, 57));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestScreenFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void installedFamilyStandsForItself();
    void firstInstalledSubstituteStandsIn();
    void familyWithoutStandInIsLeftAsItIs();
    void eachFamilyIsResolvedOnce();
    void resolvedArialLooksAsArial_data();
    void resolvedArialLooksAsArial();
    void applicationFontIsGivenBack();
};

void TestScreenFont::initTestCase() {
    initializeTestApplication();
}

void TestScreenFont::installedFamilyStandsForItself() {
    const QString installed = QFontDatabase::families().value(0);
    QVERIFY(!installed.isEmpty());
    // Asked in any case, it comes back as the database spells it.
    QCOMPARE(standInFamily(installed.toUpper()), installed);
    QCOMPARE(standInFamily(installed), installed);
}

void TestScreenFont::firstInstalledSubstituteStandsIn() {
    const QString installed = QFontDatabase::families().value(0);
    QFont::insertSubstitutions(QStringLiteral("Nowhere Sans"),
                               {QStringLiteral("Nowhere Either"), installed.toLower()});
    QCOMPARE(standInFamily(QStringLiteral("Nowhere Sans")), installed);
}

void TestScreenFont::familyWithoutStandInIsLeftAsItIs() {
    const QString family = QStringLiteral("Nowhere Serif");
    QCOMPARE(standInFamily(family), family);
    // Not kept: a substitution the application inserts afterwards still applies.
    const QString installed = QFontDatabase::families().value(0);
    QFont::insertSubstitution(family, installed);
    QCOMPARE(standInFamily(family), installed);
}

void TestScreenFont::eachFamilyIsResolvedOnce() {
    const QString installed = QFontDatabase::families().value(0);
    const QString family = QStringLiteral("Nowhere Mono");
    QFont::insertSubstitution(family, installed);
    QCOMPARE(standInFamily(family), installed);
    QFont::removeSubstitutions(family);
    QCOMPARE(standInFamily(family), installed);
}

void TestScreenFont::resolvedArialLooksAsArial_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("11 px") << 11 << false;
    QTest::newRow("11 px bold") << 11 << true;
    QTest::newRow("16 px bold") << 16 << true;
    QTest::newRow("21 px") << 21 << false;
}

// The stand-in is the face a request for Arial ends in: a label made with it draws as one asked for
// Arial by name.
void TestScreenFont::resolvedArialLooksAsArial() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    const QString caption = QStringLiteral("Métabolisme de base : 1 234,5 kcal/j");
    QWidget host;
    host.resize(300, 30);
    QLabel* made =
        makeLabel({"made", {0, 0, 300, 30}, caption, {pixels, bold, Qt::white}, Qt::AlignLeft}, &host);

    QFont byName(QStringLiteral("Arial"));
    byName.setPixelSize(pixels);
    byName.setBold(bold);
    if (pixels <= 16)
        byName.setHintingPreference(QFont::PreferFullHinting);
    QCOMPARE(QFontInfo(made->font()).family(), QFontInfo(byName).family());
    QCOMPARE(made->font().family(), arialFamily());

    const QImage madeImage = rendered(host);
    made->setFont(byName);
    QCOMPARE(rendered(host), madeImage);
}

QTEST_MAIN(TestScreenFont)
void TestScreenFont::applicationFontIsGivenBack() {
    const QFont desktop = QGuiApplication::font();
    QWidget existing;
    QWidget window;
    const QFont face = screenFont(QStringLiteral("MS Sans Serif"), 11, true);
    window.setFont(face);
    {
        const ApplicationFontWhile scope(window);
        QCOMPARE(QGuiApplication::font(), face);
        // A line edit made meanwhile lays itself out in that face, then takes the one it is given.
        QLineEdit edit;
        edit.setFont(face);
        QCOMPARE(QFontInfo(edit.font()).family(), arialFamily());
        // The widgets that exist keep theirs.
        QCOMPARE(existing.font(), desktop);
    }
    QCOMPARE(QGuiApplication::font(), desktop);
    QCOMPARE(QWidget().font(), desktop);

    // A change of the desktop's theme makes its font the application's again, whatever was set since.
    QGuiApplication::setFont(face);
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    QCOMPARE(QGuiApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QCOMPARE(QGuiApplication::font(), desktop);
}

#include "tst_screenfont.moc"
