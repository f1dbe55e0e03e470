// TKVSelec, the selection form: a small skinned window around one selection
// list (ListeSelec.h) that lets the user validate, cancel or run one custom
// action. It places itself beside the control that opened it, sizes itself to
// the list, keeps inside the work area, and answers a modal result: 1 validated,
// 2 cancelled or closed, 3 the content or a reload failed (or the application quit).
// It is the list's container (IContainerListeSelec).
//
//   auto* f = new TKVSelec(u"Serveurs"_s, Bouton);      // beside the button
//   f->ListeSelec->DefinirColonnes({0, 1}, {-120, 60});
//   if (f->Executer(contenu.Get(), 0, olsColonneCoche) == mrOk) …
//   delete f;                                            // unless option 0x04
//
// Without option 0x01 the form is shown modeless and Executer waits in a
// nested event loop (no polling): losing the focus closes it like a pop-up
// (unless 0x02); the loop also ends when the form hides, when the application
// quits (3) and when the form is destroyed while it waits (its result so far,
// else 2). Everything runs on the GUI thread.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "controls/SkinForm.h"
#include "lists_qt/ListeSelec.h"

class QEventLoop;
class TKVButton;
class TKVSkinPanel;

// The option bits of Executer.
enum TypeOptionSelec : uint8_t {
  osVraiModal = 0x01,             // Qt's modal showing; ending only sets the modal result
  osResteOuvertSansFocus = 0x02,  // losing the focus does not close the form
  osRetourImmediat = 0x04,        // Executer returns 0 at once; the form frees itself when closed
  osLibererContenu = 0x08,        // the form frees the content when it is destroyed
  osRedimensionnable = 0x10,      // the user may resize the form
  osSansValider = 0x20,           // no Validate button; Cancel reads "Fermer"
  osHauteurListeFixe = 0x40,      // the list keeps its height whatever size it asks for
};

// What the custom action asks of the list afterwards.
enum class TypeResultatActionCustom : uint8_t { cActionNeutre, cActionMajGarderSelection, cActionMajOublierSelection };
using enum TypeResultatActionCustom;
// Receives the client rectangle of the list's panel.
using TypeActionCustom = std::function<TypeResultatActionCustom(const TRect& ARect)>;

inline constexpr TChaineRessource SSelecChoix{u"Choix"};
inline constexpr TChaineRessource SSelecAnnuler{u"Annuler"};
inline constexpr TChaineRessource SSelecValider{u"Valider"};
inline constexpr TChaineRessource SSelecFermer{u"Fermer"};
inline constexpr TChaineRessource SSelecNouveau{u"Nouveau"};

class TKVSelec : public TKVSkinForm, public IContainerListeSelec {
 public:
  // Beside a control (nil: no origin), owned by the topmost usable form.
  TKVSelec(const String& ATitre, TControl* AOrigine);
  // Beside a rectangle in screen coordinates (empty: no origin).
  TKVSelec(const String& ATitre, const TRect& AOrigine);
  TKVSelec(TComponent* AOwner, const String& ATitre, int32_t ANumeroSkin, const TRect& AOrigine);
  ~TKVSelec() override;

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BoutonFermer = nullptr;
  TKVButton* BoutonValider = nullptr;
  TKVButton* BoutonCustom = nullptr;
  TKVSkinPanel* PanelPrincipal = nullptr;
  // The list, created and freed by the form; the screens configure it directly.
  TListeSelec* ListeSelec = nullptr;

  // The custom button's caption (empty: hidden) and action.
  void DefinirActionCustom(const String& ALibelle, TypeActionCustom AAction);
  // A caller's control shown above, below or beside the list.
  void DefinirControleLateral(TControl* AControle, TAlign AAlignement);
  // Loads the content into the list and shows the form; the modal result (0 with option 0x04).
  int32_t Executer(TContenuSelec* AContenu, uint8_t AOptions, uint32_t AOptionsListe);
  void TerminerAvec(int32_t AResultat);
  uint8_t Options() const noexcept { return FOptions; }
  // KeyPreview stays false.
  void SetKeyPreview(bool) {}

  // Sizes the form derives from its parts.
  int32_t LargeurBoutons();
  TSize MargesContenu();
  int32_t ExtraHorizontal() { return GetWidth() - GetClientWidth() + MargesContenu().cx; }
  int32_t ExtraVertical() { return GetHeight() - GetClientHeight() + MargesContenu().cy; }
  const TRect& Origine() const noexcept { return FOrigine; }
  bool RedimensionneParUtilisateur() const noexcept { return FRedimensionne; }
  // Moves the form beside its origin, inside the work area (only with an origin; the origin is then forgotten).
  void PlacerPresOrigine();
  // The form ending under the work area: the list gives up height, or the form moves up.
  bool AjusterHauteur(int32_t AHauteurMinListe);
  void Redimensionner(int32_t AHauteurMin, int32_t ALargeur, int32_t AHauteur);
  // The form lost the focus: a pop-up closes.
  void SurDesactivation();
  // The user resizes the form: the lines and the widths follow.
  void SurRedimensionnementUtilisateur(int32_t ALargeur, int32_t AHauteur);

  // --- IContainerListeSelec
  void SurChangementSelection(IListeSelec* AListe) override;
  void SurValidation(IListeSelec* AListe, TypeEtatValidation AEtat) override;
  void SurModification(IListeSelec*, TypeModificationSelec, int32_t) override {}
  void SurEdition(IListeSelec* AListe, bool AEnCours) override;
  void AjusterTaille(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) override;

 protected:
  void DoShow() override;
  void DoHide() override;
  void DoClose(TCloseAction& AAction) override;
  void Resize() override;
  void changeEvent(QEvent* AEvenement) override;

 private:
  uint8_t FOptions = 0;
  // With option 0x08, the form's counted reference to the content.
  TRef<TContenuSelec> FContenuGarde;
  TRect FOrigine;
  int32_t FExtraLargeur = 0, FExtraHauteur = 0;
  int32_t FLargeurListe = 0;
  QPointer<TControl> FControleLateral;
  TAlign FAlignementLateral = alNone;
  int32_t FLargeurLaterale = 0, FHauteurLaterale = 0;
  bool FContenuCharge = false;
  bool FRedimensionne = false;
  TypeActionCustom FActionCustom;
  bool FHauteurAjustee = false;
  // Set while the form sizes itself: the user's resize rules stay out.
  bool FRedimensionnementInterne = false;
  // The nested loop of Executer and where it leaves its result when the form goes meanwhile.
  QEventLoop* FBoucle = nullptr;
  int32_t* FResultatBoucle = nullptr;

  void Initialiser(const String& ATitre, const TRect& AOrigine);
  void MettreEnPlace();
  void BoutonValiderClick();
  void BoutonFermerClick();
  void BoutonCustomClick();
  TRect ZoneTravailSelec();
};
