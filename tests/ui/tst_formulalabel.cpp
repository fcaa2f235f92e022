/*
 * Checks how a FormulaLabel cuts a marked-up caption into pieces, places them and draws them. The
 * layout tests call Layout, verticalSpan and textWidth directly with the sheet's fonts and compare
 * the results with QFontMetrics. The drawing test reads pixels from a picture of the real form,
 * which is built and grabbed once before the tests and then shared by them. It runs Layout again
 * to learn which columns of the picture belong to which piece, so it depends on sheetFonts
 * matching the fonts the form uses.
 */
#include "testing/SheetPixels.h"
#include "testing/WindowSet.h"
#include "controls/FormulaLabel.h"
#include "controls/ScreenFont.h"
#include "ui/formules.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <memory>

using namespace solvaren;

namespace {

using Face = FormulaLabel::Face;

// Each "$" ends a piece, and a ">" right after it makes the next piece small and raised. The
// opening "$" closes an empty piece, which is skipped, so six pieces remain.
const QString hommesCaption =
    QStringLiteral("$Métabolisme Hommes = 1,083 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13");

// The fonts the formula sheet gives its two formula labels.
FormulaLabel::Fonts sheetFonts() {
    // The order matters: the tests take index 0 as the main text's font and index 1 as the small
    // one's.
    return {arial(16, true), arial(13, true), arial(19, true),
            screenFont(QStringLiteral("Symbol"), 19, true)};
}

// The first and last rows of the area holding ink, or -1 for both.
std::pair<int, int> inkRows(const QImage& image, const QRect& area) {
    // Keeps the pixel reads inside the image. An area wholly outside it becomes empty, the loops
    // do not run and both rows stay -1.
    const QRect clipped = area.intersected(image.rect());
    int first = -1;
    int last = -1;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                // Rows are visited from the top down, so first is set once, while last moves on
                // with each inked row.
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

// Main text is drawn in white and exponents in light yellow, which lets the drawing test tell them
// apart by exact colour.
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb lightYellow = qRgb(255, 255, 128);

} // namespace

class TestFormulaLabel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void exponentPieces();
    void verticalSpan_data();
    void verticalSpan();
    void markupFaces_data();
    void markupFaces();
    void tabsExpanded();
    void exponentsDrawnRaised();

private:
    std::unique_ptr<TFormuleForm> form_;
    QImage sheet_;
};

void TestFormulaLabel::initTestCase() {
    initializeTestApplication();
    form_ = std::make_unique<TFormuleForm>();
    // In RGB32 each pixel reads as fully opaque, so it can be compared directly with qRgb values.
    sheet_ = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestFormulaLabel::cleanupTestCase() {
    form_.reset();
}

void TestFormulaLabel::exponentPieces() {
    const FormulaLabel::Fonts fonts = sheetFonts();
    const FormulaLabel::Run run = FormulaLabel::Layout(hommesCaption, fonts, 19);

    // Main text and exponents alternate, so the odd indices are the small pieces. The loop below
    // relies on this.
    const QStringList texts = {QStringLiteral("Métabolisme Hommes = 1,083 x 239 x Poids "),
                               QStringLiteral("0,48 "),
                               QStringLiteral("x Taille "),
                               QStringLiteral("0,50 "),
                               QStringLiteral("x Age "),
                               QStringLiteral("- 0,13")};
    QCOMPARE(run.pieces.size(), std::size_t(texts.size()));

    const QFontMetrics text(fonts[0]);
    const QFontMetrics small(fonts[1]);
    QVERIFY(small.ascent() < text.ascent());
    int x = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const FormulaLabel::Piece& piece = run.pieces[std::size_t(i)];
        const bool exponent = i % 2 == 1;
        const QFontMetrics& metrics = exponent ? small : text;
        QCOMPARE(piece.text, texts[i]);
        QCOMPARE(piece.face, exponent ? Face::Small : Face::Text);
        // Each piece starts where the one before it ended and hangs from the run's top.
        QCOMPARE(piece.rect.left(), x);
        QCOMPARE(piece.rect.width(), metrics.horizontalAdvance(texts[i]));
        QCOMPARE(piece.rect.top(), run.box.top());
        QCOMPARE(piece.rect.height(), metrics.height());
        // The clip runs from the piece's left edge to the end of the run and over the run's full
        // height, so it is wider than the piece itself except for the last one.
        QCOMPARE(piece.clip, QRect(x, run.box.top(), run.box.width() - x, run.box.height()));
        x += metrics.horizontalAdvance(texts[i]);
    }
    QCOMPARE(run.box.left(), 0);
    QCOMPARE(run.box.width(), x);

    // The tallest piece sets the run's height; centring it in 19 pixels puts its top above the label.
    const int runHeight = text.height() * 4 / 3;
    // With a text height of 18, for example, the run height is 24 and the top is (19 - 24) / 2 =
    // -2.
    QCOMPARE(run.box.top(), (19 - runHeight) / 2);
    QVERIFY(run.box.top() < 0);
    // QRect::bottom() is the last row inside the box, hence the + 1. With the same numbers this is
    // (-2 + 19 + 24) / 2 = 20.
    QCOMPARE(run.box.bottom() + 1, (run.box.top() + 19 + runHeight) / 2);

    // An exponent's baseline lies above the main text's.
    QVERIFY(run.pieces[1].rect.top() + small.ascent() < run.pieces[0].rect.top() + text.ascent());

    QCOMPARE(form_->OHSymbLabel1->caption(), hommesCaption);
    QCOMPARE(
        form_->OHSymbLabel2->caption(),
        QStringLiteral("$Métabolisme Femmes = 0,963 x 239 x Poids $>0,48 $x Taille $>0,50 $x Age $>- 0,13"));
    // The labels are 19 pixels high but only 16 apart, so the last three rows of the first overlap
    // the second.
    QCOMPARE(form_->OHSymbLabel1->geometry(), QRect(26, 156, 543, 19));
    QCOMPARE(form_->OHSymbLabel2->geometry(), QRect(26, 172, 543, 19));
}

