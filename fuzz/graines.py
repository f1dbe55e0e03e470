#!/usr/bin/env python3
"""Writes the kept corpus of the fuzz targets other than the HTML parser's:
a handful of inputs per target, well-formed ones that reach deep into the
decoder and hostile ones (lengths that lie, deep nesting, entity bombs, lines
without end, invalid UTF-8). CI replays them under the sanitizers
(fuzz_rejeu_<Target>); large inputs are *.gen recipes (see
rejeu/RejeuCorpus.cpp).

    fuzz/graines.py            # rewrites fuzz/corpus/<Target>/ for the targets below

The formats follow the decoders: little-endian integers, GUIDs as 16 bytes,
strings and byte arrays after a 32-bit length.
"""
import os
import struct
import uuid

RACINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def i32(v):
    return struct.pack("<i", v)


def u64(v):
    return struct.pack("<Q", v & 0xFFFFFFFFFFFFFFFF)


def guid(texte):
    return uuid.UUID(texte).bytes_le


def chaine(texte):
    b = texte.encode("utf-8")
    return i32(len(b)) + b


def octets(b):
    return i32(len(b)) + b


CORPUS = {}


def graine(cible, nom, contenu):
    if isinstance(contenu, str):
        contenu = contenu.encode("utf-8")
    CORPUS.setdefault(cible, {})[nom] = contenu


# --- Frames of a stream: marker, length × multiplier, body. Byte 0 the cap (0: default), byte 1 the piece size.
MARQUEUR = 0x7E3A9C41D2B56F08
MULTIPLICATEUR = 0x3D4C5B6B


def trame(corps, longueur=None):
    n = len(corps) if longueur is None else longueur
    return u64(MARQUEUR) + u64((n & 0xFFFFFFFF) * MULTIPLICATEUR) + corps


graine("ExtracteurTrames", "une-trame", b"\x00\x0f" + trame(b"bonjour"))
graine("ExtracteurTrames", "trois-trames-octet-par-octet", b"\x00\x00" + trame(b"a") + trame(b"") + trame(b"c" * 40))
graine("ExtracteurTrames", "trame-puis-morceau", b"\x00\x07" + trame(b"xyz") + trame(b"partiel")[:20])
graine("ExtracteurTrames", "marqueur-faux", b"\x00\x10" + u64(MARQUEUR ^ 1) + u64(3 * MULTIPLICATEUR) + b"abc")
graine("ExtracteurTrames", "longueur-non-multiple", b"\x00\x10" + u64(MARQUEUR) + u64(3 * MULTIPLICATEUR + 1) + b"abc")
graine("ExtracteurTrames", "au-dela-du-plafond", b"\x01\x10" + trame(b"huit oct"))
graine("ExtracteurTrames", "annonce-4-gio", b"\x00\xff" + trame(b"peu", 0xFFFFFFFF))

# --- Interlocutors' payloads: request, response, parameter of a channel, routing information.
SERVICE = "0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9"


def requete(indice, params, annexes):
    return guid(SERVICE) + i32(indice) + i32(len(params)) + i32(len(annexes)) + params + annexes


graine("MessagesInterlocuteur", "requete", requete(3, i32(2) + i32(40), b"\x01\x02"))
graine("MessagesInterlocuteur", "requete-longueurs-menteuses", guid(SERVICE) + i32(1) + i32(0x7FFFFFFF) + i32(-1) + b"x")
graine("MessagesInterlocuteur", "reponse", b"\x00" + octets(b"resultat"))
# Read as views of the message: parts that end exactly at its end, and empty ones.
graine("MessagesInterlocuteur", "requete-sans-annexes", requete(-1, chaine("texte"), b""))
graine("MessagesInterlocuteur", "reponse-vide", b"\x01" + octets(b""))
graine("MessagesInterlocuteur", "reponse-negative", b"\x01" + i32(-5) + b"abc")
graine("MessagesInterlocuteur", "parametre-intermediaire", guid(SERVICE) + octets(b"donnees"))
# A route: four GUIDs, functions, document, isolation, then its steps (name, "is an interlocutor", GUID).
ROUTE = (guid("11111111-2222-3333-4444-555555555555") * 4 + i32(7) + octets(b"doc") +
         guid("66666666-7777-8888-9999-000000000000") + i32(2) + chaine("relais") + b"\x01" + guid(SERVICE) +
         chaine("poste") + b"\x00")
