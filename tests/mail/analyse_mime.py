"""Reads a MIME message (bytes of the file named by argv[1]) with python's email
package under the default policy and prints what it sees, one fact a line:
"<key> <JSON text of the value>". Keys: H (a top-level header "Name: value",
value decoded), R (the raw top-level header line as received), P (a part:
depth, content type, boundary, file name, disposition), X (the decoded payload
of a leaf part, hex), T (the same as text), D (a defect), and the checks
7BIT and CRLF."""
import json
import sys
from email import message_from_bytes
from email.policy import default


def dire(cle, valeur):
    print(cle, json.dumps(valeur, ensure_ascii=False))


def partie(m, profondeur):
    for d in m.defects:
        dire("D", type(d).__name__)
    dire("P", "%d %s boundary=%s filename=%s disposition=%s" % (
        profondeur, m.get_content_type(), m.get_boundary(), m.get_filename(), m.get_content_disposition()))
    if m.is_multipart():
        for p in m.iter_parts():
            partie(p, profondeur + 1)
    else:
        charge = m.get_payload(decode=True) or b""
        dire("X", charge.hex())
        dire("T", charge.decode("utf-8", "replace"))


with open(sys.argv[1], "rb") as f:
    donnees = f.read()
msg = message_from_bytes(donnees, policy=default)
for nom, valeur in msg.raw_items():
    dire("R", nom + ":" + valeur)
for nom in msg.keys():
    dire("H", nom + ": " + str(msg[nom]) if len(msg.get_all(nom)) == 1 else nom + ": " + " | ".join(str(v) for v in msg.get_all(nom)))
partie(msg, 0)
dire("7BIT", all(b < 128 for b in donnees))
dire("CRLF", donnees.count(b"\n") == donnees.count(b"\r\n") and donnees.count(b"\r") == donnees.count(b"\r\n"))
