// Selection display tables: a display table that hands its display decisions
// (visibility, order, expansion, total lines) to a companion object.
//
// TTableAff<T> owns its typed table TXiTableAffListeSelec<T>, creates its
// indexes, binds its display fields, converts between list rows and article
// numbers, and offers the hooks a screen overrides: column comparison, column
// completion, the format and the text of a total line. Rows are the 0-based
// data rows of the selection list; -1 means "not shown". One thread.
//
//   class TTableUtilisateurs : public TTableAff<TypeLigneUtilisateur> {
//     int32_t ComparerArticles(const TypeLigneUtilisateur& a, const TypeLigneUtilisateur& b, int32_t ACol) override;
//   };
//   TTableUtilisateurs t(u"ValeurTri", u"Visible", u"", u"", u"Deploye", {u"NumeroUtilisateur"}, nullptr);
//   t.SetColonnesTri({2, -1});
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "grid/XiTableAffListe.h"

class TTableAff_;

// The display options of a total line, as a selection content fills them.
struct TypeOptionsAffichageCumul {
  bool FEstSelectionnable = false;
  bool FEstUnCumul = false;
  TypeDessinCumul FGenreCumul = dcLigne;
  bool FEstDeploye = false;
  int32_t FNiveau = 0;
  int32_t FNiveauMax = 0;
  int32_t FCustomIndentNegatif = 0;
  bool FAvecCouleurs = false;
  int32_t FCustomColIndex = 0;
  bool FPropagerCoche = false;  // a check on the total line propagates to its lines
  std::vector<TypeBoutonCumul> FBoutonsCumul;

  // Cleared, with the level colours and no custom column.
  static TypeOptionsAffichageCumul Initialiser();
  // A selectable total line (custom drawn when APersonnaliser) of level ANiveau out of ANiveauMax.
  void InitCumulLigne(bool AEstDeploye, bool APersonnaliser, int32_t ANiveau, int32_t ANiveauMax);
  // The same drawn cell by cell (custom cells when APersonnaliser).
  void InitCumulCellule(int32_t ANiveau, int32_t ANiveauMax, bool AEstDeploye, bool APersonnaliser);
  // The content draws the total itself: a line total becomes a custom line, a cell total a custom total.
  void PersonnaliserAffichage();
};

// The display table of a selection list: its display decisions are the companion's.
class TXiTableAffListeSelec_ : public TXiTableAffListe_ {
 public:
  using TXiTableAffListe_::TXiTableAffListe_;

  // Attaches the companion; the table is then a selection table.
  void Attacher(TTableAff_* ACompagnon) noexcept;
  TTableAff_* GetCompagnon() const noexcept { return FCompagnon; }
  // Set by every clearing; the companion's creation clears it.
  bool EstVide() const noexcept { return FVide; }
  void SetVide(bool AValeur) noexcept { FVide = AValeur; }

  void Vider() override;
  bool CalculerVisibilite(uint32_t ANumero) override;
  bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) override;
  int32_t ComparerPourTri(const void* A, const void* B) override;
  bool EstDeployable(uint32_t ANumero, const void* AContenu) override;
  void SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye) override;
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool EstToutDeploye() override;
  bool ToutDeployer(bool AValeur, bool& AImposerSelection, std::vector<uint32_t>& ASelection) override;

  // The display table's own behaviour, for the companion.
  bool CalculerVisibiliteTable(uint32_t ANumero) { return TXiTableAffListe_::CalculerVisibilite(ANumero); }
  bool EstDeployableTable(uint32_t ANumero, const void* AContenu) {
    return TXiTableAffListe_::EstDeployable(ANumero, AContenu);
  }
  bool ToutDeployerTable(bool AValeur);
  bool EstToutDeployeTable() { return TXiTableAffListe_::EstToutDeploye(); }

 private:
  TTableAff_* FCompagnon = nullptr;
  bool FVide = false;
};

// The typed selection display table.
template <class T>
class TXiTableAffListeSelec : public TXiType<T, TXiTableAffListeSelec_> {
 public:
  TRef<IChampTri> CreerChampTriType(const String& AChampValeurTri) {
    return CreerChampTri(this, AChampValeurTri,
                         [this](const void* a, const void* b) { return this->ComparerPourTri(a, b); });
  }
  TRef<IChampTri> CreerChampTriAvecParenteType(const String& AChampValeurTri, const String& AChampParent) {
    return CreerChampTriAvecParente(this, AChampValeurTri, AChampParent,
                                    [this](const void* a, const void* b) { return this->ComparerPourTri(a, b); });
  }
  TIndexComparaison<T>* CreerIndex(const std::vector<String>& AChamps, bool AUnique,
                                   const String& AChampFiltre = String()) {
    return ::CreerIndex<T>(this, AChamps, AUnique, AChampFiltre);
  }
  TEnumerateurXi Enumerer() { return EnumererXi(this); }
};

