// Multicast invocation: order, duplicates, head insertion, suspension, the two
// exception policies, nested fan-outs on a shared chain and on separate ones,
// in-out arguments seen by the next subscriber, event types, the manager's cache.
#include <gtest/gtest.h>

#include "Essai.gen.h"
#include "communication/InvocationMultiple.h"

namespace {
// Thrown by a subscriber in its grave mode. The continuing policy keeps an EConvertError from the
// caller but lets this class through.
ORVIK_EXCEPTION(EEssai_GraveNePasIgnorer, Exception)

using TJournalMultiple = std::vector<String>;

// Subscriber that writes into a journal shared with the other subscribers of its bench, so the
// order of calls between them reads as one list. The journal is held by reference and must outlive
// the subscriber.
class TAbonne : public TImplemente<TObjetInterfacable, IEssaiAbonne> {
 public:
  TAbonne(TJournalMultiple& AJournal, String ANom) : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)) {}
  void Signaler(const String& ATexte, int32_t AValeur) override {
    FJournal.push_back(Format(u"%s:%s=%d", FNom, ATexte, AValeur));
    // The hook runs between two entries, so whatever a nested fan-out writes appears before the
    // closing ":fin". Without a hook there is a single entry per call.
    if (AuSignal) AuSignal();
    if (AuSignal) FJournal.push_back(FNom + u":fin");
  }
  // Shifts the total one decimal place before adding, so the digits record the order of the
  // subscribers: weights 1, 2, 3 starting from 0 give 1, 12, 123.
  void Cumuler(int32_t& ATotal) override { ATotal = ATotal * 10 + Poids; }
  void Echouer(const String& AMessage) override {
    // Written before any throw, so the journal shows that the subscriber was reached even when it
    // fails.
    FJournal.push_back(FNom + u":echec");
    // Tested before Leve, so a subscriber with both flags set throws the grave class.
    if (Grave) throw EEssai_GraveNePasIgnorer(AMessage);
    // The subscriber's name ends the message, which tells the tests whose failure came back:
    // "oups" from b becomes "oups b".
    if (Leve) throw EConvertError(AMessage + u" " + FNom);
  }
  std::function<void()> AuSignal;
  int32_t Poids = 1;
  bool Leve = false;
  bool Grave = false;

 private:
  TJournalMultiple& FJournal;
  String FNom;
};

// Abonnes is declared after Journal, so it releases its subscribers first, while the journal they
// write to still exists.
struct BancMultiple {
  TJournalMultiple Journal;
  std::vector<TRef<IEssaiAbonne>> Abonnes;
  // The returned pointer is not counted. It stays valid because Abonnes holds a reference, and
  // lets a test set Poids, Leve or the hook after subscribing.
  TAbonne* Ajouter(TRef<IInvocateurMultiple<IEssaiAbonne>>& AInvocateur, const String& ANom, bool AEnTete = false) {
    auto* a = new TAbonne(Journal, ANom);
    // The object comes from a plain new, so this step is called by hand before the first reference
    // is taken.
    a->AfterConstruction();
    Abonnes.emplace_back(a);
    EXPECT_TRUE(AInvocateur->Abonner(a, AEnTete));
    return a;
  }
};
}  // namespace

TEST(InvocationMultiple, OrdreDoublonsEnTeteEtDesabonnement) {
  BancMultiple b;
  auto i = TInvocateurMultiple::CreerPourType<IEssaiAbonne>();
  TAbonne* a = b.Ajouter(i, u"a");
  b.Ajouter(i, u"b");
  b.Ajouter(i, u"c", true);
  // Already subscribed: refused at either end. The refusal at the head does not move a either, as
  // the journal below still shows c, a, b.
  EXPECT_FALSE(i->Abonner(a, false));
  EXPECT_FALSE(i->Abonner(a, true));
  EXPECT_EQ(i->NombreAbonnes(), 3);
  i->Invoquer()->Signaler(u"x", 1);
  EXPECT_EQ(b.Journal, (TJournalMultiple{u"c:x=1", u"a:x=1", u"b:x=1"}));
  EXPECT_TRUE(i->Desabonner(a));
  EXPECT_FALSE(i->Desabonner(a));
  b.Journal.clear();
  i->Invoquer()->Signaler(u"y", 2);
  EXPECT_EQ(b.Journal, (TJournalMultiple{u"c:y=2", u"b:y=2"}));
  i->Vider();
  EXPECT_EQ(i->NombreAbonnes(), 0);
  // The fan-out object counts the invoker: it keeps it alive alone.
  TRef<IEssaiAbonne> f = i->Invoquer();
  i = nullptr;
  // The list was emptied above, so nothing is written. The point is that the call still works once
  // i has been dropped.
  f->Signaler(u"z", 3);
}

