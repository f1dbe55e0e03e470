// The self-closing drop-down list that a combo box primitive (PrimitivesChoix.h)
// opens under its box: a list box in a window of its own, over the others,
// placed under the box (or above it when there is more room there, shortened
// to the room of the work area), that takes the focus and closes itself when
// it loses it outside the box, on Escape, or when the application loses the
// activation. Enter validates the selected item (OnHide, then OnCloseAccept);
// a click validates the item under the mouse and hides once more (OnHide,
// OnCloseAccept, OnHide). The item under the mouse is framed.
//
// TAutoCloseListBoxAbstractLinker gives it to the primitives through their
// abstract list (TAbstractAutoCloseListBox).
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/ListBox.h"
#include "controls/PrimitivesChoix.h"

class TAutoCloseListBox : public TKVListBox {
 public:
  using TDrawItemEvent = TAbstractAutoCloseListBox::TDrawItemEvent;
  using TEvenementListe = std::function<void(TAutoCloseListBox* ASender)>;

  explicit TAutoCloseListBox(TComponent* AOwner);
  ~TAutoCloseListBox() override;

  void SetParent(TWinControl* AParent) override;
  int32_t GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int32_t ANombre) { FDropDownCount = std::max(1, ANombre); }
  // The box the list belongs to, in the parent's client coordinates.
  const TRect& GetComboRect() const { return FComboRect; }
  void SetComboRect(const TRect& R) { FComboRect = R; }
  // The list's width for its items.
  int32_t LargeurListe();
  // Drops the list down under a box at APosition (the parent's client
  // coordinates) of the reference size, with the items and the one selected.
  void Deroulement(TPoint APosition, const std::vector<String>& AItems, int32_t ALargeurReference,
                   int32_t AHauteurReference, int32_t AItemIndex);
  void Masquer();
  void Valider();
  // One item down (True) or up.
  void DeplacerSelection(bool ABas);
  // The list's bounds on the screen, as last dropped down.
  const TRect& RectEcran() const { return FRectEcran; }

  std::function<void(TComponent*)> OnCloseAccept;
  std::function<void(TComponent*)> OnHide;
  // Draws the items (the list, the index, the rectangle, selected or not).
  std::function<void(TAutoCloseListBox*, TCanvas&, int32_t, const TRect&, bool)> OnDrawItemListe;

 protected:
  bool EvenementListe(QObject* ACible, QEvent* AEvenement) override;
  bool DessinerElement(TCanvas& ACanvas, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat) override;

 private:
  void PerteFocus();
  void AppliquerFenetre();
  int32_t FDropDownCount = 8;
  TRect FComboRect;
  TRect FRectEcran;
  int32_t FSurvole = -1;
  bool FNeVaPlus = false;
};

class TAutoCloseListBoxAbstractLinker : public TAbstractAutoCloseListBox {
 public:
  // The list is made with the owner as its owner and parent.
  explicit TAutoCloseListBoxAbstractLinker(TWinControl* AOwner);
  ~TAutoCloseListBoxAbstractLinker() override;
  TAutoCloseListBox* Liste() const { return FListe.data(); }

  TEvenementListe GetSurValidation() override { return FValidation; }
  void SetSurValidation(TEvenementListe AEvenement) override { FValidation = std::move(AEvenement); }
  TEvenementListe GetSurMasquage() override { return FMasquage; }
  void SetSurMasquage(TEvenementListe AEvenement) override { FMasquage = std::move(AEvenement); }
  TDrawItemEvent GetSurDessinElement() override { return FDessin; }
  void SetSurDessinElement(TDrawItemEvent AEvenement) override;
  int32_t GetItemIndex() override;
  void SetItemIndex(int32_t AIndex) override;
  TFont& GetFont() override;
  TCanvas& GetCanvas() override;
  void SetDropDownCount(int32_t ANombre) override;
  void SetBoundsRect(const TRect& R) override;
  void SetComboRect(const TRect& R) override;
  void Hide() override;
  void DropDown(TPoint APoint, const std::vector<String>& AItems, int32_t ALargeur, int32_t AHauteur,
                int32_t AItemIndex) override;

 private:
  // Its owner may free it first.
  QPointer<TAutoCloseListBox> FListe;
  TEvenementListe FValidation;
  TEvenementListe FMasquage;
  TDrawItemEvent FDessin;
  TCanvas* FCanvasDessin = nullptr;
};
