#!/usr/bin/python3
"""The SMTP peer of the client's tests and benchmark: aiosmtpd on loopback.

Prints "PORT <n>" once listening, then serves until stdin closes. Every mail
accepted is written to the journal folder: <n>.eml (the data as received,
dot-stuffing undone) and <n>.env (sender, recipients, MAIL options, login, TLS).

Options:
  --tls none|starttls|implicit   (certificate and key with --cert/--key)
  --auth                         PLAIN, LOGIN, XOAUTH2, OAUTHBEARER; login "alice", password "s3cret é",
                                 token "jeton-42"
  --mecanismes M1,M2             only these mechanisms are announced
  --sans-utf8                    does not announce SMTPUTF8
  --pipelining                   announces PIPELINING
  --refuser ADDR                 550 to RCPT TO:<ADDR>
  --transferer ADDR              251 to RCPT TO:<ADDR>
  --delai-donnees S              waits S seconds before the reply to the data
  --sans-journal                 accepts the mails without writing them (benchmark)
  --muet                         a raw peer that sends its greeting and never answers
  --sans-fermeture               a raw peer that answers everything and does not close after QUIT
  --hostile CAS                  a raw peer that misbehaves as CAS says (see HOSTILES); every byte the
                                 client writes goes to <journal>/brut.log
"""
import argparse
import asyncio
import base64
import os
import ssl
import sys


LOGIN = b"alice"
MOT_DE_PASSE = "s3cret é"
JETON = "jeton-42"
TOUS = ["PLAIN", "LOGIN", "XOAUTH2", "OAUTHBEARER"]


class Gestionnaire:
    def __init__(self, args):
        self.args = args

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.args.pipelining:
            responses.insert(1, "250-PIPELINING")
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == self.args.refuser:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        if address == self.args.transferer:
            return "251 2.1.5 Transmis ailleurs"
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.delai_donnees:
            await asyncio.sleep(self.args.delai_donnees)
        self.args.nombre += 1
        if self.args.sans_journal:
            return "250 Message accepte"
        base = os.path.join(self.args.journal, str(self.args.nombre))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or b"")
        with open(base + ".env", "w", encoding="utf-8") as f:
            f.write("de %s\n" % envelope.mail_from)
            for a in envelope.rcpt_tos:
                f.write("a %s\n" % a)
            f.write("options %s\n" % " ".join(envelope.mail_options))
            f.write("login %s\n" % getattr(session.auth_data, "login", b"").decode("utf-8", "replace"))
            f.write("tls %s\n" % (session.ssl is not None or self.args.tls == "implicit"))
        return "250 Message accepte"

    async def auth_XOAUTH2(self, server, args):
        return self._oauth(args, lambda t: t.startswith("user=alice\x01auth=Bearer " + JETON + "\x01\x01"))

    async def auth_OAUTHBEARER(self, server, args):
        return self._oauth(args, lambda t: t.startswith("n,a=alice,\x01host=") and ("auth=Bearer " + JETON) in t)

    def _oauth(self, args, verifier):
        if len(args) < 2:
            return AuthResult(success=False, handled=False)
        texte = base64.b64decode(args[1]).decode("utf-8", "replace")
        ok = verifier(texte)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(LOGIN, b"") if ok else None)


