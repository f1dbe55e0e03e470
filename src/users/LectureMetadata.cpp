/*
 * Loads a local metadata file under a size limit, runs the caller's reading function on its root
 * and reduces the outcome to a status. The helpers after it signal problems by raising, and count
 * on LireMetadata to catch them.
 */
#include "LectureMetadata.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/Base64.h"
#include "system/Certificats.h"

namespace lecture_metadata {

TypeStatutContactServeur LireMetadata(StringView ANomFichier, StringView AUrlMetadata, StringView ANamespaces,
                                      const std::function<void(const TNoeudXml& ARacine)>& ALire) {
  if (ANomFichier.empty() && AUrlMetadata.empty()) return scs_Inconnu;
  // An address without a file name also ends here, as only the local copy is read.
  if (!FichierExiste(ANomFichier)) return scs_Erreur;
  try {
    TDocumentXml LDocument = ChargerMetadata(ANomFichier, ANamespaces);
    ALire(LDocument.Racine());
    return scs_Contacte;
  } catch (const Exception& E) {
    // Other errors fall through to scs_Erreur below.
    if (EstGraveNePasIgnorer(E)) throw;
  } catch (const std::exception&) {
  }
  return scs_Erreur;
}

bool FichierExiste(StringView ANomFichier) {
  struct stat LInfos;
  return !ANomFichier.empty() && ::stat(ChaineVersUtf8(ANomFichier).c_str(), &LInfos) == 0 && S_ISREG(LInfos.st_mode);
}

TDocumentXml ChargerMetadata(StringView ANomFichier, StringView ANamespaces) {
  struct stat LInfos;
  // The size is checked before parsing, so an oversized file never reaches the parser; exactly
  // 16,777,216 bytes still passes.
  if (::stat(ChaineVersUtf8(ANomFichier).c_str(), &LInfos) != 0 || !S_ISREG(LInfos.st_mode) ||
      LInfos.st_size > CTailleMaxFichierMetadata)
    throw Exception(ChargerRessource(ErreurLectureXML));
  TDocumentXml LDocument;
  try {
    LDocument = TDocumentXml::ChargerFichier(ANomFichier);
  } catch (const EXmlErreur&) {
    throw Exception(ChargerRessource(ErreurLectureXML));
  }
  // Without this, queries using the caller's prefixes could not be resolved on the document.
  TExtensionsMsxml::SetSelectionNamespaces(LDocument, ANamespaces);
  return LDocument;
}

String DeclarationNamespace(StringView APrefixe, StringView AUri) {
  return Format(u"xmlns:%0:s=\"%1:s\"", APrefixe, AUri);
}

void LireCertificats(const std::vector<TNoeudXml>& ANoeuds, TypeCertificats& ACertificats) {
  // Drops any earlier content. If the second of three certificates fails, the list ends as one
  // certificate and two nil entries.
  ACertificats.assign(ANoeuds.size(), nullptr);
  for (size_t i = 0; i < ANoeuds.size(); ++i)
    ACertificats[i] = ChargerCertificatDepuisOctets(DecoderBase64(ANoeuds[i].ValeurNoeud(), true));
}

void TrierClaims(TypeClaims& AClaims) {
  // Claims with equal descriptions may come out in any order, and capitals sort before small
  // letters: "Zone" precedes "adresse".
  std::sort(AClaims.begin(), AClaims.end(),
            [](const TypeClaim& A, const TypeClaim& B) { return A.Description < B.Description; });
}

String AttributObligatoire(const TNoeudXml& ANoeud, StringView AAttribut) {
  TNoeudXml LAttribut = TXMLUtils::SelectionnerNoeud(ANoeud, String(u"@") + String(AAttribut));
  // Only absence raises; an attribute that is present but empty is accepted.
  if (!LAttribut) throw EConvertError(u"Attribut %s absent", AAttribut);
  return LAttribut.ValeurNoeud();
}

}  // namespace lecture_metadata
