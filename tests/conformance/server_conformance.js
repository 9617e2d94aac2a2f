// The game server against the reference socket.io-client.
// Usage: node server_conformance.js <lakeside-server binary> <scratch folder>
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { requirePeer, startServer, next, silent } = require("./peers");
const { io } = requirePeer("socket.io-client");

const [binary, scratch] = process.argv.slice(2);
if (!binary || !scratch) {
  console.error("usage: node server_conformance.js <lakeside-server> <scratch folder>");
  process.exit(2);
}

function connect(url) {
  const s = io(url, { transports: ["websocket"], reconnection: false, forceNew: true });
  return next(s, "connect").then(() => s);
}

// The secret the server gave each account at its first login; later logins carry it.
const secrets = {};

async function login(s, id, name) {
  const issued = secrets[id] ? null : next(s, "USER_LOGIN_SECRET");
  s.emit("USER_LOGING", { playerID: id, playerName: name, platform: "Linux", playerCountry: "English",
    secret: secrets[id] || "" });
  await next(s, "USER_LOGIN");
  if (issued) {
    const [d] = await issued;  // sent before USER_LOGIN, so already here
    assert.strictEqual(d.playerID, id);
    assert.match(d.secret, /^[0-9a-f]{32}$/);
    secrets[id] = d.secret;
  }
}

