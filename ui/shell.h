#pragma once

#include "core/conversions.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class QApplication;
class QLocale;
class QWidget;

namespace solvaren {

// The text the system shows for the running program; also the caption of the error box.
inline const QString applicationTitle = QStringLiteral("SOLVAREN Version 1.0 ");

// What the platform's application object did at start: Qt's own French texts for its dialogs and edit
// menus, the fonts the layout is drawn with, the user's number and date settings, the title and the icon.
void initializeApplication(QApplication& application);

// The user's number and date settings, read once at start from the system's locale.
const solvaren::FormatSettings& userFormatSettings();
void setUserFormatSettings(const solvaren::FormatSettings& settings);
// The separators and the short date pattern of a locale, as the settings read at start take them.
solvaren::FormatSettings formatSettingsOf(const QLocale& locale);

// Today's local date. A fixed date can be put in its place (tests, demonstrations); nullopt restores the
// clock.
std::chrono::year_month_day today();
void setFixedToday(std::optional<std::chrono::year_month_day> date);

// The message as the error box shows it: a full stop is added when its last character sorts after it.
QString failureBoxText(const QString& message);
// The default error box: the message, the application title as caption, an error icon and "OK".
void showFailureBox(const QString& message);

// A confirmation box: question icon, caption "Confirmation", "&Oui" (default) and "&Non" (Escape).
// True only when the answer is Oui.
bool confirm(const QString& question);

// Ends the event loop once the current event has been handled, as the program's quit does.
void Terminate();
int terminationRequestCount(); // how many times Terminate was called

// From now on SIGTERM, SIGINT and SIGHUP end the program as its quit does, at the next turn of the event
// loop: a print run under way stops and removes its files. A signal the program was started with ignored
// stays ignored (nohup, a background job of a script).
void endOnTerminationSignals();

// Runs an event handler; a failure ends it and is shown in the error box, and the program carries on.
void runGuarded(const std::function<void()>& handler);

} // namespace solvaren
