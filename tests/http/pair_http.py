#!/usr/bin/env python3
"""HTTP(S) peer of the HTTP client tests, on loopback.

Prints "PORT <n>" once listening, then serves until killed.
  pair_http.py [--tls CERT KEY] [--canned FILE]
--canned answers every request with the bytes of FILE, then closes.
Paths: /taille/N (N bytes), /morceaux/N (N bytes in chunks, no length), /texte, /echo (body and what was received),
/redirige (302 to /texte), /redirige-vers?URL (302 to URL), /statut/N, /lent (answers nothing until the client leaves).
/hostile/NAME: a misbehaving answer (see HOSTILES), then the connection is closed.
"""
import http.server
import socketserver
import ssl
import sys
import time


def _sans_fin(h, bloc, pause=0.0):
    """Writes bloc again and again until the client leaves."""
    while True:
        h.wfile.write(bloc)
        h.wfile.flush()
        if pause:
            time.sleep(pause)


HOSTILES = {
    # A chunked body that never ends, as fast as it can.
    "corps-sans-fin": lambda h: (h.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"),
                                 _sans_fin(h, b"10000\r\n" + b"x" * 0x10000 + b"\r\n")),
    # A chunked body of one byte every 50 ms: progress that never ends.
    "corps-goutte-a-goutte": lambda h: (h.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"),
                                        _sans_fin(h, b"1\r\nx\r\n", 0.05)),
    # 20,000 header lines (about 1.4 MB).
    "entetes-enormes": lambda h: h.wfile.write(b"HTTP/1.1 200 OK\r\n" + b"".join(
        b"X-Entete-%05d: %s\r\n" % (i, b"v" * 50) for i in range(20000)) + b"Content-Length: 0\r\n\r\n"),
    # One header line of 300 KB.
    "entete-ligne-enorme": lambda h: h.wfile.write(b"HTTP/1.1 200 OK\r\nX-Long: " + b"v" * 300000 +
                                                   b"\r\nContent-Length: 0\r\n\r\n"),
    # Status lines that are not.
    "statut-illisible": lambda h: h.wfile.write(b"BONJOUR\r\nContent-Length: 0\r\n\r\n"),
    "statut-sans-code": lambda h: h.wfile.write(b"HTTP/1.1 abc OK\r\nContent-Length: 0\r\n\r\n"),
    "statut-cr": lambda h: h.wfile.write(b"HTTP/1.1 200 OK\rX-Injecte: 1\r\nContent-Length: 2\r\n\r\nok"),
    "entete-cr": lambda h: h.wfile.write(b"HTTP/1.1 200 OK\r\nX-A: 1\rX-Injecte: 1\r\nContent-Length: 2\r\n\r\nok"),
    # A redirection to itself; said to close, as it does, so that the client never follows it on the connection
    # being closed (which would end in a connection error instead, depending on timing).
    "redirection-boucle": lambda h: h.wfile.write(b"HTTP/1.1 302 Found\r\nLocation: /hostile/redirection-boucle\r\n"
                                                  b"Connection: close\r\nContent-Length: 0\r\n\r\n"),
    # 1,000 bytes announced, 10 sent, then the close.
    "fermeture-corps": lambda h: h.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789"),
    # A length announced far over any cap.
    "longueur-enorme": lambda h: (h.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n"),
                                  _sans_fin(h, b"x" * 65536)),
}


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    canned = None

    def log_message(self, *args):
        pass

    def repondre(self, code, corps, entetes=()):
        self.send_response(code)
        for nom, valeur in entetes:
            self.send_header(nom, valeur)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(corps)

    def traiter(self):
        if self.canned is not None:
            self.wfile.write(self.canned)
            self.wfile.flush()
            self.close_connection = True
            return
        longueur = int(self.headers.get("Content-Length", "0"))
        corps = self.rfile.read(longueur) if longueur else b""
        chemin = self.path.split("?")[0]
        if chemin.startswith("/hostile/"):
            self.close_connection = True
            try:
                HOSTILES[chemin[9:]](self)
                self.wfile.flush()
            except (ConnectionError, OSError):
                pass
        elif chemin.startswith("/taille/"):
            n = int(chemin[8:])
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(n))
            self.end_headers()
            bloc = bytes(range(256)) * 256
            while n > 0:
                k = min(n, len(bloc))
                self.wfile.write(bloc[:k])
                n -= k
        elif chemin.startswith("/morceaux/"):
            n = int(chemin[10:])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            bloc = bytes(range(256)) * 256
            while n > 0:
                k = min(n, len(bloc))
                self.wfile.write(b"%x\r\n" % k + bloc[:k] + b"\r\n")
                n -= k
            self.wfile.write(b"0\r\n\r\n")
        elif chemin == "/texte":
            self.repondre(200, "bonjour é".encode(), [("Content-Type", "text/plain; charset=utf-8"),
                                                     ("Set-Cookie", "a=1"), ("Set-Cookie", "b=2"),
                                                     ("Location", "/" + "x" * 600)])
        elif chemin == "/echo":
            recu = [("X-Recu-Methode", self.command), ("X-Recu-Chemin", self.path)]
            for nom in ("Content-Type", "Accept", "Pragma", "User-Agent", "Expect", "X-Essai", "Authorization"):
                recu.append(("X-Recu-" + nom, self.headers.get(nom, "-")))
            self.repondre(200, corps, recu)
        elif chemin == "/redirige":
            self.repondre(302, b"", [("Location", "/texte")])
        elif chemin == "/redirige-vers":
            self.repondre(302, b"", [("Location", self.path.split("?", 1)[1])])
        elif chemin.startswith("/statut/"):
            self.repondre(int(chemin[8:]), b"s")
        elif chemin == "/lent":
            self.rfile.read()  # until the client leaves
        else:
            self.repondre(404, b"absent")

    do_GET = do_POST = do_PUT = do_HEAD = do_DELETE = traiter


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128  # many clients at once (the benchmark's 100 requests)

    def handle_error(self, request, client_address):
        pass  # a client refusing our certificate, or leaving early


def main():
    args = sys.argv[1:]
    contexte = None
    if "--canned" in args:
        i = args.index("--canned")
        with open(args[i + 1], "rb") as f:
            Gestionnaire.canned = f.read()
    if "--tls" in args:
        i = args.index("--tls")
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(args[i + 1], args[i + 2])
    serveur = Serveur(("127.0.0.1", 0), Gestionnaire)
    if contexte:
        serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print("PORT", serveur.server_address[1], flush=True)
    serveur.serve_forever()


main()
