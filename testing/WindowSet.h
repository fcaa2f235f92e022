#pragma once

#include "ui/InstanceSet.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class UnansweredBoxGuard;

// The four single instances created as the program creates them at start, the main window shown and
// active, with the calculations' "today" fixed if asked. While it lives, a box that no ModalAnswerer
// answers fails the test within seconds and is closed (UnansweredBoxGuard).
class WindowSet {
public:
    // today: the date the calculations take as today (nullopt: the clock).
    explicit WindowSet(std::optional<std::chrono::year_month_day> today = std::nullopt, bool show = true);
    ~WindowSet();

    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

private:
    std::unique_ptr<UnansweredBoxGuard> guard_;
    std::optional<solvaren::InstanceSet> instances_;
};

// Applies what the program sets at start (translations, fonts, settings, title) to the test's
// application object; safe to call more than once.
void initializeTestApplication();

// The fourteen texts of the main window a page prints, in the order the page is filled.
QStringList printedWindowTexts();

// Where tests leave the pictures they render, for a person to look at.
QString testOutputPath(const QString& fileName);