async function main() {
  fs.mkdirSync(scratch, { recursive: true });
  const db = path.join(scratch, `conformance-${process.pid}.db`);
  const { child, url } = await startServer(binary, ["--database", db]);
  const sockets = [];
  try {
    const a = await connect(url);
    const b = await connect(url);
    sockets.push(a, b);
    await login(a, "a1", "Ann");
    await login(b, "b1", "Bob");

    // The clock travels as a number.
    a.emit("GET_UNIX_TIME");
    const [t] = await next(a, "GET_UNIX_TIME");
    assert.strictEqual(typeof t, "number");
    assert.ok(Math.abs(t - Date.now() / 1000) < 60, `clock ${t}`);

    // Snapshot, then a second connection restores it at login.
    a.emit("UPDATE_PLAYER_DATA", { playerId: "a1", playerName: "Ann", rangingPoints: 40, playerlevel: 3, playerExp: 10,
      silverCoins: 500, goldCoins: 2, totalFish: 1, totalFishWeight: 1.5, boostXp: 0, boostCoins: 0, spinner: 0 });
    const a2 = await connect(url);
    sockets.push(a2);
    // Without the secret the account stays out of reach.
    a2.emit("USER_LOGING", { playerID: "a1", playerName: "Ann", platform: "Linux", playerCountry: "English" });
    const [refused] = await next(a2, "USER_LOGIN_REFUSED");
    assert.deepStrictEqual(refused, { playerID: "a1", reason: "secret required" });
    const restored = next(a2, "ON_LOGIN_DATA");
    await login(a2, "a1", "Ann");
    const [data] = await restored;
    assert.deepStrictEqual(data, { RANKING_POINTS: 40, LEVEL: 3, SILVER_COINS: 500, GOLD_COINS: 2, snapshotVersion: 0 });

    // A record and its beating reach both players.
    a2.emit("CHECK_FISH_FOR_RECORD", { playerID: "a1", fishID: 2, weight: 1.75, baitID: 0, mapID: 1 });
    const [rec] = await next(a2, "USER_SET_RECORD");
    assert.deepStrictEqual(rec, { setNewRecord: 2, weight: 1.75, isBeat: "NO" });
    const beaten = next(a2, "USER_BEATEN_RECORD");
    b.emit("CHECK_FISH_FOR_RECORD", { playerID: "b1", fishID: 2, weight: 1.78, baitID: 0, mapID: 1 });
    const [rec2] = await next(b, "USER_SET_RECORD");
    assert.strictEqual(rec2.isBeat, "Ann");
    const [beat] = await beaten;
    assert.strictEqual(beat.isBeat, "Bob");

    b.emit("GET_RECORDS");
    const [records] = await next(b, "USER_DOWNLOAD_RECORDS");
    assert.ok(Array.isArray(records) && records.length === 1 && records[0].playerID === "b1");

    // Bare ids: a string, and a player whose id is a JSON number.
    b.emit("GET_RECORDS_MESSAGE", "b1");
    const [msgs] = await next(b, "USER_DOWNLOAD_RECORDS_MESSAGES");
    assert.deepStrictEqual(msgs, []);
    const n = await connect(url);
    sockets.push(n);
    await login(n, "777", "Num");
    n.emit("GET_MY_RANKING", 777);
    const [mine] = await next(n, "USER_GET_MY_RANKING");
    assert.strictEqual(mine.playerID, "777");
    assert.strictEqual(mine.totalUsers, 3);

    // Rankings and the identity rule.
    b.emit("SET_POINTS_RANKING", { playerID: "a1", playerName: "Bob", points: 999, isAward: false });
    b.emit("SET_POINTS_RANKING", { playerID: "b1", playerName: "Bob", points: 5, isAward: true });
    b.emit("GET_RANKINGS", { offset: 0, itemsLimit: 20 });
    const [page] = await next(b, "USER_GET_RANKINGS");
    assert.deepStrictEqual(page.map((r) => [r.PLAYER_ID, r.RANKING_POINTS]), [["a1", 40], ["b1", 5], ["777", 0]]);
    assert.strictEqual(page[1].AWARDS_GOLD, 1);

    // The name check of the name-change panel.
    b.emit("CHECK_PLAYER_NAME", { playerID: "b1", playerName: "ann" });
    const [taken] = await next(b, "USER_CHECK_PLAYER_NAME");
    assert.deepStrictEqual(taken, { changeNameResult: 1, playerName: "ann" });
    b.emit("CHECK_PLAYER_NAME", { playerID: "b1", playerName: "Bobby" });
    const [free] = await next(b, "USER_CHECK_PLAYER_NAME");
    assert.strictEqual(free.changeNameResult, 0);

    // The cloud slot: answered after the write, the data back as the same text.
    b.emit("LOAD_CLOUD_GAME", { name: "PlayerData" });
    const [none] = await next(b, "USER_LOAD_CLOUD_GAME");
    assert.strictEqual(none.result, 0);
    assert.strictEqual(none.found, false);
    const saved = JSON.stringify({ coins: 7, name: "B\u00f8b \"x\"" });
    b.emit("SAVE_CLOUD_GAME", { name: "PlayerData", description: "Level 3", data: saved });
    const [ack] = await next(b, "USER_SAVE_CLOUD_GAME");
    assert.deepStrictEqual(Object.keys(ack), ["result", "name", "reason", "found", "description", "data", "time", "version"]);
    assert.strictEqual(ack.result, 0);
    assert.strictEqual(ack.version, 1);
    assert.ok(Math.abs(ack.time - Date.now() / 1000) < 60, `time ${ack.time}`);
    a2.emit("LOAD_CLOUD_GAME", { name: "PlayerData" });
    assert.strictEqual((await next(a2, "USER_LOAD_CLOUD_GAME"))[0].found, false, "another account's slot");
    b.emit("LOAD_CLOUD_GAME", { name: "PlayerData" });
    const [back] = await next(b, "USER_LOAD_CLOUD_GAME");
    assert.strictEqual(back.data, saved);
    assert.strictEqual(back.description, "Level 3");
    assert.strictEqual(back.version, 1);

    // Garbage is dropped without closing the connection.
    b.emit("GET_RANKINGS", "not a record");
    b.emit("GET_RANKINGS", { offset: [] });
    assert.ok(await silent(b, "USER_GET_RANKINGS"));
    assert.ok(b.connected);

    // Engine.IO over long polling is not offered.
    const polling = io(url, { transports: ["polling"], reconnection: false, forceNew: true });
    sockets.push(polling);
    await next(polling, "connect_error");

    console.log("server conformance: all checks passed");
  } finally {
    for (const s of sockets) s.close();
    child.kill("SIGTERM");
  }
}

main().catch((e) => {
  console.error("server conformance FAILED:", e && e.stack ? e.stack : e);
  process.exit(1);
});
