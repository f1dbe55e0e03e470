/*
 * Keeps forms where the user left them by writing each form's rectangle and maximised flag as a
 * short text in an XML tree, and placing the form from it later. All functions share one store,
 * which must be installed with a non-empty base path before saving or restoring does anything.
 * Saving walks the key path, creating what is missing, and writes the file at once. Restoring
 * walks the same path without creating, falls back on a rectangle computed from the mode, then
 * corrects the result against the current desktop before applying it.
 */
#include "PlacementFiches.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <charconv>

#include "application/PersistanceParametresApplicatif.h"
#include "base/Format.h"
#include "base/Interfaces.h"
#include "controls/Fiche.h"
#include "drawing/PontQt.h"
#include "serialization/Xml.h"

namespace {

struct TMagasinPlacements {
  TRef<IPersistanceParametresApplicatif> Persistance;
  std::vector<String> Base;
};

TMagasinPlacements& GMagasin() {
  static TMagasinPlacements LMagasin;
  return LMagasin;
}

constexpr StringView CNoeudPlacements = u"PlacementsFenetres";

// Keeps empty parts, so n separators give n + 1 parts: "a;;b" gives "a", "", "b". LirePlacement
// counts on this for its five fields; the path callers drop the empty parts themselves.
std::vector<String> Decouper(StringView ATexte, char16_t ASeparateur) {
  std::vector<String> L;
  size_t LDebut = 0;
  for (;;) {
    const size_t p = ATexte.find(ASeparateur, LDebut);
    L.emplace_back(ATexte.substr(LDebut, p == StringView::npos ? StringView::npos : p - LDebut));
    if (p == StringView::npos) return L;
    LDebut = p + 1;
  }
}

// The keys from the base down: base, "Windows", the sub-keys.
std::vector<String> Chemin(const std::vector<String>& ASousCles) {
  // Works on a copy, so the base in the store stays as installed. With base "Console", the sub-key
  // "Apercu\Portrait" gives Console, Windows, Apercu, Portrait.
  std::vector<String> L = GMagasin().Base;
  L.emplace_back(u"Windows");
  for (const String& C : ASousCles)
    for (String& P : Decouper(C, u'\\'))
      if (!P.empty()) L.push_back(std::move(P));
  return L;
}

// The first child with the right element and name wins. A created child gets its name attribute at
// once, so the next lookup finds it instead of adding a twin.
TNoeudXml Fils(const TNoeudXml& AParent, StringView AElement, StringView ANom, bool ACreer) {
  for (const TNoeudXml& N : AParent.ElementsFils())
    if (N.NomNoeud() == AElement && TXMLUtils::ValeurAttribut(N, u"Nom") == ANom) return N;
  if (!ACreer) return {};
  TNoeudXml N = TXMLUtils::AjouterNoeudFils(AParent, AElement);
  TXMLUtils::AffecterAttribut(N, u"Nom", ANom);
  return N;
}

// The element of the value, made when asked.
TNoeudXml NoeudValeur(const std::vector<String>& ASousCles, StringView ANom, bool ACreer) {
  // Used without a null check: both callers test MagasinPlacementsInstalle first.
  IPersistanceParametresApplicatif* P = GMagasin().Persistance.Get();
  TNoeudXml N;
  if (ACreer) {
    TNoeudXml LExistant;
    N = P->AjouterNoeud(CNoeudPlacements, 1, false, LExistant);
  } else {
    bool LCommun = false;
    int32_t LVersion = 0;
    if (!P->AtteindreNoeud(CNoeudPlacements, N, LCommun, LVersion)) return {};
  }
  for (const String& C : Chemin(ASousCles)) {
    N = Fils(N, u"Cle", C, ACreer);
    // When reading, a missing key ends the walk here, before Fils is asked for the children of an
    // empty node.
    if (!N) return {};
  }
  return Fils(N, u"Valeur", ANom, ACreer);
}

bool LireEntier(StringView ATexte, int32_t& AValeur) {
  std::string LOctets;
  for (char16_t c : ATexte) {
    // Refused rather than cut to a byte: U+0131 would otherwise become 0x31, the digit 1.
    if (c > 0x7F) return false;
    LOctets.push_back(static_cast<char>(c));
  }
  if (LOctets.empty()) return false;
  const char* LFin = LOctets.data() + LOctets.size();
  auto [p, e] = std::from_chars(LOctets.data(), LFin, AValeur);
  // The whole text must be the number, so "12px", " 12" and an overflowing value fail. AValeur may
  // already hold 12 after "12px"; use it only on true.
  return e == std::errc() && p == LFin;
}

bool LireBooleen(StringView ATexte, bool& AValeur) {
  String L(ATexte);
  std::transform(L.begin(), L.end(), L.begin(), [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; });
  if (L == u"1" || L == u"true" || L == u"-1") {
    AValeur = true;
    return true;
  }
  if (L == u"0" || L == u"false") {
    AValeur = false;
    return true;
  }
  return false;
}

TRect ZonePrincipale() { return ZoneTravailEcran(TPoint{0, 0}); }

// The desktop: every screen (the one work area while a test gives it).
TRect Bureau() {
  QScreen* E = QGuiApplication::primaryScreen();
  const TRect Z = ZonePrincipale();
  // Without a screen object the work area alone stands for the desktop. Otherwise the union below
  // keeps the primary work area's corner inside the desktop, which the correction in
  // RestaurerPlacementFiche relies on.
  if (E == nullptr) return Z;
  const TRect V = QRectVersRect(E->virtualGeometry());
  return TRect(std::min(V.Left, Z.Left), std::min(V.Top, Z.Top), std::max(V.Right, Z.Right),
               std::max(V.Bottom, Z.Bottom));
}

bool Contient(const TRect& A, const TRect& B) {
  return B.Left >= A.Left && B.Top >= A.Top && B.Right <= A.Right && B.Bottom <= A.Bottom;
}

TRect Centre(const TRect& AZone, int32_t W, int32_t H) {
  // An 800 by 600 form in a zone of 1920 by 1040 at (0, 0) gets left 560 and top 220. A form wider
  // than the zone sticks out on both sides: width 2000 gives left -40.
  const int32_t L = AZone.Left + (AZone.Width() - W) / 2, T = AZone.Top + (AZone.Height() - H) / 2;
  return TRect(L, T, L + W, T + H);
}

TRect RectangleParMode(TKVCustomForm* AFiche, int32_t AMode, const TRect& AZone) {
  if (AMode == 2)
    return Centre(AZone, static_cast<int32_t>(AZone.Width() * 0.8), static_cast<int32_t>(AZone.Height() * 0.8));
  return Centre(AZone, AFiche->GetWidth(), AFiche->GetHeight());
}

TRect ZoneParMode(int32_t AMode) {
  if (AMode == 1)
    if (TKVCustomForm* P = FichePrincipale()) return ZoneTravailFiche(P);
  return ZonePrincipale();
}

}  // namespace

