// Fixtures of the selection list's tests: a content whose lines, initial check
// states, editability, links and compatibilities are set by the test and that
// records what the list asks; a container that records what it hears; and a
// list core without window that records its refreshes.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Chaine.h"
#include "lists_qt/NoyauListeSelec.h"

namespace liste_selec_essai {

// Test doubles driven by public fields: a test fills them, runs the list core, then compares what
// was recorded. The content answers the core's questions from its maps and sets, so a line absent
// from them gets a default answer. Content and container each keep their own text journal in call
// order, while the derived core counts refreshes and stores the panel state it is handed. The two
// free functions turn pictures and sets into plain values for resources and comparisons.
class TContenuEssai : public TContenuSelec {
 public:
  int32_t Nombre = 0;
  std::map<int32_t, TypeEtatCoche> Initiaux;
  std::set<int32_t> SansCoche, Verrouillees, NonSelectionnables;
  std::map<int32_t, std::vector<int32_t>> Liees;
  // Pairs of lines that may not be checked together.
  std::set<std::pair<int32_t, int32_t>> Incompatibles;
  std::vector<String> Textes;
  // ValidationAcceptee is returned as is by Valider, whereas EchecChargement makes Charger return
  // true, which there means failure.
  bool ValidationAcceptee = true, EchecChargement = false, ReclamerRechargement = false;
  std::vector<std::string> Journal;
  std::vector<int32_t> RetourCochees, RetourDecochees;
  bool AvecRetour = false;
  bool InitiauxFixes = true;  // EtatsInitiauxFixes

  bool Valider(TNoyauListeSelec&, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
    Journal.push_back("valider");
    return ValidationAcceptee;
  }
  // The call is journalled before the failure test, so a failed load leaves its entry too, but n,
  // c and d keep the caller's values.
  bool Charger(TNoyauListeSelec&, std::vector<int32_t>& c, std::vector<int32_t>& d, int32_t& n, bool k) override {
    Journal.push_back(k ? "charger conserver" : "charger");
    if (EchecChargement) return true;
    n = Nombre;
    // Returned checks take precedence over k: with AvecRetour set, both vectors are replaced even
    // when the load is asked to keep them. Without it, k true leaves them untouched and k false
    // empties them.
    if (AvecRetour) {
      c = RetourCochees;
      d = RetourDecochees;
    } else if (!k) {
      c.clear();
      d.clear();
    }
    return false;
  }
  TypeEtatCoche EtatCocheInitial(TNoyauListeSelec&, int32_t l) override {
    const auto it = Initiaux.find(l);
    return it != Initiaux.end() ? it->second : cEtatDecoche;
  }
  bool AvecCoche(int32_t l) override { return !SansCoche.contains(l); }
  bool CocheVerrouillee(int32_t l) override { return Verrouillees.contains(l); }
  std::vector<int32_t> GetLignesLiees(int32_t l) override {
    const auto it = Liees.find(l);
    // A line without an entry is linked to itself alone, so the result is not empty unless the
    // test stores an empty vector.
    return it != Liees.end() ? it->second : std::vector<int32_t>{l};
  }
  bool AutoriserSelection(TNoyauListeSelec&, int32_t l, int32_t) override { return !NonSelectionnables.contains(l); }
  bool AvecLignesIncompatibles() override { return !Incompatibles.empty(); }
  bool LignesCompatibles(TNoyauListeSelec&, int32_t a, int32_t b) override {
    // Both orders are looked up, so a test stores a pair once: {2, 5} also makes (5, 2)
    // incompatible.
    return !Incompatibles.contains({a, b}) && !Incompatibles.contains({b, a});
  }
  void SurDecochageIncompatible(TNoyauListeSelec&, int32_t l) override {
    Journal.push_back("incompatible " + std::to_string(l));
  }
  bool CochesModifiees(TNoyauListeSelec&, std::vector<int32_t>&, std::vector<int32_t>&) override {
    return ReclamerRechargement;
  }
  void GetTexteCellule(String& t, TNoyauListeSelec&, int32_t, int32_t l) override {
    // The cast turns a negative line into a huge index, so it gets an empty text like a line past
    // the end.
    t = size_t(l) < Textes.size() ? Textes[size_t(l)] : String();
  }
  void SurLigneTrouvee(TNoyauListeSelec&, int32_t l) override { Journal.push_back("trouvee " + std::to_string(l)); }
  bool EtatsInitiauxFixes() override { return InitiauxFixes; }
};

class TConteneurEssai : public IContainerListeSelec {
 public:
  std::vector<std::string> Journal;
  HRESULT QueryInterface(const TGUID&, void** o) override {
    *o = nullptr;
    return E_NOINTERFACE;
  }
  // No references are counted: releasing never destroys the container, so the test owns it and
  // must keep it alive while it is used.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void SurChangementSelection(IListeSelec*) override { Journal.push_back("selection"); }
  void SurValidation(IListeSelec*, TypeEtatValidation e) override {
    Journal.push_back("validation " + std::to_string(int(e)));
  }
  // This notification and the next two leave no trace, so journal comparisons see selections and
  // validations only.
  void SurModification(IListeSelec*, TypeModificationSelec, int32_t) override {}
  void SurEdition(IListeSelec*, bool) override {}
  void AjusterTaille(IListeSelec*, int32_t, int32_t) override {}
};

// A core that records its refreshes and answers the panel's questions as told.
class TNoyauEssai : public TNoyauListeSelec {
 public:
  using TNoyauListeSelec::TNoyauListeSelec;
  int Repeints = 0, Dispositions = 0;
  std::vector<int32_t> RangsPanneau;
  bool Recherche = false;
  std::set<int32_t> Cachees;
  int32_t BarreVerticale = 0, MinCadre = 0, PPI = 96;
  std::map<int32_t, int32_t> LargeursPanneau;
  // The double-click time (negative: every double click comes too late).
  int64_t Delai = 500;
  int32_t Courante = -1;

