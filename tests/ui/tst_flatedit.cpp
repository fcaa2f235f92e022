#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/Palette.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

using namespace solvaren;

namespace {

// Types any text, accents included, one key press per character.
void type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        const QChar upper = c.toUpper();
        const auto key =
            upper.unicode() < 0x80 && upper.isLetterOrNumber() ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestFlatEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void upperCaseTyping_data();
    void upperCaseTyping();
    void upperCaseKeepsCaretAndTakesPastes();
    void displayOnlyTakesNoInputMethodText();
    void borderAroundTheFace_data();
    void borderAroundTheFace();
    void borderScalesWithTheScreen();
};

void TestFlatEdit::initTestCase() {
    initializeTestApplication();
}

void TestFlatEdit::upperCaseTyping_data() {
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name") << true << "dupont"
                          << "DUPONT";
    QTest::newRow("mixed with accents") << true << "Jean-éric d'Ô"
                                        << "JEAN-ÉRIC D'Ô";
    QTest::newRow("sharp s stays one letter") << true << "straße"
                                              << "STRAßE";
    QTest::newRow("first name keeps its case") << false << "Dodezuve"
                                               << "Dodezuve";
}

void TestFlatEdit::upperCaseTyping() {
    QFETCH(bool, upper);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FlatEdit edit;
    edit.setUpperCase(upper);
    type(&edit, typed);
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.cursorPosition(), expected.size());
}

void TestFlatEdit::upperCaseKeepsCaretAndTakesPastes() {
    FlatEdit edit;
    edit.setUpperCase(true);
    QTest::keyClicks(&edit, "ab");
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "x");
    QCOMPARE(edit.text(), QStringLiteral("AXB"));
    QCOMPARE(edit.cursorPosition(), 2);

    // Typing went in as capitals, so undo steps back through the typed letters.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AB"));

    QApplication::clipboard()->setText(QStringLiteral("martin"));
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("AMARTINB"));
    QCOMPARE(edit.cursorPosition(), 7);
}

// A compose key or an input method must not write into a read-only field, while an editable one takes it.
void TestFlatEdit::displayOnlyTakesNoInputMethodText() {
    FlatEdit result;
    result.setText(QStringLiteral("1601,483"));
    result.setDisplayOnly(true);
    FlatMaskEdit date;
    date.setEditMask(QStringLiteral("!99/99/0000;1;_"));
    date.setFieldText(QStringLiteral("20/01/2018"));
    date.setDisplayOnly(true);
    FlatEdit name;
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{&result, &date, &name}) {
        const QString before = field->text();
        QInputMethodEvent event(QString(), {});
        event.setCommitString(QStringLiteral("1ê"));
        QApplication::sendEvent(field, &event);
        const bool editable = field == &name;
        QCOMPARE(field->inputMethodQuery(Qt::ImEnabled).toBool(), editable);
        QCOMPARE(field->text() != before, editable);
    }
}

void TestFlatEdit::borderAroundTheFace_data() {
    QTest::addColumn<QColor>("face");
    QTest::addColumn<bool>("focused");
    QTest::newRow("white") << QColor(Qt::white) << false;
    QTest::newRow("white, focused") << QColor(Qt::white) << true;
    QTest::newRow("pale yellow") << QColor(palette::paleYellow) << false;
}

void TestFlatEdit::borderAroundTheFace() {
    QFETCH(QColor, face);
    QFETCH(bool, focused);
    QWidget window;
    window.resize(200, 60);
    auto* field = new FlatEdit(&window);
    field->setGeometry(10, 10, 105, 19);
    field->setFaceColor(face);
    field->setText(QStringLiteral("MI"));
    window.show();
    if (focused) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->setCursorPosition(0);
        QTRY_VERIFY(field->hasFocus());
    }
    const QImage image = field->grab().toImage();
    const QColor border(palette::borderColor);
    // The 1-pixel border on all four sides, corners included.
    for (int x = 0; x < 105; ++x) {
        QCOMPARE(image.pixelColor(x, 0), border);
        QCOMPARE(image.pixelColor(x, 18), border);
    }
    for (int y = 0; y < 19; ++y) {
        QCOMPARE(image.pixelColor(0, y), border);
        QCOMPARE(image.pixelColor(104, y), border);
    }
    // The face within, right to the border, where no text is.
    for (int y = 1; y < 18; ++y)
        QCOMPARE(image.pixelColor(103, y), face);
    QCOMPARE(image.pixelColor(1, 1), face);
    // The text begins after the border and the line edit's 2-pixel margin: columns 1 and 2 stay bare;
    // the "M" reaches column 3 or 4.
    bool ink = false;
    for (int y = 1; y < 18; ++y) {
        QCOMPARE(image.pixelColor(2, y), face);
        ink = ink || image.pixelColor(3, y) != face || image.pixelColor(4, y) != face;
    }
    QVERIFY(ink);
}

// On a denser screen the border is as wide as one pixel of the layout: two pixels at twice the density;
// at one and a half, the pixel the edge half covers is a blend of border and face.
void TestFlatEdit::borderScalesWithTheScreen() {
    FlatEdit field;
    field.resize(105, 19);
    const QColor border(palette::borderColor);
    const auto render = [&](qreal ratio) {
        QImage image((QSizeF(field.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        field.render(&image);
        return image;
    };
    const QImage twice = render(2);
    for (const int y : {0, 1, 37})
        QCOMPARE(twice.pixelColor(150, y), border);
    QCOMPARE(twice.pixelColor(150, 2), QColor(Qt::white));
    QCOMPARE(twice.pixelColor(209, 20), border);
    QCOMPARE(twice.pixelColor(208, 20), border);
    QCOMPARE(twice.pixelColor(207, 20), QColor(Qt::white));

    const QImage halfAgain = render(1.5);
    QCOMPARE(halfAgain.pixelColor(100, 0), border);
    const QColor blended = halfAgain.pixelColor(100, 1);
    QVERIFY2(blended != border && blended != QColor(Qt::white), qPrintable(blended.name()));
    QCOMPARE(halfAgain.pixelColor(100, 2), QColor(Qt::white));
}

QTEST_MAIN(TestFlatEdit)
#include "tst_flatedit.moc"
