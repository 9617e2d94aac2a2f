#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

namespace lakeside::server {

// The Engine.IO heartbeat of every connection on one event loop, on one timer. A connection
// that kept a timer of its own held it and a waiting handler all the time it sat idle; here
// it holds one small queue entry. Every connection of a loop waits the same two lengths (the
// ping interval, and the timeout for the answer), so each queue is in deadline order as it
// is filled and the head is always the next due. Only the loop's own thread may call it.
class PingSchedule {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // The wait that `After` started with this ticket has run out.
        virtual void PingDue(uint32_t ticket) = 0;
    };
    enum class Wait { Interval, Timeout };

    PingSchedule(boost::asio::io_context& loop, std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

    // Calls client->PingDue(ticket) once the wait has passed, unless the client is gone by then.
    // A client that starts another wait gives it a new ticket and ignores the old one.
    void After(std::weak_ptr<Client> client, Wait wait, uint32_t ticket);
    size_t waiting() const { return interval_.size() + timeout_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point due;
        std::weak_ptr<Client> client;
        uint32_t ticket;
    };
    void Arm(Clock::time_point due);
    void Fire();

    boost::asio::steady_timer timer_;
    std::chrono::milliseconds intervalLength_, timeoutLength_;
    // Deadlines this close together are served by one wake.
    Clock::duration slack_;
    std::deque<Entry> interval_, timeout_;
    bool armed_ = false;
    Clock::time_point armedFor_{};
};

}  // namespace lakeside::server
