#!/usr/bin/env python3
"""Loopback peer of the assistance tests: the error-report page, the assistance
contact web service and the client site, each answer chosen by the path.

Prints "PORT <n>" once listening, then serves until killed.
  pair_assistance.py FOLDER [--tls CERT KEY]
Every request is written to FOLDER/NNN.req before it is answered: the request
line, the header lines, an empty line, the body.
Paths:
  .../rapport-erreur.php                 200 "OK"
  /statut/N/...                          status N
  /enorme/...                            a body of 2 MiB
  /<scenario>/assistance/v1/Upload       PUT of a chunk: 206 with a cookie until the last byte, then the
                                         upload's JSON; scenario "u<k>" gives UploadStatus k, "s<k>" Statut k
  /<scenario>/assistance/v1/Mail         the message's JSON; scenario "m<k>" gives Statut k, "mx" a text body
  /site/login                            <login><url>https://forum.example/acces?jeton=1</url></login>
  /site/erreur/<code>                    <erreur><code>code</code><message>…</message></erreur>
  /site/mauvais, /site/illisible         a "file:" address; a document cut short
"""
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    journal = None
    cookies = 0
    numero = 0
    verrou = threading.Lock()

    def log_message(self, *args):
        pass

    def repondre(self, code, corps, entetes=()):
        self.send_response(code)
        for nom, valeur in entetes:
            self.send_header(nom, valeur)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        self.wfile.write(corps)

    def traiter(self):
        longueur = int(self.headers.get("Content-Length", "0"))
        corps = self.rfile.read(longueur) if longueur else b""
        with Gestionnaire.verrou:
            Gestionnaire.numero += 1
            nom = "%s/%03d.req" % (self.journal, Gestionnaire.numero)
            with open(nom + ".tmp", "wb") as f:
                f.write(("%s %s\r\n" % (self.command, self.path)).encode())
                for k, v in self.headers.items():
                    f.write(("%s: %s\r\n" % (k, v)).encode())
                f.write(b"\r\n" + corps)
            os.rename(nom + ".tmp", nom)
        parties = self.path.split("?")[0].strip("/").split("/")
        if parties[0] == "statut":
            self.repondre(int(parties[1]), b"statut")
        elif parties[0] == "enorme":
            self.repondre(200, b"x" * (2 << 20))
        elif parties[-1] == "rapport-erreur.php":
            self.repondre(200, b"OK")
        elif parties[-1] == "Upload":
            self.upload(parties[0])
        elif parties[-1] == "Mail":
            self.mail(parties[0])
        elif parties[:2] == ["site", "login"]:
            self.repondre(200, b"<?xml version=\"1.0\"?><login><url>https://forum.example/acces?jeton=1</url></login>",
                          [("Content-Type", "application/xml")])
        elif parties[:2] == ["site", "mauvais"]:
            self.repondre(200, b"<login><url>file:///etc/passwd</url></login>", [("Content-Type", "application/xml")])
        elif parties[:2] == ["site", "illisible"]:
            self.repondre(200, b"<login><url>", [("Content-Type", "application/xml")])
        elif parties[:2] == ["site", "erreur"]:
            self.repondre(200, ("<erreur><code>%s</code><message>Message du site</message></erreur>"
                                % parties[2]).encode(), [("Content-Type", "application/xml")])
        else:
            self.repondre(404, b"inconnu")

    def upload(self, scenario):
        plage = self.headers.get("Content-Range")
        if plage:
            debut_fin, total = plage.split(" ")[1].split("/")
            fin = int(debut_fin.split("-")[1])
            if fin + 1 < int(total):
                Gestionnaire.cookies += 1
                self.repondre(206, b"", [("Set-Cookie", "upload=%d" % Gestionnaire.cookies)])
                return
        nom = self.headers.get("X-Upload-Content-Name", "")
        reponse = {"Statut": 0, "UploadStatus": 0, "NomFichier": nom, "IdentifiantFichier": "id-" + nom,
                   "NomInfection": ""}
        for morceau in scenario.split("-"):
            if morceau.startswith("u"):
                reponse["UploadStatus"] = int(morceau[1:])
                if reponse["UploadStatus"] == 1:
                    reponse["NomInfection"] = "EICAR-Test"
            elif morceau.startswith("s"):
                reponse["Statut"] = int(morceau[1:])
        self.repondre(200, json.dumps(reponse).encode(), [("Content-Type", "application/json")])

    def mail(self, scenario):
        statut = 0
        for morceau in scenario.split("-"):
            if morceau == "mx":
                self.repondre(200, b"pas du JSON", [("Content-Type", "text/plain")])
                return
            if morceau.startswith("m"):
                statut = int(morceau[1:])
        reponse = {"Statut": statut, "Exception": "Demande refusée", "Adresse": "sav@siege.example"}
        self.repondre(200, json.dumps(reponse).encode("utf-8"), [("Content-Type", "application/json")])

    do_GET = do_POST = do_PUT = traiter


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    Gestionnaire.journal = sys.argv[1]
    serveur = Serveur(("127.0.0.1", 0), Gestionnaire)
    if len(sys.argv) > 2 and sys.argv[2] == "--tls":
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(sys.argv[3], sys.argv[4])
        serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print("PORT %d" % serveur.server_address[1], flush=True)
    serveur.serve_forever()


if __name__ == "__main__":
    main()
