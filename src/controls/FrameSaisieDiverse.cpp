/*
 * Turns a typed value into an entry control, lets the user edit it in a modal box and turns the
 * entry back into the same kind. SaisirValeurProp converts a property to a TypeValeurSaisie and
 * hands it to SaisirValeurDiverse, which builds the frame and the dialog box around it.
 * PreparerSaisie has to run before LireSaisie: it records the kind, the element list, the offset
 * and the set size, and LireSaisie reads the controls back under those same settings. The caller's
 * value changes only after a validated close.
 */
#include "FrameSaisieDiverse.h"

#include <algorithm>
#include <functional>

#include "base/EncodageSetOf.h"
#include "base/Format.h"
#include "base/LectureEntier.h"
#include "base/SortieDePortee.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/Edition.h"
#include "controls/EditionDateCalendrier.h"
#include "controls/EditionNumerique.h"
#include "controls/ScrollBox.h"
#include "controls/SkinPanel.h"
#include "serialization/Proprietes.h"

namespace {

constexpr int32_t CHauteurMaxSaisie = 800;
constexpr int32_t CLargeurSaisie = 390;

// Parses in 64 bits and then checks the range, so 256 or -1 is refused instead of being cut down
// to a byte.
bool LireOctet(StringView ATexte, int64_t& AValeur) {
  return TryTexteEnEntier64(Trim(ATexte), AValeur) && AValeur >= 0 && AValeur <= 255;
}

}  // namespace

// Clears the set, then fills it element by element, so after a false result it may hold what was
// read before the bad element. "[1..3,7]" has the body "1..3,7", whose elements "1..3" and "7"
// give 1, 2, 3 and 7.
bool LireEnsembleSaisi(StringView ATexte, TypeSetOfByte& AEnsemble) {
  AEnsemble.Clear();
  const String LTexte = Trim(ATexte);
  if (LTexte.size() < 2 || LTexte.front() != u'[' || LTexte.back() != u']') return false;
  const StringView LCorps = StringView(LTexte).substr(1, LTexte.size() - 2);
  // Blank brackets are the empty set, not an error; the loop below would hand their blank element
  // to LireOctet.
  if (Trim(LCorps).empty()) return true;
  size_t LDebut = 0;
  // The bound is inclusive so that an empty element after a final comma is still checked: in "1,"
  // the second pass starts at 2, the size of the body.
  while (LDebut <= LCorps.size()) {
    size_t LFin = LCorps.find(u',', LDebut);
    if (LFin == StringView::npos) LFin = LCorps.size();
    const StringView LElement = LCorps.substr(LDebut, LFin - LDebut);
    const size_t LPoints = LElement.find(u"..");
    // The ends and the loop counter are wider than a byte: a uint8_t counter would wrap from 255
    // to 0 and never pass an end of 255. A reversed range such as 5..3 adds no member.
    int64_t LPremier = 0, LDernier = 0;
    if (LPoints == StringView::npos) {
      if (!LireOctet(LElement, LPremier)) return false;
      LDernier = LPremier;
    } else if (!LireOctet(LElement.substr(0, LPoints), LPremier) ||
               !LireOctet(LElement.substr(LPoints + 2), LDernier)) {
      return false;
    }
    // Both ends are bytes: at most 256 members.
    for (int64_t v = LPremier; v <= LDernier; ++v) AEnsemble.Include(static_cast<uint8_t>(v));
    LDebut = LFin + 1;
  }
  return true;
}

