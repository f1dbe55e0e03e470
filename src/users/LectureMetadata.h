// What the two metadata interpreters share: the hardened loading of a local
// metadata copy, the namespaces of the metadata documents, the signing
// certificates and the order of the claims.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "serialization/Xml.h"
#include "system/Certificats.h"
#include "users/DelegationAuthentification.gen.h"

using TypeCertificats = std::vector<TRef<ICertificat>>;
using TypeClaims = std::vector<TypeClaim>;

inline constexpr TChaineRessource ErreurLectureXML{u"Erreur Lecture Fichier XML"};

// Namespaces of the identity providers' metadata documents.
inline constexpr char16_t CNamespaceMetadataSaml[] = u"urn:oasis:names:tc:SAML:2.0:metadata";
inline constexpr char16_t CNamespaceAssertionSaml[] = u"urn:oasis:names:tc:SAML:2.0:assertion";
inline constexpr char16_t CNamespaceXmlDsig[] = u"http://www.w3.org/2000/09/xmldsig#";
inline constexpr char16_t CNamespaceXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char16_t CNamespaceWsFed[] = u"http://docs.oasis-open.org/wsfed/federation/200706";
inline constexpr char16_t CNamespaceWsFedAuthorisation[] = u"http://docs.oasis-open.org/wsfed/authorization/200706";
inline constexpr char16_t CNamespaceWsAddressing[] = u"http://www.w3.org/2005/08/addressing";

// A metadata copy larger than this is not read (its interpretation ends in error).
inline constexpr int64_t CTailleMaxFichierMetadata = 16 * 1024 * 1024;

namespace lecture_metadata {

// Reads a local metadata copy with ALire (given the document's root element)
// and answers the state of contact: scs_Inconnu when neither a file nor an
// address is given, scs_Erreur when the file is missing or unreadable or ALire
// raised (what it read before stays), scs_Contacte otherwise. Never raises
// (errors that must not be ignored excepted).
TypeStatutContactServeur LireMetadata(StringView ANomFichier, StringView AUrlMetadata, StringView ANamespaces,
                                      const std::function<void(const TNoeudXml& ARacine)>& ALire);
// Whether a regular file exists at the path.
bool FichierExiste(StringView ANomFichier);
// The document of a local metadata copy, with the selection namespaces given as
// "xmlns:p=\"uri\"" declarations joined by blanks. A file that cannot be read,
// is larger than CTailleMaxFichierMetadata or is not well-formed raises
// "Erreur Lecture Fichier XML". Parsing never touches the network nor expands entities.
TDocumentXml ChargerMetadata(StringView ANomFichier, StringView ANamespaces);
// "xmlns:%0:s=\"%1:s\"".
String DeclarationNamespace(StringView APrefixe, StringView AUri);

// One entry per node, then each node's Base64 text decoded (blanks and line
// breaks ignored) and loaded as a DER certificate into the entry at its
// position. Raises at the first failure, the entries from there on staying nil.
void LireCertificats(const std::vector<TNoeudXml>& ANoeuds, TypeCertificats& ACertificats);
// Sorted by description, ordinal comparison of UTF-16 code units.
void TrierClaims(TypeClaims& AClaims);
// The value of an attribute that must be there; raises when it is absent.
String AttributObligatoire(const TNoeudXml& ANoeud, StringView AAttribut);

}  // namespace lecture_metadata
