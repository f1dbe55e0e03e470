/*
 * Holds the common part of a delegated authentication's parameter set, with its XML and channel
 * forms, and the factory that creates objects according to the delegation kind. Start-up code
 * registers instantiators, which fill tables shared by the whole process; later lookups find them
 * by kind and give null or an empty set when nothing was registered. To load a set, LireParametres
 * finds the kind in the XML, has the registered instantiator create the object, then lets LireXml
 * fill it. Decorations attached to a set answer as extra interfaces and take part in reading and
 * writing the same element.
 */
#include "ParametresDelegationAuthentification.h"

#include <array>

#include "base/ClasseFinalisable.h"
#include "system/Hachage.h"
#include "users/ElementsXmlDelegation.h"

namespace {

// These names are used by both EcrireXml and LireXml, and Protocole by LireParametres too;
// changing one makes XML already written unreadable for that value.
constexpr char16_t CAttributProtocole[] = u"Protocole";
constexpr char16_t CAttributId[] = u"Id";
constexpr char16_t CAttributNom[] = u"Nom";
constexpr char16_t CAttributActif[] = u"Actif";
constexpr char16_t CAttributEspaces[] = u"Espaces";
constexpr char16_t CAttributModes[] = u"Modes";
constexpr char16_t CNoeudIdSourceIdentifiant[] = u"IdSourceIdentifiant";

// These sizes bound every table access: kinds 0 to 4 and client kinds 0 and 1 are accepted. A new
// enumeration value beyond them is ignored at registration until the size grows.
constexpr size_t CNombreDelegations = 5;
constexpr size_t CNombreDelegationsClient = 2;

// The factory's five tables, indexed by kind; released when the process ends.
struct TTablesFabrique {
  std::array<TRef<IInstanciateurDelegationAuthentification>, CNombreDelegations> Delegations;
  std::array<TRef<IInstanciateurParametresDelegationAuthentification>, CNombreDelegations> Parametres;
  // The client kind is the first index and the delegation kind the second.
  std::array<std::array<TRef<IInstanciateurClientAuthentification>, CNombreDelegations>, CNombreDelegationsClient>
      Clients;
  // One accessor per kind serves both the supported modes and the supported spaces.
  std::array<TRef<IAccesseurEspacesModesDeLogin>, CNombreDelegations> EspacesModes;
};

// Owns the single instance of the tables. Registrations go through Get, which creates them on
// first use, whereas lookups go through Existantes, so that asking for an unregistered kind
// creates nothing.
class TSingletonTablesFabrique : public TClasseFinalisable {
 public:
  static TTablesFabrique& Get() {
    if (!FTables) {
      FTables = new TTablesFabrique;
      // Registered at the moment of creation, so a process that registers no instantiator has
      // nothing to finalise.
      EnregistrerFinalisation(&Finaliser, cfFinalisationTardive);
    }
    return *FTables;
  }
  // Null before the first registration and after finalisation; callers must test it.
  static TTablesFabrique* Existantes() { return FTables; }
  // The pointer is cleared before the delete runs, so code triggered by the release of an
  // instantiator sees no tables rather than half-destroyed ones.
  static void Finaliser() { delete std::exchange(FTables, nullptr); }

 private:
  static inline TTablesFabrique* FTables = nullptr;
};

// The index of a kind in the tables; false for a value outside the enumeration.
bool IndiceDelegation(TypeDelegationAuthentification ADelegation, size_t& AIndice) {
  // The conversion to an unsigned type makes one comparison enough: -1 becomes a huge value and is
  // refused like 5, while 4 passes. AIndice is set even when the answer is false and must not be
  // used then.
  AIndice = static_cast<size_t>(ADelegation);
  return AIndice < CNombreDelegations;
}

}  // namespace

// --- TParametresDelegationAuthentification

TParametresDelegationAuthentification::TParametresDelegationAuthentification(
    bool AAutoLiberation, IGenreEspaceAdaptateur* AGenreEspaceAdaptateur)
    : TObjetSerialisable(AAutoLiberation), FGenreEspaceAdaptateur(AGenreEspaceAdaptateur) {}

String TParametresDelegationAuthentification::NomDelegation(TypeDelegationAuthentification AValeur) {
  // The enumeration's own name serves as the Protocole text in the XML, so renaming a value
  // changes the stored form.
  return NomValeurEnum(TI_TypeDelegationAuthentification, static_cast<int64_t>(AValeur));
}

