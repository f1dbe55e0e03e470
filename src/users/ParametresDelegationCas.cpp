/*
 * Fills, stores, compares and transports the settings of a CAS delegation. One record holds them:
 * it is written as child elements for the XML form and as the text of a small XML document for the
 * formatter, and both routes go through the same pair of element-writing and element-reading
 * methods. The two parameter-set classes wrap that record and put their base class's data before
 * it, so writer and reader must keep the same order. Constant tables indexed by enum value supply
 * the stored words, the element names and the defaults.
 */
#include "ParametresDelegationCas.h"

#include <algorithm>

#include "base/ChaineRessource.h"
#include "users/ElementsXmlDelegation.h"

namespace {

inline constexpr TChaineRessource SNomAttributCasLogin{u"login"};
inline constexpr TChaineRessource SNomAttributCasCategories{u"categories"};
inline constexpr TChaineRessource SNomAttributCasNom{u"nom"};
inline constexpr TChaineRessource SNomAttributCasPrenom{u"prenom"};
inline constexpr TChaineRessource SNomAttributCasDateNaissance{u"dateNaissance"};
inline constexpr TChaineRessource SNomAttributCasCodePostal{u"codePostal"};
inline constexpr TChaineRessource SNomAttributCasIdProduit{u"idVelarin"};
inline constexpr TChaineRessource SErreurDeserialisationErreurCAS{
    u"TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : "};

// One row per user attribute: the resource with its default name, and the XML element that stores
// the name in use. The resource is kept by address, so its text is loaded when a row is used, not
// when the table is built.
struct TAttributCas {
  const TChaineRessource* NomParDefaut;
  const char16_t* Element;
};
// The same index selects a row here and an entry of NomsAttributs, so rows must stay in the order
// of TypeAttributUtilisateurCas. Swapping two rows would store one attribute's name under the
// other's element.
constexpr TAttributCas CAttributsCas[CNombreAttributsUtilisateurCas] = {
    {&SNomAttributCasLogin, u"NomAttributLogin"},
    {&SNomAttributCasCategories, u"NomAttributCategories"},
    {&SNomAttributCasNom, u"NomAttributNom"},
    {&SNomAttributCasPrenom, u"NomAttributPrenom"},
    {&SNomAttributCasDateNaissance, u"NomAttributDateNaissance"},
    {&SNomAttributCasCodePostal, u"NomAttributCodePostal"},
    {&SNomAttributCasIdProduit, u"NomAttributIdProduit"},
};

// Default category values of each profile, ";"-separated.
constexpr const char16_t* CValeursParDefautProfils[CNombreProfilsUtilisateurCas] = {
    u"", u"National_3", u"National_1", u"National_2", u"", u"National_7", u"National_4;National_5;National_6", u""};
// Second source of the pucPersonnelsAdministratifs filter when reading; SerialiserDansXml does not
// use this constant.
constexpr char16_t CElementAncienFiltresPersonnels[] = u"FiltresPersonnels";

// Stored words for ModePremiereConnexion, each at the position of its enum value. Writing indexes
// the table directly, so a new enumerator needs its word at the matching position. Changing a word
// makes documents that hold the former one read back as mpcChercherParIdentite.
constexpr const char16_t* CModesPremiereConnexion[] = {u"ChercherParIdentite", u"ChercherParIdProduit", u"DoubleAuth",
                                                       u"RefuserAcces"};
// Same rule for IdentifiantIntegrateur, where an unmatched word reads back as DEIP_Aucun.
constexpr const char16_t* CIdentifiantsIntegrateur[] = {u"Aucun", u"Kosmos"};

// Bit v of the mask selects the enumerator of value v. For 0x3F03F800, bits 11 to 17 and 24 to 29
// are set, so the result holds thirteen errors. Inserting an enumerator in the middle of
// TypeErreurCAS would shift what a mask selects.
TypeListeErreursCAS ErreursDepuisMasque(uint32_t AMasque) {
  TypeListeErreursCAS r;
  for (int32_t v = 0; v < 32; ++v)
    if ((AMasque >> v) & 1u) r.Inclure(static_cast<TypeErreurCAS>(v));
  return r;
}

// Every value of A's list is in B's, and both have the same length.
bool FiltresInclus(const TypeFiltreValeursAttributCas& A, const TypeFiltreValeursAttributCas& B) {
  // The sets hold no duplicates, so equal sizes plus inclusion one way amount to equality, and no
  // second pass from B to A is needed. {National_1} against {National_1, National_2} stops here, 1
  // against 2.
  if (A.Count() != B.Count()) return false;
  for (const String& v : A)
    if (!B.Contains(v)) return false;
  return true;
}

}  // namespace

