#include "MessageSimple.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "BoucleApplication.h"
#include "DictionnaireExtensions.h"
#include "Format.h"
#include "ProprietaireExtensions.h"
#include "platform/JournalSysteme.h"
#include "platform/Thread.h"

namespace {

TServiceMessageSimple& ServiceSansFenetre() {
  static TServiceMessageSimple LService;
  return LService;
}

std::function<void(const String&)>& TraceNonAffiche() {
  static std::function<void(const String&)> LTrace;
  return LTrace;
}

// Positions of the buttons asked for.
constexpr uint16_t CPositionNon = 1u << 1, CPositionAnnuler = 1u << 2, CPositionNonTous = 1u << 7;
constexpr int32_t CResultatAnnuler = 2, CResultatNonTous = 13;

bool EstQuestion(uint8_t AGenre) { return AGenre != gmsInformation && AGenre != gmsErreur && AGenre != gmsMrFiche; }

void TracerNonAffiche(uint8_t AGenre, TypeBoutonsMessageSimple ABoutons, const String& ATexte, int32_t AReponse) {
  if (!EstQuestion(AGenre)) return;
  try {
    const String LLigne = Format(u"Question non affichée (genre %d, boutons %d), réponse %d : %s", int32_t{AGenre},
                                 int32_t{ABoutons}, AReponse, ATexte);
    if (const auto& LTrace = TraceNonAffiche(); LTrace) {
      LTrace(LLigne);
      return;
    }
    TClientJournalSysteme LJournal;
    if (LJournal.Ouvrir())
      LJournal.Envoyer(CFaciliteUtilisateur | CNiveauDebogage, program_invocation_short_name, ChaineVersUtf8(LLigne));
  } catch (const std::exception&) {
    // a diagnostic that cannot be written is lost (our exceptions derive from std::exception)
  }
}

// The main thread owns the extension dictionary.
bool EstThreadPrincipal() { return ThreadProprietaireExtensions() == IdThreadCourant(); }
// The stand-in answers there too while no thread has taken the dictionary yet.
bool PeutEtreThreadPrincipal() {
  const uint32_t LProprietaire = ThreadProprietaireExtensions();
  return LProprietaire == 0 || LProprietaire == IdThreadCourant();
}

}  // namespace

int32_t ReponseSansAffichage(uint8_t AGenre, TypeBoutonsMessageSimple ABoutons) {
  if (AGenre == gmsInformation) return CResultatSansService;
  if (!EstQuestion(AGenre)) return CResultatOk;
  // As the user dismissing the box: Cancel, else "No to all", else No, else the close button.
  if ((ABoutons & CPositionAnnuler) != 0) return CResultatAnnuler;
  if ((ABoutons & CPositionNonTous) != 0) return CResultatNonTous;
  if ((ABoutons & CPositionNon) != 0) return CResultatMessageNon;
  return CResultatOk;
}

// ---------------------------------------------------------------------------

TPileGestionMessageSimple::TPileGestionMessageSimple(bool AAutoLiberation, IGestionMessageSimple* APremier)
    : TImplemente(AAutoLiberation) {
  if (APremier != nullptr) FPile.emplace_back(APremier);
}

IGestionMessageSimple& TPileGestionMessageSimple::Sommet() {
  if (FPile.empty()) throw EListError(u"Opération en file d'attente ou pile déséquilibrée"_s);
  return *FPile.back();
}

int32_t TPileGestionMessageSimple::AfficherMessage(bool AAfficher, const String& ATexte, const String& ATitre,
                                                   uint8_t AGenre, TypeBoutonsMessageSimple ABoutons,
                                                   TControl* AControle, bool ALargeurAuto, bool ALiberer,
                                                   uint8_t AEmpilement, bool AHtml) {
  return Sommet().AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AControle, ALargeurAuto, ALiberer,
                                  AEmpilement, AHtml);
}

int32_t TPileGestionMessageSimple::AfficherMessageAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai,
                                                            uint8_t AGenre, TypeBoutonsMessageSimple ABoutons,
                                                            bool ALiberer, uint8_t AEmpilement, bool AHtml) {
  return Sommet().AfficherMessageAvecDelai(ATexte, ATitre, ADelai, AGenre, ABoutons, ALiberer, AEmpilement, AHtml);
}

void TPileGestionMessageSimple::Empiler(IGestionMessageSimple* AGestion) { FPile.emplace_back(AGestion); }

void TPileGestionMessageSimple::Depiler() {
  if (FPile.empty()) throw EListError(u"Opération en file d'attente ou pile déséquilibrée"_s);
  FPile.pop_back();
}

// ---------------------------------------------------------------------------

TRef<IGestionMessageSimple> GestionMessageSimpleCourante() {
  // The thread test comes first: the dictionary refuses other threads.
  if (!EstThreadPrincipal()) return nullptr;
  TRef<IPileGestionMessageSimple> LPile;
  if (!TryGetExtension(LPile) || !LPile) return nullptr;
  return TRef<IGestionMessageSimple>(LPile);
}

namespace {

// Without a handler: the stand-in when one is installed, else the answer of a message not shown.
int32_t RepondreSansGestion(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                            TypeBoutonsMessageSimple ABoutons) {
  if (AAfficher && PeutEtreThreadPrincipal())
    if (const TServiceMessageSimple LService = ServiceSansFenetre(); LService)
      return LService(ATexte, ATitre, AGenre, ABoutons);
  const int32_t LReponse = ReponseSansAffichage(AGenre, ABoutons);
  TracerNonAffiche(AGenre, ABoutons, ATexte, LReponse);
  return LReponse;
}

}  // namespace

