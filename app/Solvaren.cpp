#include "app/CommandLine.h"
#include "app/StandardStreams.h"
#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace solvaren;

namespace {

// The main window is frameless and centred on the screen, which a Wayland client cannot do: it places none
// of its windows. So when the user has chosen no platform, an X server on DISPLAY (XWayland on a Wayland
// desktop) is taken first, Wayland only when none answers. Qt tries the platforms of the list in order.
bool preferX11() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return true;
}

// Qt ends a program whose platform cannot start with an abort and a core dump, advising to reinstall it.
// Without a graphical session the program says so plainly and ends with a failure status instead. The
// handler is in place only while the application object is built, where the platform starts.
QtMessageHandler qtMessageHandler = nullptr;

void exitWithoutPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, message);
        return;
    }
    std::fputs("solvaren : aucun affichage graphique n'est accessible (DISPLAY, WAYLAND_DISPLAY ou "
               "QT_QPA_PLATFORM) : le programme ne peut pas démarrer.\n",
               stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char* argv[]) {
    reopenClosedStandardStreams();
    ignoreBrokenPipes();
    // A usage, the version or a refused argument is answered before the application object, which connects
    // to the display; Qt's own options are left for it.
    if (const int status = answerCommandLine(argc, argv); status >= 0)
        return status;
    const bool preferredX11 = preferX11();
    qtMessageHandler = qInstallMessageHandler(exitWithoutPlatform);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    if (const int status = refuseArgumentsLeft(argc, argv); status >= 0)
        return status;
    // The choice is this program's own: what it starts (the mail program of a link) chooses for itself.
    if (preferredX11)
        qunsetenv("QT_QPA_PLATFORM");
    // The title, the icon, Qt's French texts, the fonts and the user's settings.
    solvaren::initializeApplication(application);

    // programform, ProposForm, QuickReportImage and FormuleForm, created once in this order and kept until
    // the process ends.
    const InstanceSet instances;
    // A signal to end, from the session's logout or a kill, ends the program as its quit does.
    solvaren::endOnTerminationSignals();

    // Showing the main window runs the first calculation.
    programform->show();
    return QApplication::exec();
}
