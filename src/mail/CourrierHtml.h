// An HTML mail built as MIME entities (header fields, an HTML body in 7-bit
// ASCII, attachments), and the address syntax check.
//
//   TCourrierHtml LCourrier(u"NouvelleSection20261214093000000" u"0");
//   LCourrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"Anne", u"anne@exemple.fr"), gdeDirect);
//   LCourrier.SetObjet(u"Réunion");
//   LCourrier.SetContenuHtml(u"<html><body>Été</body></html>");
//   LCourrier.Finaliser(TCourrierHtml::GetDateRfc822());
//   String LTexte = LCourrier.EntetesEtContenu(LInfoExpediteur);
#pragma once

#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "mail/CourrierSmtp.h"
#include "mail/ObjetMime.h"

struct TypeInfoExpediteurSmtp;

class TCourrierHtml : public TObjetMime {
 public:
  // The entity tree: multipart/mixed (boundary ASeparateur) > multipart/related
  // (ASeparateur + "_Corps") > text/html, both containers collapsing when they
  // hold a single section.
  explicit TCourrierHtml(StringView ASeparateur);
  ~TCourrierHtml() override;

  void AjouterDestinataireDeGenre(const TypeNomEtAdresseEMail& ANomEtAdresse, TypeGenreDestinataireEMail AGenre);
  void AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail& ANomsEtAdresses, TypeGenreDestinataireEMail AGenre);
  // A custom header line, written after the standard ones.
  void AjouterEntetePersonnalise(StringView AEntete);
  // An attachment section (media type from the extension, Base64), returned.
  TObjetMime* AjouterPieceJointe(const TBytes& APieceJointe, StringView ANomPieceJointe);
  // The whole message text: headers, then the entities.
  String EntetesEtContenu(const TypeInfoExpediteurSmtp& AInfoExpediteur) const;
  virtual void Finaliser(StringView ADateRfc822);

  static String FinHTML();
  // The local date and time now, as "Mon, 14 Dec 2026 09:30:00 +0100".
  static String GetDateRfc822();
  // The same for a given moment (seconds since 1970), in the local zone.
  static String DateRfc822(int64_t AInstant);
  // The text after the first "." of the name; empty when there is none.
  static String ExtraireExtension(StringView ANomCompletFichier);
  static bool TryConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail,
                                               TypeNomsEtAdressesEMail& ANomsEtAdresses);
  // Raises "L'adresse e-mail "%s" est mal formée." when the text cannot be read.
  static TypeNomsEtAdressesEMail ConstruireNomsEtAdressesEMail(StringView APrenom, StringView ANom, StringView AEmail);

  const TypeDestinatairesEMail& GetDestinataires() const { return FDestinataires; }
  const String& GetObjet() const { return FObjet; }
  void SetObjet(StringView AValeur) { FObjet = String(AValeur); }
  const String& GetNomMailer() const { return FNomMailer; }
  void SetNomMailer(StringView AValeur) { FNomMailer = String(AValeur); }
  const String& GetIdentifiant() const { return FIdentifiant; }
  void SetIdentifiant(StringView AValeur) { FIdentifiant = String(AValeur); }
  const String& GetDeLaPartDe() const { return FDeLaPartDe; }
  void SetDeLaPartDe(StringView AValeur) { FDeLaPartDe = String(AValeur); }
  bool GetAvecAttachement() const { return FAvecAttachement; }
  // The body entity (section 0) and its HTML entity; nil once the sections are freed.
  TObjetMime* GetCorps() const;
  TObjetMime* GetSectionHtml() const;
  // Written with every character outside ASCII as its HTML entity; read with named entities decoded.
  String GetContenuHtml() const;
  void SetContenuHtml(StringView AHtml);

 private:
  TypeDestinatairesEMail FDestinataires;
  String FObjet;
  String FNomMailer;
  String FIdentifiant;
  String FDateRfc822;
  String FDeLaPartDe;
  std::vector<String> FEntetesSup;
  bool FAvecAttachement = false;
};

// A maker of mails of a class derived from TCourrierHtml (its virtual constructor).
using TClasseCourrierHtml = std::unique_ptr<TCourrierHtml> (*)(StringView ASeparateur);

inline constexpr TChaineRessource SAdresseEMailMalFormee{u"Adresse e-mail est mal formée."};
inline constexpr TChaineRessource SAdressesEMailMalFormees{u"Au moins une des adresses e-mail est mal formée."};

class TOutilsAdresseMail {
 public:
  // The whole text matches ^([^\s@.]+\.)*[^\s@.]+@([^\s@.]+\.)+[^\s@.]+$ (no final line break allowed).
  static bool EstCorrectementFormee(StringView AAdresseMail);
  // Every part between ";" (trimmed) is well formed; an empty part fails, an empty text passes.
  static bool SontCorrectementFormees(StringView AAdresseMail);
  // Well formed, and nothing in it could change an SMTP command or a header:
  // no control character, no "<" nor ">". What the sending and the guard accept.
  static bool EstAdresseEnveloppe(StringView AAdresseMail);
};