 protected:
  int64_t DelaiDoubleClic() override { return Delai; }
  int32_t ColonneCourante() override { return Courante; }
  void Repeindre() override { ++Repeints; }
  void MajAffichage() override { ++Dispositions; }
  std::vector<int32_t> RangsSelectionnesPanneau() override { return RangsPanneau; }
  // Writes the field that RangsSelectionnesPanneau reads, so a selection made by the core is what
  // it reads back next.
  void SelectionnerRangsPanneau(const std::vector<int32_t>& r) override { RangsPanneau = r; }
  bool BarreRechercheVisible() override { return Recherche; }
  bool LigneVisible(int32_t l) override { return !Cachees.contains(l); }
  int32_t LargeurBarreVerticale() override { return BarreVerticale; }
  int32_t LargeurMinCadre() override { return MinCadre; }
  int32_t PPIEcran() override { return PPI; }
  // Keeps the last width per column; earlier ones are overwritten and repeated calls can't be
  // counted.
  void AppliquerLargeurPanneau(int32_t c, int32_t l) override { LargeursPanneau[c] = l; }
};

// A picture as the bytes of a PNG file (for the resources the painters load).
inline TBytes OctetsPng(const QImage& AImage) {
  QByteArray d;
  QBuffer b(&d);
  b.open(QIODevice::WriteOnly);
  AImage.save(&b, "PNG");
  return TBytes(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()));
}

// Elements follow the set's own index order, so a comparison with a literal vector depends on that
// order.
inline std::vector<int32_t> Vecteur(const TypeEnsemble<int32_t>& e) {
  std::vector<int32_t> r;
  r.reserve(size_t(e.Count()));
  for (int32_t i = 0; i < e.Count(); ++i) r.push_back(e.GetValue(i));
  return r;
}

}  // namespace liste_selec_essai
