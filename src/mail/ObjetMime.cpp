#include "ObjetMime.h"

#include <algorithm>

#include "base/Base64.h"
#include "base/ChaineUtf8.h"
#include "base/Exceptions.h"

namespace {

constexpr int32_t CTailleRun = 12;  // "=?utf-8?Q?" and "?="
constexpr StringView CDebutMotEncode = u"=?utf-8?Q?";
constexpr StringView CFinMotEncode = u"?=";

bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t'; }

char ChiffreHexa(int v) { return "0123456789ABCDEF"[v & 15]; }

bool ResteEnClair(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
         c == '+' || c == '-' || c == '/';
}

bool EstMotEncode(StringView AMot) {
  return AMot.size() >= CDebutMotEncode.size() + CFinMotEncode.size() &&
         AMot.substr(0, CDebutMotEncode.size()) == CDebutMotEncode &&
         AMot.substr(AMot.size() - CFinMotEncode.size()) == CFinMotEncode;
}

// The "Q" form of a plain (ASCII) word, as the inside of an encoded word.
String EnQ(StringView AMot) {
  String r;
  for (char16_t c : AMot) {
    const auto o = static_cast<unsigned char>(c < 0x80 ? c : '?');
    if (ResteEnClair(o)) {
      r += static_cast<char16_t>(o);
    } else {
      r += u'=';
      r += static_cast<char16_t>(ChiffreHexa(o >> 4));
      r += static_cast<char16_t>(ChiffreHexa(o));
    }
  }
  return r;
}

// The inside of an encoded word is cut only between characters: before a
// letter or an "=XX" that does not continue a UTF-8 sequence (80 to BF).
size_t FinCaractereQ(StringView ACorps, size_t i) {
  size_t j = i + (ACorps[i] == u'=' ? 3 : 1);
  while (j + 2 < ACorps.size() && ACorps[j] == u'=' &&
         (ACorps[j + 1] == u'8' || ACorps[j + 1] == u'9' || ACorps[j + 1] == u'A' || ACorps[j + 1] == u'B'))
    j += 3;
  return std::min(j, ACorps.size());
}

// Folds an encoded header line (ASCII) before blanks so that no line passes
// CLongueurLigneEnteteMime characters where a blank allows it. An encoded word
// too long for a line is cut into several (readers join adjacent encoded
// words), and so is a plain word that no line could hold
// (CLongueurMaxLigneMime), written as encoded words.
void Plier(const String& ALigne, String& AResultat) {
  if (ALigne.size() <= CLongueurLigneEnteteMime) {
    AResultat += ALigne;
    AResultat += u"\r\n";
    return;
  }
  // The words, each with the blanks before it. A word to cut holds the inside of its encoded words.
  struct TMot {
    String Blanc, Mot;
    bool Encode, ACouper;
  };
  std::vector<TMot> LMots;
  for (size_t i = 0; i < ALigne.size();) {
    size_t d = i;
    while (i < ALigne.size() && EstBlanc(ALigne[i])) ++i;
    TMot m{ALigne.substr(d, i - d), {}, false, false};
    d = i;
    while (i < ALigne.size() && !EstBlanc(ALigne[i])) ++i;
    m.Mot = ALigne.substr(d, i - d);
    m.Encode = EstMotEncode(m.Mot);
    const bool LTropLong =
        m.Blanc.size() + m.Mot.size() > (m.Encode ? CLongueurLigneEnteteMime : CLongueurMaxLigneMime - 1);
    if (!LMots.empty() && LTropLong) {
      m.ACouper = true;
      m.Mot =
          m.Encode ? m.Mot.substr(CDebutMotEncode.size(), m.Mot.size() - static_cast<size_t>(CTailleRun)) : EnQ(m.Mot);
    }
    LMots.push_back(std::move(m));
  }
  // A plain word written as encoded words: the blanks between it and an encoded neighbour, which readers
  // would drop, go inside its own encoded words.
  for (size_t k = 1; k < LMots.size(); ++k) {
    TMot& m = LMots[k];
    if (!m.ACouper || m.Encode) continue;
    if (LMots[k - 1].Encode || LMots[k - 1].ACouper) {
      m.Mot = EnQ(m.Blanc) + m.Mot;
      m.Blanc = u" ";
    }
    if (k + 1 < LMots.size() && LMots[k + 1].Encode) {
      m.Mot += EnQ(LMots[k + 1].Blanc);
      LMots[k + 1].Blanc = u" ";
    }
    m.Encode = true;
  }
  String LCourante;
  for (size_t k = 0; k < LMots.size(); ++k) {
    const TMot& m = LMots[k];
    if (!m.ACouper) {
      if (k > 0 && LCourante.size() + m.Blanc.size() + m.Mot.size() > CLongueurLigneEnteteMime) {
        AResultat += LCourante;
        AResultat += u"\r\n";
        LCourante.clear();
      }
      LCourante += m.Blanc;
      LCourante += m.Mot;
      continue;
    }
    // Cut into encoded words, the first one filling what is left of the line when that is worth it.
    String LSeparateur = m.Blanc;
    size_t i = 0;
    while (i < m.Mot.size()) {
      size_t LPlace =
          CLongueurLigneEnteteMime - std::min(CLongueurLigneEnteteMime, LCourante.size() + LSeparateur.size());
      if (LPlace < static_cast<size_t>(CTailleRun) + 16) {
        AResultat += LCourante;
        AResultat += u"\r\n";
        LCourante.clear();
        LPlace = CLongueurLigneEnteteMime - LSeparateur.size();
      }
      LPlace = std::min(LPlace, CLongueurMotEncodeMime) - static_cast<size_t>(CTailleRun);
      size_t f = i;
      for (size_t n = FinCaractereQ(m.Mot, f); n - i <= LPlace; n = FinCaractereQ(m.Mot, f)) {
        f = n;
        if (f == m.Mot.size()) break;
      }
      if (f == i) f = FinCaractereQ(m.Mot, i);  // one character longer than a word: alone
      LCourante += LSeparateur;
      LCourante += CDebutMotEncode;
      LCourante.append(m.Mot, i, f - i);
      LCourante += CFinMotEncode;
      LSeparateur = u" ";
      i = f;
    }
  }
  AResultat += LCourante;
  AResultat += u"\r\n";
}

// The UTF-8 length of the longest line of a text (lines end at CR or LF).
size_t LongueurMaxLigne(StringView ATexte) {
  size_t LMax = 0, n = 0;
  for (char16_t c : ATexte) {
    if (c == u'\r' || c == u'\n') {
      n = 0;
      continue;
    }
    n += c < 0x80 ? 1 : c < 0x800 || (c >= 0xD800 && c < 0xE000) ? 2 : 3;
    LMax = std::max(LMax, n);
  }
  return LMax;
}

// Quoted-printable of the UTF-8 bytes of a text, appended: its line breaks (CR
// LF, or a bare CR or LF) stay as CR LF, longer lines are cut by soft breaks.
// Written from the UTF-16 text at once (runs of plain characters copied a line
// piece at a time), without a UTF-8 copy of it.
void AjouterQuotedPrintable(StringView ATexte, String& r) {
  size_t LColonne = 0;
  auto Ajouter = [&](const char16_t* AUnites, size_t ANombre) {
    if (LColonne + ANombre > 75) {
      r += u"=\r\n";
      LColonne = 0;
    }
    r.append(AUnites, ANombre);
    LColonne += ANombre;
  };
  auto AjouterOctet = [&](unsigned char o) {
    const char16_t e[3] = {u'=', static_cast<char16_t>(ChiffreHexa(o >> 4)), static_cast<char16_t>(ChiffreHexa(o))};
    Ajouter(e, 3);
  };
  auto Simple = [](char16_t c) { return c >= 33 && c <= 126 && c != u'='; };
  const size_t n = ATexte.size();
  const char16_t* t = ATexte.data();
  for (size_t i = 0; i < n;) {
    const char16_t c = t[i];
    if (Simple(c)) {
      // As many plain characters as the line holds.
      if (LColonne == 75) {
        r += u"=\r\n";
        LColonne = 0;
      }
      size_t j = i + 1;
      const size_t LLimite = std::min(n, i + (75 - LColonne));
      while (j < LLimite && Simple(t[j])) ++j;
      r.append(t + i, j - i);
      LColonne += j - i;
      i = j;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      i += c == u'\r' && i + 1 < n && t[i + 1] == u'\n' ? 2 : 1;
      r += u"\r\n";
      LColonne = 0;
      continue;
    }
    if (c < 0x80) {
      const bool LFinLigne = i + 1 == n || t[i + 1] == u'\r' || t[i + 1] == u'\n';
      if ((c == u' ' || c == u'\t') && !LFinLigne)
        Ajouter(&c, 1);
      else
        AjouterOctet(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    // A character outside ASCII: each byte of its UTF-8 (a lone surrogate as U+FFFD).
    const size_t LUnites = c >= 0xD800 && c <= 0xDBFF && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF ? 2 : 1;
    char LOctets[8];
    const char* f = EcrireUtf8(ATexte.substr(i, LUnites), LOctets);
    for (const char* o = LOctets; o < f; ++o) AjouterOctet(static_cast<unsigned char>(*o));
    i += LUnites;
  }
}

// Base64 text cut again into lines of 76 characters, appended.
void AjouterBase64Recoupe(StringView ATexte, String& r) {
  size_t n = 0;
  for (char16_t c : ATexte) {
    if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') continue;
    if (n == 76) {
      r += u"\r\n";
      n = 0;
    }
    r += c;
    ++n;
  }
}

bool CommenceParSansCasse(StringView ATexte, StringView APrefixe) {
  if (ATexte.size() < APrefixe.size()) return false;
  for (size_t i = 0; i < APrefixe.size(); ++i) {
    char16_t a = ATexte[i], b = APrefixe[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

constexpr StringView CEnteteCodage = u"Content-Transfer-Encoding:";

// Cuts the line after the first "; " that is not preceded by a blank (from the
// third position on); the rest continues on a TAB line, folded the same way.
void Replier(const String& ALigne, std::vector<String>& ALignes) {
  String LReste = ALigne;
  for (;;) {
    size_t p = LReste.find(u"; ");
    while (p != String::npos && p >= 2 && EstBlanc(LReste[p - 1])) p = LReste.find(u"; ", p + 1);
    if (p == String::npos) {
      ALignes.push_back(LReste);
      return;
    }
    ALignes.push_back(LReste.substr(0, p + 1));
    LReste = u"\t" + LReste.substr(p + 2);
  }
}

// --- Choice of the encoded pieces

struct TChoix {
  const TypeMorceauxEnteteMime& m;
  std::vector<bool> e;  // encoded pieces

  struct TIntervalle {
    size_t debut, fin;  // plain pieces [debut, fin)
    int32_t delta;      // change of length when encoded (the two runs join)
    bool guillemet;
  };

  int32_t Cout() const {
    int32_t c = 0;
    for (size_t i = 0; i < m.size(); ++i) {
      if (e[i]) {
        c += m[i].TailleValeurEncodee;
        if (i == 0 || !e[i - 1]) c += CTailleRun;
      } else {
        c += m[i].TailleValeur;
      }
    }
    return c;
  }

  // The gaps of plain pieces between two encoded pieces, in order.
  std::vector<TIntervalle> Intervalles() const {
    std::vector<TIntervalle> r;
    size_t i = 0;
    while (i < m.size() && !e[i]) ++i;
    while (i < m.size()) {
      while (i < m.size() && e[i]) ++i;
      size_t d = i;
      int32_t LDelta = -CTailleRun;
      bool g = false;
      while (i < m.size() && !e[i]) {
        LDelta += m[i].TailleValeurEncodee - m[i].TailleValeur;
        g = g || m[i].ContientUnGuillemet;
        ++i;
      }
      if (i < m.size()) r.push_back({d, i, LDelta, g});
    }
    return r;
  }

  void Encoder(const TIntervalle& AIntervalle) {
    for (size_t i = AIntervalle.debut; i < AIntervalle.fin; ++i) e[i] = true;
  }
  void EncoderGuillemetsEtParentheses() {
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].ContientUnGuillemet || m[i].ContientUneParenthese) e[i] = true;
  }

  // Without gaps that hold a double quote, gaps are independent: each changes
  // the length by its own delta. The search by gaps (each one tried in order,
  // improved further, kept only when strictly shorter) then ends with every
  // gap of negative delta encoded, together with the gaps of zero delta that
  // come before the last negative one.
  static int32_t MinimumLibre(int32_t ACout, const std::vector<TIntervalle>& AIntervalles) {
    for (const auto& g : AIntervalles) ACout += std::min(g.delta, 0);
    return ACout;
  }
  void AmeliorerLibre() {
    auto LIntervalles = Intervalles();
    size_t LDernierNegatif = SIZE_MAX;
    for (size_t k = 0; k < LIntervalles.size(); ++k)
      if (LIntervalles[k].delta < 0) LDernierNegatif = k;
    if (LDernierNegatif == SIZE_MAX) return;
    for (size_t k = 0; k <= LDernierNegatif; ++k)
      if (LIntervalles[k].delta <= 0) Encoder(LIntervalles[k]);
  }

  // The same search when some gaps hold a double quote (quotes kept balanced,
  // none encoded yet): encoding such a gap encodes every quote and
  // parenthesis, after which gaps are independent again. The least length
  // reachable from a state is, with S the gaps of the first kind already
  // encoded: min(M0 + sum over S of max(delta, 0), MQ + sum over S of pos),
  // where M0 is the least length without quotes encoded, MQ the least after
  // encoding the best quote gap, and pos the positive deltas of a gap once
  // the parentheses inside it are encoded. The search follows, at each step,
  // the first gap whose least reachable length is the state's.
  void AmeliorerAvecGuillemets() {
    const auto LIntervalles = Intervalles();
    const int32_t LCout0 = Cout();
    const int32_t M0 = [&] {
      int32_t c = LCout0;
      for (const auto& g : LIntervalles)
        if (!g.guillemet) c += std::min(g.delta, 0);
      return c;
    }();
    // Pieces with quotes or parentheses encoded: the sub-gaps inside each gap.
    TChoix LForce{m, e};
    LForce.EncoderGuillemetsEtParentheses();
    const auto LSousIntervalles = LForce.Intervalles();
    const size_t n = LIntervalles.size();
    std::vector<int32_t> LMax(n), LPos(n, 0), LMq(n, 0);
    size_t s = 0;
    for (size_t k = 0; k < n; ++k) {
      LMax[k] = std::max(LIntervalles[k].delta, 0);
      while (s < LSousIntervalles.size() && LSousIntervalles[s].debut < LIntervalles[k].fin) {
        if (LSousIntervalles[s].debut >= LIntervalles[k].debut) LPos[k] += std::max(LSousIntervalles[s].delta, 0);
        ++s;
      }
    }
    int32_t MQ = INT32_MAX;
    for (size_t k = 0; k < n; ++k) {
      if (!LIntervalles[k].guillemet) continue;
      TChoix c{m, LForce.e};
      c.Encoder(LIntervalles[k]);
      LMq[k] = MinimumLibre(c.Cout(), c.Intervalles());
      MQ = std::min(MQ, LMq[k]);
    }
    std::vector<bool> LPris(n, false);
    int32_t LCout = LCout0, LSommeMax = 0, LSommePos = 0;
    for (;;) {
      const int32_t LMin = std::min(M0 + LSommeMax, MQ == INT32_MAX ? INT32_MAX : MQ + LSommePos);
      if (LMin >= LCout) return;
      size_t k = 0;
      for (; k < n; ++k) {
        if (LPris[k]) continue;
        const int32_t LAtteint =
            LIntervalles[k].guillemet
                ? LMq[k] + LSommePos
                : std::min(M0 + LSommeMax + LMax[k], MQ == INT32_MAX ? INT32_MAX : MQ + LSommePos + LPos[k]);
        if (LAtteint == LMin) break;
      }
      if (k == n) return;  // not reached: the least length is always some gap's
      Encoder(LIntervalles[k]);
      if (LIntervalles[k].guillemet) {
        EncoderGuillemetsEtParentheses();
        AmeliorerLibre();
        return;
      }
      LPris[k] = true;
      LCout += LIntervalles[k].delta;
      LSommeMax += LMax[k];
      LSommePos += LPos[k];
    }
  }
};

}  // namespace

String SansCaracteresDeControle(StringView ALigne) {
  String r(ALigne);
  for (char16_t& c : r)
    if ((c < u' ' && c != u'\t') || c == 0x7F) c = u' ';
  return r;
}

// --- TObjetMime

TObjetMime::TObjetMime(StringView ATypeMedia, StringView ACodage) {
  FEntetes.push_back(u"Content-Type: " + String(ATypeMedia));
  if (!ACodage.empty()) FEntetes.push_back(u"Content-Transfer-Encoding: " + String(ACodage));
}

TObjetMime::~TObjetMime() = default;

void TObjetMime::AjouterEntete(StringView AEntete) { FEntetes.emplace_back(AEntete); }

void TObjetMime::ModifierEntete(int32_t AIndice, StringView AEntete) {
  if (AIndice < 0 || AIndice >= static_cast<int32_t>(FEntetes.size()))
    throw ERangeError(u"Indice d'en-tête hors limites (%d)", AIndice);
  FEntetes[AIndice] = String(AEntete);
}

TObjetMime* TObjetMime::AjouterSection(StringView ATypeMedia, StringView ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  return FSections.back().get();
}

TObjetMime* TObjetMime::GetSection(int32_t AIndice) const {
  if (AIndice < 0 || AIndice >= NombreSections()) throw ERangeError(u"Indice de section hors limites (%d)", AIndice);
  return FSections[AIndice].get();
}

void TObjetMime::Vider() { FSections.clear(); }

String TObjetMime::EncoderEnBase64(const TBytes& AContenu) { return EncoderBase64(AContenu); }

String TObjetMime::EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const {
  String r;
  size_t LTaille = TailleEstimee();
  for (const auto& e : AEntetesSuplementaires) LTaille += 2 * e.size() + 4;
  r.reserve(LTaille);
  Ecrire(r, AEntetesSuplementaires, AConteneur);
  return r;
}

size_t TObjetMime::TailleEstimee() const {
  // Header lines may double once encoded; a content may take a soft break every 75 characters.
  size_t n = 64 + 4 * FSeparateur.size() + FContenu.size() + FContenu.size() / 24;
  for (const auto& e : FEntetes) n += 2 * e.size() + 4;
  for (const auto& s : FSections) n += s->TailleEstimee() + FSeparateur.size() + 8;
  return n;
}

void TObjetMime::Ecrire(String& r, const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const {
  if (FSections.size() == 1 && FReduireSiUneSeuleSection) {
    FSections[0]->Ecrire(r, AEntetesSuplementaires, AConteneur);
    return;
  }
  // The content without the characters up to the blank at both ends (as Trim).
  size_t d = 0, f = FContenu.size();
  while (d < f && FContenu[d] <= u' ') ++d;
  while (f > d && FContenu[f - 1] <= u' ') --f;
  const StringView LContenu = StringView(FContenu).substr(d, f - d);
  // A line too long for the mail's transport: the content goes quoted-printable (Base64 is cut again).
  const bool LRecoder = FSections.empty() && LongueurMaxLigne(LContenu) > CLongueurMaxLigneMime;
  bool LBase64 = false, LCodageEcrit = false;
  std::vector<String> LLignes;
  if (AConteneur) LLignes.push_back(u"MIME-Version: 1.0");
  for (const auto& e : FEntetes) {
    if (LRecoder && CommenceParSansCasse(e, CEnteteCodage)) {
      const String LValeur = Trim(StringView(e).substr(CEnteteCodage.size()));
      LBase64 = LValeur.size() == 6 && CommenceParSansCasse(LValeur, u"base64");
      if (!LBase64) {
        LLignes.push_back(String(CEnteteCodage) + u" quoted-printable");
        LCodageEcrit = true;
        continue;
      }
    }
    Replier(SansCaracteresDeControle(e), LLignes);
  }
  if (LRecoder && !LBase64 && !LCodageEcrit) LLignes.push_back(String(CEnteteCodage) + u" quoted-printable");
  for (const auto& e : AEntetesSuplementaires) Replier(SansCaracteresDeControle(e), LLignes);
  for (const auto& l : LLignes) Plier(TEncodageEnteteMime::EncoderEntete(l, false), r);
  if (!FSections.empty()) {
    if (AConteneur) r += u"\r\nThis is a multi-part message in MIME format.\r\n";
    for (const auto& s : FSections) {
      r += u"\r\n--";
      r += FSeparateur;
      r += u"\r\n";
      s->Ecrire(r, {}, false);
    }
    r += u"\r\n--";
    r += FSeparateur;
    r += u"--\r\n";
  } else if (LRecoder) {
    r += u"\r\n";
    if (LBase64)
      AjouterBase64Recoupe(LContenu, r);
    else
      AjouterQuotedPrintable(LContenu, r);
    r += u"\r\n";
  } else {
    r += u"\r\n";
    r += LContenu;
    r += u"\r\n";
  }
}

// --- TEncodageEnteteMime

TypeMorceauxEnteteMime TEncodageEnteteMime::Decouper(const std::string& AUtf8, bool AGuillemetsAparies) {
  TypeMorceauxEnteteMime r;
  size_t LNombre = AUtf8.empty() ? 0 : 1;
  for (size_t i = 1; i < AUtf8.size(); ++i)
    if ((AUtf8[i] == ' ' || AUtf8[i] == '\t') != (AUtf8[i - 1] == ' ' || AUtf8[i - 1] == '\t')) ++LNombre;
  r.reserve(LNombre);
  for (size_t i = 0; i < AUtf8.size();) {
    const bool LBlanc = AUtf8[i] == ' ' || AUtf8[i] == '\t';
    size_t j = i + 1;
    while (j < AUtf8.size() && (AUtf8[j] == ' ' || AUtf8[j] == '\t') == LBlanc) ++j;
    TypeMorceauEnteteMime p;
    p.Valeur = AUtf8.substr(i, j - i);
    p.ValeurEncodee.reserve(p.Valeur.size() * 3);
    for (unsigned char c : p.Valeur) {
      if (ResteEnClair(c)) {
        p.ValeurEncodee += static_cast<char>(c);
      } else {
        p.ValeurEncodee += '=';
        p.ValeurEncodee += ChiffreHexa(c >> 4);
        p.ValeurEncodee += ChiffreHexa(c);
      }
      p.ContientUnCaractereEtendu = p.ContientUnCaractereEtendu || c >= 128;
      if (AGuillemetsAparies) {
        p.ContientUnGuillemet = p.ContientUnGuillemet || c == '"';
        p.ContientUneParenthese = p.ContientUneParenthese || c == '(' || c == ')';
      }
    }
    p.TailleValeur = static_cast<int32_t>(p.Valeur.size());
    p.TailleValeurEncodee = static_cast<int32_t>(p.ValeurEncodee.size());
    r.push_back(std::move(p));
    i = j;
  }
  return r;
}

String TEncodageEnteteMime::EncoderEntete(StringView AEntete, bool AGuillemetsAparies) {
  bool LEtendu = false;
  for (char16_t c : AEntete) LEtendu = LEtendu || c >= 128;
  if (!LEtendu) return String(AEntete);
  const TypeMorceauxEnteteMime m = Decouper(ChaineVersUtf8(AEntete), AGuillemetsAparies);
  TChoix c{m, std::vector<bool>(m.size(), false)};
  bool LGuillemetEncode = false, LGuillemetEnClair = false;
  for (size_t i = 0; i < m.size(); ++i) {
    c.e[i] = m[i].ContientUnCaractereEtendu;
    LGuillemetEncode = LGuillemetEncode || (c.e[i] && m[i].ContientUnGuillemet);
    LGuillemetEnClair = LGuillemetEnClair || (!c.e[i] && m[i].ContientUnGuillemet);
  }
  if (LGuillemetEncode) c.EncoderGuillemetsEtParentheses();
  if (!LGuillemetEncode && LGuillemetEnClair)
    c.AmeliorerAvecGuillemets();
  else
    c.AmeliorerLibre();
  std::string r;
  for (size_t i = 0; i < m.size(); ++i) {
    if (c.e[i]) {
      if (i == 0 || !c.e[i - 1]) r += "=?utf-8?Q?";
      r += m[i].ValeurEncodee;
      if (i + 1 == m.size() || !c.e[i + 1]) r += "?=";
    } else {
      r += m[i].Valeur;
    }
  }
  return AsciiVersChaine(r);
}
