#pragma once

// The four single instances as main creates them, in the same order and behind the same globals, for the
// benchmarks that measure the program inside their own process.

#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QTest>

#include <optional>

class Instances {
public:
    explicit Instances(QApplication& application) {
        shell::InitializeApplication(application);
        instances_.emplace();
        programform->show();
        programform->activateWindow();
        exposed_ = QTest::qWaitForWindowExposed(programform);
    }

    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

    bool exposed() const { return exposed_; }

private:
    std::optional<InstanceSet> instances_;
    bool exposed_ = false;
};
