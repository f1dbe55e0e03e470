#!/usr/bin/python3
"""Peers of the test relay vouched for (declared, with a channel key), over loopback TCP.

Usage: pairs_confirmes.py PORT MARQUEUR MULT CLE_CONTROLE_HEX GUID_SERVICE MODE N

Each of the N peers declares an interlocutor of its own and opens a session
(the answer is its channel key): the relay then vouches for its channel. Then:
  ouvrir:   prints "pret" once the N are vouched for, and holds them until it
            is ended (the channels close with the process);
  charger:  prints "pret" once a quarter of the N are vouched for, then goes on
            with the others (the relay is under load) and holds them;
  annoncer: each announces a 64 MiB message and sends one byte of it; prints
            "pret" and holds them until it is ended;
  muet:     (N = 1) also declares an image of the relay (so that the relay's
            notifications come to it), prints "pret", then reads nothing
            until SIGUSR1; then reads what came and prints "ferme" once the
            relay has closed the channel, or "ouvert" after 20 s without a byte.
  goutte:   (N = 1) announces a 1,000-byte message and drips one byte every
            0.2 s; prints "ferme" once the relay has closed the channel, or
            "jamais" after 2,000 bytes.
Loopback only.
"""
import os
import signal
import socket
import struct
import sys
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pair_format14 import ID_CIBLE_INFO_ROUTAGE, NUL, Pair, chaine, chiffreur_canal  # noqa: E402


def confirmer(port, marqueur, mult, cle, service):
    p = Pair(port, marqueur, mult, cle)
    p.declarer()
    relais = p.attendre_declarant()
    _, r = p.appeler(relais, service, 3, chaine('python'), 0x100, 1)
    n, = struct.unpack('<i', r[:4])
    p.cle = chiffreur_canal(r[4:4 + n])
    p.relais = relais
    return p


def declarer_image_du_relais(p):
    """An interlocutor of ours that stands for the relay: its identifier becomes one of the relay's images."""
    image = uuid.uuid4().bytes_le
    route = image + image + p.relais + NUL + struct.pack('<i', 0) + struct.pack('<i', 0) + NUL + struct.pack('<i', 0)
    info = struct.pack('<i', 2) + p.id + struct.pack('<i', 1) + route
    p.envoyer(0x101, 0, info, p.id, ID_CIBLE_INFO_ROUTAGE)


def muet(p):
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
    declarer_image_du_relais(p)
    print('pret', flush=True)
    signal.sigwait({signal.SIGUSR1})
    p.s.settimeout(20)
    try:
        while p.s.recv(1 << 20):
            pass
        print('ferme', flush=True)
    except socket.timeout:
        print('ouvert', flush=True)
    except OSError:
        print('ferme', flush=True)


def en_tete(marqueur, mult, longueur):
    return struct.pack('<QQ', marqueur, longueur * mult)


def main():
    port, marqueur, mult, cle, guid, mode, nombre = sys.argv[1:8]
    port, marqueur, mult, nombre = int(port), int(marqueur), int(mult), int(nombre)
    cle, service = bytes.fromhex(cle), uuid.UUID(guid).bytes_le
    if mode == 'charger':
        pairs = []
        for i in range(nombre):
            if i == nombre // 4:
                print('pret', flush=True)
            pairs.append(confirmer(port, marqueur, mult, cle, service))
        while True:
            time.sleep(3600)
    pairs = [confirmer(port, marqueur, mult, cle, service) for _ in range(nombre)]
    if mode == 'muet':
        muet(pairs[0])
        return
    if mode == 'ouvrir':
        print('pret', flush=True)
    elif mode == 'annoncer':
        for p in pairs:
            p.s.sendall(en_tete(marqueur, mult, 64 << 20) + b'x')
        print('pret', flush=True)
    elif mode == 'goutte':
        p = pairs[0]
        p.s.sendall(en_tete(marqueur, mult, 1000) + b'x')
        p.s.settimeout(0.2)
        for _ in range(2000):
            try:
                if not p.s.recv(65536):
                    print('ferme', flush=True)
                    return
            except socket.timeout:
                pass
            except OSError:
                print('ferme', flush=True)
                return
            try:
                p.s.send(b'x')
            except OSError:
                print('ferme', flush=True)
                return
        print('jamais', flush=True)
        return
    while True:
        time.sleep(3600)


main()
