/*
 * Checks TFormuleForm against fixed expectations for its geometry, texts, fonts, colours, stacking
 * and modal opening. One form is built and drawn into a picture before the tests; they then read
 * widget properties from the form and pixels from the picture. The labels are looked up by object
 * name and compared with a table, one row at a time. Two tests need a life cycle of their own: one
 * builds a fresh form, the other opens the global FormuleForm twice and compares its look with the
 * shared picture.
 */
#include "testing/ModalAnswerer.h"
#include "testing/SheetPixels.h"
#include "testing/WindowSet.h"
#include "controls/FormulaLabel.h"
#include "controls/HeaderBand.h"
#include "controls/PictureBox.h"
#include "controls/ScreenFont.h"
#include "ui/formules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace solvaren;

namespace {

// The rightmost column of the area holding ink, or -1.
int rightmostInk(const QImage& image, const QRect& area) {
    // Clipping lets callers pass an area reaching past the picture without pixel() reading outside
    // it. An area wholly outside gives an empty rectangle, so the loop never runs and the result
    // is -1.
    const QRect clipped = area.intersected(image.rect());
    for (int x = clipped.right(); x >= clipped.left(); --x)
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            if (isInk(image.pixel(x, y)))
                return x;
    return -1;
}

constexpr QRgb windowColor = qRgb(140, 132, 104);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb paleYellow = qRgb(255, 248, 179);
constexpr QRgb amber = qRgb(255, 209, 87);
constexpr QRgb lightYellow = qRgb(255, 255, 128);

} // namespace

class TestFormules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowSettings();
    void labels_data();
    void labels();
    void rightAlignedUnits();
    void unitsFitWhenFirstShown();
    void stacking();

    void sameInstanceAtEveryOpening();

private:
    // Shared by the tests and never shown, so they must leave its state as they found it.
    std::unique_ptr<TFormuleForm> form_;
    // Picture of form_ taken once in initTestCase; later changes to the form do not reach it.
    QImage sheet_;
};

void TestFormules::initTestCase() {
    initializeTestApplication();
    // The application is set up first, then the form is built and grabbed while still hidden.
    // RGB32 gives the picture a fixed format, which the whole-image comparison in
    // sameInstanceAtEveryOpening relies on.
    form_ = std::make_unique<TFormuleForm>();
    sheet_ = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(sheet_.save(testOutputPath(QStringLiteral("formules.png"))));
}

void TestFormules::cleanupTestCase() {
    form_.reset();
}

void TestFormules::windowSettings() {
    QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form_->windowTitle(), QStringLiteral("FormuleForm"));
    QCOMPARE(form_->size(), QSize(722, 494));
    // Minimum and maximum both equal the size, so the window cannot be resized.
    QCOMPARE(form_->minimumSize(), QSize(722, 494));
    QCOMPARE(form_->maximumSize(), QSize(722, 494));
    QCOMPARE(sheet_.size(), QSize(722, 494));
    // The mask drops the alpha byte, so only red, green and blue are compared.
    QCOMPARE(sheet_.pixel(5, 490) & 0xFFFFFF, windowColor & 0xFFFFFF);
    QCOMPARE(sheet_.pixel(715, 300) & 0xFFFFFF, windowColor & 0xFFFFFF);

    QCOMPARE(form_->GradPan1->geometry(), QRect(0, 0, 722, 85));
    QCOMPARE(sheet_.pixel(5, 5) & 0xFFFFFF, amber & 0xFFFFFF);
    QCOMPARE(sheet_.pixel(716, 80) & 0xFFFFFF, amber & 0xFFFFFF);
    // The band covers rows 0 to 84, so a probe at y = 86 must already show the window colour.
    QCOMPARE(sheet_.pixel(5, 86) & 0xFFFFFF, windowColor & 0xFFFFFF);
    QCOMPARE(form_->Image1->parentWidget(), form_->GradPan1);
    // Image1 is placed in the band's coordinates, which match the form's because the band starts
    // at (0, 0).
    QCOMPARE(form_->Image1->geometry(), QRect(177, 10, 367, 65));
    QCOMPARE(form_->Image2->geometry(), QRect(201, 130, 320, 320));
}

