// The reference socket.io-client stays connected to the game server through many ping cycles:
// it drops a connection whose next ping is later than interval + timeout after the last one.
// Usage: node ping_conformance.js <lakeside-server binary> <scratch folder>
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { requirePeer, startServer, next } = require("./peers");
const { io } = requirePeer("socket.io-client");

const [binary, scratch] = process.argv.slice(2);
const interval = 200, timeout = 150, cycles = 20;

async function main() {
  fs.mkdirSync(scratch, { recursive: true });
  const db = path.join(scratch, `ping-${process.pid}.db`);
  const { child, url } = await startServer(binary,
    ["--database", db, "--ping-interval-ms", String(interval), "--ping-timeout-ms", String(timeout)]);
  const s = io(url, { transports: ["websocket"], reconnection: false, forceNew: true });
  try {
    await next(s, "connect");
    let pings = 0, dropped = null;
    s.io.engine.on("ping", () => ++pings);
    s.on("disconnect", (why) => { dropped = why; });
    const until = Date.now() + cycles * (interval + timeout) + 1000;
    while (pings < cycles && !dropped && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
    assert.strictEqual(dropped, null, `dropped after ${pings} pings: ${dropped}`);
    assert.ok(pings >= cycles, `only ${pings} pings`);
    console.log(`ping conformance passed: ${pings} pings, no drop`);
  } finally {
    s.close();
    child.kill();
  }
}

main().catch((e) => {
  console.error("ping conformance FAILED:", e);
  process.exit(1);
});