// The companion: what the selection table asks about its records.
class TTableAff_ {
 public:
  virtual ~TTableAff_() = default;

  virtual bool CalculerVisibilite(uint32_t ANumero) = 0;
  virtual int32_t ComparerPourTri(const void* A, const void* B) = 0;
  virtual bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) = 0;
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) = 0;
  virtual bool EstDeployable(uint32_t ANumero, const void* AContenu) = 0;
  virtual void SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye) = 0;
  virtual bool EstToutDeploye();
  virtual bool ToutDeployer(bool AValeur);

  // The table's children of an article, unsorted.
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects);
  bool DeployerNumero(uint32_t ANumero, bool AValeur);
  bool ToutEstDeploye() { return EstToutDeploye(); }
  // The expanded field of a record; false when not bound.
  bool EstDeployeContenu(const void* AContenu) const;
  // The reference number of a record (its reference field as a Cardinal); 0 when not bound.
  uint32_t GetNumeroRef(const void* AContenu) const;
  void SetNumeroRef(void* AContenu, uint32_t ANumero) const;
  TXiTableAffListeSelec_* GetXi() const noexcept { return FXi; }

 protected:
  TInfoChamp* FChampDeploiement = nullptr;
  TInfoChamp* FChampRef = nullptr;
  TInfoChamp* FChampParent = nullptr;
  TInfoChamp* FChampVisible = nullptr;
  TXiTableAffListeSelec_* FXi = nullptr;

  // Binds the fields of the companion (a field of another type stays unbound).
  void LierChamps(const String& AChampVisibilite, const String& AChampParente, const String& AChampDeploiement,
                  std::span<const String> AChampsRef);
};

template <class T>
class TTableAff : public TTableAff_ {
 public:
  using TypeFiltre = std::function<bool(const T& AContenu)>;

  TTableAff(const String& AChampValeurTri, const String& AChampVisibilite, const String& AChampParente,
            const String& AChampDeployable, const String& AChampDeploiement, const std::vector<String>& AChampsRef,
            TypeFiltre AProcEstSelectionnable)
      : FXiAff(NouveauPossede<TXiTableAffListeSelec<T>>()), FProcEstSelectionnable(std::move(AProcEstSelectionnable)) {
    FXiAff->Attacher(this);
    FXi = FXiAff.Get();
    FIndexRef = FXiAff->CreerIndex(AChampsRef, false);
    LierChamps(AChampVisibilite, AChampParente, AChampDeploiement, AChampsRef);
    FXiAff->DefinirChamps(AChampParente, AChampDeployable, AChampDeploiement, AChampValeurTri, AChampVisibilite);
    FIndexTri = dynamic_cast<TIndexComparaison_*>(FXiAff->GetIndexTri());
    FIndexTriSansVisibilite = FXiAff->CreerIndex(
        AChampValeurTri.empty() ? std::vector<String>() : std::vector<String>{AChampValeurTri}, false);
    FXiAff->SetVide(false);
  }
  ~TTableAff() override { FXiAff.Reset(); }
  TTableAff(const TTableAff&) = delete;
  TTableAff& operator=(const TTableAff&) = delete;

  TXiTableAffListeSelec<T>* XiAff() const noexcept { return FXiAff.Get(); }
  TRef<IInterfaceurListe> InterfaceurListe() const { return FXiAff->GetInterfaceurListe(); }
  TIndexComparaison_* IndexParente() const { return FXiAff->GetIndexParente(); }
  TIndexComparaison_* IndexTri() const noexcept { return FIndexTri; }
  TIndexComparaison_* IndexTriSansVisibilite() const noexcept { return FIndexTriSansVisibilite; }
  bool EnEdition() const noexcept { return FEnEdition; }
  void SetEnEdition(bool AValeur) noexcept { FEnEdition = AValeur; }
  const std::vector<int32_t>& ColonnesTri() const noexcept { return FColonnesTri; }

