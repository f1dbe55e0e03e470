// The postal mail service target: each document of a report (one per
// recipient) becomes a PDF letter; recipients whose country the service does
// not serve are set apart; the user confirms the pages and the postage; then
// for each letter an XML document "ObjMaileva" carries the recipient's postal
// fields and the PDF in Base64.
//
// The class is abstract: how a letter is identified, named and numbered, how
// refusals are recorded and how the documents reach the service belong to a
// concrete postal target. It works in postal mode: 1.3 cm unprintable margins
// on every side, the pages laid out from the paper's edge.
//
// Letters are kept one per document, in document order, with their recipient:
// two letters to equal recipients (the same person, two documents) stay two
// letters, and GenererObjetsMaileva pairs each number given with its own letter.
//
// Texts built here are HTML made by our code: names and countries in them are escaped.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/Interfaces.h"
#include "base/ObjetInterfacable.h"
#include "base/Progression.h"
#include "print/CibleRapportPDF.h"

class TStream;

inline constexpr TChaineRessource SCreationFichiersEnCours{u"Création des fichiers en cours"};
inline constexpr TChaineRessource SEchecMailevaTexte{
    u"Veuillez vérifier que tous les destinataires ont une adresse postale complète et que l'archivage des "
    u"courriers et impressions est activé (Paramètres > Communication)."};
inline constexpr TChaineRessource SEchecMailevaTitre{u"L'envoi via Maileva a échoué."};
inline constexpr TChaineRessource SAucunDestinataireMaileva{
    u"Il n'y a pas de destinataires pouvant être contactés par Maileva."};
inline constexpr TChaineRessource SAucunCourrierAEnvoyer{u"Aucun courrier à envoyer"};
inline constexpr TChaineRessource SEnvoiUnePage{
    u"Vous allez envoyer <strong>1</strong> page par Maileva. Cet envoi sera facturé sur la base de "
    u"l'affranchissement %s."};
inline constexpr TChaineRessource SEnvoiPages{
    u"Vous allez envoyer <strong>%d</strong> pages par Maileva. Cet envoi sera facturé sur la base de "
    u"l'affranchissement %s."};
inline constexpr TChaineRessource SPagesPorteAdresses{
    u"Certains documents sont au format paysage, Maileva ajoutera des pages porte adresses "
    u"<strong>facturées</strong> pour chaque document au format paysage."};
inline constexpr TChaineRessource SConfirmezEnvoi{u"Confirmez-vous l'envoi ?"};
inline constexpr TChaineRessource SEnvoiParMaileva{u"Envoi par Maileva"};
inline constexpr TChaineRessource SRefusUnDestinataire{
    u"<strong>Le courrier de 1 destinataire ne sera pas envoyé :</strong>"};
inline constexpr TChaineRessource SRefusDestinataires{
    u"<strong>Les courriers de %d destinataires ne seront pas envoyés :</strong>"};
inline constexpr TChaineRessource SPaysHorsAffranchissement{u"Pays hors affranchissements disponibles :"};
inline constexpr TChaineRessource SDejaEnvoyeUn{
    u"<strong>Attention un des courriers a déjà été envoyé récemment à Maileva :</strong>"};
inline constexpr TChaineRessource SDejaEnvoyesPlusieurs{
    u"<strong>Attention certains courriers (%0:d) ont déjà été envoyés récemment à Maileva :</strong>"};
// The countries the postage serves.
inline constexpr TChaineRessource SPaysFrance{u"FRANCE"};
inline constexpr TChaineRessource SPaysAndorre{u"ANDORRE"};
inline constexpr TChaineRessource SPaysMonaco{u"MONACO"};
inline constexpr TChaineRessource SPaysGuadeloupe{u"GUADELOUPE"};
inline constexpr TChaineRessource SPaysGuyaneFrancaise{u"GUYANE FRANÇAISE"};
inline constexpr TChaineRessource SPaysGuyane{u"GUYANE"};
inline constexpr TChaineRessource SPaysReunion{u"RÉUNION"};
inline constexpr TChaineRessource SPaysMartinique{u"MARTINIQUE"};
inline constexpr TChaineRessource SPaysMayotte{u"MAYOTTE"};

// A reason why a letter is not sent: 100 accepted, 101 a country outside the postage.
using TypeRefusEnvoiVersMaileva = uint8_t;
inline constexpr TypeRefusEnvoiVersMaileva CRefusMailevaAccepte = 100;
inline constexpr TypeRefusEnvoiVersMaileva CRefusMailevaPaysHorsAffranchissement = 101;

// A letter number given by the caller with its recipient.
using TypePaireMaileva = std::pair<uint32_t, TypeDestinataireImpressionCourrier>;
// The XML documents of a send, by letter identifier.
using TypeObjetsMaileva = std::map<String, TBytes>;

// The object that knows whether the service can be used.
struct IServiceMaileva : IInterface {
  ORVIK_INTERFACE(IServiceMaileva, IInterface, "{3F6B1D52-8E0A-4C7B-9A14-6D2E5B8C0F31}")
  // 0 when the service can be used; else a code, and the reason in ATexte.
  virtual int32_t Probleme(String& ATexte) = 0;
};

