// The dialogs of ordinary messages: a general dialog, a confirmation and an
// information whose body is the check-box frame (CadreNCheckBox.h), reached
// through INCheckBoxable; each change of a text or of the controls re-sizes the
// dialog (at least 450 × 80 at 96 DPI). A second family closes itself after a
// delay (IDelai): the delay counts from when it is set, and a dialog closed by
// it answers 0, no button having closed it.
#pragma once

#include <memory>

#include "controls/CadreNCheckBox.h"
#include "controls/Messages.h"
#include "drawing/MinuterieControle.h"

// A caller obtains INCheckBoxable by querying the dialog: ChercherInterface passes the request to
// an access object, which reads from the frame and forwards changes to it. The dialog template
// makes that frame first, hands it to the base dialog as its last constructor argument, then
// builds the access object over both. TAvecDelai puts a second interface, IDelai, in front of this
// lookup and lets other requests fall through. Its delay component is made in a creation hook of
// the concrete class, so Delai() is null until that hook has run.
struct INCheckBoxable : IInterface {
  ORVIK_INTERFACE(INCheckBoxable, IInterface, "{AD9A1CDA-A97F-4F4F-8E42-B47B917A2C1F}")
  virtual String GetTexteMessage() = 0;
  virtual String GetTexteQuestion() = 0;
  virtual String GetTexteCheckBoxBas() = 0;
  virtual String GetTitreMessage() = 0;
  virtual String GetTitreQuestion() = 0;
  virtual void SetTexteMessage(StringView ATexte) = 0;
  virtual void SetTexteQuestion(StringView ATexte) = 0;
  virtual void SetTexteCheckBoxBas(StringView ATexte) = 0;
  virtual void SetTitreMessage(StringView ATexte) = 0;
  virtual void SetTitreQuestion(StringView ATexte) = 0;
  virtual bool GetDisplayHTML() = 0;
  virtual void SetDisplayHTML(bool AValeur) = 0;
  virtual bool GetCheckBoxBasChecked() = 0;
  virtual void SetCheckBoxBasChecked(bool AValeur) = 0;
  virtual bool GetCheckBoxBasEnabled() = 0;
  virtual void SetCheckBoxBasEnabled(bool AValeur) = 0;
  virtual bool GetCheckBoxChecked(StringView ANom) = 0;
  virtual bool GetCheckBoxEnabled(StringView ANom) = 0;
  virtual TNotifyEvent GetCheckBoxOnClick(StringView ANom) = 0;
  virtual void SetCheckBoxChecked(StringView ANom, bool AValeur) = 0;
  virtual void SetCheckBoxEnabled(StringView ANom, bool AValeur) = 0;
  virtual void SetCheckBoxOnClick(StringView ANom, TNotifyEvent AValeur) = 0;
  virtual int32_t GetNbCheckBox() = 0;
  virtual String GetNomIemeCheckBoxVisible(int32_t AIeme) = 0;
  virtual void AjouterUneCheckBox(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition, bool AChecked,
                                  TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnRadioButton(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition,
                                    bool AChecked, TNotifyEvent AOnClick) = 0;
  virtual void AjouterUnBouton(StringView ATitre, StringView ANom, int32_t APosition, TNotifyEvent AOnClick) = 0;
};

// The access object: INCheckBoxable over a dialog and its frame, owned by the dialog.
class TKVCustomNCheckBox : public TImplemente<TObjetInterfacable, INCheckBoxable> {
 public:
  // Neither pointer may be null: the inline getters go straight through the frame without a check.
  TKVCustomNCheckBox(TKVCustomBoiteDeDialogue* AParent, TFrameNCheckBox* AFrame);
  TKVHTMLViewer* HtmlViewer() const { return FFrameNCheck->HTMLViewer(); }
  TFrameNCheckBox* Cadre() const { return FFrameNCheck; }

