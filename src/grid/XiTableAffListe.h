// Display tables: Xi tables whose records are the rows of a list, and the data
// source a list reads them through.
//
// Besides its own fields a record may carry five display fields, bound by
// name: the parent article (trees), an expandable flag, an expanded flag, a
// sort value and a visibility flag. The table keeps a sorted index of the
// visible rows in display order; the list shows as data rows exactly the
// articles of that index, row r (from 1) being the article at rank r, and hears
// of every change of the table through its data source (IInterfaceurListe).
// Visibility and sort values are recomputed when the owner runs the calculator
// and the sort field, or through expansion changes. One thread.
//
//   class TTableServeurs : public TXiTableAffListe<TypeLigneServeur> { … };
//   LTable->DefinirChamps(u"Pere", u"", u"Deploye", u"ValeurTri", u"Visible");
//   TRef<IInterfaceurListe> LSource = LTable->GetInterfaceurListe();
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "grid/ChampTri.h"
#include "grid/IndexXi.h"
#include "grid/TypesListe.h"
#include "grid/Xi.h"

// The grid's factory of in-cell primitives; its operations are declared with the grid control.
struct IDrawControlManager : IInterface {
  ORVIK_INTERFACE(IDrawControlManager, IInterface, "{FE97B912-D73E-4959-AE21-0EE4DAA505C6}")
};

// Kinds of the modification event.
inline constexpr int32_t CModificationAjout = 0;
inline constexpr int32_t CModificationModification = 1;
inline constexpr int32_t CModificationSuppression = 2;
inline constexpr int32_t CModificationVidage = 3;

// The numbers concerned (empty for a clearing) and the kind (0 added, 1 modified, 2 deleted, 3 cleared).
using TSurModificationXi = std::function<void(std::span<const uint32_t> ANumeros, int32_t AGenre)>;
using TSurDestructionXi = std::function<void(TCustomXi* AXi)>;
// The column names in display order, after the user reordered them.
using TSurOrdreColonnes = std::function<void(const std::vector<String>& ANoms)>;

// The data source of a list. Operations on absent articles answer neutral values.
struct IInterfaceurListe : IInterface {
  ORVIK_INTERFACE(IInterfaceurListe, IInterface, "{8BD3F39C-2CE9-4328-ACB5-D2FEF0A30E02}")
  // One signed byte per sort cursor (low byte: cursor 1): 1 ascending, -1 descending.
  virtual uint16_t GetSensTris() = 0;
  virtual void SetSensTris(uint16_t ASens) = 0;
  // True when the article is shown as a total line, with its description (AInfos cleared first).
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) = 0;
  // True when something changed; when the table sets AImposerSelection (the list
  // clears it first), ASelection holds the ranks to select.
  virtual bool Deployer(uint32_t ANumero, bool ADeployer, bool& AImposerSelection,
                        std::vector<uint32_t>& ASelection) = 0;
  virtual bool DeployerNumeros(std::span<const uint32_t> ANumeros, bool ADeployer, bool& AImposerSelection,
                               std::vector<uint32_t>& ASelection) = 0;
  virtual bool ToutDeployer(bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) = 0;
  virtual bool EstToutDeploye() = 0;
  virtual std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries) = 0;
  virtual uint32_t GetPere(uint32_t ANumero) = 0;
  virtual bool ArticleExiste(uint32_t ANumero) = 0;
  // The index whose entries are the data rows.
  virtual TIndexXi* GetIndexTri() = 0;
  virtual void SetIndexTri(TIndexXi* AIndex) = 0;
  // 1 for a hierarchical table, else 0.
  virtual int32_t GetArborescent() = 0;
  virtual void SetArborescent(int32_t AValeur) = 0;
  virtual TSurModificationXi GetSurModification() = 0;
  virtual void SetSurModification(TSurModificationXi AEvenement) = 0;
  virtual TSurDestructionXi GetSurDestruction() = 0;
  virtual void SetSurDestruction(TSurDestructionXi AEvenement) = 0;
  virtual TSurOrdreColonnes GetSurOrdreColonnes() = 0;
  virtual void SetSurOrdreColonnes(TSurOrdreColonnes AEvenement) = 0;
  virtual TRef<IDrawControlManager> GetDrawControlManager() = 0;
  virtual void SetDrawControlManager(IDrawControlManager* AManager) = 0;
};

class TXiTableAffListe_;

// The data source of a display table: every operation calls the table's bound
// method or reads or writes a field. Once its table is gone it answers neutral values.
class TInterfaceurListe : public TImplemente<TObjetInterfacable, IInterfaceurListe> {
 public:
  explicit TInterfaceurListe(TXiTableAffListe_* AXi);

