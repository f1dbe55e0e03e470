#!/usr/bin/python3
"""An independent peer of the test relay: speaks format 14 over loopback TCP.

Usage: pair_format14.py PORT MARQUEUR MULT CLE_CONTROLE_HEX GUID_SERVICE

It declares one interlocutor of its own, reads the relay's declaration, then
calls IRelaisEssai: Nom (control cipher), OuvrirSession (control cipher; the
answer is the channel key), then Additionner(20, 22) under the channel key
(AES-256-CBC, key and IV from the SHA-384 of the key bytes) with a token of no
session, and Echouer with no token: the relay refuses both, since it has no
session of this peer. Every request carries the annex data the relay reads
(the token's 16 bytes unless a control message, then the count of linguistic
preferences). Prints one line per answer. Loopback only.
"""
import hashlib
import socket
import struct
import sys
import uuid

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ID_CIBLE_INFO_ROUTAGE = uuid.UUID('9610F1A5-4631-47BF-9BE7-4295802E5F43').bytes_le
NUL = bytes(16)


class Chiffreur:
    def __init__(self, cle, iv):
        self.cle, self.iv = cle, iv

    def chiffrer(self, clair):
        p = padding.PKCS7(128).padder()
        e = Cipher(algorithms.AES(self.cle), modes.CBC(self.iv)).encryptor()
        return e.update(p.update(clair) + p.finalize()) + e.finalize()

    def dechiffrer(self, bloc):
        d = Cipher(algorithms.AES(self.cle), modes.CBC(self.iv)).decryptor()
        u = padding.PKCS7(128).unpadder()
        return u.update(d.update(bloc) + d.finalize()) + u.finalize()


def chiffreur_canal(octets):
    h = hashlib.sha384(octets).digest()
    return Chiffreur(h[:32], h[32:48])


def chaine(texte):
    b = texte.encode('utf-8')
    return struct.pack('<i', len(b)) + b


class Pair:
    def __init__(self, port, marqueur, mult, cle_controle):
        self.s = socket.create_connection(('127.0.0.1', port))
        self.marqueur, self.mult = marqueur, mult
        self.controle = Chiffreur(cle_controle, bytes(16))
        self.cle = None
        self.id = uuid.uuid4().bytes_le

    def lire_exact(self, n):
        morceaux = []
        while n:
            m = self.s.recv(n)
            if not m:
                raise SystemExit('fin de flux')
            morceaux.append(m)
            n -= len(m)
        return b''.join(morceaux)

    def envoyer(self, autorisations, id_echange, donnees, source, cible):
        chiffreur = self.controle if autorisations & 0x100 else self.cle
        bloc = chiffreur.chiffrer(donnees + source + cible)
        corps = struct.pack('<iiii', 14, autorisations, id_echange, len(bloc)) + bloc
        self.s.sendall(struct.pack('<QQ', self.marqueur, len(corps) * self.mult) + corps)

    def recevoir(self):
        m, champ = struct.unpack('<QQ', self.lire_exact(16))
        if m != self.marqueur or champ % self.mult:
            raise SystemExit('mauvaise trame')
        corps = self.lire_exact(champ // self.mult)
        fmt, autorisations, id_echange, n = struct.unpack('<iiii', corps[:16])
        if fmt != 14 or n != len(corps) - 16:
            raise SystemExit('mauvais message')
        chiffreur = self.controle if autorisations & 0x100 else self.cle
        clair = chiffreur.dechiffrer(corps[16:])
        return autorisations, id_echange, clair[:-32], clair[-32:-16], clair[-16:]

    def declarer(self):
        etapes = chaine('{"type":"endpoint","id":"python"}') + b'\x01' + self.id + chaine('python') + b'\x00'
        route = (self.id + self.id + self.id + NUL + struct.pack('<i', 1024) + struct.pack('<i', 0) + NUL +
                 struct.pack('<i', 2) + etapes)
        info = struct.pack('<i', 2) + self.id + struct.pack('<i', 1) + route
        self.envoyer(0x101, 0, info, self.id, ID_CIBLE_INFO_ROUTAGE)

    def attendre_declarant(self):
        while True:
            autorisations, _, donnees, _, _ = self.recevoir()
            if autorisations & 0x1:
                version, = struct.unpack('<i', donnees[:4])
                if version != 2:
                    raise SystemExit('version de routage')
                return donnees[4:20]

    def appeler(self, relais, service, indice, parametres, autorisations, id_echange, jeton=NUL):
        # The relay's annex data: the login token (not on control messages), then the
        # linguistic preferences (none: a count of 0).
        annexe = (b'' if autorisations & 0x100 else jeton) + struct.pack('<i', 0)
        requete = service + struct.pack('<iii', indice, len(parametres), len(annexe)) + parametres + annexe
        self.envoyer(autorisations | 0x4, id_echange, requete, self.id, relais)
        while True:
            a, i, donnees, source, cible = self.recevoir()
            if a & 0x8 and i == id_echange:
                if source != relais or cible != self.id:
                    raise SystemExit('réponse mal routée')
                statut = donnees[0]
                n, = struct.unpack('<i', donnees[1:5])
                if n != len(donnees) - 5:
                    raise SystemExit('réponse mal formée')
                return statut, donnees[5:]


def main():
    port, marqueur, mult, cle, guid = sys.argv[1:6]
    p = Pair(int(port), int(marqueur), int(mult), bytes.fromhex(cle))
    service = uuid.UUID(guid).bytes_le
    p.declarer()
    relais = p.attendre_declarant()
    statut, r = p.appeler(relais, service, 11, b'', 0x100, 1)
    n, = struct.unpack('<i', r[:4])
    print('nom', statut, r[4:4 + n].decode('utf-8'), flush=True)
    statut, r = p.appeler(relais, service, 3, chaine('python'), 0x100, 2)
    n, = struct.unpack('<i', r[:4])
    p.cle = chiffreur_canal(r[4:4 + n])
    print('cle', statut, n, flush=True)
    statut, r = p.appeler(relais, service, 4, struct.pack('<ii', 20, 22), 0, 3, uuid.uuid4().bytes_le)
    print('somme', statut, 'Session utilisateur invalide'.encode('utf-8') in r, flush=True)
    statut, r = p.appeler(relais, service, 6, chaine('de python'), 0, 4)
    print('erreur', statut, "L'accès est interdit aux utilisateurs non authentifiés.".encode('utf-8') in r,
          flush=True)
    p.s.close()


if __name__ == '__main__':
    main()