void TestFormules::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QRgb>("color");

    // The name serves both as the row's tag in the test log and as the object name to look up.
    // Values are streamed in the order of the addColumn calls, so the two must change together.
    // Label11 has no row: its width depends on the font metrics, so rightAlignedUnits checks it.
    const auto row = [](const char* name, QRect box, const QString& caption, int pixelSize, bool bold,
                        QRgb color) {
        QTest::newRow(name) << QString::fromLatin1(name) << box << caption << pixelSize << bold << color;
    };
    row("Label5", {23, 100, 298, 22}, QStringLiteral("Calcul du métabolisme de base"), 21, false, paleYellow);
    row("Label20", {26, 135, 207, 20}, QStringLiteral("Formule de BLACK et collaborateurs"), 11, true, white);
    row("Label1", {26, 191, 191, 20}, QStringLiteral("Formule de HARRIS et BENDICT"), 11, true, white);
    row("Label6", {26, 208, 671, 19},
        QStringLiteral(
            "Métabolisme Hommes = ( 13,7516 x Poids ) + ( 500,33 x Taille ) - ( 6,7550 x Age ) + 66,473"),
        16, true, white);
    row("Label7", {26, 224, 671, 19},
        QStringLiteral(
            "Métabolisme Femmes = ( 9,5634 x Poids ) + ( 184,96 x Taille ) - ( 4,6756 x Age ) + 655,0955"),
        16, true, white);
    row("Label2", {26, 247, 183, 20}, QStringLiteral("Formule de ROZA et SHIZGAL"), 11, true, white);
    row("Label8", {26, 264, 639, 19},
        QStringLiteral(
            "Métabolisme Hommes = ( 13,707 x Poids ) + ( 492,3 x Taille ) - ( 6,673 x Age ) + 77,607"),
        16, true, white);
    row("Label15", {26, 280, 639, 19},
        QStringLiteral(
            "Métabolisme Femmes = ( 9,740 x Poids ) + ( 172,9 x Taille ) - ( 4,737 x Age ) + 667,051"),
        16, true, white);
    row("Label9", {23, 308, 330, 24}, QStringLiteral("Besoins énergétiques journaliers"), 21, false,
        paleYellow);
    row("Label17", {26, 336, 503, 19},
        QStringLiteral("Besoins = Métabolisme de base x Coefficient d' activité physique"), 16, true, white);
    row("Label16", {26, 364, 95, 22}, QStringLiteral("CAP = 1,375"), 16, true, amber);
    row("Label4", {130, 364, 127, 19}, QStringLiteral("Activité réduite"), 16, true, white);
    row("Label10", {26, 380, 95, 22}, QStringLiteral("CAP = 1,560"), 16, true, amber);
    row("Label23", {130, 380, 215, 19}, QStringLiteral("Activité physique modérée"), 16, true, white);
    row("Label18", {26, 396, 95, 22}, QStringLiteral("CAP = 1,640"), 16, true, amber);
    row("Label24", {130, 396, 231, 19}, QStringLiteral("Activité physique moyenne"), 16, true, white);
    row("Label19", {26, 412, 95, 22}, QStringLiteral("CAP = 1,820"), 16, true, amber);
    row("Label25", {130, 412, 135, 19}, QStringLiteral("Activité intense"), 16, true, white);
    row("Label22", {26, 440, 615, 22},
        QStringLiteral("Le niveau d' activité physique doit être estimé sur la moyenne d' une semaine"), 16,
        true, amber);
    row("Label13", {486, 328, 211, 22}, QStringLiteral("Poids : kg"), 16, true, white);
    row("Label14", {486, 344, 211, 22}, QStringLiteral("Taille : cm"), 16, true, white);
    row("Label12", {460, 360, 237, 22}, QStringLiteral("Métabolisme de base : kcal"), 16, true, white);
    row("Label3", {460, 376, 237, 22}, QStringLiteral("Besoins énergétiques : kcal/j"), 16, true, white);
}

void TestFormules::labels() {
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QRgb, color);

    const auto* label = form_->findChild<QLabel*>(name);
    // Stops the row when no such label exists, before the pointer is used.
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->geometry(), box);
    QCOMPARE(label->font().family(), arialFamily());
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->wordWrap());
    QVERIFY(!label->autoFillBackground());

    // Drawn in its colour, and in no other of the sheet's text colours.
    QVERIFY(countPixels(sheet_, box, color) > 0);
    // The whole box is searched, so a differently coloured label moved into it would fail here
    // too. Neighbouring boxes may overlap when their colours match: Label6 covers rows 208 to 226
    // and Label7 starts at 224, both white.
    for (QRgb other : {white, paleYellow, amber, lightYellow})
        if (other != color)
            QCOMPARE(countPixels(sheet_, box, other), 0);
}

