// The tab strip of the main window and the settings screens: one tab per
// visible object of a display collection (ObjetsAffichage.h). A click
// activates the tab's page; a right click, or resting the mouse 1.5 s on a
// text tab, opens a drop-down menu of its child pages. When the captions do
// not fit the strip takes the short captions, then shrinks every tab but the
// current one in proportion. A dotted address ("Serveur.Securite.Adresses")
// activates a page and its owners.
//
// Timing: the hover delay counts ticks of one control timer shared by the
// tabs (TUTabTimer, on MinuterieControle.h: tests move it by hand); "a menu
// closed less than 1.5 s ago" reads the graphic environment's clock. A hover menu is closed
// with QMenu::close when the mouse leaves it for another window.
//
// GUI thread only. The control owns its tabs; the collection stays its owner's
// and must outlive the control or be replaced first (SetCollection(nullptr)).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/GroupeDeTravail.h"
#include "drawing/Controles.h"
#include "drawing/OutilsDebug.h"
#include "drawing/Panneaux.h"

class TKVPopupMenu;
class TMenuItem;
class TKVControleCollectionAffichage;
class TUTabTimer;

enum class TOrientationGraphicTab : uint8_t { OGT_Horizontal, OGT_Vertical };
using enum TOrientationGraphicTab;

// The side a strip packs its tabs to: taLeftJustify or taRightJustify, the
// two sides of TAlignment (taCenter is refused with ERangeError).
class TLeftRight {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a TAlignment stands for it where it is one.
  TLeftRight(TAlignment AAlignement);
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator TAlignment() const { return FAlignement; }

 private:
  TAlignment FAlignement;
};

// Asked whether the tab handles a context menu at APoint (client coordinates):
// AGere set to true takes the request.
using TContextPopupEvent = std::function<void(TComponent* ASender, TPoint APoint, bool& AGere)>;

using TNotifyQueryActionObjetAffichage =
    std::function<void(TComponent* ASender, TObjetAffichage* AObjetAffichage, bool& AActiver)>;
using TNotifyActionObjetAffichage = std::function<void(TComponent* ASender, TObjetAffichage* AObjetAffichage)>;

class TGraphicTab : public TGraphicControl {
 public:
  TGraphicTab(TKVControleCollectionAffichage* AControle, TObjetAffichage* AObjet);
  ~TGraphicTab() override;

  TObjetAffichage* Objet() const { return FObjet; }
  TKVControleCollectionAffichage* Controle() const { return FControle; }
  const String& Texte() const { return FTexte; }
  // A text tab (its object has no glyph): only these open drop-down menus.
  bool EstTexte() const { return FEstTexte; }
  bool Survole() const { return FSurvol; }
  bool BoutonGaucheEnfonce() const { return FGaucheEnfonce; }
  // Sets the text of a caption mode and the size it asks.
  void DefinirTexte(int32_t AMode);
  // The tab's width for a caption mode.
  virtual int32_t LargeurSelon(int32_t AMode);
  // Opens the drop-down menu when APoint (client coordinates) is on the tab
  // (on the text of the current tab); whether a menu opened. Returns once it closed.
  bool OuvrirMenu(TPoint APoint);
  // The drop-down menu of the tab (nil when the object has no visible child).
  virtual TKVPopupMenu* CreerMenu();
  virtual bool ReactivableSiCourant() { return false; }
  // Keeps an open menu while the mouse is at this point of the screen (descendants).
  virtual bool GardeMenuOuvert(TPoint) { return false; }
  // The hover timer ticks (also the tests' entry).
  void SourisEntree() override;
  void SourisSortie() override;

  // A context-menu request (right click, menu key): the tab sets it at its
  // creation to open its drop-down menu; its owner may put another rule.
  TContextPopupEvent OnContextPopup;

 protected:
  virtual void DessinerTexte();
  virtual void PeindreSeparateur();
  virtual void PeindreFondCourant();
  virtual void PeindreFondSurvole();
  virtual void PeindreFondNormal();
  virtual void PreparerPolice();
  virtual TRect RectTexte();

