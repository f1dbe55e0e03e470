/*
 * Checks the process-wide registry that links names, GUIDs and class descriptors to
 * meta-information, and the binary formatter that relies on it. Writing puts an upper-case class
 * name in front of an object's fields; reading looks that name up, checks it against the expected
 * type, then asks the attached instantiator for an object and lets it read its fields. A class
 * must therefore be declared before its name can be read back. The last tests cover profiles,
 * which decide how an object is written or read, and contexts, which look in their parent for what
 * they lack.
 */
#include "serialization/MetaInfo.h"

#include <gtest/gtest.h>

#include "EssaiClasses.h"
#include "FormateurEssai.h"
#include "serialization/ContexteSerialisation.h"
#include "serialization/DeclarationsMetaInfo.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/Resultat.gen.h"
#include "serialization/Resultat.h"

namespace {

// Runs the code and requires an Exception carrying exactly this message. A normal return is
// reported as a failure, and an exception of another type passes through to the test framework.
void AttendreMessage(const std::function<void()>& ACode, const String& AMessage) {
  try {
    ACode();
    ADD_FAILURE() << "aucune erreur";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), AMessage);
  }
}

// Classes of this file only: two classes named alike, and one asked for by name before use.
class THomonyme : public TObjetSerialisable {
 public:
  using TObjetSerialisable::TObjetSerialisable;
  const TClasse& ClassType() const override;
};
// The two descriptors differ only by the case of their names, which the registry ignores, so they
// collide by name while staying distinct by address. Neither has a creation function, as nothing
// here is instantiated.
constinit const TClasseObjetSerialisable CLS_Homonyme1{
    {u"THomonyme", &CLS_TObjetSerialisable, &TObjetSerialisable::DeclarerMetaInfo, nullptr}, nullptr};
constinit const TClasseObjetSerialisable CLS_Homonyme2{
    {u"thomonyme", &CLS_TObjetSerialisable, &TObjetSerialisable::DeclarerMetaInfo, nullptr}, nullptr};
const TClasse& THomonyme::ClassType() const { return CLS_Homonyme1; }

TEST(MetaInfo, MemeGuidDeuxFoisRendLaPremiere) {
  const TGUID g = "{3E0A3C55-0C1B-4C1B-9D63-5B0F4D2A7B01}"_guid;
  // The list gives further names under which the same entry can be found.
  TRef<IMetaInfo> a = TSingletonMetaInfo::GetMetaInfo(g, u"IEssaiMeta", {u"AutreNomMeta"});
  TRef<IMetaInfo> b = TSingletonMetaInfo::GetMetaInfo(g, u"IAutreMeta");
  // The GUID decides identity: the second call gets the existing entry, and its new name is
  // dropped, which is why the search for IAutreMeta finds nothing.
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(a->GetNom(), u"IEssaiMeta");  // the declared name, unchanged
  // Searches by name ignore case, for the main name and the additional one alike.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"iessaimeta").Get(), a.Get());
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"AUTRENOMMETA").Get(), a.Get());
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"IAutreMeta"));
  EXPECT_EQ(TSingletonMetaInfo::GetGuidMetaInfo(a.Get()), g);
}

TEST(MetaInfo, ClasseDeriveeCreeSesAncetresEtRendLesMemes) {
  TRef<IMetaInfoClasse> d = TSingletonMetaInfo::GetMetaInfoClasse(&CLS_TObjetEssaiDerive);
  ASSERT_TRUE(d);
  // Class entries carry their name in upper case, unlike interface entries, which keep the
  // declared spelling.
  EXPECT_EQ(d->GetNom(), u"TOBJETESSAIDERIVE");
  // Asking for the derived class alone is enough to build the chain up to CLS_TObjetSerialisable,
  // where it ends with no parent. Asking for an ancestor later must give the very entry the chain
  // points to.
  TRef<IMetaInfoClasse> p = d->GetMetaInfoParent();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetClasse(), &CLS_TObjetEssai);
  EXPECT_EQ(p->GetMetaInfoParent()->GetClasse(), &CLS_TObjetSerialisable);
  EXPECT_FALSE(p->GetMetaInfoParent()->GetMetaInfoParent());
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(&CLS_TObjetEssaiDerive).Get(), d.Get());
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(&CLS_TObjetEssai).Get(), p.Get());
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoClasse(&CLS_TObjetEssai)->GetNom() == u"TOBJETESSAI");
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoClasse(nullptr));
  // Classes are registered by descriptor, not by GUID, so a default TGUID comes back.
  EXPECT_EQ(TSingletonMetaInfo::GetGuidMetaInfo(d.Get()), TGUID{});
}

TEST(MetaInfo, RechercheParNomNInsereRien) {
  // Two spellings of one unknown name: the first miss must not leave an entry behind for the
  // second search to find.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TJamaisDeclare"));
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TJAMAISDECLARE"));
}

