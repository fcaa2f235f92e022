#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/PictureBox.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QLocale>
#include <QTest>

using namespace std::chrono;

// Runs under French and under English settings: numbers and dates follow the system's settings, read once
// at start.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initializeTestApplication(); }

    void numbersAndDatesFollowTheSystemSettings() {
        const bool french = QLocale::system().language() == QLocale::French;
        const solvaren::FormatSettings& format = solvaren::userFormatSettings();
        QCOMPARE(QString::fromStdString(format.decimalSeparator), QLocale::system().decimalPoint());
        QCOMPARE(format.dateSeparator, std::string("/"));

        ModalAnswerer answers;
        // English settings read the sample birth date month first: the first calculation fails and says so.
        if (!french)
            answers.expect(QStringLiteral("OK"));
        WindowSet windows(year_month_day{year{2009}, month{6}, day{15}});
        QTRY_VERIFY(answers.allAnswered());
        QVERIFY(answers.unexpected().isEmpty());
        if (french) {
            QCOMPARE(programform->EditEXAMEN->fieldText(), QStringLiteral("15/06/2009"));
            QCOMPARE(programform->EDITBLACK->text(), QStringLiteral("1601,66693208208"));
            return;
        }
        QCOMPARE(answers.seen().first().text, QStringLiteral("'22/03/1978' n'est pas une date correcte."));
        QCOMPARE(programform->EDITBLACK->text(), QString());
        QCOMPARE(programform->EditEXAMEN->fieldText(), QStringLiteral("06/15/2009"));
        programform->EditNAISSANCE->setFieldText(QStringLiteral("03/22/1978"));
        QTest::mouseClick(programform->Image10, Qt::LeftButton);
        QCOMPARE(programform->EDITBLACK->text(), QStringLiteral("1601.66693208208"));
        QCOMPARE(programform->EDITBESOIN3->text(), QStringLiteral("2493.83004"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings_locales.moc"
