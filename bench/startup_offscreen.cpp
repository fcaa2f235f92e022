// The program's start-up offscreen, where no X server can watch it: the steps of main in the same order
// (the application, its settings, the four single instances, the main window shown), ending after the main
// window's first paint. Under X the driver measures the real program from outside instead.

#include "bench/FirstPaint.h"
#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>

using namespace solvaren;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    solvaren::initializeApplication(application);
    const InstanceSet instances;
    QuitAfterFirstPaint quitAfterFirstPaint(*programform);
    programform->show();
    return QApplication::exec();
}
