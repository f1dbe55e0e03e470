#include "FicheCourrierAssistance.h"

#include <QApplication>
#include <algorithm>
#include <filesystem>

#include "FicheListeTokenSAV.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/DialoguesFichiers.h"
#include "controls/EditEntier.h"
#include "controls/Edition.h"
#include "controls/EditionMasque.h"
#include "controls/EditionTelephones.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/MemoTexte.h"
#include "controls/OutilsFiches.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/UtilitairesControles.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "mail/CourrierHtml.h"
#include "mail_qt/EditionAdresseEmail.h"
#include "system/KVPath.h"

namespace {

constexpr TypeCodeChar CGlypheParametres = 0xE967;
constexpr int32_t CLargeurFicheCourrier = 620;

TKVSkinPanel* PanneauCourrier(TWinControl* AParent, const char* ANom) {
  TKVSkinPanel* p = CreerPanneauFiche(AParent);
  p->SetName(Utf8VersChaine(ANom));
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetTop(100000);
  return p;
}

TKVLabel* Etiquette(TWinControl* AParent, StringView ATexte, int32_t X, int32_t Y) {
  auto* l = Creer<TKVLabel>(AParent);
  l->SetParent(AParent);
  l->SetCaption(ATexte);
  l->SetAutoSize(true);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}

TKVLabel* Asterisque(TWinControl* AParent, int32_t X, int32_t Y) {
  TKVLabel* l = Etiquette(AParent, u"*", X, Y);
  l->Font().SetColor(CouleurRougeErreur(false));
  l->PoliceModifiee();
  return l;
}

String TexteDescription(const std::vector<String>& ALignes) {
  String r;
  for (size_t i = 0; i < ALignes.size(); ++i) {
    if (i > 0) r += u"\n";
    r += ALignes[i];
  }
  return r;
}

std::vector<String> LignesDescription(StringView ATexte) {
  std::vector<String> r;
  size_t d = 0;
  for (;;) {
    const size_t f = ATexte.find(u'\n', d);
    String l(ATexte.substr(d, f == StringView::npos ? StringView::npos : f - d));
    if (!l.empty() && l.back() == u'\r') l.pop_back();
    r.push_back(std::move(l));
    if (f == StringView::npos) break;
    d = f + 1;
  }
  return r;
}

}  // namespace

TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreFicheCourrierAssistance), 1) {
  SetName(u"FicheEnvoiCourrierAssistance");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(EchelleDPICanevas(CLargeurFicheCourrier));
  const int32_t m = EchelleDPICanevas(10);
  const int32_t h = EchelleDPICanevas(24);
  const int32_t LLargeur = EchelleDPICanevas(CLargeurFicheCourrier) - 2 * m;

  // The sender.
  PanelExpediteur = PanneauCourrier(this, "PanelExpediteur");
  LabelReference = Etiquette(PanelExpediteur, u"", m, m);
  LabelReference->Font().SetStyle({fsBold});
  LabelReference->PoliceModifiee();
  const int32_t LColonne = EchelleDPICanevas(150);
  int32_t y = m + h + EchelleDPICanevas(4);
  const auto Ligne = [&](const TChaineRessource& ALibelle, const char* ANom, bool AObligatoire) {
    Etiquette(PanelExpediteur, ChargerRessource(ALibelle), m, y + EchelleDPICanevas(4));
    if (AObligatoire) Asterisque(PanelExpediteur, LColonne - EchelleDPICanevas(12), y + EchelleDPICanevas(4));
    auto* e = Creer<TKVEdit>(PanelExpediteur);
    e->SetName(Utf8VersChaine(ANom));
    e->SetParent(PanelExpediteur);
    e->SetBounds(LColonne, y, LLargeur - LColonne + m, h);
    y += h + EchelleDPICanevas(6);
    return e;
  };
  EditNom = Ligne(SVotreNom, "EditNom", true);
  EditEmail = Ligne(SVotreEmail, "EditEmail", true);
  EditEtablissement = Ligne(SVotreEtablissement, "EditEtablissement", false);
  PanelTelephone = Creer<TKVTelephonesEdit>(PanelExpediteur);
  PanelTelephone->SetName(u"PanelTelephone");
  PanelTelephone->SetParent(PanelExpediteur);
  PanelTelephone->SetGenreTelephones(TypeGenresTelephones{TGTFixe, TGTMobile});
  PanelTelephone->SetGestionSMS(false);
  PanelTelephone->SetBounds(m, y, LLargeur, EchelleDPICanevas(64));
  // The dialling code before the number in each row (left-aligned fields keep their left order).
  for (TypeGenreTelephone g : {TGTFixe, TGTMobile})
    if (TPanelTelephoneEdition* r = PanelTelephone->Ligne(g)) {
      r->EditionIndicatif()->SetLeft(0);
      r->EditionNumero()->SetLeft(EchelleDPICanevas(400));
    }
  Asterisque(PanelExpediteur, m + EchelleDPICanevas(66), y);
  y += EchelleDPICanevas(64) + EchelleDPICanevas(6);
  PanelExpediteur->SetHeight(y);

  // The recipient.
  PanelDestinataire = PanneauCourrier(this, "PanelDestinataire");
  Etiquette(PanelDestinataire, ChargerRessource(SNomTechnicien), m, EchelleDPICanevas(4));
  EditNomContact = Creer<TKVEdit>(PanelDestinataire);
  EditNomContact->SetName(u"EditNomContact");
  EditNomContact->SetParent(PanelDestinataire);
  EditNomContact->SetBounds(EchelleDPICanevas(260), 0, LLargeur - EchelleDPICanevas(250), h);
  LabelAdresseDestinataire = Etiquette(PanelDestinataire, u"", m, h + EchelleDPICanevas(8));
  LabelAdresseDestinataire->Font().SetStyle({fsBold});
  LabelAdresseDestinataire->PoliceModifiee();
  LabelAdresseDestinataire->OnDblClick = [this](TComponent*) { LabelAdresseDestinataireDblClick(); };
  PanelDestinataire->SetHeight(2 * h + EchelleDPICanevas(12));

  // The subject.
  PanelObjet = PanneauCourrier(this, "PanelObjet");
  Etiquette(PanelObjet, ChargerRessource(SObjetQuestion), m, EchelleDPICanevas(4));
  EditObjet = Creer<TKVEdit>(PanelObjet);
  EditObjet->SetName(u"EditObjet");
  EditObjet->SetParent(PanelObjet);
  EditObjet->SetBounds(EchelleDPICanevas(60), 0, LLargeur - EchelleDPICanevas(50), h);
  PanelObjet->SetHeight(h + EchelleDPICanevas(8));

  // The description.
  PanelDescription = PanneauCourrier(this, "PanelDescription");
  TKVLabel* LDescription = Etiquette(PanelDescription, ChargerRessource(SDescriptionProbleme), m, 0);
  Asterisque(PanelDescription, m + LDescription->GetWidth() + EchelleDPICanevas(4), 0);
  MemoDescription = CreerMemoTexte(PanelDescription);
  MemoDescription->SetName(u"MemoDescription");
  MemoDescription->SetParent(PanelDescription);
  MemoDescription->SetBounds(m, EchelleDPICanevas(20), LLargeur, EchelleDPICanevas(150));
  PanelDescription->SetHeight(EchelleDPICanevas(176));

  // The simple attachments.
  PanelPiecesJointes = PanneauCourrier(this, "PanelPiecesJointes");
  Etiquette(PanelPiecesJointes, ChargerRessource(SEnvoyerEnPieceJointe), m, EchelleDPICanevas(2));
  for (size_t i = 0; i < CBPieceJointe.size(); ++i) {
    auto* c = Creer<TKVCheckBox>(PanelPiecesJointes);
    c->SetName(Format(u"CBPieceJointe%d", static_cast<int32_t>(i)));
    c->SetParent(PanelPiecesJointes);
    c->SetBounds(EchelleDPICanevas(180) + static_cast<int32_t>(i) * EchelleDPICanevas(210), 0, EchelleDPICanevas(200),
                 EchelleDPICanevas(20));
    c->OnClick = [this, i, c](TComponent*) {
      if (FCourrier && FIndicesPieces[i] < FCourrier->PiecesJointes().size())
        FCourrier->PiecesJointes()[FIndicesPieces[i]]->SetSelectionne(c->GetChecked());
    };
    CBPieceJointe[i] = c;
  }
  PanelPiecesJointes->SetHeight(EchelleDPICanevas(26));

  // The database copy and the temporary access.
  PanelAccesSAV = PanneauCourrier(this, "PanelAccesSAV");
  PanelEnvoiBase = PanneauCourrier(PanelAccesSAV, "PanelEnvoiBase");
  CBAvecBase = Creer<TKVCheckBox>(PanelEnvoiBase);
  CBAvecBase->SetName(u"CBAvecBase");
  CBAvecBase->SetParent(PanelEnvoiBase);
  CBAvecBase->SetCaption(ChargerRessource(SEnvoiCopieBase) + u" (" + ChargerRessource(SBaseIllisibleApresDelai) + u")");
  CBAvecBase->SetBounds(m, 0, LLargeur, EchelleDPICanevas(20));
  EditNomFichier = Creer<TKVEdit>(PanelEnvoiBase);
  EditNomFichier->SetName(u"EditNomFichier");
  EditNomFichier->SetParent(PanelEnvoiBase);
  EditNomFichier->SetBounds(EchelleDPICanevas(30), EchelleDPICanevas(24), LLargeur - EchelleDPICanevas(130), h);
  BtnParcourir = CreerBoutonFiche(PanelEnvoiBase, "BtnParcourir", ChargerRessource(SParcourir));
  BtnParcourir->SetBounds(LLargeur - EchelleDPICanevas(90), EchelleDPICanevas(24), EchelleDPICanevas(100), h);
  PanelEnvoiBase->SetHeight(EchelleDPICanevas(54));
  CBAvecBase->OnClick = [this](TComponent*) {
    if (!FCourrier) return;
    FCourrier->SetAvecBase(CBAvecBase->GetChecked());
    EditNomFichier->SetEnabled(CBAvecBase->GetChecked() && !FCourrier->EnvoiBaseMemoire());
    BtnParcourir->SetEnabled(CBAvecBase->GetChecked());
  };
  EditNomFichier->OnExit = [this](TComponent*) {
    if (!FCourrier || FOption != objBaseJointeAChoisir) return;
    const String LNom = Trim(EditNomFichier->GetText());
    if (LNom.empty() || TCourrierAssistance::VerificationExistenceBase(LNom)) {
      FCourrier->SetNomBase(LNom);
      if (!LNom.empty()) FCourrier->ActualiserVersionBase();
      return;
    }
    QWidget* LFocus = QApplication::focusWidget();
    if (LFocus != nullptr && (BtnParcourir->isAncestorOf(LFocus) || LFocus == BtnParcourir)) return;
    if (LFocus == nullptr || !(BtnAnnuler->isAncestorOf(LFocus) || LFocus == BtnAnnuler))
      AfficherErreurAvecTitre(ChargerRessource(SVerifierNomBase), ChargerRessource(SBaseInexistante));
    EditNomFichier->setFocus();
  };
  BtnParcourir->OnClick = [this](TComponent*) {
    if (!FCourrier) return;
    String LNom = Trim(EditNomFichier->GetText());
    const String LDossier = LNom.empty() ? FCourrier->EmplacementBaseParDefaut() : TPath::Dossier(LNom);
    if (!TKVDialogueFichiers::ChoisirFichierPourSauvegarde(LNom, FCourrier->FiltreRecherche(),
                                                           FCourrier->ExtensionBase(), LDossier, u"", u"",
                                                           TOpenOptions{ofFileMustExist}, this))
      return;
    FCourrier->SetNomBase(LNom);
    FCourrier->ActualiserVersionBase();
    EditNomFichier->SetText(LNom);
    CBAvecBase->SetEnabled(TCourrierAssistance::VerificationExistenceBase(LNom));
  };

  PanelAccesReseau = PanneauCourrier(PanelAccesSAV, "PanelAccesReseau");
  TKVLabel* LAutoriser = Etiquette(PanelAccesReseau, ChargerRessource(SAutoriserAccesSav), m, EchelleDPICanevas(4));
  EditNbJours = Creer<TKVEditEntier>(PanelAccesReseau);
  EditNbJours->SetName(u"EditNbJours");
  EditNbJours->SetParent(PanelAccesReseau);
  EditNbJours->SetBornes(false, 1, 365);
  EditNbJours->SetValeur(7);
  EditNbJours->SetBounds(m + LAutoriser->GetWidth() + EchelleDPICanevas(6), 0, EchelleDPICanevas(50), h);
  Etiquette(PanelAccesReseau, ChargerRessource(SJours), EditNbJours->GetLeft() + EchelleDPICanevas(56),
            EchelleDPICanevas(4));
  // "#RGPD" (white on the data-protection colour) and the help sheet on the enciphered copy.
  PanelRGPD = Creer<TKVSkinPanel>(PanelAccesReseau);
  PanelRGPD->SetName(u"PanelRGPD");
  PanelRGPD->SetParent(PanelAccesReseau);
  PanelRGPD->SetColor(TColor(76 | (99 << 8) | (136 << 16)));
  PanelRGPD->SetBounds(EditNbJours->GetLeft() + EchelleDPICanevas(100), 0, EchelleDPICanevas(70), h);
  TKVLabel* LRgpd = Etiquette(PanelRGPD, u"#RGPD", EchelleDPICanevas(6), EchelleDPICanevas(2));
  LRgpd->SetName(u"LabelRGPD");
  LRgpd->Font().SetColor(clWhite);
  LRgpd->Font().SetSize(12);
  LRgpd->Font().SetStyle({fsBold});
  LRgpd->PoliceModifiee();
  MFicheChiffrement = Creer<TKVFlatBoutonImage>(PanelAccesReseau);
  MFicheChiffrement->SetName(u"MFicheChiffrement");
  MFicheChiffrement->SetParent(PanelAccesReseau);
  MFicheChiffrement->SetAutosize(false);
  MFicheChiffrement->SetCaractereGlyphe(0xE967, clNone);
  MFicheChiffrement->SetBounds(PanelRGPD->GetLeft() + PanelRGPD->GetWidth() + EchelleDPICanevas(6), 0, h, h);
  MFicheChiffrement->OnClick = [](TComponent*) {
    TRef<IMonsieurFiche> LAide;
    if (TryGetExtension(LAide)) LAide->AfficherFiche(CCleFicheEnvoiBaseAssistance);
  };
  EditNbJours->OnChange = [this](TComponent*) {
    if (FPieceJointeAccesBase) FPieceJointeAccesBase->DefinirNombreJours(NombreJoursAcces());
  };
  const auto Case = [&](const char* ANom, const String& ATexte, int32_t AY) {
    auto* c = Creer<TKVCheckBox>(PanelAccesReseau);
    c->SetName(Utf8VersChaine(ANom));
    c->SetParent(PanelAccesReseau);
    c->SetCaption(ATexte);
    c->SetBounds(m, AY, LLargeur - EchelleDPICanevas(20), EchelleDPICanevas(20));
    return c;
  };
  CBAutoriserAccesEnTantQueMoiMeme =
      Case("CBAutoriserAccesEnTantQueMoiMeme",
           ChargerRessource(SEnTantQueMoiMeme) + u" : " + ChargerRessource(SAccesTemporaireBase) + u" (" +
               ChargerRessource(SAccesExpireApresDelai) + u")",
           EchelleDPICanevas(30));
  CBAutoriserAccesAutresPersonnes =
      Case("CBAutoriserAccesAutresPersonnes", ChargerRessource(SEnTantQuAutreUtilisateur), EchelleDPICanevas(54));
  CBAutoriserAccesAutresPersonnes->SetWidth(EchelleDPICanevas(240));
  // The choice of the other users: a menu of kinds filled by the host's selector, the chosen users listed beside.
  PopUpChoixGenreUtilisateur = Creer<TKVPopupMenu>(this);
  BtnChoixUtilisateur = CreerBoutonFiche(PanelAccesReseau, "BtnChoixUtilisateur", u"...");
  BtnChoixUtilisateur->SetBounds(EchelleDPICanevas(260), EchelleDPICanevas(54), EchelleDPICanevas(30),
                                 EchelleDPICanevas(20));
  BtnChoixUtilisateur->SetEnabled(false);
  BtnChoixUtilisateur->OnClick = [this](TComponent*) {
    const QPoint p = BtnChoixUtilisateur->mapToGlobal(QPoint(0, BtnChoixUtilisateur->height()));
    PopUpChoixGenreUtilisateur->PopupComponent = BtnChoixUtilisateur;
    PopUpChoixGenreUtilisateur->Popup(p.x(), p.y());
  };
  CBAttestationAutorisationsTiers =
      Case("CBAttestationAutorisationsTiers", ChargerRessource(SAttestationAutorisations), EchelleDPICanevas(78));
  LabelAsterisqueAttestationAutorisationsTiers = Asterisque(PanelAccesReseau, LLargeur, EchelleDPICanevas(78));
  LabelAsterisqueAttestationAutorisationsTiers->SetCaption(u"");
  CBAttestationAutorisationsTiers->SetEnabled(false);
  CBAutoriserAccesEnTantQueMoiMeme->OnClick = [this](TComponent*) {
    if (!FPieceJointeAccesBase) return;
    if (CBAutoriserAccesEnTantQueMoiMeme->GetChecked())
      FPieceJointeAccesBase->AutoriserAccesEnTantQueMoiMeme();
    else
      FPieceJointeAccesBase->RetirerAccesEnTantQueMoiMeme();
  };
  CBAutoriserAccesAutresPersonnes->OnClick = [this](TComponent*) {
    const bool LCoche = CBAutoriserAccesAutresPersonnes->GetChecked();
    BtnChoixUtilisateur->SetEnabled(LCoche);
    CBAttestationAutorisationsTiers->SetEnabled(LCoche);
    LabelAsterisqueAttestationAutorisationsTiers->SetCaption(LCoche ? u"*" : u"");
    if (!FPieceJointeAccesBase) return;
    if (LCoche)
      FPieceJointeAccesBase->AutoriserAccesAutresPersonnes();
    else
      FPieceJointeAccesBase->RetirerAccesAutresPersonnes();
  };
  FlwPanelListeAccesAutresPersonnes = Creer<TKVSkinPanel>(PanelAccesReseau);
  FlwPanelListeAccesAutresPersonnes->SetName(u"FlwPanelListeAccesAutresPersonnes");
  FlwPanelListeAccesAutresPersonnes->SetParent(PanelAccesReseau);
  FlwPanelListeAccesAutresPersonnes->SetBounds(EchelleDPICanevas(300), EchelleDPICanevas(54),
                                               LLargeur - EchelleDPICanevas(290), EchelleDPICanevas(20));
  PanelAccesReseau->SetHeight(EchelleDPICanevas(104));
  PanelAccesSAV->SetHeight(PanelEnvoiBase->GetHeight() + PanelAccesReseau->GetHeight());

  // The buttons.
  PanelBas = PanneauCourrier(this, "PanelBas");
  TKVLabel* LObligatoire = Etiquette(PanelBas, ChargerRessource(SChampsObligatoires), m, EchelleDPICanevas(4));
  LObligatoire->Font().SetColor(CouleurRougeErreur(false));
  LObligatoire->PoliceModifiee();
  BtnValider = CreerBoutonFiche(PanelBas, "BtnValider", ChargerRessource(SEnvoyer));
  BtnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  BtnAnnuler = CreerBoutonFiche(PanelBas, "BtnAnnuler", ChargerRessource(SAnnulerCourrier));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnListeToken = CreerBoutonFiche(PanelBas, "BtnListeToken", ChargerRessource(SRevoquerAccesTemporaires));
  BtnListeToken->OnClick = [this](TComponent*) { BtnListeTokenClick(); };
  BtnListeToken->SetVisible(false);
  BtnParametresAvances = Creer<TKVFlatBoutonImage>(PanelBas);
  BtnParametresAvances->SetName(u"BtnParametresAvances");
  BtnParametresAvances->SetParent(PanelBas);
  BtnParametresAvances->SetAutosize(false);
  BtnParametresAvances->SetCaractereGlyphe(CGlypheParametres, clNone);
  BtnParametresAvances->SetHint(ChargerRessource(SParametresAvances));
  BtnParametresAvances->SetBounds(m, EchelleDPICanevas(26), h, h);
  BtnParametresAvances->OnClick = [this](TComponent*) { BtnParametresAvancesClick(); };
  BtnParametresAvances->SetVisible(false);
  const int32_t LBoutonL = EchelleDPICanevas(96);
  BtnAnnuler->SetBounds(LLargeur + m - LBoutonL, EchelleDPICanevas(26), LBoutonL, h + EchelleDPICanevas(4));
  BtnValider->SetBounds(LLargeur + m - 2 * LBoutonL - EchelleDPICanevas(6), EchelleDPICanevas(26), LBoutonL,
                        h + EchelleDPICanevas(4));
  BtnListeToken->SetBounds(m + h + EchelleDPICanevas(8), EchelleDPICanevas(26), EchelleDPICanevas(200),
                           h + EchelleDPICanevas(4));
  PanelBas->SetHeight(EchelleDPICanevas(64));

  // Each input writes into the mail as it is left.
  EditNom->OnExit = [this](TComponent*) {
    if (!FCourrier) return;
    FCourrier->SetNomExpediteur(EditNom->GetText());
    if (FPieceJointeAccesBase) FPieceJointeAccesBase->DefinirNomDemandeur(FCourrier->NomExpediteur());
  };
  EditEmail->OnExit = [this](TComponent*) {
    if (!FCourrier) return;
    TUtilitaireAdresseEmail::EditerDesAdresses(EditEmail->GetText(), EditEmail);
    FCourrier->SetAdresseExpediteur(EditEmail->GetText());
  };
  EditEtablissement->OnExit = [this](TComponent*) {
    if (FCourrier) FCourrier->SetNomEtablissement(EditEtablissement->GetText());
  };
  EditNomContact->OnExit = [this](TComponent*) {
    if (FCourrier) FCourrier->SetNomContact(EditNomContact->GetText());
  };
  EditObjet->OnExit = [this](TComponent*) {
    if (FCourrier) FCourrier->SetObjetDemande(EditObjet->GetText());
  };
  MemoDescription->OnChange = [this](TComponent*) {
    if (!FCourrier) return;
    FCourrier->Description() = LignesDescription(MemoDescription->GetTexte());
    if (FPieceJointeAccesBase) FPieceJointeAccesBase->DefinirDescription(MemoDescription->GetTexte());
  };
  PanelTelephone->NumeroDuGenreChanged = [this](TypeGenreTelephone AGenre, StringView AValeur) {
    if (!FCourrier) return;
    TypeTelephone t;
    t.SetNumero(Trim(AValeur));
    if (AGenre == TGTFixe) FCourrier->SetTelephone(t);
    if (AGenre == TGTMobile) FCourrier->SetPortable(t);
  };
  PanelTelephone->IndicatifDuGenreChanged = [this](TypeGenreTelephone AGenre, StringView AValeur) {
    if (!FCourrier) return;
    TypeTelephone t;
    t.SetIndicatif(Trim(AValeur));
    if (AGenre == TGTFixe) FCourrier->SetTelephoneInd(t);
    if (AGenre == TGTMobile) FCourrier->SetPortableInd(t);
  };
}

