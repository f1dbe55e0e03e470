/*
 * Drives the program from set-up to tear-down: Initialiser prepares the proxies, date formats,
 * platform application and wait object, Executer creates the forms and runs the loop, and
 * Finaliser unregisters the wait object and tears the platform down. The platform application is
 * one process-wide pointer, null in headless runs and looked up again at each use, so code here
 * must allow for its absence. Its window messages come back through SurMessage. Texts for the user
 * go to it when it is installed, else to the standard error.
 */
#include "ApplicationOrvikVcl.h"

#include <cstdio>

#include "OptionsWrapper.h"
#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/ServicesApplication.h"
#include "communication/ServiceProxies.h"

namespace {
// Not owned: nothing here deletes it, so whoever installs it must keep it alive until Finaliser
// has run.
TApplicationPlateforme* GPlateforme = nullptr;

// The main thread's wait object, whose windows are the platform application's.
class TAttenteApplication : public TAttenteApplicationVcl {
 public:
  void* DesactiverFenetres() override {
    return ApplicationPlateforme() ? ApplicationPlateforme()->DesactiverFenetres() : nullptr;
  }
  void ReactiverFenetres(void* AJeton) override {
    if (ApplicationPlateforme()) ApplicationPlateforme()->ReactiverFenetres(AJeton);
  }
};

void Ecrire(const char* AGenre, const String& AMessage) {
  std::fprintf(stderr, "%s%s\n", AGenre, ChaineVersUtf8(AMessage).c_str());
}
}  // namespace

void DefinirApplicationPlateforme(TApplicationPlateforme* APlateforme) { GPlateforme = APlateforme; }
TApplicationPlateforme* ApplicationPlateforme() { return GPlateforme; }

String FormatDateCourtNormalise(StringView AFormat, char16_t ASeparateur) {
  String LMaj(AFormat);
  for (char16_t& c : LMaj)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  const size_t d = LMaj.find(u'D'), m = LMaj.find(u'M'), y = LMaj.find(u'Y');
  const String s(1, ASeparateur);
  // A missing letter (npos) counts as out of order, so such a format falls through to the
  // month-first result.
  auto Avant = [](size_t a, size_t b) { return a != String::npos && b != String::npos && a < b; };
  if (Avant(y, m) && Avant(m, d)) return Format(u"yyyy%smm%sdd", s, s);
  // With '/', "d/M/yy" has d at 0, m at 2 and y at 4, which gives "dd/mm/yyyy".
  if (Avant(d, m) && Avant(m, y)) return Format(u"dd%smm%syyyy", s, s);
  return Format(u"mm%sdd%syyyy", s, s);
}

void TApplicationOrvikVcl::AppliquerFormatsDate() {
  TFormatSettings& f = FormatSettings();
  f.ShortDateFormat = FormatDateCourtNormalise(f.ShortDateFormat, f.DateSeparator);
}

void TApplicationOrvikVcl::Initialiser() {
  TApplicationOrvik::Initialiser();
  // The proxy service of the interlocutors, before any is made (the modes with a loop talk to servers).
  ActiverServiceProxies();
  AppliquerFormatsDate();
  if (TApplicationPlateforme* p = ApplicationPlateforme()) {
    // Bound before the platform application initialises, so a message it sends meanwhile is
    // already handled. The lambda holds a bare this, which is why Finaliser clears it.
    p->SurMessage = [this](TypeMessagePlateforme AMessage, bool& AGere) { SurMessage(AMessage, AGere); };
    p->Initialiser();
    LireOptionsDeclarees();  // the options files, read once the platform application is initialised
  }
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplication>();
  AjouterExtension(IAttente::IID, LAttente.Get());
}

void TApplicationOrvikVcl::Executer() {
  // The destructor stops the services on the early returns, at the normal end and when an
  // exception unwinds. Destructors are noexcept by default, so an exception escaping
  // ApresBouclePrincipale would end the process.
  struct TApres {
    TApplicationOrvikVcl* FApplication;
    ~TApres() { FApplication->ApresBouclePrincipale(); }
  } LApres{this};
  try {
    CreerFiches();
  } catch (const EAbort&) {
    TBoucleApplication::Terminer();
    return;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (!e.Message().empty()) AfficherErreur(e.Message());
    TBoucleApplication::Terminer();
    return;
  }
  // Declared after LApres, so it is released before the services are stopped.
  TRef<IConditionFinDAttente> LCondition = CreerConditionAttenteBouclePrincipale();
  TBoucleApplication::Executer(LCondition.Get());
  LCondition->EstAtteinte(true, true);  // the main-loop services run one last time
}

void TApplicationOrvikVcl::Finaliser() {
  SupprimerExtension(IAttente::IID);
  if (TApplicationPlateforme* p = ApplicationPlateforme()) {
    // Unbound first, so that messages sent while the windows are destroyed no longer reach this
    // object.
    p->SurMessage = nullptr;
    p->Detruire();
  }
  TApplicationOrvik::Finaliser();
}

void TApplicationOrvikVcl::ErreurInitialisation(const String&, const String& AMessage) {
  if (!AMessage.empty()) AfficherInformation(AMessage);
}

void TApplicationOrvikVcl::ErreurExecution(const String&, const String& AMessage) {
  if (!AMessage.empty()) AfficherInformation(AMessage);
}

void TApplicationOrvikVcl::SurMessage(TypeMessagePlateforme AMessage, bool& AGere) {
  if (AMessage == mpFinSession)
    AGere = true;
  else if (AMessage == mpChangementReglages)
    AppliquerFormatsDate();
}

void TApplicationOrvikVcl::ApresBouclePrincipale() { TServicesApplication::Arreter(); }

void TApplicationOrvikVcl::AfficherInformation(const String& AMessage) {
  if (TApplicationPlateforme* p = ApplicationPlateforme())
    p->AfficherInformation(AMessage);
  else
    Ecrire("", AMessage);
}

void TApplicationOrvikVcl::AfficherErreur(const String& AMessage) {
  if (TApplicationPlateforme* p = ApplicationPlateforme())
    p->AfficherErreur(AMessage);
  else
    Ecrire("Erreur : ", AMessage);
}