  uint16_t GetSensTris() override { return FSensTris; }
  void SetSensTris(uint16_t ASens) override { FSensTris = ASens; }
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool Deployer(uint32_t ANumero, bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) override;
  bool DeployerNumeros(std::span<const uint32_t> ANumeros, bool ADeployer, bool& AImposerSelection,
                       std::vector<uint32_t>& ASelection) override;
  bool ToutDeployer(bool ADeployer, bool& AImposerSelection, std::vector<uint32_t>& ASelection) override;
  bool EstToutDeploye() override;
  std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries) override;
  uint32_t GetPere(uint32_t ANumero) override;
  bool ArticleExiste(uint32_t ANumero) override;
  TIndexXi* GetIndexTri() override { return FIndexTri; }
  void SetIndexTri(TIndexXi* AIndex) override { FIndexTri = AIndex; }
  int32_t GetArborescent() override { return FArborescent; }
  void SetArborescent(int32_t AValeur) override { FArborescent = AValeur; }
  TSurModificationXi GetSurModification() override { return FSurModification; }
  void SetSurModification(TSurModificationXi AEvenement) override { FSurModification = std::move(AEvenement); }
  TSurDestructionXi GetSurDestruction() override { return FSurDestruction; }
  void SetSurDestruction(TSurDestructionXi AEvenement) override { FSurDestruction = std::move(AEvenement); }
  TSurOrdreColonnes GetSurOrdreColonnes() override { return FSurOrdreColonnes; }
  void SetSurOrdreColonnes(TSurOrdreColonnes AEvenement) override { FSurOrdreColonnes = std::move(AEvenement); }
  TRef<IDrawControlManager> GetDrawControlManager() override { return FDrawControlManager; }
  void SetDrawControlManager(IDrawControlManager* AManager) override { FDrawControlManager = TRef(AManager); }

  // The table is going: nothing refers to it any more.
  void DetacherTable() noexcept;

 private:
  TSurModificationXi FSurModification;
  TSurDestructionXi FSurDestruction;
  TIndexXi* FIndexTri = nullptr;
  int32_t FArborescent = 0;
  TXiTableAffListe_* FXi;
  TRef<IDrawControlManager> FDrawControlManager;
  uint16_t FSensTris = 0x0101;
  TSurOrdreColonnes FSurOrdreColonnes;
};

// Tells the data source's modification event of every change of the table.
class THookXiModification : public THookXi {
 public:
  THookXiModification(TCustomXi* AXi, IInterfaceurListe* AInterfaceur) : THookXi(AXi), FInterfaceur(AInterfaceur) {}
  void ApresAjout(uint32_t ANumero) override;
  void ApresModification(uint32_t ANumero) override;
  // A batch is told once, with all its numbers.
  bool PrendModificationEnLot(const TInfoChamp*) const override { return true; }
  void ApresModificationEnLot(const TInfoChamp* AChamp, std::span<const uint32_t> ANumeros) override;
  void ApresSuppression(std::span<const uint32_t> ANumeros) override;
  void SurVidage() override;
  TEtatHook DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHook) override {}
  void ValiderTransaction(TEtatHook) override {}
  void DetacherInterfaceur() noexcept { FInterfaceur = nullptr; }

 private:
  IInterfaceurListe* FInterfaceur;  // not counted: the table holds it
  void Signaler(std::span<const uint32_t> ANumeros, int32_t AGenre);
};

class TXiTableAffListe_ : public TCustomXi {
 public:
  explicit TXiTableAffListe_(const TDescriptionArticle& ADescription);