TEST(MetaInfo, DeuxClassesHomonymesRendentNilParNom) {
  TRef<IMetaInfoClasse> a = TSingletonMetaInfo::GetMetaInfoClasse(&CLS_Homonyme1);
  TRef<IMetaInfoClasse> b = TSingletonMetaInfo::GetMetaInfoClasse(&CLS_Homonyme2);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a->GetClasse(), &CLS_Homonyme1);
  EXPECT_EQ(b->GetClasse(), &CLS_Homonyme2);
  // An ambiguous name gives nothing rather than whichever class came first; both entries stay
  // reachable through their descriptors.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"THOMONYME"));
}

TEST(MetaInfo, DeclarerMetaInfoClasseAttacheLesInstanciateursUneFois) {
  TRef<IMetaInfoClasse> m = DeclarerMetaInfoClasse(CLS_TObjetEssai);
  TRef<IInstanciateur> i1 = Supports<IInstanciateur>(m);
  ASSERT_TRUE(i1);
  EXPECT_TRUE(Supports<IInstanciateurObjetSerialisable>(m));
  // Declaring again must keep the attached instantiator, hence the pointer comparison with the one
  // obtained before.
  DeclarerMetaInfoClasse(CLS_TObjetEssai);
  EXPECT_EQ(Supports<IInstanciateur>(m).Get(), i1.Get());
}

TEST(MetaInfo, InstanciateurCreeLaClasseLiee) {
  TRef<IMetaInfoClasse> m = DeclarerMetaInfoClasse(CLS_TObjetEssaiDerive);
  // CreerObjet hands over a raw pointer that the caller must release with LibererObjet.
  TObjet* o = Supports<IInstanciateur>(m)->CreerObjet();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(&o->ClassType(), &CLS_TObjetEssaiDerive);
  EXPECT_NE(dynamic_cast<TObjetEssaiDerive*>(o), nullptr);
  o->LibererObjet();
  // An abstract class still has an instantiator, but both of its creation methods return null, so
  // callers must test the result.
  TRef<IInstanciateur> abstrait = Supports<IInstanciateur>(DeclarerMetaInfoClasse(CLS_TObjetEssaiAbstrait));
  EXPECT_EQ(abstrait->CreerObjet(), nullptr);
  EXPECT_FALSE(abstrait->CreerInterface());
}

TEST(MetaInfo, NomLuTrouveTResultatQuelleQueSoitLaCasse) {
  Formateur f;
  TRef<IResultat> r = NouveauRef<TResultat>(true);
  f->EcrireInterface(r.Get(), &TFSTout);
  f.Relire();
  // Only the head of the record is read here, to show that the name is written in upper case.
  EXPECT_EQ(f->LireString(), u"TRESULTAT");
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"tresultat"));
  f.Flux().Clear();
  // A hand-made record with a mixed-case name: the lookup must still lead to TResultat, and the
  // name plus one integer is enough to build it.
  f->EcrireString(u"tResultat");
  f->EcrireInteger(0);
  f.Relire();
  TRef<IInterface> lu = f->LireInterface(&TFSTout, IResultat::IID);
  EXPECT_TRUE(Supports<IResultat>(lu));
}

// The registry is finalised when an application object ends; what was declared "once" is declared again for
// the next one, and a declaration that raised is tried again.
TEST(MetaInfo, DeclarationsRefaitesPourChaqueVieDuRegistre) {
  static TDeclarationsMetaInfo LDeclarations;
  int LFois = 0;
  const auto Declarer = [&LFois] {
    ++LFois;
    DeclarerMetaInfoClasse(CLS_TResultat);
  };
  // Two calls within one life of the registry run the function once.
  LDeclarations.Faire(Declarer);
  LDeclarations.Faire(Declarer);
  EXPECT_EQ(LFois, 1);
  const uint64_t LPremiere = GenerationMetaInfo();
  // This empties the registry shared by the whole process, so no test may count on names declared
  // by an earlier one. The current generation falls to 0, and the next declaration starts a higher
  // one, which is how a new life is told from the old.
  TSingletonMetaInfo::Finaliser();
  EXPECT_EQ(GenerationCouranteMetaInfo(), 0u);
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TRESULTAT"));
  LDeclarations.Faire(Declarer);
  EXPECT_EQ(LFois, 2);
  EXPECT_GT(GenerationCouranteMetaInfo(), LPremiere);
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"TRESULTAT"));
  // The serialisation's own start-up declares again after a finalisation.
  DemarrerSerialisation();
  TSingletonMetaInfo::Finaliser();
  DemarrerSerialisation();
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"TERREUR"));

  static TDeclarationsMetaInfo LEchoueUneFois;
  int LEssais = 0;
  // The call that raises is not recorded as done, so the next one runs and the third is skipped:
  // two runs in all.
  EXPECT_THROW(LEchoueUneFois.Faire([&LEssais] {
    ++LEssais;
    throw Exception(u"refus");
  }),
               Exception);
  LEchoueUneFois.Faire([&LEssais] { ++LEssais; });
  LEchoueUneFois.Faire([&LEssais] { ++LEssais; });
  EXPECT_EQ(LEssais, 2);
}