// Cuts the profile's text at the semicolons. In "National_4;National_5;National_6", 32 characters
// long, p takes the values 0, 11 and 22 and gives three values, then 33 ends the loop.
TypeFiltreValeursAttributCas FiltreCategoriesParDefaut(TypeProfilUtilisateurCas AProfil) {
  TypeFiltreValeursAttributCas r;
  StringView t = CValeursParDefautProfils[static_cast<size_t>(AProfil)];
  size_t p = 0;
  // The bound includes t.size(): an empty text or a trailing separator then yields one last empty
  // piece, which substr accepts and the test below drops.
  while (p <= t.size()) {
    size_t f = t.find(u';', p);
    if (f == StringView::npos) f = t.size();
    String LValeur = Trim(String(t.substr(p, f - p)));
    if (!LValeur.empty()) r.Add(LValeur);
    p = f + 1;
  }
  return r;
}

// --- TypeParamAuthCas

void TypeParamAuthCas::Initialiser() {
  IDModeleConfig = 0;
  ModelePersonnalisee = LoginDirect = AccesInviteSansCAS = false;
  DirectToutLeTemps = true;
  // In this mode EstMemeServeur compares UrlServeurCas and leaves the login and validation
  // addresses aside.
  ConfigStandard = true;
  UrlServeurCas.clear();
  UrlLoginCas.clear();
  UrlValidationCas.clear();
  ModePremiereConnexion = mpcChercherParIdentite;
  UtiliserAttributLogin = false;
  for (size_t i = 0; i < CNombreAttributsUtilisateurCas; ++i)
    NomsAttributs[i] = ChargerRessource(*CAttributsCas[i].NomParDefaut);
  for (size_t i = 0; i < CNombreProfilsUtilisateurCas; ++i)
    FiltresCategories[i] = FiltreCategoriesParDefaut(static_cast<TypeProfilUtilisateurCas>(i));
  ActiverEMail = false;
  AdresseEMail.clear();
  ErreursAEnvoyer = ErreursDepuisMasque(CErreursCASAEnvoyerParDefaut);
  IdentifiantIntegrateur = DEIP_Aucun;
}

// Enum values go out as words, so stored documents do not depend on their numbers but do depend on
// the words. The element names must match those that DeserialiserDepuisXml asks for.
void TypeParamAuthCas::SerialiserDansXml(const TNoeudXml& ANoeud) const {
  // DeserialiserDepuisXml does not read this number, so raising it alone changes nothing on the
  // way back.
  TXMLUtils::AjouterNoeudInt(ANoeud, u"Version", 1);
  TXMLUtils::AjouterNoeudCard(ANoeud, u"IDModeleConfig", IDModeleConfig);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ModelePersonnalisee", ModelePersonnalisee);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirect", LoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"AccesInviteSansCAS", AccesInviteSansCAS);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectToutLeTemps", DirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"LoginDirectPasDeReponse", DirectPasDeReponse);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ConfigStandard", ConfigStandard);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlServeurCas", UrlServeurCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlLoginCas", UrlLoginCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"UrlValidationCas", UrlValidationCas);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"ModePremiereConnexion",
                               CModesPremiereConnexion[static_cast<size_t>(ModePremiereConnexion)]);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"UtiliserAttributLogin", UtiliserAttributLogin);
  for (size_t i = 0; i < CNombreAttributsUtilisateurCas; ++i)
    TXMLUtils::AjouterNoeudTexte(ANoeud, CAttributsCas[i].Element, NomsAttributs[i]);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdentifiantIntegrateur",
                               CIdentifiantsIntegrateur[static_cast<size_t>(IdentifiantIntegrateur)]);
  // A profile gets its element even when its filter is empty; a filter of three categories gives
  // three "Valeur" children under it.
  for (size_t i = 0; i < CNombreProfilsUtilisateurCas; ++i) {
    TNoeudXml LFiltre = TXMLUtils::AjouterNoeudFils(ANoeud, CElementsFiltresProfils[i]);
    for (const String& v : FiltresCategories[i]) TXMLUtils::AjouterNoeudTexte(LFiltre, u"Valeur", v);
  }
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ActiverEMail", ActiverEMail);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseEMail", AdresseEMail);
  TNoeudXml LErreurs = TXMLUtils::AjouterNoeudFils(ANoeud, u"ErreursAEnvoyer");
  // The bounds come from the enum's type information, so an enumerator added there is covered
  // without touching this loop.
  for (int64_t v = TI_TypeErreurCAS.MinValue; v <= TI_TypeErreurCAS.MaxValue; ++v)
    if (ErreursAEnvoyer.Contient(static_cast<TypeErreurCAS>(v)))
      TXMLUtils::AjouterNoeudTexte(LErreurs, u"TypeErreurCAS", NomValeurEnum(TI_TypeErreurCAS, v));
}