void TFicheEnvoiCourrierAssistance::AfficherPanneau(TKVSkinPanel* APanneau, bool AVisible) {
  APanneau->SetVisible(AVisible);
  if (APanneau == PanelEnvoiBase || APanneau == PanelAccesReseau) {
    int32_t h = 0;
    for (TKVSkinPanel* p : {PanelEnvoiBase, PanelAccesReseau})
      if (p->GetVisible()) h += p->GetHeight();
    PanelAccesSAV->SetHeight(h);
    PanelAccesSAV->SetVisible(h > 0);
  }
}

void TFicheEnvoiCourrierAssistance::InitialiserFiche(TCourrierAssistanceUtile* ACourrier, TypeOptionBaseJointe AOption,
                                                     IGestionnaireListeTokenSAV* AGestionnaireListeToken) {
  FCourrier = ACourrier;
  FOption = AOption;
  FGestionnaireListeToken = AGestionnaireListeToken;
  BtnListeToken->SetVisible(AGestionnaireListeToken != nullptr && AGestionnaireListeToken->EstDisponible());
  BtnParametresAvances->SetVisible(ACourrier->StrategieMethodeEnvoi() == SME_PermettreChoix);
  AfficherPanneau(PanelEnvoiBase, AOption != objSansBaseJointe);
  AfficherPanneau(PanelPiecesJointes, !ACourrier->PiecesJointes().empty());
  AfficherPanneau(PanelAccesReseau, false);
  if (AOption != objBaseJointeAChoisir) {
    EditNomFichier->OnExit = nullptr;
    EditNomFichier->SetEnabled(false);
    BtnParcourir->SetEnabled(false);
    BtnParcourir->SetVisible(false);
  }
  size_t LCase = 0;
  const TypePiecesJointesCourrierAssistance& LPieces = ACourrier->PiecesJointes();
  for (size_t i = 0; i < LPieces.size(); ++i) {
    IPieceJointeCourrierAssistance* p = LPieces[i].Get();
    if (p == nullptr) continue;
    if (!p->PeutEtreSelectionne()) {
      if (TRef<IPieceJointeInfosAccesBaseClient> a = Supports<IPieceJointeInfosAccesBaseClient>(p)) {
        FPieceJointeAccesBase = a;
        AfficherPanneau(PanelAccesReseau, true);
        if (TRef<ISelecteurUtilisateur> s = Supports<ISelecteurUtilisateur>(p))
          s->InitialiserSelection(PopUpChoixGenreUtilisateur, FlwPanelListeAccesAutresPersonnes,
                                  CBAutoriserAccesEnTantQueMoiMeme);
        continue;
      }
    }
    if (LCase >= CBPieceJointe.size()) continue;
    FIndicesPieces[LCase] = i;
    TKVCheckBox* c = CBPieceJointe[LCase++];
    c->SetCaption(p->Description());
    c->SetEnabled(p->PeutEtreEnvoye());
    c->SetCheckedSansClick(p->GetSelectionne());
  }
  if (FPieceJointeAccesBase) CBAutoriserAccesEnTantQueMoiMeme->SetCheckedSansClick(true);
  for (size_t i = LCase; i < CBPieceJointe.size(); ++i) CBPieceJointe[i]->SetVisible(false);
  // The form's height follows the visible panels.
  int32_t h = 0;
  for (TKVSkinPanel* p :
       {PanelExpediteur, PanelDestinataire, PanelObjet, PanelDescription, PanelPiecesJointes, PanelAccesSAV, PanelBas})
    if (p->GetVisible()) h += p->GetHeight();
  SetClientHeight(h + EchelleDPICanevas(8));
}

