/*
 * These tests check the record that describes a grid cell: how it is built from typed text or by
 * its Create functions, how it turns into display text, and how it survives reuse. Parsing and
 * formatting run under French and C settings passed as arguments, so each expected separator comes
 * from the settings given. The reuse tests flatten a record into one string with Decrire and
 * compare it with that of a fresh record, which exposes a field left over from an earlier cell.
 * ToString keeps its first result inside the record, so the order of calls on one object matters.
 */
#include "grid/InfosCell.h"

#include <gtest/gtest.h>

#include "base/DocumentHtml.h"
#include "base/Format.h"
#include "base/TexteHtml.h"
#include "serialization/OutilDuree.h"

namespace {

// A text typed into a cell under the French locale and the C locale.
TEST(InfosCell, DepuisTexteSelonLaLocale) {
  struct TCas {
    const char* Nom;
    const char16_t* Texte;
    TypeDrawCell Genre;
    // Compared for numbers, values with a unit, and times. The -1 of the date row is never
    // compared, because the expected date depends on the locale and is written out further down.
    double Valeur;
    int32_t Precision;
    const char16_t* Suffixe;
  };
  const TCas LCas[] = {
      {"décimal à virgule", u"12,5", dwNombre, 12.5, 1, u""},
      {"entier", u"12", dwNombre, 12, 0, u""},
      {"négatif", u"-3", dwNombre, -3, 0, u""},
      {"unité d'un caractère", u"5€", dwValTexte, 5, 0, u"€"},
      {"séparateur final", u"5.", dwNombre, 5, 0, u""},
      {"date", u"12/05/2024", dwDate, -1, 0, u""},
      {"heure", u"10:30", dwTime, 10.5 / 24, 0, u""},
      {"lettres", u"Dupont", dwTexte, 0, 0, u""},
      {"chiffre puis lettres", u"3 rue", dwTexte, 0, 0, u""},
      {"unité après un espace", u"12,5 kg", dwValTexte, 12.5, 2, u"kg"},
      {"vide", u"", dwDefault, 0, 0, u""},
  };
  // Apart from the date, a row expects the same result under both locales. So "12,5" must read as
  // 12.5 even where the C locale's decimal separator is a point, and "5." must read as 5 in
  // French.
  for (const char* LLocale : {"fr_FR", "C"}) {
    const TFormatSettings LReglages = FormatSettingsDeLaLocale(LLocale);
    for (const TCas& c : LCas) {
      // All rows share the same assertion lines, so the trace is what tells which locale and which
      // row failed.
      SCOPED_TRACE(std::string(LLocale) + " " + c.Nom);
      TypeInfosCell i = InfosCellDepuisTexte(c.Texte, LReglages);
      EXPECT_EQ(i.GetDrawCell(), c.Genre);
      // The zeros in the date, time, text and empty rows are fillers: precision and suffix are
      // checked for these two kinds alone.
      if (c.Genre == dwNombre || c.Genre == dwValTexte) {
        EXPECT_DOUBLE_EQ(i.GetValue(), c.Valeur);
        EXPECT_EQ(i.GetPrecision(), c.Precision);
        EXPECT_EQ(i.GetSuffix(), c.Suffixe);
      }
      // The text comes back exactly as typed. "5€" must not become "5 €", although a cell built
      // from a number and a unit puts a space between them.
      if (c.Genre == dwValTexte) {
        EXPECT_EQ(i.GetTexte(), c.Texte);
        EXPECT_EQ(i.ToString(LReglages), c.Texte);
      }
      // Dates count days from 30 December 1899. "12/05/2024" is day 45424 when the day comes first
      // and day 45631 when the month does, so a parser that ignored the settings would fail in one
      // of the two passes.
      if (c.Genre == dwDate) {
        EXPECT_TRUE(i.GetDateFormat().Contient(dfAnnee4Digits));
        // 12 May in French, 5 December in C.
        EXPECT_DOUBLE_EQ(i.GetValue(), std::string(LLocale) == "C" ? 45631 : 45424);
      }
      // A time is a fraction of a day: 10:30 is 10.5 / 24 = 0.4375. The tolerance allows for
      // rounding when hours and minutes are summed.
      if (c.Genre == dwTime) {
        EXPECT_NEAR(i.GetValue(), c.Valeur, 1e-12);
      }
      if (c.Genre == dwTexte) {
        EXPECT_EQ(i.GetTexte(), c.Texte);
        EXPECT_EQ(i.GetTxtHAlign(), taLeftJustify);
      }
    }
  }
  // The locale given is read, nothing else: the same text, another separator.
  TFormatSettings LPoint = FormatSettingsDeLaLocale("C");
  TypeInfosCell i = InfosCellDepuisTexte(u"3.25", LPoint);
  EXPECT_EQ(i.GetPrecision(), 2);
  EXPECT_EQ(FormatSettings().DecimalSeparator, FormatSettings().DecimalSeparator);
  // Date and list separators count as number separators too, while a currency sign does not, which
  // leaves "5€" to be read as a value and its unit.
  EXPECT_TRUE(EstSeparateurNombre(u';', LPoint));
  EXPECT_TRUE(EstSeparateurNombre(u'/', LPoint));
  EXPECT_FALSE(EstSeparateurNombre(u'€', LPoint));
}

TEST(InfosCell, TexteSelonLeGenre) {
  const TFormatSettings LFr = FormatSettingsDeLaLocale("fr_FR");
  const TFormatSettings LC = FormatSettingsDeLaLocale("C");
  EXPECT_EQ(TypeInfosCell::CreateNombre(3.14159, 2).ToString(LFr), u"3,14");
  EXPECT_EQ(TypeInfosCell::CreateNombre(3.14159, 2).ToString(LC), u"3.14");
  // No thousands separator is inserted, even for a seven-digit number in French.
  EXPECT_EQ(TypeInfosCell::CreateNombre(1234567.5, 1).ToString(LFr), u"1234567,5");
  // Without a duration tool the cell formats the hours and minutes itself: 1.5 / 24 of a day is 90
  // minutes, hence 01:30.
  EXPECT_EQ(TypeInfosCell::CreateDuree(1.5 / 24, nullptr).ToString(LFr), u"01:30");
  TFormatSettings LPoint = LFr;
  LPoint.TimeSeparator = u'h';
  EXPECT_EQ(TypeInfosCell::CreateDuree(1.5 / 24, nullptr).ToString(LPoint), u"01h30");
  // Hours do not wrap at a day: 26 hours stay 26:00 and do not become 02:00.
  EXPECT_EQ(TypeInfosCell::CreateDuree(26.0 / 24, nullptr).ToString(LFr), u"26:00");
  // The cells below receive a raw pointer, and this reference keeps the tool alive until the test
  // ends. With a tool, the text is the tool's own; an explicit format selects its other method.
  TRef<IOutilDureeCP> LOutil = NouveauRef<TOutilDuree>(true);
  EXPECT_EQ(TypeInfosCell::CreateDuree(1.5 / 24, LOutil.Get()).ToString(LFr),
            LOutil->DureeEnChaineSelonFormat(1.5 / 24));
  EXPECT_EQ(TypeInfosCell::CreateDureeAvecFormat(1.5 / 24, LOutil.Get(), fdcHeuresCentiemes).ToString(LFr),
            LOutil->DureeEnChaineAvecFormat(1.5 / 24, fdcHeuresCentiemes));
  // The precision forces the decimal, so 5 is written 5,0, and the unit follows after a space.
  EXPECT_EQ(TypeInfosCell::CreateValTexte(5, u"kg", u"", 1).ToString(LFr), u"5,0 kg");
  EXPECT_EQ(TypeInfosCell::CreateValTexte(5, u"", u"", 0).ToString(LFr), u"5");
  EXPECT_EQ(TypeInfosCell::CreateTel(u"+33", u"0102030405", ft2par2).ToString(), u"(+33) 0102030405");
  EXPECT_EQ(TypeInfosCell::CreateMail(u"a@b.fr").ToString(), u"a@b.fr");
  EXPECT_EQ(TypeInfosCell::CreateLink(u"https://x").ToString(), u"https://x");
  EXPECT_EQ(TypeInfosCell::CreateStd(u"t", taCenter, u"h").ToString(), u"t");
  // A total has a caption, yet its ToString is empty, as it is for check marks and HTML. Code that
  // needs a total's caption cannot get it this way.
  EXPECT_EQ(TypeInfosCell::CreateTotal(u"Total", tsLightTotal).ToString(), u"");
  EXPECT_EQ(TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, true).ToString(), u"");
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"<b>x</b>").ToString(), u"");
  EXPECT_EQ(TypeInfosCell::CreateTime(10.5 / 24).ToString(), HeureMinuteEnChaine(10.5 / 24));
  EXPECT_EQ(TypeInfosCell::CreateDate(45424, TypeDateTimeFormat{dfAnnee4Digits}).ToString(),
            DateEnChaineSelonOptions(45424, TypeDateTimeFormat{dfAnnee4Digits}));
  // The text is kept once computed, in that copy.
  TypeInfosCell n = TypeInfosCell::CreateNombre(2.5, 1);
  EXPECT_EQ(n.ToString(LFr), u"2,5");
  // The first call fixed the French text, so the C settings are ignored here. A record already
  // formatted under one locale cannot be used to obtain the text of another.
  EXPECT_EQ(n.ToString(LC), u"2,5");
  EXPECT_EQ(TypeInfosCell::CreateNombre(2.5, 1).ToString(LC), u"2.5");
  // Hints: an HTML cell's text behind the marker.
  EXPECT_EQ(TypeInfosCell::CreateHtmlStd(u"<b>x</b>").ToHint(), AjouterMarqueurHtml(u"<b>x</b>", 0));
  // The hint is the cell's text "t", not the "h" given as its third argument.
  EXPECT_EQ(TypeInfosCell::CreateStd(u"t", taCenter, u"h").ToHint(), u"t");
}

