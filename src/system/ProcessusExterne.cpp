#include "ProcessusExterne.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "KVPath.h"
#include "base/KVTickCount.h"
#include "base/KVWinError.h"
#include "platform/Processus.h"

namespace {

constexpr const char* COuvreur = "xdg-open";
constexpr const char* CElevation = COutilElevation;

std::string Resoudre(const std::string& AChemin, const std::string& ADossier) {
  if (AChemin.empty() || AChemin.front() == '/' || ADossier.empty()) return AChemin;
  return ADossier + "/" + AChemin;
}

bool EstProgramme(const std::string& AChemin) {
  struct stat st;
  return stat(AChemin.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(AChemin.c_str(), X_OK) == 0;
}

bool Existe(const std::string& AChemin) {
  struct stat st;
  return stat(AChemin.c_str(), &st) == 0;
}

// What to run for the verb: the program and its arguments; 0 or an errno.
int Preparer(const std::string& AFichier, std::vector<std::string> AArguments, const std::string& ADossier,
             StringView AVerbe, std::string& AProgramme, std::vector<std::string>& AArgv) {
  const bool LSansDossier = AFichier.find('/') == std::string::npos;
  std::string LProgramme = LSansDossier ? ChercherProgramme(AFichier) : std::string();
  if (LProgramme.empty() && EstProgramme(Resoudre(AFichier, ADossier))) LProgramme = AFichier;
  if (AVerbe.empty() || AVerbe == CVerbeOuvrir) {
    if (!LProgramme.empty()) {
      AProgramme = AFichier;
      AArgv = std::move(AArguments);
      return 0;
    }
    if (!Existe(Resoudre(AFichier, ADossier))) return ENOENT;
    AProgramme = COuvreur;
    AArgv = {AFichier};
    return 0;
  }
  if (AVerbe == CVerbeExplorer) {
    struct stat st;
    if (stat(Resoudre(AFichier, ADossier).c_str(), &st) != 0) return ENOENT;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    AProgramme = COuvreur;
    AArgv = {AFichier};
    return 0;
  }
  if (AVerbe == CVerbeAdministrateur) {
    if (LProgramme.empty()) return ENOENT;
    // pkexec wants an absolute program path.
    std::string LAbsolu = LSansDossier ? ChercherProgramme(AFichier) : Resoudre(AFichier, ADossier);
    if (!LAbsolu.empty() && LAbsolu.front() != '/') {
      char LCourant[4096];
      if (getcwd(LCourant, sizeof LCourant)) LAbsolu = std::string(LCourant) + "/" + LAbsolu;
    }
    AProgramme = CElevation;
    AArgv = {LAbsolu};
    for (std::string& a : AArguments) AArgv.push_back(std::move(a));
    return 0;
  }
  return ENOTSUP;
}

}  // namespace

TDetenteurProcessus::~TDetenteurProcessus() { AbandonnerProcessus(FPid); }

namespace {

bool CommenceParSansCasse(StringView ATexte, StringView APrefixe) {
  if (ATexte.size() < APrefixe.size()) return false;
  for (size_t i = 0; i < APrefixe.size(); ++i) {
    char16_t c = ATexte[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != APrefixe[i]) return false;
  }
  return true;
}

bool EstLettreOuChiffre(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// "www.exemple.fr" or "www.exemple.fr:8080" before any "/", "?" or "#".
bool EstNomHote(StringView AAdresse) {
  StringView h = AAdresse.substr(0, std::min(AAdresse.size(), AAdresse.find_first_of(u"/?#")));
  if (const size_t p = h.find(u':'); p != StringView::npos) {
    const StringView LPort = h.substr(p + 1);
    if (LPort.empty() || LPort.size() > 5) return false;
    for (char16_t c : LPort)
      if (c < u'0' || c > u'9') return false;
    h = h.substr(0, p);
  }
  if (h.empty() || !EstLettreOuChiffre(h.front()) || !EstLettreOuChiffre(h.back()) ||
      h.find(u'.') == StringView::npos || h.find(u"..") != StringView::npos)
    return false;
  for (char16_t c : h)
    if (!EstLettreOuChiffre(c) && c != u'-' && c != u'.') return false;
  return true;
}

}  // namespace

String AdresseWebOuvrable(StringView AAdresse) {
  const String a = Trim(AAdresse);
  if (a.empty()) return {};
  for (char16_t c : a)
    if (c < u' ' || c == 0x7F) return {};
  for (StringView LSchema : {u"http://", u"https://"}) {
    if (!CommenceParSansCasse(a, LSchema)) continue;
    const StringView LReste = StringView(a).substr(LSchema.size());
    return !LReste.empty() && LReste.front() != u'/' ? a : String();
  }
  if (CommenceParSansCasse(a, u"mailto:")) return a.size() > 7 ? a : String();
  return EstNomHote(a) ? u"http://" + a : String();
}

bool OuvrirAdresseWeb(StringView AAdresse) {
  const String LAdresse = AdresseWebOuvrable(AAdresse);
  if (LAdresse.empty()) return false;
  pid_t LPid = -1;
  if (LancerProcessus(COuvreur, {ChaineVersUtf8(LAdresse)}, {}, LPid) != 0) return false;
  AbandonnerProcessus(LPid);
  return true;
}

bool LancerShellExecute(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                        StringView AVerbe, bool AAvecParametres, bool ALeverException,
                        TDetenteurProcessus* ADetenteur) {
  std::vector<std::string> LArguments;
  if (AAvecParametres)
    for (const String& p : AParametres) LArguments.push_back(ChaineVersUtf8(p));
  if (AVerbe == CVerbeAdministrateur && ChercherProgramme(CElevation).empty()) {
    if (ALeverException) throw Exception(ChargerRessource(SOutilElevationAbsent));
    return false;
  }
  const std::string LDossier = ChaineVersUtf8(ADossier);
  std::string LProgramme;
  std::vector<std::string> LArgv;
  int LErreur = Preparer(ChaineVersUtf8(AFichier), std::move(LArguments), LDossier, AVerbe, LProgramme, LArgv);
  pid_t LPid = -1;
  if (!LErreur) LErreur = LancerProcessus(LProgramme, LArgv, LDossier, LPid);
  if (!LErreur) {
    if (ADetenteur)
      ADetenteur->Prendre(LPid);
    else
      AbandonnerProcessus(LPid);
    return true;
  }
  if (ALeverException)
    throw Exception(Format(ChargerRessource(SImpossibleDeLancer), {AFichier, LErreur, TexteErreurWindows(LErreur)}));
  return false;
}

bool LancerEtAttendreFinProcessus(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                                  StringView AVerbe, bool AAvecParametres, bool ALeverException, uint32_t& ACodeSortie,
                                  int64_t ADelaiMs) {
  ACodeSortie = 0;
  TRef<TDetenteurProcessus> LDetenteur = NouveauRef<TDetenteurProcessus>(true);
  if (!LancerShellExecute(AFichier, AParametres, ADossier, AVerbe, AAvecParametres, ALeverException, LDetenteur.Get()))
    return false;
  uint32_t LCode = 0;
  TypeFinAttenteProcessus LFin = AttendreProcessus(LDetenteur->Pid(), ADelaiMs, LCode);
  if (LFin == TypeFinAttenteProcessus::fpTermine) {
    LDetenteur->Oublier();
    ACodeSortie = LCode;
    return true;
  }
  TuerProcessus(LDetenteur->Pid());
  LDetenteur->Oublier();
  ACodeSortie = CCodeSortieDelaiDepasse;
  return false;
}

TConditionAttenteFinProcessus::TConditionAttenteFinProcessus(bool AAutoLiberation, TDetenteurProcessus* ADetenteur,
                                                             int64_t ADelaiMs)
    : TImplemente(AAutoLiberation),
      FDetenteur(ADetenteur),
      FEcheance(ADelaiMs > 0 ? TickCountCourant() + ADelaiMs : INT64_MAX) {}

bool TConditionAttenteFinProcessus::EstAtteinte(bool AArretDemande, bool) {
  if (FAtteinte) return true;
  const pid_t LPid = FDetenteur ? FDetenteur->Pid() : -1;
  uint32_t LCode = 0;
  if (EssayerRecolterProcessus(LPid, LCode) == 1) {
    FDetenteur->Oublier();
    FIssue.CodeSortie = LCode;
    FAtteinte = true;
  } else if (AArretDemande) {
    FIssue.Annule = true;
    FAtteinte = true;
    TuerProcessus(LPid);
    if (FDetenteur) FDetenteur->Oublier();
  } else if (FEcheance < TickCountCourant()) {
    FIssue.DelaiDepasse = true;
    FIssue.CodeSortie = CCodeSortieDelaiDepasse;
    FAtteinte = true;
    TuerProcessus(LPid);
    if (FDetenteur) FDetenteur->Oublier();
  }
  return FAtteinte;
}

bool LancerEtAttendreFinProcessus(StringView AFichier, const std::vector<String>& AParametres, StringView ADossier,
                                  StringView AVerbe, bool AAvecParametres, bool ALeverException, uint32_t& ACodeSortie,
                                  IAttente* AAttente, int64_t ADelaiMs) {
  if (!AAttente)
    return LancerEtAttendreFinProcessus(AFichier, AParametres, ADossier, AVerbe, AAvecParametres, ALeverException,
                                        ACodeSortie, ADelaiMs);
  ACodeSortie = 0;
  struct TReactivation {
    IAttente* Attente;
    void* Jeton;
    ~TReactivation() {
      if (Jeton) Attente->ReactiverFenetres(Jeton);
    }
  } LFenetres{AAttente, AAttente->DesactiverFenetres()};
  TRef<TDetenteurProcessus> LDetenteur = NouveauRef<TDetenteurProcessus>(true);
  if (!LancerShellExecute(AFichier, AParametres, ADossier, AVerbe, AAvecParametres, ALeverException, LDetenteur.Get()))
    return false;
  TRef<TConditionAttenteFinProcessus> LCondition =
      NouveauRef<TConditionAttenteFinProcessus>(true, LDetenteur.Get(), ADelaiMs);
  AAttente->Attendre(LCondition.Get(), 1000);
  TypeIssueProcessus LIssue = LCondition->GetIssueProcessus();
  if (LIssue.Annule) throw CreerExceptionArretApplication();
  ACodeSortie = LIssue.CodeSortie;
  return !LIssue.DelaiDepasse;
}

void OuvrirDansExplorateur(StringView APath) {
  String LDossier = (!APath.empty() && APath.back() == CSeparateurChemin) ? String(APath) : TPath::Dossier(APath);
  LancerShellExecute(LDossier, {}, u"", CVerbeExplorer, false, true, nullptr);
}

namespace {

// The end of the process awaited while its output is read (the pipe never fills up).
class TConditionFinEtSortie : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinEtSortie(TDetenteurProcessus* ADetenteur, int ASortie, size_t ATailleMax, std::string& ATexte)
      : TImplemente(true),
        FFin(NouveauRef<TConditionAttenteFinProcessus>(true, ADetenteur, 0)),
        FSortie(ASortie),
        FTailleMax(ATailleMax),
        FTexte(ATexte) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override {
    Lire();
    if (!FFin->EstAtteinte(AArretDemande, ABouclePrincipale)) return false;
    Lire();
    return true;
  }
  void Lire() {
    char LTampon[4096];
    for (;;) {
      const ssize_t n = read(FSortie, LTampon, sizeof LTampon);
      if (n <= 0) return;
      FTexte.append(LTampon, std::min(static_cast<size_t>(n), FTailleMax - std::min(FTailleMax, FTexte.size())));
    }
  }
  TypeIssueProcessus Issue() const { return FFin->GetIssueProcessus(); }