void TParametresDelegationAuthentification::AjouterDecoration(const TGUID& AIdDecoration, IInterface* ADecoration) {
  // An object that does not offer IAvecConteneur is ignored altogether: neither attached nor
  // recorded.
  TRef<IAvecConteneur> LAvecConteneur = Supports<IAvecConteneur>(ADecoration);
  if (!LAvecConteneur) return;
  // As an extension: attached when it answers the GUID and the GUID is still free.
  void* LBrut = nullptr;
  // QueryInterface returns a reference that is already counted; Attacher takes it over, so it must
  // not be counted again.
  if (LAvecConteneur->QueryInterface(AIdDecoration, &LBrut) == S_OK) {
    TRef<IInterface> LInterface = TRef<IInterface>::Attacher(static_cast<IInterface*>(LBrut));
    bool LLibre = true;
    // The first decoration attached under a GUID wins; a later one does not replace it.
    for (const auto& [g, e] : FExtensions)
      if (g == AIdDecoration) LLibre = false;
    if (LLibre) FExtensions.emplace_back(AIdDecoration, std::move(LInterface));
  }
  // Recorded even if nothing was attached just above. EcrireXml and LireXml look each GUID up
  // again through ChercherInterface and skip the ones that give no decoration.
  FDecorations.push_back(AIdDecoration);
}

bool TParametresDelegationAuthentification::ChercherInterface(const TGUID& AIID, void** AObjet) {
  // The object's own interfaces are tried first, so an extension cannot hide one of them.
  if (TObjetSerialisable::ChercherInterface(AIID, AObjet)) return true;
  for (const auto& [g, e] : FExtensions)
    if (g == AIID) {
      // The caller receives a reference of its own, as with any interface query, and has to
      // release it.
      e->_AddRef();
      *AObjet = e.Get();
      return true;
    }
  return false;
}

void TParametresDelegationAuthentification::EcrireXml(const TNoeudXml& ANoeud, bool AAvecDetails) {
  TXMLUtils::AffecterAttribut(ANoeud, CAttributProtocole, NomDelegation(FDelegation));
  TXMLUtils::AffecterAttribut(ANoeud, CAttributId, FIdParametres.ToString());
  TXMLUtils::AffecterAttribut(ANoeud, CAttributNom, FNom);
  // The source identifier is a child element and not an attribute, and is written only with
  // details, like the decorations.
  if (AAvecDetails) TXMLUtils::AjouterNoeudTexte(ANoeud, CNoeudIdSourceIdentifiant, FIdSourceIdentifiant.ToString());
  // Written only when true, since LireXml takes a missing attribute as false.
  if (FActif) TXMLUtils::AffecterAttribut(ANoeud, CAttributActif, u"true");
  // Spaces are stored by name, and only the adapter can turn an ordinal into a name; without one
  // the attribute is not written.
  if (FGenreEspaceAdaptateur) {
    std::vector<String> LNoms;
    // Each possible ordinal is tested in ascending order. With ordinals 1 and 3 present, named A
    // and B by the adapter, the attribute reads "A B". As blanks separate the names, a name must
    // not contain one.
    for (int32_t o = 0; o <= 255; ++o)
      if (FEspaces.Contient(o))
        LNoms.push_back(FGenreEspaceAdaptateur->GetNomEspace(static_cast<TypeOrdinalEspace>(o)));
    String LTexte = JoindreParBlancs(LNoms);
    if (!LTexte.empty()) TXMLUtils::AffecterAttribut(ANoeud, CAttributEspaces, LTexte);
  }
  {
    std::vector<String> LNoms;
    // The bounds come from the enumeration's type information, so a mode added to it is covered
    // without a change here.
    for (int64_t m = TI_TypeModeDeLogin.MinValue; m <= TI_TypeModeDeLogin.MaxValue; ++m)
      if (FModes.Contient(static_cast<TypeModeDeLogin>(m))) LNoms.push_back(NomValeurEnum(TI_TypeModeDeLogin, m));
    String LTexte = JoindreParBlancs(LNoms);
    if (!LTexte.empty()) TXMLUtils::AffecterAttribut(ANoeud, CAttributModes, LTexte);
  }
  if (AAvecDetails)
    for (const TGUID& g : FDecorations) {
      void* LBrut = nullptr;
      // The lookup goes through the object itself, which finds interfaces of its class as well as
      // attached extensions.
      if (!ChercherInterface(g, &LBrut)) continue;
      TRef<IInterface> LTrouvee = TRef<IInterface>::Attacher(static_cast<IInterface*>(LBrut));
      if (auto d = Supports<IDecorationParametresDelegationAuthentification>(LTrouvee)) d->Ecrire(ANoeud);
    }
}

