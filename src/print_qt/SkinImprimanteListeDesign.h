// The print set-up panel of a list's print dialog, and the base form of such
// dialogs. The panel builds every control in code, shows or hides groups of
// them through its properties, fills its lists (printer fonts, font sizes,
// copies, units) and lays itself out: the data to print, the kind of output
// with each output's settings, the page layout (font, orientation, margins,
// header, page title, footer) in tabs, the column organisation panel under
// the tabs and the bottom buttons. Reading the controls into the print
// options and reacting to the user are the host dialog's: it reaches the
// controls by name, and the events below are stored for it (the panel fires
// only the content definition at loading and what the column transfer
// control tells).
//
// HauteurPreferee is the height the panel needs for what is visible; the base
// form (TKVSkinFormImpression) fits its client height to it when it shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/SetOf.h"
#include "controls/PageControl.h"
#include "controls/SkinForm.h"
#include "controls/SkinPanel.h"

class TKVButton;
class TKVCheckBox;
class TKVComboBox;
class TKVCustomGroupBox;
class TKVEdit;
class TKVFlatBoutonImage;
class TKVGroupBox;
class TKVLabel;
class TKVNumericEdit;
class TKVPanelTitre;
class TKVRadioButton;
class TKVSkinListeParametrable;
class TKVSkinTransfert;
class TKVTabSheet;

inline constexpr TChaineRessource SConfiguration{u"Configuration"};
inline constexpr TChaineRessource SAucuneImprimante{u"Aucune"};
inline constexpr TChaineRessource SOngletOptions{u"Options"};
inline constexpr TChaineRessource SOngletAutresOptions{u"Autres options"};

// The page control of the panel (its display area read by the preferred height).
class TPageControlHacked : public TKVPageControl {
 public:
  using TKVPageControl::TKVPageControl;
  TRect ZoneAffichage() const { return RectAlignement(); }
};

// The picture beside an orientation choice: a sheet of paper upright or lying, drawn at the screen's
// pixel ratio.
class TImageOrientation : public TControl {
 public:
  TImageOrientation(TComponent* AOwner, bool APaysage);
  bool EstPaysage() const { return FPaysage; }

 protected:
  void Paint() override;

 private:
  bool FPaysage;
};

enum class TypeBouton : uint8_t { BoutonFermer, BoutonApercu, BoutonImprimer, BoutonFormatImpression };
ORVIK_BORNES_ENSEMBLE(TypeBouton, TypeBouton::BoutonFermer, TypeBouton::BoutonFormatImpression)
using TypeBoutons = TypeSetOf<TypeBouton>;

using TEvenementVazSelection = std::function<void(TComponent* ASender, TKVSkinTransfert* AVazSelection)>;
using TRequeteVazSelection = std::function<bool(TComponent* ASender, TKVSkinTransfert* AVazSelection)>;

class TKVSkinImprimanteListeDesign : public TKVCustomSkinPanel {
 public:
  explicit TKVSkinImprimanteListeDesign(TComponent* AOwner);
  ~TKVSkinImprimanteListeDesign() override;

  // After creation (or streaming): fonts, sizes, copies, the content, the captions.
  void Loaded();
  bool EstCharge() const { return FCharge; }
  // The translated captions and hints of every control; nothing when "Configuration" translates to nothing.
  virtual void AppliquerLibelles();
  // The height the panel needs.
  int32_t HauteurPreferee();
  void MettreEnPage();
  void MettreEnPageEntetePied();

