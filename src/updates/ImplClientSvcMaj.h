// The facade of the update-service client: forwards to the low-level client,
// serves its journal as a journal source, and decides whether to update now.
//
// The two update operations (MettreAJourDerniereVersion, MettreAJourVersVersion)
// answer whether the console is being stopped for the installation. With
// ASilencieux true nobody asked: every error of the guarded steps is
// swallowed, and the update is installed only when the console was started for
// an update, or the settings ask for an update at each start (MajDemarrage) and
// the same installation has not failed lately. TClientSvcMajNonGraphique makes
// these decisions without a question; the screens' form asks the user.
// Main thread only.
#pragma once

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "updates/ClientSvcMaj.h"

inline constexpr TChaineRessource SExtractionJournalSvcMaj{u"Extraction sur ce journal non implémentée"};
// The interval given to InstallerVersionAEchoue.
inline constexpr int32_t CIntervalleEchecInstallationSvcMaj = 5;

// The decisions made without a question (see above), over the low-level client.
bool MettreAJourDerniereVersionSansQuestion(IClientBasNiveauSvcMaj* AClient, bool ASilencieux);
bool MettreAJourVersVersionSansQuestion(IClientBasNiveauSvcMaj* AClient, const TypeVersion& AVersion,
                                        bool AConnexionPossible, bool ASilencieux);
// The service's journal as XML; an empty document when its text does not parse.
TDocumentXml DocumentJournalSvcMaj(IClientBasNiveauSvcMaj* AClient, const std::vector<String>& ACategories,
                                   int32_t ANumeroJournal);

// The forwarding for a facade interface IFacade (IClientSvcMaj or its secondary form); the two
// update operations are the heir's.
template <class IFacade>
class TClientSvcMajT : public TImplemente<TObjetInterfacable, IFacade> {
 public:
  explicit TClientSvcMajT(IClientBasNiveauSvcMaj* AClientBasNiveau)
      : TImplemente<TObjetInterfacable, IFacade>(true), FClientBasNiveau(AClientBasNiveau) {}

  TDocumentXml GetDocumentJournal(const std::vector<String>& ACategories, int32_t ANumeroJournal) override {
    return DocumentJournalSvcMaj(FClientBasNiveau.Get(), ACategories, ANumeroJournal);
  }
  TDocumentXml GetDocumentExtrait(const std::vector<String>&) override {
    throw Exception(ChargerRessource(SExtractionJournalSvcMaj));
  }
  bool EstPret() override { return FClientBasNiveau->EstPret(); }
  bool ServiceTelechargementAccessible() override { return FClientBasNiveau->ServiceTelechargementAccessible(); }
  TypeParamClientSvcMaj GetParam() override { return FClientBasNiveau->GetParam(); }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { FClientBasNiveau->SetParam(AParam); }
  TRef<IInformationApplication> GetInformationApplication() override {
    return FClientBasNiveau->GetInformationApplication();
  }
  TypeVersion GetMeilleureVersion() override { return FClientBasNiveau->GetMeilleureVersion(); }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FClientBasNiveau->SetMeilleureVersion(AVersion); }
  void Demarrer() override { FClientBasNiveau->Demarrer(); }
  void AttendreConnexion() override { FClientBasNiveau->AttendreConnexion(); }
  bool RechercherMiseAJour() override {
    if (FClientBasNiveau->GetParam().OptionsMaj.Contient(osmDerniereVersion)) return MettreAJourDerniereVersion(false);
    return MettreAJourVers(FClientBasNiveau->GetMeilleureVersion(), true, false);
  }
  bool MajProgrammee(TypeMajProgrammee& AMaj) override { return FClientBasNiveau->MajProgrammee(AMaj); }
  void Abonner(IAbonneClientSvcMaj* AAbonne) override { FClientBasNiveau->Abonner(AAbonne); }
  void Desabonner(IAbonneClientSvcMaj* AAbonne) override { FClientBasNiveau->Desabonner(AAbonne); }
  TRef<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return FClientBasNiveau; }

  virtual bool MettreAJourDerniereVersion(bool ASilencieux) = 0;
  // The update to AVersion (what the secondary interface's MettreAJourVersVersion runs).
  virtual bool MettreAJourVers(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) = 0;

 protected:
  TRef<IClientBasNiveauSvcMaj> FClientBasNiveau;
};

// The facade's base as the rest of the console names it.
using TClientSvcMaj = TClientSvcMajT<IClientSvcMaj>;

// The silent decisions, under IFacade.
template <class IFacade>
class TClientSvcMajNonGraphiqueT : public TClientSvcMajT<IFacade> {
 public:
  using TClientSvcMajT<IFacade>::TClientSvcMajT;
  bool MettreAJourDerniereVersion(bool ASilencieux) override {
    return MettreAJourDerniereVersionSansQuestion(this->FClientBasNiveau.Get(), ASilencieux);
  }
  bool MettreAJourVers(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override {
    return MettreAJourVersVersionSansQuestion(this->FClientBasNiveau.Get(), AVersion, AConnexionPossible, ASilencieux);
  }
};

using TClientSvcMajNonGraphique = TClientSvcMajNonGraphiqueT<IClientSvcMaj>;

// The silent client that also answers IClientSvcMajSecondaire (the update run registers it).
class TClientSvcMajNonGraphiqueSecondaire : public TClientSvcMajNonGraphiqueT<IClientSvcMajSecondaire> {
 public:
  using TClientSvcMajNonGraphiqueT::TClientSvcMajNonGraphiqueT;
  bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override {
    return MettreAJourVers(AVersion, AConnexionPossible, ASilencieux);
  }
  bool InstallerVersionCompatible(const TypeVersion&) override { return false; }
};
