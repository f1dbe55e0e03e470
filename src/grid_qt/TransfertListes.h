// The two-list chooser: a left list (the origin) holds the elements not
// chosen, a right list (the destination) the chosen ones in an order the user
// may change. Four buttons move elements between them: ">>" the selected
// origin rows, "<<" the selected destination rows back, "Tous >" and
// "< Aucun" everything. Double clicks and drags move rows too, and the
// destination's arrow buttons or a drag inside it reorder it.
//
// Elements are the caller's 32-bit numbers: origin data row r shows the r-th
// element of the origin in ascending order, destination data row r the r-th
// element of the destination in its order; the caller's columns draw them. The
// caller may veto each element's passage and each transfer. Everything runs
// on the GUI thread.
//
//   auto* t = Creer<TKVSkinTransfert>(LFiche);
//   t->SetParent(LFiche);
//   t->AjouterColonne(true, TInfoColonne::CreateNom(u"2"_s, 180, u""_s).release());
//   for (uint32_t e : LElements) t->AjouterElement(e, EstChoisi(e), false);
//   t->SurRequetePassage = [](TComponent*, uint32_t e, TypeRequete) { return e != 7; };
//   t->Rafraichir();
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "base/Comparateurs.h"
#include "base/Ensemble.h"
#include "base/Liste.h"
#include "base/PetitsUtilitaires.h"
#include "controls/DragControlOrvik.h"
#include "controls/SkinPanel.h"
#include "grid_qt/SkinListe.h"

class TKVButton;
class TKVSkinTransfert;

inline constexpr TChaineRessource STransfertAjouter{u"Ajouter les lignes sélectionnées de la liste de gauche"};
inline constexpr TChaineRessource STransfertNonAjoutables{u"Ces lignes ne peuvent pas être ajoutées"};
inline constexpr TChaineRessource STransfertRetirer{u"Retirer les lignes sélectionnées de la liste de droite"};
inline constexpr TChaineRessource STransfertNonRetirables{
    u"Ces lignes ne peuvent pas être retirées de la liste de droite"};
inline constexpr TChaineRessource STransfertLigneNonDeposable{u"Cette ligne ne peut pas être déposée ici"};
inline constexpr TChaineRessource STransfertLignesNonDeposables{u"Ces lignes ne peuvent pas être déposées ici"};
inline constexpr TChaineRessource STransfertLigneNonDeplacable{u"Cette ligne ne peut pas être déplacée"};
inline constexpr TChaineRessource STransfertTout{u"Tous >"};
inline constexpr TChaineRessource STransfertAucun{u"< Aucun"};

enum class TypeListeSelection : uint8_t { Origine, Destination };

using TTriEvent = std::function<void(TComponent* Sender, uint32_t NouvelElementInf, uint32_t NouvelElementSup)>;
using TTriAcceptEvent = std::function<bool(TComponent* Sender, int32_t AOldPos, int32_t ANewPos)>;
using TRequeteAutoriser = std::function<bool(TComponent* Sender)>;
using TRequetePassage = std::function<bool(TComponent* Sender, uint32_t AElement, TypeRequete ATypeRequete)>;
using TRequeteTransfert = std::function<bool(TComponent* Sender, uint32_t Demandes, uint32_t Accordes)>;
using TPassageEvent = std::function<void(TComponent* Sender, const std::vector<uint32_t>& AListeElements)>;
// The text shown while dragging a row (its data row from 0).
using TInfoDragEvent = std::function<String(TComponent* Sender, int32_t ALigne)>;

// How the column choice dialog and other owners drive the control.
class ITransfertOrigineDestination {
 public:
  virtual TypeEnsemble<uint32_t> GetOrigine() = 0;
  virtual TypeListe<uint32_t> GetDestination() = 0;
  // Selected data rows of the destination list (from 1).
  virtual TypeEnsemble<uint32_t> GetSelectionDestination() = 0;
  // Positions from 0; outside the list raises the list's range error.
  virtual void DeplacerDestination(int32_t APos1, int32_t APos2) = 0;
  virtual void TrierDestination(TRef<IComparer<uint32_t>> AComparer) = 0;
  // Appends, even when present.
  virtual void AjouterDestination(uint32_t AElement) = 0;
  // False when it was there.
  virtual bool AjouterOrigine(uint32_t AElement) = 0;
  virtual void Vider() = 0;
  virtual void Rafraichir() = 0;
  virtual bool AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) = 0;
  virtual void RetirerElement(uint32_t AElement) = 0;
  // The destination's arrow buttons show exactly when an event is given.
  virtual void SetOnMoveItem(TTriEvent AEvent) = 0;
  virtual void SetLibellesBoutonsTout(const String& ALibelleTout, const String& ALibelleAucun) = 0;
  // The list takes the column (a descriptor: TAbstractInfoColonne); anything else is freed.
  virtual void AjouterColonne(bool ADestination, TAbstractInfoColonneBase* AColonne) = 0;
  virtual void ViderColonnes() = 0;
  virtual void RegrouperTitresColonnes() = 0;
  virtual TKVSkinTransfert* GetTransfert() = 0;
  virtual void SetOnListeChange(TNotifyEvent AEvent) = 0;
  virtual void SetSurRequetePassage(TRequetePassage AEvent) = 0;
  virtual void SetSurRequeteTransfert(TRequeteTransfert AEvent) = 0;
  virtual void SetOnAcceptMove(TTriAcceptEvent AEvent) = 0;
  virtual void SetSurInfoDragDestination(TInfoDragEvent AEvent) = 0;
  virtual void SetSurInfoDragOrigine(TInfoDragEvent AEvent) = 0;
  virtual void SetSurPassageVersOrigine(TPassageEvent AEvent) = 0;
  virtual void SetSurPassageVersDestination(TPassageEvent AEvent) = 0;
  virtual void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvent) = 0;
  virtual void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvent) = 0;

 protected:
  ~ITransfertOrigineDestination() = default;
};