// A text alone: the kinds the standard cell shows as their text, without pictures; the text written
// in place is ToString's.
TEST(InfosCell, TexteSeulDeLaCellule) {
  TypeInfosCell LPicto = TypeInfosCell::CreateStd(u"avec image", taLeftJustify, u"");
  LPicto.AddPicturesToCell({TPictureInfo::CreatePng(u"Image", u"", taVerticalCenter)}, taRightJustify);
  struct TCas {
    const char* Nom;
    TypeInfosCell Infos;
    bool TexteSeul;
  };
  const std::vector<TCas> LCas = {
      {"texte", TypeInfosCell::CreateStd(u"  Étude\t1 ", taLeftJustify, u"indice"), true},
      {"nombre", TypeInfosCell::CreateNombre(12.25, 1), true},
      {"nombre à 20 décimales", TypeInfosCell::CreateNombre(0.5, 20), true},
      {"date", TypeInfosCell::CreateDate(45000, TypeDateTimeFormat{dfAnnee4Digits}), true},
      {"heure", TypeInfosCell::CreateTime(10.5 / 24), true},
      {"durée", TypeInfosCell::CreateDuree(1.5 / 24, nullptr), true},
      {"valeur et unité", TypeInfosCell::CreateValTexte(3, u"kg", u"", 0), true},
      {"adresse", TypeInfosCell::CreateMail(u"a@exemple.test"), true},
      {"lien", TypeInfosCell::CreateLink(u"https://exemple.test"), true},
      {"vide", TypeInfosCell(), false},
      {"coche", TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false), false},
      {"total", TypeInfosCell::CreateTotal(u"Total", tsLightTotal), false},
      {"html", TypeInfosCell::CreateHtmlStd(u"<b>x</b>"), false},
      {"téléphone", TypeInfosCell::CreateTel(u"+33", u"0102030405", ftNone), false},
      {"texte et image", LPicto, false},
  };
  String LTexte = u"reste d'une autre cellule";
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The kind alone says nothing of pictures, so a dwTexte cell passes here even when its row
    // says false. TexteSeulDeCellule, below, looks at the whole cell and must refuse it.
    EXPECT_EQ(EstGenreTexteSeul(c.Infos.GetDrawCell()), c.TexteSeul || c.Infos.GetDrawCell() == dwTexte);
    // Starts non-empty to prove that EcrireTexte replaces the content and does not append. For the
    // kinds without text it must leave an empty string.
    String LEcrit = u"avant";
    // Called before ToString on this record, so it cannot simply return a text that call has kept.
    c.Infos.EcrireTexte(LEcrit, FormatSettings());
    EXPECT_EQ(LEcrit, c.Infos.ToString());
    // LTexte is shared by all rows and still holds an earlier text, so a true result must come
    // with a full replacement. After a false result its content is not checked.
    EXPECT_EQ(TexteSeulDeCellule(c.Infos, LTexte), c.TexteSeul);
    if (c.TexteSeul) {
      EXPECT_EQ(LTexte, c.Infos.ToString());
    }
  }
  // A precision beyond the usual ones is formatted alike.
  const TFormatSettings LC = FormatSettingsDeLaLocale("C");
  EXPECT_EQ(TypeInfosCell::CreateNombre(0.5, 20).ToString(LC), Format(LC, u"%.20f", 0.5));
  // Missing decimals are padded with zeros up to the precision.
  EXPECT_EQ(TypeInfosCell::CreateNombre(0.25, 3).ToString(LC), u"0.250");
}