void TypeParamAuthCas::DeserialiserDepuisXml(const TNoeudXml& ANoeud, ICustomJournal* AJournal) {
  IDModeleConfig = TXMLUtils::ValeurCardinal(ANoeud, u"IDModeleConfig", 0);
  ModelePersonnalisee = TXMLUtils::ValeurBool(ANoeud, u"ModelePersonnalisee", false);
  LoginDirect = TXMLUtils::ValeurBool(ANoeud, u"LoginDirect", false);
  AccesInviteSansCAS = TXMLUtils::ValeurBool(ANoeud, u"AccesInviteSansCAS", false);
  DirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectToutLeTemps", false);
  DirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, u"LoginDirectPasDeReponse", false);
  ConfigStandard = TXMLUtils::ValeurBool(ANoeud, u"ConfigStandard", true);
  UrlServeurCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlServeurCas");
  UrlLoginCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlLoginCas");
  UrlValidationCas = TXMLUtils::ValeurTexte(ANoeud, u"UrlValidationCas");
  String LMode = TXMLUtils::ValeurTexte(ANoeud, u"ModePremiereConnexion");
  // Set before the search, so an absent or unknown word leaves this mode. A match replaces it by
  // its position: "DoubleAuth", at index 2, gives the enumerator of value 2.
  ModePremiereConnexion = mpcChercherParIdentite;
  for (size_t i = 0; i < std::size(CModesPremiereConnexion); ++i)
    if (LMode == CModesPremiereConnexion[i]) ModePremiereConnexion = static_cast<TypeModePremiereConnexionCas>(i);
  UtiliserAttributLogin = TXMLUtils::ValeurBool(ANoeud, u"UtiliserAttributLogin", false);
  for (size_t i = 0; i < CNombreAttributsUtilisateurCas; ++i)
    NomsAttributs[i] =
        TXMLUtils::ValeurTexte(ANoeud, CAttributsCas[i].Element, ChargerRessource(*CAttributsCas[i].NomParDefaut));
  String LIntegrateur = TXMLUtils::ValeurTexte(ANoeud, u"IdentifiantIntegrateur");
  IdentifiantIntegrateur = DEIP_Aucun;
  for (size_t i = 0; i < std::size(CIdentifiantsIntegrateur); ++i)
    if (LIntegrateur == CIdentifiantsIntegrateur[i])
      IdentifiantIntegrateur = static_cast<TypeDestExportCasIdProduit>(i);
  for (size_t i = 0; i < CNombreProfilsUtilisateurCas; ++i) {
    std::vector<String> LValeurs = TextesSelectionnes(ANoeud, String(CElementsFiltresProfils[i]) + u"/Valeur/text()");
    // This profile alone has a second source, tried when its own element yields no value. The two
    // lists are never merged: one value under the profile's own element is enough to ignore the
    // other.
    if (LValeurs.empty() && static_cast<TypeProfilUtilisateurCas>(i) == pucPersonnelsAdministratifs)
      LValeurs = TextesSelectionnes(ANoeud, String(CElementAncienFiltresPersonnels) + u"/Valeur/text()");
    // The set sorts the values and drops repeats, so the order of the "Valeur" elements does not
    // matter. A profile without values gets an empty filter, not the categories that Initialiser
    // would give it.
    FiltresCategories[i] = TypeFiltreValeursAttributCas(std::span<const String>(LValeurs));
  }
  ActiverEMail = TXMLUtils::ValeurBool(ANoeud, u"ActiverEMail", false);
  AdresseEMail = TXMLUtils::ValeurTexte(ANoeud, u"AdresseEMail");
  TNoeudXml LErreurs = TXMLUtils::SelectionnerNoeud(ANoeud, u"ErreursAEnvoyer");
  if (!LErreurs) {
    ErreursAEnvoyer = ErreursDepuisMasque(CErreursCASAEnvoyerParDefaut);
    return;
  }
  std::vector<TNoeudXml> LListe = TXMLUtils::SelectionnerNoeuds(LErreurs, u"TypeErreurCAS");
  if (LListe.empty()) return;
  // Emptied before the names are added, so that errors left from the defaults or from an earlier
  // read do not mix with those listed.
  ErreursAEnvoyer = TypeListeErreursCAS{};
  for (const TNoeudXml& e : LListe) {
    String LNom = TXMLUtils::ValeurTexte(e, u"");
    int64_t v;
    if (ChercherValeurEnum(TI_TypeErreurCAS, LNom, v))
      ErreursAEnvoyer.Inclure(static_cast<TypeErreurCAS>(v));
    else if (AJournal)
      AJournal->Ecrire(ChargerRessource(SErreurDeserialisationErreurCAS) + LNom);
  }
}

