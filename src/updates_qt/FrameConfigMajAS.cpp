/*
 * Runs the update settings screen against an administered server: the screen calls the asking
 * facade, the facade calls the low-level client, and that client calls the server. The settings,
 * connection flag and best version are read from fields that Actualiser fills, while searches,
 * downloads and installations go to the server on each call. The frame subscribes the client to
 * the server's refresh, then unsubscribes and detaches it on destruction.
 */
#include "FrameConfigMajAS.h"

#include "base/Exceptions.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "updates_qt/ImplClientSvcMajGraphique.h"

TClientBasNiveauSvcMajAS::TClientBasNiveauSvcMajAS(TGestionServeurAdministre* AServeur)
    : TImplemente(true), FServeur(AServeur) {}

// The interface is asked of the server at each call and not kept. Once Detacher has run, this
// raises EAbort, which the facade's SignalerEchec drops without a message.
TRef<IServiceASConfigMaj> TClientBasNiveauSvcMajAS::Service() {
  if (FServeur == nullptr) throw EAbort(ChargerRessource(SSvcMajNonConnecte));
  return FServeur->GetServiceType<IServiceASConfigMaj>();
}

TRef<IInformationApplication> TClientBasNiveauSvcMajAS::GetInformationApplication() {
  return FServeur != nullptr ? FServeur->GetInformationApplication() : TRef<IInformationApplication>();
}

void TClientBasNiveauSvcMajAS::SetParam(const TypeParamClientSvcMaj& AParam) {
  // The server goes first: if it throws, FParam keeps its old value and GetParam does not report
  // the refused settings.
  Service()->SetParam(AParam);
  FParam = AParam;
}

void TClientBasNiveauSvcMajAS::SetMeilleureVersion(const TypeVersion& AVersion) {
  Service()->SetMeilleureVersion(AVersion);
  FMeilleureVersion = AVersion;
}

TypeVersion TClientBasNiveauSvcMajAS::ChercherDerniereVersion(bool AForcerInterrogation) {
  TypeVersion v;
  Service()->ChercherDerniereVersionEx(AForcerInterrogation, v);
  return v;
}

bool TClientBasNiveauSvcMajAS::MajProgrammee(TypeMajProgrammee& AMaj) {
  // The service fills enumerations while AMaj holds bytes, hence the two locals, which start at
  // zero and are copied even when the result is false.
  TypeProduitOrvikTessaline LProduit{};
  TypeGenreApplicationOrvik LGenre{};
  const bool r = Service()->MajProgrammee(LProduit, LGenre, AMaj.Version, AMaj.NbSecondesAvantMaj, AMaj.NatureDelai);
  AMaj.Produit = static_cast<uint8_t>(LProduit);
  AMaj.GenreApp = static_cast<uint8_t>(LGenre);
  return r;
}

void TClientBasNiveauSvcMajAS::Actualiser() { Service()->GetInformations(FParam, FConnecte, FMeilleureVersion); }

TFrameConfigMajAS::TFrameConfigMajAS(TComponent* AOwner, TGestionServeurAdministre* AServeur)
    : TFrameConfigMaj(AOwner), FServeur(AServeur), FClientServeur(NouveauRef<TClientBasNiveauSvcMajAS>(AServeur)) {
  SetName(u"FrameConfigMajAS");
  if (FServeur != nullptr) FServeur->AbonnerActualisation(FClientServeur.Get(), false);
  // Read once before Initialiser, so that the first display does not wait for the next refresh.
  FClientServeur->Actualiser();
  SetAlign(alClient);
  TRef<IClientSvcMaj> LFacade = NouveauRef<TClientSvcMajGraphique>(FClientServeur.Get());
  Initialiser(LFacade.Get());
}

TFrameConfigMajAS::~TFrameConfigMajAS() {
  SansLever("~TFrameConfigMajAS", [this] {
    if (FServeur != nullptr) FServeur->DesabonnerActualisation(FClientServeur.Get(), false);
  });
  // The client is counted and may outlive the frame; its server pointer is not, so it is cleared
  // here.
  FClientServeur->Detacher();
}

TControl* TInstanciateurConfigMajAS::InstancierFrame(TComponent* AOwner) {
  auto* LServeur = dynamic_cast<TGestionServeurAdministre*>(GetEntite());
  if (LServeur == nullptr) throw EArgumentException(u"Entité administrée sans serveur"_s);
  return Creer<TFrameConfigMajAS>(AOwner, LServeur);
}

void EnregistrerEcransMiseAJour(TFabriquesEcrans& AFabriques) {
  AFabriques.Enregistrer(COngletMiseAJour, [](TEntiteAdministrable* AEntite) {
    return TRef<IInstanciateurFrameAS>(NouveauRef<TInstanciateurConfigMajAS>(AEntite));
  });
}
