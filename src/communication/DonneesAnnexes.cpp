/*
 * Carries annex data alongside remote calls: a composite manager passes each write and read to its
 * managers in list order, and the transactions they read back are merged into one that brackets
 * the call. Nothing here tags or measures a manager's part of the stream, so both sides must hold
 * the same managers in the same order. The preferences manager writes the caller's languages, and
 * its transaction lends them to the serving thread until it ends.
 */
#include "communication/DonneesAnnexes.h"

#include "base/LanguesUI.h"
#include "base/SortieDePortee.h"
#include "communication/DonneesAnnexes.gen.h"
#include "communication/SerialisateurParametre.h"
#include "serialization/DeclarationsMetaInfo.h"

namespace {
// Tested by both EcrireDonnees and LireDonnees of the preferences manager: if only one honoured
// it, the reader would consume data that was never written, or leave some for the next manager.
constexpr int32_t CNotification = 0x10;

class TTransactionBackendServicesPreferencesLinguistiques final
    : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  explicit TTransactionBackendServicesPreferencesLinguistiques(TypeLanguesUI APreferences)
      : TImplemente(true), FPreferences(std::move(APreferences)) {}
  void Debuter(IJournalInvocationsServices*) override {
    // Saved before the change; in the other order the caller's list would be saved and the thread
    // would keep it after Terminer.
    FPrecedentes = LanguesUIPrefereesThread();
    ChangerLanguesUIPrefereesThread(FPreferences);
  }
  // The outcome is ignored because the thread takes its own list back after a failure as well.
  void Terminer(bool) override { ChangerLanguesUIPrefereesThread(FPrecedentes); }

 private:
  TypeLanguesUI FPreferences;
  TypeLanguesUI FPrecedentes;
};
}  // namespace

void TTransactionBackendServicesComposee::Debuter(IJournalInvocationsServices* AJournal) {
  // Counts only the transactions whose Debuter returned. If the third of three raises, the count
  // is 2, so indices 1 then 0 are ended and the one that raised is not.
  size_t LDebutees = 0;
  // A failure ends what was started, then goes on.
  auto LTerminer = SurEchec([&] {
    while (LDebutees-- > 0) FTransactions[LDebutees]->Terminer(false);
  });
  for (; LDebutees < FTransactions.size(); ++LDebutees) FTransactions[LDebutees]->Debuter(AJournal);
  LTerminer.Abandonner();
}

void TTransactionBackendServicesComposee::Terminer(bool ASucces) {
  // The test comes before the decrement, so the unsigned index stops after 0 and an empty list
  // runs no turn.
  for (size_t i = FTransactions.size(); i-- > 0;) FTransactions[i]->Terminer(ASucces);
}

TRef<ITransactionBackendServices> CombinerTransactions(TypeTransactionsBackendServices ATransactions) {
  std::erase(ATransactions, nullptr);
  if (ATransactions.empty()) return nullptr;
  if (ATransactions.size() == 1) return std::move(ATransactions[0]);
  return NouveauRef<TTransactionBackendServicesComposee>(std::move(ATransactions));
}

TRef<IGestionDonneesAnnexes> TGestionDonneesAnnexesComposee::Creer(TypeGestionsDonneesAnnexes AGestions) {
  TRef<TGestionDonneesAnnexesComposee> c = NouveauRef<TGestionDonneesAnnexesComposee>(true);
  c->SetGestions(std::move(AGestions));
  return TRef<IGestionDonneesAnnexes>(c.Get());
}

void TGestionDonneesAnnexesComposee::LireDonnees(TRef<ITransactionBackendServices>& ATransaction,
                                                 IFormatter* AFormateur, int32_t AAutorisations) {
  // A snapshot: a manager may change the list while it reads.
  const TypeGestionsDonneesAnnexes LGestions = FGestions;
  TypeTransactionsBackendServices LTransactions;
  LTransactions.reserve(LGestions.size());
  for (const auto& g : LGestions) {
    // A fresh reference for each manager: one that has nothing to apply leaves it nil, and
    // CombinerTransactions drops it.
    TRef<ITransactionBackendServices> t;
    g->LireDonnees(t, AFormateur, AAutorisations);
    LTransactions.push_back(std::move(t));
  }
  // Assigned once all managers have read, so an exception from one of them leaves the caller's
  // reference as it was.
  ATransaction = CombinerTransactions(std::move(LTransactions));
}

void TGestionDonneesAnnexesComposee::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  const TypeGestionsDonneesAnnexes LGestions = FGestions;
  for (const auto& g : LGestions) g->EcrireDonnees(AFormateur, AAutorisations);
}

void TGestionDonneesAnnexesComposee::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireInteger(static_cast<int32_t>(FGestions.size()));
  for (const auto& g : FGestions) AFormateur->EcrireInterface(g.Get(), AProfil);
}

void TGestionDonneesAnnexesComposee::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  const int32_t n = AFormateur->LireInteger();
  // Each manager takes at least its class name's length.
  VerifierNombreElements(AFormateur, n, 4);
  TypeGestionsDonneesAnnexes LGestions(static_cast<size_t>(n));
  for (auto& g : LGestions) {
    g = Supports<IGestionDonneesAnnexes>(AFormateur->LireInterface(AProfil, IGestionDonneesAnnexes::IID));
    // A nil element (or one of another kind) would be called at every request: refused as the read's error.
    if (!g) throw Exception(u"Erreur de lecture du flux");
  }
  // Replaced only when every element has been read; a failed read keeps the former managers.
  FGestions = std::move(LGestions);
}

void TGestionDonneesAnnexesPreferencesLinguistiques::LireDonnees(TRef<ITransactionBackendServices>& ATransaction,
                                                                 IFormatter* AFormateur, int32_t AAutorisations) {
  ATransaction = nullptr;
  if ((AAutorisations & CNotification) != 0) return;
  int32_t n = AFormateur->LireInteger();
  // Each language takes a 16-bit word, hence 2 bytes at least: a count of 3 needs 6 more bytes.
  VerifierNombreElements(AFormateur, n, 2);
  TypeLanguesUI LPreferences(static_cast<size_t>(n));
  for (auto& p : LPreferences) p = AFormateur->LireWord();
  ATransaction = TRef<ITransactionBackendServices>(
      NouveauRef<TTransactionBackendServicesPreferencesLinguistiques>(std::move(LPreferences)));
}

void TGestionDonneesAnnexesPreferencesLinguistiques::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  if ((AAutorisations & CNotification) != 0) return;
  const TypeLanguesUI LPreferences = LanguesUIPrefereesAvecRepli();
  // An empty list still travels, as the count 0, and reads back as a transaction that sets an
  // empty list; a notification gives no transaction at all.
  AFormateur->EcrireInteger(static_cast<int32_t>(LPreferences.size()));
  for (uint16_t p : LPreferences) AFormateur->EcrireWord(p);
}

void DeclarerClassesDonneesAnnexes() {
  static TDeclarationsMetaInfo LFait;
  LFait.Faire([] {
    DeclarerMetaInfoClasse(CLS_TGestionDonneesAnnexesComposee);
    DeclarerMetaInfoClasse(CLS_TGestionDonneesAnnexesPreferencesLinguistiques);
  });
}