 private:
  TRef<TConditionAttenteFinProcessus> FFin;
  int FSortie;
  size_t FTailleMax;
  std::string& FTexte;
};

}  // namespace

uint32_t LancerEleveEtLireSortie(const String& AProgramme, const std::vector<String>& AArguments, IAttente* AAttente,
                                 size_t ATailleMax, std::string& ASortie) {
  ASortie.clear();
  if (ChercherProgramme(CElevation).empty()) throw Exception(ChargerRessource(SOutilElevationAbsent));
  std::vector<std::string> LArguments{ChaineVersUtf8(AProgramme)};
  for (const String& a : AArguments) LArguments.push_back(ChaineVersUtf8(a));
  pid_t LPid = -1;
  int LSortie = -1;
  if (const int e = LancerProcessusAvecSortie(CElevation, LArguments, LPid, LSortie); e != 0)
    throw CreerExceptionErreurWindowsRes(SImpossibleDeLancer, e, Utf8VersChaine(CElevation));
  TRef<TDetenteurProcessus> LDetenteur = NouveauRef<TDetenteurProcessus>(true);
  LDetenteur->Prendre(LPid);
  TRef<TConditionFinEtSortie> LCondition =
      NouveauRef<TConditionFinEtSortie>(LDetenteur.Get(), LSortie, ATailleMax, ASortie);
  if (AAttente) {
    AAttente->Attendre(LCondition.Get(), 1000);
  } else {
    while (!LCondition->EstAtteinte(false, false)) {
      pollfd p{LSortie, POLLIN, 0};
      poll(&p, 1, 100);
    }
  }
  close(LSortie);
  const TypeIssueProcessus LIssue = LCondition->Issue();
  if (LIssue.Annule) throw CreerExceptionArretApplication();
  return LIssue.CodeSortie;
}
