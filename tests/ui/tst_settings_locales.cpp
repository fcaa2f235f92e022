#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/PictureBox.h"
#include "report/Impression.h"
#include "testing/ModalAnswerer.h"
#include "testing/PrintedPage.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

using namespace std::chrono;
using pagetext::PageWord;

namespace {

constexpr year_month_day Today2009{year{2009}, month{6}, day{15}};

// The sample patient's six results (man, 170 cm, 65 kg, Modérée, age 31 in 2009), as French settings show
// them.
const QStringList frenchResults{QStringLiteral("1601,66693208208"), QStringLiteral("1601,483"),
                                QStringLiteral("1598,609"),         QStringLiteral("2498,60041404804"),
                                QStringLiteral("2498,31348"),       QStringLiteral("2493,83004")};

QStringList resultsWithPoint(const QString& point) {
    QStringList texts = frenchResults;
    texts.replaceInStrings(QStringLiteral(","), point);
    return texts;
}

QStringList shownResults() {
    const Tprogramform& f = *programform;
    return {f.EDITBLACK->text(),   f.EDITHARRIS->text(),  f.EDITROZA->text(),
            f.EDITBESOIN1->text(), f.EDITBESOIN2->text(), f.EDITBESOIN3->text()};
}

// The locale the environment picks for one category, as the C library reads it: LC_ALL, the category's own
// variable, then LANG; without its encoding.
QString environmentLocale(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value.section(QLatin1Char('.'), 0, 0);
    }
    return QStringLiteral("C");
}

} // namespace

// The date fields, the results and the page under the system's settings: French, a year-first short date
// (Québec French, Swedish), a month-first one (American English) and another separator (German).
class TestSettings : public QObject {
    Q_OBJECT
public:
    explicit TestSettings(WindowPrinter& printer) : printer_(printer) {}

private slots:
    void initTestCase() {
        initializeTestApplication();
        startSettings_ = solvaren::userFormatSettings();
    }
    void cleanup() {
        solvaren::setUserFormatSettings(startSettings_);
        const bool unexpectedBox = !answers_.unexpected().isEmpty();
        answers_.clear();
        QVERIFY2(!unexpectedBox, "an unexpected box appeared");
    }

    // What the program reads at start under the test's environment (run under several by CTest).
    void startUpFollowsTheSystemSettings() {
        struct Dates {
            QString examination;
            QString sampleBirth;
            bool sampleFails; // month first reads the sample's 22 as the month
        };
        const QHash<QString, Dates> byDateLocale{
            {QStringLiteral("fr_FR"), {QStringLiteral("15/06/2009"), QStringLiteral("22/03/1978"), false}},
            {QStringLiteral("en_US"), {QStringLiteral("06/15/2009"), QStringLiteral("22/03/1978"), true}},
            {QStringLiteral("fr_CA"), {QStringLiteral("2009-06-15"), QStringLiteral("1978-03-22"), false}},
            {QStringLiteral("sv_SE"), {QStringLiteral("2009-06-15"), QStringLiteral("1978-03-22"), false}},
        };
        const QHash<QString, QString> pointOf{{QStringLiteral("fr_FR"), QStringLiteral(",")},
                                              {QStringLiteral("en_US"), QStringLiteral(".")},
                                              {QStringLiteral("fr_CA"), QStringLiteral(",")}};
        const QString dateLocale = environmentLocale("LC_TIME");
        const QString numberLocale = environmentLocale("LC_NUMERIC");
        if (!byDateLocale.contains(dateLocale) || !pointOf.contains(numberLocale))
            QSKIP(qPrintable(QStringLiteral("no expectations for ") + dateLocale + QLatin1Char('/') +
                             numberLocale));
        const Dates expected = byDateLocale[dateLocale];
        const QString point = pointOf[numberLocale];

        if (expected.sampleFails)
            answers_.expect(QStringLiteral("OK"));
        WindowSet windows(Today2009);
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(programform->EditEXAMEN->fieldText(), expected.examination);
        QCOMPARE(programform->EditNAISSANCE->fieldText(), expected.sampleBirth);
        if (expected.sampleFails) {
            QCOMPARE(answers_.seen().first().text,
                     QStringLiteral("'22/03/1978' n'est pas une date correcte."));
            QCOMPARE(shownResults(), QStringList(6));
            return;
        }
        QCOMPARE(shownResults(), resultsWithPoint(point));
    }

