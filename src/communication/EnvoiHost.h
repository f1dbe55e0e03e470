// Host descriptions: what program is at the other end of a connection, and
// whether this console can administer the server it describes.
//
// `TEnvoiHost` describes any program (product, kind of application, version,
// packet-format version, Windows version); `TEnvoiHostServeur` adds where a
// server can be reached. Both travel as XML: a sequence of child elements of
// one element ("Host" or "HostServeur" when a description travels alone),
// enumerations by value name:
//
//   <HostServeur><GenreProduit>PKV_VELARIN</GenreProduit>
//     <GenreApplication>GAO_Relais</GenreApplication><GenreProcess>GP_Relais</GenreProcess>
//     <NumeroVersion>2024</NumeroVersion><NumeroVersion>1</NumeroVersion> … <Host>srv</Host> …</HostServeur>
//
// Received descriptions are parsed by the project's libxml2 wrapper (no
// network, no entities, no DTD), at most CTailleMaxDescriptionHote bytes and
// CProfondeurMaxDescriptionHote levels of elements.
#pragma once

#include <cstdint>
#include <vector>

#include "base/InformationApplication.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/Version.h"
#include "serialization/Xml.h"

// Forms of a server's description, oldest first; the XML form is VHS_HostServeur.
enum class TypeVersionHostServeur : uint8_t {
  VHS_HostServeurOldVN1,
  VHS_HostServeur1,
  VHS_HostServeurOldVN,
  VHS_HostServeur2,
  VHS_HostServeur3,
  VHS_HostServeur
};
using enum TypeVersionHostServeur;

// Generations of client that ask a server for its description.
enum class TypeVersionHostClient : uint8_t {
  VHC_HostClientOldVN,
  VHC_HostClientAvant2012,
  VHC_HostClientAvant2013,
  VHC_HostClient
};
using enum TypeVersionHostClient;

// Outcome of the compatibility test of a server with this console.
enum class TypeCompatibiliteApplications : uint8_t {
  CA_MiseAJourInutile,
  CA_MiseAJourPossible,
  CA_MiseAJourObligatoire,
  CA_InstallationMillesimeObligatoire,
  CA_VersionsCompatibles,
  CA_VersionsIncompatibles,
  CA_ApplicationsIncompatibles
};
using enum TypeCompatibiliteApplications;

// Largest description read, and deepest nesting of its elements.
inline constexpr size_t CTailleMaxDescriptionHote = 64 * 1024;
inline constexpr int CProfondeurMaxDescriptionHote = 8;

// The packet-format version a new description carries.
inline constexpr uint8_t CVersionFormatPaquetCourante = 5;

// 1 → GP_Client, 2 → GP_Serveur, 3 → GP_Relais, 4 → GP_ServeurHttp, 5 → GP_Controleur,
// 6 → GP_ServiceWeb, 7 to 11 and 15 → GP_AdminClientControleur, 16 → GP_ClientEchangeData; else GP_Inconnu.
TypeGenreProcess GenreProcessDepuisGenreApplication(TypeGenreApplicationOrvik AGenre);
// The reverse; GP_AdminClientControleur gives 10, GP_Inconnu and any other 13 (GAO_Indefini).
TypeGenreApplicationOrvik GenreApplicationDepuisGenreProcess(TypeGenreProcess AGenre);

class TEnvoiHost {
 public:
  TEnvoiHost() = default;
  TEnvoiHost(const TEnvoiHost&) = default;
  TEnvoiHost& operator=(const TEnvoiHost&) = default;
  virtual ~TEnvoiHost() = default;

  // Appends the description's elements to AParent.
  virtual void EcrireXml(const TNoeudXml& AParent) const;
  // Reads the description from ANoeud's children; false when a required element
  // is missing or unreadable (reading goes on, what could be read is kept).
  virtual bool LireXml(const TNoeudXml& ANoeud);
  // More than 2 bytes starting with "<?".
  static bool EstXml(const TBytes& ABuffer);

