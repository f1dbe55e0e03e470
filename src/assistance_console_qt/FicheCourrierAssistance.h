// The question form: the modal form in which the user writes to the support
// service (who they are, how to reach them, the subject and the description,
// the attachments to join and, when the host offers it, a copy of the database
// or a temporary access to it). It edits one assistance mail field by field as
// the user leaves each input, and refuses to close with "Envoyer" until the
// route is reachable and the request is complete. TFicheCourrierParamAvances
// chooses the route; TFicheChangementAdresseContact changes the recipient
// (double click with Shift and Ctrl on the recipient's label).
//
// InstallerEditionCourrierAssistance declares the form to the launcher
// (TCourrierAssistanceUtile::Lancer). GUI thread only.
#pragma once

#include <array>
#include <functional>

#include "assistance/CourrierAssistanceUtile.h"
#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVCheckBox;
class TKVRadioButton;
class TKVEdit;
class TKVEditEntier;
class TKVLabel;
class TKVSkinPanel;
class TKVTelephonesEdit;
class TKVCustomMemoTexte;
class TKVFlatBoutonImage;
class TKVPopupMenu;
class TKVHTMLViewer;
class QFileDialog;

inline constexpr TChaineRessource STitreFicheCourrierAssistance{u"Poser une question au service d'assistance"};
inline constexpr TChaineRessource SDeReferenceClient{u"De référence client %0:s"};
inline constexpr TChaineRessource SVotreNom{u"Votre nom"};
inline constexpr TChaineRessource SVotreEmail{u"Votre e-mail"};
inline constexpr TChaineRessource SVotreEtablissement{u"Votre établissement"};
inline constexpr TChaineRessource SNomTechnicien{u"Nom du technicien si dossier en cours"};
inline constexpr TChaineRessource SADestinataire{u"A %0:s"};
inline constexpr TChaineRessource SObjetQuestion{u"Objet"};
inline constexpr TChaineRessource SDescriptionProbleme{u"Description du problème :"};
inline constexpr TChaineRessource SEnvoyerEnPieceJointe{u"Envoyer en pièce jointe :"};
inline constexpr TChaineRessource SJoindreLeFichier{u"Joindre le fichier"};
inline constexpr TChaineRessource SParcourir{u"Parcourir..."};
inline constexpr TChaineRessource SEnvoiCopieBase{u"J'envoie une copie de ma base en pièce jointe"};
inline constexpr TChaineRessource SBaseIllisibleApresDelai{u"Au delà du délai choisi, la base deviendra illisible"};
inline constexpr TChaineRessource SAutoriserAccesSav{
    u"Autoriser le service d'assistance d'ORVIK TESSALINE à accéder à ma base pendant"};
inline constexpr TChaineRessource SJours{u"jours"};
inline constexpr char16_t CCleFicheEnvoiBaseAssistance[] = u"MFicheEnvoiBaseAssistance";
inline constexpr TChaineRessource SEnTantQueMoiMeme{u"En tant que moi même"};
inline constexpr TChaineRessource SAccesTemporaireBase{u"Je donne un accès temporaire à la base en service"};
inline constexpr TChaineRessource SAccesExpireApresDelai{u"Au delà du délai choisi, l'accès ne fonctionnera plus"};
inline constexpr TChaineRessource SEnTantQuAutreUtilisateur{u"En tant qu'un autre utilisateur"};
inline constexpr TChaineRessource SAttestationAutorisations{u"J'atteste avoir eu l'autorisation des personnes citées"};
inline constexpr TChaineRessource SRevoquerAccesTemporaires{u"Révoquer des accès temporaires"};
inline constexpr TChaineRessource SChampsObligatoires{u"Les champs marqués d'un astérisque (*) sont obligatoires."};
inline constexpr TChaineRessource SEnvoyer{u"Envoyer"};
inline constexpr TChaineRessource SAnnulerCourrier{u"Annuler"};
inline constexpr TChaineRessource SEnvoiImpossible{u"Envoi impossible !"};
inline constexpr TChaineRessource SBaseInexistante{u"Base de données inexistante !"};
inline constexpr TChaineRessource SVerifierNomBase{u"Vérifier le nom et le chemin d'accès de la base."};
inline constexpr TChaineRessource SRenseignerNomBase{u"Vous devez renseigner le nom de la base de données."};
inline constexpr TChaineRessource SBaseNExistePas{
    u"La base de données n'existe pas ou le chemin d'accès n'est pas correct."};
