// Shared helpers for the conformance scripts: fail clearly when the reference packages are
// missing, and start the game server on a free port.
"use strict";
const path = require("path");
const { spawn } = require("child_process");

function requirePeer(name) {
  try {
    return require(path.join(__dirname, "node_modules", name));
  } catch (e) {
    console.error(`missing the reference package "${name}": run "npm ci --prefix tests/conformance" first`);
    process.exit(2);
  }
}

function startServer(binary, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, ["--port", "0", "--log-level", "warn", ...args], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("the server did not report its port")), 10000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/listening on (http:\/\/[^\s]+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[1] });
      }
    });
    child.on("exit", (code) => reject(new Error(`the server exited with ${code}`)));
  });
}

// Resolves with the next `event` on `socket`, rejects after `ms`.
function next(socket, event, ms = 5000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${event} within ${ms} ms`)), ms);
    socket.once(event, (...args) => {
      clearTimeout(timer);
      resolve(args);
    });
  });
}

// Resolves true when `event` does not arrive within `ms`.
function silent(socket, event, ms = 300) {
  return new Promise((resolve) => {
    const handler = () => resolve(false);
    socket.once(event, handler);
    setTimeout(() => {
      socket.off(event, handler);
      resolve(true);
    }, ms);
  });
}

module.exports = { requirePeer, startServer, next, silent };