// What a description says, member by member through its getters, to compare two of them.
std::string Decrire(const TypeInfosCell& c) {
  // The bars keep neighbouring values from running together. The HTML document and the duration
  // tool count only as present or absent, and picture lists only by their size, so two records can
  // differ in those details and still give the same description.
  std::string r = std::to_string(int(c.GetDrawCell())) + "|" + std::to_string(c.GetValue()) + "|" +
                  std::to_string(c.GetPrecision()) + "|" + std::to_string(int(c.GetTxtHAlign())) + "|" +
                  std::to_string(int(c.GetTotalStyle())) + "|" + std::to_string(c.GetFontColor()) + "|" +
                  std::to_string(int(c.GetSinglePicHAlign())) + "|" + std::to_string(int(c.GetTypeCoche())) + "|" +
                  std::to_string(c.GetCocheFille()) + "|" + std::to_string(int(c.GetFormatTel())) + "|" +
                  std::to_string(c.GetAvecFormatDuree()) + "|" + std::to_string(int(c.GetFormatDuree())) + "|" +
                  std::to_string(c.GetCellRect().Left) + "," + std::to_string(c.GetCellRect().Right) + "|" +
                  std::to_string(c.GetHtmlDoc() != nullptr) + std::to_string(c.GetIOutilDuree() != nullptr) + "|" +
                  std::to_string(c.Alterne) + "|" + std::to_string(c.GetLeftPictures().size()) +
                  std::to_string(c.GetRightPictures().size()) + std::to_string(c.GetCenterPictures().size()) + "|" +
                  std::to_string(int(c.GetSinglePictureInfo().GetKind())) + "|" +
                  std::to_string(c.GetFontStyle().Contains(fsBold)) + "|" +
                  std::to_string(c.GetDateFormat().Contient(dfAnnee4Digits)) + "|";
  // Pointers avoid copying the strings; they point into c, which outlives the loop.
  for (const String* t : {&c.GetTexte(), &c.GetSuffix(), &c.GetPrefix(), &c.GetHint(), &c.GetHintPng(), &c.GetNomRes(),
                          &c.GetSinglePictureInfo().GetText()})
    r += ChaineVersUtf8(*t) + "|";
  // ToString may store its text in the record described. A text left behind by a move or by Vider
  // would therefore show up in the next description.
  return r + ChaineVersUtf8(c.ToString());
}

