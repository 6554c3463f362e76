#!/usr/bin/python3
"""A forward proxy for tests, standard library only, listening on 127.0.0.1.

Modes:
  ntlm    answers every request (CONNECT included) with an HTTP/1.1 407 that offers only
          NTLM and Negotiate, as a Windows-authenticating proxy does;
  squid   the same over HTTP/1.0 with the headers of an old Squid (version given by --squid);
  digest  asks for Digest credentials (--user, --password) and, once they are right, forwards
          plain requests and opens CONNECT tunnels, to loopback destinations only;
  relais  forwards without credentials, to loopback destinations only: --redirection P=Q sends
          what is meant for port P to port Q (a server reached only through this proxy),
          --refuser HOST, --https-seulement and --http-seulement close the connection without a
          word for that destination host, for plain requests, for CONNECT respectively.

Prints its port on the first line of stdout. Stops when stdin closes (the test that started it
has gone) or after --idle seconds without a connection.
"""
import argparse
import hashlib
import os
import select
import socket
import socketserver
import sys
import threading
import time
import uuid

ARGS = None
REDIRECTIONS = {}
LAST = [time.monotonic()]
LOOPBACK = {"127.0.0.1", "::1", "localhost"}


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def parse_digest(value):
    fields = {}
    for part in value.split(","):
        if "=" not in part:
            continue
        k, v = part.split("=", 1)
        fields[k.strip()] = v.strip().strip('"')
    return fields


class Handler(socketserver.StreamRequestHandler):
    def read_head(self):
        lines = []
        while True:
            line = self.rfile.readline(65536)
            if not line:
                return None
            line = line.decode("latin-1").rstrip("\r\n")
            if not line:
                return lines
            lines.append(line)

    def send(self, text, body=b""):
        self.wfile.write(text.encode("latin-1") + body)
        self.wfile.flush()

    def refuse(self, version, headers):
        body = b"<html><body>Proxy authentication required</body></html>"
        head = "%s 407 Proxy Authentication Required\r\n" % version
        for h in headers:
            head += h + "\r\n"
        head += "Content-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
        self.send(head, body)

    def handle(self):
        LAST[0] = time.monotonic()
        while True:
            head = self.read_head()
            if not head:
                return
            method, target, _ = (head[0].split(" ", 2) + ["", ""])[:3]
            headers = {}
            for h in head[1:]:
                if ":" in h:
                    k, v = h.split(":", 1)
                    headers[k.strip().lower()] = v.strip()
            length = int(headers.get("content-length", "0") or 0)
            body = self.rfile.read(length) if length else b""
            if ARGS.mode == "ntlm":
                self.refuse("HTTP/1.1", ["Proxy-Authenticate: NTLM", "Proxy-Authenticate: Negotiate"])
                return
            if ARGS.mode == "squid":
                self.refuse("HTTP/1.0", ["Server: squid/%s" % ARGS.squid,
                                         "X-Squid-Error: ERR_CACHE_ACCESS_DENIED 0",
                                         "Proxy-Authenticate: NTLM",
                                         "Via: 1.0 localhost:3128 (squid/%s)" % ARGS.squid])
                return
            if ARGS.mode == "relais":
                if method == "CONNECT":
                    if ARGS.http_seulement or self.refused(target):
                        return
                    self.tunnel(target)
                elif not ARGS.https_seulement and not self.refused(target[7:].partition("/")[0]):
                    self.forward(method, target, headers, body)
                return
            # digest
            auth = headers.get("proxy-authorization", "")
            if not self.digest_ok(method, auth):
                nonce = uuid.uuid4().hex
                self.refuse("HTTP/1.1", ['Proxy-Authenticate: Digest realm="velmo", qop="auth", '
                                         'nonce="%s", algorithm=MD5' % nonce])
                return
            if method == "CONNECT":
                self.tunnel(target)
                return
            self.forward(method, target, headers, body)
            return

    def digest_ok(self, method, value):
        if not value.lower().startswith("digest "):
            return False
        f = parse_digest(value[7:])
        if f.get("username") != ARGS.user:
            return False
        ha1 = md5("%s:%s:%s" % (ARGS.user, f.get("realm", ""), ARGS.password))
        ha2 = md5("%s:%s" % (method, f.get("uri", "")))
        if f.get("qop"):
            expected = md5("%s:%s:%s:%s:%s:%s" % (ha1, f.get("nonce"), f.get("nc"), f.get("cnonce"),
                                                  f.get("qop"), ha2))
        else:
            expected = md5("%s:%s:%s" % (ha1, f.get("nonce"), ha2))
        return expected == f.get("response")

    def refused(self, hostport):
        host = hostport.rpartition(":")[0] if ":" in hostport.rpartition("]")[2] else hostport
        return host.strip("[]") in ARGS.refuser

    def destination(self, hostport):
        host, _, port = hostport.rpartition(":")
        host = host.strip("[]")
        if host not in LOOPBACK:
            return None
        port = int(port)
        return host, REDIRECTIONS.get(port, port)

    def tunnel(self, target):
        dest = self.destination(target)
        if not dest:
            self.send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        upstream = socket.create_connection(dest)
        self.send("HTTP/1.1 200 Connection established\r\n\r\n")
        down = self.connection
        socks = [down, upstream]
        try:
            while True:
                r, _, _ = select.select(socks, [], [], 30)
                if not r:
                    return
                for s in r:
                    data = s.recv(65536)
                    if not data:
                        return
                    (upstream if s is down else down).sendall(data)
        finally:
            upstream.close()

    def forward(self, method, target, headers, body):
        if not target.startswith("http://"):
            self.send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        rest = target[7:]
        hostport, _, path = rest.partition("/")
        dest = self.destination(hostport if ":" in hostport.rpartition("]")[2] else hostport + ":80")
        if not dest:
            self.send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        upstream = socket.create_connection(dest)
        try:
            req = "%s /%s HTTP/1.1\r\n" % (method, path)
            for k, v in headers.items():
                if k in ("proxy-authorization", "proxy-connection", "connection"):
                    continue
                req += "%s: %s\r\n" % (k, v)
            req += "Connection: close\r\n\r\n"
            upstream.sendall(req.encode("latin-1") + body)
            while True:
                data = upstream.recv(65536)
                if not data:
                    break
                self.wfile.write(data)
            self.wfile.flush()
        finally:
            upstream.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_stdin():
    try:
        while sys.stdin.buffer.read(1):
            pass
    except Exception:
        pass
    os._exit(0)


def watch_idle():
    while True:
        time.sleep(1)
        if time.monotonic() - LAST[0] > ARGS.idle:
            os._exit(0)


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["ntlm", "squid", "digest", "relais"])
    p.add_argument("--redirection", action="append", default=[])
    p.add_argument("--refuser", action="append", default=[])
    p.add_argument("--https-seulement", action="store_true")
    p.add_argument("--http-seulement", action="store_true")
    p.add_argument("--squid", default="2.7.STABLE9")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--idle", type=float, default=120)
    ARGS = p.parse_args()
    for r in ARGS.redirection:
        de, _, vers = r.partition("=")
        REDIRECTIONS[int(de)] = int(vers)
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Thread(target=watch_idle, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