TEST(MetaInfo, ObjetAllerRetourAvecSonProfil) {
  Formateur f;
  {
    // The inner block destroys the source object before the reading starts, so the values checked
    // afterwards can only come from the stream.
    TPossede<TObjetEssai> o = NouveauPossede<TObjetEssai>(false);
    o->Entier = 42;
    o->Texte = u"été";
    f->EcrireObjet(o.Get(), &TFSSerialisationGeneriqueV1SousParametre);
    // DernierProfil shows which profile reached the object. Writing and reading use different
    // ones, which proves that each call passes its own.
    EXPECT_EQ(o->DernierProfil, &TFSSerialisationGeneriqueV1SousParametre);
  }
  f.Relire();
  // The second argument is the base class the reader accepts; the caller owns the object returned
  // and releases it below.
  TObjet* lu = f->LireObjet(&TFSTout, CLS_TObjetSerialisable);
  auto* e = dynamic_cast<TObjetEssai*>(lu);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Entier, 42);
  EXPECT_EQ(e->Texte, u"été");
  EXPECT_EQ(e->DernierProfil, &TFSTout);
  lu->LibererObjet();
}

TEST(MetaInfo, LectureNilEtNilMinuscule) {
  Formateur f;
  f->EcrireString(u"NIL");
  // The null marker is case-sensitive although class names are not: "nil" is looked up as an
  // ordinary name and fails.
  f->EcrireString(u"nil");
  f.Relire();
  int avant = TObjetEssai::Crees;
  EXPECT_EQ(f->LireObjet(&TFSTout, CLS_TObjetSerialisable), nullptr);
  EXPECT_EQ(TObjetEssai::Crees, avant);
  AttendreMessage([&] { f->LireObjet(&TFSTout, CLS_TObjetSerialisable); },
                  u"Les méta-informations de nom \"nil\" sont incomplètes ou manquantes.");
}

TEST(MetaInfo, LecteurRefuseUneClasseQuIlNAttendPasAvantDeLaCreer) {
  Formateur f;
  f->EcrireString(u"TOBJETESSAI");
  f.Relire();
  // Without this declaration the read would fail on the unknown name and never reach the type
  // check.
  DeclarerMetaInfoClasse(CLS_TObjetEssai);
  int avant = TObjetEssai::Crees;
  AttendreMessage([&] { f->LireObjet(&TFSTout, CLS_TResultat); },
                  u"Le type TOBJETESSAI lu dans le flux n'est pas du type attendu TResultat");
  // Going back to the start lets the same name be read again, this time against an interface,
  // which the message identifies by its GUID.
  f.Relire();
  AttendreMessage([&] { f->LireInterface(&TFSTout, IResultat::IID); },
                  u"Le type TOBJETESSAI lu dans le flux n'est pas du type attendu "
                  u"{AC15BF1D-9D54-4066-8558-52E28EF62EC8}");
  // The unchanged counter proves that the type was refused before any object was built.
  EXPECT_EQ(TObjetEssai::Crees, avant);
}

TEST(MetaInfo, InterfaceDeclareeSansInstanciateur) {
  Formateur f;
  f->EcrireString(u"IFSTout");
  f.Relire();
  // The name is known but belongs to an interface, so there is nothing to create and no class for
  // LireClasse to return.
  AttendreMessage([&] { f->LireInterface(&TFSTout, IFSTout::IID); },
                  u"Pas d'instanciateur pour les méta-informations de nom IFSTout");
  f.Relire();
  AttendreMessage([&] { f->LireClasse(); }, u"Le type IFSTout n'est pas une classe");
}

TEST(MetaInfo, ClasseAllerRetour) {
  Formateur f;
  f->EcrireClasse(&CLS_TErreur);
  // A null class is valid in the stream and is read back as null.
  f->EcrireClasse(nullptr);
  f.Relire();
  EXPECT_EQ(f->LireClasse(), &CLS_TErreur);
  EXPECT_EQ(f->LireClasse(), nullptr);
}