  // --- The hooks of a screen
  virtual void RemplirContenuRef(T& AContenu, uint32_t ANumeroRef) { SetNumeroRef(&AContenu, ANumeroRef); }
  virtual uint32_t GetNumeroArticleRef(const T& AContenu) { return GetNumeroRef(&AContenu); }
  virtual bool CalculerVisibiliteArticle(uint32_t, const T&) { return true; }
  // Column after column by the sort directions, then the default order (column -1).
  virtual int32_t ComparerPourTri(const T& A, const T& B) {
    int32_t r = 0;
    for (size_t i = 0; i < FColonnesTri.size() && r == 0; ++i)
      r = FXiAff->GetOptionInterfaceur(int32_t(i + 1)) * ComparerArticles(A, B, FColonnesTri[i]);
    return r != 0 ? r : ComparerArticles(A, B, -1);
  }
  virtual int32_t ComparerArticles(const T&, const T&, int32_t) { return 0; }
  // The text of a total line.
  virtual String GetTexteChampStd(uint32_t, const T&) { return String(); }
  // The text of a column of a record; by default the total line's text.
  virtual String GetTexteColonneStd(uint32_t ANumero, const T& AContenu, int32_t /*AColonne*/) {
    return GetTexteChampStd(ANumero, AContenu);
  }
  // Fills what a column needs before sorting; true when the record changed.
  virtual bool Completer(T&, int32_t) { return false; }
  // An expandable article is a total line of level 1 out of 2.
  virtual void FormatCumulStd(uint32_t ANumero, const T& AContenu, TypeOptionsAffichageCumul& AOptions) {
    if (EstDeployable(ANumero, AContenu)) AOptions.InitCumulLigne(EstDeployeContenu(&AContenu), false, 1, 2);
  }
  virtual bool EstDeployable(uint32_t ANumero, const T& AContenu) {
    return FXi->EstDeployableTable(ANumero, &AContenu);
  }
  virtual void SurDeploiementArticle(uint32_t, const T&, bool) {}

