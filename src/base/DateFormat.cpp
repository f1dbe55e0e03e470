#include "DateFormat.h"

#include <cmath>

#include "DatesCiviles.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Times.h"

namespace {

enum class TypeOrdreDate : uint8_t { odAnneeMoisJour, odJourMoisAnnee, odMoisJourAnnee };

// Order of the fields of the short-date format, by the positions of their letters.
TypeOrdreDate OrdreFormatCourt() {
  String LFormat = FormatSettings().ShortDateFormat;
  for (auto& c : LFormat)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  const size_t d = LFormat.find(u'd'), m = LFormat.find(u'm'), y = LFormat.find(u'y');
  // npos sorts last, as our 0 ("absent") never does: treat a missing
  // field as making the order "other".
  if (d == String::npos || m == String::npos || y == String::npos) return TypeOrdreDate::odMoisJourAnnee;
  if (y < m && m < d) return TypeOrdreDate::odAnneeMoisJour;
  if (d < m && m < y) return TypeOrdreDate::odJourMoisAnnee;
  return TypeOrdreDate::odMoisJourAnnee;
}

String RemplacerSeparateur(StringView AModele, char16_t ASeparateur) {
  String LTexte;
  for (size_t i = 0; i < AModele.size(); ++i) {
    if (AModele[i] == u'%' && i + 1 < AModele.size() && AModele[i + 1] == u's') {
      LTexte.push_back(ASeparateur);
      ++i;
    } else {
      LTexte.push_back(AModele[i]);
    }
  }
  return LTexte;
}

// A whole number, or 0 when the text is not one.
int32_t EntierOuZero(StringView ATexte, bool& AEstNombre) {
  size_t i = 0;
  while (i < ATexte.size() && ATexte[i] == u' ') ++i;
  bool negatif = false;
  if (i < ATexte.size() && (ATexte[i] == u'-' || ATexte[i] == u'+')) negatif = ATexte[i++] == u'-';
  const size_t debut = i;
  int64_t v = 0;
  while (i < ATexte.size() && ATexte[i] >= u'0' && ATexte[i] <= u'9') {
    v = v * 10 + (ATexte[i] - u'0');
    if (v > 2147483647) {
      AEstNombre = false;
      return 0;
    }
    ++i;
  }
  AEstNombre = i > debut && i == ATexte.size();
  if (!AEstNombre) return 0;
  return static_cast<int32_t>(negatif ? -v : v);
}

// The year, month and day among three numbers typed in the short-date order.
void OrdonnerNombres(const int32_t (&ANombres)[3], int32_t& AAnnee, int32_t& AMois, int32_t& AJour) {
  switch (OrdreFormatCourt()) {
    case TypeOrdreDate::odAnneeMoisJour:
      AAnnee = ANombres[0], AMois = ANombres[1], AJour = ANombres[2];
      break;
    case TypeOrdreDate::odJourMoisAnnee:
      AJour = ANombres[0], AMois = ANombres[1], AAnnee = ANombres[2];
      break;
    default:
      AMois = ANombres[0], AJour = ANombres[1], AAnnee = ANombres[2];
      break;
  }
}

int32_t Borner(int32_t AValeur, int32_t AMin, int32_t AMax) {
  return AValeur < AMin ? AMin : (AValeur > AMax ? AMax : AValeur);
}

void AjouterNombre(String& ADest, int32_t AValeur, int ALargeur) {
  String n = Format(u"%d", AValeur);
  if (AValeur >= 0)
    for (int i = static_cast<int>(n.size()); i < ALargeur; ++i) ADest.push_back(u'0');
  ADest.append(n);
}

}  // namespace

void DateSaisieSelonFormatCourt(String& AFormatAffichage, String& AMasqueSaisie, String& AMasqueVide) {
  const char16_t s = FormatSettings().DateSeparator;
  switch (OrdreFormatCourt()) {
    case TypeOrdreDate::odAnneeMoisJour:
      AFormatAffichage = RemplacerSeparateur(u"yyyy%smm%sdd", s);
      AMasqueSaisie = RemplacerSeparateur(u"!0000\\%s90\\%s90;1;0", s);
      AMasqueVide = RemplacerSeparateur(u"0000%s00%s00", s);
      break;
    case TypeOrdreDate::odJourMoisAnnee:
      AFormatAffichage = RemplacerSeparateur(u"dd%smm%syyyy", s);
      AMasqueSaisie = RemplacerSeparateur(u"!90\\%s90\\%s0000;1;0", s);
      AMasqueVide = RemplacerSeparateur(u"00%s00%s0000", s);
      break;
    case TypeOrdreDate::odMoisJourAnnee:
      AFormatAffichage = RemplacerSeparateur(u"mm%sdd%syyyy", s);
      AMasqueSaisie = RemplacerSeparateur(u"!90\\%s90\\%s0000;1;0", s);
      AMasqueVide = RemplacerSeparateur(u"00%s00%s0000", s);
      break;
  }
}