  TypeProduitOrvikTessaline GetGenreProduit() const { return FGenreProduit; }
  void SetGenreProduit(TypeProduitOrvikTessaline A) { FGenreProduit = A; }
  const String& GetNomApplication() const { return FNomApplication; }
  void SetNomApplication(const String& A) { FNomApplication = A; }
  TypeGenreApplicationOrvik GetGenreApplication() const { return FGenreApplication; }
  void SetGenreApplication(TypeGenreApplicationOrvik A) { FGenreApplication = A; }
  const TypeVersion& GetVersion() const { return FVersion; }
  void SetVersion(const TypeVersion& A) { FVersion = A; }
  const String& GetStrVersion() const { return FStrVersion; }
  void SetStrVersion(const String& A) { FStrVersion = A; }
  uint8_t GetVersionFormatPaquet() const { return FVersionFormatPaquet; }
  void SetVersionFormatPaquet(uint8_t A) { FVersionFormatPaquet = A; }
  const String& GetVersionWindows() const { return FVersionWindows; }
  void SetVersionWindows(const String& A) { FVersionWindows = A; }

 protected:
  TypeProduitOrvikTessaline FGenreProduit = PKV_Aucun;
  String FNomApplication;  // not part of the XML form
  TypeGenreApplicationOrvik FGenreApplication = GAO_Monoposte;
  TypeVersion FVersion;
  String FStrVersion;
  uint8_t FVersionFormatPaquet = CVersionFormatPaquetCourante;
  String FVersionWindows;
};

class TEnvoiHostServeur : public TEnvoiHost {
 public:
  void EcrireXml(const TNoeudXml& AParent) const override;
  bool LireXml(const TNoeudXml& ANoeud) override;

  // The form to send to a client of that generation: the XML form for today's
  // clients; older clients read the older binary forms, which this program
  // does not write (Serialiser refuses them).
  static TypeVersionHostServeur GetVersionDepuisClient(TypeVersionHostClient AVersionClient);
  // The description in the form asked: for VHS_HostServeur an XML document
  // (declaration, element "HostServeur"); any other form raises ENotSupportedException.
  void Serialiser(TypeVersionHostServeur AVersion, TBytes& ABuffer) const;
  // Reads an XML description (EstXml); false for any other form, for a text
  // that does not parse, that is too large or too deep, or that LireXml refuses.
  bool Deserialiser(const TBytes& ABuffer);

  TypeVersionHostServeur GetVersionDeserialisation() const { return FVersionDeserialisation; }
  const String& GetNomFichier() const { return FNomFichier; }
  void SetNomFichier(const String& A) { FNomFichier = A; }
  const String& GetHost() const { return FHost; }
  void SetHost(const String& A) { FHost = A; }
  uint16_t GetPortTCP() const { return FPortTCP; }
  void SetPortTCP(uint16_t A) { FPortTCP = A; }
  uint32_t GetIdentServeurDonnees() const { return FIdentServeurDonnees; }
  void SetIdentServeurDonnees(uint32_t A) { FIdentServeurDonnees = A; }
  const String& GetNomPlanning() const { return FNomPlanning; }
  void SetNomPlanning(const String& A) { FNomPlanning = A; }
  const String& GetIdentifiantBase() const { return FIdentifiantBase; }
  void SetIdentifiantBase(const String& A) { FIdentifiantBase = A; }
  bool GetEstUneBaseClient() const { return FEstUneBaseClient; }
  void SetEstUneBaseClient(bool A) { FEstUneBaseClient = A; }
  const std::vector<String>& GetUrlsEspaces() const { return FUrlsEspaces; }
  void SetUrlsEspaces(std::vector<String> A) { FUrlsEspaces = std::move(A); }

 private:
  TypeVersionHostServeur FVersionDeserialisation = VHS_HostServeur;
  String FNomFichier;
  String FHost;
  uint16_t FPortTCP = 0;
  uint32_t FIdentServeurDonnees = 0;
  String FNomPlanning;
  String FIdentifiantBase;
  bool FEstUneBaseClient = false;
  std::vector<String> FUrlsEspaces;
};

// Whether this console (its version from the IInformationApplication of the
// extension dictionary) can administer the server described. APrecision: how
// many numbers of the versions count; AToleranceSup / AToleranceInf: how far
// the fourth number may lie above / below the console's when the first three
// agree (0: no tolerance). AProduitsAcceptes and AApplicationsAcceptees are
// sets of product and application-kind values (bit n for value n). ARaison is
// written only for the refusals (1 product, 2 kind of application, 4 version);
// the caller initialises it.
TypeCompatibiliteApplications TesterCompatibiliteServeur(const TEnvoiHost& AServeur, int32_t APrecision,
                                                         int32_t AToleranceSup, int32_t AToleranceInf,
                                                         uint32_t AProduitsAcceptes, uint32_t AApplicationsAcceptees,
                                                         int32_t& ARaison);
