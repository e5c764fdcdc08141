#!/usr/bin/env python3
"""Load on the live relay of a release kelvora-server: many restaurants, each with a main device
that pushed its snapshots, polled and sent commands by wrk with every request carrying one of the
restaurants' tokens in turn; /healthz under the same load as the floor; then the server's resident
memory holding idle WebSockets.

Usage: bench_relay.py SERVER OUT.json [--accounts 200] [--seconds 10] [--sockets 1000] [--postgres]
Needs wrk. With --postgres the server keeps its data in a PostgreSQL cluster of the benchmark's own
(PostgreSQL 15's programs, run as the user "postgres" when started by root). Writes the figures to OUT.json; prints progress to standard error.
"""
import argparse
import base64
import concurrent.futures
import json
import os
import pwd
import re
import resource
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def log(text):
    print(text, file=sys.stderr, flush=True)


class Cluster:
    """A PostgreSQL cluster in the temporary folder, reached only through a unix socket there (no
    TCP port), with the settings of a real one: every commit reaches the disk."""

    BIN = "/usr/lib/postgresql/15/bin/"

    def __init__(self, folder):
        home = os.path.join(folder, "postgres")
        sock = os.path.join(home, "sock")
        os.makedirs(sock, mode=0o700)
        as_user = None
        if os.geteuid() == 0:  # PostgreSQL refuses to run as root
            user = pwd.getpwnam("postgres")
            os.chmod(folder, 0o711)  # it may pass through the folder to its own
            for path in (home, sock):
                os.chown(path, user.pw_uid, user.pw_gid)

            def as_user():
                os.setgid(user.pw_gid)
                os.setuid(user.pw_uid)
        self.log = open(os.path.join(folder, "postgres.log"), "w")
        data = os.path.join(home, "data")
        subprocess.run([self.BIN + "initdb", "-D", data, "-U", "kelvora", "-A", "trust", "-E",
                        "UTF8", "--locale=C", "--no-instructions"],
                       stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=as_user, check=True)
        self.process = subprocess.Popen(
            [self.BIN + "postgres", "-D", data, "-k", sock, "-c", "listen_addresses=", "-c",
             "max_connections=200"],
            stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=as_user)
        self.address = f"host={sock} dbname=postgres user=kelvora"
        for _ in range(600):
            if subprocess.run([self.BIN + "pg_isready", "-q", "-d", self.address]).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError("the PostgreSQL server did not start; see " + self.log.name)

    def stop(self):
        self.process.terminate()  # a smart shutdown: the server has ended its connections
        self.process.wait(60)
        self.log.close()


class Server:
    """The server on a free port of 127.0.0.1 with a temporary data folder, or on `database`."""

    def __init__(self, program, folder, sockets, database=None):
        self.log_path = os.path.join(folder, "server.log")
        self.log = open(self.log_path, "w")
        limits = str(sockets + 500)
        store = (["--database", database] if database
                 else ["--data", os.path.join(folder, "data")])
        self.process = subprocess.Popen(
            [program, "--listen", "127.0.0.1:0", *store,
             "--limit-per-login", "1000000000", "--limit-per-address", "1000000000",
             "--max-connections", limits, "--max-connections-per-address", limits,
             # wrk posts commands without a main device collecting them: room for the whole run.
             "--live-queue", "100000000"],
            stderr=self.log)
        for _ in range(200):
            time.sleep(0.05)
            found = re.search(r"listening on http://127\.0\.0\.1:(\d+)", open(self.log_path).read())
            if found:
                self.port = int(found.group(1))
                return
        raise RuntimeError("the server did not start; see " + self.log_path)

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def resident_kb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return -1

    def stop(self):
        self.process.terminate()
        self.process.wait(60)
        self.log.close()


def call(server, path, body=None, token=None):
    headers = {"content-type": "application/json"}
    if token:
        headers["authorization"] = "Bearer " + token
    request = urllib.request.Request(server.url(path), headers=headers,
                                      data=None if body is None else json.dumps(body).encode())
    with urllib.request.urlopen(request, timeout=60) as answer:
        return json.load(answer)


def restaurant(server, n):
    """A new account whose main device pushed a menu and a few running orders: its token."""
    token = call(server, "/auth/register", {"name": f"Bench {n}", "email": f"relay{n}@bench.in",
                                            "password": "bench-pass-1"})["token"]
    items = [{"id": i, "name": f"Dish {i}", "price": 120 + i, "gst": 5, "category": "Main",
              "veg": 1, "half_price": 0, "in_stock": 1, "addons": "[]", "image": "",
              "code": str(i), "image_b64": ""} for i in range(1, 61)]
    static = {"version": f"menu-{n}", "items": items, "settings": {"tables": "20"},
              "categories": [{"name": "Main", "sort": 0, "hidden": 0}]}
    carts = {str(t): {"lines": {"1000": 2, "5000": 1, "12000": 3}, "state": "cooking",
                      "since": 1760000000000, "rounds": 1, "sent": {"1000": 2}}
             for t in range(1, 9)}
    dyn = {"carts": carts, "applied": {}, "appVersion": "1.0.0", "mainId": f"counter-{n}",
           "mainName": "Counter", "today": {"total": 12840, "count": 31, "Cash": 5200,
                                            "UPI": 6100, "Card": 1540, "Online": 0}}
    call(server, "/live/push", {"mainId": f"counter-{n}", "static": static, "dyn": dyn}, token)
    return token, static["version"]