  // --- The companion's answers
  bool CalculerVisibilite(uint32_t ANumero) override {
    return !FXiAff->GetCalculVisible() || FXi->CalculerVisibiliteTable(ANumero);
  }
  int32_t ComparerPourTri(const void* A, const void* B) override {
    return ComparerPourTri(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }
  bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) override {
    return CalculerVisibiliteArticle(ANumero, *static_cast<const T*>(AContenu));
  }
  bool EstDeployable(uint32_t ANumero, const void* AContenu) override {
    return EstDeployable(ANumero, *static_cast<const T*>(AContenu));
  }
  void SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye) override {
    SurDeploiementArticle(ANumero, *static_cast<const T*>(AContenu), ADeploye);
  }
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;

  // --- Rows and numbers
  uint32_t LigneEnNumero(int32_t ALigne) const { return FIndexTri ? FIndexTri->GetNumero(ALigne + 1) : 0; }
  std::set<uint32_t> LignesEnNumeros(std::span<const int32_t> ALignes) const {
    std::set<uint32_t> r;
    for (int32_t l : ALignes) r.insert(LigneEnNumero(l));
    return r;
  }
  int32_t NumeroEnLigne(uint32_t ANumero) const { return (FIndexTri ? FIndexTri->GetRang(ANumero) : 0) - 1; }
  std::vector<int32_t> NumerosEnLignes(std::span<const uint32_t> ANumeros) const {
    std::vector<int32_t> r;
    for (uint32_t n : ANumeros)
      if (int32_t l = NumeroEnLigne(n); l >= 0) r.push_back(l);
    return r;
  }
  uint32_t NumeroEnNumeroVrai(uint32_t ANumero) {
    const T* c = FXiAff->Contenu(ANumero);
    return c ? GetNumeroArticleRef(*c) : 0;
  }
  std::set<uint32_t> NumerosEnNumerosVrai(std::span<const uint32_t> ANumeros) {
    std::set<uint32_t> r;
    for (uint32_t n : ANumeros) r.insert(NumeroEnNumeroVrai(n));
    return r;
  }
  // Every article with the same reference fields as each existing one.
  std::set<uint32_t> NumerosDeMemeRef(std::span<const uint32_t> ANumeros) const {
    std::set<uint32_t> r;
    for (uint32_t n : ANumeros)
      if (const T* c = FXiAff->Contenu(n))
        for (uint32_t m : FIndexRef->ChercherTous(*c, 0)) r.insert(m);
    return r;
  }
  // Whether the selectable filter accepts a record (true without filter).
  bool EstSelectionnable(const T& AContenu) const {
    return !FProcEstSelectionnable || FProcEstSelectionnable(AContenu);
  }
  // The live numbers that the selectable filter rejects (none without one).
  std::set<uint32_t> ArticlesNonSelectionnables() const {
    std::set<uint32_t> r;
    if (!FProcEstSelectionnable) return r;
    for (uint32_t n : FXiAff->GetNumerosArticles())
      if (!FProcEstSelectionnable(*FXiAff->Contenu(n))) r.insert(n);
    return r;
  }
  bool EstDeploye(uint32_t ANumero) const {
    const T* c = FXiAff->Contenu(ANumero);
    return c && EstDeployeContenu(c);
  }

  // --- Sorting and updating
  // The columns other than -1, in order, each completed first; then the order is updated.
  void SetColonnesTri(std::span<const int32_t> AColonnes) {
    FColonnesTri.clear();
    for (int32_t c : AColonnes)
      if (c != -1) {
        FColonnesTri.push_back(c);
        CompleterColonne(c);
      }
    MajTri();
  }
  void MajTri() {
    if (FEnEdition) return;
    if (TRef<IChampTri> t = FXiAff->GetChampTri()) t->MettreAJour();
  }
  void MajVisibilite() {
    if (FEnEdition) return;
    if (TRef<IMajChampBool> v = FXiAff->GetCalculVisible()) v->MettreAJour();
  }
  void MajVisibilitesEtTri() {
    MajVisibilite();
    MajTri();
  }
  void CompleterColonne(int32_t AColonne) {
    T r;
    for (uint32_t n : FXiAff->GetNumerosArticles()) DoCompleter(r, n, std::span<const int32_t>(&AColonne, 1));
  }
  void DoCompleter(T& AContenu, uint32_t ANumero, std::span<const int32_t> AColonnes) {
    if (!FXiAff->Lire(ANumero, AContenu)) return;
    bool LChange = false;
    for (int32_t c : AColonnes) LChange |= Completer(AContenu, c);
    if (LChange) FXiAff->Modifier(ANumero, AContenu);
  }
  bool CompleterPourTri(int32_t AColonne1, int32_t AColonne2, T& AContenu) {
    bool LChange = false;
    if (AColonne1 != -1) LChange |= Completer(AContenu, AColonne1);
    if (AColonne2 != -1) LChange |= Completer(AContenu, AColonne2);
    return LChange;
  }

 protected:
  TPossede<TXiTableAffListeSelec<T>> FXiAff;  // freed first, before the other members
  TIndexComparaison_* FIndexTri = nullptr;
  TIndexComparaison_* FIndexTriSansVisibilite = nullptr;
  TIndexComparaison<T>* FIndexRef = nullptr;
  TypeFiltre FProcEstSelectionnable;
  std::vector<int32_t> FColonnesTri;
  std::set<uint32_t> FNumerosSouhaitesVisibles;
  bool FEnEdition = false;
};

template <class T>
bool TTableAff<T>::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  AInfos = TypeInfoCumul();
  const T* c = FXiAff->Contenu(ANumero);
  if (!c) return false;
  const T LContenu = *c;
  TypeOptionsAffichageCumul o = TypeOptionsAffichageCumul::Initialiser();
  FormatCumulStd(ANumero, LContenu, o);
  if (!o.FEstUnCumul) return false;
  const bool LAvecFils = !GetListeFils(ANumero, true).empty();
  if (o.FNiveauMax == 1)
    AInfos.CreateLigneSeule(o.FEstDeploye && LAvecFils, AInfos.DessinCumul);
  else
    AInfos.CreateLevel(o.FEstDeploye && LAvecFils, o.FNiveau, o.FNiveauMax, AInfos.DessinCumul);
  if (o.FGenreCumul == dcLigne) AInfos.Texte = GetTexteChampStd(ANumero, LContenu);
  AInfos.DessinCumul = o.FGenreCumul;
  AInfos.AvecCouleurs = o.FAvecCouleurs;
  AInfos.OptionsCumul = TypeOptionsCumul();
  AInfos.CustomColIndex = o.FCustomColIndex;
  AInfos.CustomIndentNegatif = o.FCustomIndentNegatif;
  AInfos.BoutonsCumul = o.FBoutonsCumul;
  if (EstDeployable(ANumero, LContenu) && LAvecFils) AInfos.OptionsCumul.Inclure(ocDeployable);
  if ((FProcEstSelectionnable && FProcEstSelectionnable(LContenu)) || o.FEstSelectionnable)
    AInfos.OptionsCumul.Inclure(ocSelectionnable);
  return true;
}
