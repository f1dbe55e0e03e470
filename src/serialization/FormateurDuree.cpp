#include "FormateurDuree.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>

#include "base/ChaineRessource.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "base/LectureReel.h"

namespace {

inline constexpr TChaineRessource SImpossibleConvertirDuree{u"Impossible de convertir en durée la chaîne \"%s\"."};
inline constexpr TChaineRessource SCaractereInattendu{u"Caractère inattendu \"%0:s\" après \"%1:s\"."};
inline constexpr TChaineRessource SNombreMinutesIncorrect{u"Nombre de minutes incorrect \"%d\"."};
inline constexpr TChaineRessource SNombreSecondesIncorrect{u"Nombre de secondes incorrect \"%d\"."};
inline constexpr TChaineRessource SUniteInconnue{
    u"Unité inconnue \"%0:s\", les unités connues sont \"%1:s\" et \"%2:s\"."};
inline constexpr TChaineRessource SUniteInconnueAvecSecondes{
    u"Unité inconnue \"%0:s\", les unités connues sont \"%1:s\", \"%2:s\" et \"%3:s\"."};
inline constexpr TChaineRessource SSeparateurHoraireInconnu{
    u"Séparateur horaire inconnu \"%0:s\" au lieu de \"%1:s\"."};
inline constexpr TChaineRessource SDureeNegative{u"- %s"};
inline constexpr TChaineRessource SFormatDeuxDecimales{u"0.00"};

// Above this many days the debugging form gives no breakdown.
constexpr double CLimiteDecompositionDebogage = 104249991.37431702;

TypeErreurDuree Erreur(StringView AChaine, StringView ADetail = {}) {
  return NouveauRef<TErreurChaineEnDuree>(true, AChaine, ADetail);
}

icu::UnicodeString VersIcu(StringView ATexte) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(ATexte.data()), static_cast<int32_t>(ATexte.size()));
}
String DepuisIcu(const icu::UnicodeString& ATexte) {
  return String(reinterpret_cast<const char16_t*>(ATexte.getBuffer()), static_cast<size_t>(ATexte.length()));
}

// Upper-case then lower-case form of each text: the characters of a mask.
String Masque(std::initializer_list<StringView> ATextes) {
  String LMasque;
  for (StringView t : ATextes) {
    icu::UnicodeString u = VersIcu(t), l = VersIcu(t);
    LMasque += DepuisIcu(u.toUpper());
    LMasque += DepuisIcu(l.toLower());
  }
  return LMasque;
}

bool MemeTexteSansCasse(StringView A, StringView B) {
  return VersIcu(A).caseCompare(VersIcu(B), U_FOLD_CASE_DEFAULT) == 0;
}

bool EstChiffre(char16_t c) { return c >= u'0' && c <= u'9'; }
bool Dans(StringView AMasque, char16_t c) { return AMasque.find(c) != StringView::npos; }

// Our float pattern "0.00" (or its translation): a fixed number of decimals.
String FormaterSelonModele(double AValeur) {
  const String LModele = ChargerRessource(SFormatDeuxDecimales);
  const size_t p = LModele.find(u'.');
  const int decimales = p == String::npos ? 0 : static_cast<int>(LModele.size() - p - 1);
  return Format(u"%.*f", decimales, AValeur);
}

// A real that is not finite, the way the platform prints it.
String TexteNonFini(double AValeur) {
  if (std::isnan(AValeur)) return u"NAN";
  return AValeur > 0 ? u"INF" : u"-INF";
}

String Negatif(bool ANegatif, String ATexte) {
  if (!ANegatif) return ATexte;
  return Format(ChargerRessource(SDureeNegative), {ATexte});
}

// One group of a typed duration: a number, its unit, what closes it.
struct TGroupeDuree {
  int64_t Valeur = 0;
  size_t PosSeparateur = StringView::npos;  // first thousands separator in the number
  String Unite;
  size_t PosParenthese = StringView::npos;  // first ")" after the unit
};

constexpr int64_t CValeurMax = 1000000000000;  // beyond, the text is no duration