  TKVSkinListeParametrable* GetListeParametrable() const { return FListeParametrable; }
  void SetListeParametrable(TKVSkinListeParametrable* AListe);
  bool GetAvecChoixOrientation() const;
  void SetAvecChoixOrientation(bool AValeur);
  bool GetAvecChoixMarges() const;
  void SetAvecChoixMarges(bool AValeur);
  bool GetAvecChoixPolice() const;
  void SetAvecChoixPolice(bool AValeur);
  bool GetAvecChoixDonnees() const;
  void SetAvecChoixDonnees(bool AValeur);
  bool GetAvecChoixCible() const;
  void SetAvecChoixCible(bool AValeur);
  bool GetAvecChoixInfosPageEntete() const;
  void SetAvecChoixInfosPageEntete(bool AValeur);
  bool GetAvecChoixInfosPageTitreDePage() const;
  void SetAvecChoixInfosPageTitreDePage(bool AValeur);
  bool GetAvecChoixInfosPagePiedDePage() const;
  void SetAvecChoixInfosPagePiedDePage(bool AValeur);
  bool GetAvecOnglets() const;
  void SetAvecOnglets(bool AValeur);
  TypeBoutons GetBoutonsVisible() const { return FBoutonsVisible; }
  void SetBoutonsVisible(TypeBoutons ABoutons);
  bool GetAffichageUnDocumentParRessource() const;
  void SetAffichageUnDocumentParRessource(bool AValeur);
  bool GetAffichagePDFUnDocumentParRessource() const;
  void SetAffichagePDFUnDocumentParRessource(bool AValeur);
  bool GetAffichageEmailApercuDansLeCorpsDuMail() const;
  void SetAffichageEmailApercuDansLeCorpsDuMail(bool AValeur);
  bool GetAffichageAdapterLisibiliteNoirEtBlanc() const;
  void SetAffichageAdapterLisibiliteNoirEtBlanc(bool AValeur);
  bool GetContenu_Affichage() const { return FOngletsVisibles[1]; }
  void SetContenu_Affichage(bool AValeur);
  bool GetOptions_Affichage() const { return FOngletsVisibles[2]; }
  void SetOptions_Affichage(bool AValeur);
  bool GetOptions2_Affichage() const { return FOngletsVisibles[3]; }
  void SetOptions2_Affichage(bool AValeur);
  bool GetB_DetailRessources() const;
  void SetB_DetailRessources(bool AValeur);
  int32_t GetHauteurPanelSurChoixDonnees() const;
  void SetHauteurPanelSurChoixDonnees(int32_t AValeur);
  int32_t GetHauteurPanelSousChoixDonnees() const;
  void SetHauteurPanelSousChoixDonnees(int32_t AValeur);
  int32_t GetHauteurPanelSousChoixCible() const;
  void SetHauteurPanelSousChoixCible(int32_t AValeur);
  int32_t GetHauteurPanelSousOnglet() const;
  int32_t GetTailleFontMin() const { return FTailleFontMin; }
  void SetTailleFontMin(int32_t AValeur);
  int32_t GetTailleFontMax() const { return FTailleFontMax; }
  void SetTailleFontMax(int32_t AValeur);
  // Whether the tab is shown (the page control hides the others).
  bool OngletVisible(const TKVTabSheet* AOnglet) const;

  // The current printer's name (nothing without a printer) and its fonts; tests replace them.
  static inline std::function<std::optional<String>()> ImprimanteCourante;
  static inline std::function<std::vector<String>()> PolicesImprimante;

  // Stored for the host, never fired by the panel.
  std::function<void(TComponent* ASender, int32_t ABouton)> OnClickButton;
  TNotifyEvent FormatImpressionOnClickButton, InsererTitreBalisesOnClickButton, PortraitOnClickButton,
      PaysageOnClickButton, NoirEtBlancOnClickButton, AdapterLisibiliteOnClickButton, CopiesTrieesOnClickButton,
      MargeHautOnExit, MargeDroiteOnExit, MargeBasOnExit, MargeGaucheOnExit, OnChkSelectionClick, OnChkExtractionClick,
      OnChkToutClick, ChangeCibleOnClick, OptionsPDFOnClick, OptionsMailOnClick, ConfigurationOnClickButton,
      OnClickUnDocumentParRessource, OnClickUnDocumentParRessourcePDF, OnClickAvecEtab;
  std::function<void(TComponent*ASender, TKVSkinTransfert*AVazSelection, uint32_t AInf, uint32_t ASup)>
      OnVazSelectionClickBoutonBas, OnVazSelectionClickBoutonHaut;
  // Fired: at loading, and relayed from the column transfer control.
  TEvenementVazSelection OnDefinirContenuListe;
  TEvenementVazSelection OnVazSelectionListeChange;
  std::function<bool(TComponent* ASender, TKVSkinTransfert* AVazSelection, uint32_t AElement)>
      OnVazSelectionSurRequetePassage;
  TRequeteVazSelection OnVazSelectionSurAutoriserBoutonBas;
  TRequeteVazSelection OnVazSelectionSurAutoriserBoutonHaut;

