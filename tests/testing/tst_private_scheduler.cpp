// The private print server's wait for a page: it ends with the reason as soon as no page can come out,
// instead of waiting out its time-out.

#include "testing/PrivateScheduler.h"

#include <QObject>
#include <QString>
#include <QTest>

using printserver::PrivateScheduler;

class TestPrivateScheduler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStringList missing = PrivateScheduler::missingTools();
        for (const QString& tool : {QStringLiteral("lp"), QStringLiteral("cupsdisable")}) {
            if (printserver::findTool(tool).isEmpty())
                missing.append(tool);
        }
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("CUPS or poppler tools missing: ") + missing.join(u", ")));
    }

    // A page handed to a queue that cannot print it. The wait is given far more time than the scheduler
    // needs to stop the job, so a wait that ends by its time-out says "ms passed" instead of the reason.
    void aQueueThatCannotPrintEndsTheWaitAtOnce_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("queue disabled") << QStringLiteral("disable") << QStringLiteral("the queue stopped");
        QTest::newRow("filter fails") << QStringLiteral("filter") << QStringLiteral("processing-stopped");
        QTest::newRow("scheduler ended")
            << QStringLiteral("stop") << QStringLiteral("the scheduler is not running");
    }
    void aQueueThatCannotPrintEndsTheWaitAtOnce() {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        PrivateScheduler scheduler;
        const QString error = scheduler.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(scheduler.addQueue());
        if (fault == QLatin1String("filter")) {
            // The queue's one filter is a program that fails at once.
            QByteArray description(printserver::printerDescription);
            description.replace("application/pdf 0 -", "application/pdf 0 /bin/false");
            QVERIFY(printserver::writeFile(scheduler.path(QStringLiteral("failing.ppd")), description));
            QVERIFY(scheduler.client(QStringLiteral("lpadmin"),
                                     {QStringLiteral("-p"), printserver::queueName, QStringLiteral("-P"),
                                      scheduler.path(QStringLiteral("failing.ppd"))}));
        } else if (fault == QLatin1String("disable")) {
            QVERIFY(scheduler.client(QStringLiteral("cupsdisable"), {printserver::queueName}));
        }
        const QString page = scheduler.path(QStringLiteral("page.pdf"));
        QVERIFY(printserver::writeFile(page, minimalPdf()));
        QVERIFY(scheduler.client(QStringLiteral("lp"), {QStringLiteral("-d"), printserver::queueName, page}));
        if (fault == QLatin1String("stop"))
            scheduler.stop();

        const QString why = scheduler.jobsDone(1, 30000);
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY2(!why.contains(QLatin1String("ms passed")), qPrintable(why));
        if (fault != QLatin1String("stop"))
            QVERIFY2(why.contains(QLatin1String("the scheduler's log ends:\n")), qPrintable(why));
    }

    // A queue that prints ends the wait with nothing to say.
    void aPrintedPageEndsTheWaitWithoutAReason() {
        PrivateScheduler scheduler;
        const QString error = scheduler.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(scheduler.addQueue());
        const QString page = scheduler.path(QStringLiteral("page.pdf"));
        QVERIFY(printserver::writeFile(page, minimalPdf()));
        QVERIFY(scheduler.client(QStringLiteral("lp"), {QStringLiteral("-d"), printserver::queueName, page}));
        QCOMPARE(scheduler.jobsDone(1), QString());
        QCOMPARE(scheduler.jobs().first().state, QStringLiteral("completed"));
    }

private:
    // One empty A4 page.
    static QByteArray minimalPdf() {
        const QByteArray objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"};
        QByteArray pdf = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        for (qsizetype i = 0; i < 3; ++i) {
            offsets.append(pdf.size());
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const qsizetype table = pdf.size();
        pdf += "xref\n0 4\n0000000000 65535 f \n";
        for (qsizetype offset : offsets)
            pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
        return pdf;
    }
};

QTEST_GUILESS_MAIN(TestPrivateScheduler)
#include "tst_private_scheduler.moc"
