#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>

#ifdef SOLVAREN_QUIT_AFTER_FIRST_PAINT
#include "bench/FirstPaint.h"
#endif

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The title, the icon, Qt's French texts, the fonts and the user's settings.
    shell::InitializeApplication(application);

    // programform, ProposForm, QuickReportImage and FormuleForm, created once in this order and kept until
    // the process ends.
    const InstanceSet instances;

#ifdef SOLVAREN_QUIT_AFTER_FIRST_PAINT
    // The start-up benchmark's build of the program: it ends once the main window has been painted.
    QuitAfterFirstPaint quitAfterFirstPaint(*programform);
#endif
    // Showing the main window runs the first calculation.
    programform->show();
    return QApplication::exec();
}