LUA = """
tokens = {%s}
local i = 0
request = function()
  i = i + 1
  return wrk.format(nil, nil, {["Authorization"] = "Bearer " .. tokens[(i %% #tokens) + 1],
                               ["Content-Type"] = "application/json"})
end
"""


def wrk(server, folder, path, tokens, seconds, method="GET", body=None):
    script = os.path.join(folder, "tokens.lua")
    with open(script, "w") as out:
        text = LUA % ",".join(json.dumps(t) for t in tokens)
        if method != "GET":
            text += f"wrk.method = {json.dumps(method)}\nwrk.body = {json.dumps(body)}\n"
        out.write(text)
    # Two threads and 32 connections: the machine has two cores, which wrk shares with the server.
    run = subprocess.run(["wrk", "-t2", "-c32", f"-d{seconds}s", "--latency", "-s", script,
                          server.url(path)], capture_output=True, text=True, check=True).stdout
    def ms(text):
        value, unit = re.fullmatch(r"([\d.]+)(us|ms|s)", text).groups()
        return float(value) * {"us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    failed = re.search(r"Non-2xx or 3xx responses: (\d+)", run)
    errors = re.search(r"Socket errors: (.*)", run)
    return {"per_second": float(re.search(r"Requests/sec:\s+([\d.]+)", run).group(1)),
            "p99_ms": ms(re.search(r"^\s+99%\s+(\S+)", run, re.M).group(1)),
            "p50_ms": ms(re.search(r"^\s+50%\s+(\S+)", run, re.M).group(1)),
            "failed": int(failed.group(1)) if failed else 0,
            "socket_errors": errors.group(1) if errors else ""}


def open_socket(port, token):
    """A WebSocket opened with the upgrade handshake, then left idle."""
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET /live/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
               f"Authorization: Bearer {token}\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        got = s.recv(4096)
        if not got:
            raise RuntimeError("the server closed a socket while opening it")
        head += got
    if not head.startswith(b"HTTP/1.1 101"):
        raise RuntimeError("a socket was refused: " + head.split(b"\r\n")[0].decode())
    return s


def main():
    options = argparse.ArgumentParser()
    options.add_argument("server")
    options.add_argument("out")
    options.add_argument("--accounts", type=int, default=200)
    options.add_argument("--seconds", type=int, default=10)
    options.add_argument("--sockets", type=int, default=1000)
    options.add_argument("--postgres", action="store_true",
                         help="keep the server's data in a PostgreSQL cluster of its own")
    a = options.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard)) # the server inherits it
    with tempfile.TemporaryDirectory(prefix="bench-relay-") as folder:
        cluster = Cluster(folder) if a.postgres else None
        try:
            server = Server(a.server, folder, a.sockets, cluster.address if cluster else None)
        except BaseException:
            if cluster:
                cluster.stop()
            raise
        try:
            log(f"== relay: {a.accounts} restaurants with a main device")
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                made = list(pool.map(lambda n: restaurant(server, n), range(a.accounts)))
            tokens = [t for t, _ in made]
            version = made[0][1]  # every menu is alike but for its version
            result = {"accounts": a.accounts, "seconds": a.seconds,
                      "store": "postgres" if a.postgres else "sqlite"}
            log("== relay: wrk /healthz")
            result["healthz"] = wrk(server, folder, "/healthz", tokens, a.seconds)
            log("== relay: wrk /live/snapshot")
            # Clients poll with the menu version they hold; most polls carry no menu.
            result["snapshot"] = wrk(server, folder, f"/live/snapshot?v={version}", tokens,
                                     a.seconds)
            log("== relay: wrk /live/cmd")
            result["cmd"] = wrk(server, folder, "/live/cmd", tokens, a.seconds, "POST",
                                json.dumps({"type": "add", "table": 4, "key": 12000,
                                            "delta": 1, "cid": "pbench", "seq": 1}))
            log(f"== relay: {a.sockets} idle WebSockets")
            before = server.resident_kb()
            sockets = [open_socket(server.port, tokens[i % len(tokens)])
                       for i in range(a.sockets)]
            time.sleep(2)
            result["sockets"] = {"count": len(sockets), "rss_before_mb": before / 1024,
                                 "rss_mb": server.resident_kb() / 1024}
            for s in sockets:
                s.close()
        finally:
            server.stop()
            if cluster:
                cluster.stop()
    with open(a.out, "w") as out:
        json.dump(result, out, indent=1)
    log(json.dumps(result))


if __name__ == "__main__":
    main()
