/*
 * Turns a text, a rectangle and DT_* flags into positioned lines, without drawing them.
 * MettreEnPageTexte works in a fixed order: prefixes are handled, the text is split into raw
 * lines, lines that overflow are dropped or cut, and the rest are placed. The underline position
 * travels with the text and is adjusted as the text is split or cut. TMesureLigne does the
 * measuring in fractional pixels, rounded up only when a width is compared or stored.
 */
#include "MoteurTexte.h"

#include <cmath>

#include "MetriquesPolice.h"

namespace {

bool EstSurrogatHaut(char16_t C) { return C >= 0xD800 && C < 0xDC00; }
bool EstSurrogatBas(char16_t C) { return C >= 0xDC00 && C < 0xE000; }

// Uses the same tolerance as IMetriquesPolice::LargeurTexte, so both round a given sum alike.
int32_t Arrondir(double AValeur) { return static_cast<int32_t>(std::ceil(AValeur - 1e-4)); }

// Measures a line from its start, tabs to their stops when ATabulation > 0.
class TMesureLigne {
 public:
  TMesureLigne(const IMetriquesPolice& AMetriques, int32_t ATabulation)
      : FMetriques(AMetriques), FTabulation(ATabulation) {}

  // The position after the characters [ADebut, AFin) of the text, from AX.
  double Avancer(StringView ATexte, size_t ADebut, size_t AFin, double AX) const {
    for (size_t i = ADebut; i < AFin; ++i) {
      char16_t C = ATexte[i];
      if (C == u'\t' && FTabulation > 0) {
        // With stops every 40 pixels, a tab at 25 goes to 40 and one at 40 goes to 80. The small
        // addition makes 39.99999 count as 40. AX must therefore be measured from the start of the
        // line.
        AX = (std::floor((AX + 1e-4) / FTabulation) + 1) * FTabulation;
      } else if (EstSurrogatHaut(C) && i + 1 < AFin && EstSurrogatBas(ATexte[i + 1])) {
        AX += FMetriques.Avance(0x10000 + ((char32_t(C) - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00));
        ++i;
      } else {
        AX += FMetriques.Avance(C);
      }
    }
    return AX;
  }
  int32_t Largeur(StringView ATexte) const { return Arrondir(Avancer(ATexte, 0, ATexte.size(), 0)); }

 private:
  const IMetriquesPolice& FMetriques;
  int32_t FTabulation;
};

// The longest start of ATexte followed by "..." within AMaximum.
String Couper(const TMesureLigne& AMesure, StringView ATexte, int32_t AMaximum) {
  double LEllipse = AMesure.Avancer(CEllipse, 0, 3, 0);
  size_t LFin = 0;
  double LX = 0;
  for (size_t i = 0; i < ATexte.size();) {
    // A high surrogate is taken together with the unit after it, so the cut can't fall inside a
    // pair.
    size_t LSuivant = i + ((EstSurrogatHaut(ATexte[i]) && i + 1 < ATexte.size()) ? 2 : 1);
    LX = AMesure.Avancer(ATexte, i, LSuivant, LX);
    // With advances of 5 and a maximum of 32, the ellipsis takes 15: three characters reach 30 and
    // fit, a fourth would reach 35.
    if (Arrondir(LX + LEllipse) > AMaximum) break;
    // Moves only after the fit test, so if not even one character fits the result is the bare
    // ellipsis, which may itself be wider than AMaximum.
    LFin = LSuivant;
    i = LSuivant;
  }
  while (LFin > 0 && (ATexte[LFin - 1] == u' ' || ATexte[LFin - 1] == u'\t')) --LFin;
  String LResultat(ATexte.substr(0, LFin));
  LResultat += CEllipse;
  return LResultat;
}

struct TLigneBrute {
  String Texte;
  int32_t Souligne = -1;
  bool MotLong = false;  // one word wider than the rectangle
};

// Applies the prefix characters: "&x" underlines x, "&&" is "&".
String TraiterPrefixes(StringView ATexte, int32_t& ASouligne) {
  String LResultat;
  LResultat.reserve(ATexte.size());
  ASouligne = -1;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'&') {
      LResultat += ATexte[i];
      continue;
    }
    // A lone "&" at the very end is dropped and underlines nothing.
    if (i + 1 >= ATexte.size()) break;
    if (ATexte[i + 1] == u'&') {
      LResultat += u'&';
      ++i;
      continue;
    }
    // The "&" isn't copied, so the current size is the index the next character will get: "Sa&ve"
    // gives "Save" and 2. A later prefix replaces an earlier one.
    ASouligne = static_cast<int32_t>(LResultat.size());
  }
  return LResultat;
}

