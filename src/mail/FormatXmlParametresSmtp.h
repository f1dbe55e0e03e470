// The XML form of the e-mail settings, the stored form for the whole system:
// the sender element ("InfoExpediteur") and the SMTP configuration element
// ("ConfigSMTP") with its OAuth children, each value the text of a child
// element. Logins, passwords, client identifiers and secrets and the tokens are
// written as the hexadecimal form of their enciphered value, never in clear.
//
//   TNoeudXml LNoeud;
//   APersistance->AjouterNoeud(u"ConfigSMTP", 1, true, LNoeud);
//   EcrireConfigSmtpXml(LNoeud, LConfig);
//   TypeConfigSmtp LRelue;
//   LireConfigSmtpXml(LNoeud, LRelue);  // may raise on a malformed value
#pragma once

#include "mail/ParametresSmtp.h"
#include "serialization/Xml.h"

inline constexpr char16_t CNoeudInfoExpediteurXml[] = u"InfoExpediteur";
inline constexpr char16_t CNoeudConfigSmtpXml[] = u"ConfigSMTP";
// Older documents hold both in this one element; it is read, never written.
inline constexpr char16_t CNoeudParametresSmtpXml[] = u"ParametresSMTP";

// Appends the sender's children to ANoeud (name, address, reply-to, copies, hidden copies, identity).
void EcrireInfoExpediteurXml(const TNoeudXml& ANoeud, const TypeInfoExpediteurSmtp& AInfo);
// Reads them into AInfo; an absent element gives an empty text or False. Leaves the fields the
// form does not hold (sending by the server, sharing, recovery key, confirmation) as they are.
void LireInfoExpediteurXml(const TNoeudXml& ANoeud, TypeInfoExpediteurSmtp& AInfo);

// Appends the configuration's children, the OAuth ones always (the tokens only with AvecJetons).
void EcrireConfigSmtpXml(const TNoeudXml& ANoeud, const TypeConfigSmtp& AConfig);
// Reads them into AConfig. An absent "TimeOut" reads as 10000 ms, an absent port as 0; the OAuth
// children are read only under a valid "GenreAuthentification", the tokens only when "JetonAcces"
// has a non-empty "Expiration". Raises on a malformed hexadecimal value or expiry text.
void LireConfigSmtpXml(const TNoeudXml& ANoeud, TypeConfigSmtp& AConfig);