    void theDatesFollowTheDateSettings_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("examination"); // 15 June 2009
        QTest::addColumn<QString>("sampleBirth"); // 22 March 1978
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("typed"); // 22 March 1978, in the field's order
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("point");
        const auto row = [](const char* locale, const char* examination, const char* sampleBirth,
                            const char* empty, const char* typed, const char* birth, const char* point) {
            QTest::newRow(locale) << QString::fromLatin1(locale) << QString::fromLatin1(examination)
                                  << QString::fromLatin1(sampleBirth) << QString::fromLatin1(empty)
                                  << QString::fromLatin1(typed) << QString::fromLatin1(birth)
                                  << QString::fromLatin1(point);
        };
        row("fr_FR", "15/06/2009", "22/03/1978", "  /  /    ", "22031978", "22/03/1978", ",");
        row("fr_CA", "2009-06-15", "1978-03-22", "    -  -  ", "19780322", "1978-03-22", ",");
        row("sv_SE", "2009-06-15", "1978-03-22", "    -  -  ", "19780322", "1978-03-22", ",");
        // Month first, the sample's "22/03/1978" is no date: the first calculation says so.
        row("en_US", "06/15/2009", "22/03/1978", "  /  /    ", "03221978", "03/22/1978", ".");
        row("de_DE", "15.06.2009", "22.03.1978", "  .  .    ", "22031978", "22.03.1978", ",");
    }

    // Today in the examination field, the sample and a typed birth date in the fields' order, the same
    // results as under French settings, and the page printing both dates as the fields show them.
    void theDatesFollowTheDateSettings() {
        QFETCH(QString, locale);
        QFETCH(QString, examination);
        QFETCH(QString, sampleBirth);
        QFETCH(QString, empty);
        QFETCH(QString, typed);
        QFETCH(QString, birth);
        QFETCH(QString, point);
        solvaren::setUserFormatSettings(solvaren::formatSettingsOf(QLocale(locale)));

        const bool monthFirst = locale == QLatin1String("en_US");
        if (monthFirst)
            answers_.expect(QStringLiteral("OK"));
        WindowSet windows(Today2009);
        QTRY_VERIFY(answers_.allAnswered());
        QCOMPARE(programform->EditEXAMEN->fieldText(), examination);
        QCOMPARE(programform->EditNAISSANCE->fieldText(), sampleBirth);
        QCOMPARE(shownResults(), monthFirst ? QStringList(6) : resultsWithPoint(point));

        // Emptied, the field reads as no date at all: nothing is calculated and nothing is said.
        solvaren::FlatMaskEdit* field = programform->EditNAISSANCE;
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->fieldText(), empty);
        QTest::mouseClick(programform->Image10, Qt::LeftButton);
        QCOMPARE(answers_.seen().size(), monthFirst ? 1 : 0);

        QTest::keyClicks(field, typed);
        QCOMPARE(field->fieldText(), birth);
        QTest::mouseClick(programform->Image10, Qt::LeftButton);
        QCOMPARE(shownResults(), resultsWithPoint(point));
        QVERIFY(programform->grab().save(testOutputPath(QStringLiteral("main-window-") + locale + ".png")));

        const QList<PageWord> page = printer_.print(answers_, QStringLiteral("page-") + locale);
        QVERIFY(!page.isEmpty());
        QCOMPARE(printedIn(page, QuickReportImage->QRLabel4), birth);
        QCOMPARE(printedIn(page, QuickReportImage->QRLabel5), examination);
        QCOMPARE(printedIn(page, QuickReportImage->QRLabel12), resultsWithPoint(point)[2]);
    }

private:
    solvaren::FormatSettings startSettings_;
    ModalAnswerer answers_;
    WindowPrinter& printer_;
};

int main(int argc, char* argv[]) {
    QTEST_SET_MAIN_SOURCE_PATH
    return runWithWindowPrinter<TestSettings>(argc, argv);
}
#include "tst_settings_locales.moc"
