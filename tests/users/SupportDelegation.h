// Doubles and helpers of the delegated-authentication tests: a space adapter, a
// special-folder service, a file-update manager that records its calls, a
// binary formatter over memory, and an object that writes any class's channel
// form by hand (the order read from our own description, not from the code).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "../system/OutilsTestCrypto.h"
#include "base/Flux.h"
#include "base/Guid.h"
#include "serialization/FormateurBinaire.h"
#include "users/ParametresDelegationAvecMetadata.h"

namespace support_delegation {

// The delegation and its source of the tests.
inline constexpr TGUID GId = "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}"_guid;
inline constexpr TGUID GSource = "{FEDCBA98-7654-4321-8FED-CBA987654321}"_guid;

// Spaces named "E<n>"; a name of another form is refused.
class TAdaptateurEspaces : public TImplemente<TObjetInterfacable, IGenreEspaceAdaptateur> {
 public:
  TAdaptateurEspaces() : TImplemente(true) {}
  String GetNomEspace(TypeOrdinalEspace AOrdinal) override { return Format(u"E%d", static_cast<int>(AOrdinal)); }
  TypeOrdinalEspace GetOrdinalEspace(const String& ANom) override {
    if (ANom.size() < 2 || ANom[0] != u'E') throw EConvertError(u"Espace inconnu %s", ANom);
    return static_cast<TypeOrdinalEspace>(std::stoi(ChaineVersUtf8(ANom.substr(1))));
  }
};

class TDossierSpecialEssai : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossierSpecialEssai(String ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}
  String DossierSpecial(uint8_t, TypeNiveauDossierSpecial, uint32_t, StringView) override { return FDossier; }
  String DossierSpecialNomme(StringView, uint8_t, TypeNiveauDossierSpecial, uint32_t, StringView) override {
    return FDossier;
  }
  String DossierDonnees(IContexteExecution*) override { return FDossier; }
  String GetDossierDonnees() override { return FDossier; }
  bool SetDossierDonnees(StringView ADossier) override {
    FDossier = ADossier;
    return true;
  }

 private:
  String FDossier;
};

// Records every call as a line; GetCheminFichier answers what the test set.
class TGestionnaireEssai : public TImplemente<TObjetInterfacable, IGestionnaireMiseAjourFichiers> {
 public:
  TGestionnaireEssai() : TImplemente(true) {}
  void RecenserFichier(const TGUID& AIdentifiant, const String& ANomFichier, const String& ADossier, IInterface*,
                       IInterface*, bool, bool) override {
    Appels.push_back(u"RecenserFichier " + AIdentifiant.ToString() + u" " + ANomFichier + u" " + ADossier);
  }
  void RetirerFichier(const TGUID& AIdentifiant) override {
    Appels.push_back(u"RetirerFichier " + AIdentifiant.ToString());
  }
  void DeclarerUrl(const TGUID&, const String& AUrl) override { Appels.push_back(u"DeclarerUrl " + AUrl); }
  void AffecterUrls(const TGUID&, const std::vector<String>& AUrls) override {
    String t = u"AffecterUrls";
    for (const String& u : AUrls) t += u" " + u;
    Appels.push_back(t);
  }
  String GetCheminFichier(const TGUID& AIdentifiant) override { return Chemins[AIdentifiant]; }
  void MettreAJour(const TGUID&) override { Appels.push_back(u"MettreAJour"); }
  void Abonner(INotifMiseAJourFichier* AAbonne) override { Abonnes.emplace_back(AAbonne); }
  void Desabonner(INotifMiseAJourFichier* AAbonne) override {
    Appels.push_back(u"Desabonner");
    std::erase_if(Abonnes, [&](const TRef<INotifMiseAJourFichier>& a) { return a.Get() == AAbonne; });
  }
  void Repondre(const TGUID& AIdentifiant, bool AAMettreAJour) {
    auto LCopie = Abonnes;
    for (auto& a : LCopie) a->SurReponse(AIdentifiant, AAMettreAJour);
  }

  std::vector<String> Appels;
  std::map<TGUID, String> Chemins;
  std::vector<TRef<INotifMiseAJourFichier>> Abonnes;
};

// A binary formatter over its own memory stream.
struct TFormateurMemoire {
  TPossede<TBinaryFormatter> Possede = NouveauPossede<TBinaryFormatter>();
  TBinaryFormatter* F = Possede.Get();
  TMemoryStream& Flux() { return *static_cast<TMemoryStream*>(F->GetFlux()); }
  TBytes Octets() { return Flux().Octets(); }
  void Charger(const TBytes& AOctets) {
    Flux().Clear();
    Flux().WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    Flux().SetPosition(0);
  }
};

// Writes itself as an object of the class AClasse whose content ACorps writes.
class TObjetManuel : public TImplemente<TObjetInterfacable, IFSTout, IAvecMetaInfoClasse> {
 public:
  TObjetManuel(const TClasse& AClasse, std::function<void(IFormatter*)> ACorps)
      : TImplemente(true), FClasse(AClasse), FCorps(std::move(ACorps)) {}
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) override { FCorps(AFormateur); }
  void Deserialiser(IFormatter*, TypeClasseFormatSerialisation) override {}
  TRef<IMetaInfoClasse> GetMetaInfoClasse() override { return DeclarerMetaInfoClasse(FClasse); }

 private:
  const TClasse& FClasse;
  std::function<void(IFormatter*)> FCorps;
};

inline TBytes OctetsObjet(IInterface* AObjet) {
  TFormateurMemoire f;
  f.F->EcrireInterface(AObjet, &TFSTout);
  return f.Octets();
}

// The bytes of a hand-written object of class AClasse.
inline TBytes OctetsManuels(const TClasse& AClasse, std::function<void(IFormatter*)> ACorps) {
  TRef<IInterface> LObjet(NouveauRef<TObjetManuel>(AClasse, std::move(ACorps))->AsIInterface());
  return OctetsObjet(LObjet.Get());
}

template <class I>
TRef<I> LireObjet(const TBytes& AOctets) {
  TFormateurMemoire f;
  f.Charger(AOctets);
  TRef<IInterface> LLu = f.F->LireInterface(&TFSTout, I::IID);
  EXPECT_EQ(f.Flux().GetPosition(), f.Flux().GetSize()) << "every byte read";
  return Supports<I>(LLu);
}

inline std::string Utf8(const String& ATexte) { return ChaineVersUtf8(ATexte); }

}  // namespace support_delegation