void TFicheEnvoiCourrierAssistance::ActualiserDestinataire() {
  LabelAdresseDestinataire->SetCaption(Format(ChargerRessource(SADestinataire), {FCourrier->EmailContact()}));
}

void TFicheEnvoiCourrierAssistance::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  if (!FCourrier) return;
  EditNom->SetText(FCourrier->NomExpediteur());
  EditEtablissement->SetText(FCourrier->NomEtablissement());
  PanelTelephone->SetNumero(TGTFixe, FCourrier->Telephone().Numero());
  PanelTelephone->SetIndicatif(TGTFixe, FCourrier->Telephone().Indicatif());
  PanelTelephone->SetNumero(TGTMobile, FCourrier->Portable().Numero());
  PanelTelephone->SetIndicatif(TGTMobile, FCourrier->Portable().Indicatif());
  PanelTelephone->Disposer();
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->AdresseExpediteur(), EditEmail);
  LabelReference->SetCaption(Format(ChargerRessource(SDeReferenceClient), {FCourrier->NumeroClient()}));
  EditNomContact->SetText(FCourrier->NomContact());
  ActualiserDestinataire();
  EditObjet->SetText(FCourrier->ObjetDemande());
  MemoDescription->SetTexte(TexteDescription(FCourrier->Description()));
  const bool LBaseExiste = TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase());
  CBAvecBase->SetCheckedSansClick(FCourrier->AvecBase() && !FPieceJointeAccesBase && !FCourrier->NomBase().empty());
  CBAvecBase->SetEnabled(FOption == objBaseJointeAChoisir || LBaseExiste || FCourrier->EnvoiBaseMemoire());
  if (FOption == objBaseJointeEnMemoire)
    EditNomFichier->SetText(TPath::NomFichier(FCourrier->NomBase()));
  else if (FOption == objBaseJointeAChoisir)
    EditNomFichier->SetText(FCourrier->NomBase());
  const bool LCopie = FCourrier->AvecBase() && CBAvecBase->GetEnabled() && CBAvecBase->GetChecked();
  if (FOption == objBaseJointeAChoisir) {
    EditNomFichier->SetEnabled(LCopie && !FCourrier->EnvoiBaseMemoire());
    BtnParcourir->SetEnabled(LCopie);
  }
}