VERSION_ROUTAGE = 2
graine("MessagesInterlocuteur", "routage", i32(VERSION_ROUTAGE) + guid(SERVICE) + i32(1) + ROUTE)
graine("MessagesInterlocuteur", "routage-nombre-enorme", i32(VERSION_ROUTAGE) + guid(SERVICE) + i32(0x7FFFFFFF) + ROUTE)

# --- Messages injected into a channel: byte 0 the word, byte 1 source, target and "pending exchange", then the
# exchange id and the payload.
for k, (nom, charge) in enumerate([
        ("reponse-attendue", b"\x00" + octets(b"")),
        ("requete", requete(0, b"", b"")),
        ("reponse-en-erreur", b"\x01" + octets(b"\x00" * 12)),
        ("parametre", guid(SERVICE) + octets(b"p")),
        ("routage", i32(VERSION_ROUTAGE) + guid(SERVICE) + i32(1) + ROUTE),
        ("vide", b""),
]):
    for mot in (k, k + 6, k + 11):
        graine("Interlocuteurs", "mot-%02d-%s" % (mot % 17, nom), bytes([mot % 17, 0x10 | (k % 4), 0, 0, 0, 0]) + charge)
graine("Interlocuteurs", "echange-inconnu", bytes([3, 0x05]) + i32(123456) + b"\x00" + octets(b"r"))

# --- Requests to a server's dispatch: byte 0 service (bit 7) and method, byte 1 rights (bit 6: annex data),
# byte 2 the annex length, then annex data and parameters.
graine("DispatchServeur", "additionner", bytes([1, 0x07, 0]) + i32(2) + i32(40))
graine("DispatchServeur", "saluer", bytes([3, 0x47, 0]) + chaine("Zoé"))
graine("DispatchServeur", "saluer-longueur-menteuse", bytes([3, 0x07, 0]) + i32(0x7FFFFFF0) + b"ab")
graine("DispatchServeur", "somme-tableau", bytes([6, 0x07, 0]) + i32(3) + i32(1) + i32(2) + i32(3))
graine("DispatchServeur", "inverser-nombre-negatif", bytes([7, 0x07, 0]) + i32(-2))
graine("DispatchServeur", "annexes-jeton", bytes([1, 0x47, 12]) + i32(1) + octets(b"jeton") + i32(2) + i32(3))
graine("DispatchServeur", "methode-hors-table", bytes([31, 0x07, 0]) + b"\x00" * 8)
graine("DispatchServeur", "objets-retourner", bytes([0x85, 0x07, 0]) + chaine("a") + chaine("b") + chaine("c"))
graine("DispatchServeur", "objets-erreur", bytes([0x80, 0x87, 0]) + chaine("message"))
graine("DispatchServeur", "description-service", bytes([0xF0]) + chaine("IEssaiEtendu") + guid(SERVICE) + i32(3))
graine("DispatchServeur", "description-profil-tout", bytes([0xF1]) + i32(-1) + b"\xff" * 8)

# --- The binary formatter: byte 0 chooses what is read.
graine("Serialisation", "objet-classe", b"\x00" + chaine("TObjetSerialisable") + i32(0))
graine("Serialisation", "exception", b"\x01" + chaine("EConvertError") + chaine("message") + i32(0))
graine("Serialisation", "resultat", b"\x02" + chaine("TErreur") + chaine("m") + i32(1))
graine("Serialisation", "tableaux", b"\x03" + i32(2) + i32(1) + i32(5) + i32(2) + i32(6) + i32(7) + i32(2) +
       chaine("é") + chaine(""))
graine("Serialisation", "tableaux-nombre-enorme", b"\x03" + i32(0x7FFFFFFF) + i32(0x7FFFFFFF))
graine("Serialisation", "entiers-octets", b"\x04" + i32(2) + i32(1) + i32(2) + i32(1) + i32(9) + octets(b"\x00\x01"))
graine("Serialisation", "longueur-negative", b"\x04" + i32(-1))
graine("Serialisation", "flux", b"\x05" + u64(4) + b"abcd" + chaine("NomMetaInfo") + i32(3))
graine("Serialisation", "classe-guid-chaine", b"\x06" + chaine("TObjet") + guid(SERVICE) + chaine("texte"))
graine("Serialisation", "utf8-invalide", b"\x06" + i32(4) + b"\xc3\x28\xff\xfe" + guid(SERVICE) + i32(2) + b"\xed\xa0")
graine("Serialisation", "interface", b"\x07" + chaine("IFSTout") + guid(SERVICE) + i32(0))

