/*
 * Builds the program's windows for a test and publishes each through the global pointer that the
 * program uses, then optionally shows the main window and waits for it to become active. Start-up
 * settings and the fixed date are applied first, so the windows are constructed under them. The
 * destructor deletes the windows in reverse order, then lifts the fixed date.
 */
#include "tests/support/WindowSet.h"

#include "report/Impression.h"
#include "ui/Propos.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QDir>
#include <QTest>

void InitializeTestApplication() {
    static bool done = false;
    if (done)
        return;
    done = true;
    shell::InitializeApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

QString TestOutputPath(const QString& fileName) {
    QDir().mkpath(QStringLiteral(SOLVAREN_TEST_OUTPUT_DIR));
    return QStringLiteral(SOLVAREN_TEST_OUTPUT_DIR "/") + fileName;
}

WindowSet::WindowSet(std::optional<std::chrono::year_month_day> today, bool show) {
    InitializeTestApplication();
    shell::SetFixedToday(today);
    programform_ = std::make_unique<Tprogramform>();
    programform = programform_.get();
    proposForm_ = std::make_unique<TProposForm>();
    ProposForm = proposForm_.get();
    report_ = std::make_unique<TQuickReportImage>();
    QuickReportImage = report_.get();
    formuleForm_ = std::make_unique<TFormuleForm>();
    FormuleForm = formuleForm_.get();
    if (show) {
        programform->show();
        programform->activateWindow();
        // Failing to become active only warns: tests that do not depend on the focus can still
        // run.
        if (!QTest::qWaitForWindowActive(programform))
            qWarning("the main window did not become active");
    }
}

WindowSet::~WindowSet() {
    formuleForm_.reset();
    FormuleForm = nullptr;
    report_.reset();
    QuickReportImage = nullptr;
    proposForm_.reset();
    ProposForm = nullptr;
    programform_.reset();
    programform = nullptr;
    shell::SetFixedToday(std::nullopt);
}
