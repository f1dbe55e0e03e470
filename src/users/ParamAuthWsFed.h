// WS-Federation: the settings of an identity provider (`TypeParamAuthWsFed`),
// their XML form, and the interpreter of the provider's metadata document
// (passive sign-in address, signing certificates, offered claims). Like the
// SAML interpreter it never downloads anything and checks no signature of the
// metadata document.
#pragma once

#include <array>
#include <vector>

#include "users/LectureMetadata.h"
#include "users/ParametresDelegationAuthentification.h"

inline constexpr size_t CNombreAttributsUtilisateurWsFed = 6;
inline constexpr size_t CNombreProfilsUtilisateur = 8;

// The claim type URI that carries each user datum (empty: not used), by TypeAttributUtilisateurWsFed.
using TypeNamespacesAttributs = TTableauParEnum<TypeAttributUtilisateurWsFed, String, CNombreAttributsUtilisateurWsFed>;
struct TypeFiltreValeursAttributWsFed {
  std::vector<String> Valeurs;
  friend bool operator==(const TypeFiltreValeursAttributWsFed&, const TypeFiltreValeursAttributWsFed&) = default;
};
// Each user profile's group values, by TypeProfilUtilisateurCas.
using TypeFiltresGroupes =
    TTableauParEnum<TypeProfilUtilisateurCas, TypeFiltreValeursAttributWsFed, CNombreProfilsUtilisateur>;

// All-empty is the default.
struct TypeParamAuthWsFed {
  String FEmpreinteSHA1Chiffrement;  // read, never written
  String FEntityId;                  // read, never written
  bool RechercheParIdentite = false;
  bool LoginDirect = false;
  bool DirectToutLeTemps = false;
  bool DirectPasDeReponse = false;
  bool AccesInviteSansWsFed = false;
  TypeNamespacesAttributs NamespacesAttributs;
  TypeClaims Claims;
  TypeFiltresGroupes FiltresGroupes;
  String URLMetadataServeur;
  String UrlLogin;

  // Appends the settings as children of ANoeud; the address and claims read from
  // the metadata only with AAvecDonneesMetaDataServeur.
  void SerialiserDansXml(const TNoeudXml& ANoeud, bool AAvecDonneesMetaDataServeur) const;
  // Reads them back. An attribute "Type" that is no decimal integer raises
  // EConvertError; one outside 0 to 5 is ignored.
  void DeserialiserDepuisXml(const TNoeudXml& ANoeud, ICustomJournal* AJournal);
  // The settings as the text of a document whose root is "WsFed"; and back
  // (raises EXmlErreur when the text is not well-formed XML).
  String EnChaineXml(bool AAvecDonneesMetaDataServeur) const;
  void DepuisChaineXml(StringView ATexte);

  // The addresses the service publishes under its public address.
  String GetUrlFederationMetadata(const String& AUrlPublique) const;
  String GetUrlReply(const String& AUrlPublique, const String& AParamUrl) const;
  String GetUrlLoginDirect(const String& AUrlPublique) const;
  // Back to the default record.
  void Initialiser() { *this = TypeParamAuthWsFed{}; }
};

class TInterpreteurMetadataWsFed : public TClasseNonInstanciable {
 public:
  struct TResultatInterpretation {
    TypeParamAuthWsFed ParamAuthWsFed;  // only UrlLogin and Claims are filled
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    TypeCertificats CertificatsSignature;  // an entry may be nil after an error
  };

  // Never raises: a missing copy, an unreadable one or a bad entry gives
  // scs_Erreur with what was read before; nothing configured gives scs_Inconnu.
  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
};