// Top is (h - H) / 2 and bottom is (top + h + H) / 2, both in integer division, with h the label's
// height and H the run's. Bottom is therefore not top + H: for 19 and 24 the span is -2 to 20,
// which is 22 rows and not 24.
void TestFormulaLabel::verticalSpan_data() {
    QTest::addColumn<int>("labelHeight");
    QTest::addColumn<int>("runHeight");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");

    // Negative odd differences truncate toward zero, not down.
    QTest::newRow("sheet label, h-H = -5") << 19 << 24 << -2 << 20;
    QTest::newRow("h-H = -4") << 20 << 24 << -2 << 21;
    QTest::newRow("h-H = -7") << 18 << 25 << -3 << 20;
    QTest::newRow("h-H = 1") << 25 << 24 << 0 << 24;
    QTest::newRow("h-H = 26") << 50 << 24 << 13 << 43;
    QTest::newRow("h-H = 27") << 51 << 24 << 13 << 44;
    // Without any text the span is still not empty: 19 / 2 = 9 and (9 + 19) / 2 = 14.
    QTest::newRow("empty run") << 19 << 0 << 9 << 14;
    QTest::newRow("no height") << 0 << 24 << -12 << 6;
}

void TestFormulaLabel::verticalSpan() {
    QFETCH(int, labelHeight);
    QFETCH(int, runHeight);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QCOMPARE(FormulaLabel::verticalSpan(labelHeight, runHeight), std::make_pair(top, bottom));
}

void TestFormulaLabel::markupFaces_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("faces");

    // The faces column holds plain ints, so the enum values are cast here and again where they are
    // compared.
    const auto faces = [](std::initializer_list<Face> list) {
        QList<int> result;
        for (Face face : list)
            result.append(int(face));
        return result;
    };
    QTest::newRow("plain") << QStringLiteral("abc") << QStringList{QStringLiteral("abc")}
                           << faces({Face::Text});
    // Cutting at each "$" gives "", "", "a", "", "", ">b" and "". The empty ones vanish without
    // leaving a piece or changing the face of the next.
    QTest::newRow("empty pieces skipped")
        << QStringLiteral("$$a$$$>b$") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << faces({Face::Text, Face::Small});
    QTest::newRow("every marker") << QStringLiteral("a$>b$<c$!d$~e")
                                  << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                 QStringLiteral("c"), QStringLiteral("d"),
                                                 QStringLiteral("e")}
                                  << faces({Face::Text, Face::Small, Face::SmallLow, Face::Strong,
                                            Face::Symbol});
    // A piece is skipped for being empty before its marker is taken off, so a lone ">" still
    // yields a small piece with no text.
    QTest::newRow("marker only") << QStringLiteral("$>") << QStringList{QString()} << faces({Face::Small});
    // A marker counts only as the first character after "$". The space before the second ">" makes
    // it ordinary text.
    QTest::newRow("marker kept inside a piece")
        << QStringLiteral("a>b$ >c") << QStringList{QStringLiteral("a>b"), QStringLiteral(" >c")}
        << faces({Face::Text, Face::Text});
    QTest::newRow("nothing") << QString() << QStringList{} << faces({});
}

