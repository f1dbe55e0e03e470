// The certificate dialogs of the machine's settings administration, over our
// certificate stores (system/Certificats.h):
//  - AfficherCertificat: what a certificate says (names, validity, usages,
//    thumbprint, serial, whether its private key is at hand), read-only;
//  - ChoisirCertificatDansMagasin: the certificates of a store in a list, one
//    chosen (and shown on demand);
//  - AssistantImportCertificat: the import of the certificates of a file
//    (PKCS #12, PEM with or without its key, DER) into one store, fixed by the
//    caller: the file and its password, then what will be imported, then the
//    import.
// Files are read up to CTailleMaxFichierCertificats bytes; a password is kept
// as a secret text and deciphered only for the reading. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"
#include "controls/SkinForm.h"
#include "system/Certificats.h"

class TGrilleDecouverte;
class TKVButton;
class TKVEdit;
class TKVEditPassword;
class TKVLabel;
class TKVSkinPanel;

inline constexpr size_t CTailleMaxFichierCertificats = 1024 * 1024;

inline constexpr TChaineRessource STitreCertificat{u"Certificat"};
inline constexpr TChaineRessource SClePriveePresente{u"Vous avez une clé privée qui correspond à ce certificat."};
inline constexpr TChaineRessource SClePriveeAbsente{u"Aucune clé privée ne correspond à ce certificat."};
inline constexpr TChaineRessource STitreChoixCertificat{u"Sélectionner un certificat"};
inline constexpr TChaineRessource SExplicationChoixCertificat{u"Sélectionnez le certificat à utiliser :"};
inline constexpr TChaineRessource SExplicationImport{
    u"Choisissez le fichier des certificats à importer (PKCS #12, PEM ou DER) et, s'il est protégé, son mot de "
    u"passe."};
inline constexpr TChaineRessource SDestinationImport{u"Magasin de certificats : %0:s (%1:s)"};
inline constexpr TChaineRessource SOrdinateurLocal{u"ordinateur local"};
inline constexpr TChaineRessource SUtilisateurCourant{u"utilisateur courant"};
inline constexpr TChaineRessource SResumeImport{u"Les certificats suivants vont être importés :"};
inline constexpr TChaineRessource SImportReussi{u"L'importation s'est terminée correctement."};
inline constexpr TChaineRessource SFichierCertificatsIllisible{
    u"Le fichier %s ne contient aucun certificat lisible (ou le mot de passe est incorrect)."};
inline constexpr TChaineRessource SFichierCertificatsTropGros{u"Le fichier %s est trop volumineux."};
inline constexpr TChaineRessource SFichierCertificatsInaccessible{u"Le fichier %s ne peut pas être lu."};

// The lines the certificate window shows: field name and value.
std::vector<std::pair<String, String>> ChampsCertificat(ICertificat* ACertificat);
// The roles of a certificate ("Authentification du serveur, ..."), or "<Tous>" when it names none.
String RolesCertificat(ICertificat* ACertificat);
// The certificates of a file (the first holds the private key when the file has one); raises with
// the messages above. The password opens a PKCS #12 file or a protected PEM key.
std::vector<TRef<ICertificat>> LireFichierCertificatsImport(const String& AFichier, const TTexteSecret& AMotDePasse);

void AfficherCertificat(ICertificat* ACertificat, TWinControl* AOwner);
// The chosen certificate (its own copy), nil when the choice was cancelled.
TRef<ICertificat> ChoisirCertificatDansMagasin(IMagasinCertificats* AMagasin, TWinControl* AOwner);
void AssistantImportCertificat(TWinControl* AOwner, StringView ATitre, StringView AMagasin, bool AOrdinateur);

class TFicheCertificat : public TKVSkinForm {
 public:
  TFicheCertificat(TComponent* AOwner, ICertificat* ACertificat);
  static inline std::function<void(TFicheCertificat*)> SurPreparation;

  const std::vector<std::pair<String, String>>& Champs() const { return FChamps; }

  TGrilleDecouverte* ListeChamps = nullptr;
  TKVLabel* LabelClePrivee = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnOK = nullptr;

 private:
  std::vector<std::pair<String, String>> FChamps;
};

class TFicheChoixCertificat : public TKVSkinForm {
 public:
  TFicheChoixCertificat(TComponent* AOwner, IMagasinCertificats* AMagasin);
  static inline std::function<void(TFicheChoixCertificat*)> SurPreparation;

  const std::vector<TRef<ICertificat>>& Certificats() const { return FCertificats; }
  // The selected certificate, nil when none.
  TRef<ICertificat> Selection() const;
  String Texte(int32_t ALigne, int32_t AColonne) const;

  TKVLabel* LabelExplication = nullptr;
  TGrilleDecouverte* ListeCertificats = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnAfficher = nullptr;
  TKVButton* BtnOK = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 private:
  void SelectionChangee();
  std::vector<TRef<ICertificat>> FCertificats;
};

class TFicheImportCertificats : public TKVSkinForm {
 public:
  TFicheImportCertificats(TComponent* AOwner, StringView ATitre, StringView AMagasin, bool AOrdinateur);
  static inline std::function<void(TFicheImportCertificats*)> SurPreparation;

  // 0: the file and its password; 1: what will be imported.
  int32_t Page() const { return FPage; }
  // Reads the file and shows its content (a message and no move when it cannot be read).
  void Suivant();
  void Precedent();
  // Imports what was read into the store, says so and closes (a message and stays on failure).
  void Terminer();
  const std::vector<TRef<ICertificat>>& ALire() const { return FCertificats; }

  TKVSkinPanel* PageFichier = nullptr;
  TKVLabel* LabelExplication = nullptr;
  TKVEdit* EditFichier = nullptr;
  TKVButton* BtnParcourir = nullptr;
  TKVEditPassword* EditMotDePasse = nullptr;
  TKVLabel* LabelDestination = nullptr;
  TKVSkinPanel* PageResume = nullptr;
  TGrilleDecouverte* ListeContenu = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnPrecedent = nullptr;
  TKVButton* BtnSuivant = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 private:
  void AfficherPage();
  String FMagasin;
  bool FOrdinateur;
  int32_t FPage = 0;
  std::vector<TRef<ICertificat>> FCertificats;
};
