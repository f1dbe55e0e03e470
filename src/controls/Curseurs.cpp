/*
 * Maps cursor numbers to Qt cursors and reads a picture off the clipboard.
 * ChargerCurseursApplication fills a table of slots from PNG resources. CurseurQt looks in that
 * table first and falls back on a standard shape, so a number can be used before loading, but then
 * gives the arrow. A widget keeps the cursor it was given: filling the slots later does not change
 * it until AppliquerCurseur is called again.
 */
#include "Curseurs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include "base/Exceptions.h"
#include "drawing/Graphiques.h"
#include "drawing/ImagePng.h"
#include "drawing/RessourcesGraphiques.h"

namespace {

// The position fixes the number: slot n has its name at index n - 1, so "CurseurClic", at index
// 24, is slot 25. Inserting or moving a name renumbers those after it.
constexpr std::array<StringView, CNombreCurseursApplication> CNomsCurseurs = {
    u"CurseurDoubleClic",
    u"CurseurClicDroit",
    u"CurseurFlecheAvecPoigneeVersLeBas",
    u"CurseurFlecheAvecPoigneeVersLeHaut",
    u"CurseurFlecheAvecPoigneeDoubleVerticale",
    u"CurseurFlecheAvecPoigneeVersLaDroite",
    u"CurseurFlecheAvecPoigneeVersLaGauche",
    u"CurseurFlecheAvecPoigneeDoubleHorizontale",
    u"CurseurAbsence",
    u"CurseurRetard",
    u"CurseurEclusion",
    u"CurseurSensInterdit",
    u"CurseurPinceau",
    u"CurseurPinceauBleu",
    u"CurseurPinceauMagenta",
    u"CurseurPinceauViolet",
    u"CurseurPinceauBleuClair",
    u"CurseurPinceauOrange",
    u"CurseurPinceauRouge",
    u"CurseurPinceauVert",
    u"CurseurCliclong",
    u"CurseurMainOuverte",
    u"CurseurCreationCours",
    u"CurseurInfirmerie",
    u"CurseurClic",
    u"CurseurPinceauGris",
    u"CurseurAssistantActive",
    u"CurseurPeriodeCloturee",
    u"CurseurPinceauBlanc",
    u"CurseurCtrl+Clic",
    u"CurseurInclureDans",
    u"CurseurDeplacerIci",
    u"CurseurCalcul2",
    u"CurseurDevoirCloture",
    u"CurseurSilhouetteEleve",
    u"CurseurAppelVerrouille",
    u"CurseurSeuil",
    u"CurseurActionImpossible",
    u"CurseurChangerGroupe",
    u"CurseurChangerListe",
    u"CurseurChangerOrdre",
    u"CurseurSuppression"};

constexpr char16_t CTypeRessourceCurseur[] = u"CURSOR";

// The slots loaded (GUI thread only).
std::array<std::unique_ptr<QCursor>, CNombreCurseursApplication + 1>& SlotsCurseurs() {
  // One element more than there are cursors, so that a number serves directly as index. Element 0
  // stays empty, because the loading order holds only 1 to 42.
  static std::array<std::unique_ptr<QCursor>, CNombreCurseursApplication + 1> LSlots;
  return LSlots;
}

// Also receives the positive numbers whose slot is empty: like crDefault and crArrow, they have no
// case here and end on the arrow.
Qt::CursorShape FormeStandard(TCursor ACurseur) {
  switch (ACurseur) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
      return ACurseur == crVSplit ? Qt::SplitVCursor : Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

StringView NomRessourceCurseur(int32_t ANumero) {
  if (ANumero < 1 || ANumero > CNombreCurseursApplication) return {};
  return CNomsCurseurs[static_cast<size_t>(ANumero - 1)];
}

// Built once, at the first call. The steps must add up to the array's size, since nothing checks
// i: 2 + 12 (3 to 14) + 3 + 25 (18 to 42) = 42.
const std::array<int32_t, CNombreCurseursApplication>& OrdreChargementCurseurs() {
  static const std::array<int32_t, CNombreCurseursApplication> LOrdre = [] {
    std::array<int32_t, CNombreCurseursApplication> o{};
    size_t i = 0;
    o[i++] = 2;
    o[i++] = 1;
    for (int32_t n = 3; n <= 14; ++n) o[i++] = n;
    o[i++] = 17;
    o[i++] = 15;
    o[i++] = 16;
    for (int32_t n = 18; n <= CNombreCurseursApplication; ++n) o[i++] = n;
    return o;
  }();
  return LOrdre;
}

namespace {

// The cursor of a resource of type "CURSOR" (a PNG picture, hot spot at its
// top-left corner); nil when the resource is absent or does not decode.
std::unique_ptr<QCursor> LoadCursor(StringView ANomRessource) {
  if (!ExisteRessourceGraphique(ANomRessource, CTypeRessourceCurseur)) return nullptr;
  const std::shared_ptr<const TBytes> LOctets = OctetsRessourceGraphique(ANomRessource, CTypeRessourceCurseur);
  QImage LImage;
  // The format is imposed, so a picture of another type is refused even if Qt could read it. A
  // side of 256 pixels still passes, 257 does not.
  if (!LImage.loadFromData(reinterpret_cast<const uchar*>(LOctets->data()), static_cast<int>(LOctets->size()), "PNG") ||
      LImage.isNull() || LImage.width() > 256 || LImage.height() > 256)
    return nullptr;
  // The hot spot is given explicitly because Qt would otherwise put it at the picture's centre.
  // Making a QPixmap requires the GUI application to exist already.
  return std::make_unique<QCursor>(QPixmap::fromImage(LImage), 0, 0);
}

// Loads AGraphique from the clipboard's image; false when it holds none.
bool LoadFromClipboardFormat(TGraphic& AGraphique, const QClipboard& APressePapiers) {
  const QImage LImage = APressePapiers.image();
  if (LImage.isNull()) return false;
  AGraphique.DepuisQImage(LImage);
  return true;
}

}  // namespace

int32_t ChargerCurseursApplication() {
  int32_t LCharges = 0;
  for (int32_t n : OrdreChargementCurseurs()) {
    std::unique_ptr<QCursor>& LSlot = SlotsCurseurs()[static_cast<size_t>(n)];
    // Emptied before loading, so that on a repeated call a slot whose picture no longer loads goes
    // back to the default cursor instead of keeping the old one.
    LSlot.reset();
    try {
      LSlot = LoadCursor(NomRessourceCurseur(n));
      if (LSlot) ++LCharges;
    } catch (const Exception&) {
      LSlot.reset();
    }
  }
  return LCharges;
}

bool CurseurApplicationCharge(int32_t ANumero) {
  // The range is tested before the index is formed: a standard cursor such as crHandPoint (-21),
  // cast to size_t, would index far outside the table.
  return ANumero >= 1 && ANumero <= CNombreCurseursApplication && SlotsCurseurs()[static_cast<size_t>(ANumero)];
}

QCursor CurseurQt(TCursor ACurseur) {
  if (CurseurApplicationCharge(ACurseur)) return *SlotsCurseurs()[static_cast<size_t>(ACurseur)];
  return QCursor(FormeStandard(ACurseur));
}

void AppliquerCurseur(QWidget* AWidget, TCursor ACurseur) {
  if (AWidget == nullptr) return;
  // crArrow differs from crDefault here: it sets an arrow that shows even inside a parent with
  // another cursor.
  if (ACurseur == crDefault)
    AWidget->unsetCursor();
  else
    AWidget->setCursor(CurseurQt(ACurseur));
}

std::unique_ptr<TGraphic> TKVClipboard::CreateGraphicFromClipboard(TypeGraphique AClasse) {
  QClipboard* LPressePapiers = QGuiApplication::clipboard();
  if (LPressePapiers == nullptr) return nullptr;
  const QMimeData* LDonnees = LPressePapiers->mimeData();
  // Text alone stops here, before any graphic is created. The clipboard and its data belong to Qt
  // and must not be deleted.
  if (LDonnees == nullptr || !LDonnees->hasImage()) return nullptr;
  std::unique_ptr<TGraphic> LGraphique;
  if (AClasse == TypeGraphique::tgPng)
    LGraphique = std::make_unique<TKVPngImage>();
  else
    LGraphique = std::make_unique<TBitmap>();
  // An image can be announced and still come out null; the graphic just made is then freed by its
  // unique_ptr.
  if (!LoadFromClipboardFormat(*LGraphique, *LPressePapiers)) return nullptr;
  return LGraphique;
}
