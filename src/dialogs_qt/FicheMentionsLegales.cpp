/*
 * Shows a modal list of third-party components, each with its name and licence as clickable
 * labels. A mode is turned into a bit mask that selects rows of a constant table; Preparer creates
 * two labels per selected row, copied from two hidden model labels. Placement waits until DoShow,
 * where Disposer measures the texts, stacks the lines and accumulates the needed size in FTaille,
 * from which the window is then sized. Clicks find their link through the entry's index in
 * FComposants, so that list must keep its order while the labels exist.
 */
#include "FicheMentionsLegales.h"

#include <algorithm>
#include <memory>

#include "OutilsDialogues.h"
#include "base/Format.h"
#include "controls/ControlesStandard.h"
#include "controls/Curseurs.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

namespace {
// Top left corner of the list: the first component line starts where the hidden name model stands,
// and each following one is placed below it.
constexpr int32_t CGaucheModeleMentions = 12;
constexpr int32_t CHautModeleMentions = 36;
constexpr int32_t CHauteurPanelFermerMentions = 34;

constexpr const char16_t* CMit = u"(MIT license)";
constexpr const char16_t* CLienMit = u"https://opensource.org/licenses/MIT";
constexpr const char16_t* CBsd = u"(New BSD License)";
constexpr const char16_t* CLienBsd = u"https://opensource.org/licenses/BSD-3-Clause";
constexpr const char16_t* CApache = u"(Apache License, Version 2.0)";
constexpr const char16_t* CLienApache = u"https://www.apache.org/licenses/LICENSE-2.0";
}  // namespace

