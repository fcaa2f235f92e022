#include "ui/shell.h"

#include "assets/Artwork.h"
#include "core/failure.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace shell {
namespace {

solvaren::FormatSettings& Settings() {
    static solvaren::FormatSettings settings;
    return settings;
}

std::optional<std::chrono::year_month_day>& FixedToday() {
    static std::optional<std::chrono::year_month_day> date;
    return date;
}

solvaren::FormatSettings SystemFormatSettings() {
    const QLocale locale = QLocale::system();
    return solvaren::FormatSettings::FromSystem(locale.decimalPoint().toStdString(),
                                                locale.groupSeparator().toStdString(),
                                                locale.dateFormat(QLocale::ShortFormat).toStdString());
}

} // namespace

void InitializeApplication(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The layout is drawn with Arial's metrics; Liberation Sans has the same. Set before any window is
    // built: the fonts of the windows and the page resolve their families once, through these (ScreenFont).
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    Settings() = SystemFormatSettings();
    // No application display name: Qt would append it to every window's title. The title reaches the
    // desktop as the main window's own name (Tprogramform), and as the error box's caption.
    QApplication::setWindowIcon(CompiledWindowIcon());
    // Lets the desktop match the windows to the installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Solvaren"));
    // The main window ends the program when it closes; the reference windows never do.
    QApplication::setQuitOnLastWindowClosed(false);
}

const solvaren::FormatSettings& UserFormatSettings() {
    return Settings();
}

void SetUserFormatSettings(const solvaren::FormatSettings& settings) {
    Settings() = settings;
}

std::chrono::year_month_day Today() {
    if (FixedToday())
        return *FixedToday();
    const QDate today = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{today.year()},
                                       std::chrono::month{static_cast<unsigned>(today.month())},
                                       std::chrono::day{static_cast<unsigned>(today.day())}};
}

void SetFixedToday(std::optional<std::chrono::year_month_day> date) {
    FixedToday() = date;
}

QString FailureBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {

// The boxes' buttons show their texts alone, whatever icons the desktop's style would add.
void TextOnlyButtons(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
}

} // namespace

void ShowFailureBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, FailureBoxText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    TextOnlyButtons(box);
    box.exec();
}

bool Confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), question, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    TextOnlyButtons(box);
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

int TerminationRequests() {
    return terminationRequests;
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const solvaren::Failure& failure) {
        ShowFailureBox(QString::fromStdString(failure.what()));
    } catch (const std::exception& failure) {
        ShowFailureBox(QString::fromStdString(failure.what()));
    }
}

} // namespace shell
