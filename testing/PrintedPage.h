#pragma once

// The main window's page as a person gets it: "Imprimer" clicked, Oui answered, the page printed on the
// tests' own print server and read back.

#include "controls/PictureBox.h"
#include "testing/ModalAnswerer.h"
#include "testing/PageText.h"
#include "testing/PrivateScheduler.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"

#include <QApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

// Made before the application object, as the print server it starts must be (PrivateScheduler).
class WindowPrinter {
public:
    // Prints the main window with answers expecting the confirmation; the page's words, none (with a warning
    // saying why) when no page came out. The server starts at the first call; name names the files left.
    QList<pagetext::PageWord> print(ModalAnswerer& answers, const QString& name) {
        if (!started_) {
            const QStringList missing = printserver::PrivateScheduler::missingTools();
            if (!missing.isEmpty()) {
                qWarning("CUPS or poppler tools missing: %s", qPrintable(missing.join(QStringLiteral(", "))));
                return {};
            }
            const QString error = scheduler_.start();
            if (!error.isEmpty() || !scheduler_.addQueue()) {
                qWarning("no print server: %s", qPrintable(error + scheduler_.log().right(3000)));
                return {};
            }
            started_ = true;
        }
        const qsizetype jobs = scheduler_.jobs().size();
        answers.expect(QStringLiteral("&Oui"));
        QTest::mouseClick(programform->Image11, Qt::LeftButton);
        if (!answers.allAnswered() || !scheduler_.waitForJobs(jobs + 1)) {
            qWarning("no page came out: %s", qPrintable(scheduler_.log().right(3000)));
            return {};
        }
        const QString pdf = scheduler_.path(name + QStringLiteral(".pdf"));
        QFile::remove(pdf);
        if (!QFile::copy(scheduler_.output(), pdf))
            return {};
        pagetext::runTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                           QStringLiteral("-singlefile"), pdf, testOutputPath(name)});
        return pagetext::wordsOf(pdf);
    }

    void stop() { scheduler_.stop(); }

private:
    printserver::PrivateScheduler scheduler_;
    bool started_ = false;
};

// The words printed in a value field of the page, joined by single blanks; the field's box is the one the
// page template gives it.
inline QString printedIn(const QList<pagetext::PageWord>& page, const solvaren::ReportElement* field) {
    for (const pagetext::TemplateText& row : pagetext::pageTemplate()) {
        if (field->name() == QLatin1String(row.name))
            return pagetext::joined(pagetext::wordsIn(page, pagetext::onSheet(row.box)));
    }
    return QStringLiteral("(no such field in the page template: %1)").arg(field->name());
}

// Runs a test object that prints the main window, made with the one WindowPrinter: the printer comes first,
// then the application object, then the test.
template <typename Test> int runWithWindowPrinter(int argc, char* argv[]) {
    WindowPrinter printer;
    QApplication application(argc, argv);
    Test test(printer);
    const int status = QTest::qExec(&test, argc, argv);
    printer.stop();
    return status;
}
