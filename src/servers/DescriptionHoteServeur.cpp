/*
 * Writes an application's identity as an XML document and rebuilds an application object from one.
 * Both directions share the root name and let TEnvoiHost handle the common host elements, while
 * the three extra elements are handled here.
 */
#include "DescriptionHoteServeur.h"

#include "application/InformationApplicationOrvik.h"
#include "communication/EnvoiHost.h"

namespace {
constexpr char16_t CRacine[] = u"Host";
}  // namespace

TDocumentXml CreerDocumentHoteApplication(IInformationApplication* AInformation) {
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(CRacine);
  TEnvoiHost h;
  h.SetGenreProduit(AInformation->GetProduit());
  h.SetGenreApplication(AInformation->GetGenre());
  h.SetVersion(AInformation->GetVersion());
  h.SetStrVersion(AInformation->GetVersion().EnChaine());
  const TNoeudXml LRacine = d.Racine();
  h.EcrireXml(LRacine);
  TXMLUtils::AjouterNoeudTexte(LRacine, u"CodeProduit", AInformation->GetCodeProduit());
  TXMLUtils::AjouterNoeudCard(LRacine, u"Plateforme", AInformation->GetPlateforme());
  TXMLUtils::AjouterNoeudCard(LRacine, u"PaysDistribution", static_cast<uint32_t>(AInformation->GetPaysDistribution()));
  return d;
}

TRef<IInformationApplication> LireDocumentHoteApplication(const TDocumentXml& ADocument) {
  if (!ADocument) return nullptr;
  const TNoeudXml LRacine = ADocument.Racine();
  if (!LRacine || LRacine.NomNoeud() != CRacine) return nullptr;
  TEnvoiHost h;
  // A host without version numbers is refused like an unreadable one.
  if (!h.LireXml(LRacine) || h.GetVersion().Numeros.empty()) return nullptr;
  // Plateforme is not required here: when absent it reads as 0 and passes the range test.
  if (!TXMLUtils::NoeudExiste(LRacine, u"CodeProduit") || !TXMLUtils::NoeudExiste(LRacine, u"PaysDistribution"))
    return nullptr;
  const String LCode = TXMLUtils::ValeurTexte(LRacine, u"CodeProduit");
  const uint32_t LPlateforme = TXMLUtils::ValeurCardinal(LRacine, u"Plateforme", 0);
  // The default lies above the accepted range, so a value that falls back to it is refused below.
  const uint32_t LPays = TXMLUtils::ValeurCardinal(LRacine, u"PaysDistribution", 0xFFFFFFFFu);
  // Both bounds protect the casts that follow: a platform of 256 would otherwise narrow to 0 and
  // pass for another one.
  if (LPlateforme > 255 || LPays > static_cast<uint32_t>(USA)) return nullptr;
  return TRef<IInformationApplication>(NouveauRef<TInformationApplication>(
      LCode, h.GetGenreProduit(), h.GetGenreApplication(), h.GetVersion(), static_cast<uint8_t>(LPlateforme),
      static_cast<TypePaysDistribution>(LPays), 0));
}
