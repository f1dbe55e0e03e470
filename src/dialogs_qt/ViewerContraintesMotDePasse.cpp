/*
 * Shows the password rules in an HTML viewer and opens a web page about password security. The
 * rule lines come from the base class, either without a check (LignesSansCoches) or with one
 * (VerifierLignes), and both paths end in AfficherContraintes, which turns them into HTML for the
 * viewer. The viewer's constructor makes sure that the tick and cross pictures exist before a page
 * can name them. The link label works out its address once, at construction, and a click opens it.
 */
#include "ViewerContraintesMotDePasse.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "assistance/InfosOrvikTessaline.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Ressources.h"
#include "controls/OuvreurLiens.h"
#include "drawing/CouleursControles.h"
#include "drawing/RessourcesGraphiques.h"
#include "system/ProcessusExterne.h"

namespace {
// Side of the drawn tick and cross, in pixels at 96 DPI.
constexpr int CCoteCocheContrainte = 16;

// Draws on a transparent 16 × 16 square and returns the picture encoded as PNG. The strokes stay
// inside: the cross runs from 4 to 12, and the pen of 2.5 with its round ends adds 1.25 on each
// side, so it covers 2.75 to 13.25.
TBytes PngCocheContrainte(bool ARespectee) {
  QImage LImage(CCoteCocheContrainte, CCoteCocheContrainte, QImage::Format_ARGB32);
  LImage.fill(Qt::transparent);
  QPainter P(&LImage);
  P.setRenderHint(QPainter::Antialiasing);
  QPen LStylo(ARespectee ? QColor(0x2E, 0x9E, 0x3A) : QColor(0xD8, 0x26, 0x2E), 2.5);
  LStylo.setCapStyle(Qt::RoundCap);
  P.setPen(LStylo);
  if (ARespectee) {
    QPainterPath LTrace;
    LTrace.moveTo(3, 8.5);
    LTrace.lineTo(6.5, 12);
    LTrace.lineTo(13, 4);
    P.drawPath(LTrace);
  } else {
    P.drawLine(QPointF(4, 4), QPointF(12, 12));
    P.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  // The painter must let go of the image before it is saved, so that the drawing is complete.
  P.end();
  QByteArray LOctets;
  QBuffer LTampon(&LOctets);
  LTampon.open(QIODevice::WriteOnly);
  LImage.save(&LTampon, "PNG");
  return TBytes(reinterpret_cast<const uint8_t*>(LOctets.constData()), static_cast<size_t>(LOctets.size()));
}

}  // namespace

// Tests each name separately: a picture the program already has is kept, and the drawn one fills
// in for a missing one.
void AssurerImagesCoches() {
  for (const auto& [LNom, LRespectee] : {std::pair{u"CocheVerte", true}, std::pair{u"CocheCroixRouge", false}}) {
    if (!ExisteRessourceGraphique(LNom, u"PNG")) AjouterRessource(LNom, u"PNG", PngCocheContrainte(LRespectee));
  }
}

TViewerContraintesMDP::TViewerContraintesMDP(TComponent* AOwner) : TKVHTMLViewer(AOwner) {
  SetName(u"ViewerContraintesMDP");
  AssurerImagesCoches();
}

TViewerContraintesMDP* TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
    TWinControl* AParent, int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
    bool AChaineInterditesPresente, bool AInterdireMDPIdentique) {
  auto* V = Creer<TViewerContraintesMDP>(AParent);
  V->SetParent(AParent);
  AfficherContraintes(
      V, ATailleMinMotDePasse,
      LignesSansCoches(ATailleMinMotDePasse, AOptions, AChaineInterditesPresente, AInterdireMDPIdentique), false);
  return V;
}

bool TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(int32_t ATailleMinMotDePasse,
                                                             TypeOptionsGenerationMotDePasse AOptions,
                                                             StringView AMotDePasse,
                                                             const TStringDynArray& AChainesInterdites,
                                                             bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                                             TViewerContraintesMDP* AFrame) {
  TLignesAAfficher LLignes;
  const bool r = VerifierLignes(ATailleMinMotDePasse, AOptions, AMotDePasse, AChainesInterdites, AInterdireMDPIdentique,
                                AMotDePasseIdentique, LLignes);
  // The viewer is refreshed whether the check passed or not, so the user also sees which rules are
  // met.
  AfficherContraintes(AFrame, ATailleMinMotDePasse, LLignes, true);
  return r;
}

void TUtilitaireMotDePasseFrame::AfficherContraintes(TViewerContraintesMDP* AViewer, int32_t ATailleMinMotDePasse,
                                                     const TLignesAAfficher& ALignes, bool ACoches) {
  const TWinControl* LParent = AViewer->GetParent();
  // The size limits are set before the HTML so that the page is laid out at the right width.
  // Without a parent the viewer keeps its own width; 65535 leaves the height practically free.
  AViewer->SetLargeurEtHauteurMax(LParent != nullptr ? LParent->GetClientWidth() : AViewer->GetWidth(), 65535);
  AViewer->SetHTMLString(HtmlContraintes(ATailleMinMotDePasse, ALignes, ACoches));
}

String CalculerUrlPolitiqueMdP(IInformationApplication* AInformation, StringView ALangue, StringView AFlag) {
  const String LAdresse = CalculerUrlRedirection(AInformation, u"comment-renforcer-securite", ALangue, AFlag);
  // The suffix starts with "&", so it relies on the address already having a query part. An empty
  // address stays empty, which Ouvrir takes as nothing to open.
  return LAdresse.empty() ? LAdresse : LAdresse + u"&type=LienDocProduit";
}

TLabelLienPolitiqueMdP::TLabelLienPolitiqueMdP(TComponent* AOwner, IInformationApplication* AInformation)
    : TKVLabel(AOwner) {
  SetName(u"LienPolitiqueMdP");
  SetCaption(ChargerRessource(SLienPolitiqueMdP));
  // Without application information FUrl stays empty: the label is shown all the same, but a click
  // opens nothing.
  if (AInformation != nullptr)
    FUrl = CalculerUrlPolitiqueMdP(AInformation, ChargerRessource(SCodeLangueInterface), u"clientlourd");
  SetLblStyle(lHyperText);
  SetAutoSize(true);
  SetLayout(tlCenter);
}

void TLabelLienPolitiqueMdP::Ouvrir() {
  // The test for an empty address comes first, so OuvrirLien is not called for it and no exception
  // is raised.
  if (FUrl.empty() || OuvrirLien(FUrl)) return;
  throw Exception(
      Format(ChargerRessource(SImpossibleDeLancer), {FUrl, 0, ChargerRessource(SLienPolitiqueMdPNonOuvert)}));
}

void TLabelLienPolitiqueMdP::Click() {
  TKVLabel::Click();
  Ouvrir();
}
