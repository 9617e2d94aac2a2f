#pragma once
#include <string>

namespace lakeside::server {

// One connected game as the handlers see it.
class Peer {
public:
    virtual ~Peer() = default;
    // The account bound at login; empty before.
    virtual const std::string& playerId() const = 0;
    virtual void BindPlayer(const std::string& id) = 0;
    virtual void Send(std::string frame) = 0;
    virtual const std::string& address() const = 0;
    // Whether a warning about this connection may be logged now: a hostile peer must not be
    // able to fill the operator's disk. Suppressed ones are counted by the connection.
    virtual bool TakeWarning() { return true; }
};

// Reaches other connected players.
class Delivery {
public:
    virtual ~Delivery() = default;
    virtual void SendToPlayer(const std::string& playerId, std::string frame) = 0;
    // Every logged-in player (news such as a new tournament).
    virtual void SendToAll(const std::string& /*frame*/) {}
    virtual bool IsOnline(const std::string& /*playerId*/) { return false; }
    // Connected to this very process (not merely somewhere).
    virtual bool IsHere(const std::string& /*playerId*/) { return false; }
};

}  // namespace lakeside::server
