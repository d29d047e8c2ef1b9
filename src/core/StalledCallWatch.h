#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace tavrin {

// Ends calls that wait on a socket for an answer that does not come.
//
// A server that is stopped but whose host still acknowledges TCP (a frozen
// process, SIGSTOP) leaves a blocking client call waiting forever: keepalives
// and TCP timeouts are answered by the kernel. While a Call object lives, a
// thread of the watch checks its deadline; when the deadline passes it logs
// why and shuts the socket down, so that the blocked call returns with a
// connection error that the caller treats like any lost connection.
class StalledCallWatch {
public:
    static StalledCallWatch &instance();

    // One watched call on `socket` (a connected socket descriptor; -1 watches
    // nothing). `what` names the peer in the log line.
    class Call {
    public:
        Call(int socket, std::chrono::milliseconds limit, const QString &what);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        std::uint64_t m_id = 0;
    };

    ~StalledCallWatch();

private:
    struct Watched {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::milliseconds limit;
        QString what;
    };

    StalledCallWatch() = default;
    std::uint64_t add(Watched call);
    void remove(std::uint64_t id);
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::uint64_t, Watched> m_calls;
    std::uint64_t m_nextId = 1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tavrin
