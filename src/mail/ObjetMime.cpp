#include "ObjetMime.h"

#include "base/Base64.h"
#include "base/Exceptions.h"

namespace {

constexpr int32_t CTailleRun = 12;  // "=?utf-8?Q?" and "?="

bool EstBlanc(char16_t c) { return c == u' ' || c == u'\t'; }

// CR and LF of a header line become blanks: a value never starts a header of its own.
String SansSautsDeLigne(StringView ALigne) {
  String r(ALigne);
  for (char16_t& c : r)
    if (c == u'\r' || c == u'\n') c = u' ';
  return r;
}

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

char ChiffreHexa(int v) { return "0123456789ABCDEF"[v & 15]; }

bool ResteEnClair(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
         c == '+' || c == '-' || c == '/';
}

}  // namespace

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
  if (FSections.size() == 1 && FReduireSiUneSeuleSection)
    return FSections[0]->EnChaine(AEntetesSuplementaires, AConteneur);
  std::vector<String> LLignes;
  if (AConteneur) LLignes.push_back(u"MIME-Version: 1.0");
  for (const auto& e : FEntetes) Replier(SansSautsDeLigne(e), LLignes);
  for (const auto& e : AEntetesSuplementaires) Replier(SansSautsDeLigne(e), LLignes);
  String r;
  for (const auto& l : LLignes) {
    r += TEncodageEnteteMime::EncoderEntete(l, false);
    r += u"\r\n";
  }
  if (!FSections.empty()) {
    if (AConteneur) r += u"\r\nThis is a multi-part message in MIME format.\r\n";
    for (const auto& s : FSections) {
      r += u"\r\n--" + FSeparateur + u"\r\n";
      r += s->EnChaine({}, false);
    }
    r += u"\r\n--" + FSeparateur + u"--\r\n";
  } else {
    // The content without the characters up to the blank at both ends (as Trim), appended in place.
    size_t d = 0, f = FContenu.size();
    while (d < f && FContenu[d] <= u' ') ++d;
    while (f > d && FContenu[f - 1] <= u' ') --f;
    r.reserve(r.size() + (f - d) + 4);
    r += u"\r\n";
    r.append(FContenu, d, f - d);
    r += u"\r\n";
  }
  return r;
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