// The four entry controls are created once and stay hidden until PreparerSaisie fills and shows
// the one it needs; only the check boxes are made anew for each value.
TFrameDeSaisieDiverse::TFrameDeSaisieDiverse(TComponent* AOwner)
    : TKVSkinFrame(AOwner),
      FPanelScrollBox(Creer<TKVSkinPanel>(this)),
      FScrollBox(Creer<TKVScrollBox>(this)),
      FCombo(Creer<TKVComboBox>(this)),
      FEditChaine(Creer<TKVEdit>(this)),
      FEditNumerique(Creer<TKVNumericEdit>(this)),
      FEditDate(Creer<TKVEditDateCalendar>(this)) {
  SetBounds(0, 0, 396, 96);
  FPanelScrollBox->SetParent(this);
  FPanelScrollBox->SetAlign(alClient);
  FPanelScrollBox->SetBevelOuter(bvNone);
  FScrollBox->SetParent(FPanelScrollBox);
  FScrollBox->SetAlign(alClient);
  for (TControl* C : std::initializer_list<TControl*>{FCombo, FEditChaine, FEditNumerique, FEditDate}) {
    C->SetParent(FScrollBox);
    C->SetAlign(alTop);
    C->SetAlignWithMargins(true);
    C->SetWidth(CLargeurSaisie);
    C->SetVisible(false);
  }
  FEditNumerique->SetDecimal(14);
  FEditNumerique->SetSupportUpDownKeys(false);
  FEditNumerique->SetIncrement(1);
  FEditNumerique->SetLargeIncrement(10);
  FEditDate->SetHeight(22);
  FEditDate->SetTodayDefault(false);
  FEditChaine->OnKeyUp = std::bind_front(&TFrameDeSaisieDiverse::EditKeyDown, this);
  FEditNumerique->OnKeyUp = std::bind_front(&TFrameDeSaisieDiverse::EditKeyDown, this);
  // The names of the frame's controls (the developer tools show them).
  const std::pair<TControl*, StringView> LNoms[] = {
      {FPanelScrollBox, u"PanelScrollBox"}, {FScrollBox, u"ScrollBoxSaisie"},   {FCombo, u"ComboSaisie"},
      {FEditChaine, u"EditChaine"},         {FEditNumerique, u"EditNumerique"}, {FEditDate, u"EditDate"}};
  for (const auto& [C, LNom] : LNoms) C->SetName(LNom);
}

