// XML element forms of the delegation parameter sets: the common attributes by
// format version, decorations, the CAS and WS-Federation records, and the
// EduConnect children.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "SupportDelegation.h"
#include "users/ParametresDelegationEduConnect.h"
#include "users/ParametresDelegationSaml.h"
#include "users/ParametresDelegationWsFed.h"

using namespace support_delegation;
using namespace outils_test_crypto;

namespace {

// The document is a temporary here, so callers hold only the returned node and rely on it alone to
// keep the tree usable.
TNoeudXml NouvelElement() { return TXMLUtils::NouveauDocumentAvecRacine(u"Delegation").Racine(); }
TNoeudXml ElementDepuis(const char16_t* ATexte) { return TDocumentXml::Charger(ATexte).Racine(); }
std::string Texte(const TNoeudXml& ANoeud) { return Utf8(TXMLUtils::NoeudEnChaine(ANoeud)); }

// The GUID of the MD5 digest of a name's UTF-8 bytes, by python (bytes_le is the GUID's memory form).
TGUID GuidMd5ParPython(const std::string& ANom) {
  // The name reaches python as `sys.argv[1]` between shell single quotes, so it must not contain a
  // single quote itself. Computing the digest outside the program keeps the expected value
  // independent of the code under test.
  std::string s = ExecuterOk(
      "/usr/bin/python3 -c 'import hashlib,sys,uuid; print(\"{\" + str(uuid.UUID(bytes_le="
      "hashlib.md5(sys.argv[1].encode()).digest())).upper() + \"}\")' '" +
      ANom + "'");
  // A braced GUID is 38 characters: two braces, 32 hexadecimal digits and 4 hyphens. The cut drops
  // the newline that print adds.
  return TGUID::Lire(Utf8VersChaine(s.substr(0, 38)));
}

// Each set made here starts with GId and GSource as its identifiers. With the default null adapter
// it has no means of naming spaces, so its Espaces are neither written nor read.
TRef<TParametresDelegationSaml> NouveauSaml(const String& ANom, IGenreEspaceAdaptateur* AAdaptateur = nullptr) {
  return NouveauRef<TParametresDelegationSaml>(GId, ANom, GSource, AAdaptateur, nullptr, nullptr, nullptr);
}

// --- the common part

struct TCasVersion {
  const char* Nom;
  int32_t Version;
};

// The writer takes no version, so each instance produces the same element and only the reading
// differs. That isolates what the version number changes in LireXml.
class ElementCommun : public ::testing::TestWithParam<TCasVersion> {};

TEST_P(ElementCommun, EcritPuisLuSelonLaVersion) {
  const int32_t v = GetParam().Version;
  TRef<IGenreEspaceAdaptateur> LAdaptateur = NouveauRef<TAdaptateurEspaces>();
  // The accented letter is deliberate: in version 2 the identifier is a digest of the name's UTF-8
  // bytes, where é takes two bytes, so a digest over another encoding would not match.
  TRef<TParametresDelegationSaml> LEcrit = NouveauSaml(u"Fournisseur é", LAdaptateur.Get());
  LEcrit->SetActif(true);
  TypeOrdinauxEspaces LEspaces;
  // The ordinals go in as 3, 0, 255 but the attribute must read "E0 E3 E255": the writer follows
  // the order of the set, not the order of insertion.
  for (int32_t o : {3, 0, 255}) LEspaces.Inclure(o);
  LEcrit->SetEspaces(LEspaces);
  // Given with ML_VieScolaire first, yet expected second in the attribute below, so the text does
  // not depend on how the set was built.
  LEcrit->SetModes(TypeModesDeLogin{ML_VieScolaire, ML_ModeAdministratif});
  LEcrit->SetURLMetadataServeur(u"https://idp.essai/md");
  TNoeudXml e = NouvelElement();
  LEcrit->EcrireXml(e, true);
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(e, u"Protocole")), "daSAML");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(e, u"Id")), "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(e, u"Actif")), "true");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(e, u"Espaces")), "E0 E3 E255");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(e, u"Modes")), "ML_ModeAdministratif ML_VieScolaire");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"IdSourceIdentifiant")), "{FEDCBA98-7654-4321-8FED-CBA987654321}");

  TRef<TParametresDelegationSaml> LLu = NouveauRef<TParametresDelegationSaml>(true);
  // A fresh set with the adapter: blank sets have none, so give one through a named set.
  LLu = NouveauSaml(u"", LAdaptateur.Get());
  // Blanks the GId and GSource that NouveauSaml put in. Without this, the identifier checks below
  // could pass on values that were there before the reading.
  LLu->Initialiser(TGUID{}, u"", TGUID{});
  EXPECT_FALSE(LLu->LireXml(e, v));
  EXPECT_EQ(LLu->GetDelegation(), daSAML);
  EXPECT_EQ(LLu->GetNom(), u"Fournisseur é");
  EXPECT_EQ(LLu->GetEspaces(), LEspaces);
  EXPECT_EQ(LLu->GetModes(), (TypeModesDeLogin{ML_ModeAdministratif, ML_VieScolaire}));
  EXPECT_EQ(LLu->GetURLMetadataServeur(), u"https://idp.essai/md");
  // The fields above are read alike in every version tried. Only the identifier, its source and
  // the active flag depend on the version.
  switch (v) {
    case 1:
      EXPECT_EQ(LLu->GetIdParametres(), GId);
      // The element does contain an IdSourceIdentifiant child, but version 1 leaves it unread, so
      // the source stays blank as Initialiser left it.
      EXPECT_EQ(LLu->GetIdSourceIdentifiant(), TGUID{});
      EXPECT_FALSE(LLu->GetActif());
      break;
    case 2:
      // The element's Id is the identifier source; the identifier comes from the name.
      EXPECT_EQ(LLu->GetIdSourceIdentifiant(), GId);
      EXPECT_EQ(LLu->GetIdParametres(), GuidMd5ParPython("Fournisseur é"));
      // The element carries Actif="true", but the attribute counts only from version 3. In version
      // 2 the active flag comes from a child element, as the CAS and WS-Federation tests show, and
      // this element has none.
      EXPECT_FALSE(LLu->GetActif());
      break;
    // Versions 3 and 7 share this branch: a number above 3 is read by the version 3 rules rather
    // than refused.
    default:
      EXPECT_EQ(LLu->GetIdParametres(), GId);
      EXPECT_EQ(LLu->GetIdSourceIdentifiant(), GSource);
      EXPECT_TRUE(LLu->GetActif());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, ElementCommun,
                         ::testing::Values(TCasVersion{"V1", 1}, TCasVersion{"V2", 2}, TCasVersion{"V3", 3},
                                           TCasVersion{"V7", 7}),
                         [](const auto& i) { return std::string(i.param.Nom); });

