#include "MasquageSecrets.h"

namespace {

constexpr StringView CMasque = u"***";

bool LettreAscii(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool AlphanumeriqueAscii(char16_t c) { return LettreAscii(c) || (c >= u'0' && c <= u'9'); }
bool Guillemet(char16_t c) { return c == u'"' || c == u'\''; }
bool Blanc(char16_t c) { return c == u' ' || c == u'\t'; }
bool FinDeLigne(char16_t c) { return c == u'\r' || c == u'\n'; }

bool CommencePar(StringView ATexte, size_t APosition, StringView AMot) {
  if (APosition + AMot.size() > ATexte.size()) return false;
  for (size_t i = 0; i < AMot.size(); ++i) {
    const char16_t c = ATexte[APosition + i];
    if ((c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c) != AMot[i]) return false;
  }
  return true;
}

// Where an unquoted value ends.
bool FinDeValeur(char16_t c) {
  return c <= u' ' || c == u';' || c == u'&' || c == u',' || Guillemet(c) || c == u')' || c == u']' || c == u'}' ||
         c == u'<';
}

// A character of a bearer credential (the token68 form).
bool CaractereJeton(char16_t c) {
  return AlphanumeriqueAscii(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/' ||
         c == u'=';
}

// Where a URL's authority ends (its user information included).
bool FinDAutorite(char16_t c) {
  return c <= u' ' || c == u'/' || c == u'?' || c == u'#' || Guillemet(c) || c == u'<' || c == u'>';
}

struct TypeNomSecret {
  StringView Nom;
  bool MotEntier = false;  // only as a word of its own
  bool Entete = false;     // an HTTP header whose whole line is secret
};

constexpr TypeNomSecret CNomsSecrets[] = {
    {u"mot de passe"},
    {u"motdepasse"},
    {u"mot_de_passe"},
    {u"mot-de-passe"},
    {u"password"},
    {u"passwd"},
    {u"pass", true},
    {u"pwd", true},
    {u"secret"},
    {u"token"},
    {u"jeton"},
    {u"session"},
    {u"cookie", false, true},
    {u"authorization", false, true},
    {u"api_key"},
    {u"api-key"},
    {u"apikey"},
};

class TMasquage {
 public:
  explicit TMasquage(StringView ATexte) : T(ATexte) { R.reserve(ATexte.size()); }

  String Executer() {
    while (i < T.size()) {
      if (UrlAvecUtilisateur() || Porteur() || ValeurNommee()) continue;
      R += T[i++];
    }
    return std::move(R);
  }

 private:
  StringView T;
  String R;
  size_t i = 0;

  void Copier(size_t AFin) {
    R.append(T.substr(i, AFin - i));
    i = AFin;
  }

  // "scheme://user:password@host": the password masked.
  bool UrlAvecUtilisateur() {
    if (!CommencePar(T, i, u"://")) return false;
    const size_t LDebut = i + 3;
    size_t LArobase = StringView::npos;
    for (size_t k = LDebut; k < T.size() && !FinDAutorite(T[k]); ++k)
      if (T[k] == u'@') LArobase = k;
    if (LArobase == StringView::npos) return false;
    const size_t LDeuxPoints = T.substr(LDebut, LArobase - LDebut).find(u':');
    if (LDeuxPoints == StringView::npos) return false;
    Copier(LDebut + LDeuxPoints + 1);
    if (i < LArobase) R += CMasque;
    i = LArobase;
    return true;
  }

  // "Bearer <credential>" anywhere.
  bool Porteur() {
    if (!CommencePar(T, i, u"bearer") || (i > 0 && AlphanumeriqueAscii(T[i - 1]))) return false;
    size_t j = i + 6;
    if (j >= T.size() || !Blanc(T[j])) return false;
    while (j < T.size() && Blanc(T[j])) ++j;
    size_t k = j;
    while (k < T.size() && CaractereJeton(T[k])) ++k;
    if (k == j) return false;
    Copier(j);
    R += CMasque;
    i = k;
    return true;
  }

  // A secret's name, its separator and its value.
  bool ValeurNommee() {
    for (const TypeNomSecret& n : CNomsSecrets) {
      if (!CommencePar(T, i, n.Nom)) continue;
      if (n.MotEntier && i > 0 && AlphanumeriqueAscii(T[i - 1])) continue;
      const bool LNomCite =
          (i > 0 && Guillemet(T[i - 1])) || (i + n.Nom.size() < T.size() && Guillemet(T[i + n.Nom.size()]));
      size_t j = i + n.Nom.size();
      if (j < T.size() && Guillemet(T[j])) ++j;
      while (j < T.size() && Blanc(T[j])) ++j;
      if (j >= T.size() || (T[j] != u'=' && T[j] != u':') || CommencePar(T, j, u"://")) continue;
      const char16_t LSeparateur = T[j++];
      while (j < T.size() && Blanc(T[j])) ++j;
      if (j >= T.size()) continue;
      Copier(j);
      if (Guillemet(T[j]))
        ValeurCitee();
      else if (n.Entete && LSeparateur == u':' && !LNomCite)
        ValeurJusquaFinDeLigne(n.Nom == u"authorization");
      else
        ValeurSimple(n.Nom == u"authorization");
      return true;
    }
    return false;
  }

  // A quoted value: the quotes kept, what is between them masked.
  void ValeurCitee() {
    const char16_t q = T[i];
    size_t k = i + 1;
    while (k < T.size() && T[k] != q) k += T[k] == u'\\' ? 2 : 1;
    if (k > T.size()) k = T.size();
    R += q;
    if (k > i + 1) R += CMasque;
    i = k;
    if (i < T.size()) R += T[i++];
  }

  // An authorization's scheme ("Bearer ", "Basic " …) followed by its credential: the scheme is kept.
  void GarderSchema(size_t AFin) {
    size_t k = i;
    while (k < AFin && LettreAscii(T[k])) ++k;
    if (k == i || k >= AFin || !Blanc(T[k])) return;
    while (k < AFin && Blanc(T[k])) ++k;
    if (k < AFin) Copier(k);
  }

  void ValeurJusquaFinDeLigne(bool ASchema) {
    size_t k = i;
    while (k < T.size() && !FinDeLigne(T[k])) ++k;
    if (ASchema) GarderSchema(k);
    if (k > i) R += CMasque;
    i = k;
  }

  void ValeurSimple(bool ASchema) {
    if (ASchema) {
      size_t LFin = i;
      while (LFin < T.size() && !FinDeLigne(T[LFin]) && (Blanc(T[LFin]) || !FinDeValeur(T[LFin]))) ++LFin;
      GarderSchema(LFin);
    }
    size_t k = i;
    while (k < T.size() && !FinDeValeur(T[k])) ++k;
    if (k > i) R += CMasque;
    i = k;
  }
};

}  // namespace

String MasquerSecrets(StringView ATexte) { return TMasquage(ATexte).Executer(); }
