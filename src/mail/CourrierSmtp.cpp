/*
 * Builds and copies the flat mail records, and turns their name and address pairs into display
 * texts or a plain address list. Records are plain values: Create stores what it is given, while
 * Dupliquer rebuilds each string from its characters so that the copy can go to another thread.
 * The recipient lists are walked in index order, one kind after the other, and only
 * AdressesDestinataires reorders and merges them.
 */
#include "CourrierSmtp.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"

namespace {
constexpr TChaineRessource SCourrierSansDestinataire{
    u"Impossible d'envoyer un courrier électronique sans destinataire."};

// A copy whose storage is its own (never shared with the source).
String UniqueCourrier(const String& ATexte) { return String(ATexte.data(), ATexte.size()); }
}  // namespace

String TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(StringView ANom) {
  String r(ANom);
  // EnChaine puts the name between quotes and the address between angle brackets without escaping,
  // so these characters would end the name early. Each is replaced one for one and the length
  // stays the same: A"B <x> becomes A_B _x_.
  for (char16_t& c : r)
    if (c == u'"' || c == u'<' || c == u'>') c = u'_';
  return r;
}

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Create(StringView ANom, StringView AAdresse) {
  return {RemplacerCaracteresIndesirables(ANom), String(AAdresse)};
}

TypeNomEtAdresseEMail TypeNomEtAdresseEMail::Dupliquer() const {
  return {UniqueCourrier(Nom), UniqueCourrier(Adresse)};
}

String TypeNomEtAdresseEMail::EnChaine() const {
  if (Nom.empty()) return Adresse;
  return u"\"" + Nom + u"\" <" + Adresse + u">";
}

std::vector<String> NomsEtAdressesEnChaines(const TypeNomsEtAdressesEMail& ANomsEtAdresses) {
  std::vector<String> r;
  r.reserve(ANomsEtAdresses.size());
  for (const auto& n : ANomsEtAdresses) r.push_back(n.EnChaine());
  return r;
}

std::vector<String> DestinatairesEnChaines(const TypeDestinatairesEMail& ADestinataires) {
  std::vector<String> r;
  for (const auto& LGenre : ADestinataires)
    for (const auto& n : LGenre) r.push_back(n.EnChaine());
  return r;
}

TypeCourrierSmtp TypeCourrierSmtp::Create(StringView AIdentifiant, const TypeNomEtAdresseEMail& AExpediteur,
                                          const TypeDestinatairesEMail& ADestinataires, StringView AObjet,
                                          bool AAvecAttachement, StringView ADonnees, StringView AComplErreur) {
  TypeCourrierSmtp r;
  r.Identifiant = String(AIdentifiant);
  r.Expediteur = AExpediteur;
  r.Destinataires = ADestinataires;
  r.Objet = String(AObjet);
  r.AvecAttachement = AAvecAttachement;
  r.Donnees = String(ADonnees);
  r.ComplErreur = String(AComplErreur);
  return r;
}

TypeCourrierSmtp TypeCourrierSmtp::Dupliquer() const {
  TypeCourrierSmtp r;
  r.Identifiant = UniqueCourrier(Identifiant);
  r.Expediteur = Expediteur.Dupliquer();
  // The index g is the kind, so each recipient stays direct, in copy or in blind copy in the
  // duplicate.
  for (size_t g = 0; g < Destinataires.size(); ++g)
    for (const auto& n : Destinataires[g]) r.Destinataires[g].push_back(n.Dupliquer());
  r.Objet = UniqueCourrier(Objet);
  r.AvecAttachement = AvecAttachement;
  r.Donnees = UniqueCourrier(Donnees);
  r.ComplErreur = UniqueCourrier(ComplErreur);
  return r;
}

std::vector<String> TypeCourrierSmtp::AdressesDestinataires() const {
  std::vector<String> r;
  for (const auto& LGenre : Destinataires)
    for (const auto& n : LGenre) r.push_back(n.Adresse);
  // Tested before sorting, so a caller that gets a list back has at least one address.
  if (r.empty()) throw Exception(ChargerRessource(SCourrierSansDestinataire));
  // The sort must come first, because unique drops only equal neighbours: b@x, a@x, b@x becomes
  // a@x, b@x, b@x, then a@x, b@x. An address listed both as direct and in copy is thus kept once.
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}
