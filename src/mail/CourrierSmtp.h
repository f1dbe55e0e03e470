// The mail as the SMTP client sends it: a display name with an address, the
// recipients by kind, and the flat record of one mail (sender, recipients,
// subject and the finished text of the message).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Chaine.h"

enum class TypeGenreDestinataireEMail : uint8_t { gdeDirect, gdeEnCopie, gdeEnCopieCachee };
using enum TypeGenreDestinataireEMail;

struct TypeNomEtAdresseEMail {
  String Nom;
  String Adresse;

  // Nom has every double quote, "<" and ">" replaced by "_"; the address is kept as given.
  static TypeNomEtAdresseEMail Create(StringView ANom, StringView AAdresse);
  static String RemplacerCaracteresIndesirables(StringView ANom);
  // A copy that shares no storage with this record (handed to another thread).
  TypeNomEtAdresseEMail Dupliquer() const;
  // "\"Nom\" <Adresse>", or the bare address without a name.
  String EnChaine() const;
  friend bool operator==(const TypeNomEtAdresseEMail&, const TypeNomEtAdresseEMail&) = default;
};
using TypeNomsEtAdressesEMail = std::vector<TypeNomEtAdresseEMail>;
// One list per kind, indexed by TypeGenreDestinataireEMail.
struct TypeDestinatairesEMail : std::array<TypeNomsEtAdressesEMail, 3> {
  using std::array<TypeNomsEtAdressesEMail, 3>::operator[];
  TypeNomsEtAdressesEMail& operator[](TypeGenreDestinataireEMail AGenre) { return (*this)[size_t(AGenre)]; }
  const TypeNomsEtAdressesEMail& operator[](TypeGenreDestinataireEMail AGenre) const { return (*this)[size_t(AGenre)]; }
};

std::vector<String> NomsEtAdressesEnChaines(const TypeNomsEtAdressesEMail& ANomsEtAdresses);
// To, then Cc, then Bcc.
std::vector<String> DestinatairesEnChaines(const TypeDestinatairesEMail& ADestinataires);

struct TypeCourrierSmtp {
  String Identifiant;  // message id without angle brackets
  TypeNomEtAdresseEMail Expediteur;
  TypeDestinatairesEMail Destinataires;
  String Objet;
  bool AvecAttachement = false;
  String Donnees;      // the whole message text, headers and body, ending with CR LF
  String ComplErreur;  // appended to this mail's error texts

  static TypeCourrierSmtp Create(StringView AIdentifiant, const TypeNomEtAdresseEMail& AExpediteur,
                                 const TypeDestinatairesEMail& ADestinataires, StringView AObjet, bool AAvecAttachement,
                                 StringView ADonnees, StringView AComplErreur);
  TypeCourrierSmtp Dupliquer() const;
  // The addresses of the three kinds, sorted (ordinal, case-sensitive), each once.
  // Raises "Impossible d'envoyer un courrier électronique sans destinataire." when there is none.
  std::vector<String> AdressesDestinataires() const;
};
using TypeCourriersSmtp = std::vector<TypeCourrierSmtp>;