int32_t TFicheEnvoiCourrierAssistance::NombreJoursAcces() const { return EditNbJours->GetValeur(); }

TypeErreurConformiteInfos TFicheEnvoiCourrierAssistance::VerifierSaisie() {
  const TypeErreurConformiteInfos r = FCourrier->VerificationConformiteInfos();
  if (r != TECIAucun) return r;
  if (FPieceJointeAccesBase && FPieceJointeAccesBase->AttestationTiersRequise() &&
      !CBAttestationAutorisationsTiers->GetChecked())
    return TECIAutorisationsPersonnes;
  return TECIAucun;
}

void TFicheEnvoiCourrierAssistance::ErreurEtFocus(const TChaineRessource& AMessage, const TChaineRessource& ATitre,
                                                  QWidget* AFocus) {
  AfficherErreurAvecTitre(ChargerRessource(AMessage), ChargerRessource(ATitre));
  if (AFocus) AFocus->setFocus();
}

bool TFicheEnvoiCourrierAssistance::CloseQuery() {
  if (GetModalResult() != mrOk || !FCourrier) return TKVSkinForm::CloseQuery();
  // What is typed but not yet left goes into the mail first.
  for (TKVEdit* e : {EditNom, EditEmail, EditEtablissement, EditNomContact, EditObjet})
    if (e->OnExit) e->OnExit(e);
  if (!FCourrier->VerifierConnectionInternet()) return false;
  FCourrier->SetEmailContact(FCourrier->EmailContact());
  FCourrier->SetAvecBase(PanelEnvoiBase->GetVisible() && CBAvecBase->GetEnabled() && CBAvecBase->GetChecked());
  for (size_t i = 0; i < CBPieceJointe.size(); ++i) {
    TKVCheckBox* c = CBPieceJointe[i];
    if (!c->GetVisible() || FIndicesPieces[i] >= FCourrier->PiecesJointes().size()) continue;
    FCourrier->PiecesJointes()[FIndicesPieces[i]]->SetSelectionne(c->GetEnabled() && c->GetChecked());
  }
  if (FCourrier->AvecBase() && !FCourrier->EnvoiBaseMemoire() &&
      !TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase()) && FOption == objBaseJointeAChoisir &&
      PanelEnvoiBase->GetVisible()) {
    ErreurEtFocus(FCourrier->NomBase().empty() ? SRenseignerNomBase : SBaseNExistePas, SEnvoiImpossible,
                  EditNomFichier);
    return false;
  }
  if (!TOutilsAdresseMail::SontCorrectementFormees(FCourrier->AdresseExpediteur())) {
    ErreurEtFocus(SFormatEmailIncorrect, SEnvoiImpossible, EditEmail);
    return false;
  }
  QWidget* LFocus = nullptr;
  switch (VerifierSaisie()) {
    case TECIAucun:
      return TKVSkinForm::CloseQuery();
    case TECIDescription:
      LFocus = MemoDescription;
      break;
    case TECINomExpediteur:
      LFocus = EditNom;
      break;
    case TECITelephone:
      LFocus = PanelTelephone;
      break;
    case TECIEmail:
    case TECIEmailExp:
      LFocus = EditEmail;
      break;
    case TECIAutorisationsPersonnes:
      LFocus = CBAttestationAutorisationsTiers;
      break;
    case TECIBase:
      LFocus = EditNomFichier;
      break;
  }
  ErreurEtFocus(SChampObligatoireVide, SEnvoiImpossible, LFocus);
  return false;
}

