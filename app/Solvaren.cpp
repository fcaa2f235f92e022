#include "report/Impression.h"
#include "ui/Propos.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>

#include <memory>

#ifdef SOLVAREN_QUIT_AFTER_FIRST_PAINT
#include "bench/FirstPaint.h"
#endif

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    shell::InitializeApplication(application);

    // The four single instances, created once in this order and kept until the process ends; the first is
    // the main window.
    auto mainWindow = std::make_unique<Tprogramform>();
    programform = mainWindow.get();
    auto about = std::make_unique<TProposForm>();
    ProposForm = about.get();
    auto report = std::make_unique<TQuickReportImage>();
    QuickReportImage = report.get();
    auto formulas = std::make_unique<TFormuleForm>();
    FormuleForm = formulas.get();

#ifdef SOLVAREN_QUIT_AFTER_FIRST_PAINT
    // The start-up benchmark's build of the program: it ends once the main window has been painted.
    QuitAfterFirstPaint quitAfterFirstPaint(*programform);
#endif
    // Showing the main window runs the first calculation.
    programform->show();
    const int status = QApplication::exec();

    formulas.reset();
    report.reset();
    about.reset();
    mainWindow.reset();
    return status;
}
