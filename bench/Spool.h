#pragma once

// Keeps the private scheduler's queue short between print runs: waits until CUPS has finished every job
// handed to it, then purges them, so no run waits behind the filters of the ones before.

#include "tests/support/PrivateScheduler.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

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