void InstallerMagasinPlacements(IPersistanceParametresApplicatif* APersistance, StringView ABase) {
  GMagasin().Persistance = TRef(APersistance);
  // Cleared before the null test, so uninstalling leaves no old base behind.
  GMagasin().Base.clear();
  if (APersistance == nullptr) return;
  for (String& P : Decouper(ABase, u'\\'))
    if (!P.empty()) GMagasin().Base.push_back(std::move(P));
}

bool MagasinPlacementsInstalle() { return GMagasin().Persistance && !GMagasin().Base.empty(); }

String TextePlacement(bool AMaximise, const TRect& R) {
  return Format(u"%d;%d;%d;%d;%d", AMaximise ? 1 : 0, R.Top, R.Left, R.Bottom, R.Right);
}

bool LirePlacement(StringView ATexte, bool& AMaximise, TRect& R) {
  const std::vector<String> L = Decouper(ATexte, u';');
  if (L.size() != 5) return false;
  bool m = false;
  int32_t t = 0, l = 0, b = 0, r = 0;
  // The outputs are written only once all five fields have been read, so a refused text leaves the
  // caller's values as they were.
  if (!LireBooleen(L[0], m) || !LireEntier(L[1], t) || !LireEntier(L[2], l) || !LireEntier(L[3], b) ||
      !LireEntier(L[4], r))
    return false;
  AMaximise = m;
  // The text has top before left, the constructor left before top: "0;10;20;610;820" becomes left
  // 20, top 10, 800 wide and 600 high.
  R = TRect(l, t, r, b);
  return true;
}

void SauvegarderPlacementFiche(TKVCustomForm* AFiche, const std::vector<String>& ASousCles, StringView ASuffixe) {
  if (AFiche == nullptr || !MagasinPlacementsInstalle()) return;
  const bool LMaximise = AFiche->isMaximized();
  const TRect R = LMaximise ? QRectVersRect(AFiche->normalGeometry()) : AFiche->GetBoundsRect();
  // Forms of the same class, suffix and sub-keys share one value; the last one saved wins.
  TNoeudXml N = NoeudValeur(ASousCles, AFiche->ClassName() + String(ASuffixe), true);
  TXMLUtils::AffecterTexte(N, TextePlacement(LMaximise, R));
  GMagasin().Persistance->EcrireFichier();
}

void RestaurerPlacementFiche(TKVCustomForm* AFiche, const std::vector<String>& ASousCles, StringView ASuffixe,
                             int32_t AMode) {
  if (AFiche == nullptr || !MagasinPlacementsInstalle()) return;
  bool LMaximise = false;
  TRect R;
  const TNoeudXml N = NoeudValeur(ASousCles, AFiche->ClassName() + String(ASuffixe), false);
  if (!N || !LirePlacement(TXMLUtils::ValeurTexte(N, u""), LMaximise, R) || R.Width() <= 0 || R.Height() <= 0) {
    // Reset because a text with a good flag but an empty rectangle has already set it.
    LMaximise = false;
    R = RectangleParMode(AFiche, AMode, ZoneParMode(AMode));
  }
  const TRect LBureau = Bureau();
  // With a desktop of 0 to 1920, a form saved at left 2500 on a monitor since removed keeps its
  // size and moves to the primary work area.
  if (!LBureau.Contains(TPoint{R.Left, R.Top})) {
    const TRect Z = ZonePrincipale();
    R = TRect(Z.Left, Z.Top, Z.Left + R.Width(), Z.Top + R.Height());
  }
  // Tested after the move above, so a moved form that is too large is recomputed too. Except in
  // mode 2, the form's current size is then used, not the stored one.
  if (!Contient(LBureau, R)) R = RectangleParMode(AFiche, AMode, ZoneTravailEcran(TPoint{R.Left, R.Top}));
  // Placed before the maximised flag changes, so the form has this rectangle to return to. The
  // flag is then set or cleared alone, leaving the other window states.
  AFiche->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  if (LMaximise)
    AFiche->setWindowState(AFiche->windowState() | Qt::WindowMaximized);
  else
    AFiche->setWindowState(AFiche->windowState() & ~Qt::WindowMaximized);
}