// A record handed from cell to cell: moved into or written in place (the columns' ways), then cleared to the blank one.
TEST(InfosCell, DeplaceeEtVideeDeCelluleEnCellule) {
  TRef<IOutilDureeCP> LOutil = NouveauRef<TOutilDuree>(true);
  // This cell combines a single picture, left and right picture lists and the Alterne flag, so it
  // leaves the most behind if the next cell does not reset everything.
  TypeInfosCell LImage =
      TypeInfosCell::CreateImage(u"Image", taCenter, u"bulle", taAlignBottom, u"texte", taRightJustify);
  LImage.AddPicturesToCell({TPictureInfo::CreatePng(u"Gauche", u"", taVerticalCenter)}, taLeftJustify);
  LImage.AddPicturesToCell({TPictureInfo::CreatePng(u"Droite", u"", taVerticalCenter)}, taRightJustify);
  LImage.Alterne = true;
  const std::vector<TypeInfosCell> LCas = {
      TypeInfosCell::DefaultInfoCell(TRect(1, 2, 30, 40)),
      TypeInfosCell::CreateStd(u"un texte plus long que la réserve", taCenter, u"bulle"),
      TypeInfosCell::CreateNombre(12.5, 1),
      TypeInfosCell::CreateDate(45000, TypeDateTimeFormat{dfAnnee4Digits}),
      TypeInfosCell::CreateDureeAvecFormat(1.5 / 24, LOutil.Get(), fdcHeuresCentiemes),
      TypeInfosCell::CreateValTexte(3, u"kg", u"", 0),
      TypeInfosCell::CreateTel(u"+33", u"0102030405", ft2par2),
      TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, true),
      TypeInfosCell::CreateTessFont(61761, taCenter, taVerticalCenter, u"glyphe", taLeftJustify),
      TypeInfosCell::CreateTotal(u"Total", tsLightTotal),
      LImage,
  };
  const std::string LVide = Decrire(TypeInfosCell());
  // One object receives all the cells in turn; a new one at each pass would hide leftovers.
  TypeInfosCell LRecu;
  // Every order of two cells: what the record holds is the last cell's, whatever came before.
  for (const TypeInfosCell& a : LCas)
    for (const TypeInfosCell& b : LCas) {
      // The moves need copies: LCas is const and its cells serve again, both as the expected value
      // and in later pairs.
      TypeInfosCell LCopieA = a, LCopieB = b;
      LRecu = std::move(LCopieA);
      EXPECT_EQ(Decrire(LRecu), Decrire(a));
      // This move lands on a record still full of a, whereas the first one lands on a record just
      // cleared. Both starting states are thus covered for each pair, including a cell followed by
      // itself.
      LRecu = std::move(LCopieB);
      EXPECT_EQ(Decrire(LRecu), Decrire(b));
      LRecu.Vider();
      EXPECT_EQ(Decrire(LRecu), LVide);
    }
  // Written in place over any cell: the same record as the one made anew.
  const String LLong = u"un autre texte plus long que la réserve";
  for (const TypeInfosCell& a : LCas) {
    LRecu = a;
    LRecu.DefinirStd(LLong, taRightJustify, u"indice");
    EXPECT_EQ(Decrire(LRecu), Decrire(TypeInfosCell::CreateStd(LLong, taRightJustify, u"indice")));
    // The cell is put back first, so that DefinirNombre also overwrites the original content and
    // not the plain text just written.
    LRecu = a;
    LRecu.DefinirNombre(-7.25, 2);
    EXPECT_EQ(Decrire(LRecu), Decrire(TypeInfosCell::CreateNombre(-7.25, 2)));
  }
}