void TFicheEnvoiCourrierAssistance::LabelAdresseDestinataireDblClick() {
  if (!FCourrier || !ShiftEtCtrlTenus()) return;
  auto* f = Creer<TFicheChangementAdresseContact>(this);
  f->AdresseContact = FCourrier->EmailContact();
  if (f->ShowModal() == mrOk) {
    FCourrier->SetEmailContact(f->AdresseContact);
    ActualiserDestinataire();
  }
  delete f;
}

void TFicheEnvoiCourrierAssistance::BtnParametresAvancesClick() {
  if (!FCourrier) return;
  auto* f = Creer<TFicheCourrierParamAvances>(this);
  f->ChoisirMethode(FCourrier->MethodeEnvoi());
  if (f->ShowModal() == mrOk) FCourrier->SetMethodeEnvoi(f->MethodeChoisie());
  delete f;
}

void TFicheEnvoiCourrierAssistance::BtnListeTokenClick() {
  if (!FGestionnaireListeToken) return;
  auto* f = Creer<TFicheListeTokenSAV>(this);
  f->SetGestionnaire(FGestionnaireListeToken);
  if (f->ShowModal() == mrOk) f->Appliquer();
  delete f;
}

// --- The route

TFicheCourrierParamAvances::TFicheCourrierParamAvances(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(SParametresAvances), 1) {
  SetName(u"FicheCourrierParamAvances");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(EchelleDPICanevas(460));
  TEmpileurControles LEmpileur(this, TMargins{10, 6, 10, 2});
  rbMethodeHttp = LEmpileur.Ajouter<TKVRadioButton>("rbMethodeHttp", 22);
  rbMethodeHttp->SetCaption(ChargerRessource(SEnvoyerParServiceWeb));
  rbMethodeSmtp = LEmpileur.Ajouter<TKVRadioButton>("rbMethodeSmtp", 22);
  rbMethodeSmtp->SetCaption(ChargerRessource(SEnvoyerParEmail));
  rbMethodeHttp->SetChecked(true);
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  btnAnnuler = CreerBoutonFiche(LBoutons, "btnAnnuler", ChargerRessource(SAnnulerCourrier));
  btnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnValider = CreerBoutonFiche(LBoutons, "btnValider", ChargerRessource(SValiderCourrier));
  btnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnValider, btnAnnuler}, true); };
  SetClientHeight(BasDesControles(this) + EchelleDPICanevas(48));
}