  String GetTexteMessage() override { return FFrameNCheck->GetTexte(tnMessage); }
  String GetTexteQuestion() override { return FFrameNCheck->GetTexte(tnQuestion); }
  String GetTexteCheckBoxBas() override { return FFrameNCheck->GetTexte(tnCheckBoxBas); }
  String GetTitreMessage() override { return FFrameNCheck->GetTexte(tnTitreMessage); }
  String GetTitreQuestion() override { return FFrameNCheck->GetTexte(tnTitreQuestion); }
  // The text setters differ only by the kind they pass, the same kind the matching getter reads
  // back. Writing to the frame directly would bypass SetTexte and the re-sizing that goes with a
  // change.
  void SetTexteMessage(StringView ATexte) override { SetTexte(tnMessage, ATexte); }
  void SetTexteQuestion(StringView ATexte) override { SetTexte(tnQuestion, ATexte); }
  void SetTexteCheckBoxBas(StringView ATexte) override { SetTexte(tnCheckBoxBas, ATexte); }
  void SetTitreMessage(StringView ATexte) override { SetTexte(tnTitreMessage, ATexte); }
  void SetTitreQuestion(StringView ATexte) override { SetTexte(tnTitreQuestion, ATexte); }
  bool GetDisplayHTML() override { return FFrameNCheck->GetDisplayHTML(); }
  void SetDisplayHTML(bool AValeur) override;
  bool GetCheckBoxBasChecked() override;
  void SetCheckBoxBasChecked(bool AValeur) override;
  bool GetCheckBoxBasEnabled() override;
  void SetCheckBoxBasEnabled(bool AValeur) override;
  bool GetCheckBoxChecked(StringView ANom) override;
  bool GetCheckBoxEnabled(StringView ANom) override;
  TNotifyEvent GetCheckBoxOnClick(StringView ANom) override;
  void SetCheckBoxChecked(StringView ANom, bool AValeur) override;
  void SetCheckBoxEnabled(StringView ANom, bool AValeur) override;
  void SetCheckBoxOnClick(StringView ANom, TNotifyEvent AValeur) override;
  int32_t GetNbCheckBox() override { return FFrameNCheck->NombreVisibles(); }
  String GetNomIemeCheckBoxVisible(int32_t AIeme) override { return FFrameNCheck->NomIemeVisible(AIeme); }
  void AjouterUneCheckBox(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition, bool AChecked,
                          TNotifyEvent AOnClick) override;
  void AjouterUnRadioButton(StringView ATexte, int32_t ANiveau, StringView ANom, int32_t APosition, bool AChecked,
                            TNotifyEvent AOnClick) override;
  void AjouterUnBouton(StringView ATitre, StringView ANom, int32_t APosition, TNotifyEvent AOnClick) override;

 private:
  void SetTexte(TypeTexteNCheckBox AQuel, StringView ATexte);
  void Ajuster();

  // Plain pointers, not ownership: an INCheckBoxable obtained from the dialog must not be used
  // once the dialog or its frame is gone.
  TKVCustomBoiteDeDialogue* FParent;
  TFrameNCheckBox* FFrameNCheck;
};

// A dialog whose embedded control is a check-box frame it makes itself, and
// that answers INCheckBoxable.
template <class TBase>
class TDialogueNCheckBox : public TBase {
 public:
  // The frame is made with no owner because the dialog does not exist yet while its base's
  // arguments are evaluated; it reaches TBase after the caller's own arguments. TBase is built
  // before FAcces, so Controle() can already return the frame, and the static_cast relies on this
  // constructor having supplied that control. During TBase's constructor FAcces is not built yet,
  // so nothing there may use Acces().
  template <class... A>
  explicit TDialogueNCheckBox(TComponent* AOwner, A&&... AArgs)
      : TBase(AOwner, std::forward<A>(AArgs)..., Creer<TFrameNCheckBox>(nullptr)),
        FAcces(NouveauPossede<TKVCustomNCheckBox>(this, static_cast<TFrameNCheckBox*>(this->Controle()))) {}
  TKVCustomNCheckBox& Acces() { return *FAcces; }
  TFrameNCheckBox* Cadre() const { return static_cast<TFrameNCheckBox*>(this->Controle()); }
  // The access object answers for INCheckBoxable, so the dialog class need not implement it; a
  // result other than S_OK becomes false. Other identifiers follow TBase's own lookup.
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override {
    if (AIID == INCheckBoxable::IID) return FAcces->QueryInterface(AIID, AObjet) == S_OK;
    return TBase::ChercherInterface(AIID, AObjet);
  }

 private:
  TPossede<TKVCustomNCheckBox> FAcces;
};

class TKVSkinBoiteDeDialogueNCheckBox : public TDialogueNCheckBox<TKVBoiteDeDialogueGenerale> {
 public:
  TKVSkinBoiteDeDialogueNCheckBox(TComponent* AOwner, TKVBDBoutons ABoutons, StringView ATitre)
      : TDialogueNCheckBox(AOwner, ABoutons, ATitre) {}
  // Runs after the constructors, when a virtual call reaches the most derived class; the same call
  // made from a constructor here would stop at the empty InitialiserDelai below.
  void AfterConstruction() override;

