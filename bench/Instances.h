#pragma once

// The four single instances as main creates them, in the same order and behind the same globals, for the
// benchmarks that measure the program inside their own process.

#include "ui/InstanceSet.h"
#include "ui/programme.h"
#include "ui/shell.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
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

    // 0 when the main window is on screen, else the exit status of a benchmark that cannot run.
    int status() const {
        if (exposed_)
            return 0;
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

private:
    std::optional<InstanceSet> instances_;
    bool exposed_ = false;
};