// Reads the group at AP; false when nothing could be read there.
bool LireGroupe(StringView AChaine, size_t& AP, StringView AMasqueUnites, StringView AMasqueSeparateur,
                TGroupeDuree& AGroupe, bool& ATropGrand) {
  const size_t n = AChaine.size(), debut = AP;
  AGroupe = TGroupeDuree{};
  while (AP < n) {
    const char16_t c = AChaine[AP];
    if (EstChiffre(c)) {
      if (AGroupe.Valeur > CValeurMax)
        ATropGrand = true;
      else
        AGroupe.Valeur = AGroupe.Valeur * 10 + (c - u'0');
    } else if (Dans(AMasqueSeparateur, c)) {
      // A blank separator also ends a number before its unit ("1 h 5"): it
      // groups only between digits.
      if (c == u' ' && !(AP + 1 < n && EstChiffre(AChaine[AP + 1]))) break;
      if (AGroupe.PosSeparateur == StringView::npos) AGroupe.PosSeparateur = AP;
    } else {
      break;
    }
    ++AP;
  }
  while (AP < n && AChaine[AP] == u' ') ++AP;
  const size_t debutUnite = AP;
  while (AP < n && Dans(AMasqueUnites, AChaine[AP])) ++AP;
  AGroupe.Unite.assign(AChaine.substr(debutUnite, AP - debutUnite));
  while (AP < n && (AChaine[AP] == u' ' || AChaine[AP] == u')')) {
    if (AChaine[AP] == u')' && AGroupe.PosParenthese == StringView::npos) AGroupe.PosParenthese = AP;
    ++AP;
  }
  return AP > debut;
}

// The units a reader knows, in their order; an empty minutes unit with a
// seconds unit never happens in our code, seconds then take the empty unit.
struct TUnitesDuree {
  StringView Heures, Minutes, Secondes;
  bool AvecSecondes;
};

// Reads hours, minutes (and seconds) as the units say; the total in the
// smallest unit, or the error.
TypeErreurDuree LireDureeEnUnites(StringView AChaine, const TUnitesDuree& AUnites, StringView AMasqueUnites,
                                  StringView AMasqueSeparateur, int64_t& ATotal) {
  const size_t n = AChaine.size();
  size_t p = 0;
  while (p < n && (AChaine[p] == u' ' || AChaine[p] == u'(')) ++p;
  const size_t debutSigne = p;
  while (p < n && (AChaine[p] == u'+' || AChaine[p] == u'-')) ++p;
  const StringView signe = AChaine.substr(debutSigne, p - debutSigne);
  while (p < n && (AChaine[p] == u' ' || AChaine[p] == u'(')) ++p;

  enum { etAucun, etHeures, etMinutes, etSecondes } etape = etAucun;
  int64_t heures = 0, minutes = 0, secondes = 0;
  bool unGroupe = false;
  while (p < n) {
    TGroupeDuree g;
    bool tropGrand = false;
    if (!LireGroupe(AChaine, p, AMasqueUnites, AMasqueSeparateur, g, tropGrand) || tropGrand) return Erreur(AChaine);
    if (g.PosParenthese != StringView::npos && p < n)
      return Erreur(AChaine, Format(ChargerRessource(SCaractereInattendu), {u")", AChaine.substr(0, g.PosParenthese)}));
    const bool premierGroupe = !unGroupe;
    unGroupe = true;
    if (MemeTexteSansCasse(g.Unite, AUnites.Heures)) {
      if (!premierGroupe) return Erreur(AChaine);
      heures = g.Valeur;
      etape = etHeures;
      continue;
    }
    if (g.PosSeparateur != StringView::npos)
      return Erreur(AChaine, Format(ChargerRessource(SCaractereInattendu),
                                    {AChaine.substr(g.PosSeparateur, 1), AChaine.substr(0, g.PosSeparateur)}));
    const bool uniteMinutes = AUnites.AvecSecondes
                                  ? (!AUnites.Minutes.empty() && MemeTexteSansCasse(g.Unite, AUnites.Minutes))
                                  : (g.Unite.empty() || MemeTexteSansCasse(g.Unite, AUnites.Minutes));
    if (uniteMinutes) {
      if (g.Valeur >= 60)
        return Erreur(AChaine, Format(ChargerRessource(SNombreMinutesIncorrect), {static_cast<long long>(g.Valeur)}));
      if (etape >= etMinutes) return Erreur(AChaine);
      minutes = g.Valeur;
      etape = etMinutes;
      continue;
    }
    if (AUnites.AvecSecondes && (g.Unite.empty() || MemeTexteSansCasse(g.Unite, AUnites.Secondes))) {
      if (g.Valeur >= 60)
        return Erreur(AChaine, Format(ChargerRessource(SNombreSecondesIncorrect), {static_cast<long long>(g.Valeur)}));
      if (etape >= etSecondes) return Erreur(AChaine);
      secondes = g.Valeur;
      etape = etSecondes;
      continue;
    }
    String detail;
    if (AUnites.AvecSecondes)
      detail = Format(ChargerRessource(SUniteInconnueAvecSecondes),
                      {g.Unite, AUnites.Heures, AUnites.Minutes, AUnites.Secondes});
    else if (!AUnites.Minutes.empty())
      detail = Format(ChargerRessource(SUniteInconnue), {g.Unite, AUnites.Heures, AUnites.Minutes});
    else
      detail = Format(ChargerRessource(SSeparateurHoraireInconnu), {g.Unite, AUnites.Heures});
    return Erreur(AChaine, detail);
  }
  if (!unGroupe) return Erreur(AChaine);
  ATotal = AUnites.AvecSecondes ? (heures * 60 + minutes) * 60 + secondes : heures * 60 + minutes;
  if (signe == u"-") ATotal = -ATotal;
  return nullptr;
}

