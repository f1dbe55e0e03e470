#!/usr/bin/env python3
"""DNS peer of the automatic-proxy tests, on loopback UDP.

Prints "PORT <n>" once listening, then answers until killed: an A record 127.0.0.1 for
each name given on the command line (ignoring case and a final dot), NXDOMAIN for any
other name, one question per query.
  pair_dns.py NAME...
"""
import socket
import struct
import sys


def lire_nom(paquet, i):
    etiquettes = []
    while True:
        n = paquet[i]
        i += 1
        if n == 0:
            return ".".join(etiquettes).lower(), i
        if n & 0xC0:
            raise ValueError("compressed name in a question")
        etiquettes.append(paquet[i:i + n].decode("ascii", "replace"))
        i += n


def repondre(paquet, connus):
    ident, _, qdcount = struct.unpack("!HHH", paquet[:6])
    if qdcount != 1:
        return None
    nom, fin = lire_nom(paquet, 12)
    qtype, qclasse = struct.unpack("!HH", paquet[fin:fin + 4])
    question = paquet[12:fin + 4]
    trouve = nom.rstrip(".") in connus
    reponses = b""
    if trouve and qtype == 1 and qclasse == 1:
        reponses = b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 60, 4) + socket.inet_aton("127.0.0.1")
    drapeaux = 0x8180 if trouve else 0x8183
    entete = struct.pack("!HHHHHH", ident, drapeaux, 1, 1 if reponses else 0, 0, 0)
    return entete + question + reponses


def main():
    connus = {n.lower().rstrip(".") for n in sys.argv[1:]}
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    print("PORT", s.getsockname()[1], flush=True)
    while True:
        paquet, adresse = s.recvfrom(4096)
        try:
            r = repondre(paquet, connus)
        except (ValueError, IndexError, struct.error):
            r = None
        if r:
            s.sendto(r, adresse)


if __name__ == "__main__":
    main()