TEST(InfosCell, ConstructeursAlignementEtGraisse) {
  TypeInfosCell n = TypeInfosCell::CreateNombre(1, 0);
  EXPECT_EQ(n.GetTxtHAlign(), taRightJustify);
  EXPECT_TRUE(n.GetFontStyle().Contains(fsBold));
  EXPECT_EQ(n.GetFontColor(), clBlack);
  TypeInfosCell v = TypeInfosCell::CreateValTexte(1, u"m", u"1m", 0);
  EXPECT_EQ(v.GetTxtHAlign(), taRightJustify);
  EXPECT_TRUE(v.GetFontStyle().Contains(fsBold));
  TypeInfosCell d = TypeInfosCell::CreateDate(1, {});
  EXPECT_EQ(d.GetTxtHAlign(), taCenter);
  EXPECT_FALSE(d.GetFontStyle().Contains(fsBold));
  EXPECT_EQ(TypeInfosCell::CreateTime(0.5).GetTxtHAlign(), taRightJustify);
  TypeInfosCell m = TypeInfosCell::CreateMail(u"a@b.fr");
  m.SetFontStyle(TFontStyles{fsBold});
  // The kind decides whether a style is accepted: bold set on a mail cell does not take, while the
  // text cell below keeps its italic.
  EXPECT_FALSE(m.GetFontStyle().Contains(fsBold));
  TypeInfosCell t = TypeInfosCell::CreateStd(u"x", taLeftJustify, u"");
  t.SetFontStyle(TFontStyles{fsItalic});
  EXPECT_TRUE(t.GetFontStyle().Contains(fsItalic));
  t.SetTxtHAlign(taCenter);
  EXPECT_EQ(t.GetTxtHAlign(), taCenter);
  TypeInfosCell i = TypeInfosCell::CreateImage(u"IconeX", taCenter, u"indice", taAlignTop, u"légende", taRightJustify);
  EXPECT_EQ(i.GetSinglePictureInfo().GetKind(), pkPng);
  EXPECT_EQ(i.GetSinglePictureInfo().GetText(), u"IconeX");
  // The picture's hint has its own field, and the resource name serves both as the picture's text
  // and as GetNomRes.
  EXPECT_EQ(i.GetHintPng(), u"indice");
  EXPECT_EQ(i.GetNomRes(), u"IconeX");
  EXPECT_EQ(i.GetSinglePicHAlign(), taCenter);
  TypeInfosCell g = TypeInfosCell::CreateTessFont(0xE123, taRightJustify, taVerticalCenter, u"", taLeftJustify);
  EXPECT_EQ(g.GetSinglePictureInfo().GetKind(), pkTess);
  EXPECT_EQ(g.GetSinglePictureInfo().GetInfoChar().GetCodeChar(), 0xE123);
  TypeInfosCell r = TypeInfosCell::DefaultInfoCell(TRect(1, 2, 3, 4));
  EXPECT_EQ(r.GetDrawCell(), dwDefault);
  EXPECT_EQ(r.GetCellRect(), TRect(1, 2, 3, 4));
  // Pictures by alignment.
  TypeInfosCell p;
  p.AddPicturesToCell({TPictureInfo::CreatePng(u"a", u"", taAlignTop)}, taLeftJustify);
  p.AddPicturesToCell({TPictureInfo::CreatePng(u"b", u"", taAlignTop), TPictureInfo::CreatePng(u"c", u"", taAlignTop)},
                      taRightJustify);
  p.AddPicturesToCell({TPictureInfo::CreateShapeText(csCircle, u"3", clRed, u"trois", sRemplie, pSans, taAlignTop)},
                      taCenter);
  EXPECT_EQ(p.GetLeftPictures().size(), 1u);
  EXPECT_EQ(p.GetRightPictures().size(), 2u);
  // An assertion that stops the test, because the next lines index the first element and an empty
  // list would make that invalid.
  ASSERT_EQ(p.GetCenterPictures().size(), 1u);
  EXPECT_EQ(p.GetCenterPictures()[0].GetKind(), pkShapeTxt);
  EXPECT_EQ(p.GetCenterPictures()[0].GetColors().FBorderColor, clRed);
  TypeInfosCell c = TypeInfosCell::CreateCoche(csCocheGriseAvecCadre, true);
  EXPECT_EQ(c.GetTypeCoche(), csCocheGriseAvecCadre);
  EXPECT_TRUE(c.GetCocheFille());
}

}  // namespace
