/*
 * Builds EduConnect parameter sets around an inner CAS set. On construction, each outer set asks
 * the delegation factory for a CAS set, points it at the EduConnect hub and turns direct login on.
 * The choice of hub depends on a process-wide reader function, which must therefore be set before
 * the sets are created. Initialisation and deserialisation then pass the source identifier on to
 * the inner set. The server's class carries a list of texts through the formatter.
 */
#include "ParametresDelegationEduConnect.h"

namespace {
// While this is null, HubDelegationEnProduction answers true, so the production hub is the
// default.
bool (*GLecteurHubProduction)() = nullptr;
}

// Passing null restores that default. Sets already built keep the address chosen at their
// construction.
void DefinirLecteurHubDelegationProduction(bool (*ALecteur)()) { GLecteurHubProduction = ALecteur; }
bool HubDelegationEnProduction() { return GLecteurHubProduction ? GLecteurHubProduction() : true; }

// --- TParametresDelegationEduConnect

TParametresDelegationEduConnect::TParametresDelegationEduConnect(bool AAutoLiberation)
    : TImplementeParametresDelegation(AAutoLiberation, nullptr) {
  FDelegation = daEduConnect;
  CreerParametresCas();
}

TParametresDelegationEduConnect::TParametresDelegationEduConnect(const TGUID& AIdParametres, const String& ANom,
                                                                 const TGUID& AIdSourceIdentifiant,
                                                                 IGenreEspaceAdaptateur* AGenreEspaceAdaptateur)
    : TImplementeParametresDelegation(true, AGenreEspaceAdaptateur) {
  FDelegation = daEduConnect;
  FIdParametres = AIdParametres;
  FNom = ANom;
  FIdSourceIdentifiant = AIdSourceIdentifiant;
  // Comes last because the factory receives the three identity fields assigned above.
  CreerParametresCas();
}

void TParametresDelegationEduConnect::CreerParametresCas() {
  FParametresCas = Supports<IParametresDelegationAuthentificationCAS>(
      TFabriqueDelegationAuthentification::InstancierParametres(daCAS, FIdParametres, FNom, FIdSourceIdentifiant));
  // Without a CAS set from the factory the member stays null, which is why Initialiser and
  // Deserialiser test it before use.
  if (!FParametresCas) return;
  // This is a copy, so the changes take effect only through SetParamAuthCas below; the other CAS
  // settings go back unchanged.
  TypeParamAuthCas LParam = FParametresCas->GetParamAuthCas();
  LParam.UrlServeurCas =
      HubDelegationEnProduction() ? CUrlCasHubEduConnectProduction : CUrlCasHubEduConnectPreProduction;
  LParam.LoginDirect = true;
  FParametresCas->SetParamAuthCas(LParam);
}

void TParametresDelegationEduConnect::Initialiser(const TGUID& AIdParametres, const String& ANom,
                                                  const TGUID& AIdSourceIdentifiant) {
  TImplementeParametresDelegation::Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  if (FParametresCas) FParametresCas->SetIdSourceIdentifiant(FIdSourceIdentifiant);
}

void TParametresDelegationEduConnect::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  if (FParametresCas) FParametresCas->SetIdSourceIdentifiant(FIdSourceIdentifiant);
}

void TParametresDelegationEduConnect::EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) {
  TImplementeParametresDelegation::EcrireXml(ANoeud, AAvecDetails);
  // Written only when true, since LireXml takes a missing element as false. The inner CAS settings
  // are not written here: construction sets the hub address and direct login again.
  if (FPilote) TXMLUtils::AjouterNoeudBool(ANoeud, u"Pilote", true);
  for (const String& u : FUrlsServiceDeclarees) TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlServiceDeclaree", u);
}

bool TParametresDelegationEduConnect::LireXml(const TNoeudXml& ANoeud, int32_t AVersion) {
  bool LResultat = TImplementeParametresDelegation::LireXml(ANoeud, AVersion);
  FPilote = TXMLUtils::ValeurBool(ANoeud, u"Pilote", false);
  // Cleared first, so that reading twice does not add the new addresses to the former ones.
  FUrlsServiceDeclarees.clear();
  for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ANoeud, u"UrlServiceDeclaree"))
    FUrlsServiceDeclarees.push_back(TXMLUtils::ValeurTexte(n, u""));
  return LResultat;
}

void TParametresDelegationEduConnect::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  TRef<IAvecConteneur> LInstanciateur = NouveauRef<TInstanciateurParametresDelegationEduConnect>(&AClasse);
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LInstanciateur.Get());
}

TRef<IParametresDelegationAuthentification> TInstanciateurParametresDelegationEduConnect::Instancier(
    const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) {
  return NouveauRef<TParametresDelegationEduConnect>(AIdParametres, ANom, AIdSourceIdentifiant,
                                                     FGenreEspaceAdaptateur.Get());
}

// --- TParametresASDelegationEduConnect

void TParametresASDelegationEduConnect::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AProfil);
  // The count goes first and tells the reader how many strings follow: two texts travel as 2, then
  // the first, then the second.
  AFormateur->EcrireInteger(static_cast<int32_t>(FTextesAS.size()));
  for (const String& t : FTextesAS) AFormateur->EcrireString(t);
}

void TParametresASDelegationEduConnect::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  int32_t n = AFormateur->LireInteger();
  // Tested before the list is cleared, so a negative count leaves FTextesAS as it was; a count of
  // zero empties it.
  if (n < 0) throw ERangeError(u"Nombre d'éléments négatif : %d", n);
  FTextesAS.clear();
  for (int32_t i = 0; i < n; ++i) FTextesAS.push_back(AFormateur->LireString());
}
