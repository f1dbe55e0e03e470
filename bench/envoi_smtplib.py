#!/usr/bin/python3
"""The peer of the SMTP client's benchmark: python's smtplib sends N mails of the
given size to the server on loopback in one session (argv: port, count, size)."""
import smtplib
import sys

port, nombre, taille = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
ligne = b"x" * 74 + b"\r\n"
corps = b"Subject: essai\r\n\r\n" + ligne * (taille // len(ligne))
with smtplib.SMTP("127.0.0.1", port) as s:
    s.ehlo("banc")
    for i in range(nombre):
        s.sendmail("moi@exemple.fr", ["x@y.fr"], corps)
