// The text routines declared in Chaine.h (the conversions at the edges are in Chaine.cpp).
#include "Chaine.h"

#include <algorithm>

#include "ChaineRessource.h"
#include "Encodage.h"
#include "Exceptions.h"
#include "KVWinError.h"
#include "TexteLocale.h"
#include "VueRognee.h"

namespace {
inline constexpr TChaineRessource SChaineTronquee{u"Chaîne de caractères tronquée"};

constexpr size_t Taille(StringView s) { return s.size(); }

}  // namespace

String Trim(StringView ATexte) { return String(VueRognee(ATexte)); }

int32_t DernierePositionCaractere(char16_t ACaractere, StringView ATexte, int32_t ALimite) {
  size_t fin =
      (ALimite <= 0 || static_cast<size_t>(ALimite) > Taille(ATexte)) ? Taille(ATexte) : static_cast<size_t>(ALimite);
  for (size_t i = fin; i > 0; --i)
    if (ATexte[i - 1] == ACaractere) return static_cast<int32_t>(i);
  return 0;
}

int32_t DernierePositionSousChaine(StringView ASousChaine, StringView ATexte, int32_t ALimite) {
  if (ASousChaine.size() > ATexte.size()) return 0;
  size_t debutMax = ATexte.size() - ASousChaine.size() + 1;  // 1-based
  if (ALimite > 0 && static_cast<size_t>(ALimite) < debutMax) debutMax = static_cast<size_t>(ALimite);
  for (size_t p = debutMax; p >= 1; --p)
    if (ATexte.compare(p - 1, ASousChaine.size(), ASousChaine) == 0) return static_cast<int32_t>(p);
  return 0;
}

void SupprimerCaracteres(String& ATexte, StringView ACaracteres) {
  std::erase_if(ATexte, [&](char16_t c) { return ACaracteres.find(c) != StringView::npos; });
}

String ExtraireJusquaCaractere(String& ASource, char16_t ASeparateur) {
  return ExtraireJusquaChaine(ASource, StringView(&ASeparateur, 1));
}

String ExtraireJusquaChaine(String& ASource, StringView ASeparateur) {
  size_t p = ASeparateur.empty() ? String::npos : ASource.find(ASeparateur);
  String LResultat;
  if (p == String::npos) {
    LResultat.swap(ASource);
    return LResultat;
  }
  LResultat = ASource.substr(0, p);
  ASource.erase(0, p + ASeparateur.size());
  return LResultat;
}

bool CaractereDansChaine(char16_t ACaractere, StringView ATexte) { return ATexte.find(ACaractere) != StringView::npos; }

void AjouterAvecSeparateur(String& ATexte, StringView AAjout, StringView ASeparateur) {
  if (!ATexte.empty()) ATexte += ASeparateur;
  ATexte += AAjout;
}

void AjouterLigne(String& ATexte, StringView ALigne) { AjouterAvecSeparateur(ATexte, ALigne, u"\r\n"); }

TStringDynArray DecouperChaine(StringView ATexte, StringView ASeparateur, int32_t AMaximum, bool ASupprimerEspaces) {
  TStringDynArray LResultat;
  if (AMaximum == 0) return LResultat;
  size_t debut = 0;
  int32_t restant = AMaximum;
  for (;;) {
    size_t p = (restant == 1 || ASeparateur.empty()) ? StringView::npos : ATexte.find(ASeparateur, debut);
    StringView element = ATexte.substr(debut, p == StringView::npos ? StringView::npos : p - debut);
    LResultat.emplace_back(ASupprimerEspaces ? VueRognee(element) : element);
    if (p == StringView::npos) break;
    debut = p + ASeparateur.size();
    if (restant > 0) --restant;
  }
  return LResultat;
}

String PrefixeCommun(StringView A, StringView B, bool ASensibleCasse) {
  size_t n = std::min(A.size(), B.size()), i = 0;
  for (; i < n; ++i) {
    if (A[i] == B[i]) continue;
    if (ASensibleCasse || MinusculesLocale(A.substr(i, 1)) != MinusculesLocale(B.substr(i, 1))) break;
  }
  return String(A.substr(0, i));
}

String ReplierChaine(StringView ATexte, uint32_t AFlags) {
  if (ATexte.empty()) return String();
  String LResultat;
  int32_t LCode = 0;
  if (!ReplierTexte(ATexte, AFlags, LResultat, LCode))
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, LCode, u"FoldString");
  return LResultat;
}

String SupprimerDiacritiques(StringView ATexte) {
  String LTexte = ReplierChaine(ATexte, MAP_COMPOSITE);
  std::erase_if(LTexte, [](char16_t c) { return c >= 0x0300 && c <= 0x036F; });
  return ReplierChaine(LTexte, MAP_PRECOMPOSED);
}

String DevelopperLigatures(StringView ATexte) { return ReplierChaine(ATexte, MAP_EXPAND_LIGATURES); }

String RemplacerITurcs(StringView ATexte) {
  String LTexte(ATexte);
  for (auto& c : LTexte) {
    if (c == u'\u0131')
      c = u'i';
    else if (c == u'\u0130')
      c = u'I';
  }
  return LTexte;
}

String NormaliserPourRecherche(StringView ATexte, TCompareOptions AOptions, bool ATurc) {
  String LTexte(ATexte);
  if (!AOptions.IsEmpty() && ATurc) LTexte = RemplacerITurcs(LTexte);
  if (AOptions.Contains(TCompareOption::coIgnoreNonSpace)) LTexte = SupprimerDiacritiques(LTexte);
  if (AOptions.Contains(TCompareOption::coIgnoreCase)) LTexte = MinusculesInvariant(LTexte);
  return LTexte;
}

String JoindreAvecEchappement(const TStringDynArray& AElements, char16_t ASeparateur, char16_t AEchappement) {
  String LResultat;
  for (const auto& element : AElements) {
    for (char16_t c : element) {
      if (c == ASeparateur || c == AEchappement) LResultat.push_back(AEchappement);
      LResultat.push_back(c);
    }
    LResultat.push_back(ASeparateur);
  }
  return LResultat;
}

TStringDynArray SeparerAvecEchappement(StringView ATexte, char16_t ASeparateur, char16_t AEchappement) {
  TStringDynArray LResultat;
  String LCourant;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char16_t c = ATexte[i];
    if (c == ASeparateur) {
      LResultat.push_back(std::move(LCourant));
      LCourant.clear();
    } else if (c == AEchappement) {
      if (i + 1 >= ATexte.size()) throw Exception(ChargerRessource(SChaineTronquee));
      LCourant.push_back(ATexte[++i]);
    } else {
      LCourant.push_back(c);
    }
  }
  if (!LCourant.empty()) throw Exception(ChargerRessource(SChaineTronquee));
  return LResultat;
}

namespace {
constexpr StringView CCaracteresInterditsNomFichier = u"?*,\"~/\\<>:|";

String NomAscii(StringView ATexte, bool ASansEspace) {
  String LTexte = ConvertirSelonEncodage(DevelopperLigatures(ATexte), TEncoding::ASCII());
  if (ASansEspace) std::replace(LTexte.begin(), LTexte.end(), u' ', u'_');
  SupprimerCaracteres(LTexte, CCaracteresInterditsNomFichier);
  return LTexte;
}
}  // namespace

String ChaineEnNomAscii(StringView ATexte) { return NomAscii(ATexte, false); }
String ChaineEnNomAsciiSansEspace(StringView ATexte) { return NomAscii(ATexte, true); }