// In version 2 the identifier is derived from Nom alone, so the two different Id values play no
// part in it. Names must therefore be distinct for two sets to be told apart by identifier.
TEST(ElementCommunRegles, DeuxElementsDeMemeNomEnVersion2OntLeMemeIdentifiant) {
  TRef<TParametresDelegationSaml> a = NouveauSaml(u""), b = NouveauSaml(u"");
  a->LireXml(ElementDepuis(u"<P Protocole=\"daSAML\" Id=\"{11111111-1111-1111-1111-111111111111}\" Nom=\"X\"/>"), 2);
  b->LireXml(ElementDepuis(u"<P Protocole=\"daSAML\" Id=\"{22222222-2222-2222-2222-222222222222}\" Nom=\"X\"/>"), 2);
  EXPECT_EQ(a->GetIdParametres(), b->GetIdParametres());
  EXPECT_EQ(a->GetIdParametres(), GuidMd5ParPython("X"));
}

// Writing without details leaves the identity attributes only, and an empty name or an empty set
// drops its attribute altogether. Reading such an element must then clear what the reader held,
// not merge with it.
TEST(ElementCommunRegles, NomVideSansAttributEtSansDetailsNiSourceNiDecorations) {
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"");
  TNoeudXml e = NouvelElement();
  p->EcrireXml(e, false);
  EXPECT_EQ(Texte(e),
            "<Delegation Protocole=\"daSAML\" Id=\"{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}\"/>");  // no Nom, no child
  TRef<TParametresDelegationSaml> LLu = NouveauSaml(u"Ancien");
  // The old name and this flag are planted so that the reset is visible: a reader that skipped
  // absent values would still show "Ancien" and true.
  LLu->SetLoginDirect(true);
  LLu->LireXml(e, 3);
  EXPECT_EQ(LLu->GetNom(), u"");
  EXPECT_FALSE(LLu->GetLoginDirect());
  EXPECT_EQ(LLu->GetURLMetadataServeur(), u"");
  EXPECT_EQ(LLu->GetIdentifiantUnique(), u"");
}

// The protocol is decided before anything else is read. The Id here is not a GUID and would raise
// EConvertError if it were reached, so the absence of an exception also proves that reading stops
// early.
TEST(ElementCommunRegles, ProtocoleInconnuDonneAucuneEtNeLitRienDautre) {
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"Garde");
  p->SetModes(TypeModesDeLogin{ML_ModeEnseignant});
  p->LireXml(ElementDepuis(u"<P Protocole=\"daOpenId\" Id=\"pas un guid\" Nom=\"Autre\" Modes=\"ML_VieScolaire\"/>"),
             3);
  // The kind does change, to daAucune, while the name, identifier and modes keep their earlier
  // values.
  EXPECT_EQ(p->GetDelegation(), daAucune);
  EXPECT_EQ(p->GetNom(), u"Garde");
  EXPECT_EQ(p->GetIdParametres(), GId);
  EXPECT_EQ(p->GetModes(), TypeModesDeLogin{ML_ModeEnseignant});
}

TEST(ElementCommunRegles, IdIllisibleEchoueAvecLErreurDeConversion) {
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"");
  // A missing Id is treated like a malformed one: it raises the conversion error instead of giving
  // a blank identifier.
  EXPECT_THROW(p->LireXml(ElementDepuis(u"<P Protocole=\"daSAML\" Nom=\"x\"/>"), 3), EConvertError);
  // Here Id is valid and the source is not. Reading is not undone on failure, so a set whose
  // LireXml threw may hold a mix of new and old values.
  EXPECT_THROW(p->LireXml(ElementDepuis(u"<P Protocole=\"daSAML\" Id=\"{11111111-1111-1111-1111-111111111111}\">"
                                        u"<IdSourceIdentifiant>faux</IdSourceIdentifiant></P>"),
                          3),
               EConvertError);
  EXPECT_EQ(p->GetIdParametres(), "{11111111-1111-1111-1111-111111111111}"_guid);  // read before the failure
}

TEST(ElementCommunRegles, EspacesSansAdaptateurNiEcritsNiLusEtNomsRefusesIgnores) {
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"x");
  TypeOrdinauxEspaces LEspaces;
  LEspaces.Inclure(4);
  p->SetEspaces(LEspaces);
  TNoeudXml e = NouvelElement();
  p->EcrireXml(e, false);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(e, u"Espaces"), u"");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(e, u"Modes"), u"");  // empty set: no attribute
  TRef<IGenreEspaceAdaptateur> LAdaptateur = NouveauRef<TAdaptateurEspaces>();
  TRef<TParametresDelegationSaml> LLu = NouveauSaml(u"", LAdaptateur.Get());
  // Two things are tolerated in the lists: the double space, which yields no entry, and names that
  // cannot be resolved, which are skipped without an error. "E1  Inconnu E9" thus gives 1 and 9,
  // and "ML_Rien ML_ModeEnseignant" gives one mode.
  LLu->LireXml(ElementDepuis(u"<P Protocole=\"daSAML\" Id=\"{11111111-1111-1111-1111-111111111111}\" "
                             u"Espaces=\"E1  Inconnu E9\" Modes=\"ML_Rien ML_ModeEnseignant\"/>"),
               3);
  TypeOrdinauxEspaces LAttendus;
  LAttendus.Inclure(1);
  LAttendus.Inclure(9);
  EXPECT_EQ(LLu->GetEspaces(), LAttendus);
  EXPECT_EQ(LLu->GetModes(), TypeModesDeLogin{ML_ModeEnseignant});
}

