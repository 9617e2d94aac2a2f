#include "server/PingSchedule.h"

#include <algorithm>

namespace lakeside::server {

PingSchedule::PingSchedule(boost::asio::io_context& loop, std::chrono::milliseconds interval, std::chrono::milliseconds timeout)
    : timer_(loop), intervalLength_(interval), timeoutLength_(timeout) {
    // A hundredth of the shorter wait, and never more than 5 ms: nobody notices a ping that late.
    slack_ = std::min<Clock::duration>(std::min(interval, timeout) / 100, std::chrono::milliseconds(5));
}

void PingSchedule::After(std::weak_ptr<Client> client, Wait wait, uint32_t ticket) {
    auto due = Clock::now() + (wait == Wait::Interval ? intervalLength_ : timeoutLength_);
    (wait == Wait::Interval ? interval_ : timeout_).push_back(Entry{due, std::move(client), ticket});
    if (!armed_ || due < armedFor_) Arm(due);
}

void PingSchedule::Arm(Clock::time_point due) {
    armed_ = true;
    armedFor_ = due;
    // Moving the expiry cancels a wait already started; that handler sees the error and leaves.
    timer_.expires_at(due);
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        armed_ = false;
        Fire();
    });
}

void PingSchedule::Fire() {
    auto until = Clock::now() + slack_;
    // Each call may start a new wait, which only ever lands behind the ones being served.
    for (auto* queue : {&interval_, &timeout_}) {
        size_t n = queue->size();
        for (size_t served = 0; served < n && !queue->empty() && queue->front().due <= until; ++served) {
            Entry e = std::move(queue->front());
            queue->pop_front();
            if (auto c = e.client.lock()) c->PingDue(e.ticket);
        }
    }
    Clock::time_point next = Clock::time_point::max();
    if (!interval_.empty()) next = interval_.front().due;
    if (!timeout_.empty()) next = std::min(next, timeout_.front().due);
    if (next != Clock::time_point::max() && (!armed_ || next < armedFor_)) Arm(next);
}

}  // namespace lakeside::server