// Splits into paragraphs at CR LF, CR or LF, keeping each paragraph's start.
void DecouperParagraphes(StringView ATexte, std::vector<std::pair<size_t, size_t>>& AParagraphes) {
  size_t LDebut = 0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'\r' && ATexte[i] != u'\n') continue;
    AParagraphes.emplace_back(LDebut, i);
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    LDebut = i + 1;
  }
  // Added even when empty, so "a" followed by CR LF gives two paragraphs, the second one empty.
  AParagraphes.emplace_back(LDebut, ATexte.size());
}

void AjouterLigneBrute(std::vector<TLigneBrute>& ALignes, StringView ATexte, size_t ADebut, size_t AFin,
                       size_t AOrigine, int32_t ASouligne, bool AMotLong) {
  TLigneBrute LLigne;
  LLigne.Texte = String(ATexte.substr(ADebut, AFin - ADebut));
  // ASouligne counts from the start of the whole text, and AOrigine is where ATexte starts in it.
  // With an origin of 10 and ADebut at 4, an underline at 16 becomes 2; one that falls outside
  // this line leaves Souligne at -1.
  int32_t LPosition = ASouligne - static_cast<int32_t>(AOrigine + ADebut);
  if (ASouligne >= 0 && LPosition >= 0 && LPosition < static_cast<int32_t>(LLigne.Texte.size()))
    LLigne.Souligne = LPosition;
  LLigne.MotLong = AMotLong;
  ALignes.push_back(std::move(LLigne));
}

// Breaks a paragraph into lines at spaces, within ALargeur.
void CouperParagraphe(const TMesureLigne& AMesure, StringView P, size_t AOrigine, int32_t ALargeur, int32_t ASouligne,
                      std::vector<TLigneBrute>& ALignes) {
  size_t LDebutLigne = 0;
  size_t LFinMots = 0;  // end of the last word placed on the line
  int LMots = 0;        // words on the line
  double LX = 0;        // position after LFinMots
  size_t i = 0;
  while (i < P.size()) {
    size_t LDebutBlancs = i;
    while (i < P.size() && P[i] == u' ') ++i;
    size_t LDebutMot = i;
    while (i < P.size() && P[i] != u' ') ++i;
    size_t LFinMot = i;
    if (LDebutMot == LFinMot) break;  // trailing spaces
    double LFin = AMesure.Avancer(P, LDebutBlancs, LFinMot, LX);
    // The first word of a line is accepted whatever its width, so a line is never emitted without
    // a word here. With advances of 5 and a width of 40, "one two" takes 35 and adding " six"
    // would reach 55, so "six" starts the next line.
    if (LMots > 0 && Arrondir(LFin) > ALargeur) {
      AjouterLigneBrute(ALignes, P, LDebutLigne, LFinMots, AOrigine, ASouligne, LMots == 1 && Arrondir(LX) > ALargeur);
      // Starting at the word, while the previous line ended at LFinMots, is what drops the spaces
      // at the break.
      LDebutLigne = LDebutMot;
      LMots = 0;
      // Measured again from 0 because a tab inside the word depends on its position in the line.
      LFin = AMesure.Avancer(P, LDebutMot, LFinMot, 0);
    }
    ++LMots;
    LFinMots = LFinMot;
    LX = LFin;
  }
  // The last line keeps the paragraph's trailing spaces.
  AjouterLigneBrute(ALignes, P, LDebutLigne, P.size(), AOrigine, ASouligne, LMots == 1 && Arrondir(LX) > ALargeur);
}

}  // namespace