void TestFormules::rightAlignedUnits() {
    const auto* title = form_->findChild<QLabel*>(QStringLiteral("Label11"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Unités de mesure"));
    QCOMPARE(title->font().pixelSize(), 19);
    QVERIFY(!title->font().bold());
    const QFontMetrics metrics(title->font());
    // The title is exactly as wide as its text, so its left edge varies with the font while x +
    // width stays 697.
    QCOMPARE(title->width(), metrics.horizontalAdvance(title->text()));
    QCOMPARE(title->x() + title->width(), 697);
    QCOMPARE(title->y(), 308);
    QVERIFY(countPixels(sheet_, title->geometry(), paleYellow) > 0);

    // Every line of the units block ends at x = 697.
    for (const char* name : {"Label11", "Label13", "Label14", "Label12", "Label3"}) {
        const auto* label = form_->findChild<QLabel*>(QLatin1String(name));
        QVERIFY(label);
        // QRect::right() is left + width - 1: for Label13, 486 + 211 - 1 = 696, the last column
        // inside the box.
        QCOMPARE(label->geometry().right(), 696);
        // The search reaches 20 pixels past the box, so text spilling over the edge is found
        // instead of being cut off. The ink may stop up to four columns short of 696; a result of
        // -1, no ink at all, fails as well.
        const int ink = rightmostInk(sheet_, label->geometry().adjusted(-20, 0, 20, 0));
        QVERIFY2(ink >= 692 && ink <= 696, name);
    }
}

void TestFormules::unitsFitWhenFirstShown() {
    // A sheet built, left hidden through event-loop rounds, then shown without being drawn into a picture
    // first: its units title is sized to its text, right edge kept, by the time the sheet is on screen.
    TFormuleForm form;
    // Anything the constructor posted to the event loop is handled here, while the form is still
    // hidden.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* title = form.findChild<QLabel*>(QStringLiteral("Label11"));
    QVERIFY(title);
    const QFontMetrics metrics(title->font());
    // The expected left edge is worked back from 697: a text 150 pixels wide would start at x =
    // 547.
    QCOMPARE(title->geometry(), QRect(697 - metrics.horizontalAdvance(title->text()), 308,
                                      metrics.horizontalAdvance(title->text()), metrics.height()));
    form.hide();
}

void TestFormules::stacking() {
    // Texts lie over the disc; the logo and the band over everything.
    QCOMPARE(form_->childAt(210, 140), form_->findChild<QLabel*>(QStringLiteral("Label20")));
    // This point lies in both Label15 (rows 280 to 298) and Image2 (rows 130 to 449), so the
    // answer shows which of them is on top.
    QCOMPARE(form_->childAt(300, 290), form_->findChild<QLabel*>(QStringLiteral("Label15")));
    QCOMPARE(form_->childAt(300, 165), form_->OHSymbLabel1);
    QCOMPARE(form_->childAt(450, 318), form_->Image2);
    // childAt descends into nested widgets, so it returns the logo here and the band itself only
    // beside the logo, as at (20, 40).
    QCOMPARE(form_->childAt(360, 40), form_->Image1);
    QCOMPARE(form_->childAt(20, 40), form_->GradPan1);
    const QObjectList& children = form_->children();
    // Sibling widgets are stacked in the order of children(), the last one topmost. A widget added
    // to the form after the band would break this.
    QCOMPARE(children.indexOf(form_->GradPan1), children.size() - 1);
}

void TestFormules::sameInstanceAtEveryOpening() {
    WindowSet windows(std::nullopt, false);
    QVERIFY(FormuleForm);
    TFormuleForm* const instance = FormuleForm;

    QList<QImage> looks;
    for (int opening = 0; opening < 2; ++opening) {
        QWidget* modal = nullptr;
        QRect geometry;
        // The readings are taken inside the callback because the form is modal and visible only
        // while runModal is running.
        const ModalRun run = runModal(*FormuleForm, [&] {
            modal = QApplication::activeModalWidget();
            geometry = FormuleForm->frameGeometry();
            looks.append(FormuleForm->grab().toImage().convertToFormat(QImage::Format_RGB32));
            // Sent to the native window, at a point inside Label6's box, so a right-click on a
            // text must close the form as well. If it did not, the form would stay open and the
            // watchdog check below would fail.
            QTest::mouseClick(FormuleForm->windowHandle(), Qt::RightButton, {}, {100, 215});
        });
        QVERIFY(!run.watchdogFired);
        QCOMPARE(modal, instance);
        QCOMPARE(FormuleForm, instance);
        QVERIFY(FormuleForm->isHidden());

        // Centred on the screen at each opening, even after being moved away.
        const QRect screen = FormuleForm->screen()->geometry();
        QCOMPARE(geometry.size(), QSize(722, 494));
        // On a 1920 x 1080 screen the offsets are (1920 - 722) / 2 = 599 and (1080 - 494) / 2 =
        // 293.
        QCOMPARE(geometry.left() - screen.left(), (screen.width() - 722) / 2);
        QCOMPARE(geometry.top() - screen.top(), (screen.height() - 494) / 2);
        FormuleForm->move(screen.topLeft());
    }
    QCOMPARE(looks[1], looks[0]);
    // The opened form must match, pixel for pixel, the one grabbed without ever being shown.
    QCOMPARE(looks[0], sheet_);
}

QTEST_MAIN(TestFormules)
#include "tst_formules.moc"
