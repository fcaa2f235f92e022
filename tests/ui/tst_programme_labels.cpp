#include "testing/WindowSet.h"
#include "controls/ScreenFont.h"
#include "ui/programme.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>

using namespace solvaren;

using namespace std::chrono;

namespace {

constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb amber = qRgb(255, 209, 87);
constexpr QRgb lightYellow = qRgb(255, 255, 128);
constexpr QRgb ivory = qRgb(255, 255, 232);

constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

constexpr QRgb textColors[] = {white, amber, lightYellow, ivory};

// Which of the window's text colours a label is drawn in, from two pictures of its box: with the label and
// without it. Every text colour has full red, so a pixel's red tells how much of it the letters cover; the
// colour is the one whose mix with what lies beneath, at that coverage, comes nearest the pixel seen. Small
// regular letters seldom cover a pixel whole, so no exact colour is looked for.
struct Ink {
    int pixels = 0;                            // pixels at least half covered
    QRgb color = 0;                            // the nearest text colour
    double errors[std::size(textColors)] = {}; // for each text colour, how far the mixes lie from the pixels
};

Ink inkOf(const QImage& with, const QImage& without) {
    Ink ink;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb seen = with.pixel(x, y);
            const QRgb beneath = without.pixel(x, y);
            if (qRed(beneath) >= 255)
                continue;
            const double cover = double(qRed(seen) - qRed(beneath)) / (255 - qRed(beneath));
            if (cover < 0.5)
                continue;
            ++ink.pixels;
            for (std::size_t i = 0; i < std::size(textColors); ++i) {
                const auto mix = [&](int (*channel)(QRgb)) {
                    const double mixed =
                        channel(beneath) + cover * (channel(textColors[i]) - channel(beneath));
                    return (mixed - channel(seen)) * (mixed - channel(seen));
                };
                ink.errors[i] += mix(qGreen) + mix(qBlue);
            }
        }
    const auto nearest = std::min_element(std::begin(ink.errors), std::end(ink.errors));
    ink.color = textColors[nearest - std::begin(ink.errors)];
    return ink;
}

struct LabelRow {
    QString name;
    QRect box;
    QString caption;
    int pixelSize;
    bool bold;
    QRgb color;
    Qt::Alignment alignment;
};

// Every fixed label of the main window, in Arial.
QList<LabelRow> mainWindowLabels() {
    QList<LabelRow> rows;
    const auto row = [&rows](const char* name, QRect box, const QString& caption, int pixelSize, bool bold,
                             QRgb color, Qt::Alignment alignment) {
        rows.append({QString::fromLatin1(name), box, caption, pixelSize, bold, color, alignment});
    };
    // Entry rows.
    row("Label3", {34, 123, 63, 20}, QStringLiteral("Nom"), 11, false, white, left);
    row("Label39", {34, 147, 99, 20}, QStringLiteral("Prénom"), 11, false, white, left);
    row("Label40", {34, 171, 99, 20}, QStringLiteral("Date de naissance"), 11, false, white, left);
    row("Label2", {34, 195, 99, 20}, QStringLiteral("Date de l' examen"), 11, false, white, left);
    row("Label33", {34, 219, 99, 20}, QStringLiteral("Sexe du sujet"), 11, false, white, left);
    row("Label18", {34, 244, 71, 20}, QStringLiteral("Taille"), 11, false, white, left);
    row("Label19", {34, 269, 99, 20}, QStringLiteral("Poids corporel"), 11, false, white, left);
    row("Label14", {34, 294, 151, 20}, QStringLiteral("Niveau d' activité physique"), 11, true, lightYellow,
        left);
    row("Label6", {196, 244, 33, 20}, QStringLiteral("cm"), 11, false, white, right);
    row("Label7", {196, 269, 33, 20}, QStringLiteral("kg"), 11, false, white, right);

    // Section headings.
    row("Label11", {34, 315, 183, 20}, QStringLiteral("Calcul du métabolisme de base"), 11, true, amber,
        left);
    row("Label4", {34, 399, 191, 20}, QStringLiteral("Besoins énergétiques journaliers"), 11, true, amber,
        left);

    // Result rows: a regular line with blanks where the names go, the bold names laid over it, the unit
    // ending at x = 229. The bold names' boxes are ours, not the first drawing's, which was made for
    // narrower bold capitals: the first names' boxes fit them whole (HARRIS 43 wide instead of 39, ROZA 33
    // instead of 31), every first name stands at 91 instead of 90, and the second names one pixel after "et"
    // (BENEDICT at 145, 57 wide instead of 144, 63; SHIZGAL at 136 instead of 135).
    const QString harrisLine = QStringLiteral("Formule de               et  ");
    const QString rozaLine = QStringLiteral("Formule de            et");
    const QString harrisNames = QStringLiteral("HARRIS et BENEDICT");
    const QString rozaNames = QStringLiteral("ROZA et SHIZGAL");
    const QString kcal = QStringLiteral("kcal");
    const QString kcalPerDay = QStringLiteral("kcal/j");

    row("Label17", {34, 331, 103, 20}, QStringLiteral("Formule de "), 11, false, white, left);
    row("Label21", {91, 331, 49, 20}, QStringLiteral("BLACK"), 11, true, white, left);
    row("Label15", {196, 331, 33, 20}, kcal, 11, false, white, right);

    row("Label13", {34, 355, 167, 20}, harrisLine, 11, false, white, left);
    row("Label22", {91, 355, 43, 20}, harrisNames, 11, true, white, left);
    row("Label1", {145, 355, 57, 20}, QStringLiteral("BENEDICT"), 11, true, white, left);
    row("Label16", {196, 355, 33, 20}, kcal, 11, false, white, right);

    row("Label20", {34, 379, 159, 20}, rozaLine, 11, false, white, left);
    row("Label23", {91, 379, 33, 20}, rozaNames, 11, true, white, left);
    row("Label24", {136, 379, 55, 20}, QStringLiteral("SHIZGAL"), 11, true, white, left);
    row("Label8", {196, 379, 33, 20}, kcal, 11, false, white, right);

    row("Label32", {34, 415, 103, 20}, QStringLiteral("Formule de "), 11, false, white, left);
    row("Label31", {91, 415, 49, 20}, QStringLiteral("BLACK"), 11, true, white, left);
    row("Label34", {196, 415, 33, 20}, kcalPerDay, 11, false, white, right);

    row("Label37", {34, 439, 167, 20}, harrisLine, 11, false, white, left);
    row("Label35", {91, 439, 43, 20}, harrisNames, 11, true, white, left);
    row("Label36", {145, 439, 57, 20}, QStringLiteral("BENEDICT"), 11, true, white, left);
    row("Label9", {200, 439, 29, 20}, kcalPerDay, 11, false, white, right);

    row("Label41", {34, 463, 103, 20}, rozaLine, 11, false, white, left);
    row("Label10", {91, 463, 33, 20}, rozaNames, 11, true, white, left);
    row("Label28", {136, 463, 55, 20}, QStringLiteral("SHIZGAL"), 11, true, white, left);
    row("Label5", {196, 463, 33, 20}, kcalPerDay, 11, false, white, right);

    // Captions under the command pictures.
    row("Label30", {401, 168, 57, 18}, QStringLiteral("Nouveau"), 11, false, white, Qt::AlignCenter);
    row("Label29", {457, 168, 57, 18}, QStringLiteral("Calculer"), 11, false, white, Qt::AlignCenter);
    row("Label12", {513, 168, 55, 18}, QStringLiteral("Imprimer"), 11, false, white, Qt::AlignCenter);
    row("Label27", {569, 168, 55, 18}, QStringLiteral("Formules"), 11, false, white, Qt::AlignCenter);
    row("Label25", {625, 168, 55, 18}, QStringLiteral("A propos"), 11, false, white, Qt::AlignCenter);
    row("Label26", {681, 168, 55, 18}, QStringLiteral("Quitter"), 11, false, white, Qt::AlignCenter);

    // The footer's credit, in the footer panel's coordinates.
    row("Label38", {128, 8, 513, 25}, QStringLiteral("Logiciel développé par le Docteur VELDRANE"), 19, false,
        ivory, Qt::AlignHCenter | Qt::AlignTop);
    return rows;
}

} // namespace

