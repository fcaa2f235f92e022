#pragma once

// Keeps the private scheduler's queue short between print runs: waits until CUPS has finished every job
// handed to it, then purges them, so no run waits behind the filters of the ones before.

#include "testing/PrivateScheduler.h"

#include <cstdio>

inline bool settleAndPurge(const printserver::PrivateScheduler& scheduler, int timeoutMs = 120000) {
    return scheduler.waitForJobs(scheduler.jobs().size(), timeoutMs) &&
           scheduler.client(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")})
               .has_value();
}

// Starts the scheduler with its default queue: 0, or the exit status of a benchmark that cannot run.
inline int startPrintServer(printserver::PrivateScheduler& scheduler, const char* figure) {
    const QStringList missing = printserver::PrivateScheduler::missingTools();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "%s not measured, missing: %s\n", figure,
                     qPrintable(missing.join(QStringLiteral(", "))));
        return 2;
    }
    const QString error = scheduler.start();
    if (!error.isEmpty() || !scheduler.addQueue()) {
        std::fprintf(stderr, "the private scheduler does not start: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