  void Paint() override;
  void Click() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;

 private:
  friend class TKVControleCollectionAffichage;
  friend class TUTabTimer;
  int32_t LargeurTexte(StringView ATexte) const;
  void Remplir(TColor ACouleur);
  void AjouterElements(TKVPopupMenu* AMenu, TMenuItem* AParent, TCollectionAffichage* ACollection);

  TKVControleCollectionAffichage* FControle;
  TObjetAffichage* FObjet;
  String FTexte;
  bool FEstTexte;
  bool FGaucheEnfonce = false;
  bool FSurvol = false;
  // The colour the last paint filled the tab with, under its text.
  TColor FFond = clNone;
};

class TKVControleCollectionAffichage : public TCustomPanel {
 public:
  enum class TypeLook : uint8_t { lookMainForm, lookParam };
  using enum TypeLook;

  explicit TKVControleCollectionAffichage(TComponent* AOwner);
  ~TKVControleCollectionAffichage() override;

  TCollectionAffichage* GetCollection() const { return FCollection; }
  void SetCollection(TCollectionAffichage* ACollection);
  TypeLook GetLook() const { return FLook; }
  void SetLook(TypeLook ALook);
  TLeftRight GetAlignmentOnglets() const { return FAlignement; }
  void SetAlignmentOnglets(TLeftRight AAlignement);
  TOrientationGraphicTab GetOrientation() const { return FOrientation; }
  void SetOrientation(TOrientationGraphicTab AOrientation);
  // 0: captions, 1: short captions.
  int32_t ModeLibelle() const { return FModeLibelle; }

  // The tabs, in reverse order of the collection.
  const std::vector<TGraphicTab*>& Onglets() const { return FOnglets; }
  TGraphicTab* OngletDe(const TObjetAffichage* AObjet) const;
  // Activates the page a path names; the tab, or nil when nothing changed.
  TGraphicTab* ActiverAdresse(StringView AAdresse, bool AForcer);
  // Brings the tabs in line with the collection (captionsOnly: only the captions).
  virtual void MettreAJour(bool ACaptionsSeules);
  void SetEnabled(bool AActif) override;

  // The object whose debug information the strip gives the developer tools (IInfoDebug); nil: none.
  void SetInfoDebug(IInfoDebug* AInfoDebug);

  TNotifyQueryActionObjetAffichage OnQueryPageActivate;
  TNotifyActionObjetAffichage OnPageActivate;
  TNotifyActionObjetAffichage OnPageEnter;
  TNotifyActionObjetAffichage OnPageLeave;

  // The hover delay before a menu opens and the timer's interval, in milliseconds.
  static constexpr int32_t CDelaiMenu = 1500;
  static constexpr int32_t CIntervalleMinuterie = 100;

 protected:
  virtual TGraphicTab* CreerOnglet(TObjetAffichage* AObjet);
  virtual void LibererOnglets();
  virtual void DisposerOnglets();
  virtual bool PeutActiver(TObjetAffichage* AObjet);
  virtual void PageActivee(TGraphicTab* AOnglet);
  virtual void ChangementModeLibelle() {}

  void Paint() override;
  void Resize() override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

 protected:
  // The colour of the strip where no tab is: that of the tabs at rest, so that the strip runs the control's width.
  virtual TColor CouleurFondBande() const;

 private:
  friend class TGraphicTab;
  friend class TUTabTimer;
  class TInfoDebugTransmis;
  TRef<TInfoDebugTransmis> FInfoDebug;
  TCollectionAffichage* FCollection = nullptr;
  TypeLook FLook = lookMainForm;
  TLeftRight FAlignement = taLeftJustify;
  TOrientationGraphicTab FOrientation = OGT_Horizontal;
  int32_t FModeLibelle = 0;
  std::vector<TGraphicTab*> FOnglets;
};