# --- JSON and XML from outside.
graine("JsonXml", "json", '{"a": [1, 2.5e3, -0, true, null], "b": {"c": "\\u00e9\\ud83d\\ude00"}, "d": ""}')
graine("JsonXml", "json-profond", "[" * 3000 + "]" * 3000)
graine("JsonXml", "json-mal-forme", '{"a": [1, 2,, "b": "\\ud800", "c": 1e99999}')
graine("JsonXml", "xml", '<?xml version="1.0" encoding="UTF-8"?>\n<racine a="1"><f b="x">t&amp;e</f><![CDATA[<x>]]>'
       '<vide/><!-- c --></racine>')
graine("JsonXml", "xml-entites-en-cascade", '<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "aaaaaaaaaa">'
       + "".join('<!ENTITY %s "%s">' % (chr(98 + i), ("&%s;" % chr(97 + i)) * 10) for i in range(8))
       + ']><l>&i;</l>')
graine("JsonXml", "xml-entite-externe", '<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
       '<r>&x;</r>')
# The XML formatter indents each level: its output grows with the square of the depth, so the
# depth here stays modest.
graine("JsonXml", "xml-profond", "<a>" * 1500 + "</a>" * 1500)
graine("JsonXml", "utf8-invalide", b'{"a": "\xc3\x28\xe2\x82"}<r>\xff\xfe</r>')

# --- A server's description (XML).
ELEMENTS = [("GenreProduit", "PKV_VELARIN"), ("GenreApplication", "GAO_Relais"), ("GenreProcess", "GP_Relais"),
            ("NumeroVersion", "2024"), ("NumeroVersion", "1"), ("StrVersion", "2024.1"),
            ("VersionFormatPaquet", "5"), ("VersionWindows", "W"), ("NomFichier", "f"), ("Host", "h"),
            ("PortTcp", "80"), ("IdentServeurDonnees", "7"), ("NomPlanning", "p"), ("IdentifiantBase", "b"),
            ("EstUneBaseClient", "true"), ("UrlEspace", "u1")]


def description(elements):
    return '<?xml version="1.0"?>\n<HostServeur>' + "".join("<%s>%s</%s>" % (n, v, n) for n, v in elements) + \
        "</HostServeur>"


graine("DescriptionHote", "complete", description(ELEMENTS))
graine("DescriptionHote", "sans-genre", description([e for e in ELEMENTS if e[0] != "GenreApplication"]))
graine("DescriptionHote", "valeurs-fausses", description([(n, "-99999999999999999999") for n, _ in ELEMENTS]))
graine("DescriptionHote", "profonde", '<?xml version="1.0"?><HostServeur>' + "<Host>" * 2000 + "</Host>" * 2000 +
       "</HostServeur>")
graine("DescriptionHote", "entites", '<?xml version="1.0"?><!DOCTYPE HostServeur [<!ENTITY a "' + "x" * 100 +
       '"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>' + description([("Host", "&b;&b;&b;&b;")])[21:])
graine("DescriptionHote", "pas-du-xml", b"\x00\x01binaire<HostServeur")

# --- Metadata of identity providers and delegation parameters (byte 0: metadata file, element, binary form).
SAML = ('<?xml version="1.0"?><md:EntityDescriptor xmlns:md="urn:oasis:names:tc:SAML:2.0:metadata" '
        'xmlns:ds="http://www.w3.org/2000/09/xmldsig#" entityID="https://idp.exemple.fr">'
        '<md:IDPSSODescriptor protocolSupportEnumeration="urn:oasis:names:tc:SAML:2.0:protocol">'
        '<md:KeyDescriptor use="signing"><ds:KeyInfo><ds:X509Data><ds:X509Certificate>MIIBszCCAV2g'
        '</ds:X509Certificate></ds:X509Data></ds:KeyInfo></md:KeyDescriptor>'
        '<md:SingleSignOnService Binding="urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect" '
        'Location="https://idp.exemple.fr/sso"/><md:SingleLogoutService '
        'Binding="urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST" Location="https://idp.exemple.fr/slo"/>'
        '</md:IDPSSODescriptor></md:EntityDescriptor>')
