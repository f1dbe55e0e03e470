// The assistance panel: a modal, captionless form with a header "BIENVENUE DANS
// LE SERVICE D'ASSISTANCE", three groups of large buttons ("EN CE MOMENT",
// "LES RÉPONSES À MES QUESTIONS", "SERVICE PERSONNALISÉ") and a footer of small
// buttons and links. Every button runs one assistance action supplied by a
// provider; the panel owns the actions and frees them with itself. The
// "Assistance" button of the main window (TuningBoutonAssistance2022.h) opens it.
//
//   TFicheAssistance* f = Creer<TFicheAssistance>(LFenetre, CCouleurBanniere, LFournisseur.Get());
//   f->ShowModal();
//   delete f;
#pragma once

#include "ActionAssistance.h"
#include "base/ChaineRessource.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/SkinForm.h"
#include "controls/SkinPanel.h"

inline constexpr TChaineRessource SBienvenueAssistance{u"BIENVENUE DANS LE SERVICE D'ASSISTANCE"};
inline constexpr TChaineRessource STitreQuestionsAssistance{u"EN CE MOMENT"};
inline constexpr TChaineRessource STitreReponsesAssistance{u"LES RÉPONSES À MES QUESTIONS"};
inline constexpr TChaineRessource STitreServicesAssistance{u"SERVICE PERSONNALISÉ"};

// A group button: runs its action after the inherited click.
class TFlatBoutonAssistance : public TKVFlatBoutonImage {
 public:
  TFlatBoutonAssistance(TComponent* AOwner, TActionAssistance* AAction)
      : TKVFlatBoutonImage(AOwner), FActionAssistance(AAction) {}
  void Click() override;
  TActionAssistance* Action() const { return FActionAssistance; }

 private:
  TActionAssistance* FActionAssistance;
};

// A footer link: runs its action after the inherited click.
class TLabelLienAssistance : public TKVLabel {
 public:
  TLabelLienAssistance(TComponent* AOwner, TActionAssistance* AAction) : TKVLabel(AOwner), FActionAssistance(AAction) {}
  void Click() override;
  TActionAssistance* Action() const { return FActionAssistance; }

 private:
  TActionAssistance* FActionAssistance;
};

class TFicheAssistance : public TKVSkinForm {
 public:
  // ACouleur: the console's colour set (the banner's colour); shades of it fill the questions and answers.
  TFicheAssistance(TComponent* AOwner, TColor ACouleur, IFournisseurActionsAssistance* AFournisseur);
  ~TFicheAssistance() override;

  TKVSkinPanel* DZHeader = nullptr;
  TKVSkinPanel* FlowQuestions = nullptr;
  TKVSkinPanel* FlowReponses = nullptr;
  TKVSkinPanel* FlowService = nullptr;
  // The group titles: a panel holding the title's glyph image and its label.
  TKVSkinPanel* PanelTitreQuestions = nullptr;
  TKVFlatBoutonImage* ImgQuestions = nullptr;
  TKVLabel* LblQuestions = nullptr;
  TKVSkinPanel* PanelTitreReponses = nullptr;
  TKVFlatBoutonImage* ImgReponses = nullptr;
  TKVLabel* LblReponses = nullptr;
  TKVSkinPanel* PanelTitreService = nullptr;
  TKVFlatBoutonImage* ImgServices = nullptr;
  TKVLabel* LblServices = nullptr;
  TKVSkinPanel* PanelFooter = nullptr;
  TKVFlatBoutonImage* BtnClose = nullptr;
  // The buttons and links made, in the order of their groups.
  std::vector<TFlatBoutonAssistance*> BoutonsQuestions, BoutonsReponses, BoutonsServices, BoutonsFooter;
  std::vector<TLabelLienAssistance*> LiensFooter;

 protected:
  void Paint() override;

 private:
  // An area with its title panel (named PanelTitre<ANom>, Img<ANomImage>, Lbl<ANomImage>).
  TKVSkinPanel* CreerZone(TColor ACouleur, const TChaineRessource& ATitre, TypeCodeChar AGlyphe, StringView ANom,
                          StringView ANomImage, TKVSkinPanel*& APanelTitre, TKVFlatBoutonImage*& AImage,
                          TKVLabel*& ALabel);
  TFlatBoutonAssistance* CreerBoutonAction(TWinControl* AParent, TActionAssistance* AAction, TColor AFond,
                                           TColor ATexte);
  void PlacerRangees(TKVSkinPanel* AZone, const std::vector<TFlatBoutonAssistance*>& ABoutons, int32_t AParRangee,
                     int32_t AHauteur);
  void PlacerFooter();

  TColor FCouleur;
  TypeActionsQuestions FQuestions;
  TypeActionsReponses FReponses;
  TypeActionsServices FServices;
  TypeActionsFooter FFooter;
  int32_t FHauteurTitre = 0;
};
