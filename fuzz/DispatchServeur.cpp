// Requests from a peer: any bytes given to the server dispatch, as the method
// index, the authorisations, the annex data and the parameters of a request to
// a declared service, or as a service description sent by a peer. Nothing may
// crash, leak or run a method whose inputs were refused; failures are exceptions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "Essai.gen.h"
#include "base/Flux.h"
#include "communication/DonneesAnnexes.h"
#include "communication/FormesDescription.h"
#include "serialization/FormateurBinaire.h"
#include "users/GestionDonneesAnnexesJetonsLogin.h"

namespace {

class TServiceCalcul : public TImplemente<TObjetInterfacable, IEssaiEtendu> {
 public:
  using TImplemente::TImplemente;
  void Rien() override {}
  int32_t Additionner(int32_t A, int32_t B) override { return static_cast<int32_t>(int64_t{A} + B); }
  double Moyenne(double A, double B) override { return A / 2 + B / 2; }
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  void Doubler(String& ATexte) override { ATexte += ATexte; }
  void Decouper(const String& ATexte, String& AAvant, String& AApres) override {
    size_t i = ATexte.find(u'=');
    AAvant = ATexte.substr(0, i);
    AApres = i == String::npos ? String() : ATexte.substr(i + 1);
  }
  int64_t Somme(std::span<const int32_t> AValeurs) override {
    return std::accumulate(AValeurs.begin(), AValeurs.end(), int64_t{0});
  }
  std::vector<int32_t> Inverser(const std::vector<int32_t>& AValeurs) override {
    return std::vector<int32_t>(AValeurs.rbegin(), AValeurs.rend());
  }
  TypeFiche Deplacer(const TypeFiche& AFiche, int32_t) override { return AFiche; }
  TypeCouleurs Couleurs(TypeCouleurs AEnsemble, TypeCouleur) override { return AEnsemble; }
  void Echouer(const String& AMessage) override { throw EConvertError(AMessage); }
  void Protegee() override {}
  TGUID Identifiant() override { return IEssaiEtendu::IID; }
};

class TServiceObjets : public TImplemente<TObjetInterfacable, IEssaiObjets> {
 public:
  using TImplemente::TImplemente;
  TRef<IErreur> Erreur(const String& AMessage) override { return TRef<IErreur>(NouveauRef<TErreur>(true, AMessage)); }
  String Message(IResultat* AResultat) override { return AResultat ? AResultat->GetMessage() : String(); }
  void Prolonger(TRef<IErreur>& AErreur) override { AErreur = nullptr; }
  // The objects returned by value go to the dispatcher, which frees them.
  TErreur* Copier(TErreur* AErreur) override {
    return AErreur ? NouveauPossede<TErreur>(false, AErreur->GetMessage()).Abandonner() : nullptr;
  }
  void Extraire(const String& AMessage, TErreur*& AErreur) override {
    AErreur = NouveauPossede<TErreur>(false, AMessage).Abandonner();
  }
  std::array<String, 3> Retourner(const std::array<String, 3>& ATableau) override { return ATableau; }
};

struct Banc {
  TListeProxiesServicesInvocables Liste;
  // A server's annex data: the login token over its sessions (none open), the linguistic preferences.
  TRef<TGestionSessionsUtilisateurs> Sessions = NouveauRef<TGestionSessionsUtilisateurs>(
      nullptr, TRef<IAccesseurLectureEcritureSessionCourante>(NouveauRef<TGestionSessionCourante>()).Get(), nullptr);
  TRef<IGestionDonneesAnnexes> Annexes = TGestionDonneesAnnexesComposee::Creer(
      {TGestionDonneesAnnexesJetonsLogin::CreerPourSessions(Sessions.Get(), true),
       TRef<IGestionDonneesAnnexes>(NouveauRef<TGestionDonneesAnnexesPreferencesLinguistiques>(true))});
  Banc() {
    Liste.AjouterProxy(std::make_shared<TProxyServeur>(
        Dispatcheur_IEssaiEtendu(), TRef<IInterface>(TRef<IEssaiEtendu>(NouveauRef<TServiceCalcul>(true)))));
    Liste.AjouterProxy(std::make_shared<TProxyServeur>(
        Dispatcheur_IEssaiObjets(), TRef<IInterface>(TRef<IEssaiObjets>(NouveauRef<TServiceObjets>(true)))));
  }
};

void LireDescription(const uint8_t* ADonnees, size_t ATaille, TypeClasseFormatSerialisation AProfil) {
  TFluxLectureMemoire LFlux(ADonnees, static_cast<int64_t>(ATaille));
  const TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&LFlux, false);
  try {
    auto d = LireInfoService(f.Get(), AProfil);
    VerifierDescriptionPair(InfoService_IEssaiEtendu(), *d);
  } catch (const Exception&) {  // refused: what a peer's bad bytes must give
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ADonnees, size_t ATaille) {
  static Banc* LBanc = new Banc;
  if (ATaille < 4) return 0;
  const uint8_t LMode = ADonnees[0];
  if (LMode >= 0xF0) {
    LireDescription(ADonnees + 1, ATaille - 1, LMode & 1 ? &TFSTout : &TFSSerialisationGeneriqueV1);
    return 0;
  }
  // Byte 0: the service and the method; byte 1: the authorisations; byte 2: the annex length.
  const TGUID LService = LMode & 0x80 ? IEssaiObjets::IID : IEssaiEtendu::IID;
  const int32_t LIndice = LMode & 0x1F;
  static const int32_t Autorisations[] = {0, 256, 0x10, 0x80000, 0x8000, 0x100, 0x800000, 0x181090};
  const int32_t LAutorisations = Autorisations[ADonnees[1] & 7] | (ADonnees[1] & 0x80 ? 256 : 0);
  const size_t LAnnexes = std::min<size_t>(ADonnees[2], ATaille - 3);
  TBytes LDonneesAnnexes(ADonnees + 3, ADonnees + 3 + LAnnexes);
  TBytes LParametres(ADonnees + 3 + LAnnexes, ADonnees + ATaille);
  try {
    LBanc->Liste.InvoquerService(LService, LIndice, LParametres, LDonneesAnnexes,
                                 ADonnees[1] & 0x40 ? LBanc->Annexes.Get() : nullptr, LAutorisations);
  } catch (const Exception&) {  // refused or failed: the peer receives the exception
  }
  return 0;
}