bool TParametresDelegationAuthentification::LireXml(const TNoeudXml& ANoeud, int32_t AVersion) {
  int64_t LOrdinal;
  // With an unknown protocol the kind becomes daAucune and nothing else is read, so the other
  // members keep their values.
  if (!ChercherValeurEnum(TI_TypeDelegationAuthentification, TXMLUtils::ValeurAttribut(ANoeud, CAttributProtocole),
                          LOrdinal)) {
    FDelegation = daAucune;
    return false;
  }
  FDelegation = static_cast<TypeDelegationAuthentification>(LOrdinal);
  TGUID LId = TGUID::Lire(TXMLUtils::ValeurAttribut(ANoeud, CAttributId));
  // The Id attribute changes meaning with the version: in version 2 it identifies the source, in
  // the others the parameter set itself.
  if (AVersion == 2)
    FIdSourceIdentifiant = LId;
  else
    FIdParametres = LId;
  FNom = TXMLUtils::ValeurAttribut(ANoeud, CAttributNom);
  if (AVersion == 2) {
    // The identifier is derived from the name: the MD5 digest of its UTF-8 bytes in the GUID's memory form.
    TypeMd5 LEmpreinte = CalculerMd5Chaine(FNom);
    // The copy below fills the whole GUID, so both types must have exactly the same size.
    static_assert(sizeof(LEmpreinte) == sizeof(TGUID));
    std::memcpy(&FIdParametres, LEmpreinte.data(), sizeof(TGUID));
  }
  // Versions up to 2 leave FActif as it was, and version 2 has already taken its source identifier
  // from Id.
  if (AVersion > 2) {
    String LSource = TXMLUtils::ValeurTexte(ANoeud, CNoeudIdSourceIdentifiant);
    // A missing or empty element keeps the current identifier instead of being parsed as a GUID.
    if (!LSource.empty()) FIdSourceIdentifiant = TGUID::Lire(LSource);
    FActif = TXMLUtils::ValeurAttributBool(ANoeud, CAttributActif, false);
  }
  if (FGenreEspaceAdaptateur)
    for (const String& LNom : DecouperParBlancs(TXMLUtils::ValeurAttribut(ANoeud, CAttributEspaces))) {
      // The try block sits inside the loop, so a refused name does not cost the names that follow
      // it.
      try {
        FEspaces.Inclure(FGenreEspaceAdaptateur->GetOrdinalEspace(LNom));
      } catch (const Exception& E) {
        if (EstGraveNePasIgnorer(E)) throw;  // a space the adapter refuses is skipped
      }
    }
  // Unknown mode names are skipped without an error. Known ones are added to those already in
  // FModes, which is not emptied first.
  for (const String& LNom : DecouperParBlancs(TXMLUtils::ValeurAttribut(ANoeud, CAttributModes)))
    if (ChercherValeurEnum(TI_TypeModeDeLogin, LNom, LOrdinal)) FModes.Inclure(static_cast<TypeModeDeLogin>(LOrdinal));
  // Decorations read the element last, once the common values are in place; only those added
  // before this call take part.
  for (const TGUID& g : FDecorations) {
    void* LBrut = nullptr;
    if (!ChercherInterface(g, &LBrut)) continue;
    TRef<IInterface> LTrouvee = TRef<IInterface>::Attacher(static_cast<IInterface*>(LBrut));
    if (auto d = Supports<IDecorationParametresDelegationAuthentification>(LTrouvee)) d->Lire(ANoeud);
  }
  return false;
}

bool TParametresDelegationAuthentification::EstEgal(IParametresDelegationAuthentification* AAutre) {
  // AAutre must not be null. A different kind raises an exception naming both protocols, whereas
  // EstMemeServeur makes the same comparison and simply answers false.
  TypeDelegationAuthentification LAutre = AAutre->GetDelegation();
  if (LAutre != FDelegation)
    throw Exception(u"Protocole incorrect :" + NomDelegation(FDelegation) + u" <> " + NomDelegation(LAutre));
  return true;
}