String TypeParamAuthCas::EnChaineXml() const {
  return DocumentRacineEnChaine(u"Cas", [this](const TNoeudXml& n) { SerialiserDansXml(n); });
}

// No journal is passed, so error names unknown to the enum are dropped without a trace.
void TypeParamAuthCas::DepuisChaineXml(StringView ATexte) {
  DeserialiserDepuisXml(RacineDepuisChaine(ATexte), nullptr);
}

// --- TParametresDelegationCas

TParametresDelegationCas::TParametresDelegationCas(bool AAutoLiberation)
    : TImplementeParametresDelegation(AAutoLiberation, nullptr) {
  // The record's own member initialisers leave the attribute names, category filters and error
  // list empty; this call gives them their defaults.
  FParamAuthCas.Initialiser();
  FDelegation = daCAS;
}

TParametresDelegationCas::TParametresDelegationCas(const TGUID& AIdParametres, const String& ANom,
                                                   const TGUID& AIdSourceIdentifiant,
                                                   IGenreEspaceAdaptateur* AGenreEspaceAdaptateur)
    : TImplementeParametresDelegation(true, AGenreEspaceAdaptateur) {
  FParamAuthCas.Initialiser();
  FDelegation = daCAS;
  FIdParametres = AIdParametres;
  FNom = ANom;
  FIdSourceIdentifiant = AIdSourceIdentifiant;
}

// Without details the CAS record is left out entirely. With them, its elements sit directly under
// ANoeud beside those of the base class, so the two groups of names must not collide.
void TParametresDelegationCas::EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) {
  TImplementeParametresDelegation::EcrireXml(ANoeud, AAvecDetails);
  if (AAvecDetails) FParamAuthCas.SerialiserDansXml(ANoeud);
}

bool TParametresDelegationCas::LireXml(const TNoeudXml& ANoeud, int32_t AVersion) {
  bool LResultat = TImplementeParametresDelegation::LireXml(ANoeud, AVersion);
  FParamAuthCas.DeserialiserDepuisXml(ANoeud, nullptr);
  // Version 2 documents keep the active flag in "ActiverAuth". This comes after the base class's
  // read so that its value wins in FActif; a missing element makes the set inactive.
  if (AVersion == 2) FActif = TXMLUtils::ValeurBool(ANoeud, u"ActiverAuth", false);
  return LResultat;
}

bool TParametresDelegationCas::EstEgal(IParametresDelegationAuthentification* AAutre) {
  if (!TImplementeParametresDelegation::EstEgal(AAutre)) return false;
  const TypeParamAuthCas& a = FParamAuthCas;
  // GetParamAuthCas returns a copy of the whole record, so it is fetched once, and only after the
  // base comparison has succeeded.
  const TypeParamAuthCas b = Comme<IParametresDelegationAuthentificationCAS>(AAutre)->GetParamAuthCas();
  if (a.IDModeleConfig != b.IDModeleConfig || a.ModelePersonnalisee != b.ModelePersonnalisee ||
      a.LoginDirect != b.LoginDirect || a.AccesInviteSansCAS != b.AccesInviteSansCAS ||
      a.DirectToutLeTemps != b.DirectToutLeTemps || a.DirectPasDeReponse != b.DirectPasDeReponse ||
      a.ConfigStandard != b.ConfigStandard || a.UrlServeurCas != b.UrlServeurCas || a.UrlLoginCas != b.UrlLoginCas ||
      a.UrlValidationCas != b.UrlValidationCas || a.ModePremiereConnexion != b.ModePremiereConnexion ||
      a.UtiliserAttributLogin != b.UtiliserAttributLogin || a.IdentifiantIntegrateur != b.IdentifiantIntegrateur ||
      a.ActiverEMail != b.ActiverEMail || a.AdresseEMail != b.AdresseEMail || a.NomsAttributs != b.NomsAttributs)
    return false;
  for (size_t i = 0; i < CNombreProfilsUtilisateurCas; ++i)
    if (!FiltresInclus(a.FiltresCategories[i], b.FiltresCategories[i])) return false;
  for (int64_t v = TI_TypeErreurCAS.MinValue; v <= TI_TypeErreurCAS.MaxValue; ++v) {
    auto e = static_cast<TypeErreurCAS>(v);
    if (a.ErreursAEnvoyer.Contient(e) && !b.ErreursAEnvoyer.Contient(e)) return false;
  }
  return true;
}