  // The controls, by their names.
  TKVSkinPanel *PanelSurChoixDonnees = nullptr, *PanelRessAImprimer = nullptr, *PanelDetailRessAImprimer = nullptr,
               *PanelSousChoixDonnees = nullptr, *PanelImprimante = nullptr, *PanelEmail = nullptr, *PanelPDF = nullptr,
               *PanelIcal = nullptr, *PanelMaileva = nullptr, *PanelSousChoixCible = nullptr, *CadreMMP = nullptr,
               *PanelEntete = nullptr, *PanelTitrePage = nullptr, *PanelPiedDePage = nullptr, *PanelSelection = nullptr,
               *PanelSousOnglet = nullptr, *PanelSousListe = nullptr, *PanelBoutons = nullptr,
               *EmailPanelTailleFormat = nullptr, *EmailPanelSeparateur = nullptr, *EmailPanelIcal = nullptr,
               *PDFPanelOptions = nullptr, *PDFPanelDocParRess = nullptr, *PDFPanelProtectionsPDF = nullptr,
               *PDFPanelDossier = nullptr, *PDFPanelFormat = nullptr;
  TImageOrientation *ImagePortrait = nullptr, *ImagePaysage = nullptr;
  TKVGroupBox *GBRessAImprimer = nullptr, *GBSortieImpression = nullptr, *GBPolice = nullptr, *GBOrientation = nullptr,
              *GBMarges = nullptr, *GBTitrePage = nullptr, *GBContenu = nullptr;
  TKVPanelTitre* PanelTypeSortie = nullptr;
  TKVRadioButton *RBSelection = nullptr, *RBExtraction = nullptr, *RBTout = nullptr, *RBSortieImprimante = nullptr,
                 *RBSortieEmail = nullptr, *RBSortiePDF = nullptr, *RBSortieIcal = nullptr, *RBSortieMaileva = nullptr,
                 *Portrait = nullptr, *Paysage = nullptr, *EmailRBA5 = nullptr, *EmailRBA4 = nullptr,
                 *EmailRBA3 = nullptr, *EmailRBPersonnalise = nullptr, *EmailRBIcalAvecFuseauHoraire = nullptr,
                 *EmailRBIcalSansFuseauHoraire = nullptr, *PDFRBA5 = nullptr, *PDFRBA4 = nullptr, *PDFRBA3 = nullptr,
                 *PDFRBPersonnalise = nullptr;
  TKVLabel *LabelTitreDetailRessources = nullptr, *LabelDetailRessources = nullptr, *LabelImp1 = nullptr,
           *LabelImp2 = nullptr, *LabelFormat = nullptr, *LabelCopies = nullptr, *EmailLabelJoindre = nullptr,
           *EmailLabelFormat = nullptr, *EmailLabelL = nullptr, *EmailLabelH = nullptr, *PDFLabelFormat = nullptr,
           *PDFLabelL = nullptr, *PDFLabelH = nullptr, *TailleFont = nullptr, *Haut = nullptr, *Bas = nullptr,
           *Gauche = nullptr, *Droite = nullptr, *ImpressionEntete = nullptr, *ImpressionTitreDePage = nullptr,
           *FLblChoixEnteteEtab = nullptr, *ImpressionPiedDePage = nullptr, *FLblChoixPied = nullptr;
  TKVComboBox *ELabelFormat = nullptr, *ELabelCopies = nullptr, *EmailComboL = nullptr, *EmailComboH = nullptr,
              *PDFComboL = nullptr, *PDFComboH = nullptr, *EFont = nullptr, *ETailleFont = nullptr,
              *ChoixEnteteEtablissement = nullptr, *ChoixPiedDePagePersonnalise = nullptr;
  TKVCheckBox *CopiesTriees = nullptr, *ImpressionNoirEtBlanc = nullptr, *AdapterLisibiliteNoirEtBlanc = nullptr,
              *CBUnDocumentParRessource = nullptr, *EmailCBAvecPDF = nullptr, *EmailCBProtegerPDF = nullptr,
              *EmailCBPDFImprimable = nullptr, *EmailCBAvecMhtml = nullptr, *EmailCBApercu = nullptr,
              *EmailCBAjusterDansEditeur = nullptr, *EmailCBAvecIcal = nullptr, *PDFCBUnDocumentParRessource = nullptr,
              *PDFCBProtegerPDF = nullptr, *PDFCBPDFImprimable = nullptr, *PDFCBOuvertureDossier = nullptr,
              *IcalCBAvecDateDansNomFichier = nullptr, *IcalCBOuvertureDossier = nullptr,
              *ImpressionDateEtHeure = nullptr, *ImpressionNumeroPage = nullptr, *AvecNomBase = nullptr,
              *ImpressionNomEtablissement = nullptr, *ChkTitre = nullptr, *ChkPied = nullptr;
  TKVFlatBoutonImage *BoutonImprimante = nullptr, *EmailBtnPDFProtegerAvance = nullptr,
                     *EmailBtnPDFOptionsAvancees = nullptr, *PDFBtnProtegerAvance = nullptr,
                     *PDFBtnOptionsPDFAvancees = nullptr;
  TKVEdit *EmailEditL = nullptr, *EmailEditH = nullptr, *PDFEditL = nullptr, *PDFEditH = nullptr, *ETitre = nullptr,
          *EPied = nullptr;
  TKVNumericEdit *EHaut = nullptr, *EBas = nullptr, *EGauche = nullptr, *EDroite = nullptr;
  TPageControlHacked* PageControle = nullptr;
  TKVTabSheet *TabMiseEnPage = nullptr, *TabContenu = nullptr, *TabOptions = nullptr, *TabAutresOptions = nullptr,
              *TabParametreEmail = nullptr;
  TKVSkinTransfert* VazSelection = nullptr;
  TKVButton *BoutonPrint = nullptr, *BoutonPreview = nullptr, *BoutonQuitter = nullptr,
            *BoutonFormatImpression = nullptr;

