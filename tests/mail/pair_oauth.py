#!/usr/bin/env python3
"""OAuth 2.0 peers of the e-mail settings tests, on loopback: an identity provider
(authorisation, device and token end points) and the maker's relay web service.

Prints "PORT <n>" once listening, then serves until killed.
  pair_oauth.py --cle KEY   (the relay's 20-character control key)

Identity provider: GET /authorize (302 to redirect_uri with state and code), POST /devicecode,
POST /token (authorization_code with PKCE S256, device_code, refresh_token).
Relay: POST /relais/init, /relais/pull, /relais/cancel (each checks its control value),
GET /relais?code=C (302 to the authorisation address), GET /relais/callback.
Test side: POST /__gros answers a token of 2 MiB; POST /__goutte drips a token answer a byte every half second; POST /__navigateur {"url": U} follows the redirections as a browser would and answers
the last status; POST /__script {"token": [answer…], "device": {…}, "relais": TEXT} queues answers of
/token (each {"status", "type", "body"}), sets the device flow, or sets the relay's final answer ("{etat}"
for the request's state); GET /__journal lists the requests.
"""
import base64
import hashlib
import http.server
import json
import secrets
import socketserver
import sys
import threading
import time
import urllib.parse
import urllib.request

CLE = ""
VERROU = threading.Lock()
JOURNAL = []
SCRIPT_JETON = []
RELAIS_SCRIPT = {"reponse": None}  # a final answer of the relay, "{etat}" standing for the request's state
APPAREIL = {"en_attente": 0, "ralentir": 0, "interval": None, "complete": True, "uri": None}
CODES = {}       # authorisation code -> (client_id, redirect_uri, challenge)
RELAIS = {}      # relay code -> {"urlredirect", "paramcallback", "reponse", "annule"}
JETONS = {"n": 0}


def controle(urlredirect, paramcallback):
    return hashlib.sha256((urlredirect + "|" + paramcallback + CLE).encode("utf-8")).hexdigest().upper()


def nouveaux_jetons(avec_refresh=True):
    with VERROU:
        JETONS["n"] += 1
        n = JETONS["n"]
    r = {"access_token": "acces-%d" % n, "token_type": "Bearer", "expires_in": 3600}
    if avec_refresh:
        r["refresh_token"] = "actualisation-%d" % n
    return r


