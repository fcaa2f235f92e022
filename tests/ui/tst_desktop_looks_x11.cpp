// The three windows drawn on an X screen under the colours, styles and themes a desktop may choose: a
// Plasma colour scheme read by Qt's KDE theme, GTK's dark theme through Qt's GTK 3 theme, and a dark Qt
// style named by the user. Each is drawn by a program of its own (this one, started again with --render),
// since the theme and the style are taken when the application starts; the windows must match those drawn
// on the plain desktop pixel for pixel, and the boxes' texts must stand out from their faces.
#include "testing/WindowSet.h"
#include "ui/InstanceSet.h"
#include "ui/Propos.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace std::chrono;

namespace {

const QStringList windowNames = {QStringLiteral("main"), QStringLiteral("formulas"), QStringLiteral("about")};

double luminance(const QColor& color) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Draws the three windows into DIR and writes, for the confirmation box, one line per text with the
// contrast of its colour on the face beneath it.
int render(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    WindowSet windows(year_month_day{year{2009}, month{6}, day{15}}, false);
    const QList<QWidget*> shown = {programform, FormuleForm, ProposForm};
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->grab().toImage().save(dir + QLatin1Char('/') + windowNames[i] + QStringLiteral(".png"));

    QFile report(dir + QStringLiteral("/box.txt"));
    if (!report.open(QIODevice::WriteOnly))
        return 2;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        const QColor face = box->palette().color(QPalette::Window);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const double ratio = contrast(label->palette().color(QPalette::WindowText), face);
            report.write(QStringLiteral("%1\t%2\n").arg(label->text()).arg(ratio).toUtf8());
        }
        for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            const QPalette colors = button->palette();
            const double ratio = contrast(colors.color(QPalette::ButtonText), colors.color(QPalette::Button));
            report.write(QStringLiteral("%1\t%2\n").arg(button->text()).arg(ratio).toUtf8());
        }
        box->reject();
    });
    poll.start();
    solvaren::confirm(QStringLiteral("Voulez-vous vraiment quitter le programme ?"));
    return 0;
}

} // namespace

class TestDesktopLooks : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString plain_;

    // Runs the drawing program under the given environment into a folder of its own.
    QString drawnUnder(const QString& name, const QStringList& variables, QString* problem) {
        const QString dir = work_.filePath(name);
        QDir().mkpath(dir);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable :
             {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION",
              "KDE_SESSION_VERSION", "GTK_THEME", "DESKTOP_SESSION"})
            environment.remove(QLatin1String(variable));
        // A home and a configuration of the run's own, where a fixture may put a desktop's settings.
        environment.insert(QStringLiteral("HOME"), dir);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
        for (const QString& variable : variables) {
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        QProcess drawing;
        drawing.setProcessEnvironment(environment);
        drawing.setProcessChannelMode(QProcess::ForwardedChannels);
        drawing.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--render"), dir});
        if (!drawing.waitForFinished(60000) || drawing.exitStatus() != QProcess::NormalExit ||
            drawing.exitCode() != 0)
            *problem = QStringLiteral("the drawing under %1 failed").arg(name);
        return dir;
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run through testing/xvfb-session.sh)");
        QVERIFY(work_.isValid());
        QString problem;
        plain_ = drawnUnder(QStringLiteral("plain"), {}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void theWindowsKeepTheirLook_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("needs");
        QTest::newRow("the plain desktop") << QStringList{} << QString();
        QTest::newRow("Qt's KDE theme, a dark colour scheme")
            << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("KDE_FULL_SESSION=true"),
                           QStringLiteral("KDE_SESSION_VERSION=5"), QStringLiteral("KDEGLOBALS=dark")}
            << QString();
        // Black faces, white texts and a yellow selection, in a bold and larger desktop font.
        QTest::newRow("Qt's KDE theme, an inverse high-contrast scheme")
            << QStringList{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("KDE_FULL_SESSION=true"),
                           QStringLiteral("KDE_SESSION_VERSION=5"),
                           QStringLiteral("KDEGLOBALS=high-contrast-inverse")}
            << QString();
        QTest::newRow("Qt's GTK 3 theme, Adwaita dark")
            << QStringList{QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3"),
                           QStringLiteral("GTK_THEME=Adwaita:dark")}
            << QStringLiteral("platformthemes/libqgtk3.so");
        QTest::newRow("Qt's GTK 3 theme, inverse high contrast")
            << QStringList{QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3"),
                           QStringLiteral("GTK_THEME=HighContrastInverse")}
            << QStringLiteral("platformthemes/libqgtk3.so");
        QTest::newRow("the Adwaita-Dark style")
            << QStringList{QStringLiteral("QT_STYLE_OVERRIDE=Adwaita-Dark")}
            << QStringLiteral("styles/adwaita.so");
    }

    void theWindowsKeepTheirLook() {
        QFETCH(QStringList, variables);
        QFETCH(QString, needs);
        if (!needs.isEmpty() &&
            !QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + needs))
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(needs)));
        const QString name =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString dir = work_.filePath(name);
        // KDEGLOBALS=NAME stands for the colour scheme in the fixture kdeglobals-NAME, as KDE's settings.
        const QString scheme = QStringLiteral("KDEGLOBALS=");
        for (const QString& variable : std::as_const(variables)) {
            if (!variable.startsWith(scheme))
                continue;
            QDir().mkpath(dir + QStringLiteral("/config"));
            QVERIFY(QFile::copy(QStringLiteral(SOLVAREN_FIXTURES_DIR "/kdeglobals-") +
                                    variable.mid(scheme.size()),
                                dir + QStringLiteral("/config/kdeglobals")));
        }
        variables.removeIf([&scheme](const QString& variable) { return variable.startsWith(scheme); });
        QString problem;
        drawnUnder(name, variables, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        for (const QString& window : windowNames) {
            const QImage expected(plain_ + QLatin1Char('/') + window + QStringLiteral(".png"));
            const QImage drawn(dir + QLatin1Char('/') + window + QStringLiteral(".png"));
            QVERIFY2(!expected.isNull() && !drawn.isNull(), qPrintable(window));
            QCOMPARE(drawn.size(), expected.size());
            int differing = 0;
            QRect where;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (drawn.pixel(x, y) != expected.pixel(x, y)) {
                        ++differing;
                        where |= QRect(x, y, 1, 1);
                    }
            if (differing > 0)
                drawn.save(testOutputPath(name + QLatin1Char('-') + window + QStringLiteral(".png")));
            QVERIFY2(differing == 0,
                     qPrintable(QStringLiteral("%1: %2 pixels differ from the plain desktop's, "
                                               "within %3, %4, %5 x %6")
                                    .arg(window)
                                    .arg(differing)
                                    .arg(where.x())
                                    .arg(where.y())
                                    .arg(where.width())
                                    .arg(where.height())));
        }

        QFile box(dir + QStringLiteral("/box.txt"));
        QVERIFY(box.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(box.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The question and both buttons.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
        for (const QString& line : lines) {
            const double ratio = line.section(QLatin1Char('\t'), 1).toDouble();
            // Four and a half to one: the contrast asked of ordinary text for it to be read easily.
            QVERIFY2(ratio >= 4.5, qPrintable(line));
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--render") == 0)
        return render(argc, argv);
    QApplication application(argc, argv);
    TestDesktopLooks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_looks_x11.moc"
