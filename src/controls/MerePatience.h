// The wait windows and their factory.
//
// TKVMerePatience tells the user that a treatment runs: a small borderless
// skinned window with a logo, a title, an optional secondary text, a progress
// bar or the indeterminate gauge, "Veuillez patienter." and an optional
// interrupt button. While it is shown the application's other forms are
// disabled (DesactivateurFenetres.h): the user can only wait, move it by any
// point, or interrupt (its button, or Escape when the button is offered). It
// refuses to close while visible. Titles and texts are plain text, whoever
// sends them.
//
// TFabriqueMerePatience makes and drives the windows by number, as the local
// asynchronous factory of progress handles (communication/FabriqueProgression.h).
// In deferred mode a display first exists only as a record (the other windows
// already disabled); its window is made at its first showing, with the title,
// text, minimum, maximum and value set meanwhile replayed in that order.
//
// Callers hold a progress handle:
//   TRef<IProgression> p = InstancierPatience({KVPOInfinie}, String());
//   p->Afficher();
//   ... long treatment ...
//   p = nullptr;  // the window goes, the other windows are back
// ServicesProgressionPatience() is the progress services that make the lower layers' waits (the patience of
// remote calls, the servers' pushed progress windows) show these windows; the console's start-up installs them
// (app_qt/InstallationCrochets.cpp).
#pragma once

#include <QPointer>
#include <cstdint>
#include <map>

#include "base/Progression.h"
#include "communication/FabriqueProgression.h"
#include "controls/DesactivateurFenetres.h"
#include "controls/SkinForm.h"

class TKVLabel;
class TKVButton;
class TKVProgressBar;
class TKVGaugeInfinie;
class TKVSkinPanel;
class TKVLogoPatience;

inline constexpr TChaineRessource KVPatience_RS_TraitementEnCours{u"Traitement en cours..."};
inline constexpr TChaineRessource KVPatience_RS_VeuillezPatienter{u"Veuillez patienter."};
inline constexpr TChaineRessource KVPatience_RS_Interrompre{u"&Interrompre"};

// The window driven directly.
struct IProgressable : IInterface {
  ORVIK_INTERFACE(IProgressable, IInterface, "{E57D0650-E704-4263-9663-C7D6D34DAC23}")
  // Maximum given, minimum and value 0, options emptied, then shown.
  virtual void Demarrer(int32_t AMax) = 0;
  // Moves the value by a step, the maximum growing by AMaxSupplementaire first.
  virtual void Progresser(int32_t APas, int32_t AMaxSupplementaire) = 0;
  virtual void SetTitre(const String& ATitre) = 0;
  virtual int32_t GetPosition() = 0;
  virtual void SetPosition(int32_t AValeur) = 0;
  // Busy: the bar disabled and the hourglass cursor.
  virtual void SetOccupe(bool AOccupe) = 0;
};

struct IFabriqueMerePatience : IInterface {
  ORVIK_INTERFACE(IFabriqueMerePatience, IInterface, "{5EFEF9F8-0B04-4E2B-94AD-B0E97A4BE0F4}")
  // The window of that number is going.
  virtual void RetirerMerePatience(int32_t AObjet) = 0;
};

class TKVMerePatience : public TKVSkinForm, public IProgressable, public IRequeteFenetreDesactivable {
 public:
  // ADesactivateur nil: the window makes its own and disables the other
  // windows at each showing. ACaption empty: "Traitement en cours...".
  TKVMerePatience(TComponent* AOwner, TRef<IDesactivateurFenetres> ADesactivateur, IFabriqueMerePatience* AFabrique,
                  int32_t AObjet, StringView ACaption, TKVPatienceOptions AOptions);
  ~TKVMerePatience() override;
  void AfterConstruction() override;

  // IProgressable.
  void Demarrer(int32_t AMax) override;
  void Progresser(int32_t APas, int32_t AMaxSupplementaire) override;
  void SetTitre(const String& ATitre) override;
  int32_t GetPosition() override { return FValeur; }
  void SetPosition(int32_t AValeur) override { SetValeur(AValeur); }
  void SetOccupe(bool AOccupe) override;
  // A deactivator never disables a wait window.
  bool ResterActive() override { return true; }
  bool EstModale() override { return false; }

  void SetTexteSecondaire(const String& ATexte);
  void SetValeur(int32_t AValeur);
  void SetValeurMin(int32_t AValeur);
  void SetValeurMax(int32_t AValeur);
  void SetOptions(TKVPatienceOptions AOptions);
  TKVPatienceOptions GetOptions() const { return FOptions; }
  int32_t GetValeurMin() const { return FValeurMin; }
  int32_t GetValeurMax() const { return FValeurMax; }
  void Afficher();
  void Masquer();
  // Whether the user asked to interrupt; when not yet, pending events are
  // processed first (a click on the button on its way).
  bool LireInterruption();
  void NettoyerInterruption() { FInterrompu = false; }
  // The factory is going: the window no longer tells it of its end.
  void OublierFabrique() { FFabrique = nullptr; }
  int32_t Objet() const { return FObjet; }