int32_t AfficherMessageSimple(bool AAfficher, const String& ATexte, const String& ATitre, uint8_t AGenre,
                              TypeBoutonsMessageSimple ABoutons, TControl* AControle, bool ALargeurAuto, bool ALiberer,
                              uint8_t AEmpilement, bool AHtml) {
  if (AAfficher)
    if (TRef<IGestionMessageSimple> LGestion = GestionMessageSimpleCourante())
      return LGestion->AfficherMessage(true, ATexte, ATitre, AGenre, ABoutons, AControle, ALargeurAuto, ALiberer,
                                       AEmpilement, AHtml);
  return RepondreSansGestion(AAfficher, ATexte, ATitre, AGenre, ABoutons);
}

int32_t AfficherMessageSimpleAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai, uint8_t AGenre,
                                       TypeBoutonsMessageSimple ABoutons, bool ALiberer, uint8_t AEmpilement,
                                       bool AHtml) {
  if (TRef<IGestionMessageSimple> LGestion = GestionMessageSimpleCourante())
    return LGestion->AfficherMessageAvecDelai(ATexte, ATitre, ADelai, AGenre, ABoutons, ALiberer, AEmpilement, AHtml);
  return RepondreSansGestion(true, ATexte, ATitre, AGenre, ABoutons);
}

int32_t AfficherMessageSimple(const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t ABoutons) {
  return AfficherMessageSimple(true, AMessage, ATitre, static_cast<uint8_t>(AGenre),
                               static_cast<TypeBoutonsMessageSimple>(ABoutons), nullptr, false, true,
                               CEmpilementSelonGenre, false);
}

int32_t DemanderConfirmation(const String& ATexte, const String& ATitre, bool AHtml) {
  return AfficherMessageSimple(true, ATexte, ATitre, gmsConfirmation, CBoutonsMessageOuiNon, nullptr, false, true,
                               CEmpilementSelonGenre, AHtml);
}

void AfficherInformation(const String& ATexte, const String& ATitre, bool AHtml) {
  AfficherMessageSimple(true, ATexte, ATitre, gmsInformation, CBoutonMessageFermer, nullptr, false, true,
                        CEmpilementSelonGenre, AHtml);
}

void AfficherErreur(const String& ATexte, bool AHtml) { AfficherErreurAvecTitre(ATexte, String(), AHtml); }

void AfficherErreurAvecTitre(const String& ATexte, const String& ATitre, bool AHtml) {
  AfficherMessageSimple(true, ATexte, ATitre, gmsErreur, CBoutonMessageFermer, nullptr, false, true,
                        CEmpilementSelonGenre, AHtml);
}

// ---------------------------------------------------------------------------

namespace {

// The answer a worker waits for; the main loop fills it.
struct TRemiseMessage {
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Fini = false;
  int32_t Resultat = 0;

  void Terminer(const int32_t* AResultat) {
    {
      const std::lock_guard L(Verrou);
      if (Fini) return;
      if (AResultat != nullptr) Resultat = *AResultat;
      Fini = true;
    }
    Condition.notify_all();
  }
};

// Ends the wait when the posted message goes, run or dropped unrun by a loop that ends.
struct TFinRemise {
  std::shared_ptr<TRemiseMessage> Remise;
  explicit TFinRemise(std::shared_ptr<TRemiseMessage> ARemise) : Remise(std::move(ARemise)) {}
  TFinRemise(const TFinRemise&) = delete;
  TFinRemise& operator=(const TFinRemise&) = delete;
  ~TFinRemise() { Remise->Terminer(nullptr); }
};

// How often a waiting worker looks whether the main loop is ending.
constexpr std::chrono::milliseconds CVerificationFinBoucle{100};

}  // namespace

int32_t AfficherMessageSimpleDepuisThread(const String& ATexte, const String& ATitre, uint8_t AGenre,
                                          TypeBoutonsMessageSimple ABoutons, bool AHtml) {
  if (PeutEtreThreadPrincipal())
    return AfficherMessageSimple(true, ATexte, ATitre, AGenre, ABoutons, nullptr, false, true, CEmpilementSelonGenre,
                                 AHtml);
  auto LRemise = std::make_shared<TRemiseMessage>();
  LRemise->Resultat = ReponseSansAffichage(AGenre, ABoutons);
  auto LFin = std::make_shared<TFinRemise>(LRemise);
  try {
    TBoucleApplication::Poster([LFin, ATexte, ATitre, AGenre, ABoutons, AHtml] {
      const int32_t r = AfficherMessageSimple(true, ATexte, ATitre, AGenre, ABoutons, nullptr, false, true,
                                              CEmpilementSelonGenre, AHtml);
      LFin->Remise->Terminer(&r);
    });
  } catch (const Exception&) {
    return LRemise->Resultat;  // no main loop
  }
  LFin.reset();
  std::unique_lock L(LRemise->Verrou);
  while (!LRemise->Fini) {
    if (TBoucleApplication::Termine()) break;
    LRemise->Condition.wait_for(L, CVerificationFinBoucle);
  }
  return LRemise->Resultat;
}

void DefinirServiceMessageSimple(TServiceMessageSimple AService) { ServiceSansFenetre() = std::move(AService); }

void DefinirTraceMessageNonAffiche(std::function<void(const String&)> ATrace) { TraceNonAffiche() = std::move(ATrace); }