 protected:
  void ParentChange() override;
  void Resize() override;

 private:
  void ConstruireDonnees();
  void ConstruireSortie();
  void ConstruireImprimante();
  void ConstruireEmail();
  void ConstruirePDF();
  void ConstruireOnglets();
  void ConstruireBoutons();
  void RemplirTailles();
  void AppliquerOnglets();
  void SetHauteurEspaceur(TKVSkinPanel* APanneau, int32_t AValeur);

  TKVSkinListeParametrable* FListeParametrable = nullptr;
  TypeBoutons FBoutonsVisible{TypeBouton::BoutonFermer, TypeBouton::BoutonApercu, TypeBouton::BoutonImprimer};
  // TabMiseEnPage, TabContenu, TabOptions, TabAutresOptions, TabParametreEmail.
  std::array<bool, 5> FOngletsVisibles{true, false, false, false, false};
  int32_t FTailleFontMin = 1;
  int32_t FTailleFontMax = 40;
  bool FCharge = false;
  bool FMiseEnPage = false;
};

// What the base form of the print dialogs receives from its host (the options it works on).
struct IFournisseurOptionsFicheImpression : IInterface {
  ORVIK_INTERFACE(IFournisseurOptionsFicheImpression, IInterface, "{6B0F2E51-5C8A-4D3B-9E4F-2A7C1D8E9B36}")
  virtual void FournirOptions(TComponent* AFiche) = 0;
};

class TKVSkinFormImpression : public TKVSkinForm {
 public:
  TKVSkinFormImpression(TComponent* AOwner, StringView ATexte, IFournisseurOptionsFicheImpression* AFournisseur);

  // The first control of the form that is a set-up panel; nil when none.
  TKVSkinImprimanteListeDesign* PanneauImpression() const;
  const String& Texte() const { return FTexte; }
  IFournisseurOptionsFicheImpression* Fournisseur() const { return FFournisseur.Get(); }

 protected:
  // Descendants fill their controls here.
  virtual void InitialiserControles() {}
  // Once, at the first showing: the controls, then the height fitted to the panel.
  void InitialisationDifferee();
  void DoShow() override;

 private:
  String FTexte;
  TRef<IFournisseurOptionsFicheImpression> FFournisseur;
  bool FInitialise = false;
};
