// The cursor slots and the clipboard's picture: the 42 slots load in their
// order and fall back to the default cursor when the program has no picture for
// them; the clipboard gives a picture only when it holds an image.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "ApplicationQtTest.h"
#include "base/Ressources.h"
#include "controls/Curseurs.h"
#include "drawing/Graphiques.h"
#include "drawing/ImagePng.h"

namespace {

// The picture is encoded through a buffer over LOctets, so the result is a real PNG file in
// memory. The bytes are copied into the returned array, so nothing refers to the local buffer
// afterwards.
TBytes OctetsPng(int ALargeur, int AHauteur) {
  QImage LImage(ALargeur, AHauteur, QImage::Format_ARGB32);
  LImage.fill(Qt::red);
  QByteArray LOctets;
  QBuffer LTampon(&LOctets);
  LTampon.open(QIODevice::WriteOnly);
  LImage.save(&LTampon, "PNG");
  return TBytes(LOctets.begin(), LOctets.end());
}

// Expects that no cursor resource is registered yet. The next test registers two and does not take
// them back, so the order of these tests matters.
TEST(Curseurs, SansRessourceChaqueEmplacementDonneLeCurseurParDefaut) {
  EXPECT_EQ(ChargerCurseursApplication(), 0);
  for (int32_t n = 1; n <= CNombreCurseursApplication; ++n) {
    EXPECT_FALSE(CurseurApplicationCharge(n)) << n;
    EXPECT_EQ(CurseurQt(static_cast<TCursor>(n)).shape(), Qt::ArrowCursor) << n;
  }
  EXPECT_EQ(NomRessourceCurseur(1), u"CurseurDoubleClic");
  EXPECT_EQ(NomRessourceCurseur(CurseurClic), u"CurseurClic");
  EXPECT_EQ(NomRessourceCurseur(42), u"CurseurSuppression");
  EXPECT_TRUE(NomRessourceCurseur(0).empty());
  EXPECT_TRUE(NomRessourceCurseur(43).empty());
  // Every slot once, in the loading order.
  const auto& LOrdre = OrdreChargementCurseurs();
  const std::array<int32_t, 6> LDebut = {2, 1, 3, 4, 5, 6};
  EXPECT_TRUE(std::equal(LDebut.begin(), LDebut.end(), LOrdre.begin()));
  // Slot 17 is loaded between 14 and 15, so from index 13 on the order reads 14, 17, 15, 16, 18.
  EXPECT_EQ(LOrdre[13], 14);
  EXPECT_EQ(LOrdre[14], 17);
  EXPECT_EQ(LOrdre[15], 15);
  EXPECT_EQ(LOrdre[16], 16);
  EXPECT_EQ(LOrdre[17], 18);
  // A sorted copy equal to 1..42 shows that no slot is missing and none is listed twice.
  std::array<int32_t, CNombreCurseursApplication> LTries = LOrdre;
  std::sort(LTries.begin(), LTries.end());
  for (int32_t i = 0; i < CNombreCurseursApplication; ++i) EXPECT_EQ(LTries[static_cast<size_t>(i)], i + 1);
}

TEST(Curseurs, UneImageFournieRemplitSonEmplacementUneImageIllisibleNon) {
  AjouterRessource(u"CurseurClic", u"CURSOR", OctetsPng(16, 16));
  // Three bytes that are no image: the resource exists but cannot be decoded, so two resources
  // give a count of 1.
  AjouterRessource(u"CurseurSeuil", u"CURSOR", TBytes{'n', 'o', 'n'});
  EXPECT_EQ(ChargerCurseursApplication(), 1);
  EXPECT_TRUE(CurseurApplicationCharge(CurseurClic));
  EXPECT_EQ(CurseurQt(CurseurClic).shape(), Qt::BitmapCursor);
  EXPECT_FALSE(CurseurApplicationCharge(37));
  EXPECT_EQ(CurseurQt(37).shape(), Qt::ArrowCursor);
  // Standard shapes by their numbers; crDefault leaves the parent's cursor.
  const struct {
    TCursor Numero;
    Qt::CursorShape Forme;
  } LCas[] = {{crDefault, Qt::ArrowCursor},
              {crArrow, Qt::ArrowCursor},
              {crIBeam, Qt::IBeamCursor},
              {crHourGlass, Qt::WaitCursor},
              {crHandPoint, Qt::PointingHandCursor},
              {crNo, Qt::ForbiddenCursor}};
  for (const auto& c : LCas) EXPECT_EQ(CurseurQt(c.Numero).shape(), c.Forme) << c.Numero;
  QWidget LFenetre;
  // Owned by LFenetre through Qt's parent link, so it is not deleted here.
  auto* LWidget = new QWidget(&LFenetre);
  AppliquerCurseur(LWidget, crIBeam);
  EXPECT_EQ(LWidget->cursor().shape(), Qt::IBeamCursor);
  // Qt sets WA_SetCursor when a widget gets its own cursor and clears it on unsetCursor. The shape
  // alone would not tell an arrow set on the widget from one inherited from the parent.
  AppliquerCurseur(LWidget, crDefault);
  EXPECT_FALSE(LWidget->testAttribute(Qt::WA_SetCursor));
}

TEST(PressePapiers, UneImageSeulementQuandIlEnContientUne) {
  QClipboard* P = QGuiApplication::clipboard();
  // The clipboard is shared by the whole process and may hold something already, so it is emptied
  // before the first check and again at the end.
  P->clear();
  EXPECT_EQ(TKVClipboard::CreateGraphicFromClipboard(TKVClipboard::TypeGraphique::tgBitmap), nullptr);
  P->setText(QStringLiteral("du texte"));
  EXPECT_EQ(TKVClipboard::CreateGraphicFromClipboard(TKVClipboard::TypeGraphique::tgBitmap), nullptr);
  // Width and height differ, so a swap of the two would show in the sizes checked below.
  QImage LImage(7, 5, QImage::Format_ARGB32);
  LImage.fill(Qt::blue);
  P->setImage(LImage);
  const std::unique_ptr<TGraphic> LBitmap =
      TKVClipboard::CreateGraphicFromClipboard(TKVClipboard::TypeGraphique::tgBitmap);
  ASSERT_NE(LBitmap, nullptr);
  EXPECT_NE(dynamic_cast<TBitmap*>(LBitmap.get()), nullptr);
  EXPECT_EQ(LBitmap->GetWidth(), 7);
  EXPECT_EQ(LBitmap->GetHeight(), 5);
  // The same clipboard image comes back as another class: the requested type decides between
  // TBitmap and TKVPngImage.
  const std::unique_ptr<TGraphic> LPng = TKVClipboard::CreateGraphicFromClipboard(TKVClipboard::TypeGraphique::tgPng);
  ASSERT_NE(dynamic_cast<TKVPngImage*>(LPng.get()), nullptr);
  EXPECT_EQ(LPng->GetWidth(), 7);
  P->clear();
}

}  // namespace
