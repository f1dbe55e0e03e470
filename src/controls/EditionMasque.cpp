/*
 * Puts VCL edit masks on a QLineEdit by translating them into Qt's mask language, then reads the
 * masked text back with or without its literals. Leaving the edit, or validating with Enter, goes
 * through DoExit to ValidateEdit, where an installed handler replaces the completeness test; a
 * failure returns the focus and shows the message as a tip. The background and frame are painted
 * here too.
 */
#include "EditionMasque.h"

#include <QLineEdit>
#include <QPainter>
#include <vector>

#include "base/FormatSettings.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"

namespace {

// Characters Qt reads as mask characters or meta characters.
bool CaractereMasqueQt(char16_t c) { return String(u"AaNnXx90Dd#HhBb><!\\[]{}").find(c) != String::npos; }

}  // namespace

// With "/" as date separator, "!99/99/0000;1;_" splits into mask, flag "1" and blank "_", and
// gives "00/00/9999;_".
TypeMasqueQt TraduireMasqueEdition(StringView AMasqueVcl) {
  TypeMasqueQt r;
  if (AMasqueVcl.empty()) return r;
  // The fields: the mask, then the literals flag and the blank character, after the last two ";".
  String LMasque(AMasqueVcl);
  std::vector<String> LChamps;
  {
    // Split on the last two ";" that are not escaped.
    String LReste = LMasque;
    // Works from the end, so the blank is taken first and the flag second. An escaped ";" belongs
    // to the mask and stops the split.
    for (int i = 0; i < 2; ++i) {
      const size_t p = LReste.rfind(u';');
      if (p == String::npos || (p > 0 && LReste[p - 1] == u'\\')) break;
      LChamps.insert(LChamps.begin(), LReste.substr(p + 1));
      LReste.resize(p);
    }
    LChamps.insert(LChamps.begin(), LReste);
  }
  // Only "0" drops the literals; another value keeps them.
  if (LChamps.size() >= 2) r.GarderLitteraux = LChamps[1] != u"0";
  if (LChamps.size() >= 3 && !LChamps[2].empty()) r.Blanc = LChamps[2][0];
  const String& m = LChamps[0];
  String q;
  for (size_t i = 0; i < m.size(); ++i) {
    const char16_t c = m[i];
    switch (c) {
      // In both languages a capital demands a character and a small letter permits one, but the
      // letters differ: VCL L, A and C are Qt A, N and X.
      case u'L':
        q += u'A';
        break;
      case u'l':
        q += u'a';
        break;
      case u'A':
        q += u'N';
        break;
      case u'a':
        q += u'n';
        break;
      case u'C':
        q += u'X';
        break;
      case u'c':
        q += u'x';
        break;
      // The digits trade places: VCL 0 demands a digit and 9 permits one, while Qt has it the
      // other way round.
      case u'0':
        q += u'9';
        break;
      case u'9':
        q += u'0';
        break;
      case u'#':
        q += u'#';
        break;
      // Dropped, because in a Qt mask "!" ends case conversion.
      case u'!':
        break;
      case u'>':
        q += u'>';
        break;
      case u'<':
        // "<>": no case conversion.
        if (i + 1 < m.size() && m[i + 1] == u'>') {
          q += u'!';
          ++i;
        } else {
          q += u'<';
        }
        break;
      case u':':
      case u'/': {
        // Both stand for the user's separators, escaped when Qt would read them as mask
        // characters.
        const char16_t s = c == u':' ? FormatSettings().TimeSeparator : FormatSettings().DateSeparator;
        if (CaractereMasqueQt(s)) q += u'\\';
        q += s;
        break;
      }
      case u'_':
        q += u' ';
        break;
      case u'\\':
        if (i + 1 < m.size()) {
          ++i;
          if (CaractereMasqueQt(m[i])) q += u'\\';
          q += m[i];
        }
        break;
      default:
        if (CaractereMasqueQt(c)) q += u'\\';
        q += c;
        break;
    }
  }
  r.Masque = q + u';' + String(1, r.Blanc);
  return r;
}