// The order matters: row r is selected by bit r + 1 of the mask, and mode 1 keeps the first seven
// rows, so a row inserted among them pushes another out of that mode. An empty link makes the text
// plain instead of clickable, as for the name in the QR Code trademark row.
const std::array<TComposantMentionLegale, CNombreComposantsMentionsLegales> CComposantsMentionsLegales = {{
    {u"Chromium Embedded Framework, interface C++", u"https://bitbucket.org/chromiumembedded/cef",
     u"(Mozilla Public Licence 1.1)", u"https://www.mozilla.org/MPL/1.1/"},
    {u"Chromium Embedded Framework", u"https://bitbucket.org/chromiumembedded/cef", CBsd, CLienBsd},
    {u"TinyMCE", u"https://www.tiny.cloud/", u"(GNU Lesser General Public License, version 2.1)",
     u"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
    {u"ICU", u"https://icu.unicode.org/", u"(Unicode license)", u"https://www.unicode.org/copyright.html"},
    {u"jQuery", u"https://jquery.com/", CMit, CLienMit},
    {u"jQuery MouseWheel", u"https://github.com/jquery/jquery-mousewheel", CMit, CLienMit},
    {u"jQuery UI", u"https://jqueryui.com/", CMit, CLienMit},
    {u"jQuery QR Code", u"https://github.com/jeromeetienne/jquery-qrcode", CMit, CLienMit},
    {u"QR Code Generator", u"https://github.com/kazuhikoarase/qrcode-generator", CMit, CLienMit},
    {u"QR Code is registered trademark of", u"", u"DENSO WAVE INCORPORATED.", u"https://www.qrcode.com/"},
    {u"jQuery File Upload", u"https://github.com/blueimp/jQuery-File-Upload", CMit, CLienMit},
    {u"jQuery UI Touch Punch", u"https://github.com/furf/jquery-ui-touch-punch", CMit, CLienMit},
    {u"Forge-JS", u"https://github.com/digitalbazaar/forge", CBsd, CLienBsd},
    {u"Pako", u"https://github.com/nodeca/pako", CMit, CLienMit},
    {u"Materialize CSS", u"https://materializecss.com/", CMit, CLienMit},
    {u"Montserrat Font Project", u"https://github.com/JulietaUla/Montserrat", u"(SIL Openfontlicense1.1)",
     u"https://openfontlicense.org/"},
    {u"Es6-promise", u"https://github.com/stefanpenner/es6-promise", CMit, CLienMit},
    {u"Katex", u"https://katex.org/", CMit, CLienMit},
    {u"MathQuill", u"https://mathquill.com/", u"(Mozilla Public License v 2.0)", u"https://www.mozilla.org/MPL/2.0/"},
    {u"Html2canvas", u"https://html2canvas.hertzen.com/", CMit, CLienMit},
    {u"UPNG", u"https://github.com/photopea/UPNG.js", CMit, CLienMit},
    {u"UZIP", u"https://github.com/photopea/UZIP.js", CMit, CLienMit},
    {u"jsPDF", u"https://github.com/parallax/jsPDF", CMit, CLienMit},
    {u"videojs", u"https://videojs.com/", CApache, CLienApache},
    {u"videojs-record", u"https://github.com/collab-project/videojs-record", u"(MIT Licence)", CLienMit},
    {u"sheetjs", u"https://sheetjs.com/", CApache, CLienApache},
}};

// Bit 0 is left unused. For a count of 26, the full mask has bits 1 to 26 set. The 32-bit type
// leaves room for 31 components at most.
uint32_t MasqueMentionsLegales(uint8_t AMode) {
  switch (AMode) {
    case 0:
    case 2:
    case 3:
      return ((uint32_t{1} << CNombreComposantsMentionsLegales) - 1) << 1;
    case 1:
      // (128 - 1) << 1 gives 254, that is bits 1 to 7: the rows from the first down to jQuery UI.
      return ((uint32_t{1} << 7) - 1) << 1;
    default:
      // An unknown mode selects nothing: the form then shows its introduction and the close button
      // alone.
      return 0;
  }
}

TFicheMentionsLegales::TFicheMentionsLegales(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheMentionsLegales");
  SetMinWidth(100);
  SetMinHeight(100);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(420);
  SetClientHeight(200);
  LabelExplication = Creer<TKVLabel>(this);
  LabelExplication->SetName(u"LabelExplication");
  LabelExplication->SetParent(this);
  LabelExplication->SetBounds(5, 10, 400, 16);
  LabelModele = Creer<TKVLabel>(this);
  LabelModele->SetName(u"LabelModele");
  LabelModele->SetParent(this);
  LabelModele->SetBounds(CGaucheModeleMentions, CHautModeleMentions, 100, 16);
  LabelInfoModele = Creer<TKVLabel>(this);
  LabelInfoModele->SetName(u"LabelInfoModele");
  LabelInfoModele->SetParent(this);
  LabelInfoModele->SetBounds(CGaucheModeleMentions + 120, CHautModeleMentions, 100, 16);
  PanelFermer = CreerPanneauFiche(this, u"PanelFermer");
  // The panel starts at 200 - 34 = 166, flush with the bottom of the provisional 420 x 200 area;
  // DoShow sets its bounds again once the final size is known.
  PanelFermer->SetBounds(0, 200 - CHauteurPanelFermerMentions, 420, CHauteurPanelFermerMentions);
  PanelFermer->SetAnchors(TAnchors{akLeft, akRight, akBottom});
  BtnFermer = Creer<TKVButton>(PanelFermer);
  BtnFermer->SetName(u"BtnFermer");
  BtnFermer->SetParent(PanelFermer);
  BtnFermer->SetAutoSize(false);
  BtnFermer->SetBounds(0, 6, 69, 22);
  BtnFermer->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };

  // KVSkinFormArrondieCreate.
  SetCaption(ChargerRessource(SMentionsLegalesTitre));
  BtnFermer->SetCaption(ChargerRessource(SMentionsLegalesFermer));
  // The models: names a bold underlined link, licences a link.
  LabelModele->Font().SetColor(CouleurLien());
  LabelModele->Font().SetStyle(TFontStyles{fsBold, fsUnderline});
  LabelModele->PoliceModifiee();
  LabelInfoModele->Font().SetColor(CouleurLien());
  LabelInfoModele->PoliceModifiee();
  for (TKVLabel* L : {LabelModele, LabelInfoModele}) AppliquerCurseur(L, CurseurClic);
}