// The same as a duration (the undefined one on failure).
TypeErreurDuree LireDuree(StringView AChaine, const TUnitesDuree& AUnites, StringView AMasqueUnites,
                          StringView AMasqueSeparateur, int32_t AUnitesParJour, TypeDuree& ADuree) {
  ADuree = DureeIndefinie();
  int64_t LTotal = 0;
  if (TypeErreurDuree e = LireDureeEnUnites(AChaine, AUnites, AMasqueUnites, AMasqueSeparateur, LTotal)) return e;
  ADuree = static_cast<double>(LTotal) / AUnitesParJour;
  return nullptr;
}

// A real of the user's locale, nothing else around it.
bool LireReel(StringView ATexte, double& AValeur) {
  return duree_detail::TryTexteEnReel(ATexte, FormatSettings().DecimalSeparator, AValeur);
}

String SansSeparateur(StringView ATexte, StringView ASeparateur) {
  String LTexte(ATexte);
  if (ASeparateur.empty()) return LTexte;
  for (size_t p = LTexte.find(ASeparateur); p != String::npos; p = LTexte.find(ASeparateur, p))
    LTexte.erase(p, ASeparateur.size());
  return LTexte;
}

// Two decimals, locale separators, for a count of sequences or places.
String NombreDUnites(TypeDuree ADuree, int64_t ADiviseur) {
  if (ADiviseur == 0) return String();
  const double x = ADuree * 1440 / static_cast<double>(ADiviseur);
  if (!std::isfinite(x)) return TexteNonFini(x);
  return Format(u"%n", x);
}

TypeErreurDuree LireNombreDUnites(StringView AChaine, int64_t AMinutesParUnite, TypeDuree& ADuree) {
  ADuree = DureeIndefinie();
  double LNombre = 0;
  if (AMinutesParUnite == 0 || !LireReel(AChaine, LNombre)) return Erreur(AChaine);
  const double minutes = std::nearbyint(LNombre * static_cast<double>(AMinutesParUnite));  // halves to even
  if (!std::isfinite(minutes)) return Erreur(AChaine);
  ADuree = minutes / 1440;
  return nullptr;
}

String DecompositionDebogage(TypeDuree ADuree) {
  int64_t ms = DureeEnNombreUnites(ADuree, CMillisecondesParJour);
  if (ms == 0) return u" 0 milliseconde";
  String LTexte;
  if (ms < 0) {
    LTexte = u" -";
    ms = -ms;
  }
  struct TPartie {
    int64_t Taille;
    const char16_t* Singulier;
    const char16_t* Pluriel;
  };
  static constexpr TPartie CParties[] = {{86400000, u"jour", u"jours"},
                                         {3600000, u"heure", u"heures"},
                                         {60000, u"minute", u"minutes"},
                                         {1000, u"seconde", u"secondes"},
                                         {1, u"milliseconde", u"millisecondes"}};
  for (const TPartie& partie : CParties) {
    const int64_t nombre = ms / partie.Taille;
    ms %= partie.Taille;
    if (nombre == 1)
      LTexte += Format(u" 1 %s", partie.Singulier);
    else if (nombre > 1)
      LTexte += Format(u" %d %s", static_cast<long long>(nombre), partie.Pluriel);
  }
  return LTexte;
}

TFormatSettings ReglagesPoint() {
  TFormatSettings LReglages = FormatSettings();
  LReglages.DecimalSeparator = u'.';
  return LReglages;
}

}  // namespace

namespace {

String MessageErreurDuree(StringView AChaine, StringView ADetail) {
  String LMessage = Format(ChargerRessource(SImpossibleConvertirDuree), {AChaine});
  if (!ADetail.empty()) {
    LMessage.push_back(u' ');
    LMessage.append(ADetail);
  }
  return LMessage;
}

}  // namespace

