// The assistance mail as the rest of the program uses it: `Lancer` runs one
// whole question (creates the mail, fills it from the stored values and from
// the host's database information, shows the question form, zips the database
// when the user asked for a copy, and sends). The database information comes
// through IInfoBasePourEnvoiAssistance, which a host product supplies; the
// console passes none.
//
// The question form is declared at start-up by the GUI
// (DeclarerEditionCourrierAssistance); without one, `Lancer` sends nothing.
//
//   TCourrierAssistanceUtile::Lancer(LInformation, LSessions, LAttente, nullptr, nullptr,
//                                    {NouveauRef<TPieceJointeCaptureEcran>()}, objSansBaseJointe);
#pragma once

#include <functional>

#include "assistance/CourrierAssistance.h"
#include "assistance/ListeTokenSAV.h"

inline constexpr TChaineRessource SEnvoiEmailEnCours{u"Envoi de l'e-mail en cours"};

enum class TypeOptionBaseJointe : uint8_t { objSansBaseJointe, objBaseJointeAChoisir, objBaseJointeEnMemoire };
using enum TypeOptionBaseJointe;

struct IInfoBasePourEnvoiAssistance : IInterface {
  ORVIK_INTERFACE(IInfoBasePourEnvoiAssistance, IInterface, "{E4B8AE22-3C96-4BB9-BF31-47E61B9D4EB9}")
  virtual bool BaseOuverte() = 0;
  virtual String CheminBase() = 0;
  virtual TypeVersion VersionDeLaBase() = 0;
  virtual String NomEtablissementBase() = 0;
  virtual String RneEtablissementBase() = 0;
  virtual String TypeDeVersionBase() = 0;
  virtual String NumeroClientBase() = 0;
  virtual bool BaseHebergee() = 0;
  // The zipped copy of the open database, readable for that many days.
  virtual bool ZipperBaseEnMemoire(int32_t ANombreJours, const String& ARepertoireTemp, TBytes& AOctets) = 0;
  virtual bool ZipperFichierBase(int32_t ANombreJours, const String& ANomBase, const String& ARepertoireTemp,
                                 bool AOption, TBytes& AOctets) = 0;
  virtual void ParametresChoixBase(String& AExtension, String& AEmplacementParDefaut, String& AFiltre) = 0;
};

class TCourrierAssistanceUtile;

// The question form: edits the mail; true when it closed with "Envoyer", with the days of access typed.
using TypeEditionCourrierAssistance =
    std::function<bool(TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe AOption,
                       IGestionnaireListeTokenSAV* AGestionnaireListeToken, int32_t& ANombreJoursAcces)>;
void DeclarerEditionCourrierAssistance(TypeEditionCourrierAssistance AEdition);

class TCourrierAssistanceUtile : public TCourrierAssistance {
 public:
  TCourrierAssistanceUtile(TRef<IInformationApplication> AInformationApplication,
                           TRef<ISessionsClientsHttp> ASessionsHttp, TRef<IAttente> AAttente,
                           TRef<IInfoBasePourEnvoiAssistance> AInfoBasePourAssistance,
                           const TypePiecesJointesCourrierAssistance& APiecesJointes);

  // One whole question; true when it was sent.
  static bool Lancer(TRef<IInformationApplication> AInformationApplication, TRef<ISessionsClientsHttp> ASessionsHttp,
                     TRef<IAttente> AAttente, TRef<IInfoBasePourEnvoiAssistance> AInfoBasePourAssistance,
                     const TRef<IGestionnaireListeTokenSAV>& AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance& APiecesJointes, TypeOptionBaseJointe AOptionBaseJointe);

  void Init() override;
  void ActualiserVersionBase() override;
  String LibelleVersionLogiciel() override;
  String LibelleApplication() override;
  // Produces NomFichierZip in the request's folder; empty when the copy failed.
  void ZipperBase(bool AEnMemoire, int32_t ANombreJours);
  // The zip's name: the database file's stem made ASCII without spaces, with ".zip".
  static String NomZipPourBase(StringView ANomBase);
  IInfoBasePourEnvoiAssistance* InfoBasePourAssistance() const { return FInfoBasePourAssistance.Get(); }

 private:
  TRef<IInfoBasePourEnvoiAssistance> FInfoBasePourAssistance;
};