// One of the two lists: it passes the grid's notifications to its control.
class TListeTransfert : public TKVSkinListe {
 public:
  TListeTransfert(TKVSkinTransfert* ATransfert, TypeListeSelection AZone);
  TypeListeSelection Zone() const noexcept { return FZone; }
  // The grid's notifications.
  void SelectionChangee() override;
  void DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  String SurDragTitle(const TListCoord& ACellule) override;
  bool DoDragCreate(const TListCoord& ACellule, TDragControlOrvik* ADrag) override;
  void DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                   const TListCoord& ACible) override;
  void DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo AGenre, const TListCoord& AOrigine,
                   const TListCoord& ACible) override;
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override;

 protected:
  void DoBoutonFlecheClick(int32_t ATag) override;

 private:
  TKVSkinTransfert* FTransfert;
  TypeListeSelection FZone;
};

class TKVSkinTransfert : public TKVSkinPanel, public ITransfertOrigineDestination {
 public:
  explicit TKVSkinTransfert(TComponent* AOwner);
  ~TKVSkinTransfert() override;

  // --- ITransfertOrigineDestination
  TypeEnsemble<uint32_t> GetOrigine() override { return FElementsOrigine; }
  TypeListe<uint32_t> GetDestination() override { return FElementsDestination; }
  TypeEnsemble<uint32_t> GetSelectionDestination() override;
  void DeplacerDestination(int32_t APos1, int32_t APos2) override;
  void TrierDestination(TRef<IComparer<uint32_t>> AComparer) override;
  void AjouterDestination(uint32_t AElement) override { FElementsDestination.Append(AElement); }
  bool AjouterOrigine(uint32_t AElement) override { return FElementsOrigine.Add(AElement); }
  void Vider() override;
  void Rafraichir() override;
  bool AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) override;
  void RetirerElement(uint32_t AElement) override;
  void SetOnMoveItem(TTriEvent AEvent) override;
  void SetLibellesBoutonsTout(const String& ALibelleTout, const String& ALibelleAucun) override;
  void AjouterColonne(bool ADestination, TAbstractInfoColonneBase* AColonne) override;
  void ViderColonnes() override;
  void RegrouperTitresColonnes() override;
  TKVSkinTransfert* GetTransfert() override { return this; }
  void SetOnListeChange(TNotifyEvent AEvent) override { OnListeChange = std::move(AEvent); }
  void SetSurRequetePassage(TRequetePassage AEvent) override { SurRequetePassage = std::move(AEvent); }
  void SetSurRequeteTransfert(TRequeteTransfert AEvent) override { SurRequeteTransfert = std::move(AEvent); }
  void SetOnAcceptMove(TTriAcceptEvent AEvent) override { OnAcceptMove = std::move(AEvent); }
  void SetSurInfoDragDestination(TInfoDragEvent AEvent) override { SurInfoDragDestination = std::move(AEvent); }
  void SetSurInfoDragOrigine(TInfoDragEvent AEvent) override { SurInfoDragOrigine = std::move(AEvent); }
  void SetSurPassageVersOrigine(TPassageEvent AEvent) override { SurPassageVersOrigine = std::move(AEvent); }
  void SetSurPassageVersDestination(TPassageEvent AEvent) override { SurPassageVersDestination = std::move(AEvent); }
  void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvent) override { SurAutoriserBoutonHaut = std::move(AEvent); }
  void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvent) override { SurAutoriserBoutonBas = std::move(AEvent); }

  // --- Moves (the buttons' actions)
  void TransfererSelectionVersDestination();
  void TransfererSelectionVersOrigine();
  void TransfererToutVersDestination();
  void TransfererToutVersOrigine();
  // Moves the selected destination rows by ADelta rows (through OnMoveItem).
  void DeplacerSelection(int32_t ADelta);
  void MettreAJourBoutons();
  // Lists and buttons placed over the client area, then the columns' widths.
  void DisposerControles();
  void AjusterColonnes();

  // --- Hints of elements: the first one recorded stays.
  void DefinirHintElement(uint32_t AElement, const String& ATexte);
  void ViderHintsElements() { FHintsElements.clear(); }
  String HintElement(uint32_t AElement) const;

  TListeTransfert* SkinListeOrigine() const noexcept { return FListeOrigine; }
  TListeTransfert* SkinListeDestination() const noexcept { return FListeDestination; }
  TListeTransfert* Liste(TypeListeSelection AZone) const noexcept {
    return AZone == TypeListeSelection::Origine ? FListeOrigine : FListeDestination;
  }
  TKVButton* BoutonTout() const noexcept { return FBoutonTout; }
  TKVButton* BoutonAucun() const noexcept { return FBoutonAucun; }
  TKVButton* BoutonAjouter() const noexcept { return FBoutonAjouter; }
  TKVButton* BoutonRetirer() const noexcept { return FBoutonRetirer; }
  // The element of a data row (from 1) of a list; 0 outside.
  uint32_t ElementDeLigne(TypeListeSelection AZone, int32_t ALigne) const;
  // The up and down arrows' states of the destination.
  void EtatBoutonsFleches(bool& ABas, bool& AHaut);

  // --- What the lists tell (TListeTransfert)
  void SurSelectionListe(TListeTransfert* AListe);
  void SurAppuiListe(TListeTransfert* AListe, TShiftState AShift);
  void SurRelachementListe(TListeTransfert* AListe);
  void SurDragInfosListe(TListeTransfert* AListe, TDragControlOrvik* ADrag, TDragState AEtat,
                         const TListCoord& AOrigine, const TListCoord& ACible);
  void SurDropListe(TListeTransfert* AListe, TDropTargetInfo AGenre, const TListCoord& AOrigine,
                    const TListCoord& ACible);
  // What a drag over the destination from the origin, over the origin from the
  // destination, or inside the destination would show: accepted, look, hint, drop line.
  struct TypeRetourDrag {
    bool Accepte = false;
    TDragAction Aspect = dlaAucun;
    String Hint;
    TDragControlOrvik::TDropLinePosition Ligne = TDragControlOrvik::dlpNone;
  };
  TypeRetourDrag DragVersAutreListe(TypeListeSelection ACible);
  TypeRetourDrag DragDansDestination(int32_t ALigneOrigine, int32_t ALigneCible);

  // --- Events (the control is the Sender)
  TNotifyEvent OnListeChange;
  TTriEvent OnMoveItem;
  TTriAcceptEvent OnAcceptMove;
  TRequetePassage SurRequetePassage;
  TRequeteTransfert SurRequeteTransfert;
  TNotifyEvent SurSelectionOrigine, SurSelectionDestination;
  // The lists' row pointer and deletion notifications, raised with the control as sender: the owner whose
  // columns read its current element positions it here (as for a list of its own).
  TRequeteEvent SurAvancerOrigine, SurAvancerDestination, SurAccederAuPremierOrigine, SurAccederAuPremierDestination;
  TNotifyEvent SurSauverOrigine, SurRestaurerOrigine, SurSauverDestination, SurRestaurerDestination;
  TNotifyEvent SurSuppressionOrigine, SurSuppressionDestination;
  TInfoDragEvent SurInfoDragOrigine, SurInfoDragDestination;
  TPassageEvent SurPassageVersOrigine, SurPassageVersDestination;
  TRequeteAutoriser SurAutoriserBoutonHaut, SurAutoriserBoutonBas;
  bool ToutSelectionnerSurToutTransferer = false;
  // Replaces the default sharing of the lists' widths between their columns.
  TNotifyEvent SurAjusterColonnes;

 protected:
  void DoPostResize() override;

 private:
  TKVButton* FBoutonTout = nullptr;
  TKVButton* FBoutonAucun = nullptr;
  TKVButton* FBoutonAjouter = nullptr;
  TKVButton* FBoutonRetirer = nullptr;
  TKVSkinPanel* FPanneauBoutons = nullptr;
  TListeTransfert* FListeOrigine = nullptr;
  TListeTransfert* FListeDestination = nullptr;
  bool FDoubleClic = false;
  std::map<uint32_t, String> FHintsElements;
  TypeEnsemble<uint32_t> FElementsOrigine;
  TypeListe<uint32_t> FElementsDestination;

  TListeTransfert* CreerListe(TypeListeSelection AZone, const String& ANom);
  TKVButton* CreerBouton(const String& ACaption, void (TKVSkinTransfert::*AAction)());
  bool Passe(uint32_t AElement, TypeRequete ARequete);
  // ">>" and "Tous >": the passed candidates leave the origin for the end of the destination.
  void PasserVersDestination(const std::vector<uint32_t>& ACandidats, TypeRequete ARequete);
  // The passed and refused elements of candidates (each ascending), and whether the transfer may go ahead.
  bool Trier(const std::vector<uint32_t>& ACandidats, TypeRequete ARequete, TypeEnsemble<uint32_t>& APasses,
             TypeEnsemble<uint32_t>& ARefuses);
  std::vector<uint32_t> ElementsSelectionnes(TypeListeSelection AZone) const;
  void SelectionnerElements(TypeListeSelection AZone, const TypeEnsemble<uint32_t>& AElements);
  void ViderSelection(TypeListeSelection AZone);
  void ToutSelectionner(TypeListeSelection AZone);
  void MajNombresLignes();
  void RetirerLigne(TOrvikListe& AGrille, int32_t ALigne);
};