// The three operations treat a set of another kind differently: EstEgal throws, EstMemeServeur
// answers false, and Assigner fails on the interface conversion. Callers comparing mixed kinds
// must expect this.
TEST(ElementCommunRegles, ProtocoleIncorrectEntreDeuxGenres) {
  TRef<IParametresDelegationAuthentification> LCas = Comme<IParametresDelegationAuthentification>(
      NouveauRef<TParametresDelegationCas>(GId, u"c", GSource, nullptr)->AsIInterface());
  TRef<TParametresDelegationSaml> LSaml = NouveauSaml(u"s");
  // A try block is used instead of EXPECT_THROW because the text matters too: the kind of the set
  // being asked comes first, then the kind of the argument.
  try {
    LCas->EstEgal(Comme<IParametresDelegationAuthentification>(LSaml->AsIInterface()).Get());
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(Utf8(E.Message()), "Protocole incorrect :daCAS <> daSAML");
  }
  EXPECT_FALSE(LCas->EstMemeServeur(Comme<IParametresDelegationAuthentification>(LSaml->AsIInterface()).Get()));
  // Assigner across kinds is an interface-conversion error.
  EXPECT_THROW(LSaml->Assigner(LCas.Get()), EIntfCastError);
}

// --- decorations

class TDecorationEcrivante
    : public TImplemente<TDecorateurParametresDelegationAuthentification, IFournisseurUrlSecondaires> {
 public:
  TDecorationEcrivante() : TImplemente(true) {}
  // Adds a fresh node at each call, so the number of Decore nodes in an element tells how many
  // times the decoration was asked to write.
  void Ecrire(const TNoeudXml& ANoeud) override { TXMLUtils::AjouterNoeudTexte(ANoeud, u"Decore", u"oui"); }
  void Lire(const TNoeudXml& ANoeud) override { Lu = TXMLUtils::ValeurTexte(ANoeud, u"Decore"); }
  std::vector<String> GetUrlsSecondaires() override { return {}; }
  String Lu;
};

// A decoration is reached through its set: asking the set for the decoration's interface finds it.
// The set also passes writing and reading on to its decorations, but writes them only when details
// are requested.
TEST(Decorations, RepondentALeurGuidEcriventEtLisentAvecDetailsSeulement) {
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"x");
  const TRef<TDecorationEcrivante> LDecoration = NouveauRef<TDecorationEcrivante>();
  const TRef<IInterface> LGarde(LDecoration->AsIInterface());
  p->AjouterDecoration(IFournisseurUrlSecondaires::IID, LGarde.Get());
  p->AjouterDecoration(IFournisseurUrlSecondaires::IID, LGarde.Get());  // listed twice, attached once
  EXPECT_EQ(p->GetDecorations().size(), 2u);
  EXPECT_TRUE(Supports<IFournisseurUrlSecondaires>(p->AsIInterface()));
  TNoeudXml e = NouvelElement();
  p->EcrireXml(e, false);
  EXPECT_FALSE(TXMLUtils::NoeudExiste(e, u"Decore"));
  // The same element is reused: the first call left no Decore node, so the two found below both
  // come from this one, one for each entry in the list.
  p->EcrireXml(e, true);
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(e, u"Decore").size(), 2u);
  p->LireXml(e, 3);
  EXPECT_EQ(LDecoration->Lu, u"oui");
}

TEST(Decorations, UnObjetSansConteneurEstIgnore) {
  // A minimal object that answers no interface at all. Its counts are constant and _Release frees
  // nothing, because the instance is a local variable and must not be deleted through its
  // references.
  struct TNonConteneur : IInterface {
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
  } LNu;
  TRef<TParametresDelegationSaml> p = NouveauSaml(u"x");
  p->AjouterDecoration(IFournisseurUrlSecondaires::IID, &LNu);
  // The object is dropped quietly at the moment of adding: no exception, and no entry that a later
  // EcrireXml or LireXml would have to skip.
  EXPECT_TRUE(p->GetDecorations().empty());
}

// The entity id travels one way. It is read from the element and offered through
// IDecorationParametresAvecEntityId, but EcrireXml leaves it out even with details, as it does the
// EmpreinteSHA1 value.
TEST(Decorations, EntityIdWsFedDevientUneDecorationQuiNEcritRien) {
  TRef<TParametresDelegationWsFed> p = NouveauRef<TParametresDelegationWsFed>(true);
  p->LireXml(ElementDepuis(u"<P Protocole=\"daWsFed\" Id=\"{11111111-1111-1111-1111-111111111111}\">"
                           u"<EntityId>urn:entite</EntityId><EmpreinteSHA1>AB12</EmpreinteSHA1></P>"),
             3);
  TRef<IDecorationParametresAvecEntityId> d = Supports<IDecorationParametresAvecEntityId>(p->AsIInterface());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetEntityId(), u"urn:entite");
  EXPECT_EQ(p->GetParamAuthWsFed().FEmpreinteSHA1Chiffrement, u"AB12");
  TNoeudXml e = NouvelElement();
  p->EcrireXml(e, true);
  EXPECT_FALSE(TXMLUtils::NoeudExiste(e, u"EntityId"));
  EXPECT_FALSE(TXMLUtils::NoeudExiste(e, u"EmpreinteSHA1"));
}

// --- factory and instantiators