inline constexpr TChaineRessource SFormatEmailIncorrect{u"Le format de votre adresse e-mail est incorrect."};
inline constexpr TChaineRessource SChampObligatoireVide{u"Un des champs obligatoires n'est pas rempli."};
inline constexpr TChaineRessource SParametresAvances{u"Paramètres avancés"};
inline constexpr TChaineRessource SValiderCourrier{u"Valider"};
inline constexpr TChaineRessource SEnvoyerParServiceWeb{u"Envoyer par service Web dédié"};
inline constexpr TChaineRessource SEnvoyerParEmail{u"Envoyer par e-mail (nécessite la saisie des paramètres SMTP)"};
inline constexpr TChaineRessource SEmailDuDestinataire{u"E-mail du destinataire :"};

class TFicheEnvoiCourrierAssistance : public TKVSkinForm {
 public:
  explicit TFicheEnvoiCourrierAssistance(TComponent* AOwner);

  // Binds the form to the mail before it is shown.
  void InitialiserFiche(TCourrierAssistanceUtile* ACourrier, TypeOptionBaseJointe AOption,
                        IGestionnaireListeTokenSAV* AGestionnaireListeToken);
  int32_t NombreJoursAcces() const;
  TypeErreurConformiteInfos VerifierSaisie();
  bool CloseQuery() override;
  // The checks of "Envoyer" before the form closes with AResultat (any other result closes); true when the
  // form may close.
  bool FormCloseQuery(TModalResult AResultat);

  TKVSkinPanel* PanelExpediteur = nullptr;
  TKVLabel* LabelReference = nullptr;
  TKVLabel* LabelNom = nullptr;
  TKVEdit* EditNom = nullptr;
  TKVLabel* LabelEmail = nullptr;
  TKVEdit* EditEmail = nullptr;
  TKVLabel* LabelEtablissement = nullptr;
  TKVEdit* EditEtablissement = nullptr;
  TKVTelephonesEdit* PanelTelephone = nullptr;
  TKVLabel* LabelAsterisqueNom = nullptr;
  TKVLabel* LabelAsterisqueEmail = nullptr;
  TKVLabel* LabelAsterisqueTel = nullptr;
  TKVSkinPanel* PanelDestinataire = nullptr;
  TKVLabel* LabelNomContact = nullptr;
  TKVEdit* EditNomContact = nullptr;
  TKVLabel* LabelAdresseDestinataire = nullptr;
  // The recipient's address list (the label above shows it; kept for the closing checks).
  TKVEdit* EditAdresseDestinataire = nullptr;
  TKVSkinPanel* PanelObjet = nullptr;
  TKVLabel* LabelObjet = nullptr;
  TKVEdit* EditObjet = nullptr;
  TKVSkinPanel* PanelDescription = nullptr;
  TKVLabel* LabelDescription = nullptr;
  TKVLabel* LabelAsterisqueDescription = nullptr;
  TKVCustomMemoTexte* MemoDescription = nullptr;
  TKVSkinPanel* PanelPiecesJointes = nullptr;
  TKVLabel* LabelEnvoyerEnPieceJointe = nullptr;
  std::array<TKVCheckBox*, 2> CBPieceJointe{};
  TKVSkinPanel* PanelAccesSAV = nullptr;
  TKVSkinPanel* PanelEnvoiBase = nullptr;
  TKVCheckBox* CBAvecBase = nullptr;
  TKVHTMLViewer* LabelEnvoiBase = nullptr;
  TKVEdit* EditNomFichier = nullptr;
  TKVButton* BtnParcourir = nullptr;
  // The dialog that chooses an existing database file (made when "Parcourir..." is clicked).
  QFileDialog* OpenDialog = nullptr;
  TKVSkinPanel* PanelAccesReseau = nullptr;
  TKVSkinPanel* PanelAutorisation = nullptr;
  TKVLabel* LabelAutoriserAccesSAV = nullptr;
  TKVEditEntier* EditNbJours = nullptr;
  TKVLabel* LabelNbJours = nullptr;
  TKVSkinPanel* PanelRGPD = nullptr;
  TKVSkinPanel* PanelRGPDFond = nullptr;
  TKVLabel* LabelRGPD = nullptr;
  TKVFlatBoutonImage* MFicheChiffrement = nullptr;
  TKVHTMLViewer* LabelEnvoiFichierCBC = nullptr;
  TKVButton* BtnChoixUtilisateur = nullptr;
  TKVPopupMenu* PopUpChoixGenreUtilisateur = nullptr;
  TKVSkinPanel* FlwPanelListeAccesAutresPersonnes = nullptr;
  TKVCheckBox* CBAutoriserAccesEnTantQueMoiMeme = nullptr;
  TKVCheckBox* CBAutoriserAccesAutresPersonnes = nullptr;
  TKVCheckBox* CBAttestationAutorisationsTiers = nullptr;
  TKVLabel* LabelAsterisqueAttestationAutorisationsTiers = nullptr;
  TKVSkinPanel* PanelBas = nullptr;
  TKVLabel* LabelObligatoire = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnListeToken = nullptr;
  TKVFlatBoutonImage* BtnParametresAvances = nullptr;