bool DecomposerDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour) {
  const char16_t s = FormatSettings().DateSeparator;
  int32_t nombres[3] = {0, 0, 0};
  bool estNombre = false;
  const size_t sep1 = ATexte.find(s);
  if (sep1 == StringView::npos) {
    nombres[0] = EntierOuZero(ATexte, estNombre);
  } else {
    nombres[0] = EntierOuZero(ATexte.substr(0, sep1), estNombre);
    if (estNombre) {
      StringView reste = ATexte.substr(sep1 + 1);
      const size_t sep2 = reste.find(s);
      if (sep2 == StringView::npos) {
        nombres[1] = EntierOuZero(reste, estNombre);
      } else {
        nombres[1] = EntierOuZero(reste.substr(0, sep2), estNombre);
        nombres[2] = EntierOuZero(reste.substr(sep2 + 1), estNombre);
      }
    }
  }
  int32_t annee, mois, jour;
  OrdonnerNombres(nombres, annee, mois, jour);
  jour = Borner(jour, 1, 31);
  if (mois != 0) mois = Borner(mois, 1, 12);
  AAnnee = static_cast<uint16_t>(annee);
  AMois = static_cast<uint16_t>(mois);
  AJour = static_cast<uint16_t>(jour);
  return nombres[0] != 0;
}

String HeureMinuteEnChaine(TDateTime ADate) { return TCustomTime::FormatHeure(ADate); }

String FormaterDate(StringView AFormat, TDateTime ADate) {
  const TFormatSettings& LReglages = FormatSettings();
  const TypeDateCivile LDate = DecoderDate(ADate);
  String LTexte;
  size_t i = 0;
  while (i < AFormat.size()) {
    const char16_t c = AFormat[i];
    if (c == u'\'' || c == u'"') {
      size_t fin = AFormat.find(c, i + 1);
      if (fin == StringView::npos) fin = AFormat.size();
      LTexte.append(AFormat.substr(i + 1, fin - i - 1));
      i = fin + 1;
      continue;
    }
    const char16_t bas = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    size_t n = 1;
    if (bas == u'd' || bas == u'm' || bas == u'y') {
      while (i + n < AFormat.size() && (AFormat[i + n] == bas || AFormat[i + n] == bas - 32)) ++n;
    }
    switch (bas) {
      case u'd':
        if (n == 1 || n == 2)
          AjouterNombre(LTexte, LDate.Jour, static_cast<int>(n));
        else if (n == 3)
          LTexte.append(LReglages.ShortDayNames[LDate.JourSemaine]);
        else
          LTexte.append(LReglages.LongDayNames[LDate.JourSemaine]);
        break;
      case u'm':
        AjouterNombre(LTexte, LDate.Mois, n >= 2 ? 2 : 1);
        break;
      case u'y':
        if (n <= 2)
          AjouterNombre(LTexte, LDate.Annee % 100, 2);
        else
          AjouterNombre(LTexte, LDate.Annee, 4);
        break;
      case u'/':
        LTexte.push_back(LReglages.DateSeparator);
        break;
      default:
        LTexte.push_back(c);
        break;
    }
    i += n;
  }
  return LTexte;
}

String DateEnChaineSelonOptions(TDateTime ADate, TypeDateTimeFormat AOptions) {
  String LFormat, LMasque, LVide;
  DateSaisieSelonFormatCourt(LFormat, LMasque, LVide);
  if (AOptions.Contient(dfPrefixeNomJour))
    LFormat.insert(0, u"ddd ");
  else if (AOptions.Contient(dfPrefixeNomJourLong))
    LFormat.insert(0, u"dddd ");
  if (AOptions.Contient(dfAnnee2Digits)) {
    const size_t p = LFormat.find(u"yyyy");
    if (p != String::npos) LFormat.replace(p, 4, u"yy");
  } else if (!AOptions.Contient(dfAnnee4Digits)) {
    const char16_t s = FormatSettings().DateSeparator;
    const String avant = String(1, s) + u"yyyy";
    const String apres = u"yyyy" + String(1, s);
    size_t p = LFormat.find(avant);
    if (p != String::npos) {
      LFormat.erase(p, avant.size());
    } else if ((p = LFormat.find(apres)) != String::npos) {
      LFormat.erase(p, apres.size());
    }
  }
  String LTexte = FormaterDate(LFormat, ADate);
  if (AOptions.Contient(dfAvecHeures)) LTexte = Format(u"%s %s %s", LTexte, u"à", HeureMinuteEnChaine(ADate));
  return LTexte;
}

bool EssayerLireDate(StringView ATexte, TDateTime& ADate) {
  const char16_t s = FormatSettings().DateSeparator;
  int32_t nombres[3] = {0, 0, 0};
  size_t LDebut = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t LFin = i < 2 ? ATexte.find(s, LDebut) : ATexte.size();
    if (LFin == StringView::npos) return false;
    StringView LPartie = ATexte.substr(LDebut, LFin - LDebut);
    while (!LPartie.empty() && LPartie.front() == u' ') LPartie.remove_prefix(1);
    while (!LPartie.empty() && LPartie.back() == u' ') LPartie.remove_suffix(1);
    if (LPartie.empty() || LPartie.size() > 4 || LPartie.find_first_not_of(u"0123456789") != StringView::npos)
      return false;
    bool LNombre = false;
    nombres[i] = EntierOuZero(LPartie, LNombre);
    LDebut = LFin + 1;
  }
  int32_t annee, mois, jour;
  OrdonnerNombres(nombres, annee, mois, jour);
  return EssayerEncoderDate(annee, mois, jour, ADate);
}
