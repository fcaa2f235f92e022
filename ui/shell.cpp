#include "ui/shell.h"

#include "assets/Artwork.h"
#include "controls/ScreenFont.h"
#include "core/failure.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QFontInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace solvaren {
namespace {

solvaren::FormatSettings& storedSettings() {
    static solvaren::FormatSettings settings;
    return settings;
}

std::optional<std::chrono::year_month_day>& fixedToday() {
    static std::optional<std::chrono::year_month_day> date;
    return date;
}

} // namespace

solvaren::FormatSettings formatSettingsOf(const QLocale& locale) {
    return solvaren::FormatSettings::fromSystem(locale.decimalPoint().toStdString(),
                                                locale.groupSeparator().toStdString(),
                                                locale.dateFormat(QLocale::ShortFormat).toStdString());
}

namespace {

// The windows are drawn in the colours and metrics of one style, Fusion with its own light palette, whatever
// the desktop chooses: a style named by QT_STYLE_OVERRIDE or -style moves texts and cuts digits, and a dark
// palette from the platform theme (KDE's colour scheme, GTK's dark theme) draws texts near white on the
// fields' pale faces. Every role is set, so that the desktop's palette fills in none, then or later.
void fixedLook() {
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style)
        return;
    QApplication::setStyle(style);
    const QPalette standard = style->standardPalette();
    QPalette fixed;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colorGroup = static_cast<QPalette::ColorGroup>(group);
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colorRole = static_cast<QPalette::ColorRole>(role);
            if (colorRole == QPalette::NoRole)
                continue;
            fixed.setBrush(colorGroup, colorRole, standard.brush(colorGroup, colorRole));
        }
    }
    QApplication::setPalette(fixed);
    // A platform theme also gives palettes of its own to some classes of widgets (GTK's to lists, buttons,
    // labels and line edits); each of those classes takes the fixed palette as well.
    for (const char* className :
         {"QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
          "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit",
          "QTextControl", "QLineEdit", "QComboBox"})
        QApplication::setPalette(fixed, className);
}

} // namespace

void initializeApplication(QApplication& application) {
    fixedLook();
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The layout is drawn with Arial's metrics; Liberation Sans has the same. Set before any window is
    // built: the fonts of the windows and the page resolve their families once, through these (screenFont).
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    storedSettings() = formatSettingsOf(QLocale::system());
    // No application display name: Qt would append it to every window's title. The title reaches the
    // desktop as the main window's own name (Tprogramform), and as the error box's caption.
    QApplication::setWindowIcon(compiledWindowIcon());
    // Lets the desktop match the windows to the installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Solvaren"));
    // The main window ends the program when it closes; the reference windows never do.
    QApplication::setQuitOnLastWindowClosed(false);
}

const solvaren::FormatSettings& userFormatSettings() {
    return storedSettings();
}

void setUserFormatSettings(const solvaren::FormatSettings& settings) {
    storedSettings() = settings;
}

std::chrono::year_month_day today() {
    if (fixedToday())
        return *fixedToday();
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

void setFixedToday(std::optional<std::chrono::year_month_day> date) {
    fixedToday() = date;
}

QString failureBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {

// The boxes' buttons show their texts alone, whatever icons the desktop's style would add.
void textOnlyButtons(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
}

// A box centred on the screen and sized to its text, frame included. Qt would centre it on the window
// beneath and then move it 10 pixels left and 40 up for a title bar it guesses, with or without a window
// manager.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // Sizes the box to its text and places it; the place is then corrected here, before it is mapped.
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        QWindow* window = windowHandle();
        if (!window)
            return;
        if (!frame_) {
            // A window manager that answers is asked for the frame before the box is mapped, so that it
            // appears where it stays; another tells its frame once it has mapped the box, which is then
            // centred again.
            frame_ = new WindowFrame(*window, [this] { centre(); });
            frame_->askBeforeMapping();
        }
        centre();
    }

private:
    WindowFrame* frame_ = nullptr;

    void centre() {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QMargins frame = frame_ ? frame_->frame() : QMargins();
        const QSize framed = size().grownBy(frame);
        // The box's own place, inside its frame; the manager keeps it there and draws the frame around.
        setGeometry(QRect(QPoint(area.left() + (area.width() - framed.width()) / 2 + frame.left(),
                                 area.top() + (area.height() - framed.height()) / 2 + frame.top()),
                          size()));
    }
};

// The boxes draw in the desktop's font. A system without a desktop of its own answers the generic
// "sans-serif" with whatever font it holds, and one with only the package's fonts gives Liberation Mono:
// a box then takes the family that stands for Arial, at the desktop font's size. A proportional desktop
// font is kept as it is. Looked at only when a box opens, so a start loads no face for it.
void proportionalFace(QMessageBox& box) {
    QFont font = box.font();
    if (!QFontInfo(font).fixedPitch())
        return;
    font.setFamilies({solvaren::arialFamily()});
    font.setStyleHint(QFont::SansSerif);
    box.setFont(font);
}

} // namespace

void showFailureBox(const QString& message) {
    ScreenCentredBox box(QMessageBox::Critical, applicationTitle, failureBoxText(message), QMessageBox::Ok,
                         QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    textOnlyButtons(box);
    proportionalFace(box);
    box.exec();
}

bool confirm(const QString& question) {
    ScreenCentredBox box(QMessageBox::Question, QStringLiteral("Confirmation"), question,
                         QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    textOnlyButtons(box);
    proportionalFace(box);
    box.exec();
    return box.clickedButton() == yes;
}

namespace {
int terminationRequests = 0;
}

void Terminate() {
    ++terminationRequests;
    QCoreApplication::quit();
}

int terminationRequestCount() {
    return terminationRequests;
}

namespace {

// The handler only writes a byte: all else waits for the event loop, which reads it.
int signalPipe[2] = {-1, -1};

extern "C" void noteTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // Full: an earlier signal is still to be read, and it ends the program as well.
    }
    errno = saved;
}

} // namespace

void endOnTerminationSignals() {
    if (signalPipe[0] != -1 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        Terminate();
    });
    struct sigaction action {};
    action.sa_handler = noteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const solvaren::Failure& failure) {
        showFailureBox(QString::fromStdString(failure.what()));
    } catch (const std::exception& failure) {
        showFailureBox(QString::fromStdString(failure.what()));
    }
}

} // namespace solvaren