WSFED = ('<?xml version="1.0"?><EntityDescriptor xmlns="urn:oasis:names:tc:SAML:2.0:metadata" '
         'xmlns:fed="http://docs.oasis-open.org/wsfed/federation/200706" '
         'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" entityID="https://sts.exemple.fr">'
         '<RoleDescriptor xsi:type="fed:SecurityTokenServiceType"><fed:PassiveRequestorEndpoint>'
         '<EndpointReference xmlns="http://www.w3.org/2005/08/addressing"><Address>https://sts.exemple.fr/wsfed'
         '</Address></EndpointReference></fed:PassiveRequestorEndpoint></RoleDescriptor></EntityDescriptor>')
graine("MetadataDelegation", "metadata-saml", b"\x00" + SAML.encode())
graine("MetadataDelegation", "metadata-wsfed", b"\x03" + WSFED.encode())
graine("MetadataDelegation", "metadata-tronquee", b"\x00" + SAML.encode()[:300])
graine("MetadataDelegation", "parametres", b"\x01" + b'<P><Actif>true</Actif><UrlIdP>https://idp.exemple.fr</UrlIdP>'
       b'<Certificats><C>MIIB</C></Certificats><NomAttribut>uid</NomAttribut></P>')
graine("MetadataDelegation", "parametres-version-3", b"\x0d" + b'<P a="1"><P><P/></P></P>')
graine("MetadataDelegation", "forme-binaire", b"\x02" + chaine("TParametresDelegationSaml") + i32(1) + chaine("x"))
graine("MetadataDelegation", "forme-binaire-longueur-menteuse", b"\x06" + i32(0x7FFFFFF0) + b"T")

# --- Settings-store files and security descriptors.
graine("ReglagesSddl", "reglages", "# orvik settings 1\n[SOFTWARE\\Orvik Tessaline\\Communication]\n"
       "DelaiDeclarationSecondes=30\nNom=valeur \\n avec \\\\ et \\=\n\n[vide]\n")
graine("ReglagesSddl", "reglages-faux", "# orvik settings 1\n[cle\nsans egal\na=\\q\n")
graine("ReglagesSddl", "sddl", "O:BAG:SYD:(A;;GA;;;SY)(D;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;WD)(A;;GRGWGX;;;AU)")
graine("ReglagesSddl", "sddl-objet", "D:(OA;CI;RP;bf967aba-0de6-11d0-a285-00aa003049e2;;AU)(A;;KA;;;BA)(A;;KR;;;BU)")
graine("ReglagesSddl", "sddl-sid-long", "O:S-1-5-21-" + "-".join(["4294967295"] * 20) + "D:(A;;0xFFFFFFFF;;;S-1-1-0)")
graine("ReglagesSddl", "sddl-tronque", "O:BAG:SYD:(A;;GA;;;SY")
graine("ReglagesSddl", "sddl-mille-entrees.gen", "# a descriptor of 5,000 entries\n1 D:\n5000 (A;;GA;;;SY)\n")

# --- An SMTP server's replies, receptions cut at each 0xFF byte.
graine("RepliquesSmtp", "dialogue", b"220 smtp.exemple.fr ESMTP\r\n\xff250-smtp.exemple.fr\r\n250-SIZE 1000000\r\n"
       b"250 8BITMIME\r\n\xff250 OK\r\n\xff250 OK\r\n\xff354 go\r\n\xff250 queued\r\n\xff221 bye\r\n")
graine("RepliquesSmtp", "coupe-au-milieu", b"22\xff0 smtp\r\n25\xff0-a\r\n\xff250 b\r\n\xff2\xff50 OK\r\n")
graine("RepliquesSmtp", "refus", b"220 x\r\n\xff250 x\r\n\xff550 5.1.1 inconnu\r\n\xff421 ferme\r\n")
graine("RepliquesSmtp", "sans-cr-et-codes-faux", b"220 x\n\xff25x-a\n2500 b\n\xff\r\r\r\xff-250 c\r\n")
graine("RepliquesSmtp", "ligne-sans-fin.gen", "# a greeting line of 200,000 characters\n1 220\\s\n200000 a\n")
graine("RepliquesSmtp", "suites-sans-fin.gen", "# a reply of 30,000 continuation lines\n1 220 x\\r\\n\\xff\n30000 250-suite\\r\\n\n")

