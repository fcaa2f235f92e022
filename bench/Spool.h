#pragma once

// Keeps the private scheduler's queue short between print runs: waits until CUPS has finished every job
// handed to it, then purges them, so no run waits behind the filters of the ones before.

#include "tests/support/PrivateScheduler.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

inline bool SettleAndPurge(const printserver::PrivateScheduler& scheduler, int timeoutMs = 120000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QList<printserver::Job> jobs = scheduler.jobs();
        const bool finished = std::all_of(jobs.begin(), jobs.end(), [](const printserver::Job& job) {
            return job.state == QLatin1String("completed") || job.state == QLatin1String("aborted") ||
                   job.state == QLatin1String("canceled");
        });
        if (finished)
            break;
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return scheduler.client(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")})
        .has_value();
}

// Starts the scheduler with its default queue: 0, or the exit status of a benchmark that cannot run.
inline int StartPrintServer(printserver::PrivateScheduler& scheduler, const char* figure) {
    const QStringList missing = printserver::PrivateScheduler::MissingTools();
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
