// What the lists of the machine's settings administration and of its dialogs
// share: a column whose cells a function draws, and a list grid of the
// discovery screens' kind (a title row, selection by click or arrows,
// validation by double click or Enter).
#pragma once

#include <cstdint>
#include <functional>

#include "discovery_qt/GrilleDecouverte.h"
#include "grid_qt/InfoColonne.h"

class TInfoColonneAdminWindows : public TInfoColonne {
 public:
  using TDessin = std::function<void(int32_t ARow, TRect& ARect, TListRQTDrawState AEtat)>;
  TInfoColonneAdminWindows(StringView ANom, const String& ATitre, int32_t ALargeur, TDessin ADessin)
      : TInfoColonne(String(ANom), ATitre, ATitre, ALargeur, String(), false, nullptr), FDessin(std::move(ADessin)) {}
  // ADessin may be empty for a column that draws its cells itself.
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    if (FDessin) FDessin(ARow, ARect, AEtat);
  }
  // The creation row is drawn by the same function (its row is the one below the title).
  void DessinerCelluleCreation(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    if (FDessin) FDessin(ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    DessinerTexteCellule(GetGrille(), ARect, TitreLong, AEtat, {TFontStyle::fsBold});
  }

 private:
  TDessin FDessin;
};

class TKVCheckBox;
class TKVLabel;

// A word-wrapped label aligned in its parent.
TKVLabel* LibelleAdminWindows(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t AHauteur);
// A check box at a place, 200 pixels wide.
TKVCheckBox* CaseAdminWindows(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y);
// The margins of a control aligned in a dialog.
void AvecMargesDialogue(TControl* AControle);
// A read-only list grid filling AParent (alClient).
TGrilleDecouverte* GrilleAdminWindows(TWinControl* AParent, StringView ANom);

// A data row's text, one line of the row's height per line of the text, on AFond unless selected (the
// cell of a row past the data is only filled).
void DessinerLigneAdminWindows(TGrilleDecouverte* AGrille, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat,
                               const String& ATexte, TColor ACouleur = clNone, TAlignment AAlignement = taLeftJustify,
                               TColor AFond = clNone);
// A column of plain texts: ATexte(data row from 1) for each data row, the fixed rows' other cells empty.
void AjouterColonneTexte(TGrilleDecouverte* AGrille, StringView ANom, const String& ATitre, int32_t ALargeur,
                         std::function<String(int32_t ALigne)> ATexte);