# --- Durations and dates typed by the user.
for nom, texte in [("heures-minutes", "12h30"), ("secondes", "1h05mn30s"), ("negative", "-0h15"),
                   ("enorme", "99999999999999999999h"), ("centiemes", "12,5"), ("deux-points", "1:30"),
                   ("date", "31/12/2024"), ("date-impossible", "29/02/2023"), ("unites-seules", "h mn s"),
                   ("chiffres-arabes", "١٢h٣٠"), ("espaces", "  1  h  2  "), ("non-ascii", b"1h\xc3\x28")]:
    graine("SaisieDuree", nom, texte)

# --- GUIDs, ISO 8601 time stamps and Format patterns.
for nom, texte in [("guid", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), ("guid-nu", "6f9619ff-8b86-d011-b42d-00c04fc964ff"),
                   ("iso8601", "2024-12-15T08:12:24.123Z"), ("iso8601-impossible", "2024-02-30T25:61:61Z"),
                   ("iso8601-decalage", "2024-12-15T08:12:24+14:00"), ("format", "%s %d %.2f %d"),
                   ("format-indices", "%0:s %1:s %2:s %3:s %4:s"), ("format-largeur-enorme", "%99999999999d %-10s|%5d"),
                   ("format-etoile", "%*d %"), ("format-hexa", "%0:.8x %n")]:
    graine("TexteIso8601Guid", nom, texte)

# --- Language packs, their "CHAINES" texts and the language settings.
def paquet(*langues, version=b"2026.0.1.5"):
    corps = b"ORVIK-LANGUES 1\n" + (b"VERSION " + version + b"\n" if version else b"")
    for ident, texte in langues:
        corps += b"CHAINES %d %d\n" % (ident, len(texte)) + texte + b"\n"
    return corps + b"FIN\n"


CHAINES_EN = (b'<?xml version="1.0" encoding="utf-8"?>\n<chaines>\n'
              b'<chaine numero="1" cle="CodeLangueCourante_RS_SP_IdLangue">1033</chaine>\n'
              b'<chaine numero="7" cle="A"/>\n<chaine numero="8" cle="X&amp;Y"> ligne1\rligne2 </chaine>\n</chaines>\n')
for nom, contenu in [("paquet", paquet((1033, CHAINES_EN), (12, b'<chaine numero="1" cle="B">b</chaine>'))),
                     ("paquet-sans-version", paquet((9, b""), version=b"")),
                     ("chaines-seules", CHAINES_EN),
                     ("entite-inconnue", paquet((1033, b'<chaine numero="1" cle="A">&eacute;</chaine>'))),
                     ("entite-sans-fin", b'<chaine numero="1" cle="A">a &amp b</chaine>'),
                     ("taille-fausse", b"ORVIK-LANGUES 1\nCHAINES 1033 999999\nabc\nFIN\n"),
                     ("langue-en-double", paquet((12, b"a"), (12, b"b"))),
                     ("reglages", "[Configuration]\nCheminMiseAJour=http://127.0.0.1/l/\n[Module_L]\n"
                                  "Fichier=l.paquet\nLangues=1036,1033\\,x,\\\nLangueParDefaut=1036\n"),
                     ("cle-sans-fin", b'<chaine numero="1" cle="A'),
                     ("numero-sans-cle", b'<chaine numero="12">x</chaine>')]:
    graine("PaquetLangues", nom, contenu)


# --- Token answers of identity providers and the relay, and e-mail settings elements.
for nom, texte in [
        ("jetons", '{"access_token":"eyJ0eXAi.abc","token_type":"Bearer","expires_in":3599,"refresh_token":"0.AQ-x"}'),
        ("sans-expiration", '{"access_token":"a1","refresh_token":"r1"}'),
        ("expiration-texte", '{"access_token":"a1","expires_in":"3600"}'),
        ("expiration-reelle", '{"access_token":"a1","expires_in":1e400}'),
        ("erreur", '{"error":"authorization_pending","error_description":"en attente"}'),
        ("echappements", '{"access_token":"a\\"b\\u0000c","refresh_token":"\\ud800"}'),
        ("relais", 'state=abc&code=xyz&code=&state='),
        ("formulaire-masque", 'access_token=a&refresh_token&code=%zz&device_code='),
        ("config-smtp", '<ConfigSMTP VERSION="1"><NomServeur>s</NomServeur><PortIpServeur>99999</PortIpServeur>'
                        '<GenreAuthentification>OAuth</GenreAuthentification><IdClient>ZZ</IdClient>'
                        '<JetonAcces Expiration="2030-01-02T03:04:05.678Z">0011</JetonAcces><TimeOut>-5</TimeOut>'
                        '</ConfigSMTP>'),
        ("expiration-fausse", '<C><GenreAuthentification>OAuth</GenreAuthentification>'
                              '<JetonAcces Expiration="9999-99-99T99:99:99.999Z">00</JetonAcces></C>')]:
    graine("ReponsesJetonsOAuth", nom, texte)
