#pragma once

namespace lakeside::server {

class EventRouter;
class PrivateRooms;

// The private-tournament events: list, create, cancel, join, both sides' scores and catches.
class PrivateRoomEvents {
public:
    static void Register(EventRouter& router, PrivateRooms& rooms);
};

}  // namespace lakeside::server