bool TParametresDelegationAuthentification::EstMemeServeur(IParametresDelegationAuthentification* AAutre) {
  return AAutre->GetDelegation() == FDelegation;
}

void TParametresDelegationAuthentification::Initialiser(const TGUID& AIdParametres, const String& ANom,
                                                        const TGUID& AIdSourceIdentifiant) {
  // Sets the identity only; the kind, the active flag, the spaces and the modes stay as they are.
  FIdParametres = AIdParametres;
  FNom = ANom;
  FIdSourceIdentifiant = AIdSourceIdentifiant;
}

void TParametresDelegationAuthentification::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  // The channel order is kind, identifier, name, source identifier. Two of them are GUIDs, so
  // Deserialiser must keep this order or they would be exchanged unnoticed.
  EcrireValeur(AFormateur, FDelegation);
  AFormateur->EcrireGUID(FIdParametres);
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireGUID(FIdSourceIdentifiant);
}

void TParametresDelegationAuthentification::Deserialiser(IFormatter* AFormateur,
                                                         TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  LireValeur(AFormateur, FDelegation);
  FIdParametres = AFormateur->LireGUID();
  FNom = AFormateur->LireString();
  FIdSourceIdentifiant = AFormateur->LireGUID();
}

void TParametresDelegationAuthentification::DeclarerMetaInfo(const TClasse&, IMetaInfoClasse*) {}

// --- TFabriqueDelegationAuthentification

void TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
    TypeDelegationAuthentification ADelegation, IInstanciateurDelegationAuthentification* ACreateur) {
  size_t i;
  // A kind outside the table is ignored without an error. Registering a kind twice replaces the
  // earlier instantiator; the same holds for the three registrations below.
  if (IndiceDelegation(ADelegation, i)) TSingletonTablesFabrique::Get().Delegations[i] = TRef(ACreateur);
}

void TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
    TypeDelegationAuthentification ADelegation, IInstanciateurParametresDelegationAuthentification* ACreateur) {
  size_t i;
  if (IndiceDelegation(ADelegation, i)) TSingletonTablesFabrique::Get().Parametres[i] = TRef(ACreateur);
}

void TFabriqueDelegationAuthentification::AjouterInstanciateurClient(TypeDelegationAuthentification ADelegation,
                                                                     TypeDelegationClient ADelegationClient,
                                                                     IInstanciateurClientAuthentification* ACreateur) {
  size_t i, c = static_cast<size_t>(ADelegationClient);
  // Both indexes are checked before Get is called, so a refused registration does not create the
  // tables.
  if (IndiceDelegation(ADelegation, i) && c < CNombreDelegationsClient)
    TSingletonTablesFabrique::Get().Clients[c][i] = TRef(ACreateur);
}

void TFabriqueDelegationAuthentification::AjouterEspacesModesDeLoginSupportes(
    TypeDelegationAuthentification ADelegation, IAccesseurEspacesModesDeLogin* AAccesseurEspacesModesDeLogin) {
  size_t i;
  if (IndiceDelegation(ADelegation, i))
    TSingletonTablesFabrique::Get().EspacesModes[i] = TRef(AAccesseurEspacesModesDeLogin);
}

TRef<IParametresDelegationAuthentification> TFabriqueDelegationAuthentification::LireParametres(
    const TNoeudXml& ANoeudPere, int32_t AVersion, IGenreEspaceAdaptateur*, ICertificat*, bool AEcrire) {
  int64_t LOrdinal;
  // An unknown protocol is turned away before any object is created, and the caller gets null.
  if (!ChercherValeurEnum(TI_TypeDelegationAuthentification, TXMLUtils::ValeurAttribut(ANoeudPere, CAttributProtocole),
                          LOrdinal))
    return nullptr;
  // Created with empty identity values because LireXml supplies them from the element.
  TRef<IParametresDelegationAuthentification> LParametres =
      InstancierParametres(static_cast<TypeDelegationAuthentification>(LOrdinal), TGUID{}, String(), TGUID{});
  // The kind is known but no instantiator was registered for it.
  if (!LParametres) return nullptr;
  LParametres->LireXml(ANoeudPere, AVersion);
  // Writes the values back into the element just read, with details. A version 2 element with Id A
  // and name N thus ends up with the identifier derived from N as its Id, and A in
  // IdSourceIdentifiant.
  if (AEcrire) LParametres->EcrireXml(ANoeudPere, true);
  return LParametres;
}

