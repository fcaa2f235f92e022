#pragma once

// A print service that fails at a chosen moment: a proxy of the test's own in front of the private
// scheduler, on a local socket, passing bytes both ways until the fault it is armed with. Requests are
// counted as the client makes them, one after the other on a connection: the client's first bytes after an
// answer began start the next request.

#include <QString>

#include <fcntl.h>
#include <sys/poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace printserver {

class FaultyProxy {
public:
    enum class Fault {
        None,
        StopAtRequest,  // the scheduler is stopped (SIGSTOP) as the request begins to come in
        StopAtAnswer,   // the scheduler is stopped as its answer begins; the answer is held back
        KillInRequest,  // the scheduler is killed once part of the request came in; the connection breaks
        GarbleAnswer,   // the answer is replaced by bytes that are no HTTP answer, then the connection closed
        TruncateAnswer, // the answer's first half is passed on, then the connection closed
        LateAnswers,    // every answer from the request on is passed on two seconds after it began
    };
    static constexpr auto lateBy = std::chrono::seconds(2);

    // Listens on listenPath and passes everything on to the scheduler's socket, whose process is scheduler.
    FaultyProxy(const QString& listenPath, const QString& schedulerSocket, pid_t scheduler)
        : target_(schedulerSocket.toStdString()), scheduler_(scheduler) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_un address = addressOf(listenPath.toStdString());
        ::unlink(address.sun_path);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        thread_ = std::thread([this] { run(); });
    }
    ~FaultyProxy() {
        stopping_ = true;
        wake();
        if (thread_.joinable())
            thread_.join();
        for (Link& link : links_)
            closeLink(link);
        for (int fd : {listener_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;

    bool listening() const { return thread_.joinable(); }

    // The fault comes at the request-th request from now on (1 for the next one).
    void arm(Fault fault, int request = 1) {
        const std::lock_guard lock(mutex_);
        fault_ = fault;
        faultAt_ = requests_ + request;
        faulted_ = false;
        stopped_ = false;
    }
    // Runs action on the proxy's thread once the answer to the request-th request from now began to reach
    // the client.
    void onAnswer(int request, std::function<void()> action) {
        const std::lock_guard lock(mutex_);
        actionAt_ = requests_ + request;
        action_ = std::move(action);
    }
    // Whether the fault came, and whether the scheduler is stopped by it or an answer held back now.
    bool faulted() const { return faulted_; }
    bool holding() const {
        const std::lock_guard lock(mutex_);
        return stopped_ || lateHeld_;
    }
    // Lets a stopped scheduler go on; what it was sent meanwhile reaches it as it would have.
    void resume() {
        {
            const std::lock_guard lock(mutex_);
            if (stopped_)
                ::kill(scheduler_, SIGCONT);
            stopped_ = false;
            fault_ = Fault::None;
        }
        wake();
    }
    // Whether every byte the clients sent has reached the scheduler.
    bool delivered() const {
        const std::lock_guard lock(mutex_);
        return undelivered_ == 0;
    }

private:
    enum class Phase { Idle, Request, Answer };
    struct Link {
        int client = -1;
        int server = -1;
        std::string toServer;
        std::string toClient;
        Phase phase = Phase::Idle;
        int request = 0;
        std::size_t requestBytes = 0;
        std::chrono::steady_clock::time_point answerBegan;
        bool holdAnswer = false;  // the answer's bytes are dropped
        bool clientGone = false;  // the client closed: what it sent still goes to the scheduler
        bool closeClient = false; // the client's end closes once toClient is out
    };

    static sockaddr_un addressOf(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }
    void wake() {
        if (wake_[1] >= 0) [[maybe_unused]]
            const ssize_t written = ::write(wake_[1], "x", 1);
    }
    static void closeEnd(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    static void closeLink(Link& link) {
        closeEnd(link.client);
        closeEnd(link.server);
    }

    void accept() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        Link link;
        link.client = client;
        link.server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(target_);
        // The scheduler's listening socket takes the connection even while it is stopped.
        if (::connect(link.server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            closeLink(link);
            return;
        }
        ::fcntl(link.server, F_SETFL, O_NONBLOCK);
        links_.push_back(std::move(link));
    }

    // The client's bytes: a new request when they come after an answer began.
    void fromClient(Link& link, const char* data, std::size_t size) {
        const std::lock_guard lock(mutex_);
        if (link.phase != Phase::Request) {
            link.phase = Phase::Request;
            link.request = ++requests_;
            link.requestBytes = 0;
            link.holdAnswer = false;
            if (link.request == faultAt_ && fault_ == Fault::StopAtRequest) {
                ::kill(scheduler_, SIGSTOP);
                stopped_ = faulted_ = true;
            }
        }
        link.toServer.append(data, size);
        link.requestBytes += size;
        if (link.request == faultAt_ && fault_ == Fault::KillInRequest && link.requestBytes >= 8192) {
            ::kill(scheduler_, SIGKILL);
            faulted_ = true;
            link.toServer.clear();
            closeLink(link);
        }
    }

    // The scheduler's bytes: the answer to the link's request.
    void fromServer(Link& link, const char* data, std::size_t size) {
        const std::lock_guard lock(mutex_);
        const bool mine = link.request == faultAt_;
        if (link.phase == Phase::Request) {
            link.phase = Phase::Answer;
            link.answerBegan = std::chrono::steady_clock::now();
            if (fault_ == Fault::LateAnswers) {
                faulted_ = true;
            } else if (mine && fault_ == Fault::StopAtAnswer) {
                ::kill(scheduler_, SIGSTOP);
                stopped_ = faulted_ = true;
                link.holdAnswer = true;
            } else if (mine && fault_ == Fault::GarbleAnswer) {
                faulted_ = true;
                link.toClient = "\x16\x03\x01 nothing of the kind\r\n\r\n";
                link.closeClient = true;
                link.holdAnswer = true;
            } else if (mine && fault_ == Fault::TruncateAnswer) {
                faulted_ = true;
                link.toClient.append(data, size / 2);
                link.closeClient = true;
                link.holdAnswer = true;
            }
        }
        if (!link.holdAnswer)
            link.toClient.append(data, size);
    }

    // Moves what is waiting to one end; false when that end broke.
    static bool flush(int fd, std::string& pending) {
        while (!pending.empty()) {
            const ssize_t written = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (written < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            pending.erase(0, static_cast<std::size_t>(written));
        }
        return true;
    }

    void runAction(int request) {
        std::function<void()> action;
        {
            const std::lock_guard lock(mutex_);
            if (request != actionAt_)
                return;
            action.swap(action_);
            actionAt_ = 0;
        }
        if (action)
            action();
    }

    bool answerDue(const Link& link) const {
        return fault_ != Fault::LateAnswers || link.request < faultAt_ || link.phase != Phase::Answer ||
               std::chrono::steady_clock::now() >= link.answerBegan + lateBy;
    }

    void run() {
        char buffer[65536];
        while (!stopping_) {
            std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            bool late = false;
            for (const Link& link : links_) {
                const bool due = answerDue(link);
                late = late || (!due && !link.toClient.empty());
                watched.push_back({link.client,
                                   static_cast<short>((link.clientGone ? 0 : POLLIN) |
                                                      (!link.toClient.empty() && due ? POLLOUT : 0)),
                                   0});
                watched.push_back(
                    {link.server, static_cast<short>(POLLIN | (link.toServer.empty() ? 0 : POLLOUT)), 0});
            }
            {
                const std::lock_guard lock(mutex_);
                lateHeld_ = late;
            }
            ::poll(watched.data(), watched.size(), late ? 20 : 500);
            if (watched[0].revents & POLLIN)
                while (::read(wake_[0], buffer, sizeof buffer) > 0) {
                }
            if (watched[1].revents & POLLIN)
                accept();
            for (std::size_t i = 0; i < links_.size() && 2 + 2 * i + 1 < watched.size(); ++i) {
                Link& link = links_[i];
                const pollfd& client = watched[2 + 2 * i];
                const pollfd& server = watched[2 + 2 * i + 1];
                if (link.client >= 0 && !link.clientGone && (client.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t read = ::recv(link.client, buffer, sizeof buffer, 0);
                    if (read > 0)
                        fromClient(link, buffer, static_cast<std::size_t>(read));
                    else if (read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                        link.clientGone = true;
                }
                if (link.server >= 0 && (server.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t read = ::recv(link.server, buffer, sizeof buffer, 0);
                    if (read > 0)
                        fromServer(link, buffer, static_cast<std::size_t>(read));
                    else if (read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                        closeEnd(link.server), link.closeClient = true;
                }
                if (link.server >= 0 && !flush(link.server, link.toServer))
                    closeEnd(link.server), link.closeClient = true;
                const bool answering = link.client >= 0 && !link.toClient.empty() && answerDue(link);
                if (answering && !flush(link.client, link.toClient))
                    closeEnd(link.client);
                if (answering)
                    runAction(link.request);
                if (link.client >= 0 && link.closeClient && link.toClient.empty())
                    closeEnd(link.client);
                // A client gone leaves the scheduler what it sent; once that is out, the scheduler's end
                // closes as the client's did.
                if (link.clientGone && link.toServer.empty())
                    closeEnd(link.server);
                if (link.clientGone || link.client < 0)
                    closeEnd(link.client);
            }
            std::size_t undelivered = 0;
            std::erase_if(links_, [](const Link& link) { return link.client < 0 && link.server < 0; });
            for (const Link& link : links_)
                undelivered += link.toServer.size();
            const std::lock_guard lock(mutex_);
            undelivered_ = undelivered;
        }
    }

    std::string target_;
    pid_t scheduler_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<Link> links_; // the proxy's thread alone uses them

    mutable std::mutex mutex_;
    std::atomic<Fault> fault_{Fault::None};
    int requests_ = 0;
    std::atomic<int> faultAt_{0};
    int actionAt_ = 0;
    std::function<void()> action_;
    std::atomic<bool> faulted_{false};
    bool stopped_ = false;
    bool lateHeld_ = false;
    std::size_t undelivered_ = 0;
};

} // namespace printserver