void TFicheCourrierParamAvances::ChoisirMethode(TCourrierAssistance::TypeMethodeEnvoi AMethode) {
  (AMethode == TCourrierAssistance::me_Smtp ? rbMethodeSmtp : rbMethodeHttp)->SetChecked(true);
}

TCourrierAssistance::TypeMethodeEnvoi TFicheCourrierParamAvances::MethodeChoisie() const {
  return rbMethodeSmtp->GetChecked() ? TCourrierAssistance::me_Smtp : TCourrierAssistance::me_Http;
}

// --- The recipient

TFicheChangementAdresseContact::TFicheChangementAdresseContact(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(SEmailDuDestinataire), 1) {
  SetName(u"FicheChangementAdresseContact");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(EchelleDPICanevas(420));
  TEmpileurControles LEmpileur(this, TMargins{10, 10, 10, 2});
  vazEmailContact = LEmpileur.Ajouter<TKVEdit>("vazEmailContact", 24);
  vazEmailContact->OnChange = [this](TComponent*) { AdresseContact = vazEmailContact->GetText(); };
  vazEmailContact->OnExit = [this](TComponent*) {
    TUtilitaireAdresseEmail::EditerDesAdresses(vazEmailContact->GetText(), vazEmailContact);
  };
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  btnCancel = CreerBoutonFiche(LBoutons, "btnCancel", ChargerRessource(SAnnulerCourrier));
  btnCancel->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnOk = CreerBoutonFiche(LBoutons, "btnOk", ChargerRessource(SValiderCourrier));
  btnOk->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnOk, btnCancel}, true); };
  SetClientHeight(BasDesControles(this) + EchelleDPICanevas(48));
}

