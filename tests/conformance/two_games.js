// Two game processes against one lakeside-server: they see each other in the ranking and a
// record set by one is announced as beaten to the other; then both join the public tournament
// and each sees the other's catches and seat; and one opens a private tournament that the other
// finds and joins, and both fish the match seeing each other's catches and the same scores.
// Usage: node two_games.js <lakeside-server> <conformance_client> <scratch folder>
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { startServer } = require("./peers");

const [serverBinary, clientBinary, scratch] = process.argv.slice(2);
if (!serverBinary || !clientBinary || !scratch) {
  console.error("usage: node two_games.js <lakeside-server> <conformance_client> <scratch folder>");
  process.exit(2);
}

function play(url, id, name, fish, weight, seconds, mode = "play") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "lakeside-game-"));
  return new Promise((resolve, reject) => {
    const child = spawn(clientBinary, [url, dir, mode, id, name, String(fish), String(weight), String(seconds)], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.on("exit", (code) => {
      fs.rmSync(dir, { recursive: true, force: true });
      if (code !== 0) return reject(new Error(`${name}'s game exited with ${code}`));
      resolve(JSON.parse(out.trim().split("\n").pop()));
    });
  });
}

async function main() {
  fs.mkdirSync(scratch, { recursive: true });
  const { child, url } = await startServer(serverBinary, ["--database", path.join(scratch, `two-games-${process.pid}.db`)]);
  try {
    const ann = play(url, "ann-1", "Ann", 1, 2.0, 6);
    await new Promise((r) => setTimeout(r, 1500));
    const bob = play(url, "bob-1", "Bob", 1, 3.0, 4);
    const [a, b] = await Promise.all([ann, bob]);
    assert.ok(a.isLogged && b.isLogged);
    assert.ok(a.notices.includes("NEW_DAILY_RECORD FISH_PIKE"), JSON.stringify(a.notices));
    assert.ok(a.notices.includes("YOUR_RECORD_HAS_BEATED <b>Bob</b> (FISH_PIKE)"), JSON.stringify(a.notices));
    assert.ok(b.notices.includes("BEAT_DAILY_RECORD FISH_PIKE (<b>Ann</b>) "), JSON.stringify(b.notices));
    for (const r of [a, b]) {
      assert.deepStrictEqual([...r.ranking].sort(), ["ann-1", "bob-1"], JSON.stringify(r));
      assert.strictEqual(r.totalUsers, 2);
      assert.ok(r.myPosition === 1 || r.myPosition === 2);
    }
    // The tournament, by two new accounts (the folders above took their secrets with them):
    // roach (0) lives on the first lake of the rotation.
    const [ta, tb] = await Promise.all([play(url, "ann-2", "Ann", 0, 0.5, 7, "tournament"),
      play(url, "bob-2", "Bob", 0, 0.75, 7, "tournament")]);
    for (const [me, other, otherName] of [[ta, "bob-2", "Bob"], [tb, "ann-2", "Ann"]]) {
      assert.ok(me.joined, JSON.stringify(me));
      assert.ok(me.catchesFrom.includes(otherName), JSON.stringify(me));
      assert.ok(me.participants.includes(other), JSON.stringify(me));
    }
    // A private tournament: Ann opens a room, Bob finds it in his list and joins; each sends two
    // roach naming the wrong side, which the server ignores.
    const annRoom = play(url, "ann-3", "Ann", 0, 0.5, 9, "room");
    await new Promise((r) => setTimeout(r, 2500));
    const [ra, rb] = await Promise.all([annRoom, play(url, "bob-3", "Bob", 0, 0.75, 7, "room")]);
    assert.ok(ra.room > 0 && ra.room === rb.room, JSON.stringify([ra, rb]));
    assert.strictEqual(ra.side, 0, JSON.stringify(ra));
    assert.strictEqual(rb.side, 1, JSON.stringify(rb));
    assert.ok(ra.timeStart > 0 && ra.timeStart === rb.timeStart, JSON.stringify([ra, rb]));
    for (const [me, otherName] of [[ra, "Bob"], [rb, "Ann"]]) {
      assert.ok(me.catchesFrom.includes(otherName), JSON.stringify(me));
      assert.strictEqual(me.status, "RUNNING", JSON.stringify(me));
      assert.strictEqual(me.silver, 900, JSON.stringify(me));  // the fee, as the server took it
    }
    assert.deepStrictEqual([ra.creatorScore, ra.opponentScore], [2, 2], JSON.stringify(ra));
    console.log("two games: all checks passed");
  } finally {
    child.kill("SIGTERM");
  }
}

main().catch((e) => {
  console.error("two games FAILED:", e && e.stack ? e.stack : e);
  process.exit(1);
});