TEST(Fabrique, SansCreateurRienEtAvecUnDoubleLesGenresSontNommes) {
  // The factory's registrations are static and shared by the tests of the program. They are
  // emptied first so that the "no creator" checks hold, and again at the end so that nothing leaks
  // into later tests.
  TFabriqueDelegationAuthentification::Nettoyer();
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstancierParametres(daCAS, GId, u"x", GSource));
  // Must be built while the factory is empty: the inner CAS set is obtained through the factory,
  // so with no CAS creator it stays null.
  TRef<TParametresDelegationEduConnect> LSansCas =
      NouveauRef<TParametresDelegationEduConnect>(GId, u"e", GSource, nullptr);
  EXPECT_FALSE(LSansCas->GetParametresCas());
  LSansCas->Initialiser(GId, u"e", GSource);  // copes with the missing inner set

  // A registry double: the factory filled with each kind's instantiator.
  DeclarerClassesDelegationAuthentification();
  std::vector<TRef<IInstanciateurParametresDelegationAuthentification>> LInstanciateurs{
      NouveauRef<TInstanciateurParametresDelegationCas>(&CLS_TParametresDelegationCas),
      NouveauRef<TInstanciateurParametresDelegationWsFed>(&CLS_TParametresDelegationWsFed),
      NouveauRef<TInstanciateurParametresDelegationSaml>(&CLS_TParametresDelegationSaml),
      NouveauRef<TInstanciateurParametresDelegationEduConnect>(&CLS_TParametresDelegationEduConnect)};
  // Paired by index with LInstanciateurs, so both lists must keep the same order.
  const TypeDelegationAuthentification LGenres[] = {daCAS, daWsFed, daSAML, daEduConnect};
  for (size_t i = 0; i < 4; ++i)
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(LGenres[i], LInstanciateurs[i].Get());
  struct TCas {
    TypeDelegationAuthentification Genre;
    const char16_t* Attendu;
  };
  // The name passed below is empty, so what GetNom returns is the default of the kind: CAS and
  // ADFS have one, SAML and EduConnect stay unnamed.
  for (TCas c : {TCas{daCAS, u"CAS"}, TCas{daWsFed, u"ADFS"}, TCas{daSAML, u""}, TCas{daEduConnect, u""}}) {
    TRef<IParametresDelegationAuthentification> p =
        TFabriqueDelegationAuthentification::InstancierParametres(c.Genre, GId, u"", GSource);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetDelegation(), c.Genre);
    EXPECT_EQ(p->GetNom(), c.Attendu);
    EXPECT_EQ(p->GetIdParametres(), GId);
  }
  // EduConnect now gets its inner CAS set, preset for the hub.
  TRef<IParametresDelegationAuthentificationEduConnect> LEdu =
      Supports<IParametresDelegationAuthentificationEduConnect>(
          TFabriqueDelegationAuthentification::InstancierParametres(daEduConnect, GId, u"Edu", GSource));
  ASSERT_TRUE(LEdu->GetParametresCas());
  TypeParamAuthCas LCas = LEdu->GetParametresCas()->GetParamAuthCas();
  EXPECT_EQ(LCas.UrlServeurCas, CUrlCasHubEduConnectProduction);
  EXPECT_TRUE(LCas.LoginDirect);
  EXPECT_EQ(LEdu->GetParametresCas()->GetNom(), u"Edu");
  // Initialising the outer set must carry the new source identifier down to the inner CAS set,
  // otherwise the two would disagree.
  LEdu->Initialiser(GId, u"Edu", "{99999999-9999-4999-8999-999999999999}"_guid);
  EXPECT_EQ(LEdu->GetParametresCas()->GetIdSourceIdentifiant(), "{99999999-9999-4999-8999-999999999999}"_guid);
  {
    // With the hub reader answering false, a set created now gets the pre-production address,
    // where the one created above got the production address.
    const TCrochetTemporaire LPreProduction(
        DefinirLecteurHubDelegationProduction, [] { return false; }, nullptr);
    LEdu = Supports<IParametresDelegationAuthentificationEduConnect>(
        TFabriqueDelegationAuthentification::InstancierParametres(daEduConnect, GId, u"Edu", GSource));
    EXPECT_EQ(LEdu->GetParametresCas()->GetParamAuthCas().UrlServeurCas, CUrlCasHubEduConnectPreProduction);
  }

  // A blank set made through the class's instantiator.
  TRef<IInterface> LBlanc =
      Supports<IInstanciateur>(DeclarerMetaInfoClasse(CLS_TParametresDelegationSaml))->CreerInterface();
  ASSERT_TRUE(Supports<IParametresDelegationAuthentificationSaml>(LBlanc));
  EXPECT_EQ(Supports<IParametresDelegationAuthentification>(LBlanc)->GetIdParametres(), TGUID{});
  // Read from a configuration element through the factory.
  TRef<IParametresDelegationAuthentification> LLu = TFabriqueDelegationAuthentification::LireParametres(
      ElementDepuis(u"<P Protocole=\"daCAS\" Id=\"{11111111-1111-1111-1111-111111111111}\" Nom=\"Lu\"/>"), 3, nullptr,
      nullptr, false);
  ASSERT_TRUE(LLu);
  EXPECT_EQ(LLu->GetNom(), u"Lu");
  TFabriqueDelegationAuthentification::Nettoyer();
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstancierParametres(daCAS, GId, u"x", GSource));
  // The supported login modes of a kind also disappear with the registrations, and asking for them
  // then gives an empty set rather than an error.
  EXPECT_TRUE(TFabriqueDelegationAuthentification::GetModesDeLoginSupportes(daCAS).EstVide());
}

// A client creator that counts what it makes.
class TInstanciateurClientEssai : public TImplemente<TObjetInterfacable, IInstanciateurClientAuthentification> {
 public:
  TInstanciateurClientEssai() : TImplemente(true) {}
  TRef<TClientAuthentification> Instancier(IParametresDelegationAuthentification*, ICustomJournal*) override {
    ++Crees;
    return NouveauRef<TClientAuthentification>(false);
  }
  int Crees = 0;
};