// Raises while reading its fields: the formatter frees it.
class TObjetQuiEchoue : public TObjetEssai {
 public:
  using TObjetEssai::TObjetEssai;
  ~TObjetQuiEchoue() override { ++Detruits; }
  void Deserialiser(IFormatter*, TypeClasseFormatSerialisation) override { throw Exception(u"échec"_s); }
  const TClasse& ClassType() const override;
  static inline int Detruits = 0;
};
// The parent is CLS_TObjetEssai so that the object passes the type check in LireObjet and fails
// only while reading its fields.
constinit const TClasseObjetSerialisable CLS_TObjetQuiEchoue{
    {u"TObjetQuiEchoue", &CLS_TObjetEssai, &TObjetSerialisable::DeclarerMetaInfo, nullptr},
    // lint-permis(creation-brute): a class's virtual constructor as the generator writes it; the formatter frees
    [](bool a) -> TObjetSerialisable* { return Nouveau<TObjetQuiEchoue>(a); }};
const TClasse& TObjetQuiEchoue::ClassType() const { return CLS_TObjetQuiEchoue; }

TEST(MetaInfo, LireObjetLibereLObjetQuiEchoue) {
  Formateur f;
  DeclarerMetaInfoClasse(CLS_TObjetQuiEchoue);
  f->EcrireString(u"TObjetQuiEchoue");
  f.Relire();
  AttendreMessage([&] { f->LireObjet(&TFSTout, CLS_TObjetEssai); }, u"échec");
  EXPECT_EQ(TObjetQuiEchoue::Detruits, 1);
}

// Answers no IFSTout: written and read as nothing.
class TSansProfil : public TImplemente<TObjetInterfacable, IAvecMetaInfoClasse> {
 public:
  TSansProfil() : TImplemente(false) {}
  // Borrows the entry of another class, so TOBJETESSAI is the name expected in the stream.
  TRef<IMetaInfoClasse> GetMetaInfoClasse() override { return DeclarerMetaInfoClasse(CLS_TObjetEssai); }
};

TEST(Profils, ObjetSansIFSToutNEcritRien) {
  Formateur f;
  f->EcrireInterface(NouveauPossede<TSansProfil>()->AsIInterface(), &TFSTout);
  f->EcrireInteger(7);
  f.Relire();
  EXPECT_EQ(f->LireString(), u"TOBJETESSAI");
  // Finding 7 directly after the name shows that no field was written between them.
  EXPECT_EQ(f->LireInteger(), 7);
}

TEST(Profils, LectureDeTraceNeToucheJamaisLeFormateur) {
  Formateur f;
  TPossede<TObjetEssai> o = NouveauPossede<TObjetEssai>(false);
  // The null profile afterwards shows that the object was not asked to read anything either,
  // whereas writing does reach it.
  TFSPourTrace.Lire(TFSPourTrace, o->AsIInterface(), f.F);
  EXPECT_EQ(f.Flux().GetPosition(), 0);
  EXPECT_EQ(o->DernierProfil, nullptr);
  TFSPourTrace.Ecrire(TFSPourTrace, o->AsIInterface(), f.F);  // falls back on IFSTout
  EXPECT_EQ(o->DernierProfil, &TFSPourTrace);
}

TEST(Profils, InterfaceSansIAvecMetaInfoClasseRefusee) {
  Formateur f;
  // A context serves here as an interface without IAvecMetaInfoClasse; the writer then has no way
  // to obtain a class name.
  TRef<IContexteSerialisation> garde = NouveauRef<TContexteSerialisation>(nullptr);
  AttendreMessage([&] { f->EcrireInterface(garde.Get(), &TFSTout); },
                  u"L'interface ne supporte pas IAvecMetaInfoClasse");
}

TEST(Contexte, ParentTrouveEtJamaisModifie) {
  TRef<IContexteSerialisation> parent = NouveauRef<TContexteSerialisation>(nullptr);
  TRef<IContexteSerialisation> enfant = NouveauRef<TContexteSerialisation>(parent.Get());
  TRef<IResultat> r = NouveauRef<TResultat>(true);
  parent->SetInterface(u"r", r.Get());
  // Both sides are converted to IInterface first, since pointers to different interfaces of one
  // object need not be equal.
  EXPECT_EQ(Supports<IInterface>(enfant->GetInterface(u"r")).Get(), Supports<IInterface>(r).Get());
  // Setting null in the child neither erases nor hides the parent's element.
  enfant->SetInterface(u"r", nullptr);
  EXPECT_TRUE(enfant->GetInterface(u"r"));
  // Context names are case-sensitive, unlike those of the registry.
  AttendreMessage([&] { enfant->GetInterface(u"R"); }, u"Elément introuvable");
  TPossede<TObjetEssai> o = NouveauPossede<TObjetEssai>(false);
  parent->SetObjet(u"o", o.Get());
  TObjet* lu = nullptr;
  EXPECT_TRUE(enfant->TryGetObjet(u"o", lu));
  EXPECT_EQ(lu, o.Get());
  AttendreMessage([&] { enfant->GetObjet(u"x"); }, u"Elément introuvable");
}

}  // namespace
