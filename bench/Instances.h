#pragma once

// The four single instances as main creates them, in the same order and behind the same globals, for the
// benchmarks that measure the program inside their own process.

#include "report/Impression.h"
#include "ui/Propos.h"
#include "ui/formules.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QTest>

#include <memory>

class Instances {
public:
    explicit Instances(QApplication& application) {
        shell::InitializeApplication(application);
        mainWindow_ = std::make_unique<Tprogramform>();
        programform = mainWindow_.get();
        about_ = std::make_unique<TProposForm>();
        ProposForm = about_.get();
        report_ = std::make_unique<TQuickReportImage>();
        QuickReportImage = report_.get();
        formulas_ = std::make_unique<TFormuleForm>();
        FormuleForm = formulas_.get();
        programform->show();
        programform->activateWindow();
        exposed_ = QTest::qWaitForWindowExposed(programform);
    }

    ~Instances() {
        formulas_.reset();
        FormuleForm = nullptr;
        report_.reset();
        QuickReportImage = nullptr;
        about_.reset();
        ProposForm = nullptr;
        mainWindow_.reset();
        programform = nullptr;
    }

    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

    bool exposed() const { return exposed_; }

private:
    std::unique_ptr<Tprogramform> mainWindow_;
    std::unique_ptr<TProposForm> about_;
    std::unique_ptr<TQuickReportImage> report_;
    std::unique_ptr<TFormuleForm> formulas_;
    bool exposed_ = false;
};