// Client creators are registered for a pair of protocol kind and connection type. A pair with no
// creator gives a null reference, so callers must test the result.
TEST(Fabrique, UnClientEstRenduParSaReference) {
  TFabriqueDelegationAuthentification::Nettoyer();
  TRef<TParametresDelegationSaml> LSaml = NouveauSaml(u"s");
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstancierClient(dcLeger, LSaml.Get(), nullptr));
  TRef<TInstanciateurClientEssai> LCreateur = NouveauRef<TInstanciateurClientEssai>();
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(daSAML, dcLeger, LCreateur.Get());
  // The kind is registered but only for dcLeger, so asking for dcLourd must not fall back on the
  // existing creator.
  EXPECT_FALSE(TFabriqueDelegationAuthentification::InstancierClient(dcLourd, LSaml.Get(), nullptr));
  TRef<TClientAuthentification> LClient =
      TFabriqueDelegationAuthentification::InstancierClient(dcLeger, LSaml.Get(), nullptr);
  ASSERT_TRUE(LClient);
  EXPECT_EQ(LClient->CompteurReferences(), 1);  // the caller's reference only; it frees the client
  // One creation only: the two requests that returned null never reached the creator.
  EXPECT_EQ(LCreateur->Crees, 1);
  TFabriqueDelegationAuthentification::Nettoyer();
}

// --- CAS

TEST(ParamAuthCas, ValeursParDefaut) {
  TypeParamAuthCas r;
  r.Initialiser();
  EXPECT_EQ(r.IDModeleConfig, 0u);
  EXPECT_TRUE(r.DirectToutLeTemps);
  EXPECT_TRUE(r.ConfigStandard);
  EXPECT_FALSE(r.DirectPasDeReponse);
  EXPECT_EQ(r.ModePremiereConnexion, mpcChercherParIdentite);
  EXPECT_EQ(r.IdentifiantIntegrateur, DEIP_Aucun);
  // 0x3F03F800: errors 11 to 17 and 24 to 29.
  uint64_t LMasque = 0;
  // Rebuilds the set as bits, one for each error number. Bits 11 to 17 give 0x3F800 and bits 24 to
  // 29 give 0x3F000000, together 0x3F03F800. The range goes past 31, hence the 64-bit shift; an
  // unexpected error numbered 32 to 36 would show up as well.
  for (int v = 0; v <= 36; ++v)
    if (r.ErreursAEnvoyer.Contient(static_cast<TypeErreurCAS>(v))) LMasque |= uint64_t{1} << v;
  EXPECT_EQ(LMasque, 0x3F03F800u);
  EXPECT_TRUE(r.ErreursAEnvoyer.Contient(eCAS_AucunTrouve_IdCAS_sansSAML));
  EXPECT_TRUE(r.ErreursAEnvoyer.Contient(eCAS_Plusieurs_IdVelarin));
  EXPECT_FALSE(r.ErreursAEnvoyer.Contient(eCAS_PersonnelVSEtDirection));
  // Compared as an ordered list, since each name belongs to the attribute at its index: the same
  // names in another order would be wrong.
  const std::vector<String> LNoms(r.NomsAttributs.begin(), r.NomsAttributs.end());
  EXPECT_EQ(LNoms, (std::vector<String>{u"login", u"categories", u"nom", u"prenom", u"dateNaissance", u"codePostal",
                                        u"idVelarin"}));
  EXPECT_EQ(r.FiltresCategories[pucPersonnelsAdministratifs].Items(),
            (std::vector<String>{u"National_4", u"National_5", u"National_6"}));
  EXPECT_EQ(r.FiltresCategories[pucProfesseurs].Items(), std::vector<String>{u"National_3"});
  EXPECT_EQ(r.FiltresCategories[pucInconnu].Count(), 0);
}

TEST(ParamAuthCas, EcritPuisLuEstLeMemeSaufToutLeTempsAbsent) {
  TypeParamAuthCas r;
  r.Initialiser();
  // Above 2147483647, the largest signed 32-bit value, so a reading through a signed integer would
  // not give the number back.
  r.IDModeleConfig = 4000000000u;
  r.ConfigStandard = false;
  r.UrlLoginCas = u"https://cas/login";
  r.ModePremiereConnexion = mpcRefuserAcces;
  r.IdentifiantIntegrateur = DEIP_Kosmos;
  // Holds an empty string on purpose. The writer emits all three values, the reader drops the
  // empty one, and Items gives "A", "Z" although "Z" was given first.
  r.FiltresCategories[pucParents] = TypeFiltreValeursAttributCas{u"Z", u"", u"A"};
  // Given in reverse: the elements are expected in the set's own order, with eCAS_IdentifiantSujet
  // first.
  r.ErreursAEnvoyer = TypeListeErreursCAS{eEduConnect_ErreurOrvik, eCAS_IdentifiantSujet};
  TNoeudXml e = NouvelElement();
  r.SerialiserDansXml(e);
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"Version")), "1");
  // The two enumerations are written without their prefixes, mpcRefuserAcces as "RefuserAcces" and
  // DEIP_Kosmos as "Kosmos", whereas error codes keep their full names.
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"ModePremiereConnexion")), "RefuserAcces");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"IdentifiantIntegrateur")), "Kosmos");
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(e, u"FiltresParents/Valeur").size(), 3u);  // the empty one too
  // The element name is matched letter for letter, and the WS-Federation record uses the same
  // spelling. Correcting it on one side only would make stored filters unreadable.
  EXPECT_TRUE(TXMLUtils::NoeudExiste(e, u"FiltresPersonnelsTechinques"));
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"ErreursAEnvoyer/TypeErreurCAS[1]")), "eCAS_IdentifiantSujet");
  EXPECT_EQ(Utf8(TXMLUtils::ValeurTexte(e, u"ErreursAEnvoyer/TypeErreurCAS[2]")), "eEduConnect_ErreurOrvik");
  TypeParamAuthCas LLu;
  LLu.DeserialiserDepuisXml(e, nullptr);
  EXPECT_EQ(LLu.IDModeleConfig, r.IDModeleConfig);
  EXPECT_EQ(LLu.UrlLoginCas, r.UrlLoginCas);
  EXPECT_FALSE(LLu.ConfigStandard);
  EXPECT_EQ(LLu.ModePremiereConnexion, mpcRefuserAcces);
  EXPECT_EQ(LLu.IdentifiantIntegrateur, DEIP_Kosmos);
  EXPECT_EQ(LLu.FiltresCategories[pucParents].Items(),
            (std::vector<String>{u"A", u"Z"}));  // the empty value is not read
  EXPECT_EQ(LLu.ErreursAEnvoyer, r.ErreursAEnvoyer);
  EXPECT_EQ(LLu.NomsAttributs, r.NomsAttributs);
  // Without "LoginDirectToutLeTemps" the reading gives false where Initialiser gives true.
  TypeParamAuthCas LVide;
  LVide.DeserialiserDepuisXml(ElementDepuis(u"<Cas/>"), nullptr);
  EXPECT_FALSE(LVide.DirectToutLeTemps);
  EXPECT_TRUE(LVide.ConfigStandard);
  EXPECT_EQ(LVide.NomsAttributs[aucIdProduit], u"idVelarin");
  EXPECT_EQ(LVide.ModePremiereConnexion, mpcChercherParIdentite);
}