TRef<IDelegationAuthentification> TFabriqueDelegationAuthentification::InstancierDelegation(
    TypeDelegationClient ADelegationClient, IParametresDelegationAuthentification* AParametres,
    IParametresCommunDelegationAuthentification* AParametresCommuns) {
  TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes();
  size_t i;
  // The order of the tests matters: AParametres is checked before its kind is asked for, and the
  // index is validated before it reaches the table.
  if (!LTables || !AParametres || !IndiceDelegation(AParametres->GetDelegation(), i) || !LTables->Delegations[i])
    return nullptr;
  return LTables->Delegations[i]->Instancier(ADelegationClient, AParametres, AParametresCommuns);
}

TRef<IParametresDelegationAuthentification> TFabriqueDelegationAuthentification::InstancierParametres(
    TypeDelegationAuthentification ADelegation, const TGUID& AIdParametres, const String& ANom,
    const TGUID& AIdSourceIdentifiant) {
  TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes();
  size_t i;
  // Null covers three cases alike: no tables yet, a kind out of range, or no instantiator for it.
  if (!LTables || !IndiceDelegation(ADelegation, i) || !LTables->Parametres[i]) return nullptr;
  return LTables->Parametres[i]->Instancier(AIdParametres, ANom, AIdSourceIdentifiant);
}

TRef<TClientAuthentification> TFabriqueDelegationAuthentification::InstancierClient(
    TypeDelegationClient ADelegationClient, IParametresDelegationAuthentification* AParametres,
    ICustomJournal* ACustomJournal) {
  TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes();
  size_t i, c = static_cast<size_t>(ADelegationClient);
  // The client kind is compared with its own bound, 2, before it serves as the first index of
  // Clients.
  if (!LTables || !AParametres || c >= CNombreDelegationsClient || !IndiceDelegation(AParametres->GetDelegation(), i) ||
      !LTables->Clients[c][i])
    return nullptr;
  return LTables->Clients[c][i]->Instancier(AParametres, ACustomJournal);
}

TypeModesDeLogin TFabriqueDelegationAuthentification::GetModesDeLoginSupportes(
    TypeDelegationAuthentification ADelegation) {
  TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes();
  size_t i;
  // An empty set can mean that the kind was not registered as well as that its accessor reports no
  // mode.
  if (!LTables || !IndiceDelegation(ADelegation, i) || !LTables->EspacesModes[i]) return {};
  return LTables->EspacesModes[i]->GetModesDeLogin();
}

TypeOrdinauxEspaces TFabriqueDelegationAuthentification::GetEspacesSupportes(
    TypeDelegationAuthentification ADelegation) {
  TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes();
  size_t i;
  if (!LTables || !IndiceDelegation(ADelegation, i) || !LTables->EspacesModes[i]) return {};
  return LTables->EspacesModes[i]->GetEspaces();
}

void TFabriqueDelegationAuthentification::Nettoyer() {
  // Assigning fresh tables releases the registered instantiators but keeps the tables object, so
  // its finalisation stays valid and new registrations can follow.
  if (TTablesFabrique* LTables = TSingletonTablesFabrique::Existantes()) *LTables = TTablesFabrique{};
}

// --- start-up

void DeclarerClassesDelegationAuthentification() {
  // The list holds addresses, so the class descriptors themselves are not copied. A class left out
  // of it is not declared by this function.
  for (const TClasse* c : std::initializer_list<const TClasse*>{
           &CLS_TParametresDelegationSaml, &CLS_TParametresDelegationWsFed, &CLS_TParametresDelegationCas,
           &CLS_TParametresDelegationEduConnect, &CLS_TParametresASDelegationAuthentification,
           &CLS_TDelegationAuthentificationAS, &CLS_TParametresASDelegationSaml, &CLS_TDelegationSamlAS,
           &CLS_TParametresASDelegationCAS, &CLS_TDelegationCASAS, &CLS_TParametresASDelegationEduConnect,
           &CLS_TDelegationEduConnectAS, &CLS_TParametresASDelegationWsFed, &CLS_TDelegationWsFedAS})
    DeclarerMetaInfoClasse(*c);
}