// Two sets share a server when they use the same mode and the addresses that count in that mode
// agree. Two standard sets with the same UrlServeurCas match even if their UrlLoginCas differ; a
// standard set never matches a non-standard one.
bool TParametresDelegationCas::EstMemeServeur(IParametresDelegationAuthentification* AAutre) {
  if (!TImplementeParametresDelegation::EstMemeServeur(AAutre)) return false;
  const TypeParamAuthCas b = Comme<IParametresDelegationAuthentificationCAS>(AAutre)->GetParamAuthCas();
  if (FParamAuthCas.ConfigStandard) return b.ConfigStandard && FParamAuthCas.UrlServeurCas == b.UrlServeurCas;
  return !b.ConfigStandard && FParamAuthCas.UrlLoginCas == b.UrlLoginCas &&
         FParamAuthCas.UrlValidationCas == b.UrlValidationCas;
}

// Replaces the CAS settings as a whole; this set's identifier, name and source identifier stay as
// they are.
void TParametresDelegationCas::Assigner(IParametresDelegationAuthentification* AAutre) {
  FParamAuthCas = Comme<IParametresDelegationAuthentificationCAS>(AAutre)->GetParamAuthCas();
}

// The record follows the base data as a single string, and Deserialiser relies on that order.
void TParametresDelegationCas::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FParamAuthCas.EnChaineXml());
}

void TParametresDelegationCas::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  // A text that is not well-formed XML raises EXmlErreur here, when the base data have already
  // been read into the set.
  FParamAuthCas.DepuisChaineXml(AFormateur->LireString());
}

// Publishes the instantiator under IInstanciateur in the class's meta-information, so that named
// sets can be created from there without naming this class.
void TParametresDelegationCas::DeclarerMetaInfo(const TClasse& AClasse, IMetaInfoClasse* AMetaInfo) {
  TRef<IAvecConteneur> LInstanciateur = NouveauRef<TInstanciateurParametresDelegationCas>(&AClasse);
  AMetaInfo->AjouterExtension(IInstanciateur::IID, LInstanciateur.Get());
}

TRef<IParametresDelegationAuthentification> TInstanciateurParametresDelegationCas::Instancier(
    const TGUID& AIdParametres, const String& ANom, const TGUID& AIdSourceIdentifiant) {
  return NouveauRef<TParametresDelegationCas>(AIdParametres, ANom.empty() ? u"CAS"_s : ANom, AIdSourceIdentifiant,
                                              FGenreEspaceAdaptateur.Get());
}

// --- TParametresASDelegationCAS

TParametresASDelegationCAS::TParametresASDelegationCAS(bool AAutoLiberation)
    : TImplementeParametresAS(AAutoLiberation) {
  // FTexteAS starts empty; Deserialiser is what fills it and replaces these default settings.
  FParamAuthCas.Initialiser();
}

void TParametresASDelegationCAS::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Serialiser(AFormateur, AProfil);
  // Both values are plain strings, so the formatter's types cannot reveal a swap: read in the
  // other order, the XML would land in FTexteAS and the free text would go to the XML parser.
  AFormateur->EcrireString(FTexteAS);
  AFormateur->EcrireString(FParamAuthCas.EnChaineXml());
}

void TParametresASDelegationCAS::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TParametresASDelegationAuthentification::Deserialiser(AFormateur, AProfil);
  FTexteAS = AFormateur->LireString();
  FParamAuthCas.DepuisChaineXml(AFormateur->LireString());
}