class TJournalEssai : public TImplemente<TObjetInterfacable, ICustomJournal> {
 public:
  TJournalEssai() : TImplemente(true) {}
  void Ecrire(const String& ALigne) override { Lignes.push_back(ALigne); }
  std::vector<String> Lignes;
};

// Four cases that are easy to confuse. No element gives the defaults; an empty element keeps what
// the record held; an element with only unknown names empties the set; a mixture keeps the known
// names. Each unknown name is logged and does not stop the reading.
TEST(ParamAuthCas, ReglesDesErreursAEnvoyer) {
  struct TCas {
    const char* Nom;
    const char16_t* Xml;
    std::vector<TypeErreurCAS> Attendu;
    size_t Lignes;
  };
  const std::vector<TypeErreurCAS> LDepart{eCAS_Conf_RNE};
  std::vector<TypeErreurCAS> LDefaut;
  // Stops at 32 because the mask is a 32-bit value, and shifting it by 32 or more would be
  // undefined.
  for (int v = 0; v < 32; ++v)
    if ((0x3F03F800u >> v) & 1u) LDefaut.push_back(static_cast<TypeErreurCAS>(v));
  for (const TCas& c : {
           TCas{"absent", u"<Cas/>", LDefaut, 0},
           TCas{"vide", u"<Cas><ErreursAEnvoyer/></Cas>", LDepart, 0},
           TCas{"inconnus",
                u"<Cas><ErreursAEnvoyer><TypeErreurCAS>eCAS_Rien</TypeErreurCAS></ErreursAEnvoyer></Cas>",
                {},
                1},
           TCas{"melange",
                u"<Cas><ErreursAEnvoyer><TypeErreurCAS>eCAS_Rien</TypeErreurCAS>"
                u"<TypeErreurCAS>eEduConnect_Academie</TypeErreurCAS></ErreursAEnvoyer></Cas>",
                {eEduConnect_Academie},
                1},
       }) {
    TypeParamAuthCas r;
    // This error is not among the defaults, so the outcomes can be told apart: kept in the empty
    // case, replaced in the absent case, gone in the other two.
    r.ErreursAEnvoyer = TypeListeErreursCAS{eCAS_Conf_RNE};
    TRef<TJournalEssai> LJournal = NouveauRef<TJournalEssai>();
    r.DeserialiserDepuisXml(ElementDepuis(c.Xml), LJournal.Get());
    TypeListeErreursCAS LAttendu;
    for (TypeErreurCAS e : c.Attendu) LAttendu.Inclure(e);
    EXPECT_EQ(r.ErreursAEnvoyer, LAttendu) << c.Nom;
    // An ASSERT rather than an EXPECT, because the next step indexes the first logged line.
    ASSERT_EQ(LJournal->Lignes.size(), c.Lignes) << c.Nom;
    if (c.Lignes) {
      EXPECT_EQ(Utf8(LJournal->Lignes[0]),
                "TypeParamAuthCas : Erreur déserialisation valeur TypeErreurCAS : eCAS_Rien");
    }
  }
}

// The older FiltresPersonnels element is still accepted and feeds the administrative staff filter.
// The result is "V" alone, with none of the National values that Initialiser sets for that
// category.
TEST(ParamAuthCas, AncienFiltresPersonnelsLuPourLesAdministratifs) {
  TypeParamAuthCas r;
  r.DeserialiserDepuisXml(ElementDepuis(u"<Cas><FiltresPersonnels><Valeur>V</Valeur></FiltresPersonnels></Cas>"),
                          nullptr);
  EXPECT_EQ(r.FiltresCategories[pucPersonnelsAdministratifs].Items(), std::vector<String>{u"V"});
}

