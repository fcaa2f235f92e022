#include "report/Impression.h"
#include "testing/WindowSet.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

namespace {

// The value fields' letters: Arial bold, 16 px.
QFont valueFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

// A line fits its box when its measured width plus one pixel is within the box: each case is tried at
// exactly that width, one pixel less and one more. Every character here is several pixels wide, so a pixel
// more or less never lets one more character in.
class TestTextLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }

    void atTheFittingWidth_data();
    void atTheFittingWidth();
};

void TestTextLines::atTheFittingWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<QStringList>("lines");

    const QFontMetrics metrics(valueFont());
    const auto fitting = [&](const QString& line) { return metrics.horizontalAdvance(line) + 1; };

    const QString word = QStringLiteral("1601,483");
    const int wordFits = fitting(word);
    QTest::newRow("one word, one pixel less: cut") << word << wordFits - 1 << QStringList{word.chopped(1)};
    QTest::newRow("one word, exactly") << word << wordFits << QStringList{word};
    QTest::newRow("one word, one pixel more") << word << wordFits + 1 << QStringList{word};

    const QString words = QStringLiteral("JEAN PAUL");
    const int wordsFit = fitting(words);
    QTest::newRow("two words, one pixel less: two lines")
        << words << wordsFit - 1 << QStringList{QStringLiteral("JEAN "), QStringLiteral("PAUL")};
    QTest::newRow("two words, exactly") << words << wordsFit << QStringList{words};
    QTest::newRow("two words, one pixel more") << words << wordsFit + 1 << QStringList{words};

    // A word wider than its box keeps the leading characters that fit by the same rule.
    const QString kept = QStringLiteral("1601,4");
    const int keptFits = fitting(kept);
    QTest::newRow("cut word, one pixel less") << word << keptFits - 1 << QStringList{kept.chopped(1)};
    QTest::newRow("cut word, exactly") << word << keptFits << QStringList{kept};
    QTest::newRow("cut word, one pixel more") << word << keptFits + 1 << QStringList{kept};
}

void TestTextLines::atTheFittingWidth() {
    QFETCH(QString, text);
    QFETCH(int, boxWidth);
    QFETCH(QStringList, lines);

    const QFontMetrics metrics(valueFont());
    QCOMPARE(solvaren::breakTextLines(text, metrics, boxWidth), lines);
}

QTEST_MAIN(TestTextLines)
#include "tst_text_lines.moc"
