#pragma once

namespace lakeside::server {

class EventRouter;
class TournamentRunner;

// The public-tournament events, registered on the router beside the other groups.
class TournamentEvents {
public:
    static void Register(EventRouter& router, TournamentRunner& tournaments);
};

}  // namespace lakeside::server