TEST(ParametresCas, EgaliteEtMemeServeur) {
  auto LNouveau = [] { return NouveauRef<TParametresDelegationCas>(GId, u"c", GSource, nullptr); };
  TRef<TParametresDelegationCas> a = LNouveau(), b = LNouveau();
  // The reference returned is a temporary that lasts until the end of the full expression, so the
  // pointer from Get is valid for the call it is passed to and must not be kept.
  auto I = [](const TRef<TParametresDelegationCas>& p) {
    return Comme<IParametresDelegationAuthentificationCAS>(p->AsIInterface());
  };
  EXPECT_TRUE(a->EstEgal(I(b).Get()));
  // An extra error in the other set: equal one way only.
  TypeParamAuthCas r = b->GetParamAuthCas();
  // EstEgal checks that the errors of the set being asked are present in the argument. The set a
  // passes against b, but b holds eCAS_Conf_RNE, which a lacks, so the reverse fails. Equality
  // here is not symmetric.
  r.ErreursAEnvoyer.Inclure(eCAS_Conf_RNE);
  b->SetParamAuthCas(r);
  EXPECT_TRUE(a->EstEgal(I(b).Get()));
  EXPECT_FALSE(b->EstEgal(I(a).Get()));
  // The same filter values in another order are equal.
  r = a->GetParamAuthCas();
  r.FiltresCategories[pucEleves] = TypeFiltreValeursAttributCas{u"B", u"A"};
  a->SetParamAuthCas(r);
  r = b->GetParamAuthCas();
  r.FiltresCategories[pucEleves] = TypeFiltreValeursAttributCas{u"A", u"B"};
  b->SetParamAuthCas(r);
  EXPECT_TRUE(a->EstEgal(I(b).Get()));
  // With the standard configuration still in force, a different server address is enough to break
  // both equality and the same-server test.
  r.UrlServeurCas = u"https://autre";
  b->SetParamAuthCas(r);
  EXPECT_FALSE(a->EstEgal(I(b).Get()));
  EXPECT_FALSE(a->EstMemeServeur(I(b).Get()));
  // Separate login and validation addresses decide when the configuration is not standard.
  for (auto* p : {a.Get(), b.Get()}) {
    TypeParamAuthCas x = p->GetParamAuthCas();
    x.ConfigStandard = false;
    x.UrlLoginCas = u"l";
    x.UrlValidationCas = u"v";
    p->SetParamAuthCas(x);
  }
  // UrlServeurCas still differs between the two, as the next check confirms, so the answer can
  // only come from the matching login and validation addresses.
  EXPECT_TRUE(a->EstMemeServeur(I(b).Get()));
  a->Assigner(I(b).Get());
  EXPECT_EQ(a->GetParamAuthCas().UrlServeurCas, u"https://autre");
  EXPECT_FALSE(a->GetAccesInvite());
  // The guest access flag has no storage of its own outside the record: setting it on the set
  // shows up in AccesInviteSansCAS.
  a->SetAccesInvite(true);
  EXPECT_TRUE(a->GetParamAuthCas().AccesInviteSansCAS);
}

TEST(ParametresCas, ElementEnVersion2LitActiverAuth) {
  TRef<TParametresDelegationCas> p = NouveauRef<TParametresDelegationCas>(true);
  // Carries both forms of the active flag, the Actif attribute and the ActiverAuth child, so one
  // element serves for the three versions. "TRUE" and "1" are both accepted as true.
  TNoeudXml e = ElementDepuis(
      u"<P Protocole=\"daCAS\" Id=\"{11111111-1111-1111-1111-111111111111}\" Nom=\"n\" "
      u"Actif=\"true\"><ActiverAuth>TRUE</ActiverAuth><LoginDirect>1</LoginDirect></P>");
  p->LireXml(e, 2);
  EXPECT_TRUE(p->GetActif());
  EXPECT_TRUE(p->UtiliserLoginDirect());
  // Reuses p, already active from the version 2 reading, because only a set that holds true can
  // show that version 1 leaves the flag alone.
  p->LireXml(e, 1);
  EXPECT_TRUE(p->GetActif());  // version 1: neither read nor reset by the common part
  TRef<TParametresDelegationCas> q = NouveauRef<TParametresDelegationCas>(true);
  q->LireXml(e, 3);
  EXPECT_TRUE(q->GetActif());  // the attribute, from version 3 on
  // With details the record follows the common attributes in the same element.
  TNoeudXml f = NouvelElement();
  q->EcrireXml(f, true);
  EXPECT_TRUE(TXMLUtils::NoeudExiste(f, u"IdSourceIdentifiant"));
  EXPECT_TRUE(TXMLUtils::NoeudExiste(f, u"ErreursAEnvoyer"));
  TNoeudXml g = NouvelElement();
  q->EcrireXml(g, false);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeuds(g, u"*").empty());
}

// --- WS-Federation

TEST(ParamAuthWsFed, FormeXml) {
  TypeParamAuthWsFed r;
  TNoeudXml e = NouvelElement();
  r.SerialiserDansXml(e, false);
  EXPECT_TRUE(TXMLUtils::NoeudExiste(e, u"Correspondances"));  // always, even empty
  EXPECT_FALSE(TXMLUtils::NoeudExiste(e, u"FiltresInconnu"));
  EXPECT_FALSE(TXMLUtils::NoeudExiste(e, u"UrlLogin"));
  r.NamespacesAttributs[auwfGroupe] = u"urn:groupe";
  // These filters are plain lists. The writer emits all three entries and the reader drops the
  // empty one but keeps the repeated "T" and the order.
  r.FiltresGroupes[pucPersonnelsTechniques].Valeurs = {u"T", u"", u"T"};
  r.UrlLogin = u"https://login";
  r.Claims = {TypeClaim{u"urn:c", u"C"}};
  r.FEntityId = u"jamais écrit";
  TNoeudXml f = NouvelElement();
  r.SerialiserDansXml(f, true);
  // Type is the attribute's index in NamespacesAttributs, 5 for auwfGroupe. It is the first
  // Attribut found, so the attributes before it, which are empty, were not written.
  EXPECT_EQ(Utf8(TXMLUtils::ValeurAttribut(TXMLUtils::SelectionnerNoeud(f, u"Correspondances/Attribut"), u"Type")),
            "5");
  EXPECT_EQ(TXMLUtils::SelectionnerNoeuds(f, u"FiltresPersonnelsTechinques/Valeur").size(), 3u);
  EXPECT_FALSE(TXMLUtils::NoeudExiste(f, u"EntityId"));
  TypeParamAuthWsFed LLu;
  // A value to be overwritten, as opposed to the same text in LGarde below, which must survive
  // because its element has no UrlLogin.
  LLu.UrlLogin = u"garde";
  LLu.DeserialiserDepuisXml(f, nullptr);
  EXPECT_EQ(LLu.NamespacesAttributs[auwfGroupe], u"urn:groupe");
  EXPECT_EQ(LLu.FiltresGroupes[pucPersonnelsTechniques].Valeurs, (std::vector<String>{u"T", u"T"}));
  EXPECT_EQ(LLu.UrlLogin, u"https://login");
  ASSERT_EQ(LLu.Claims.size(), 1u);
  // Written without the metadata's data: the reader keeps its own.
  TypeParamAuthWsFed LGarde;
  LGarde.UrlLogin = u"garde";
  LGarde.Claims = {TypeClaim{u"u", u"d"}};
  LGarde.DeserialiserDepuisXml(e, nullptr);
  EXPECT_EQ(LGarde.UrlLogin, u"garde");
  EXPECT_EQ(LGarde.Claims.size(), 1u);
}

