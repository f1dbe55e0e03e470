#!/usr/bin/python3
"""A hostile peer of the test relay: one large request that goes wrong, over loopback TCP.

Usage: pair_hostile.py PORT MARQUEUR MULT CLE_CONTROLE_HEX GUID_SERVICE MODE

It declares itself and gets the channel key as pair_format14.py does, then sends
Renvoyer with a text of 2 MiB under that key, spoilt as MODE says:
  coupe     the frame stops in the middle of the body and the peer closes;
  bourrage  the padding of the last block is not PKCS #7 (its bytes are 0);
  tranche   a byte of the slice before the last block is changed, which spoils the padding;
  court     the enciphered bytes stop 5 bytes short of a whole block.
Then it prints "coupe", or what the relay did: "ferme" (it closed the channel
without an answer) or "repondu" (an answer came). Loopback only.
"""
import socket
import struct
import sys
import uuid

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from pair_format14 import NUL, Pair, chaine, chiffreur_canal

TAILLE_TEXTE = 2 << 20


def chiffrer_sans_bourrage(chiffreur, clair):
    e = Cipher(algorithms.AES(chiffreur.cle), modes.CBC(chiffreur.iv)).encryptor()
    return e.update(clair) + e.finalize()


def main():
    port, marqueur, mult, cle, guid, mode = sys.argv[1:7]
    p = Pair(int(port), int(marqueur), int(mult), bytes.fromhex(cle))
    service = uuid.UUID(guid).bytes_le
    p.declarer()
    relais = p.attendre_declarant()
    _, r = p.appeler(relais, service, 3, chaine('python'), 0x100, 1)
    n, = struct.unpack('<i', r[:4])
    p.cle = chiffreur_canal(r[4:4 + n])
    # Renvoyer (12): the service, the method, the parameters' and the annex data's lengths, then both.
    parametres = chaine('h' * TAILLE_TEXTE)
    annexe = NUL + struct.pack('<i', 0)
    requete = service + struct.pack('<iii', 12, len(parametres), len(annexe)) + parametres + annexe
    clair = requete + p.id + relais
    if mode == 'bourrage':
        bloc = chiffrer_sans_bourrage(p.cle, clair + bytes(16 - len(clair) % 16))
    else:
        bloc = p.cle.chiffrer(clair)
    if mode == 'tranche':
        bloc = bloc[:-17] + bytes([bloc[-17] ^ 0x80]) + bloc[-16:]
    elif mode == 'court':
        bloc = bloc[:-5]
    corps = struct.pack('<iiii', 14, 0x4, 2, len(bloc)) + bloc
    trame = struct.pack('<QQ', p.marqueur, len(corps) * p.mult) + corps
    if mode == 'coupe':
        p.s.sendall(trame[:len(trame) // 2])
        p.s.close()
        print('coupe', flush=True)
        return
    p.s.sendall(trame)
    p.s.settimeout(60)
    repondu = False
    try:
        while True:
            autorisations, id_echange, _, _, _ = p.recevoir()
            repondu = repondu or (autorisations & 0x8 and id_echange == 2)
    except (SystemExit, ConnectionError):
        pass  # the end of the stream
    except socket.timeout:
        print('delai', flush=True)
        return
    print('repondu' if repondu else 'ferme', flush=True)
    p.s.close()

if __name__ == '__main__':
    main()