String CouperAvecEllipse(const IMetriquesPolice& AMetriques, StringView ATexte, int32_t AMaximum) {
  return Couper(TMesureLigne(AMetriques, 0), ATexte, AMaximum);
}

TMiseEnPageTexte MettreEnPageTexte(const IMetriquesPolice& AMetriques, StringView ATexte, const TRect& ARect,
                                   uint32_t AFlags) {
  TMiseEnPageTexte LResultat;
  // Set before the return for an empty text, so the line height is answered even when there are no
  // lines.
  LResultat.HauteurLigne = AMetriques.Hauteur() + ((AFlags & DT_EXTERNALLEADING) ? AMetriques.LeadingExterne() : 0);
  LResultat.Rect = TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  if (ATexte.empty()) return LResultat;

  const bool LCalcul = AFlags & DT_CALCRECT;
  const bool LMonoLigne = AFlags & DT_SINGLELINE;
  const bool LCoupure = (AFlags & DT_WORDBREAK) && !LMonoLigne;
  const int32_t LLargeur = ARect.Width();
  const TMesureLigne LMesure(AMetriques, (AFlags & DT_EXPANDTABS) ? 8 * AMetriques.LargeurMoyenne() : 0);

  // Prefixes, then the text's own line breaks and tabs.
  int32_t LSouligne = -1;
  String LTexte = (AFlags & (DT_NOPREFIX | DT_PREFIXONLY)) ? String(ATexte) : TraiterPrefixes(ATexte, LSouligne);
  if (AFlags & DT_HIDEPREFIX) LSouligne = -1;
  // A tab turned into a space becomes a place where CouperParagraphe can break; an expanded one
  // stays inside its word.
  if (!(AFlags & DT_EXPANDTABS))
    for (char16_t& C : LTexte)
      if (C == u'\t') C = u' ';

  std::vector<TLigneBrute> LLignes;
  if (LMonoLigne) {
    String LUne;
    LUne.reserve(LTexte.size());
    for (size_t i = 0; i < LTexte.size(); ++i) {
      if (LTexte[i] == u'\r' && i + 1 < LTexte.size() && LTexte[i + 1] == u'\n') {
        // CR LF shrinks to one space, so an underline beyond it moves back by one. For "a", CR,
        // LF, "b" with the underline at 3, LUne holds one character here and 3 becomes 2, the
        // place of "b" in the result.
        if (LSouligne > static_cast<int32_t>(LUne.size())) --LSouligne;
        ++i;
      }
      LUne += (LTexte[i] == u'\r' || LTexte[i] == u'\n') ? u' ' : LTexte[i];
    }
    AjouterLigneBrute(LLignes, LUne, 0, LUne.size(), 0, LSouligne, false);
  } else {
    std::vector<std::pair<size_t, size_t>> LParagraphes;
    DecouperParagraphes(LTexte, LParagraphes);
    StringView LVue(LTexte);
    // CouperParagraphe sees only the paragraph and needs LDebut as its origin; AjouterLigneBrute
    // sees the whole text, hence its origin of 0.
    for (const auto& [LDebut, LFin] : LParagraphes) {
      if (LCoupure)
        CouperParagraphe(LMesure, LVue.substr(LDebut, LFin - LDebut), LDebut, LLargeur, LSouligne, LLignes);
      else
        AjouterLigneBrute(LLignes, LVue, LDebut, LFin, 0, LSouligne, false);
    }
  }

  const int32_t LHauteurLigne = LResultat.HauteurLigne;
  const bool LEllipse = AFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  const bool LDecoupe = !(AFlags & DT_NOCLIP);

  // Calc-rect skips all cutting, so that Rect reports the room the full text needs.
  if (!LCalcul) {
    // Vertical overflow: the last whole line shows the cut (end ellipsis), or a
    // partly visible last line is left out (edit-control rule).
    int32_t LVisibles = ARect.Height() / std::max(1, LHauteurLigne);
    // A height of 50 with lines of 16 shows 3 whole lines. The minimum of 1 keeps a single line
    // even in a rectangle too short for it.
    if (LCoupure && LDecoupe && static_cast<int32_t>(LLignes.size()) > std::max(1, LVisibles)) {
      if ((AFlags & DT_END_ELLIPSIS) && LVisibles >= 1) {
        LLignes.resize(static_cast<size_t>(LVisibles));
        TLigneBrute& LDerniere = LLignes.back();
        // Couper adds the ellipsis even if this line fits, since it stands for the lines dropped
        // below it.
        LDerniere.Texte = Couper(LMesure, LDerniere.Texte, LLargeur);
        // The last three characters are now the ellipsis, so in "abc..." only positions 0 to 2 can
        // keep the underline.
        if (LDerniere.Souligne >= static_cast<int32_t>(LDerniere.Texte.size()) - 3) LDerniere.Souligne = -1;
        // Keeps the loop below from cutting this line a second time.
        LDerniere.MotLong = false;
        LResultat.Coupe = true;
      } else if ((AFlags & DT_EDITCONTROL) && LVisibles >= 1) {
        LLignes.resize(static_cast<size_t>(LVisibles));
        LResultat.Coupe = true;
      }
    }
    // Lines wider than the rectangle.
    if (LEllipse) {
      for (size_t n = 0; n < LLignes.size(); ++n) {
        TLigneBrute& LLigne = LLignes[n];
        bool LCouper;
        // When words wrap, only a line made of one overlong word is a candidate. With
        // DT_END_ELLIPSIS alone it must also be the last line.
        if (LCoupure)
          LCouper = LLigne.MotLong && ((AFlags & (DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) || n + 1 == LLignes.size());
        else
          LCouper = true;
        if (!LCouper || LMesure.Largeur(LLigne.Texte) <= LLargeur) continue;
        LLigne.Texte = Couper(LMesure, LLigne.Texte, LLargeur);
        if (LLigne.Souligne >= static_cast<int32_t>(LLigne.Texte.size()) - 3) LLigne.Souligne = -1;
        LResultat.Coupe = true;
      }
    }
  }

  int32_t LY = ARect.Top;
  if (LMonoLigne) {
    // A height of 50 and a line of 16 give an offset of 17. A line taller than the rectangle gives
    // a negative offset and starts above it.
    if (AFlags & DT_VCENTER)
      LY = ARect.Top + (ARect.Height() - LHauteurLigne) / 2;
    else if (AFlags & DT_BOTTOM)
      LY = ARect.Bottom - LHauteurLigne;
  }
  int32_t LPlusLarge = 0;
  LResultat.Lignes.reserve(LLignes.size());
  for (TLigneBrute& LBrute : LLignes) {
    TLigneTexte LLigne;
    LLigne.Largeur = LMesure.Largeur(LBrute.Texte);
    LLigne.Texte = std::move(LBrute.Texte);
    LLigne.Souligne = LBrute.Souligne;
    LLigne.Y = LY;
    // A line wider than the rectangle gets an X left of it when centred or right-aligned: 130 in
    // 100 starts at -15 when centred.
    if (AFlags & DT_CENTER)
      LLigne.X = ARect.Left + (LLargeur - LLigne.Largeur) / 2;
    else if (AFlags & DT_RIGHT)
      LLigne.X = ARect.Right - LLigne.Largeur;
    else
      LLigne.X = ARect.Left;
    LPlusLarge = std::max(LPlusLarge, LLigne.Largeur);
    LY += LHauteurLigne;
    LResultat.Lignes.push_back(std::move(LLigne));
  }
  int32_t LHauteurTexte = static_cast<int32_t>(LResultat.Lignes.size()) * LHauteurLigne;
  LResultat.Rect = TRect(ARect.Left, ARect.Top, ARect.Left + LPlusLarge, ARect.Top + LHauteurTexte);
  // For the offset of 17 and line of 16 above, the answer is 33. Single-line mode adds exactly one
  // raw line, even if prefix handling left it empty, so front() exists.
  if (LMonoLigne && (AFlags & (DT_VCENTER | DT_BOTTOM)) && !LCalcul)
    LResultat.Hauteur = LResultat.Lignes.front().Y + LHauteurLigne - ARect.Top;
  else
    LResultat.Hauteur = LHauteurTexte;
  return LResultat;
}