TErreurChaineEnDuree::TErreurChaineEnDuree(bool AAutoLiberation, StringView AChaine, StringView ADetail)
    : TErreur(AAutoLiberation, MessageErreurDuree(AChaine, ADetail)) {}

TypeDuree TCustomFormateurDuree::ChaineEnDureeDef(StringView AChaine, TypeDuree ADefaut) {
  TypeDuree LDuree;
  return TryChaineEnDuree(AChaine, LDuree) ? ADefaut : LDuree;
}

TypeDuree TCustomFormateurDuree::ChaineEnDuree(StringView AChaine) {
  TypeDuree LDuree;
  if (TypeErreurDuree e = TryChaineEnDuree(AChaine, LDuree)) throw EConvertError(e->GetMessage());
  return LDuree;
}

String DeuxChiffres(int64_t AValeur) {
  return AValeur < 10 && AValeur >= 0 ? Format(u"0%d", static_cast<long long>(AValeur))
                                      : Format(u"%d", static_cast<long long>(AValeur));
}

String GrouperMilliers(StringView ATexte, StringView ASeparateur) {
  if (ASeparateur.empty()) return String(ATexte);
  size_t finEntier = ATexte.find(FormatSettings().DecimalSeparator);
  if (finEntier == StringView::npos) finEntier = ATexte.size();
  const size_t debut = (finEntier > 0 && ATexte[0] == u'-') ? 1 : 0;
  StringView entier = ATexte.substr(debut, finEntier - debut);
  String LGroupe;
  size_t tete = entier.size() % 3;
  if (tete == 0 && !entier.empty()) tete = 3;
  LGroupe.append(entier.substr(0, tete));
  for (size_t i = tete; i < entier.size(); i += 3) {
    LGroupe.append(ASeparateur);
    LGroupe.append(entier.substr(i, 3));
  }
  String LTexte(ATexte.substr(0, debut));
  LTexte += LGroupe;
  LTexte.append(ATexte.substr(finEntier));
  return LTexte;
}

String EntierGroupeMilliers(int64_t AValeur, StringView ASeparateur) {
  return GrouperMilliers(Format(u"%d", static_cast<long long>(AValeur)), ASeparateur);
}

// ---- hours and minutes ----

TFormateurDureeEnHeuresEtMinutes::TFormateurDureeEnHeuresEtMinutes(StringView AUniteHeures, StringView AUniteMinutes,
                                                                   StringView ASeparateurMilliers)
    : FUniteHeures(AUniteHeures),
      FUniteMinutes(AUniteMinutes),
      FSeparateurMilliers(ASeparateurMilliers),
      FMasqueUnites(Masque({AUniteHeures, AUniteMinutes})),
      FMasqueSeparateurMilliers(Masque({ASeparateurMilliers})) {}

String TFormateurDureeEnHeuresEtMinutes::DureeEnChaine(TypeDuree ADuree) {
  if (!std::isfinite(ADuree)) return String();
  int64_t m = DureeEnNombreUnites(ADuree, CMinutesParJour);
  if (m < 0) m = -m;
  String LTexte = EntierGroupeMilliers(m / 60, FSeparateurMilliers);
  LTexte += FUniteHeures;
  LTexte += DeuxChiffres(m % 60);
  LTexte += FUniteMinutes;
  return Negatif(EstDureeNegative(ADuree), std::move(LTexte));
}

TypeErreurDuree TFormateurDureeEnHeuresEtMinutes::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return LireDuree(AChaine, {FUniteHeures, FUniteMinutes, {}, false}, FMasqueUnites, FMasqueSeparateurMilliers,
                   CMinutesParJour, ADuree);
}

// ---- hours, minutes and seconds ----

TFormateurDureeEnHeuresEtMinutesEtSecondes::TFormateurDureeEnHeuresEtMinutesEtSecondes(StringView AUniteHeures,
                                                                                       StringView AUniteMinutes,
                                                                                       StringView AUniteSecondes,
                                                                                       StringView ASeparateurMilliers)
    : FUniteHeures(AUniteHeures),
      FUniteMinutes(AUniteMinutes),
      FUniteSecondes(AUniteSecondes),
      FSeparateurMilliers(ASeparateurMilliers),
      FMasqueUnites(Masque({AUniteHeures, AUniteMinutes, AUniteSecondes})),
      FMasqueSeparateurMilliers(Masque({ASeparateurMilliers})) {}

