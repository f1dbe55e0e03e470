// The grid's factory and registry of in-cell primitives, and the primitive
// classes it makes. Cells of a list hold small windowless primitives (buttons,
// combos, check boxes, radio buttons, switches, pictures, click zones) that the
// grid draws into its picture and hit-tests. The grid's primitives part
// (grid_qt/PrimitivesListe.h) implements the factory and the grid hands it to
// its data source, so display tables and columns can make primitives while a
// cell is painted.
//
// Drawing targets (the last argument of every factory): 0 the grid's picture,
// 1 the grid in direct mode, 2 and 3 the panel's first and second extra
// pictures; any other value makes nothing (nil).
//
//   if (auto m = Supports<IDrawControlManagerListe>(ASource->GetDrawControlManager()))
//     m->CreerCaseACocher(u"Actif"_s, u""_s, u"Actif"_s, [](TDrawControl*) { ... }, 0);
#pragma once

#include <cstdint>

#include "base/InfoChar.h"
#include "base/RefFaible.h"
#include "controls/PrimitivesChoix.h"
#include "controls/PrimitivesDessin.h"
#include "grid/XiTableAffListe.h"

class THtmlDocument;

// A primitive that keeps the regular font in the title rows (the title look is refused).
struct IRejetterLookTitre : IInterface {
  ORVIK_INTERFACE(IRejetterLookTitre, IInterface, "{467CA40D-AAA5-49A7-8070-338AB56E2497}")
};

// The in-cell button, with the two looks of the add button. Its pop-up menu, when
// it is one of ours, opens on the screen at the right of the button.
class TCellButton : public TDrawButton, public TCibleRefFaible {
 public:
  using TDrawButton::TDrawButton;
  void AfficherMenu(int32_t X, int32_t Y) override;
  // With FondPlein, the button's state background is filled under its picture in every state.
  void Paint() override;
  bool FondPlein = false;       // filled background
  bool AspectPlusRond = false;  // round plus-sign look
};

// The button over an HTML cell that opens the document's source (debug mode);
// the grid makes them at each paint and frees them at the next.
class THtmlDebugButton : public TCellButton {
 public:
  using TCellButton::TCellButton;
  THtmlDocument* Document = nullptr;  // not owned; the grid checks it still lives before use
};

// A button of a group of buttons sharing one cell.
class TCellGroupedButton : public TDrawGroupButtons {
 public:
  using TDrawGroupButtons::TDrawGroupButtons;
};

// A combo refuses the title look: it keeps the regular font in title rows.
class TCellComboBox : public TImplemente<TDrawCombobox, IRejetterLookTitre> {
 public:
  using TImplemente::TImplemente;
};

// An invisible click area.
class TCellZoneClick : public TTransparentZoneClick {
 public:
  using TTransparentZoneClick::TTransparentZoneClick;
};

struct IDrawControlManagerListe : IDrawControlManager {
  ORVIK_INTERFACE(IDrawControlManagerListe, IDrawControlManager, "{8A359B96-55B7-437C-A25D-4A513AE6C697}")
  virtual TDrawControl* CreerBoutonImage(const String& ANom, const String& ARessource, const String& AHint,
                                         TEvenementPrimitive AOnClick, uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonGroupe(const String& ANom, std::function<void(TDrawControl*, int32_t)> AOnClick,
                                          uint8_t ACible) = 0;
  virtual TDrawControl* CreerComboBox(const String& ANom, const String& AHint, TDrawCombobox::TOnChange AOnChange,
                                      uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonAjout(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                                         bool AIgnore, uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonGlyphe(const String& ANom, TypeCodeChar ACode, const String& AHint,
                                          TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                          uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonDeuxGlyphes(const String& ANom, TypeCodeChar ACode1, TypeCodeChar ACode2,
                                               const String& AHint, TEvenementPrimitive AOnClick, int32_t ATaille,
                                               int32_t ALargeur, uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonCaracteres(const String& ANom, const TypeInfoChar& ACaractere1,
                                              const TypeInfoChar& ACaractere2, const String& AHint,
                                              TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                              uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonCaractere(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                             TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                             uint8_t ACible) = 0;
  virtual TDrawControl* CreerCaseACocher(const String& ANom, const String& ACaption, const String& AHint,
                                         TEvenementPrimitive AOnClick, uint8_t ACible) = 0;
  virtual TDrawControl* CreerBoutonRadio(const String& ANom, const String& ACaption, const String& AHint,
                                         int32_t AGroupe, TEvenementPrimitive AOnClick, uint8_t ACible) = 0;
  virtual TDrawControl* CreerInterrupteur(const String& ANom, const String& ATexte1, const String& ATexte2,
                                          const String& AHint, TEvenementPrimitive AOnClick, uint8_t ACible) = 0;
  virtual TDrawControl* CreerImageRessource(const String& ANom, const String& ARessource, const String& AHint,
                                            uint8_t ACible) = 0;
  virtual TDrawControl* CreerImageGlyphe(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                         int32_t ATaille, uint8_t ACible) = 0;
  virtual TDrawControl* CreerZoneClic(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                                      uint8_t ACible) = 0;
  virtual void ViderControlesDessin() = 0;
  // The former position of the primitive, -1 when it was not there.
  virtual int32_t RetirerControleDessin(TDrawControl* AControle) = 0;
  // Frees every primitive for which AEstDeClasse answers true, from the last to the first.
  virtual void SupprimerControlesDeClasse(const std::function<bool(TDrawControl*)>& AEstDeClasse) = 0;
};
