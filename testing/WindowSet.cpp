/*
 * Builds the program's windows for a test and takes them down again. The constructor prepares the
 * application, sets the date, creates the instances and, if asked, shows the main window; the
 * destructor removes the instances first and then gives the date back to the clock.
 * printedWindowTexts reads the same global programform, so it needs a living WindowSet.
 */
#include "testing/WindowSet.h"

#include "testing/ModalAnswerer.h"

#include "controls/FlatComboBox.h"
#include "controls/FlatEdit.h"
#include "controls/FlatMaskEdit.h"
#include "controls/SpinEditInteger.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QDir>
#include <QTest>

void initializeTestApplication() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The cast gives null unless a QApplication already exists, so a test must create one before
    // its first WindowSet.
    solvaren::initializeApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

QString testOutputPath(const QString& fileName) {
    QDir().mkpath(QStringLiteral(SOLVAREN_TEST_OUTPUT_DIR));
    return QStringLiteral(SOLVAREN_TEST_OUTPUT_DIR "/") + fileName;
}

WindowSet::WindowSet(std::optional<std::chrono::year_month_day> today, bool show)
    : guard_(std::make_unique<UnansweredBoxGuard>()) {
    initializeTestApplication();
    // Set before the instances exist, so that anything they compute while being built already uses
    // this date.
    solvaren::setFixedToday(today);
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
    solvaren::setFixedToday(std::nullopt);
}

QStringList printedWindowTexts() {
    const Tprogramform& f = *programform;
    return {f.EditNOM->text(),         f.EditPRENOM->text(), f.EditNAISSANCE->fieldText(),
            f.EditEXAMEN->fieldText(), f.COMBOSEX->text(),   f.EDITTAILLE->text(),
            f.EDITPOIDS->text(),       f.COMBONAP->text(),   f.EDITBLACK->text(),
            f.EDITHARRIS->text(),      f.EDITROZA->text(),   f.EDITBESOIN1->text(),
            f.EDITBESOIN2->text(),     f.EDITBESOIN3->text()};
}