// Calls made during a suspension are dropped, not queued: only "vu" reaches the journal after the
// last Reprendre.
TEST(InvocationMultiple, SuspensionPerdLesAppels) {
  BancMultiple b;
  auto i = TInvocateurMultiple::CreerPourType<IEssaiAbonne>();
  b.Ajouter(i, u"a");
  i->Suspendre();
  i->Suspendre();
  i->Invoquer()->Signaler(u"perdu", 0);
  // Suspensions are counted. After two Suspendre, one Reprendre leaves the invoker suspended and
  // the next call is lost as well.
  i->Reprendre();
  i->Invoquer()->Signaler(u"perdu", 0);
  i->Reprendre();
  i->Invoquer()->Signaler(u"vu", 1);
  EXPECT_EQ(b.Journal, (TJournalMultiple{u"a:vu=1"}));
}

TEST(InvocationMultiple, PolitiquesDException) {
  struct Cas {
    const char* Nom;
    TypeGestionExceptionInvocationMultiple Gestion;
    TJournalMultiple Attendu;
    bool Leve;
  };
  // b and c both fail. Abandoning stops at b, so c has no entry; continuing runs all three and
  // lets nothing out.
  const Cas cas[] = {
      {"abandonner", geiAbandonner, {u"a:echec", u"b:echec"}, true},
      {"poursuivre", geiPoursuivre, {u"a:echec", u"b:echec", u"c:echec"}, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    BancMultiple b;
    auto i = TInvocateurMultiple::CreerPourType<IEssaiAbonne>(c.Gestion);
    b.Ajouter(i, u"a");
    b.Ajouter(i, u"b")->Leve = true;
    b.Ajouter(i, u"c")->Leve = true;
    // Stays empty when no exception comes out, which is what the continuing case expects.
    String message;
    try {
      i->Invoquer()->Echouer(u"oups");
    } catch (const EConvertError& e) {
      message = e.Message();
    }
    EXPECT_EQ(b.Journal, c.Attendu);
    // The caller receives the first failure, with its class.
    EXPECT_EQ(message, c.Leve ? u"oups b" : u"");
  }
}

TEST(InvocationMultiple, FauteDeCablageJamaisAvalee) {
  BancMultiple b;
  auto i = TInvocateurMultiple::CreerPourType<IEssaiAbonne>(geiPoursuivre);
  // Only a fails, and it is first, so b's entry proves that the fan-out went on after the grave
  // failure.
  b.Ajouter(i, u"a")->Grave = true;
  b.Ajouter(i, u"b");
  EXPECT_THROW(i->Invoquer()->Echouer(u"câblage"), EEssai_GraveNePasIgnorer);
  // Every subscriber still ran before it was raised.
  EXPECT_EQ(b.Journal, (TJournalMultiple{u"a:echec", u"b:echec"}));
}

TEST(InvocationMultiple, EntreeSortieVueParLAbonneSuivant) {
  BancMultiple b;
  auto i = TInvocateurMultiple::CreerPourType<IEssaiAbonne>();
  b.Ajouter(i, u"a")->Poids = 1;
  b.Ajouter(i, u"b")->Poids = 2;
  b.Ajouter(i, u"c")->Poids = 3;
  int32_t total = 0;
  // Each subscriber receives the total left by the one before. Had each started from the caller's
  // 0, the result could not hold all three digits.
  i->Invoquer()->Cumuler(total);
  EXPECT_EQ(total, 123);
}

TEST(InvocationMultiple, DiffusionImbriquee) {
  struct Cas {
    const char* Nom;
    bool PileCommune;
    TJournalMultiple Attendu;
  };
  const Cas cas[] = {
      // Shared chain: the outer fan-out's remaining call (b) runs before the nested ones,
      // all before a returns.
      {"pile commune", true, {u"a:x=1", u"b:x=1", u"n1:y=2", u"n2:y=2", u"a:fin"}},
      // Separate chains: the nested fan-out runs inside a's call.
      {"piles separees", false, {u"a:x=1", u"n1:y=2", u"n2:y=2", u"a:fin", u"b:x=1"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    BancMultiple b;
    // Declared before the two invokers that may point to it, so it is destroyed after them.
    TPileInvocationsMultiples pile;
    auto externe = TInvocateurMultiple::CreerPourType<IEssaiAbonne>(geiAbandonner, c.PileCommune ? &pile : nullptr);
    auto interne = TInvocateurMultiple::CreerPourType<IEssaiAbonne>(geiAbandonner, c.PileCommune ? &pile : nullptr);
    b.Ajouter(interne, u"n1");
    b.Ajouter(interne, u"n2");
    // The hook starts the inner fan-out while the outer one is still inside a's Signaler.
    b.Ajouter(externe, u"a")->AuSignal = [&] { interne->Invoquer()->Signaler(u"y", 2); };
    b.Ajouter(externe, u"b");
    externe->Invoquer()->Signaler(u"x", 1);
    EXPECT_EQ(b.Journal, c.Attendu);
    // With the shared chain this checks that every pending call was consumed; in the separate case
    // the chain was not given to anyone.
    EXPECT_TRUE(pile.EstVide());
  }
}

TEST(InvocationMultiple, InterfaceSansDiffusionRefusee) {
  // The refusal comes when the invoker is created, before there is anything to subscribe to.
  EXPECT_THROW(TInvocateurMultiple::CreerPourInfoService(Dispatcheur_IEssaiCalcul(), geiAbandonner, nullptr, false),
               EInvocationRefusee);
}

namespace {
// A plain object without reference counting, used as the target of method pointers.
struct TCompteur {
  int32_t Total = 0;
  void Ajouter(int32_t AValeur) { Total += AValeur; }
  void Echouer(int32_t) { throw EConvertError(u"non"); }
};
}  // namespace

TEST(InvocationMultiple, TypeEvenement) {
  using TEvt = void(int32_t);
  TCompteur x, y;
  auto i = TInvocateurMultiple::CreerPourType<TEvt>();
  auto mx = TPtrMethode<TEvt>::De<&TCompteur::Ajouter>(&x);
  EXPECT_TRUE(i->Abonner(mx, false));
  // A second pointer built from the same method and object equals the first, so it is a duplicate.
  EXPECT_FALSE(i->Abonner(TPtrMethode<TEvt>::De<&TCompteur::Ajouter>(&x), true));
  // The same method on another object is a distinct subscriber.
  EXPECT_TRUE(i->Abonner(TPtrMethode<TEvt>::De<&TCompteur::Ajouter>(&y), false));
  i->Invoquer()(5);
  EXPECT_EQ(x.Total, 5);
  EXPECT_EQ(y.Total, 5);
  EXPECT_TRUE(i->Desabonner(mx));
  i->Invoquer()(1);
  EXPECT_EQ(x.Total, 5);
  EXPECT_EQ(y.Total, 6);
  TCompteur z;
  // Placed at the head so that it fails before y is reached; y therefore stays at 6.
  EXPECT_TRUE(i->Abonner(TPtrMethode<TEvt>::De<&TCompteur::Echouer>(&z), true));
  EXPECT_THROW(i->Invoquer()(1), EConvertError);
  EXPECT_EQ(y.Total, 6);  // abandoned after the first failure
}

TEST(InvocationMultiple, GestionnaireGardeUnInvocateurParType) {
  TGestionnaireInvocateursMultiples g(geiPoursuivre);
  auto a = g.GetInvocateur<IEssaiAbonne>();
  auto b = g.GetInvocateur<IEssaiAbonne>();
  EXPECT_EQ(a.Get(), b.Get());
  // An event signature is a key of the cache in the same way as an interface.
  auto e1 = g.GetInvocateur<void(int32_t)>();
  auto e2 = g.GetInvocateur<void(int32_t)>();
  EXPECT_EQ(e1.Get(), e2.Get());
  // The manager's policy applies.
  BancMultiple banc;
  // The manager was built with geiPoursuivre, and the invoker it made follows it: a's exception is
  // held back and b still runs.
  banc.Ajouter(a, u"a")->Leve = true;
  banc.Ajouter(a, u"b");
  EXPECT_NO_THROW(a->Invoquer()->Echouer(u"x"));
  EXPECT_EQ(banc.Journal, (TJournalMultiple{u"a:echec", u"b:echec"}));
}