// Takes parent, font, alignment and vertical margins from the model, but no position: Disposer
// gives it. AEntree is the index the entry will have in FComposants, and ALicence tells which of
// its two links a click opens.
TKVLabel* TFicheMentionsLegales::DupliquerLabel(TKVLabel* AModele, StringView ATexte, StringView ALien, size_t AEntree,
                                                bool ALicence) {
  auto* L = Creer<TKVLabel>(AModele->GetOwner());
  L->SetParent(AModele->GetParent());
  L->Font().Assign(AModele->Font());
  L->SetAlignment(AModele->GetAlignment());
  L->SetAutoSize(false);
  L->SetAnchors(TAnchors{akLeft, akTop});
  L->SetMargins(TMargins{0, AModele->GetMargins().Top, 0, AModele->GetMargins().Bottom});
  L->SetCaption(ATexte);
  if (!ALien.empty()) {
    // The handler keeps an index and not a pointer to the entry, because FComposants may move its
    // elements as it grows.
    L->OnClick = [this, AEntree, ALicence](TComponent*) {
      if (ALicence)
        OuvrirLienLicence(AEntree);
      else
        OuvrirLienNom(AEntree);
    };
    AppliquerCurseur(L, CurseurClic);
  } else {
    // Not a link: the text's colour, no underline.
    L->Font().SetColor(CouleurTexteSelonEtat(true));
    TFontStyles S = L->Font().GetStyle();
    // Only the underline goes: a name without a link stays bold like its model.
    S.Exclude(fsUnderline);
    L->Font().SetStyle(S);
    AppliquerCurseur(L, crDefault);
  }
  L->PoliceModifiee();
  return L;
}

void TFicheMentionsLegales::Preparer(uint8_t AMode, StringView ALibelleApplication) {
  // Tells DoShow that the content is chosen, so that it does not load the default list over it.
  FPrepare = true;
  FLibelleApplication = ALibelleApplication;
  LabelModele->SetVisible(false);
  LabelInfoModele->SetVisible(false);
  FMasque = MasqueMentionsLegales(AMode);
  FComposants.clear();
  for (size_t r = 0; r < CComposantsMentionsLegales.size(); ++r) {
    // Row 0 tests the value 2 and row 6 the value 128; with the mask 254 of mode 1, row 7 tests
    // 256 and is skipped.
    if ((FMasque & (uint32_t{1} << (r + 1))) == 0) continue;
    const TComposantMentionLegale& c = CComposantsMentionsLegales[r];
    TEntree e{nullptr, c.Nom, c.Lien, nullptr, c.Licence, c.LienLicence};
    // The size before the insertion is the index this entry is about to receive; the labels need
    // it now for their click handlers.
    const size_t i = FComposants.size();
    e.LabelNom = DupliquerLabel(LabelModele, e.Nom, e.Lien, i, false);
    e.LabelLicence = DupliquerLabel(LabelInfoModele, e.Licence, e.LienLicence, i, true);
    FComposants.push_back(std::move(e));
  }
}

// Automatic sizing is switched on just long enough to fit the label to its text, then off so that
// the measured size stays. FTaille grows to the farthest right and bottom edges plus 4: a label at
// 12, 150 wide, asks for a width of 166.
void TFicheMentionsLegales::PlacerLabel(TKVLabel* ALabel, int32_t X, int32_t Y) {
  ALabel->SetLeft(X);
  ALabel->SetTop(Y);
  ALabel->SetAutoSize(true);
  ALabel->AdjustBounds();
  ALabel->SetAutoSize(false);
  FTaille.cx = std::max(FTaille.cx, ALabel->GetLeft() + ALabel->GetWidth() + 4);
  FTaille.cy = std::max(FTaille.cy, ALabel->GetTop() + ALabel->GetHeight() + 4);
}

