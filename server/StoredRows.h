/*
 * Turns one result row into a PlayerAccount, TournamentRecord or RoomRecord by reading its columns
 * by number. The readers are templates over the row type, so an engine needs no common base class,
 * just Int, Real and Text. The column numbers are a contract with the SELECT lists: a column added
 * or moved there needs the same change here, or values land in the wrong members.
 */
#pragma once
#include "server/Storage.h"

namespace lakeside::server {

// A stored row as a record, the same for every engine: `s` reads column c of the row with
// s.Int(c), s.Real(c) and s.Text(c), the columns in the order the storages select them.
PlayerAccount ReadPlayer(const auto& s) {
    PlayerAccount p;
    p.id = s.Text(0);
    p.name = s.Text(1);
    p.country = s.Text(2);
    p.platform = s.Text(3);
    p.points = static_cast<int>(s.Int(4));
    p.level = static_cast<int>(s.Int(5));
    p.exp = static_cast<int>(s.Int(6));
    p.silver = static_cast<int>(s.Int(7));
    p.gold = static_cast<int>(s.Int(8));
    p.totalFish = static_cast<int>(s.Int(9));
    p.totalFishWeight = s.Real(10);
    p.boostXp = static_cast<int>(s.Int(11));
    p.boostCoins = static_cast<int>(s.Int(12));
    p.spinner = static_cast<int>(s.Int(13));
    p.awardsGold = static_cast<int>(s.Int(14));
    p.hasSnapshot = s.Int(15) != 0;
    // The two times are taken as read, without the narrowing to int that the counters above get.
    p.created = s.Int(16);
    p.lastLogin = s.Int(17);
    p.snapshotVersion = static_cast<int>(s.Int(18));
    return p;
}

TournamentRecord ReadTournament(const auto& s) {
    TournamentRecord t;
    t.id = static_cast<int>(s.Int(0));
    t.scheduleIndex = static_cast<int>(s.Int(1));
    t.mapId = static_cast<int>(s.Int(2));
    t.type = static_cast<int>(s.Int(3));
    t.entryFee = static_cast<int>(s.Int(4));
    t.maxParticipants = static_cast<int>(s.Int(5));
    t.duration = static_cast<int>(s.Int(6));
    t.weather = static_cast<int>(s.Int(7));
    t.day = static_cast<int>(s.Int(8));
    t.timeStart = s.Int(9);
    // Flags come as integers: 0 reads as false, another value as true.
    t.settled = s.Int(10) != 0;
    return t;
}

template <class S>
RoomRecord ReadRoom(const S& s) {
    RoomRecord r;
    // Narrows a column to the int the record holds; created and started below bypass it and keep
    // the value as read.
    auto i = [&](int c) { return static_cast<int>(s.Int(c)); };
    r.id = i(0);
    r.creatorId = s.Text(1);
    r.creatorName = s.Text(2);
    r.creatorLevel = i(3);
    r.mapId = i(4);
    r.task = i(5);
    r.method = i(6);
    r.fee = i(7);
    r.duration = i(8);
    r.minLevel = i(9);
    r.maxLevel = i(10);
    r.weather = i(11);
    r.day = i(12);
    r.invitedId = s.Text(13);
    r.opponentId = s.Text(14);
    r.opponentName = s.Text(15);
    r.opponentLevel = i(16);
    r.opponentRival = i(17) != 0;
    r.creatorFee = i(18);
    r.creatorPaidOnServer = i(19) != 0;
    r.opponentCoinsType = i(20);
    r.opponentFee = i(21);
    r.opponentPaidOnServer = i(22) != 0;
    r.created = s.Int(23);
    r.started = s.Int(24);
    r.state = i(25);
    r.winnerId = s.Text(26);
    r.prize = i(27);
    r.refundDue = i(28) != 0;
    return r;
}

}  // namespace lakeside::server
