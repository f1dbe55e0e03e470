#include "communication/DonneesAnnexes.h"

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"

namespace {
inline constexpr TChaineRessource SAccesInterditNonAuthentifies{
    u"L'accès est interdit aux utilisateurs non authentifiés."};

// Bits under which no login token travels: control, exempt from authentication, notification.
constexpr int32_t CSansJeton = 0x100 | 0x800000 | 0x10;
constexpr int32_t CNotification = 0x10;

thread_local TGUID GJeton;
thread_local std::vector<uint16_t> GPreferences;

class TTransactionJetonLogin final : public TTransactionDonneesAnnexes {
 public:
  explicit TTransactionJetonLogin(const TGUID& AJeton) : FJeton(AJeton) {}
  void Debuter() override { FPrecedent = std::exchange(GJeton, FJeton); }
  void Terminer(bool) override { GJeton = FPrecedent; }

 private:
  TGUID FJeton;
  TGUID FPrecedent;
};

class TTransactionPreferences final : public TTransactionDonneesAnnexes {
 public:
  explicit TTransactionPreferences(std::vector<uint16_t> APreferences) : FPreferences(std::move(APreferences)) {}
  void Debuter() override { FPrecedentes = std::exchange(GPreferences, FPreferences); }
  void Terminer(bool) override { GPreferences = std::move(FPrecedentes); }

 private:
  std::vector<uint16_t> FPreferences;
  std::vector<uint16_t> FPrecedentes;
};
}  // namespace

void TTransactionBackendServicesComposee::Debuter() {
  size_t LDebutees = 0;
  try {
    for (; LDebutees < FTransactions.size(); ++LDebutees) FTransactions[LDebutees]->Debuter();
  } catch (...) {  // ends what was started, then lets the failure go on
    while (LDebutees-- > 0) FTransactions[LDebutees]->Terminer(false);
    throw;
  }
}

void TTransactionBackendServicesComposee::Terminer(bool ASucces) {
  for (size_t i = FTransactions.size(); i-- > 0;) FTransactions[i]->Terminer(ASucces);
}

std::unique_ptr<TTransactionDonneesAnnexes> CombinerTransactions(
    std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> ATransactions) {
  std::erase(ATransactions, nullptr);
  if (ATransactions.empty()) return nullptr;
  if (ATransactions.size() == 1) return std::move(ATransactions[0]);
  return std::make_unique<TTransactionBackendServicesComposee>(std::move(ATransactions));
}

std::unique_ptr<TTransactionDonneesAnnexes> TGestionDonneesAnnexesComposee::LireDonnees(IFormatter* AFormateur,
                                                                                        int32_t AAutorisations) {
  // A snapshot: a manager may change the list while it reads.
  auto LGestions = FGestions;
  std::vector<std::unique_ptr<TTransactionDonneesAnnexes>> LTransactions;
  for (const auto& g : LGestions) LTransactions.push_back(g->LireDonnees(AFormateur, AAutorisations));
  return CombinerTransactions(std::move(LTransactions));
}

void TGestionDonneesAnnexesComposee::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  auto LGestions = FGestions;
  for (const auto& g : LGestions) g->EcrireDonnees(AFormateur, AAutorisations);
}

std::unique_ptr<TTransactionDonneesAnnexes> TGestionDonneesAnnexesJetonsLogin::LireDonnees(IFormatter* AFormateur,
                                                                                           int32_t AAutorisations) {
  if ((AAutorisations & CSansJeton) != 0) return nullptr;
  TGUID LJeton = AFormateur->LireGUID();
  if (LJeton.EstNul()) throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
  return std::make_unique<TTransactionJetonLogin>(LJeton);
}

void TGestionDonneesAnnexesJetonsLogin::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  if ((AAutorisations & CSansJeton) != 0) return;
  if (Jeton.EstNul()) throw Exception(ChargerRessource(SAccesInterditNonAuthentifies));
  AFormateur->EcrireGUID(Jeton);
}

TGUID JetonLoginDeLAppel() { return GJeton; }

std::unique_ptr<TTransactionDonneesAnnexes> TGestionDonneesAnnexesPreferencesLinguistiques::LireDonnees(
    IFormatter* AFormateur, int32_t AAutorisations) {
  if ((AAutorisations & CNotification) != 0) return nullptr;
  int32_t n = AFormateur->LireInteger();
  VerifierNombreElements(AFormateur, n, 2);
  std::vector<uint16_t> LPreferences(static_cast<size_t>(n));
  for (auto& p : LPreferences) p = AFormateur->LireWord();
  return std::make_unique<TTransactionPreferences>(std::move(LPreferences));
}

void TGestionDonneesAnnexesPreferencesLinguistiques::EcrireDonnees(IFormatter* AFormateur, int32_t AAutorisations) {
  if ((AAutorisations & CNotification) != 0) return;
  AFormateur->EcrireInteger(static_cast<int32_t>(Preferences.size()));
  for (uint16_t p : Preferences) AFormateur->EcrireWord(p);
}

const std::vector<uint16_t>& PreferencesLinguistiquesDeLAppel() { return GPreferences; }