struct ICibleMaileva : IInterface {
  ORVIK_INTERFACE(ICibleMaileva, IInterface, "{EC70A67B-A4C2-44F3-AD1E-E60D2E8C335C}")
  // The report's archive step hands over its progress.
  virtual void TerminerEnvoi(IProgression* AProgression) = 0;
  // The XML documents of the letters of the last confirmed send, for the pairs
  // given (see GenererObjetsMaileva of TCibleRapportMailEva).
  virtual void GenererObjetsMaileva(const String& AUtilisateur,
                                    const std::vector<TypePaireMaileva>& ADestinataires) = 0;
};

class TCibleRapportMailEva : public TImplemente<TCibleRapportPDF, ICibleMaileva> {
 public:
  ~TCibleRapportMailEva() override;

  TOptionsCiblePDF& OptionsPDF() const override;
  // Prepares the letters and asks the user to confirm; Envoyer's answer.
  bool Lancer() override;

  virtual int32_t NombreDestinatairesRetenus() { return static_cast<int32_t>(FLettres.size()); }
  virtual int32_t GenreIndividu(int32_t APosition) { return FLettres.at(size_t(APosition)).Destinataire.GenreIndividu; }
  virtual uint32_t NumeroRessource(int32_t APosition) {
    return FLettres.at(size_t(APosition)).Destinataire.NumeroRessource;
  }
  // The identifier of the letter of a pair, from its postal fields.
  virtual void IdentifiantPli(String& AIdPli, const TypePaireMaileva& APaire,
                              const TypeDestinataireMaileva& AChamps) = 0;
  virtual void NoterRefus(const String& AIdPli, TypeRefusEnvoiVersMaileva AMotif) = 0;
  // Receives the XML documents of a send.
  virtual void EnvoyerObjets(const TypeObjetsMaileva& AObjets) = 0;
  // Sends, once the user confirmed.
  virtual bool Envoyer() = 0;
  virtual int32_t NumeroLettre(const TypePaireMaileva& APaire) = 0;
  // Empty: the report's job name.
  virtual void NomLettre(String& ANom, const TypePaireMaileva& APaire) = 0;
  virtual void GetServiceMaileva(TRef<IServiceMaileva>& AService) = 0;
  // The service object answers no problem.
  virtual bool ServiceDisponible();
  // Recipients whose letter was sent recently.
  virtual void DestinatairesDejaEnvoyes(TypeListeDestinataires& AListe) = 0;
  void TerminerEnvoi(IProgression* AProgression) override = 0;
  // No message when no letter can be sent.
  virtual bool EchecSilencieux() { return false; }

  void GenererObjetsMaileva(const String& AUtilisateur, const std::vector<TypePaireMaileva>& ADestinataires) override;

  void AjouterRefus(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva AMotif);
  std::vector<TypeDestinataireImpressionCourrier> RefusesPourMotif(TypeRefusEnvoiVersMaileva AMotif) const;
  void ViderRefus() { FRefus.clear(); }
  int32_t NombreRefuses() const;
  // The first refused recipient equal to ADestinataire (ATrouve), with its reason.
  bool EstRefuse(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva& AMotif,
                 TypeDestinataireImpressionCourrier& ATrouve) const;
  // An empty country or one the postage serves (case and accents ignored); else reason 101.
  static bool VerifierPays(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva& AMotif);
  int32_t NombrePaysage() const;
  int32_t NombreAvecPageDeGarde() const;
  // The HTML texts of the confirmation.
  static String GetChaineDestinatairesDejaEnvoyes(const TypeListeDestinataires& AListe);
  String GetChaineRefus() const;
  // Writes one "ObjMaileva" document (UTF-8) into AFlux.
  void EcrireObjetMaileva(const TypeDestinataireMaileva& AChamps, const String& AIdPli, int32_t AIdLettre,
                          const String& ANomLettre, const String& AUtilisateur, TStream& AFlux,
                          const String& APDF) const;

  // The letters of the last confirmed send (each retained recipient with its PDF), in document order.
  struct TypeLettre {
    TypeDestinataireImpressionCourrier Destinataire;
    // The PDF in Base64, no line break.
    String PDF;
  };
  const std::vector<TypeLettre>& DestinatairesRetenus() const { return FLettres; }

  bool EnCouleur = false;
  bool RectoVerso = false;
  bool PND = false;
  TypeAffranchissementMailevaOrvikTessaline Affranchissement = AMKV_LETTRE_GRAND_COMPTE;
  bool AjusterAffranchissement = false;
  // The letters need no envelope-window frame (read by the preview).
  bool SansCadreEnveloppe = false;

 protected:
  explicit TCibleRapportMailEva(TRapport& ARapport);
  // The options of the letters' PDFs.
  TOptionsCiblePDF& OptionsPDFMaileva() const { return *FOptionsPDFMaileva; }

 private:
  std::unique_ptr<TOptionsCiblePDF> FOptionsPDFMaileva;
  std::map<TypeRefusEnvoiVersMaileva, std::vector<TypeDestinataireImpressionCourrier>> FRefus;
  std::vector<TypeLettre> FLettres;
};
