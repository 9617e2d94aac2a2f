// The comparison server of the load benchmark: the reference Node.js socket.io server with
// the same handlers as lakeside-server for the benchmark's events, kept in memory.
// Prints "listening on http://127.0.0.1:PORT" once it accepts connections.
"use strict";
const { requirePeer } = require("./peers");
const { Server } = requirePeer("socket.io");

const players = new Map(); // id -> {id, name, points, level, totalFish, weight, awards}
const records = new Map(); // fishID -> {playerID, playerName, weight}
const order = []; // every player, in the last ranking order
let sorted = null; // the ranking, re-sorted after a change

function ranking() {
  if (!sorted) {
    // The last order is nearly right after a few changes, which the sort finishes quickly.
    order.sort((a, b) => b.points - a.points || b.weight - a.weight || (a.id < b.id ? -1 : 1));
    sorted = order;
    for (let i = 0; i < sorted.length; i++) sorted[i].position = i + 1;
  }
  return sorted;
}
const row = (p) => ({ PLAYER_ID: p.id, PLAYER_NAME: p.name, LEVEL: p.level, RANKING_POINTS: p.points,
  TOTAL_FISH: p.totalFish, TOTAL_FISH_WEIGHT: p.weight, AWARDS_GOLD: p.awards });
const sockets = new Map(); // player id -> socket
const tournament = { id: 1, max: 50, seats: new Map() }; // player id -> standing

