// Where the confirmation and failure boxes stand on an X screen, as xwininfo reports them: centred on the
// screen whatever their size, over the main window. Runs on a virtual X screen of its own
// (testing/xvfb-session.sh, 1280 x 1024), with Qt's xcb platform and no window manager.
#include "testing/ModalAnswerer.h"
#include "testing/WindowSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace std::chrono;

namespace {

// A window's place and size on the X screen, as xwininfo prints them.
QRect nativeGeometry(WId window) {
    QProcess xwininfo;
    const QStringList arguments{QStringLiteral("-id"), QString::number(window)};
    xwininfo.start(QStringLiteral("xwininfo"), arguments);
    if (!xwininfo.waitForFinished(10000))
        return {};
    const QString output = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const auto value = [&output](const char* name) {
        const QRegularExpression line(QStringLiteral("^\\s*%1:\\s+(-?\\d+)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(output).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The frame a window manager put around a window, as it tells in _NET_FRAME_EXTENTS (left, right, top,
// bottom); none while it has told nothing.
QMargins frameExtents(WId window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(10000))
        return {};
    const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch found = extents.match(QString::fromUtf8(xprop.readAllStandardOutput()));
    if (!found.hasMatch())
        return {};
    return QMargins(found.captured(1).toInt(), found.captured(3).toInt(), found.captured(2).toInt(),
                    found.captured(4).toInt());
}

// Opens a box with `open`; once it is on the screen, reads where it stands and closes it.
QRect whereTheBoxStands(const std::function<void()>& open) {
    QRect seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        poll.stop();
        seen = nativeGeometry(modal->winId());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll.start();
    open();
    return seen;
}

// The place a box's native window asks for as it is mapped: the window is shown the box's place and size
// just before the window manager is asked to map it.
class PlaceAtMapping final : public QObject {
public:
    PlaceAtMapping() { QCoreApplication::instance()->installEventFilter(this); }

    QRect asked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && asked.isNull())
            if (auto* window = qobject_cast<QWindow*>(watched);
                window && qobject_cast<QMessageBox*>(QWidget::find(window->winId())))
                asked = window->geometry();
        return false;
    }
};

} // namespace

class TestBoxes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run through testing/xvfb-session.sh)");
        initializeTestApplication();
    }

    void centredOnTheScreen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("quit confirmation")
            << 0 << QStringLiteral("Voulez-vous vraiment quitter le programme ?           ");
        QTest::newRow("print confirmation")
            << 0 << QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");
        QTest::newRow("failure box") << 1 << QStringLiteral("Division par zéro en virgule flottante");
        QTest::newRow("long failure box")
            << 1
            << QStringLiteral(
                   "L'impression a échoué : le serveur d'impression a refusé le travail, car l'imprimante "
                   "par défaut n'accepte plus de travaux depuis qu'elle a été arrêtée par "
                   "l'administrateur du système");
    }

    void centredOnTheScreen() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        WindowSet windows(year_month_day{year{2009}, month{6}, day{15}});
        QVERIFY(QTest::qWaitForWindowExposed(programform));
        const QRect box = whereTheBoxStands([&] {
            if (kind == 0)
                solvaren::confirm(text);
            else
                solvaren::showFailureBox(text);
        });
        QVERIFY2(box.isValid(), "no box appeared");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen.size(), QSize(1280, 1024));
        // Centred to the pixel: an odd size leaves half a pixel either way.
        const QString where = QStringLiteral("the box at %1, %2, %3 x %4")
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height());
        QVERIFY2(std::abs(2 * box.x() + box.width() - 1280) <= 1, qPrintable(where));
        QVERIFY2(std::abs(2 * box.y() + box.height() - 1024) <= 1, qPrintable(where));
    }

    // Last, since the window manager stays: openbox frames the boxes, and the frame stands centred.
    void centredWithTheirFrame_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("quit confirmation") << 0;
        QTest::newRow("failure box") << 1;
    }

    void centredWithTheirFrame() {
        QFETCH(int, kind);
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            QSKIP("openbox is not installed");
        if (openbox_.state() == QProcess::NotRunning) {
            // Its settings and log in a folder of its own, apart from another test's openbox.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), openboxHome_.path());
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                               openboxHome_.filePath(QStringLiteral("config")));
            environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                               openboxHome_.filePath(QStringLiteral("cache")));
            openbox_.setProcessEnvironment(environment);
            // openbox names itself on the root window before it has settled: a window mapped in between
            // is dropped unmanaged. It runs its --startup command only once it manages windows, so that
            // command's mark is what the test waits for, or openbox's end.
            const QString ready = openboxHome_.filePath(QStringLiteral("ready"));
            openbox_.start(QStringLiteral("openbox"),
                           {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                            QStringLiteral("touch ") + ready});
            QVERIFY(openbox_.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || openbox_.state() == QProcess::NotRunning, 60000);
            QVERIFY2(openbox_.state() == QProcess::Running,
                     qPrintable(QStringLiteral("openbox ended: ") + openbox_.readAllStandardError()));
        }
        WindowSet windows(year_month_day{year{2009}, month{6}, day{15}});
        QVERIFY(QTest::qWaitForWindowExposed(programform));
        // The manager frames the box as it maps it: once the manager has told the frame, it is read until
        // it stands centred, some forty turns at most, which a box that moved after its mapping may need.
        // The box is answered here, so that no guard closes it meanwhile.
        const auto centred = [](const QRect& r) {
            return r.isValid() && std::abs(2 * r.x() + r.width() - 1280) <= 1 &&
                   std::abs(2 * r.y() + r.height() - 1024) <= 1;
        };
        QRect box;
        QRect inside;
        PlaceAtMapping mapping;
        ModalAnswerer answerer;
        answerer.answerWith([&](QMessageBox& shown, const ModalAnswerer::Seen&) {
            for (int turn = 0; turn < 40 && !centred(box); ++turn) {
                QTest::qWait(50);
                if (!shown.windowHandle() || !shown.windowHandle()->isExposed())
                    continue;
                const QMargins frame = frameExtents(shown.winId());
                if (!frame.isNull()) {
                    inside = nativeGeometry(shown.winId());
                    box = inside.marginsAdded(frame);
                }
            }
            return QStringLiteral("Escape");
        });
        if (kind == 0)
            solvaren::confirm(QStringLiteral("Voulez-vous vraiment quitter le programme ?"));
        else
            solvaren::showFailureBox(QStringLiteral("Division par zéro en virgule flottante"));
        const QString where = QStringLiteral("the framed box at %1, %2, %3 x %4")
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height());
        QVERIFY2(centred(box), qPrintable(where));
        // Asked for its frame before it is mapped, the box appears where it stays: it never jumps.
        QVERIFY2(mapping.asked == inside, qPrintable(QStringLiteral("mapped at %1, %2; stands at %3, %4")
                                                         .arg(mapping.asked.x())
                                                         .arg(mapping.asked.y())
                                                         .arg(inside.x())
                                                         .arg(inside.y())));
    }

    void cleanupTestCase() {
        if (openbox_.state() != QProcess::NotRunning) {
            openbox_.terminate();
            openbox_.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir openboxHome_;
    QProcess openbox_;
};

QTEST_MAIN(TestBoxes)
#include "tst_boxes_x11.moc"