// Can be called again on the same frame, since it first hides and forgets what the previous value
// showed. The switch leaves the control to show in LMontre, or the new boxes in FCasesACocher, and
// the height is worked out from them.
void TFrameDeSaisieDiverse::PreparerSaisie(const TypeValeurSaisie& AValeur, const std::vector<String>& AElements,
                                           int32_t ADecalage) {
  // The cast holds only while the enumerators of TypeSaisieDiverse keep the order of the variant's
  // alternatives; it also ensures that each std::get below matches the kind.
  FGenre = static_cast<TypeSaisieDiverse>(AValeur.index());
  FElements = AElements;
  FDecalage = ADecalage;
  FTailleEnsemble = -1;
  for (TControl* C : FScrollBox->ListeControles()) C->SetVisible(false);
  // Deleted here rather than left to the frame, or each call would add to the boxes of the last
  // one. The list must be emptied too, as its pointers no longer lead anywhere.
  for (TKVCheckBox* C : FCasesACocher) delete C;
  FCasesACocher.clear();
  FControleActif = nullptr;
  TWinControl* LMontre = nullptr;
  auto LNumerique = [&](TypeValueType AType, double AValeurNum) {
    FEditNumerique->SetValueType(AType);
    FEditNumerique->SetValue(AValeurNum);
    LMontre = FEditNumerique;
  };
  auto LListe = [&](int32_t AIndex) {
    FCombo->ClearItems();
    for (const String& e : FElements) FCombo->AddItem(e);
    FCombo->SetItemIndex(AIndex);
    LMontre = FCombo;
  };
  switch (FGenre) {
    case sdEntier:
      // With a list, the index is the value less the offset: 5 with an offset of 3 selects entry
      // 2, and LireSaisie adds the 3 back.
      if (AvecElements())
        LListe(std::get<int32_t>(AValeur) - FDecalage);
      else
        LNumerique(vtInteger, std::get<int32_t>(AValeur));
      break;
    case sdCardinal:
      // The offset plays no part for this kind, here or in LireSaisie: the index is the value.
      if (AvecElements())
        LListe(static_cast<int32_t>(std::get<uint32_t>(AValeur)));
      else
        LNumerique(vtInteger, std::get<uint32_t>(AValeur));
      break;
    case sdInt64:
      // Goes through text because LNumerique passes a double, which holds each integer exactly
      // only up to 2^53; 32-bit values fit.
      FEditChaine->SetText(Format(u"%d", std::get<int64_t>(AValeur)));
      LMontre = FEditChaine;
      break;
    case sdDouble:
      LNumerique(vtFloat, std::get<double>(AValeur));
      break;
    case sdChaine:
      FEditChaine->SetText(std::get<String>(AValeur));
      LMontre = FEditChaine;
      break;
    case sdEnsemble: {
      const TEnsembleSaisi& e = std::get<TEnsembleSaisi>(AValeur);
      // Bounds the size to the 32 bytes of a 256-member set. With a size of 2, the loop below
      // keeps members 0 to 15.
      FTailleEnsemble = std::clamp(e.Taille, 0, 32);
      // Only the value's bytes count.
      TypeSetOfByte LEnsemble;
      for (int32_t b = 0; b < FTailleEnsemble * 8; ++b)
        if (e.Ensemble.Contains(static_cast<uint8_t>(b))) LEnsemble.Include(static_cast<uint8_t>(b));
      if (AvecElements()) {
        for (size_t k = 0; k < FElements.size(); ++k) {
          auto* C = Creer<TKVCheckBox>(this);
          C->SetParent(FScrollBox);
          C->SetCaption(FElements[k]);
          C->SetAlign(alTop);
          C->SetAlignWithMargins(true);
          C->SetTop(100000);  // after the boxes already there
          // Box k stands for member k plus the offset, wrapped to a byte: with an offset of 250,
          // box 10 is 260 & 255 = 4. LireSaisie must use the same formula.
          C->SetChecked(LEnsemble.Contains(static_cast<uint8_t>((static_cast<int64_t>(k) + FDecalage) & 0xFF)));
          FCasesACocher.push_back(C);
        }
      } else {
        String LTexte;
        // A set that cannot be encoded leaves the field empty, which LireEnsembleSaisi refuses, so
        // the user has to type one.
        if (!TEncodageSetOf::EncoderSetOfEnCHaine(LTexte, LEnsemble)) LTexte.clear();
        FEditChaine->SetText(LTexte);
        LMontre = FEditChaine;
      }
      break;
    }
    case sdDate:
      FEditDate->SetDate(std::get<TDateSaisie>(AValeur).Date);
      FEditDate->SetVisible(true);
      break;
  }
  int32_t LHauteur = 0;
  if (LMontre != nullptr) {
    LMontre->SetVisible(true);
    FControleActif = LMontre;
    // The alignment has to be applied before GetTop is read, as it is what places the control.
    FScrollBox->Realign();
    LHauteur = LMontre->GetTop() + LMontre->GetHeight() + LMontre->GetMargins().Bottom;
  } else if (!FCasesACocher.empty()) {
    // Sums heights and margins instead of reading positions, so no layout is needed first.
    for (TKVCheckBox* C : FCasesACocher) LHauteur += C->GetHeight() + C->GetMargins().Top + C->GetMargins().Bottom;
  }
  SetHeight(std::min(CHauteurMaxSaisie, LHauteur));
}

