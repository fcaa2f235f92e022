// The tests' private print server for a test that is not itself a Qt program: it starts the scheduler
// with one default queue, prints the environment a client needs to reach it, then answers one command per
// line on its input until the input ends, when the scheduler stops.
//   jobs N    waits until N jobs have finished, then prints "jobs <count>" and the output file's path

#include "testing/PrivateScheduler.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    // Sets the scheduler's address, the queue and a private home before anything talks to CUPS.
    printserver::PrivateScheduler scheduler;
    QCoreApplication application(argc, argv);
    const QString failure = scheduler.start();
    if (!failure.isEmpty() || !scheduler.addQueue()) {
        std::printf("failed %s\n", qPrintable(failure.isEmpty() ? scheduler.log() : failure));
        return 1;
    }
    std::printf("CUPS_SERVER=%s\nLPDEST=%s\nHOME=%s\nready\n", qgetenv("CUPS_SERVER").constData(),
                qgetenv("LPDEST").constData(), qgetenv("HOME").constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("jobs ", 0) == 0) {
            scheduler.waitForJobs(std::stoi(line.substr(5)));
            std::printf("jobs %lld %s\n", static_cast<long long>(scheduler.jobs().size()),
                        qPrintable(scheduler.output()));
        } else {
            std::printf("unknown %s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
