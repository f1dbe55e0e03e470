/*
 * Runs its XPath queries inside a function handed to LireMetadata, which loads the document and
 * turns errors into a status. That function writes straight into the result, so the order of the
 * steps decides what survives an error: address, then certificates, then claims.
 */
#include "InterpreteurMetadataSaml.h"

#include "system/Certificats.h"

using namespace lecture_metadata;

namespace {
constexpr char16_t CProtocoleSaml2[] = u"urn:oasis:names:tc:SAML:2.0:protocol";
}

TInterpreteurMetadataSaml::TResultatInterpretation TInterpreteurMetadataSaml::Interpreter(StringView ANomFichier,
                                                                                          StringView AUrlMetadata) {
  TResultatInterpretation r;
  // The queries below depend on these prefixes, whatever prefixes the document itself uses.
  String LNamespaces = DeclarationNamespace(u"m", CNamespaceMetadataSaml) + u" " +
                       DeclarationNamespace(u"dsig", CNamespaceXmlDsig) + u" " +
                       DeclarationNamespace(u"s2", CNamespaceAssertionSaml);
  r.ServeurWsFedContacte = LireMetadata(ANomFichier, AUrlMetadata, LNamespaces, [&r](const TNoeudXml& ARacine) {
    TNoeudXml LDescripteur;
    // The attribute can list several protocols, hence a search within it; the first descriptor
    // that names SAML 2.0 wins.
    for (const TNoeudXml& n : TXMLUtils::SelectionnerNoeuds(ARacine, u"/m:EntityDescriptor/m:IDPSSODescriptor"))
      if (TXMLUtils::ValeurAttribut(n, u"protocolSupportEnumeration").find(CProtocoleSaml2) != String::npos) {
        LDescripteur = n;
        break;
      }
    // This is not an error: the status is still scs_Contacte, with an empty address and empty
    // lists.
    if (!LDescripteur) return;
    if (TNoeudXml LUrl = TXMLUtils::SelectionnerNoeud(
            LDescripteur,
            u"m:SingleSignOnService[@Binding=\"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect\"]/@Location"))
      r.UrlLogin = LUrl.ValeurNoeud();
    LireCertificats(
        TXMLUtils::SelectionnerNoeuds(
            LDescripteur, u"m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()"),
        r.CertificatsSignature);
    std::vector<TNoeudXml> LAttributs = TXMLUtils::SelectionnerNoeuds(LDescripteur, u"s2:Attribute");
    // Sized beforehand: if the second of three attributes lacks FriendlyName, the first claim is
    // kept, the other two stay blank and the sort is not reached.
    r.Claims.assign(LAttributs.size(), TypeClaim{});
    for (size_t i = 0; i < LAttributs.size(); ++i) {
      String LUri = AttributObligatoire(LAttributs[i], u"Name");
      r.Claims[i] = TypeClaim{LUri, AttributObligatoire(LAttributs[i], u"FriendlyName")};
    }
    TrierClaims(r.Claims);
  });
  return r;
}
