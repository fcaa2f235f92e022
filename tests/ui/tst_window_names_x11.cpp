// What an X11 desktop reads of each window (taskbar, window list, alt-tab): the names xprop reports. Runs
// on a virtual X screen of its own (testing/xvfb-session.sh), with Qt's xcb platform.
#include "testing/WindowSet.h"
#include "ui/Propos.h"
#include "controls/FlatMaskEdit.h"
#include "ui/formules.h"
#include "ui/programme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace std::chrono;

namespace {

constexpr year_month_day Today2009{year{2009}, month{6}, day{15}};

struct NativeNames {
    QString wmName;
    QString netWmName;
};

// WM_NAME and _NET_WM_NAME of a native window, as xprop prints them.
NativeNames namesOf(WId window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                          QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString output = QString::fromUtf8(xprop.readAllStandardOutput());
    const auto value = [&output](const char* property) {
        const QRegularExpression line(
            QStringLiteral("^%1\\([A-Z_0-9]+\\) = \"(.*)\"$").arg(QLatin1String(property)),
            QRegularExpression::MultilineOption);
        return line.match(output).captured(1);
    };
    return {value("WM_NAME"), value("_NET_WM_NAME")};
}

bool nativeWindowExists(WId window) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    return xwininfo.waitForFinished(10000) && xwininfo.exitStatus() == QProcess::NormalExit &&
           xwininfo.exitCode() == 0;
}

void clickWindow(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(programform->windowHandle(), button, Qt::NoModifier, at);
}

// Runs what opens a modal window; once that window is on the screen, reads its names and its native
// window, then dismisses it. Any modal window after it is counted and closed at once, so a fault that opens
// another fails the test instead of leaving it waiting.
struct SeenModal {
    NativeNames names;
    WId window = 0;
    QString className;
    bool buttonIcons = false;
    int others = 0; // modal windows after the first, closed at once
};

// A desktop style that puts icons on dialog buttons, as some desktops' themes do.
class IconButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

SeenModal whileModal(const std::function<void()>& open) {
    SeenModal seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        if (seen.window != 0) {
            if (modal->winId() == seen.window)
                return;
            ++seen.others;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        seen.window = modal->winId();
        seen.names = namesOf(seen.window);
        seen.className = QString::fromLatin1(modal->metaObject()->className());
        for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            seen.buttonIcons = seen.buttonIcons || !button->icon().isNull();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    poll.start();
    open();
    // A box may come once the event that asked for it is over.
    if (!QTest::qWaitFor([&] { return seen.window != 0; }, 5000))
        qWarning("no modal window appeared");
    // Long enough for a box that follows the first to show.
    QTest::qWait(100);
    return seen;
}

} // namespace

class TestWindowNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run through testing/xvfb-session.sh)");
        initializeTestApplication();
        QApplication::setStyle(new IconButtonsStyle);
    }

    void eachWindowCarriesItsCaption_data() {
        QTest::addColumn<int>("opening");
        QTest::addColumn<QString>("name");
        QTest::newRow("main window") << 0 << QStringLiteral("SOLVAREN Version 1.0 ");
        QTest::newRow("quit confirmation") << 1 << QStringLiteral("Confirmation");
        QTest::newRow("print confirmation") << 2 << QStringLiteral("Confirmation");
        QTest::newRow("failure box") << 3 << QStringLiteral("SOLVAREN Version 1.0 ");
        QTest::newRow("formula window") << 4 << QStringLiteral("FormuleForm");
        QTest::newRow("About window") << 5 << QStringLiteral(" A propos");
    }
    void eachWindowCarriesItsCaption() {
        QFETCH(int, opening);
        QFETCH(QString, name);
        WindowSet windows(Today2009);
        QVERIFY(QTest::qWaitForWindowExposed(programform));
        NativeNames names;
        SeenModal modal;
        switch (opening) {
        case 0:
            names = namesOf(programform->winId());
            break;
        case 1:
            modal = whileModal([] { clickWindow(QPoint(8, 300), Qt::RightButton); });
            break;
        case 2:
            modal = whileModal([] { clickWindow(QPoint(539, 144)); });
            break;
        case 3:
            // Enter on a birth date whose year is incomplete.
            programform->EditNAISSANCE->setFocus(Qt::MouseFocusReason);
            programform->EditNAISSANCE->end(false);
            QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Backspace);
            modal = whileModal([] { QTest::keyClick(programform->EditNAISSANCE, Qt::Key_Return); });
            break;
        case 4:
            modal = whileModal([] { clickWindow(QPoint(595, 144)); });
            break;
        case 5:
            modal = whileModal([] { clickWindow(QPoint(651, 144)); });
            break;
        }
        if (opening > 0)
            names = modal.names;
        QCOMPARE(names.netWmName, name);
        QCOMPARE(names.wmName, name);
        // The boxes' buttons carry their texts only, whatever the desktop's style would add.
        QVERIFY(!modal.buttonIcons);
        QCOMPARE(modal.others, 0);
    }

    // Closed by a right-click, a reference window is only hidden: the next opening shows the same native
    // window again.
    void referenceWindowsKeepTheirNativeWindow_data() {
        QTest::addColumn<QPoint>("picture");
        QTest::newRow("formula window") << QPoint(595, 144);
        QTest::newRow("About window") << QPoint(651, 144);
    }
    void referenceWindowsKeepTheirNativeWindow() {
        QFETCH(QPoint, picture);
        WindowSet windows(Today2009);
        QVERIFY(QTest::qWaitForWindowExposed(programform));
        WId first = 0;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() &&
                        QApplication::activeModalWidget()->windowHandle() &&
                        QApplication::activeModalWidget()->windowHandle()->isExposed());
            QWidget* window = QApplication::activeModalWidget();
            first = window->winId();
            QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(20, 150));
        });
        clickWindow(picture);
        QVERIFY(first != 0);
        QVERIFY(nativeWindowExists(first));
        const SeenModal again = whileModal([&] { clickWindow(picture); });
        QCOMPARE(again.window, first);
        QCOMPARE(again.others, 0);
    }
};

QTEST_MAIN(TestWindowNames)
#include "tst_window_names_x11.moc"
