// The start-up floor: a bare Qt application showing the floor window. With --quit-after-first-paint it ends
// after its first paint and prints when that was (the offscreen measure); without, it runs until the
// driver, which watched its first drawing on the X screen, ends it.

#include "bench/FirstPaint.h"
#include "bench/FloorWindow.h"

#include <QApplication>

#include <cstring>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FloorWindow window;
    std::optional<QuitAfterFirstPaint> quitAfterFirstPaint;
    if (argc > 1 && std::strcmp(argv[1], "--quit-after-first-paint") == 0)
        quitAfterFirstPaint.emplace(window);
    window.show();
    return QApplication::exec();
}
