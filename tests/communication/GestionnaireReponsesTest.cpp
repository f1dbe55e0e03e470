/*
 * Exercises the table that pairs a sent request with the subscriber waiting for its answer.
 * Enregistrer files the subscriber under the next id, and TraiterReponse, TraiterException and
 * Annuler find it again by that id. An answer with index 5 is passed on and keeps the entry,
 * whereas index -1, an exception or a cancellation ends it through Terminer. The recording
 * subscriber counts those ends, so a test can see that an exchange ends once and that later
 * messages for its id go unheard.
 */
#include "communication/GestionnaireReponses.h"

#include <gtest/gtest.h>

#include <vector>

#include "communication/Interlocuteur.h"

namespace {
// Records what an exchange hears.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void TraiterReponse(int32_t AIndice, IContexteSerialisation*, TVueOctets AParametres, int32_t) override {
    Indices.push_back(AIndice);
    Reponse = AParametres;
  }
  void TraiterException(std::exception_ptr AException) override { Erreur = AException; }
  void Terminer(bool AErreur, const String& AMessage) override {
    ++Fins;
    FinEnErreur = AErreur;
    Message = AMessage;
  }
  std::vector<int32_t> Indices;
  TBytes Reponse;
  std::exception_ptr Erreur;
  int Fins = 0;
  bool FinEnErreur = false;
  String Message;
};
}  // namespace

TEST(GestionnaireReponses, IdsWrapFromTheLargestToOne) {
  EXPECT_EQ(IdEchangeSuivant(0), 1);
  EXPECT_EQ(IdEchangeSuivant(41), 42);
  EXPECT_EQ(IdEchangeSuivant(2147483647), 1);
  TRef<TGestionnaireReponsesServicesInvocables> g = NouveauRef<TGestionnaireReponsesServicesInvocables>();
  TRef<TAbonneEssai> a = NouveauRef<TAbonneEssai>();
  EXPECT_EQ(g->Enregistrer(a.Get()), 1);
  EXPECT_EQ(g->Enregistrer(a.Get()), 2);
  // Ids start at 1, so 0 belongs to no exchange and cancels all that are pending. Without this, id
  // 1 would still be taken when the counter wraps below.
  g->Annuler(0, false, String());
  g->SetDernierId(2147483646);
  EXPECT_EQ(g->Enregistrer(a.Get()), 2147483647);
  EXPECT_EQ(g->Enregistrer(a.Get()), 1);
  // An id still pending after a wrap is refused, nothing changes.
  g->SetDernierId(2147483647);
  // The next id would be 1, which the previous registration still holds.
  EXPECT_THROW(g->Enregistrer(a.Get()), Exception);
  EXPECT_EQ(g->DernierId(), 2147483647);
  g->Annuler(0, true, u"fin"_s);
  EXPECT_TRUE(g->EstVide());
}

TEST(GestionnaireReponses, EveryExchangeEndsOnce) {
  TRef<TGestionnaireReponsesServicesInvocables> g = NouveauRef<TGestionnaireReponsesServicesInvocables>();
  TRef<TAbonneEssai> a = NouveauRef<TAbonneEssai>(), b = NouveauRef<TAbonneEssai>(), c = NouveauRef<TAbonneEssai>();
  int32_t ia = g->Enregistrer(a.Get()), ib = g->Enregistrer(b.Get()), ic = g->Enregistrer(c.Get());
  // A callback keeps the exchange; the final answer ends it.
  g->TraiterReponse(ia, 5, nullptr, TBytes{1}, 0);
  EXPECT_EQ(a->Fins, 0);
  g->TraiterReponse(ia, -1, nullptr, TBytes{2}, 0);
  EXPECT_EQ(a->Indices, (std::vector<int32_t>{5, -1}));
  EXPECT_EQ(a->Reponse, TBytes{2});
  EXPECT_EQ(a->Fins, 1);
  g->TraiterReponse(ia, -1, nullptr, TBytes{3}, 0);  // no longer waits: ignored
  EXPECT_EQ(a->Reponse, TBytes{2});
  g->TraiterException(ib, std::make_exception_ptr(Exception(u"distante"_s)));
  EXPECT_TRUE(b->Erreur);
  EXPECT_EQ(b->Fins, 1);
  g->TraiterException(ib, std::make_exception_ptr(Exception(u"tard"_s)));  // freed, nobody hears it
  g->Annuler(0, true, ChargerRessource(SCanalCommunicationFerme));
  EXPECT_EQ(c->Fins, 1);
  EXPECT_TRUE(c->FinEnErreur);
  EXPECT_EQ(c->Message, ChargerRessource(SCanalCommunicationFerme));
  // One end each for a and b: cancelling everything did not end them a second time.
  EXPECT_EQ(a->Fins + b->Fins, 2);
  EXPECT_TRUE(g->EstVide());
  g->Annuler(ic, true, u"encore"_s);
  EXPECT_EQ(c->Fins, 1);
}