String TFormateurDureeEnHeuresEtMinutesEtSecondes::DureeEnChaine(TypeDuree ADuree) {
  if (!std::isfinite(ADuree)) return String();
  int64_t s = DureeEnNombreUnites(ADuree, CSecondesParJour);
  if (s < 0) s = -s;
  String LTexte = EntierGroupeMilliers(s / 3600, FSeparateurMilliers);
  LTexte += FUniteHeures;
  LTexte += u' ';
  LTexte += DeuxChiffres(s / 60 % 60);
  LTexte += FUniteMinutes;
  LTexte += u' ';
  LTexte += DeuxChiffres(s % 60);
  LTexte += FUniteSecondes;
  return Negatif(EstDureeNegative(ADuree), std::move(LTexte));
}

TypeErreurDuree TFormateurDureeEnHeuresEtMinutesEtSecondes::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return LireDuree(AChaine, {FUniteHeures, FUniteMinutes, FUniteSecondes, true}, FMasqueUnites,
                   FMasqueSeparateurMilliers, CSecondesParJour, ADuree);
}

// ---- decimal hours and hundredths ----

TFormateurDureeEnNombreDecimalDHeures::TFormateurDureeEnNombreDecimalDHeures(StringView ASeparateurMilliers)
    : FSeparateurMilliers(ASeparateurMilliers), FMasqueSeparateurMilliers(Masque({ASeparateurMilliers})) {}

String TFormateurDureeEnNombreDecimalDHeures::DureeEnChaine(TypeDuree ADuree) {
  if (!std::isfinite(ADuree)) return String();
  return GrouperMilliers(FormaterSelonModele(ADuree * 24), FSeparateurMilliers);
}

TypeErreurDuree TFormateurDureeEnNombreDecimalDHeures::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  ADuree = DureeIndefinie();
  double LHeures = 0;
  if (!LireReel(SansSeparateur(AChaine, FSeparateurMilliers), LHeures)) return Erreur(AChaine);
  ADuree = LHeures / 24;
  return nullptr;
}

String TFormateurDureeEnHeuresEtCentiemes::DureeEnChaine(TypeDuree ADuree) {
  return TFormateurDureeEnNombreDecimalDHeures::DureeEnChaine(DureeEnEchelleCentiemes(ADuree));
}

TypeErreurDuree TFormateurDureeEnHeuresEtCentiemes::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  TypeErreurDuree e = TFormateurDureeEnNombreDecimalDHeures::TryChaineEnDuree(AChaine, ADuree);
  if (!e) ADuree = EchelleCentiemesEnDuree(ADuree);
  return e;
}

// ---- sequences and places ----

String TFormateurDureeEnSequences::DureeEnChaine(TypeDuree ADuree) { return NombreDUnites(ADuree, FDureeSequence); }

TypeErreurDuree TFormateurDureeEnSequences::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return LireNombreDUnites(AChaine, FDureeSequence, ADuree);
}

String TFormateurDureeEnPlaces::DureeEnChaine(TypeDuree ADuree) {
  return NombreDUnites(ADuree, static_cast<int64_t>(FDureePlace) * FNombrePlace);
}

TypeErreurDuree TFormateurDureeEnPlaces::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  return LireNombreDUnites(AChaine, static_cast<int64_t>(FDureePlace) * FNombrePlace, ADuree);
}

// ---- debugging ----

String TFormateurDureePourDebogage::DureeEnChaine(TypeDuree ADuree) {
  if (std::isnan(ADuree)) return u"NAN";
  if (EstDureeInfiniePositive(ADuree)) return u"+ infini";
  if (EstDureeInfinieNegative(ADuree)) return u"- infini";
  String LTexte = Format(ReglagesPoint(), u"%g", ADuree);
  if (std::fabs(ADuree) > CLimiteDecompositionDebogage) return LTexte + u" jours";
  return LTexte + u" soit" + DecompositionDebogage(ADuree);
}

TypeErreurDuree TFormateurDureePourDebogage::TryChaineEnDuree(StringView AChaine, TypeDuree& ADuree) {
  if (AChaine == u"NAN") {
    ADuree = DureeIndefinie();
    return nullptr;
  }
  if (AChaine == u"+ infini") {
    ADuree = DureeInfiniePositive();
    return nullptr;
  }
  if (AChaine == u"- infini") {
    ADuree = DureeInfinieNegative();
    return nullptr;
  }
  ADuree = DureeIndefinie();
  double LValeur = 0;
  if (!duree_detail::TryTexteEnReel(AChaine.substr(0, AChaine.find(u' ')), u'.', LValeur)) return Erreur(AChaine);
  ADuree = LValeur;
  return nullptr;
}