  // The parts, for tests and captures.
  TKVLabel* LabelTitre() const { return FLabelTitre; }
  TKVLabel* LabelTexteSecondaire() const { return FLabelTexteSecondaire; }
  TKVLabel* LabelPatientez() const { return FLabelPatientez; }
  TKVProgressBar* BarreProgression() const { return FProgressBar; }
  TKVGaugeInfinie* Jauge() const { return FJaugeInfinie; }
  TKVButton* BoutonInterrompre() const { return FBoutonInterrompre; }
  IDesactivateurFenetres* Desactivateur() const { return FDesactivateur.Get(); }

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool CloseQuery() override;

 protected:
  void AvantAffichage() override;
  void DoShow() override;
  void DoHide() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;

 private:
  void MiseEnPage();
  void MiseAJourProgression();
  void MiseAJourAvecPompe();
  void Pas(int32_t APas);
  ITaskbarNotifications* Taskbar() const;

  TKVLogoPatience* FImage = nullptr;
  TKVSkinPanel* FPanelCtrls = nullptr;
  TKVLabel* FLabelTitre = nullptr;
  TKVLabel* FLabelTexteSecondaire = nullptr;
  TKVProgressBar* FProgressBar = nullptr;
  TKVGaugeInfinie* FJaugeInfinie = nullptr;
  TKVLabel* FLabelPatientez = nullptr;
  TKVButton* FBoutonInterrompre = nullptr;

  TRef<IDesactivateurFenetres> FDesactivateur;
  bool FDesactiverSurAffichage = false;
  IFabriqueMerePatience* FFabrique;  // not counted: the factory holds its windows
  int32_t FObjet;
  String FCaption;
  TKVPatienceOptions FOptions;
  bool FInterrompu = false;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  int32_t FValeur = 0;
  bool FMiseEnPage = false;
};

// The local factory of wait windows, by number.
class TFabriqueMerePatience final
    : public TImplemente<TObjetInterfacable, IFabriqueMerePatience, IFabriqueProgressionAsyncLocale> {
 public:
  explicit TFabriqueMerePatience(bool ADiffere) : TImplemente(true), FDiffere(ADiffere) {}
  using TObjetInterfacable::Liberer;  // the object's, beside the display's

  void Instancier(int32_t AObjet) override;
  void Liberer(int32_t AObjet) override;
  void Afficher(int32_t AObjet) override;
  void Masquer(int32_t AObjet) override;
  void SetChangeTitre(int32_t AObjet, const String& ATexte) override;
  void SetTexteInfo(int32_t AObjet, const String& ATexte) override;
  void SetValeur(int32_t AObjet, int32_t AValeur) override;
  void SetValeurMin(int32_t AObjet, int32_t AValeur) override;
  void SetValeurMax(int32_t AObjet, int32_t AValeur) override;
  void SetOptions(int32_t AObjet, uint8_t AOptions) override;
  bool Interruption(int32_t AObjet) override;
  void NettoyerInterruption(int32_t AObjet) override;
  TRect GetScreenRect(int32_t AObjet) override;
  void RetirerMerePatience(int32_t AObjet) override;

  bool Differe() const { return FDiffere; }
  // The window of a number, nil when there is none (not made yet, or gone).
  TKVMerePatience* Fenetre(int32_t AObjet) const;
  bool EnAttente(int32_t AObjet) const { return FEnAttente.contains(AObjet); }

 protected:
  ~TFabriqueMerePatience() override;

 private:
  struct TCreationDifferee {
    QPointer<TKVCustomForm> ProprietaireInit;
    TRef<IDesactivateurFenetres> DesactivateurFenetres;
    TKVPatienceOptions Options;
    String Caption;
    String ChangeTitre;
    String TexteInfo;
    int32_t ValeurMin = 0;
    int32_t ValeurMax = 0;
    int32_t Valeur = 0;
    bool ChangeTitreModifie = false;
    bool TexteInfoModifie = false;
    bool ValeurMinModifiee = false;
    bool ValeurMaxModifiee = false;
    bool ValeurModifiee = false;
  };
  TCreationDifferee* Differee(int32_t AObjet);

  bool FDiffere;
  std::map<int32_t, QPointer<TKVMerePatience>> FFenetres;
  std::map<int32_t, TCreationDifferee> FEnAttente;
};

// A progress handle over a new immediate factory: the window exists, hidden.
TRef<IProgression> InstancierPatience(TKVPatienceOptions AOptions, const String& ACaption,
                                      TTempsProgression ATemps = {});
// The factory of handles over a new wait-window factory, deferred or not.
TRef<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere, TTempsProgression ATemps = {});
// The lower layers' waits show these windows (deferred, as remote calls want them).
TServicesProgression ServicesProgressionPatience();