void TFicheMentionsLegales::Disposer() {
  // Starts again from zero, so that a second display does not keep the size of the first.
  FTaille = TSize{0, 0};
  String LIntroduction;
  // The singular wording is for exactly one component; an empty list takes the plural one.
  if (FComposants.size() == 1)
    LIntroduction = FLibelleApplication.empty()
                        ? ChargerRessource(SMentionsLegalesUnComposantSansApplication)
                        : Format(ChargerRessource(SMentionsLegalesUnComposant), {FLibelleApplication});
  else
    LIntroduction = FLibelleApplication.empty()
                        ? ChargerRessource(SMentionsLegalesComposantsSansApplication)
                        : Format(ChargerRessource(SMentionsLegalesComposants), {FLibelleApplication});
  LabelExplication->SetCaption(LIntroduction);
  PlacerLabel(LabelExplication, LabelExplication->GetLeft(), LabelExplication->GetTop());
  int32_t LLargeurLigne = 0;
  int32_t Y = LabelModele->GetTop();
  for (TEntree& e : FComposants) {
    // The name must be placed first, since the licence starts 4 after its measured width: a name
    // at 12, 150 wide, puts the licence at 166. Licences therefore follow their names and do not
    // form a column.
    PlacerLabel(e.LabelNom, LabelModele->GetLeft(), Y);
    PlacerLabel(e.LabelLicence, e.LabelNom->GetLeft() + e.LabelNom->GetWidth() + 4, Y);
    LLargeurLigne =
        std::max(LLargeurLigne, e.LabelLicence->GetLeft() + e.LabelLicence->GetWidth() - LabelModele->GetLeft());
    // With names 16 high, the lines start at 36, 56, 76 and so on.
    Y += e.LabelNom->GetHeight() + 4;
  }
  FTaille.cx = std::max(FTaille.cx, LabelModele->GetLeft() + LLargeurLigne);
  // Added once all labels are placed, because PlacerLabel takes maxima: room for the button panel,
  // 34, and 16 of spacing.
  FTaille.cy += PanelFermer->GetHeight() + 16;
}

void TFicheMentionsLegales::OuvrirLienNom(size_t AEntree) {
  // An index outside the list or an entry without a link does nothing.
  if (AEntree < FComposants.size() && !FComposants[AEntree].Lien.empty()) OuvrirLien(FComposants[AEntree].Lien);
}

void TFicheMentionsLegales::OuvrirLienLicence(size_t AEntree) {
  if (AEntree < FComposants.size() && !FComposants[AEntree].LienLicence.empty())
    OuvrirLien(FComposants[AEntree].LienLicence);
}

void TFicheMentionsLegales::DoShow() {
  // A form shown without Preparer gets the complete list and the introduction that names no
  // application.
  if (!FPrepare) Preparer(0, u"");
  Disposer();
  // The client area is sized first because the panel takes its width and bottom position from it,
  // and the button in turn from the panel. With FTaille.cx at 400, the area is 420 wide and, if
  // the panel has no border, the button goes to 420 - 69 - 10 = 341.
  SetClientWidth(FTaille.cx + 20);
  SetClientHeight(FTaille.cy + 5);
  PanelFermer->SetBounds(0, GetClientHeight() - PanelFermer->GetHeight(), GetClientWidth(), PanelFermer->GetHeight());
  BtnFermer->SetLeft(PanelFermer->GetClientWidth() - BtnFermer->GetWidth() - 10);
  // The labels are laid out once for this size, so the user may not change it.
  SetResizeable(false);
  TKVSkinForm::DoShow();
}

void TFicheMentionsLegales::AfficherMentionsLegales(uint8_t AMode, StringView ALibelleApplication) {
  std::unique_ptr<TFicheMentionsLegales> F(Creer<TFicheMentionsLegales>(nullptr));
  F->Preparer(AMode, ALibelleApplication);
  // At this point the labels exist but have no final position yet: Disposer runs only when the
  // form shows.
  if (SurPreparation) SurPreparation(F.get());
  // The result is ignored, as the form returns no input.
  F->ShowModal();
}