TEST(ParamAuthWsFed, TypesHorsLimitesIgnoresTypeNonNumeriqueRefuse) {
  TypeParamAuthWsFed r;
  // The indexes run from 0 to 5, so 6 and -1 fall just outside at either end and are skipped,
  // while 2 is stored as auwfPrenom. Text that is not a number is an error instead, as checked
  // further down.
  r.DeserialiserDepuisXml(
      ElementDepuis(u"<W><Correspondances><Attribut Type=\"6\">hors</Attribut>"
                    u"<Attribut Type=\"-1\">hors</Attribut><Attribut Type=\"2\">urn:prenom</Attribut>"
                    u"</Correspondances></W>"),
      nullptr);
  EXPECT_EQ(r.NamespacesAttributs[auwfPrenom], u"urn:prenom");
  for (const String& n : r.NamespacesAttributs) EXPECT_NE(n, u"hors");
  TypeParamAuthWsFed s;
  EXPECT_THROW(s.DeserialiserDepuisXml(ElementDepuis(u"<W><URLMetadataServeur>u</URLMetadataServeur><Correspondances>"
                                                     u"<Attribut Type=\"deux\">x</Attribut></Correspondances></W>"),
                                       nullptr),
               EConvertError);
  EXPECT_EQ(s.URLMetadataServeur, u"u");  // read before the failure
}

TEST(ParametresWsFed, EgaliteUtiliserLoginDirectEtVersion2) {
  auto LNouveau = [] {
    return NouveauRef<TParametresDelegationWsFed>(GId, u"w", GSource, nullptr, nullptr, nullptr, nullptr);
  };
  TRef<TParametresDelegationWsFed> a = LNouveau(), b = LNouveau();
  auto I = [](const TRef<TParametresDelegationWsFed>& p) {
    return Comme<IParametresDelegationAuthentificationWsFed>(p->AsIInterface());
  };
  TypeParamAuthWsFed r;
  r.FiltresGroupes[pucEleves].Valeurs = {u"A", u"B"};
  a->SetParamAuthWsFed(r);
  r.FiltresGroupes[pucEleves].Valeurs = {u"B", u"A"};
  // FEntityId is left out of the comparison, so the two sets count as equal even though only one
  // of them has it.
  r.FEntityId = u"non comparé";
  b->SetParamAuthWsFed(r);
  EXPECT_TRUE(a->EstEgal(I(b).Get()));
  // Same length, a value twice on one side: equal one way, not the other.
  r.FiltresGroupes[pucEleves].Valeurs = {u"A", u"A"};
  b->SetParamAuthWsFed(r);
  EXPECT_TRUE(b->EstEgal(I(a).Get()));
  EXPECT_FALSE(a->EstEgal(I(b).Get()));
  EXPECT_FALSE(a->UtiliserLoginDirect());
  r.LoginDirect = r.DirectToutLeTemps = true;
  a->SetParamAuthWsFed(r);
  EXPECT_TRUE(a->UtiliserLoginDirect());
  TRef<TParametresDelegationWsFed> c = NouveauRef<TParametresDelegationWsFed>(true);
  // In version 2 this kind takes the active flag from an Actif child, where CAS uses ActiverAuth.
  c->LireXml(ElementDepuis(u"<P Protocole=\"daWsFed\" Id=\"{11111111-1111-1111-1111-111111111111}\" Nom=\"n\">"
                           u"<Actif>true</Actif></P>"),
             2);
  EXPECT_TRUE(c->GetActif());
}

// --- EduConnect

TEST(ParametresEduConnect, PiloteEtAdressesDansLOrdre) {
  TRef<TParametresDelegationEduConnect> p = NouveauRef<TParametresDelegationEduConnect>(GId, u"e", GSource, nullptr);
  TNoeudXml e = NouvelElement();
  p->EcrireXml(e, false);
  EXPECT_TRUE(TXMLUtils::SelectionnerNoeuds(e, u"*").empty());
  p->SetPilote(true);
  // Not in alphabetical order, and the call after it repeats an address: the list must come back
  // in the order given, duplicates included.
  p->SetUrlsServiceDeclarees({u"https://b", u"https://a"});
  p->AjouterUrlServiceDeclaree(u"https://b");
  TNoeudXml f = NouvelElement();
  p->EcrireXml(f, false);  // whatever the details flag
  TRef<TParametresDelegationEduConnect> LLu = NouveauRef<TParametresDelegationEduConnect>(true);
  LLu->LireXml(f, 3);
  EXPECT_TRUE(LLu->GetPilote());
  EXPECT_EQ(LLu->GetUrlsServiceDeclarees(), (std::vector<String>{u"https://b", u"https://a", u"https://b"}));
  EXPECT_FALSE(LLu->GetOptionReservee());
  // Reads the bare element into a set already filled. Absent children reset the pilot flag and
  // empty the address list, so nothing remains from the previous reading.
  LLu->LireXml(e, 3);
  EXPECT_FALSE(LLu->GetPilote());
  EXPECT_TRUE(LLu->GetUrlsServiceDeclarees().empty());
}

}  // namespace