void TFicheChangementAdresseContact::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  TUtilitaireAdresseEmail::EditerDesAdresses(AdresseContact, vazEmailContact);
}

bool TFicheChangementAdresseContact::CloseQuery() {
  AdresseContact = Trim(vazEmailContact->GetText());
  if (!TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(AdresseContact, vazEmailContact->Font(), true)) {
    vazEmailContact->PoliceModifiee();
    return false;
  }
  return TKVSkinForm::CloseQuery();
}

// --- Start-up

void InstallerEditionCourrierAssistance() {
  DeclarerEditionCourrierAssistance([](TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe AOption,
                                       IGestionnaireListeTokenSAV* AGestionnaire, int32_t& ANombreJours) {
    auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
    f->InitialiserFiche(&ACourrier, AOption, AGestionnaire);
    if (GPreparationFicheCourrierAssistance) GPreparationFicheCourrierAssistance(f);
    const bool LEnvoyer = f->ShowModal() == mrOk;
    ANombreJours = f->NombreJoursAcces();
    delete f;
    return LEnvoyer;
  });
  DeclarerVerificationAccesInternetAssistance([](ISessionsClientsHttp* ASessions, IAttente* AAttente) {
    return ASessions == nullptr || VerifierAccesInternet(ASessions, AAttente, CExigenceHttps, 0, {});
  });
}
