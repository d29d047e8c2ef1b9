/*
 * Ends socket calls that hang. Each Call registers its socket and deadline with the process-wide
 * watch. The watch's thread starts on the first registration and sleeps until the earliest
 * deadline or a change. When a deadline passes, the thread logs the peer and shuts the socket
 * down. When the call returns first, the Call's destructor removes the entry under the same mutex.
 * Destroying the singleton sets the stop flag and joins the thread.
 */
#include "core/StalledCallWatch.h"

#include "core/Log.h"

#include <sys/socket.h>

namespace tavrin {

StalledCallWatch &StalledCallWatch::instance()
{
    static StalledCallWatch watch;
    return watch;
}

StalledCallWatch::~StalledCallWatch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

StalledCallWatch::Call::Call(int socket, std::chrono::milliseconds limit, const QString &what)
{
    // A negative descriptor registers nothing and leaves m_id at 0, so the destructor skips
    // remove. Ids start at 1, so 0 never names an entry.
    if (socket >= 0)
        m_id = instance().add({socket, std::chrono::steady_clock::now() + limit, limit, what});
}

StalledCallWatch::Call::~Call()
{
    if (m_id)
        instance().remove(m_id);
}

std::uint64_t StalledCallWatch::add(Watched call)
{
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(m_mutex);
        // The thread starts lazily, under the lock, so two first adds cannot both start it.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        id = m_nextId++;
        m_calls.emplace(id, std::move(call));
    }
    // The notice wakes a thread sleeping until a later deadline, or with none, so that it takes
    // the new deadline into account.
    m_changed.notify_all();
    return id;
}

// The entry goes under the lock, so the watch thread never shuts down a
// descriptor after its call has returned (and the descriptor may be reused).
void StalledCallWatch::remove(std::uint64_t id)
{
    const std::lock_guard lock(m_mutex);
    m_calls.erase(id);
}

void StalledCallWatch::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (auto it = m_calls.begin(); it != m_calls.end();) {
            if (it->second.deadline <= now) {
                const Watched &late = it->second;
                logLine(QStringLiteral("%1 has not answered for %2 s; the connection is dropped")
                            .arg(late.what)
                            .arg(std::chrono::duration_cast<std::chrono::seconds>(late.limit).count()));
                ::shutdown(late.socket, SHUT_RDWR);
                // Erased, so each socket is shut down at most once; the Call's later remove then
                // finds nothing.
                it = m_calls.erase(it);
                continue;
            }
            next = std::min(next, it->second.deadline);
            ++it;
        }
        // With nothing watched it waits for an add or the stop notice; otherwise it wakes by the
        // earliest deadline and rescans.
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace tavrin