graine("ReponsesJetonsOAuth", "imbrication.gen", "# 100,000 nested arrays under a token member\n"
       "1 {\"access_token\":\n100000 [\n")


# --- The support services' answers: the client site's XML, the contact service's JSON, texts with secrets.
for nom, texte in [
        ("login", '<?xml version="1.0"?><login><url>https://forum.example/acces?jeton=1</url></login>'),
        ("login-fichier", '<login><url>file:///etc/passwd</url></login>'),
        ("login-controle", '<login><url>https://h.example/\x01</url></login>'),
        ("erreur-message", '<erreur><code>150</code><message>Message du site</message></erreur>'),
        ("erreur-code-texte", '<erreur><code>99999999999999999999</code><message/></erreur>'),
        ("upload", '{"Statut":0,"UploadStatus":0,"NomFichier":"a.txt","IdentifiantFichier":"id-1"}'),
        ("upload-infecte", '{"Statut":0,"UploadStatus":1,"NomInfection":"EICAR"}'),
        ("mail-refus", '{"Statut":1,"Exception":"refus"}'),
        ("mail-adresse", '{"Statut":4,"Adresse":"' + "x" * 20000 + '"}'),
        ("secrets", 'mot de passe=abc; token: x&Cookie=sid=1 (password =)'),
        ("tronque", '<login><url>')]:
    graine("ReponsesAssistance", nom, texte.replace("\\x01", "\x01"))
graine("ReponsesAssistance", "imbrication.gen", "# 100,000 nested elements under an error's code\n"
       "1 <erreur><code>\n100000 <a>\n")


# --- Proxy auto-configuration scripts: the usual shapes, and scripts that loop, recurse or grow texts.
for nom, texte in [
        ("direct", 'function FindProxyForURL(url, host) { return "DIRECT"; }'),
        ("complet", 'var p = "PROXY p:3128; DIRECT";\nfunction local(h) { return isPlainHostName(h) || '
                    'dnsDomainIs(h, ".exemple.test") || isInNet(dnsResolve(h), "10.0.0.0", "255.0.0.0"); }\n'
                    'function FindProxyForURL(url, host) {\n  if (local(host)) return "DIRECT";\n'
                    '  if (url.substring(0, 6) == "https:" && shExpMatch(host, "*.test")) return "PROXY s:443";\n'
                    '  for (var i = 0; i < 3; i++) { if (i == 1) continue; p += ""; }\n'
                    '  return myIpAddress() == "10.9.8.7" ? p : "PROXY x:1"; }'),
        ("boucle", 'function FindProxyForURL(url, host) { while (true) {} }'),
        ("recursion", 'function f(n) { return f(n + 1); } function FindProxyForURL(url, host) { return f(0); }'),
        ("texte-double", 'function FindProxyForURL(url, host) { var s = "x"; while (1) s += s; }'),
        ("texte-non-termine", 'function FindProxyForURL(url, host) { return "DIRECT; }'),
        ("commentaire-ouvert", 'function FindProxyForURL(url, host) { /* return "DIRECT"; }'),
        ("echappements", 'function FindProxyForURL(url, host) { return "PROXY \\x41\\u00e9:1\\"; }'),
        ("non-gere", 'function FindProxyForURL(url, host) { if (/a/.test(url)) return [1][0]; }'),
        ("non-ascii", 'function FindProxyForURL(url, host) { return "\xff\xfe"; }')]:
    graine("ScriptAutoProxy", nom, texte)
graine("ScriptAutoProxy", "imbrication.gen", "# 100,000 nested parentheses in the body\n"
       "1 function FindProxyForURL(url, host) { return \n100000 (\n")


def main():
    for cible, fichiers in CORPUS.items():
        dossier = os.path.join(RACINE, cible)
        os.makedirs(dossier, exist_ok=True)
        for f in os.listdir(dossier):
            os.remove(os.path.join(dossier, f))
        for nom, contenu in sorted(fichiers.items()):
            with open(os.path.join(dossier, nom), "wb") as h:
                h.write(contenu)
        print("%-22s %d inputs" % (cible, len(fichiers)))


if __name__ == "__main__":
    main()