class SansRedirection(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def repondre(self, statut, corps=b"", type_media="application/json", entetes=()):
        if isinstance(corps, (dict, list)):
            corps = json.dumps(corps).encode()
        elif isinstance(corps, str):
            corps = corps.encode()
        self.send_response(statut)
        if type_media:
            self.send_header("Content-Type", type_media)
        for n, v in entetes:
            self.send_header(n, v)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        self.wfile.write(corps)

    def noter(self, corps):
        with VERROU:
            JOURNAL.append({"methode": self.command, "chemin": self.path,
                            "type": self.headers.get("Content-Type", ""), "corps": corps.decode("utf-8", "replace")})

    def do_GET(self):
        self.noter(b"")
        u = urllib.parse.urlsplit(self.path)
        q = dict(urllib.parse.parse_qsl(u.query, keep_blank_values=True))
        if u.path == "/__journal":
            with VERROU:
                return self.repondre(200, list(JOURNAL))
        if u.path == "/authorize":
            if q.get("response_type") != "code" or "state" not in q or "redirect_uri" not in q:
                return self.repondre(400, {"error": "invalid_request"})
            code = secrets.token_urlsafe(12)
            with VERROU:
                CODES[code] = (q.get("client_id"), q["redirect_uri"], q.get("code_challenge"))
            cible = q["redirect_uri"] + "?" + urllib.parse.urlencode({"state": q["state"], "code": code})
            return self.repondre(302, b"", None, [("Location", cible)])
        if u.path == "/relais":
            with VERROU:
                s = RELAIS.get(q.get("code"))
            if not s:
                return self.repondre(404, b"inconnu", "text/plain")
            return self.repondre(302, b"", None, [("Location", s["urlredirect"])])
        if u.path == "/relais/callback":
            with VERROU:
                for s in RELAIS.values():
                    if s["paramcallback"] == "state=" + q.get("state", ""):
                        s["reponse"] = u.query
                        return self.repondre(200, b"ok", "text/plain")
            return self.repondre(404, b"etat inconnu", "text/plain")
        return self.repondre(404, b"", "text/plain")

    def do_POST(self):
        corps = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.noter(corps)
        u = urllib.parse.urlsplit(self.path)
        if u.path == "/__script":
            d = json.loads(corps)
            with VERROU:
                SCRIPT_JETON.extend(d.get("token", []))
                APPAREIL.update(d.get("device", {}))
                if "relais" in d:
                    RELAIS_SCRIPT["reponse"] = d["relais"]
            return self.repondre(200, {})
        if u.path == "/__goutte":
            # A token answer of 200 bytes, one byte every half second (100 s in all).
            corps = b'{"access_token":"goutte","expires_in":3600}'
            corps = corps[:-1] + b" " * (200 - len(corps)) + b"}"
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(corps)))
            self.end_headers()
            try:
                for i in range(len(corps)):
                    self.wfile.write(corps[i:i + 1])
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
            return None
        if u.path == "/__gros":
            return self.repondre(200, b'{"access_token":"' + b"x" * (2 << 20) + b'","expires_in":60}')
        if u.path == "/__navigateur":
            url = json.loads(corps)["url"]
            ouvreur = urllib.request.build_opener(SansRedirection)
            statut = 0
            for _ in range(5):
                try:
                    r = ouvreur.open(url)
                    statut = r.status
                    break
                except urllib.error.HTTPError as e:
                    statut = e.code
                    if e.code != 302:
                        break
                    url = e.headers["Location"]
            return self.repondre(200, {"statut": statut, "url": url})
        if u.path.startswith("/relais/"):
            return self.relais(u.path[len("/relais/"):], corps)
        if u.path == "/devicecode":
            f = dict(urllib.parse.parse_qsl(corps.decode()))
            if "client_id" not in f:
                return self.repondre(400, {"error": "invalid_client"})
            r = {"device_code": "appareil-" + secrets.token_hex(4), "user_code": "ABCD-EFGH",
                 "verification_uri": APPAREIL["uri"] or "https://idp.exemple/device", "expires_in": 900}
            if APPAREIL["complete"]:
                r["verification_uri_complete"] = r["verification_uri"] + "?user_code=ABCD-EFGH"
            if APPAREIL["interval"] is not None:
                r["interval"] = APPAREIL["interval"]
            return self.repondre(200, r)
        if u.path == "/token":
            return self.jeton(dict(urllib.parse.parse_qsl(corps.decode(), keep_blank_values=True)))
        return self.repondre(404, b"", "text/plain")

    def relais(self, action, corps):
        try:
            d = json.loads(corps)
        except ValueError:
            return self.repondre(400, b"json", "text/plain")
        if action == "init":
            if d.get("control") != controle(d.get("urlredirect", ""), d.get("paramcallback", "")):
                return self.repondre(403, b"controle refuse", "text/plain")
            code = secrets.token_hex(6)
            with VERROU:
                RELAIS[code] = {"urlredirect": d["urlredirect"], "paramcallback": d["paramcallback"],
                                "reponse": None, "annule": False, "controle": d["control"]}
            return self.repondre(200, code, "text/plain")
        with VERROU:
            s = RELAIS.get(d.get("code"))
        if not s or d.get("control") != s["controle"]:
            return self.repondre(403, b"controle refuse", "text/plain")
        if action == "cancel":
            s["annule"] = True
            return self.repondre(200, b"", "text/plain")
        if action == "pull":
            with VERROU:
                script = RELAIS_SCRIPT["reponse"]
            if script is not None:
                return self.repondre(200, script.replace("{etat}", s["paramcallback"][len("state="):]), "text/plain")
            if s["reponse"] is None:
                return self.repondre(428, b"en attente", "text/plain")
            return self.repondre(200, s["reponse"], "text/plain")
        return self.repondre(404, b"", "text/plain")

    def jeton(self, f):
        with VERROU:
            script = SCRIPT_JETON.pop(0) if SCRIPT_JETON and f.get("grant_type") == "refresh_token" else None
        if script is not None:
            return self.repondre(script.get("status", 200), script.get("body", ""),
                                 script.get("type", "application/json"))
        g = f.get("grant_type")
        if g == "authorization_code":
            with VERROU:
                c = CODES.pop(f.get("code"), None)
            if not c or c[0] != f.get("client_id") or c[1] != f.get("redirect_uri"):
                return self.repondre(400, {"error": "invalid_grant"})
            if c[2]:
                v = f.get("code_verifier", "")
                attendu = base64.urlsafe_b64encode(hashlib.sha256(v.encode()).digest()).rstrip(b"=").decode()
                if len(v) < 43 or attendu != c[2]:
                    return self.repondre(400, {"error": "invalid_grant", "error_description": "PKCE"})
            return self.repondre(200, nouveaux_jetons())
        if g == "urn:ietf:params:oauth:grant-type:device_code":
            with VERROU:
                if APPAREIL["ralentir"] > 0:
                    APPAREIL["ralentir"] -= 1
                    return self.repondre(400, {"error": "slow_down"})
                if APPAREIL["en_attente"] > 0:
                    APPAREIL["en_attente"] -= 1
                    return self.repondre(400, {"error": "authorization_pending"})
            return self.repondre(200, nouveaux_jetons())
        if g == "refresh_token":
            if not f.get("refresh_token"):
                return self.repondre(400, {"error": "invalid_grant"})
            return self.repondre(200, nouveaux_jetons(avec_refresh=False))
        return self.repondre(400, {"error": "unsupported_grant_type"})


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global CLE
    if "--cle" in sys.argv:
        CLE = sys.argv[sys.argv.index("--cle") + 1]
    s = Serveur(("127.0.0.1", 0), Gestionnaire)
    print("PORT %d" % s.server_address[1], flush=True)
    s.serve_forever()


if __name__ == "__main__":
    main()
