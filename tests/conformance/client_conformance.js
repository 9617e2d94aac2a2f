// The game's client against the reference Node.js socket.io server.
// Usage: node client_conformance.js <conformance_client binary>
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { requirePeer } = require("./peers");
const { Server } = requirePeer("socket.io");

const [binary] = process.argv.slice(2);
if (!binary) {
  console.error("usage: node client_conformance.js <conformance_client>");
  process.exit(2);
}

function runClient(url, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lakeside-conf-"));
  return new Promise((resolve, reject) => {
    const child = spawn(binary, [url, dir, ...args], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.on("exit", (code) => {
      fs.rmSync(dir, { recursive: true, force: true });
      if (code !== 0) return reject(new Error(`client exited with ${code}`));
      try {
        resolve(JSON.parse(out.trim().split("\n").pop()));
      } catch (e) {
        reject(new Error("client printed no result: " + out));
      }
    });
  });
}

async function main() {
  const io = new Server({ transports: ["websocket"] });
  const seen = [];
  let logins = 0;
  io.on("connection", (socket) => {
    socket.onAny((event, ...args) => seen.push({ event, args }));
    socket.on("USER_LOGING", (data) => {
      logins += 1;
      assert.strictEqual(typeof data, "object", "login data travels as an object");
      socket.emit("USER_LOGIN", "ok");
      socket.emit("ON_LOGIN_DATA", { RANKING_POINTS: 33, LEVEL: 6, SILVER_COINS: 1500, GOLD_COINS: 4 });
      // Broken answers must change nothing.
      socket.emit("ON_LOGIN_DATA", "{\"RANKING_POINTS\":");
      socket.emit("ON_LOGIN_DATA", { RANKING_POINTS: "many" });
      if (logins === 1) setTimeout(() => socket.conn.close(), 300);  // a dropped connection
    });
    socket.on("GET_UNIX_TIME", () => socket.emit("GET_UNIX_TIME", 1800000000));
    socket.on("GET_RECORDS_MESSAGE", (id) => {
      assert.strictEqual(id, "conf-1");
      socket.emit("USER_DOWNLOAD_RECORDS_MESSAGES", []);
      socket.emit("USER_DOWNLOAD_RECORDS_MESSAGES", [{ playerID: id, fishID: 1, weight: 2.5 }, { playerID: id, fishID: 0, weight: 1 }]);
      socket.emit("USER_DOWNLOAD_RECORDS_MESSAGES", []);
    });
    socket.on("CHECK_FISH_FOR_RECORD", (fish) => {
      socket.emit("USER_SET_RECORD", { setNewRecord: fish.fishID, weight: fish.weight, isBeat: "NO" });
      socket.emit("USER_BEATEN_RECORD", { setNewRecord: 0, weight: 9, isBeat: "Rival" });
      socket.emit("NEW_TOURNAMENT_STARTED", { type: 0, map_id: 7 });
    });
    socket.on("GET_PRIVATE_TOURNAMENTS", () => socket.emit("USER_GET_PRIVATE_TOURNAMENTS", "NOT_AVAILABLE"));
  });
  const http = require("http").createServer();
  io.attach(http);
  await new Promise((r) => http.listen(0, "127.0.0.1", r));
  const port = http.address().port;
  try {
    const result = await runClient(`http://127.0.0.1:${port}`, ["peer"]);
    const events = (name) => seen.filter((e) => e.event === name);

    assert.strictEqual(logins, 2, "exactly one new login after the dropped connection");
    assert.ok(result.isLogged && result.connections >= 2, JSON.stringify(result));
    // The game advances its clock by itself each second between answers.
    assert.ok(result.clock >= 1800000000 && result.clock < 1800000020, `clock ${result.clock}`);
    assert.deepStrictEqual([result.points, result.level, result.silver, result.gold], [33, 6, 1500, 4]);
    assert.strictEqual(result.spinner, 1800000000, "more than a day since the last spin opens the wheel");
    assert.deepStrictEqual(result.messages, [1, 0]);
    assert.deepStrictEqual(result.notices.slice(0, 3), [
      "NEW_DAILY_RECORD FISH_PIKE",
      "YOUR_RECORD_HAS_BEATED <b>Rival</b> (FISH_ROACH)",
      "NEW_TOURNAMENT_STARTED - ",
    ]);
    assert.ok(result.privateLists >= 1 && result.privateLast === 0, "NOT_AVAILABLE empties the list");

    const points = events("SET_POINTS_RANKING");
    assert.strictEqual(points.length, 1, "SendRankingPoint(0, false) sends nothing");
    assert.deepStrictEqual(points[0].args[0], { playerID: "conf-1", playerName: "Conny", points: 0, isAward: true });
    assert.strictEqual(events("GET_TOURNAMENT_PARTICIPANTS")[0].args[0], 17, "a tournament id travels as a number");
    assert.strictEqual(events("GET_MY_RANKING")[0].args[0], "conf-1");
    assert.strictEqual(events("GET_UNIX_TIME")[0].args.length, 0);
    const login = events("USER_LOGING")[0].args[0];
    assert.deepStrictEqual(Object.keys(login), ["playerID", "playerName", "platform", "playerCountry", "secret"]);
    assert.strictEqual(typeof login.secret, "string");
    assert.strictEqual(login.platform, "Linux");
    const fish = events("CHECK_FISH_FOR_RECORD")[0].args[0];
    assert.deepStrictEqual(fish, { playerID: "conf-1", fishID: 1, weight: 2.5, baitID: 0, mapID: 1 });
    console.log("client conformance: all checks passed");
  } finally {
    io.close();
  }
}

main().catch((e) => {
  console.error("client conformance FAILED:", e && e.stack ? e.stack : e);
  process.exit(1);
});
