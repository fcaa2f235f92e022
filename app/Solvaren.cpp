#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The title, the icon, Qt's French texts, the fonts and the user's settings.
    shell::InitializeApplication(application);

    // programform, ProposForm, QuickReportImage and FormuleForm, created once in this order and kept until
    // the process ends.
    const InstanceSet instances;

    // Showing the main window runs the first calculation.
    programform->show();
    return QApplication::exec();
}
