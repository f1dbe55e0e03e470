/*
 * Turns a JSON text into a ready dialog. Charger fetches the bytes and passes the decoded text to
 * ConstruireDepuisTexte, which fills an HTML viewer, measures it and wraps it in the dialog class
 * that the kind selects. The panel frees that dialog unless CederDialogue has given it away. The
 * factory at the end takes the dialog over and ties the panel's life to it.
 */
#include "TraductionEditeur.h"

#include <QApplication>
#include <QStyle>
#include <memory>

#include "base/Ressources.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "controls/Messages.h"
#include "controls/RoutinesFiches.h"
#include "controls/VisionneuseHtml.h"
#include "serialization/Json.h"

namespace {

constexpr int32_t CLargeurParDefaut = 800;
constexpr int32_t CHauteurMax = 768;
constexpr int CTailleMaxTitre = 10000;

// Bit i selects button i: 5 (binary 101) gives the buttons numbered 0 and 2. Bits from
// CNombreBoutonsDialogue upwards are dropped.
TKVBDBoutons BoutonsDepuisBits(uint32_t ABits) {
  TKVBDBoutons r;
  for (int i = 0; i < CNombreBoutonsDialogue; ++i)
    if ((ABits & (1u << i)) != 0) r.Include(static_cast<TKVBDBouton>(i));
  return r;
}

}  // namespace

TKVTraductionEditeur::TKVTraductionEditeur(TComponent* AOwner) : TKVSkinPanel(AOwner) {}

TKVTraductionEditeur::~TKVTraductionEditeur() { delete FDialogue; }

TKVCustomBoiteDeDialogue* TKVTraductionEditeur::CederDialogue() {
  TKVCustomBoiteDeDialogue* d = FDialogue;
  FDialogue = nullptr;
  return d;
}

void TKVTraductionEditeur::Charger(StringView ANomRessource) {
  FNomRessource = ANomRessource;
  const std::shared_ptr<const TBytes> LOctets = TrouverRessource(ANomRessource, u"RT_HTML");
  std::string_view t(reinterpret_cast<const char*>(LOctets->data()), LOctets->size());
  if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  ConstruireDepuisTexte(Utf8VersChaine(t));
}

void TKVTraductionEditeur::ConstruireDepuisTexte(StringView ATexte) {
  if (ATexte.empty()) return;
  const std::unique_ptr<TJSONObject> o = TJSONUtilitaire::Parse(ATexte);
  if (!o) return;
  String LHtml;
  TJSONUtilitaire::GetVariable(o.get(), u"html", static_cast<uint8_t>(TypeHttpVariable::TypeHttpChaineBrute), LHtml);
  String LTitre;
  TJSONUtilitaire::GetString(o.get(), u"titre", LTitre, CTailleMaxTitre);
  int32_t LGenre = 0;
  TJSONUtilitaire::GetInteger(o.get(), u"type", LGenre);
  // The range is checked before narrowing, as the cast alone would turn 257 into 1 and build a
  // general dialog. A value out of range becomes 0, which builds nothing.
  FGenre = LGenre >= 0 && LGenre <= 255 ? static_cast<uint8_t>(LGenre) : 0;
  int32_t LLargeur = CLargeurParDefaut;
  if (!TJSONUtilitaire::GetInteger(o.get(), u"width", LLargeur) || LLargeur <= 0) LLargeur = CLargeurParDefaut;
  uint32_t LBits = 0;
  LireOptionsMrFiche(o.get(), u"boutons", LBits);
  const TKVBDBoutons LBoutons = BoutonsDepuisBits(LBits);

  FVisionneuse = Creer<TKVHTMLViewer>(this);
  FVisionneuse->SetParentColor(true);
  FVisionneuse->Document().SetLineSpacing(lsTiny);
  FVisionneuse->SetHTMLString(LHtml);
  const int32_t LPPI = GetCurrentPPI() > 0 ? GetCurrentPPI() : 96;
  // The width is scaled from 96 DPI: 800 at 144 PPI gives 800 * 144 / 96 = 1200 pixels.
  const TRect r = FVisionneuse->CalculerTailleDocument(LLargeur * LPPI / 96);
  const int32_t LHauteur = std::min(r.Height(), CHauteurMax * LPPI / 96);
  TKVCustomForm* LProprietaire = FicheActiveUtilisable(nullptr);
  switch (FGenre) {
    case 1:
      FDialogue = Creer<TKVBoiteDeDialogueGenerale>(LProprietaire, LBoutons, LTitre, FVisionneuse);
      break;
    case 2:
      FDialogue = Creer<TKVInformation>(LProprietaire, FVisionneuse);
      break;
    case 3:
      FDialogue = Creer<TKVConfirmation>(LProprietaire, LBoutons, FVisionneuse);
      break;
    case 4:
      FDialogue = Creer<TKVMrFiche>(LProprietaire, LTitre, FVisionneuse);
      break;
    default:
      return;
  }
  const int32_t LBarre = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The scroll bar's extent is added to the measured width, so a bar does not take its room from
  // the text.
  FDialogue->DefinirTailleControle(r.Width() + LBarre, LHauteur);
  FVisionneuse->SetHTMLString(LHtml);
}

TFabriqueDialogueAide FabriqueDialoguesAide() {
  return [](StringView ACle, TComponent*) -> TKVCustomBoiteDeDialogue* {
    std::unique_ptr<TKVTraductionEditeur> LEditeur(Creer<TKVTraductionEditeur>(nullptr));
    LEditeur->Charger(ACle);
    // The dialog must be taken before the connection below: with FDialogue still set, deleting the
    // frame from the destroyed signal would delete the dialog a second time. On null, the
    // unique_ptr frees the frame.
    TKVCustomBoiteDeDialogue* d = LEditeur->CederDialogue();
    if (d == nullptr) return nullptr;
    // The frame (and the viewer it lists) goes with the dialog.
    QObject::connect(d, &QObject::destroyed, [LFrame = LEditeur.release()] { delete LFrame; });
    return d;
  };
}