def authentifier(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == LOGIN and \
        auth_data.password.decode("cp1252" if mechanism == "LOGIN" else "utf-8", "replace") == MOT_DE_PASSE
    return AuthResult(success=ok, auth_data=auth_data if ok else None)


class PairBrut(asyncio.Protocol):
    """Greets, then stays silent (--muet) or answers OK without closing (--sans-fermeture)."""

    def __init__(self, args):
        self.args = args
        self.tampon = b""

    def connection_made(self, transport):
        self.transport = transport
        transport.write(b"220 pair brut ESMTP\r\n")

    def data_received(self, data):
        if self.args.muet:
            return
        self.tampon += data
        while b"\r\n" in self.tampon:
            ligne, self.tampon = self.tampon.split(b"\r\n", 1)
            if ligne.upper().startswith(b"QUIT"):
                self.transport.write(b"221 au revoir\r\n")
            else:
                self.transport.write(b"250 OK\r\n")


class Hostile:
    """One connection of a misbehaving peer: what the client writes is kept whole in the journal and
    read as lines by the case's script."""

    def __init__(self, lecteur, ecrivain, journal):
        self.lecteur, self.ecrivain, self.journal = lecteur, ecrivain, journal
        self.tampon = b""
        self.ferme = False
        self.evenement = asyncio.Event()

    async def recevoir(self):
        while True:
            try:
                b = await self.lecteur.read(65536)
            except ConnectionError:
                b = b""
            if not b:
                self.ferme = True
                self.evenement.set()
                return
            self.journal.write(b)
            self.tampon += b
            self.evenement.set()

    async def ligne(self):
        while b"\r\n" not in self.tampon:
            if self.ferme:
                raise ConnectionError("fermé")
            self.evenement.clear()
            await self.evenement.wait()
        l, self.tampon = self.tampon.split(b"\r\n", 1)
        return l

    async def ecrire(self, b):
        if self.ferme:
            raise ConnectionError("fermé")
        self.ecrivain.write(b)
        await self.ecrivain.drain()

    async def silence(self):
        """Says nothing more until the client closes."""
        while not self.ferme:
            self.evenement.clear()
            await self.evenement.wait()

    async def sans_fin(self, b, pause=0.0):
        """Writes b again and again until the client closes."""
        while True:
            await self.ecrire(b)
            if pause:
                await asyncio.sleep(pause)

    async def salut_puis_ehlo(self):
        await self.ecrire(b"220 mx ESMTP\r\n")
        await self.ligne()

    async def ordinaire(self):
        """A plain server that accepts everything (without PIPELINING)."""
        await self.ecrire(b"220 mx ESMTP\r\n")
        while True:
            l = (await self.ligne()).upper()
            if l.startswith(b"EHLO") or l.startswith(b"HELO"):
                await self.ecrire(b"250 mx\r\n")
            elif l == b"DATA":
                await self.ecrire(b"354 allez-y\r\n")
                while await self.ligne() != b".":
                    pass
                await self.ecrire(b"250 recu\r\n")
            elif l == b"QUIT":
                await self.ecrire(b"221 au revoir\r\n")
                return
            else:
                await self.ecrire(b"250 OK\r\n")


async def _fermeture_milieu_ligne(h):
    await h.salut_puis_ehlo()
    await h.ecrire(b"250-mx\r\n250 PIPEL")


async def _dix_mo(h):
    await h.salut_puis_ehlo()
    await h.ecrire(b"250-" + b"x" * (10 * 1024 * 1024))
    await h.silence()


async def _ordinaire_puis_fermeture(h):
    await h.salut_puis_ehlo()
    await h.ecrire(b"250 mx\r\n")
    await h.ligne()  # MAIL FROM


async def _suite_puis_silence(h):
    await h.salut_puis_ehlo()
    await h.ecrire(b"250-mx\r\n")
    await h.silence()


async def _salut_partiel(h):
    await h.ecrire(b"220 mx ESM")
    await h.silence()


async def _proxy(h):
    await h.ecrire(b"220 Proxy SMTP pret\r\n")
    await h.silence()


async def _goutte_a_goutte(h):
    # One byte every 20 ms, never a whole line: the client's loop is never idle.
    for c in (b"220 mx ESMTP pret " * 1000):
        await h.ecrire(bytes([c]))
        await asyncio.sleep(0.02)


async def _ligne_sans_fin(h):
    await h.salut_puis_ehlo()
    await h.sans_fin(b"y" * 65536)


async def _suites_sans_fin(h):
    await h.salut_puis_ehlo()
    await h.sans_fin(b"250-" + b"e" * 8000 + b"\r\n")


async def _proxys_sans_fin(h):
    await h.sans_fin(b"220 proxy\r\n", 0.05)


HOSTILES = {
    "salut-partiel": _salut_partiel,                  # "220 mx ESM", then silence
    "salut-partiel-fermeture": lambda h: h.ecrire(b"220 mx ESM"),  # then the close
    "suite-puis-silence": _suite_puis_silence,        # "250-mx" to EHLO, then silence
    "proxy": _proxy,                                  # a proxy's greeting, then silence
    "proxys-sans-fin": _proxys_sans_fin,              # a proxy's greeting every 50 ms
    "goutte-a-goutte": _goutte_a_goutte,              # a greeting, one byte at a time, never ended
    "ligne-10-mo": _dix_mo,                           # a 10 MB reply line without CR LF, then silence
    "ligne-sans-fin": _ligne_sans_fin,                # a reply line that never ends
    "suites-sans-fin": _suites_sans_fin,              # long "250-" lines for ever
    "fermeture-milieu-ligne": _fermeture_milieu_ligne,  # "250-mx" CR LF "250 PIPEL", then the close
    "fermeture-apres-ehlo": _ordinaire_puis_fermeture,  # closes on MAIL FROM
    "ordinaire": lambda h: h.ordinaire(),             # accepts everything
}


async def servir_hostile(args, lecteur, ecrivain):
    with open(os.path.join(args.journal, "brut.log"), "ab", buffering=0) as journal:
        h = Hostile(lecteur, ecrivain, journal)
        reception = asyncio.ensure_future(h.recevoir())
        try:
            await HOSTILES[args.hostile](h)
        except ConnectionError:
            pass
        ecrivain.close()
        reception.cancel()


async def principal(args):
    contexte = None
    if args.tls != "none":
        contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexte.load_cert_chain(args.cert, args.key)
    boucle = asyncio.get_running_loop()
    if args.hostile:
        serveur = await asyncio.start_server(lambda l, e: servir_hostile(args, l, e), "127.0.0.1", 0)
        print("PORT", serveur.sockets[0].getsockname()[1], flush=True)
        await boucle.run_in_executor(None, sys.stdin.read)
        serveur.close()
        return
    if args.muet or args.sans_fermeture:
        fabrique = lambda: PairBrut(args)  # noqa: E731
    else:
        def fabrique():
            return SMTP(Gestionnaire(args),
                        hostname="essai.local",
                        enable_SMTPUTF8=not args.sans_utf8,
                        decode_data=False,
                        tls_context=contexte if args.tls == "starttls" else None,
                        require_starttls=False,
                        authenticator=authentifier if args.auth else None,
                        auth_require_tls=args.tls == "starttls",
                        auth_exclude_mechanism=[m for m in TOUS if not args.auth or
                                                (args.mecanismes and m not in args.mecanismes.split(","))],
                        data_size_limit=0)
    serveur = await boucle.create_server(fabrique, "127.0.0.1", 0,
                                         ssl=contexte if args.tls == "implicit" else None)
    print("PORT", serveur.sockets[0].getsockname()[1], flush=True)
    # Serves until the test closes our stdin.
    await boucle.run_in_executor(None, sys.stdin.read)
    serveur.close()


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--journal", required=True)
    p.add_argument("--tls", default="none", choices=["none", "starttls", "implicit"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth", action="store_true")
    p.add_argument("--pipelining", action="store_true")
    p.add_argument("--mecanismes")
    p.add_argument("--sans-utf8", action="store_true")
    p.add_argument("--refuser")
    p.add_argument("--transferer")
    p.add_argument("--delai-donnees", type=float, default=0)
    p.add_argument("--muet", action="store_true")
    p.add_argument("--sans-journal", action="store_true")
    p.add_argument("--sans-fermeture", action="store_true")
    p.add_argument("--hostile", choices=sorted(HOSTILES))
    a = p.parse_args()
    a.nombre = 0
    if not a.hostile:
        # Only the real server needs aiosmtpd (a slow import: the misbehaving peers start without it).
        from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: F401
    asyncio.run(principal(a))
