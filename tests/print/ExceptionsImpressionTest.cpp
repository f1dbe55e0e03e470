/*
 * Checks what surrounds printing: the handler that turns exceptions into messages, the object that
 * saves and restores a font, and the drawing of debug zones. The fixture replaces the message
 * service with a recorder, so the texts meant for the user land in FMessages and can be compared
 * without a dialog.
 */
#include <QImage>
#include <QPainter>

#include "CrochetTemporaire.h"
#include "OutilsTestImpression.h"
#include "base/MessageSimple.h"
#include "print/ExceptionsImpression.h"

namespace {
class ExceptionsImpression : public TestImpression {
 protected:
  struct TypeMessage {
    String Texte;
    String Titre;
    int32_t Genre;
  };
  // Declared before FService on purpose: members are destroyed in reverse order, so the vector
  // outlives the hook whose lambda writes to it.
  std::vector<TypeMessage> FMessages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t AGenre, uint32_t) {
                                      FMessages.push_back({AMessage, ATitre, AGenre});
                                      // The recorder answers as if the user had accepted the
                                      // message.
                                      return CResultatOk;
                                    },
                                    nullptr};
};

TEST_F(ExceptionsImpression, Traiter) {
  // Traiter returns true when the exception is dealt with, even silently, as for an interruption
  // or an EExceptionImpressionErreur. It returns false for a plain EExceptionImpression, a foreign
  // type or EAbortImpression, shows nothing and leaves the decision to the caller. The lack of
  // space message gets a second line only when the exception carries a text; without one there is
  // no trailing line break.
  struct Cas {
    const char* Nom;
    std::function<void()> Lever;
    bool Traitee;
    const char16_t* Message;  // nil: nothing shown
    const char16_t* Titre;
  } LCas[] = {
      {"interruption", [] { throw EExceptionImpressionInterruption(u"Interruption impression utilisateur"_s); }, true,
       nullptr, nullptr},
      {"aucune donnee", [] { throw EExceptionImpressionAucuneDonnee(); }, true, u"Aucune donnée à imprimer !", u""},
      {"espace avec texte", [] { throw EExceptionImpressionImpossibleEspace(u"Colonne trop large"_s); }, true,
       u"Espace trop restreint sur la page.\r\nColonne trop large", u"Impression impossible !"},
      {"espace sans texte", [] { throw EExceptionImpressionImpossibleEspace(String()); }, true,
       u"Espace trop restreint sur la page.", u"Impression impossible !"},
      {"erreur d'un element", [] { throw EExceptionImpressionErreur(u"x"_s); }, true, nullptr, nullptr},
      {"annoncee", [] { throw EExceptionImpressionAnnoncee(u"Papier absent"_s); }, true, u"Papier absent", u""},
      {"impression simple", [] { throw EExceptionImpression(u"Bloc verrouillé"_s); }, false, nullptr, nullptr},
      {"autre", [] { throw EConvertError(u"x"_s); }, false, nullptr, nullptr},
      {"abandon silencieux", [] { throw EAbortImpression(u""_s); }, false, nullptr, nullptr},
  };
  for (const Cas& c : LCas) {
    FMessages.clear();
    try {
      c.Lever();
    } catch (const std::exception& e) {
      EXPECT_EQ(TExceptionImpression::Traiter(e), c.Traitee) << c.Nom;
    }
    if (c.Message == nullptr) {
      EXPECT_TRUE(FMessages.empty()) << c.Nom;
      continue;
    }
    ASSERT_EQ(FMessages.size(), 1u) << c.Nom;
    EXPECT_EQ(FMessages[0].Texte, c.Message) << c.Nom;
    EXPECT_EQ(FMessages[0].Titre, c.Titre) << c.Nom;
    EXPECT_EQ(FMessages[0].Genre, CGenreMessageErreur) << c.Nom;
  }
}

TEST_F(ExceptionsImpression, PoliceSauvegardee) {
  TFont F;
  F.SetName(u"Arial");
  F.SetHeight(-20);
  F.SetColor(clBlue);
  F.SetStyle(TFontStyles{fsItalic});
  {
    // The inner block matters: the font is restored when LSauvegarde is destroyed, which must
    // happen before the checks. All four properties are changed so that each one has to be
    // restored.
    TFontSauvegarde LSauvegarde(F);
    F.SetName(u"Tahoma");
    F.SetHeight(-5);
    F.SetColor(clRed);
    F.SetStyle(TFontStyles{fsBold});
  }
  EXPECT_EQ(F.GetName(), u"Arial");
  EXPECT_EQ(F.GetHeight(), -20);
  EXPECT_EQ(F.GetColor(), clBlue);
  EXPECT_EQ(F.GetStyle(), TFontStyles{fsItalic});
}

TEST_F(ExceptionsImpression, ZonesDeDebogage) {
  TBitmap B(40, 40);
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(TRect(0, 0, 40, 40));
  B.Canvas().Pen().SetColor(clGreen);
  TTraceDebug::TraceZone(B.Canvas(), TRect(5, 5, 35, 35), clBlue, u"");
  // The zone is drawn in blue with a dashed line, yet the caller must find its own pen colour and
  // style again.
  EXPECT_EQ(B.Canvas().Pen().GetColor(), clGreen);
  EXPECT_EQ(B.Canvas().Pen().GetStyle(), psSolid);
  int LBleus = 0;
  // The top side covers 30 pixels, from 5 to 34. A solid line would colour all of them, so a count
  // strictly between 5 and 30 shows both that the line exists and that it has gaps, without fixing
  // the exact dash pattern.
  for (int x = 5; x < 35; ++x)
    if (QColor(B.Image().pixel(x, 5)) == QColor(0, 0, 255)) ++LBleus;
  EXPECT_GT(LBleus, 5);
  EXPECT_LT(LBleus, 30) << "dash-dot: gaps on the side";
  EXPECT_EQ(QColor(B.Image().pixel(20, 20)), QColor(255, 255, 255)) << "no fill";
}
}  // namespace