void TestFormulaLabel::markupFaces() {
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, faces);

    const FormulaLabel::Fonts fonts = sheetFonts();
    const FormulaLabel::Run run = FormulaLabel::Layout(caption, fonts, 19);
    QCOMPARE(run.pieces.size(), std::size_t(texts.size()));
    // Stays 0 for the empty caption, whose box must then be the span of an empty run, 9 to 14.
    int runHeight = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const FormulaLabel::Piece& piece = run.pieces[std::size_t(i)];
        QCOMPARE(piece.text, texts[i]);
        QCOMPARE(int(piece.face), faces[i]);
        // Only the low small face sits on the run's bottom; all others hang from its top.
        if (piece.face == Face::SmallLow)
            QCOMPARE(piece.rect.bottom(), run.box.bottom());
        else
            QCOMPARE(piece.rect.top(), run.box.top());
        // Scaled by 4/3 piece by piece, and the largest result sets the height of the whole run.
        runHeight = std::max(runHeight, piece.rect.height() * 4 / 3);
    }
    QCOMPARE(run.box.top(), FormulaLabel::verticalSpan(19, runHeight).first);
    QCOMPARE(run.box.bottom() + 1, FormulaLabel::verticalSpan(19, runHeight).second);
}

void TestFormulaLabel::tabsExpanded() {
    const QFont font = arial(16, true);
    const QFontMetrics metrics(font);
    // Tab stops lie every eight average character widths, counted from the start of the text.
    const int stop = 8 * metrics.averageCharWidth();
    // Needed for the next check: if "ab" reached the first stop, the tab would go on to the
    // second.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("ab")) < stop);
    QCOMPARE(FormulaLabel::textWidth(font, QStringLiteral("ab\tc")), stop + metrics.horizontalAdvance('c'));
    // A tab that starts exactly on a stop moves a full stop further, so two tabs make two stops.
    QCOMPARE(FormulaLabel::textWidth(font, QStringLiteral("\t\t")), 2 * stop);
    QCOMPARE(FormulaLabel::textWidth(font, QStringLiteral("x Taille ")),
             metrics.horizontalAdvance(QStringLiteral("x Taille ")));
}

void TestFormulaLabel::exponentsDrawnRaised() {
    const FormulaLabel* label = form_->OHSymbLabel1;
    const FormulaLabel::Run run = FormulaLabel::Layout(label->caption(), sheetFonts(), label->height());
    const QFontMetrics text(sheetFonts()[0]);
    const QFontMetrics small(sheetFonts()[1]);
    // The rows of this label that the second formula line, just below, does not reach.
    const int top = label->y();
    // The row above the second label, 171, so that its ink cannot be mistaken for this label's in
    // the rows they share.
    const int bottom = form_->OHSymbLabel2->y() - 1;
    // Turns a piece's columns, counted from the label's left edge, into an area of the sheet
    // picture that covers rows 156 to 171.
    const auto columns = [&](int left, int width) {
        return QRect(label->x() + left, top, width, bottom - top + 1);
    };

    // The main text's baseline and x-height, from the "x" that opens "x Taille ".
    const QRect x = columns(run.pieces[2].rect.left(), text.horizontalAdvance('x'));
    const auto [xTop, xBottom] = inkRows(sheet_, x);
    // This also catches a missing "x", since inkRows would then return -1 for both rows. Ink on
    // the very top row is refused as well, because the glyph might be cut off there.
    QVERIFY(xTop > top && xBottom > xTop);

    for (const FormulaLabel::Piece& piece : run.pieces) {
        const QRect area = columns(piece.rect.left(), piece.rect.width());
        if (piece.face != Face::Small) {
            QVERIFY2(countPixels(sheet_, area, white) > 0, qPrintable(piece.text));
            // Finding none of the other colour shows that neighbouring pieces do not spill into
            // each other's columns.
            QCOMPARE(countPixels(sheet_, area, lightYellow), 0);
            continue;
        }
        QVERIFY2(countPixels(sheet_, area, lightYellow) > 0, qPrintable(piece.text));
        QCOMPARE(countPixels(sheet_, area, white), 0);

        // Its first digit stands on a baseline above the main text's and rises above the "x".
        const qsizetype digit = piece.text.indexOf(QLatin1Char('0'));
        // The digit need not come first: in "- 0,13" it is at index 2, so the width of "- " is
        // added to find its columns.
        QVERIFY(digit >= 0);
        const QRect zero = columns(piece.rect.left() + small.horizontalAdvance(piece.text.left(digit)),
                                   small.horizontalAdvance(QLatin1Char('0')));
        const auto [zeroTop, zeroBottom] = inkRows(sheet_, zero);
        QVERIFY2(zeroTop > top && zeroBottom > zeroTop, qPrintable(piece.text));
        // The digit must end at least two rows above the foot of the "x", so a difference of a
        // single row is not enough to count as raised.
        QVERIFY2(zeroBottom < xBottom - 1, qPrintable(piece.text));
        QVERIFY2(zeroTop < xTop, qPrintable(piece.text));
    }
    // Nothing is drawn right of the run.
    const QRect after = columns(run.box.width() + 2, label->width() - run.box.width() - 2);
    QCOMPARE(countPixels(sheet_, after, lightYellow) + countPixels(sheet_, after, white), 0);
}

QTEST_MAIN(TestFormulaLabel)
#include "tst_formulalabel.moc"