TKVCustomMaskEdit::TKVCustomMaskEdit(TComponent* AOwner) : TKVCustomEdit(AOwner) {}

void TKVCustomMaskEdit::SetEditMask(StringView AMasque) {
  FMasque = AMasque;
  FMasqueQt = TraduireMasqueEdition(AMasque);
  LigneQt()->setInputMask(ChaineVersQString(FMasqueQt.Masque));
}

String TKVCustomMaskEdit::GetEditText() const { return QStringVersChaine(LigneQt()->displayText()); }

String TKVCustomMaskEdit::GetTexteMasque() const {
  if (FMasque.empty() || FMasqueQt.GarderLitteraux) return GetText();
  // Without literals: only what the user typed in the mask's places.
  const String LAffiche = GetEditText();
  String r;
  const String& q = FMasqueQt.Masque;
  // i walks the Qt mask and j the displayed text. Case marks take no place on screen, and an
  // escape takes two mask characters for one shown. Mask "00/00;_" showing "12/3_" gives "123".
  size_t j = 0;
  for (size_t i = 0; i < q.size() && q[i] != u';' && j < LAffiche.size(); ++i) {
    const char16_t c = q[i];
    if (c == u'>' || c == u'<' || c == u'!') continue;
    if (c == u'\\') {
      ++i;
      ++j;
      continue;
    }
    if (String(u"AaNnXx90Dd#HhBb").find(c) != String::npos) {
      if (LAffiche[j] != FMasqueQt.Blanc) r += LAffiche[j];
    }
    ++j;
  }
  return r;
}

bool TKVCustomMaskEdit::SaisieComplete() const { return FMasque.empty() || LigneQt()->hasAcceptableInput(); }

void TKVCustomMaskEdit::ValidateEdit() {
  if (OnValiderSaisie) {
    // Once a handler is installed, SaisieComplete is not consulted: the handler must set the flag,
    // or the text counts as invalid.
    bool LTraite = false;
    OnValiderSaisie(this, LTraite);
    if (!LTraite) throw EDBEditError(ChargerRessource(SEditionMasqueErreur));
    return;
  }
  if (!SaisieComplete()) throw EDBEditError(ChargerRessource(SEditionMasqueErreur));
}

// Enter validated: the exit notification itself, with its validation.
void TKVCustomMaskEdit::SortieParEntree() { DoExit(); }

// No read-only message nor paste check here.
String TKVCustomMaskEdit::MessagesTouche(char16_t) { return {}; }

void TKVCustomMaskEdit::DoExit() {
  TKVCustomEdit::DoExit();
  // Runs inside the line edit's focus-out event, and an exception must not travel through Qt's
  // event handling, so it is caught here.
  try {
    ValidateEdit();
  } catch (const EDBEditError& e) {
    // The VCL shows the error and keeps the focus in the edit; ours says it in the tip.
    SetFocus();
    AfficherInfo(e.Message());
  }
}

void TKVCustomMaskEdit::Paint() {
  TCanvas& C = Canvas();
  const TRect R = GetClientRect();
  C.Brush().SetColor(GetColor());
  C.FillRect(R);
  if (!GetBordure()) return;
  C.Brush().SetColor(CouleurCadreSkin());
  C.FrameRect(R);
  // The highlight covers the outer frame and adds a second one just inside, two pixels in all.
  if (Focused()) {
    C.Brush().SetColor(clHighlight);
    C.FrameRect(R);
    TRect I = R;
    I.Inflate(-1, -1);
    C.FrameRect(I);
  }
}

QPoint TKVCustomMaskEdit::PositionInfo(StringView AMessage) {
  const QPoint LOrigine = mapToGlobal(QPoint(0, 0));
  // With a border the tip starts 20 pixels past the right edge (120 for a width of 100); without
  // one, the offset is the message's own width plus 2.
  int32_t X = GetWidth() + 20;
  if (!GetBordure()) X = TaillePoliceADpi(&Font(), AMessage, PPILogique()).cx + 2;
  return QPoint(LOrigine.x() + X, LOrigine.y() - Retrait());
}