  virtual void SurChangementOrdreColonnes(const std::vector<String>& ANoms);
  virtual bool CalculerVisibilite(uint32_t ANumero);
  virtual bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) = 0;
  // The display order of two records.
  virtual int32_t ComparerPourTri(const void* A, const void* B) = 0;
  virtual bool EstDeployable(uint32_t ANumero, const void* AContenu);
  virtual void SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye);
  virtual bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos);
  virtual bool Deployer(uint32_t ANumero, bool AValeur, bool& AImposerSelection, std::vector<uint32_t>& ASelection);
  virtual bool ToutDeployer(bool AValeur, bool& AImposerSelection, std::vector<uint32_t>& ASelection);
  virtual std::vector<uint32_t> GetListeFils(uint32_t ANumeroPere, bool AFilsDirects, bool ATries);
  virtual uint32_t GetPere(uint32_t ANumero);
  virtual bool EstArborescente();
  virtual void SetArborescente(bool AValeur);
  virtual bool EstToutDeploye();
  virtual void GetSelectionApresDeploiement(bool& AImposerSelection, std::vector<uint32_t>& ASelection);

  // Binds the display fields (each name may be empty) and builds the sort
  // index of the visible rows and the sort fields.
  void DefinirChamps(const String& APere, const String& ADeployable, const String& ADeploye, const String& AValeurTri,
                     const String& AVisible);
  // The parent-aware sort field of a hierarchical table, else the plain one.
  TRef<IChampTri> GetChampTri() const;
  // Nil without a bound visibility field.
  TRef<IMajChampBool> GetCalculVisible();
  TIndexXi* GetIndexTri() const;
  void SetIndexTri(TIndexXi* AIndex);
  // The direction of sort cursor 1 or 2: 1 or -1 (1 for any other cursor).
  int32_t GetOptionInterfaceur(int32_t ACurseur) const;
  int32_t GetRangTri(uint32_t ANumero) const;
  uint32_t GetNumeroTri(int32_t ARang) const;
  int32_t GetNombreTri() const;
  TIndexComparaison_* GetIndexParente();
  bool FixerDeploye(uint32_t ANumero, void* ATampon, bool AValeur);
  bool DeployerNumeros(std::span<const uint32_t> ANumeros, bool AValeur, bool& AImposerSelection,
                       std::vector<uint32_t>& ASelection);
  const TRef<IInterfaceurListe>& GetInterfaceurListe() const noexcept { return FInterfaceur; }

  // The display fields of a record: 0 or false when unbound.
  uint32_t GetNumeroPere(const void* AContenu) const;
  bool EstDeploye(const void* AContenu) const;
  bool EstVisible(const void* AContenu) const;
  void SetDeploye(void* AContenu, bool AValeur) const;

 protected:
  ~TXiTableAffListe_() override;

  TRef<IInterfaceurListe> FInterfaceur;
  TInterfaceurListe* FObjetInterfaceur;    // the object FInterfaceur holds
  THookXiModification* FHookModification;  // made by the table (CreerHook), which frees it
  TRef<IMajChampBool> FCalculVisible;
  TRef<IChampTri> FChampTri;
  TRef<IChampTri> FChampTriParente;
  TInfoChamp* FChampParent = nullptr;
  TInfoChamp* FChampDeployable = nullptr;
  TInfoChamp* FChampDeploye = nullptr;
  TInfoChamp* FChampVisible = nullptr;
  TIndexComparaison_* FIndexParente = nullptr;
  bool FSelection = false;  // a selection display table is attached

 private:
  // Runs the visibility calculator when there is one.
  void RecalculerVisibilite();
};

// The typed display table of records T; its typed hooks are the ones to override.
template <class T>
class TXiTableAffListe : public TXiType<T, TXiTableAffListe_> {
  using TBase = TXiType<T, TXiTableAffListe_>;

 public:
  virtual int32_t ComparerPourTri(const T&, const T&) { return 0; }
  virtual bool EstDeployable(uint32_t ANumero, const T& AContenu) {
    return TXiTableAffListe_::EstDeployable(ANumero, &AContenu);
  }
  virtual void SurDeploiementArticle(uint32_t, const T&, bool) {}
  virtual bool CalculerVisibiliteArticle(uint32_t, const T&) { return true; }

  int32_t ComparerPourTri(const void* A, const void* B) final {
    return ComparerPourTri(*static_cast<const T*>(A), *static_cast<const T*>(B));
  }
  bool EstDeployable(uint32_t ANumero, const void* AContenu) final {
    return EstDeployable(ANumero, *static_cast<const T*>(AContenu));
  }
  void SurDeploiementArticle(uint32_t ANumero, const void* AContenu, bool ADeploye) final {
    SurDeploiementArticle(ANumero, *static_cast<const T*>(AContenu), ADeploye);
  }
  bool CalculerVisibiliteArticle(uint32_t ANumero, const void* AContenu) final {
    return CalculerVisibiliteArticle(ANumero, *static_cast<const T*>(AContenu));
  }

  TRef<IChampTri> CreerChampTriType(const String& AChampValeurTri) {
    return CreerChampTri(this, AChampValeurTri, [this](const void* a, const void* b) { return ComparerPourTri(a, b); });
  }
  TRef<IChampTri> CreerChampTriAvecParenteType(const String& AChampValeurTri, const String& AChampParent) {
    return CreerChampTriAvecParente(this, AChampValeurTri, AChampParent,
                                    [this](const void* a, const void* b) { return ComparerPourTri(a, b); });
  }
  TIndexComparaison<T>* CreerIndex(const std::vector<String>& AChamps, bool AUnique,
                                   const String& AChampFiltre = String()) {
    return ::CreerIndex<T>(this, AChamps, AUnique, AChampFiltre);
  }
  TEnumerateurXi Enumerer() { return EnumererXi(this); }
};
