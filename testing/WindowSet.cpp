#include "testing/WindowSet.h"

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
    instances_.emplace();
    if (show) {
        programform->show();
        programform->activateWindow();
        if (!QTest::qWaitForWindowActive(programform))
            qWarning("the main window did not become active");
    }
}

WindowSet::~WindowSet() {
    instances_.reset();
    shell::SetFixedToday(std::nullopt);
}