// AValeur is assigned only on the paths that return true, so a refused entry leaves the caller's
// value as it was.
bool TFrameDeSaisieDiverse::LireSaisie(TypeValeurSaisie& AValeur, String& AMessage) const {
  AMessage.clear();
  switch (FGenre) {
    case sdEntier:
      if (AvecElements()) {
        const int32_t v = FCombo->GetItemIndex() + FDecalage;
        // The index is tested by itself because the offset can hide a missing choice: -1 with an
        // offset of 3 gives 2. A negative sum is refused as well.
        if (FCombo->GetItemIndex() < 0 || v < 0) {
          AMessage = ChargerRessource(SSaisieChoixManquant);
          return false;
        }
        AValeur = v;
      } else {
        AValeur = static_cast<int32_t>(FEditNumerique->GetValue());
      }
      return true;
    case sdCardinal:
      if (AvecElements()) {
        if (FCombo->GetItemIndex() < 0) {
          AMessage = ChargerRessource(SSaisieChoixManquant);
          return false;
        }
        AValeur = static_cast<uint32_t>(FCombo->GetItemIndex());
      } else {
        // A negative entry becomes 0; converting a negative double to an unsigned type would be
        // undefined.
        AValeur = static_cast<uint32_t>(std::max(0.0, FEditNumerique->GetValue()));
      }
      return true;
    case sdInt64: {
      int64_t v = 0;
      if (!TryTexteEnEntier64(FEditChaine->GetText(), v)) {
        AMessage = ChargerRessource(SSaisieEntierInvalide);
        return false;
      }
      AValeur = v;
      return true;
    }
    case sdDouble:
      AValeur = FEditNumerique->GetValue();
      return true;
    case sdChaine:
      AValeur = FEditChaine->GetText();
      return true;
    case sdEnsemble: {
      TEnsembleSaisi e;
      // The size comes from PreparerSaisie, not from the entry; with a size of 2, members 16 to
      // 255 are removed below.
      e.Taille = FTailleEnsemble;
      if (AvecElements()) {
        for (size_t k = 0; k < FCasesACocher.size(); ++k)
          if (FCasesACocher[k]->GetChecked())
            e.Ensemble.Include(static_cast<uint8_t>((static_cast<int64_t>(k) + FDecalage) & 0xFF));
      } else if (FTailleEnsemble < 1 || !LireEnsembleSaisi(FEditChaine->GetText(), e.Ensemble)) {
        AMessage = ChargerRessource(SSaisieEnsembleInvalide);
        return false;
      }
      // Members beyond the value's bytes are dropped.
      for (int32_t b = e.Taille * 8; b < 256; ++b) e.Ensemble.Exclude(static_cast<uint8_t>(b));
      AValeur = e;
      return true;
    }
    case sdDate:
      AValeur = TDateSaisie{FEditDate->GetDate()};
      return true;
  }
  return false;
}

void TFrameDeSaisieDiverse::EditKeyDown(TComponent*, uint16_t& AKey, TShiftState) {
  if (AKey != VK_RETURN) return;
  if (TKVCustomBoiteDeDialogue* B = TKVCustomBoiteDeDialogue::BoiteDeDialogueDe(this)) B->DonnerFocusBouton(KVBOK);
}

// PreparerSaisie runs before the dialog box is displayed, so the focus is given here, once the
// control is really showing.
void TFrameDeSaisieDiverse::DoShowingChanged() {
  TKVSkinFrame::DoShowingChanged();
  if (FControleActif != nullptr && FControleActif->GetVisible() && FControleActif->GetShowing())
    FControleActif->setFocus();
}

bool SaisirValeurDiverse(TypeValeurSaisie& AValeur, StringView ATitre, TControl* AReference,
                         const std::vector<String>& AElements, int32_t ADecalage) {
  // The order of these locals matters: they are destroyed in reverse, so the frame is detached,
  // then the box is freed, then the frame.
  std::unique_ptr<TFrameDeSaisieDiverse> LFrame(Creer<TFrameDeSaisieDiverse>(nullptr));
  TFrameDeSaisieDiverse* F = LFrame.get();
  std::unique_ptr<TKVBoiteDeDialogueGenerale> LBoite(
      Creer<TKVBoiteDeDialogueGenerale>(nullptr, TKVBDBoutons{KVBCancel, KVBOK}, ATitre, F));
  TKVBoiteDeDialogueGenerale* B = LBoite.get();
  // The frame is the caller's control: the box lets it go before both are freed.
  const auto LDetacher = SurSortie([F] { F->SetParent(nullptr); });
  F->SetAlign(alNone);
  F->PreparerSaisie(AValeur, AElements, ADecalage);
  // Has to follow PreparerSaisie, which sets the height of the frame the box is fitted to.
  B->AjusterTaille(false);
  if (AReference != nullptr) {
    B->SetPosition(poDesigned);
    // Half the difference in width on each side: a reference at 100, 500 wide, puts a box 300 wide
    // at 100 + 200 / 2 = 200.
    B->SetLeft(AReference->GetLeft() + (AReference->GetWidth() - B->GetWidth()) / 2);
    B->SetTop(AReference->GetTop() + (AReference->GetHeight() - B->GetHeight()) / 2);
  }
  // "&Valider" with an entry that does not read: the box stays open and the edit says why.
  TypeValeurSaisie LLue = AValeur;
  B->OnCloseQuery = [&](TComponent*, bool& ACanClose) {
    // Any other button closes the box without the entry being read.
    if (B->BoutonClique() != KVBOK) return;
    String LMessage;
    if (F->LireSaisie(LLue, LMessage)) return;
    ACanClose = false;
    // The message needs the text field; when a list is shown, the box just stays open.
    if (!F->EditChaine()->GetVisible()) return;
    B->activateWindow();
    F->EditChaine()->SetFocus();
    F->EditChaine()->AfficherInfo(LMessage);
  };
  const bool r = B->Afficher(false) == mrOk && B->BoutonClique() == KVBOK;
  // LLue was filled by the close query, so the controls are not read a second time.
  if (r) AValeur = LLue;
  return r;
}

