// The dialog shown while the user authorises the console with OAuth 2.0: the
// explanation, a button that opens the address in the default browser, the
// address as a QR code and as text (with a copy button), the code to type when
// the address does not carry it, and a waiting line with the cancel button.
//
// The polls and their pace are the token fetcher's (mail/RecuperateurJetonsOAuth2ClientGraphique.h,
// mail/ScrutationAutorisationOAuth.h); the dialog plays the user's side of it
// (IInteractionAutorisationOAuth): TInteractionAuthNavigateur shows it when
// the authorisation starts and answers whether the user still waits. The wait
// between polls keeps the interface alive, so the dialog stays usable; cancel,
// Escape or closing the window ends the wait before the next poll.
#pragma once

#include <QTimer>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "mail/ScrutationAutorisationOAuth.h"

class TKVHTMLViewer;
class TKVButton;
class TKVLabel;
class TKVEdit;
class TKVFlatBoutonImage;
class TKVProgressBar;
class TKVSkinPanel;
class TImageCodeQR;

inline constexpr TChaineRessource STitreDemandeAutorisation{u"Demande d'autorisation"};
inline constexpr TChaineRessource SAuthDepuisCePoste{u"Authentification depuis ce poste"};
inline constexpr TChaineRessource SFaireDemandeNavigateur{u"Faire la demande depuis mon navigateur"};
inline constexpr TChaineRessource SLancementNavigateurImpossible{u"Impossible de lancer votre navigateur par défaut"};
inline constexpr TChaineRessource SAuthDepuisAutreAppareil{u"Authentification depuis un autre appareil"};
inline constexpr TChaineRessource SEnFlashantLeCode{u"... en flashant le code ci-dessous ..."};
inline constexpr TChaineRessource SEnRecopiantAdresse{u"... en recopiant l'adresse ci-dessous ..."};
inline constexpr TChaineRessource SCodeASaisir{u"... et en saisissant le code %s"};
inline constexpr TChaineRessource SCopierPressePapier{u"Copier dans le presse-paprier"};
inline constexpr TChaineRessource SEnAttenteAuthentification{u"En attente de l'authentification"};
inline constexpr TChaineRessource SAnnulerMaDemande{u"Annuler ma demande"};

inline constexpr char16_t CGlypheCopierUrl = 0xE946;

class TFicheLancementAuthNavigateur : public TKVSkinForm {
 public:
  // ACode: the device grant's user code or the relay's code; AAdresse: what the user opens (may be empty).
  TFicheLancementAuthNavigateur(TComponent* AOwner, StringView ACode, StringView AAdresse,
                                StringView AHtmlExplications);

  const String& Adresse() const { return FAdresse; }
  // True once the user gave up (cancel button, Escape, window closed).
  bool Abandonnee() const;
  // The browser button's action: opens the address; a failure shows the red line and refits the height.
  void OuvrirNavigateur();
  void CopierAdresse();
  void AjusterHauteur();

  TKVHTMLViewer* HtlmViewerExplications = nullptr;
  TKVSkinPanel* PanelDemandes = nullptr;
  TKVLabel* LabelDepuisCePoste = nullptr;
  TKVButton* btnNavigateur = nullptr;
  TKVLabel* LabelErreur = nullptr;
  TKVLabel* LabelDepuisAutrePeripherique = nullptr;
  TKVLabel* LabelQRCode = nullptr;
  TKVSkinPanel* PanelFlashCode = nullptr;
  TImageCodeQR* imgFlashCode = nullptr;
  TKVLabel* LabelAdresse = nullptr;
  TKVSkinPanel* PanelUrl = nullptr;
  TKVEdit* edUrl = nullptr;
  TKVFlatBoutonImage* btnCopierUrl = nullptr;
  TKVLabel* LabelCode = nullptr;
  TKVSkinPanel* PanelAnnuler = nullptr;
  TKVLabel* LabelPatience = nullptr;
  TKVProgressBar* KVGauge = nullptr;
  TKVButton* btnAnnuler = nullptr;

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  String FCode;
  String FAdresse;
  String FHtmlExplications;
  QTimer FJauge;
};

// The user's side of an authorisation for the token fetcher: shows the dialog over AOwner at Presenter,
// answers Poursuivre while it waits, and closes it when released.
class TInteractionAuthNavigateur : public TImplemente<TObjetInterfacable, IInteractionAutorisationOAuth> {
 public:
  TInteractionAuthNavigateur(TComponent* AOwner, String AHtmlExplications);
  ~TInteractionAuthNavigateur() override;
  void Presenter(const String& ACode, const String& AAdresse) override;
  bool Poursuivre() override;
  TFicheLancementAuthNavigateur* Fiche() const { return FFiche; }
  // Told once the dialog shows (tests drive it from there).
  std::function<void(TFicheLancementAuthNavigateur*)> SurPresentation;

 private:
  TComponent* FOwner;
  String FHtmlExplications;
  TFicheLancementAuthNavigateur* FFiche = nullptr;
};