const io = new Server({ transports: ["websocket"], maxHttpBufferSize: 1e6 });
io.on("connection", (socket) => {
  let self = null;
  const acting = (claimed) => self && (!claimed || claimed === self.id);
  socket.on("USER_LOGING", (d) => {
    if (!d || typeof d.playerID !== "string" || !d.playerID) return;
    if (!players.has(d.playerID)) {
      players.set(d.playerID, { id: d.playerID, name: d.playerName || "", points: 0, level: 0, totalFish: 0, weight: 0, awards: 0 });
      order.push(players.get(d.playerID));
      sorted = null;
    }
    self = players.get(d.playerID);
    sockets.set(self.id, socket);
    socket.emit("USER_LOGIN");
  });
  socket.on("GET_UNIX_TIME", () => socket.emit("GET_UNIX_TIME", Math.floor(Date.now() / 1000)));
  socket.on("SET_POINTS_RANKING", (d) => {
    if (!d || !acting(d.playerID) || !(d.points >= 0)) return;
    self.points += d.points | 0;
    if (d.isAward) self.awards += 1;
    sorted = null;
  });
  socket.on("SET_FISH_RANKING", (d) => {
    if (!d || !acting(d.playerID) || !(d.fishWeight > 0)) return;
    self.totalFish += 1;
    self.weight += d.fishWeight;
    sorted = null;
  });
  socket.on("GET_RANKINGS", (d) => {
    const offset = Math.max(0, (d && d.offset) | 0), limit = Math.min(100, Math.max(0, (d && d.itemsLimit) | 0));
    socket.emit("USER_GET_RANKINGS", ranking().slice(offset, offset + limit).map(row));
  });
  socket.on("GET_MY_RANKING", (id) => {
    if (!acting(String(id))) return;
    ranking();
    socket.emit("USER_GET_MY_RANKING", { position: self.position || 0, playerID: self.id, playerName: self.name,
      level: self.level, rankingPoints: self.points, totalFish: self.totalFish, totalFishWeight: self.weight,
      awardsGold: self.awards, totalUsers: players.size });
  });
  socket.on("CHECK_FISH_FOR_RECORD", (d) => {
    if (!d || !acting(d.playerID) || !(d.weight > 0)) return;
    const old = records.get(d.fishID);
    if (old && !(d.weight > old.weight)) return;
    records.set(d.fishID, { playerID: self.id, playerName: self.name, weight: d.weight });
    socket.emit("USER_SET_RECORD", { setNewRecord: d.fishID, weight: d.weight, isBeat: old ? old.playerName : "NO" });
    if (old && old.playerID !== self.id && sockets.has(old.playerID))
      sockets.get(old.playerID).emit("USER_BEATEN_RECORD", { setNewRecord: d.fishID, weight: d.weight, isBeat: self.name });
  });
  socket.on("UPDATE_PLAYER_DATA", (d) => {
    if (!d || !acting(d.playerId)) return;
    if ((d.snapshotVersion | 0) > 0 && (d.snapshotVersion | 0) < (self.snapshotVersion | 0)) return;
    self.snapshotVersion = d.snapshotVersion | 0;
    if (d.rangingPoints >= 0) self.points = d.rangingPoints | 0;
    if (d.playerlevel >= 1) self.level = d.playerlevel | 0;
    if (d.totalFish >= 0) self.totalFish = d.totalFish | 0;
    if (d.totalFishWeight >= 0) self.weight = +d.totalFishWeight;
    self.silver = d.silverCoins | 0;
    self.gold = d.goldCoins | 0;
    sorted = null;
  });
  socket.on("GET_TOURNAMENT_DATA_BY_ID", (d) => {
    const known = d && d.tournamentID === tournament.id;
    socket.emit("USER_GET_TOURNAMENT_DATA_BY_ID", { NUM_OF_PARTICIPANTS: known ? tournament.seats.size : 0,
      STATUS: !known ? "ENDED" : tournament.seats.size >= tournament.max ? "CLOSE_BY_USERS" : "OPEN",
      JOINED: known && self && tournament.seats.has(self.id) ? "YES" : "NO" });
  });
  // The one public tournament of the benchmark: 50 seats, most weight wins, each catch to the other seats.
  socket.on("JOIN_TOURNAMENT", (d) => {
    if (!d || !acting(d.playerID)) return;
    const ok = d.tournamentID === tournament.id && !tournament.seats.has(self.id) && tournament.seats.size < tournament.max;
    if (ok) tournament.seats.set(self.id, { playerID: self.id, playerName: self.name, countryID: String(d.playerCountry || ""),
      fishID: -1, value: 0, reachedAt: 0, seat: tournament.seats.size });
    socket.emit("USER_JOIN_TOURNAMENT", { COINS_TYPE: d.coinsType | 0, COINS_VALUE: 0, JOINED: ok ? "YES" : "NO",
      REASON: ok ? "" : "FULL", ID: d.tournamentID | 0 });
  });
  socket.on("SEND_TOURNAMENT_FISH", (d) => {
    if (!d || !acting(d.playerID) || d.tournamentID !== tournament.id || !(d.weight > 0)) return;
    const s = tournament.seats.get(self.id);
    if (!s) return;
    s.value += Math.round(d.weight * 100) / 100;
    s.reachedAt = Date.now();
    if (s.fishID < 0) s.fishID = d.fishID | 0;
    const notice = { playerID: self.id, playerName: self.name, fishID: d.fishID | 0, weight: d.weight };
    for (const id of tournament.seats.keys())
      if (id !== self.id && sockets.has(id)) sockets.get(id).emit("USER_CATCH_FISH", notice);
  });
  socket.on("GET_TOURNAMENT_PARTICIPANTS", (id) => {
    if (Number(id) !== tournament.id) return socket.emit("USER_GET_TOURNAMENT_PARTICIPANTS", []);
    const list = [...tournament.seats.values()].sort((a, b) => b.value - a.value ||
      (a.reachedAt || Infinity) - (b.reachedAt || Infinity) || a.seat - b.seat);
    socket.emit("USER_GET_TOURNAMENT_PARTICIPANTS", list.map((p) => ({ playerID: p.playerID, playerName: p.playerName,
      countryID: p.countryID, fishID: p.fishID, value: p.value, isOnline: sockets.has(p.playerID), isRival: false })));
  });
  socket.on("disconnect", () => {
    if (self && sockets.get(self.id) === socket) sockets.delete(self.id);
  });
});

const http = require("http").createServer();
io.attach(http);
http.listen(0, "127.0.0.1", () => console.log(`listening on http://127.0.0.1:${http.address().port}`));
process.on("SIGTERM", () => process.exit(0));
