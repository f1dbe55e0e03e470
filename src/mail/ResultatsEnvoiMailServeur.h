// What a server says about the mail it sent: the outcome of one mailing handed
// to it (TResultatEnvoiMailServeur) and an entry of its mail-sending journal
// (TResultatEnvoiCourrier, also a journal event and an XML element). Both are
// serialisable results, rebuilt when they arrive from a server.
#pragma once

#include <cstdint>

#include "base/ChaineRessource.h"
#include "base/Ensemble.h"
#include "serialization/JournalEvenement.h"
#include "serialization/Resultat.h"

// The line naming the failed recipients, in the server's sending summary and in the HTML mails' results.
constexpr TChaineRessource SDestinataireConcerne{u"Le destinataire concerné est %s."};
constexpr TChaineRessource SDestinatairesConcernes{u"Les destinataires concernés sont :"};

struct IResultatEnvoiCourrierServeur : IResultat {
  ORVIK_INTERFACE(IResultatEnvoiCourrierServeur, IResultat, "{0F3B6A52-81C4-4E1D-9B27-5AD0C3E8F614}")
  // The entry's summary as an HTML paragraph (title, colour, detail).
  virtual String GetResumeHtml() = 0;
};

struct IEvenementEnvoiCourrier : IEvenementJournal {
  ORVIK_INTERFACE(IEvenementEnvoiCourrier, IEvenementJournal, "{6C1E94D7-2B53-4A8F-A0E6-71D9B4F2C385}")
  // The summary without the recipients.
  virtual String GetResume() = 0;
};

class TResultatEnvoiMailServeur : public TResultat {
 public:
  explicit TResultatEnvoiMailServeur(bool AAutoLiberation = false) : TResultat(AAutoLiberation) {}
  ORVIK_CLASSE()

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  String GetMessage() override;
  bool EstErreur() override { return FNombreEchecs != 0; }

  int32_t FNombreSucces = 0;
  int32_t FNombreEchecs = 0;
  TypeEnsemble<String> FDestinatairesEnEchec;
};

namespace resultats_envoi_detail {
// The journal text differs by interface: as a plain journal event, the result
// with its errors; as a mail-sending event, the message with the recipients.
struct TEvenementJournal : IEvenementJournal {
  String GetTexteEvenement() override { return TexteAvecErreurs(); }
  virtual String TexteAvecErreurs() = 0;
};
struct TEvenementEnvoiCourrier : IEvenementEnvoiCourrier {
  String GetTexteEvenement() override { return TexteAvecDestinataires(); }
  virtual String TexteAvecDestinataires() = 0;
};
}  // namespace resultats_envoi_detail

class TResultatEnvoiCourrier
    : public TImplemente<TResultat, IResultatEnvoiCourrierServeur, resultats_envoi_detail::TEvenementJournal,
                         resultats_envoi_detail::TEvenementEnvoiCourrier> {
 public:
  explicit TResultatEnvoiCourrier(bool AAutoLiberation = false) : TImplemente(AAutoLiberation) {}
  ORVIK_CLASSE()

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) override;
  // The summary, then the recipients when some mail failed.
  String GetMessage() override;
  bool EstErreur() override { return FNombreEchecs != 0; }
  String GetResumeHtml() override;
  String GetResume() override;
  // The result with its errors ("Détail :" and one line each): the text of a journal event.
  String TexteAvecErreurs() override;
  // The message (summary and recipients): the text through IEvenementEnvoiCourrier.
  String TexteAvecDestinataires() override { return GetMessage(); }
  // Attributes "genreUtilisateur" and "identUtilisateur", then "NbSucces",
  // "NbEchec", "Destinataires" (each address enciphered, in hexadecimal) and "Erreurs".
  void EcrireDansXml(const TNoeudXml& AElement) override;
  void LireDepuisXml(const TNoeudXml& AElement) override;
  TRef<IMetaInfoClasse> GetMetaInfoClasse() override { return TResultat::GetMetaInfoClasse(); }

  // IResultatEnvoiCourrierServeur derives from IResultat: the same operations answer through it.
  bool EstAnnulation() override { return TResultat::EstAnnulation(); }
  EResultat* CreerException() override { return TResultat::CreerException(); }
  int32_t NombreSousResultats() override { return TResultat::NombreSousResultats(); }
  IResultats GetSousResultats() override { return TResultat::GetSousResultats(); }
  IResultats GetTousSousResultats() override { return TResultat::GetTousSousResultats(); }
  void AjouterSousResultat(IResultat* ASousResultat) override { TResultat::AjouterSousResultat(ASousResultat); }
  void AjouterDans(IResultat* AResultat) override { TResultat::AjouterDans(AResultat); }

  uint8_t FGenreUtilisateur = 0;
  int32_t FIdentUtilisateur = 0;
  int32_t FNombreSucces = 0;
  int32_t FNombreEchecs = 0;
  TypeEnsemble<String> FDestinatairesEnEchec;
};
