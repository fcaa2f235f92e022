#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Tprogramform;
class TProposForm;
class TQuickReportImage;
class TFormuleForm;

// The four single instances created as the program creates them at start, in the same order, reached
// through the same globals; destroyed in reverse order, the globals cleared.
class WindowSet {
public:
    // today: the date the calculations take as today (nullopt: the clock).
    explicit WindowSet(std::optional<std::chrono::year_month_day> today = std::nullopt, bool show = true);
    ~WindowSet();

    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

private:
    std::unique_ptr<Tprogramform> programform_;
    std::unique_ptr<TProposForm> proposForm_;
    std::unique_ptr<TQuickReportImage> report_;
    std::unique_ptr<TFormuleForm> formuleForm_;
};

// Applies what the program sets at start (translations, fonts, settings, title) to the test's
// application object; safe to call more than once.
void InitializeTestApplication();

// Where tests leave the pictures they render, for a person to look at.
QString TestOutputPath(const QString& fileName);