// Both switches go by AValeur.TypeProp, which the dialog does not touch, so each std::get finds
// the alternative stored by the first switch. Cancelling leaves AValeur unchanged.
bool SaisirValeurProp(TypeValeurProp& AValeur, StringView ATitre, TControl* AReference,
                      const std::vector<String>& AElements, int32_t ADecalage) {
  TypeValeurSaisie v;
  switch (AValeur.TypeProp) {
    case tvInteger:
      v = AValeur.VersInteger();
      break;
    case tvCardinal:
      v = AValeur.VersCardinal();
      break;
    case tvInt64:
      v = AValeur.VersInt64();
      break;
    case tvDouble:
      v = AValeur.VDouble;
      break;
    case tvString:
      v = AValeur.VersString();
      break;
    case tvSet: {
      TEnsembleSaisi e;
      e.Taille = 32;
      // Member b is bit b % 8 of byte b / 8: member 10 is bit 2 of byte 1. The writing loop
      // further down uses the same layout.
      for (int32_t b = 0; b < 256; ++b)
        if ((AValeur.VSet[static_cast<size_t>(b / 8)] >> (b % 8)) & 1) e.Ensemble.Include(static_cast<uint8_t>(b));
      v = e;
      break;
    }
    case tvTDateTime:
      v = TDateSaisie{AValeur.VTDateTime};
      break;
    default:
      return false;
  }
  if (!SaisirValeurDiverse(v, ATitre, AReference, AElements, ADecalage)) return false;
  switch (AValeur.TypeProp) {
    case tvInteger:
      AValeur = TypeValeurProp::DepuisInteger(std::get<int32_t>(v));
      break;
    case tvCardinal:
      AValeur = TypeValeurProp::DepuisCardinal(std::get<uint32_t>(v));
      break;
    case tvInt64:
      AValeur = TypeValeurProp::DepuisInt64(std::get<int64_t>(v));
      break;
    case tvDouble:
      AValeur = TypeValeurProp::DepuisDouble(std::get<double>(v));
      break;
    case tvString:
      AValeur = TypeValeurProp::DepuisString(std::get<String>(v));
      break;
    case tvSet: {
      const TypeSetOfByte& e = std::get<TEnsembleSaisi>(v).Ensemble;
      // The bits are only ever added by OR, so the old set has to be wiped first.
      AValeur.VSet.fill(0);
      for (int32_t b = 0; b < 256; ++b)
        if (e.Contains(static_cast<uint8_t>(b)))
          AValeur.VSet[static_cast<size_t>(b / 8)] |= static_cast<uint8_t>(1u << (b % 8));
      break;
    }
    case tvTDateTime:
      AValeur = TypeValeurProp::DepuisTDateTime(std::get<TDateSaisie>(v).Date);
      break;
    default:
      return false;
  }
  return true;
}
