/*
 * Simulates a server's security service in memory, so that tests can set its state, make its
 * changes fail and read what was asked of it. One object is published under two interfaces, the
 * service itself and its test control, and both work on the same fields under one mutex. The
 * changes that are kept follow one order: write to the journal, raise if a refusal is programmed,
 * then modify the state. A refused request therefore shows in the journal but changes nothing.
 */
#include "SecuriteEssai.h"

#include <map>
#include <memory>
#include <mutex>

#include "PublicationEssai.h"
#include "SecuriteEssai.gen.h"

#include "base/Format.h"
#include "communication/ServiceProxies.h"
#include "servers/CacheParametresSecurite.h"

namespace {

String TexteEntreeSecurite(const TypeIPBlackListage& E) {
  String r = Format(u"%d:", static_cast<int32_t>(E.Genre)) + E.IPDebut.EnChaine();
  if (!E.IPFin.EstVide()) r += u"-" + E.IPFin.EnChaine();
  return r;
}

String DrapeauSecurite(bool A) { return A ? u"1"_s : u"0"_s; }

class TSecuriteEssai : public TImplemente<TObjetInterfacable, IServiceSecuriteServeurTCP, IPilotageSecuriteEssai> {
 public:
  TSecuriteEssai() : TImplemente(true) {}

  bool GetModePasDeBlackListage() override { return false; }
  bool GetModeBlackListageMachine() override { return false; }
  std::vector<TypeIPPosteConnecte> GetListePostesConnectes() override {
    std::lock_guard g(FVerrou);
    Noter(u"GetListePostesConnectes"_s);
    return FPostes;
  }
  std::vector<double> GetDatesSaturation() override {
    std::lock_guard g(FVerrou);
    Noter(u"GetDatesSaturation"_s);
    return {};
  }
  // Leaves no line in the journal, unlike GetParametres, which also returns the level.
  int32_t GetNiveauSecurite() override {
    std::lock_guard g(FVerrou);
    return FNiveau;
  }
  void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                     TypeParametreInterdictionApplication& AInterdictionApplication,
                     std::vector<TypeIPBlackListage>& AListeIPBlackListage) override {
    std::lock_guard g(FVerrou);
    Noter(u"GetParametres"_s);
    ANiveauSecurite = FNiveau;
    AFiltrageDesApplications = FFiltrage;
    AGererParInterdiction = FParInterdiction;
    AInterdictionApplication = FInterdiction;
    AListeIPBlackListage = FEntrees;
  }
  void SetModePasDeBlackListage(bool) override {}
  void SetModeBlackListageMachine(bool) override {}
  void SetNiveauSecurite(int32_t ANiveauSecurite) override {
    std::lock_guard g(FVerrou);
    Noter(Format(u"SetNiveauSecurite(%d)", ANiveauSecurite));
    // The programmed refusal comes before the range check, so an invalid level such as 5 uses up a
    // refusal if one is left. Otherwise it raises for the range, and the previous level stays.
    Refuser(u"SetNiveauSecurite");
    if (ANiveauSecurite < 1 || ANiveauSecurite > 4) throw Exception(Format(u"Niveau invalide : %d", ANiveauSecurite));
    FNiveau = ANiveauSecurite;
  }
  void SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) override {
    std::lock_guard g(FVerrou);
    Noter(u"SetOptionsSecurite(" + DrapeauSecurite(AFiltrageDesApplications) + u"," +
          DrapeauSecurite(AGererParInterdiction) + u")");
    Refuser(u"SetOptionsSecurite");
    FFiltrage = AFiltrageDesApplications;
    FParInterdiction = AGererParInterdiction;
  }
  void SetInterdictionApplication(const TypeParametreInterdictionApplication& AInterdictionApplication) override {
    std::lock_guard g(FVerrou);
    Noter(Format(u"SetInterdictionApplication(%d)", static_cast<int64_t>(AInterdictionApplication.FValeur)));
    Refuser(u"SetInterdictionApplication");
    FInterdiction = AInterdictionApplication;
  }
  // Replaces the whole list. The journal line joins the entries with semicolons; an empty list is
  // written "SetListeIPBlackListage()" and clears the entries.
  void SetListeIPBlackListage(const std::vector<TypeIPBlackListage>& AListe) override {
    std::lock_guard g(FVerrou);
    String LLigne = u"SetListeIPBlackListage(";
    for (size_t i = 0; i < AListe.size(); ++i) LLigne += (i ? u";" : u"") + TexteEntreeSecurite(AListe[i]);
    Noter(LLigne + u")");
    Refuser(u"SetListeIPBlackListage");
    FEntrees = AListe;
  }
  void EffacerBlackList() override {
    std::lock_guard g(FVerrou);
    Noter(u"EffacerBlackList"_s);
    Refuser(u"EffacerBlackList");
    // Resets the mark and the points of each connected post; the posts themselves and the entries
    // of FEntrees stay.
    for (TypeIPPosteConnecte& p : FPostes) {
      p.EnBlackListe = false;
      p.PointBlackList = 0;
    }
  }

  void DefinirPostesConnectes(const std::vector<TypeIPPosteConnecte>& APostes) override {
    std::lock_guard g(FVerrou);
    FPostes = APostes;
  }
  // AOperation must be the exact method name passed to Refuser. A new count replaces what was left
  // of the former one, and zero cancels it.
  void ProgrammerRefusSecurite(const String& AOperation, int32_t AFois) override {
    std::lock_guard g(FVerrou);
    FRefus[AOperation] = AFois;
  }
  // Returns a copy taken under the lock; reading does not empty the journal, which grows for the
  // life of the object.
  std::vector<String> JournalSecurite() override {
    std::lock_guard g(FVerrou);
    return FJournal;
  }

 private:
  // The caller must hold the lock: std::mutex is not recursive, so locking again here would be an
  // error.
  void Noter(String ALigne) { FJournal.push_back(std::move(ALigne)); }
  // Raises when a refusal of AOperation is left (the lock held).
  void Refuser(StringView AOperation) {
    // A count of 2 makes the next two calls raise and lets the third through. An operation never
    // programmed passes.
    auto r = FRefus.find(String(AOperation));
    if (r == FRefus.end() || r->second <= 0) return;
    --r->second;
    throw Exception(u"Refus : " + String(AOperation));
  }

  std::mutex FVerrou;
  int32_t FNiveau = 3;
  bool FFiltrage = false;
  bool FParInterdiction = false;
  TypeParametreInterdictionApplication FInterdiction;
  std::vector<TypeIPBlackListage> FEntrees;
  std::vector<TypeIPPosteConnecte> FPostes;
  std::map<String, int32_t> FRefus;
  std::vector<String> FJournal;
};

}  // namespace

void PublierSecuriteEssai(IInterlocuteur* AInterlocuteur) {
  // Both interfaces are declared before the object is published under them.
  DeclarerServiceSecurite();
  AjouterInterfaceInvocable(Dispatcheur_IPilotageSecuriteEssai());
  TRef<TSecuriteEssai> LService = NouveauRef<TSecuriteEssai>();
  PublierServiceEssai<IServiceSecuriteServeurTCP>(AInterlocuteur, LService);
  PublierServiceEssai<IPilotageSecuriteEssai>(AInterlocuteur, LService);
}
