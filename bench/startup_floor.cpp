// The start-up floor: a bare Qt application showing the floor window, ending after its first paint.

#include "bench/FirstPaint.h"
#include "bench/FloorWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FloorWindow window;
    QuitAfterFirstPaint quitAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}