 protected:
  // Called at the end of the creation (the delayed dialog makes its delay there).
  virtual void InitialiserDelai() {}
};

class TKVConfirmationNCheckBox : public TDialogueNCheckBox<TKVConfirmation> {
 public:
  TKVConfirmationNCheckBox(TComponent* AOwner, TKVBDBoutons ABoutons) : TDialogueNCheckBox(AOwner, ABoutons) {}
};

// A caller cannot leave out KVBFermer: it is added before the base sees the buttons, even when
// ABoutons is empty.
class TKVInformationNCheckBox : public TDialogueNCheckBox<TKVInformation> {
 public:
  // The buttons asked for, and "&Fermer".
  TKVInformationNCheckBox(TComponent* AOwner, TKVBDBoutons ABoutons)
      : TDialogueNCheckBox(AOwner, ABoutons + TKVBDBoutons{KVBFermer}) {}
};

// --- Delays -----------------------------------------------------------------

struct IDelai : IInterface {
  ORVIK_INTERFACE(IDelai, IInterface, "{DB79A92D-6C78-4E8C-AA51-07D518D650BC}")
  // Milliseconds; 0 when none.
  virtual int32_t GetDelai() = 0;
  // 0 removes the delay.
  virtual void SetDelai(int32_t ADelai) = 0;
  virtual void SurExpiration() = 0;
};

// The delay of a dialog: a control timer (MinuterieControle.h) that closes the
// dialog, with no button, each time it expires.
class TKVCustomDelai : public TComponent, public IDelai {
 public:
  explicit TKVCustomDelai(TKVCustomForm* ADialogue);
  ~TKVCustomDelai() override;
  int32_t GetDelai() override;
  void SetDelai(int32_t ADelai) override;
  void SurExpiration() override;
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  // Fixed counts, as for a component whose life does not depend on its references: releasing an
  // IDelai deletes nothing, and holding one does not keep the delay alive.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

 private:
  // Becomes null by itself when the dialog is destroyed, so the delay does not keep a dangling
  // pointer.
  QPointer<TKVCustomForm> FDialogue;
  std::unique_ptr<TMinuterieControle> FTimer;
  // Starts at 0, no delay: the dialog does not close by itself until SetDelai is given a time.
  int32_t FIntervalle = 0;
};

// A dialog with a delay it answers as IDelai.
template <class TBase>
class TAvecDelai : public TBase {
 public:
  using TBase::TBase;
  TKVCustomDelai* Delai() const { return FDelai; }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override {
    // The null test covers a query made before the delay exists: it goes to TBase like any other
    // identifier. INCheckBoxable also passes through to TBase, so a delayed dialog answers both
    // interfaces.
    if (AIID == IDelai::IID && FDelai != nullptr) return FDelai->QueryInterface(AIID, AObjet) == S_OK;
    return TBase::ChercherInterface(AIID, AObjet);
  }

 protected:
  // Call it once per dialog: a second call would point FDelai at a new component without removing
  // the first.
  void CreerDelai() { FDelai = Creer<TKVCustomDelai>(this); }

 private:
  TKVCustomDelai* FDelai = nullptr;
};

class TKVSkinBoiteDeDialogueNCheckBoxAvecDelai : public TAvecDelai<TKVSkinBoiteDeDialogueNCheckBox> {
 public:
  using TAvecDelai::TAvecDelai;

 protected:
  // Uses the hook left empty by the general dialog, where the confirmation and the information
  // extend Initialiser instead.
  void InitialiserDelai() override { CreerDelai(); }
};

class TKVConfirmationNCheckBoxAvecDelai : public TAvecDelai<TKVConfirmationNCheckBox> {
 public:
  using TAvecDelai::TAvecDelai;

 protected:
  void Initialiser() override {
    // The inherited step runs first, so the dialog's own set-up is done before a delay is
    // attached; leaving this call out would drop that set-up.
    TAvecDelai::Initialiser();
    CreerDelai();
  }
};

class TKVInformationNCheckBoxAvecDelai : public TAvecDelai<TKVInformationNCheckBox> {
 public:
  using TAvecDelai::TAvecDelai;

 protected:
  void Initialiser() override {
    // Same order as in the confirmation; IDelai is answered from the next line on.
    TAvecDelai::Initialiser();
    CreerDelai();
  }
};