// The fixed labels of the main window as a person sees them: where each stands, what it says, in which
// letters and colour. The window is built and shown once, as at start, and rendered to a picture.
class TestProgrammeLabels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void labels_data();
    void labels();
    void noOtherLabels();

private:
    std::unique_ptr<WindowSet> windows_;
    QImage window_;
};

void TestProgrammeLabels::initTestCase() {
    initializeTestApplication();
    windows_ = std::make_unique<WindowSet>(year{2009} / June / 15);
    QVERIFY(programform);
    window_ = programform->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(window_.save(testOutputPath(QStringLiteral("programme-labels.png"))));
}

void TestProgrammeLabels::cleanupTestCase() {
    windows_.reset();
}

void TestProgrammeLabels::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<Qt::Alignment>("alignment");
    for (const LabelRow& r : mainWindowLabels())
        QTest::newRow(qPrintable(r.name))
            << r.name << r.box << r.caption << r.pixelSize << r.bold << r.color << r.alignment;
}

void TestProgrammeLabels::labels() {
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QRgb, color);
    QFETCH(Qt::Alignment, alignment);

    auto* label = programform->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->geometry(), box);
    QCOMPARE(label->font().family(), arialFamily());
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->palette().color(QPalette::WindowText).rgb(), color);
    QCOMPARE(label->alignment(), alignment);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!label->wordWrap());
    QVERIFY(!label->autoFillBackground());
    QVERIFY(label->isVisible());

    // Drawn in its colour where it stands.
    const QRect onWindow(label->mapTo(programform, QPoint(0, 0)), label->size());
    const QImage with = programform->grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32);
    label->hide();
    const QImage without = programform->grab(onWindow).toImage().convertToFormat(QImage::Format_RGB32);
    label->show();
    const Ink ink = inkOf(with, without);
    QVERIFY(ink.pixels > 0);
    QVERIFY2(ink.color == color,
             qPrintable(
                 QStringLiteral("drawn in %1, not %2").arg(QColor(ink.color).name(), QColor(color).name())));
}

// The table is the whole set: a label added, doubled or renamed shows here.
void TestProgrammeLabels::noOtherLabels() {
    QStringList wanted;
    for (const LabelRow& r : mainWindowLabels())
        wanted.append(r.name);
    wanted.sort();

    QStringList names;
    for (const QLabel* label : programform->findChildren<QLabel*>())
        if (!label->objectName().isEmpty())
            names.append(label->objectName());
    names.sort();
    QCOMPARE(names, wanted);
}

QTEST_MAIN(TestProgrammeLabels)
#include "tst_programme_labels.moc"