  // The double click on the recipient's label (acts with Shift and Ctrl only).
  void LabelAdresseDestinataireDblClick();
  void BtnParametresAvancesClick();
  void BtnListeTokenClick();
  void BtnParcourirClick();

 protected:
  void AvantAffichage() override;

 private:
  void AfficherPanneau(TKVSkinPanel* APanneau, bool AVisible);
  void ActualiserDestinataire();
  void ErreurEtFocus(const TChaineRessource& AMessage, const TChaineRessource& ATitre, QWidget* AFocus);

  TCourrierAssistanceUtile* FCourrier = nullptr;
  TypeOptionBaseJointe FOption = objSansBaseJointe;
  IGestionnaireListeTokenSAV* FGestionnaireListeToken = nullptr;
  TRef<IPieceJointeInfosAccesBaseClient> FPieceJointeAccesBase;
  std::array<size_t, 2> FIndicesPieces{};
};

class TFicheCourrierParamAvances : public TKVSkinForm {
 public:
  explicit TFicheCourrierParamAvances(TComponent* AOwner);
  void ChoisirMethode(TCourrierAssistance::TypeMethodeEnvoi AMethode);
  TCourrierAssistance::TypeMethodeEnvoi MethodeChoisie() const;
  TKVRadioButton* rbMethodeHttp = nullptr;
  TKVRadioButton* rbMethodeSmtp = nullptr;
  TKVButton* btnValider = nullptr;
  TKVButton* btnAnnuler = nullptr;
};

class TFicheChangementAdresseContact : public TKVSkinForm {
 public:
  explicit TFicheChangementAdresseContact(TComponent* AOwner);
  String AdresseContact;
  TKVEdit* vazEmailContact = nullptr;
  TKVButton* btnOk = nullptr;
  TKVButton* btnCancel = nullptr;
  // Closes only when every address is well formed.
  bool CloseQuery() override;

 protected:
  void AvantAffichage() override;
};

// Called with the form once it is bound, before it shows (tests drive it from there).
inline std::function<void(TFicheEnvoiCourrierAssistance*)> GPreparationFicheCourrierAssistance;

// Declares the form to the launcher, and the web-route check (the HTTP sessions' internet access check).
void InstallerEditionCourrierAssistance();
