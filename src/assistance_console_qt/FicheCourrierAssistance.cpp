/*
 * Lets the user write a question to the assistance service, and holds two small dialogs for the
 * sending method and the recipient's address. InstallerEditionCourrierAssistance registers a
 * function that creates the form, ties it to a mail with InitialiserFiche, shows it and returns
 * whether to send; the sending itself is left to the caller. AvantAffichage copies the mail into
 * the controls, and the handlers write each input back as it is left or changed. FormCloseQuery
 * then stores what is still pending and checks it before "Envoyer" can end the modal loop.
 * FCourrier and FPieceJointeAccesBase are shared by nearly all of this and are empty until
 * InitialiserFiche has run.
 */
#include "FicheCourrierAssistance.h"

#include <QApplication>
#include <algorithm>
#include <filesystem>

#include <QFileDialog>

#include "FicheListeTokenSAV.h"
#include "application_qt/BouclePrincipaleQt.h"
#include "base/DictionnaireExtensions.h"
#include "base/EchappementSgml.h"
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
#include "controls/VisionneuseHtml.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "mail/CourrierHtml.h"
#include "mail_qt/EditionAdresseEmail.h"
#include "system/KVPath.h"

namespace {

constexpr TypeCodeChar CGlypheParametres = 0xE967;
constexpr int32_t CLargeurFicheCourrier = 620;

// The very large top puts a top-aligned panel below its existing siblings, so the order of the
// calls is the order on screen.
TKVSkinPanel* PanneauCourrier(TWinControl* AParent, const char* ANom) {
  TKVSkinPanel* p = CreerPanneauFiche(AParent);
  p->SetName(Utf8VersChaine(ANom));
  p->SetParent(AParent);
  p->SetAlign(alTop);
  p->SetTop(100000);
  return p;
}

// The label sizes itself to its caption, so callers can read GetWidth right after the call to
// place the next control.
TKVLabel* Etiquette(TWinControl* AParent, StringView ATexte, int32_t X, int32_t Y) {
  auto* l = Creer<TKVLabel>(AParent);
  l->SetParent(AParent);
  l->SetCaption(ATexte);
  l->SetAutoSize(true);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}

TKVLabel* Asterisque(TWinControl* AParent, StringView ANom, int32_t X, int32_t Y) {
  TKVLabel* l = Etiquette(AParent, u"*", X, Y);
  l->SetName(ANom);
  l->Font().SetColor(CouleurRougeErreur(false));
  l->PoliceModifiee();
  return l;
}

// A one-line HTML label: our text followed by an explanation in italics (both escaped).
TKVHTMLViewer* EtiquetteHtml(TWinControl* AParent, StringView ANom, const TChaineRessource& ATexte,
                             const TChaineRessource& AExplication) {
  auto* v = Creer<TKVHTMLViewer>(AParent);
  v->SetName(ANom);
  v->SetParent(AParent);
  v->SetParentColor(true);
  v->SetAutoScroll(false);
  // The two texts are escaped one by one because the parentheses and the italic tags around them
  // are real markup; escaping the finished string would show the tags as text.
  v->SetHTMLString(EchapperCaracteresSgml(ChargerRessource(ATexte), false) + u" (<i>" +
                   EchapperCaracteresSgml(ChargerRessource(AExplication), false) + u")</i>");
  return v;
}

// Joins with line feeds and adds none at the end: {"a", "", "b"} gives "a\n\nb". An empty list
// gives an empty text, which LignesDescription turns back into one empty line.
String TexteDescription(const std::vector<String>& ALignes) {
  String r;
  for (size_t i = 0; i < ALignes.size(); ++i) {
    if (i > 0) r += u"\n";
    r += ALignes[i];
  }
  return r;
}

// Splits at each line feed and drops one carriage return before it: "a\r\nb\n" gives "a", "b" and
// "". Empty lines are kept, and the result has at least one element even for an empty text.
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
  // Builds the panels from top to bottom and connects the handlers. No mail is attached yet, which
  // is why the handlers that write to it first test FCourrier or FPieceJointeAccesBase. Widths
  // that depend on the sender's labels are provisional until AvantAffichage.
  SetName(u"FicheEnvoiCourrierAssistance");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(EchelleDPICanevas(CLargeurFicheCourrier));
  const int32_t m = EchelleDPICanevas(10);
  const int32_t h = EchelleDPICanevas(24);
  // At scale 1 this is 620 - 20 = 600, so controls aligned on the right end at 610.
  const int32_t LLargeur = EchelleDPICanevas(CLargeurFicheCourrier) - 2 * m;

  // The sender.
  PanelExpediteur = PanneauCourrier(this, "PanelExpediteur");
  LabelReference = Etiquette(PanelExpediteur, u"", m, m);
  LabelReference->Font().SetStyle({fsBold});
  LabelReference->PoliceModifiee();
  const int32_t LColonne = EchelleDPICanevas(150);
  int32_t y = m + h + EchelleDPICanevas(4);
  // A labelled input; the edits are placed after the widest label when the form shows.
  const auto Ligne = [&](const TChaineRessource& ALibelle, StringView ANom, TKVLabel*& ALabel) {
    // The lambda advances the y it captured by reference, so the order of the calls stacks the
    // rows. At scale 1 they stand at 38, 68 and 98, and the telephones follow at 128.
    ALabel = Etiquette(PanelExpediteur, ChargerRessource(ALibelle), m, y + EchelleDPICanevas(4));
    ALabel->SetName(u"Label" + String(ANom));
    auto* e = Creer<TKVEdit>(PanelExpediteur);
    e->SetName(u"Edit" + String(ANom));
    e->SetParent(PanelExpediteur);
    e->SetBounds(LColonne, y, LLargeur - LColonne + m, h);
    y += h + EchelleDPICanevas(6);
    return e;
  };
  EditNom = Ligne(SVotreNom, u"Nom", LabelNom);
  // The x of 0 is provisional; AvantAffichage moves the asterisk beside the widest label.
  LabelAsterisqueNom = Asterisque(PanelExpediteur, u"LabelAsterisqueNom", 0, LabelNom->GetTop());
  EditEmail = Ligne(SVotreEmail, u"Email", LabelEmail);
  LabelAsterisqueEmail = Asterisque(PanelExpediteur, u"LabelAsterisqueEmail", 0, LabelEmail->GetTop());
  EditEtablissement = Ligne(SVotreEtablissement, u"Etablissement", LabelEtablissement);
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
  LabelAsterisqueTel = Asterisque(PanelExpediteur, u"LabelAsterisqueTel", m + EchelleDPICanevas(66), y);
  y += EchelleDPICanevas(64) + EchelleDPICanevas(6);
  PanelExpediteur->SetHeight(y);

  // The recipient.
  PanelDestinataire = PanneauCourrier(this, "PanelDestinataire");
  LabelNomContact = Etiquette(PanelDestinataire, ChargerRessource(SNomTechnicien), m, EchelleDPICanevas(4));
  LabelNomContact->SetName(u"LabelNomContact");
  EditNomContact = Creer<TKVEdit>(PanelDestinataire);
  EditNomContact->SetName(u"EditNomContact");
  EditNomContact->SetParent(PanelDestinataire);
  // At scale 1 the edit starts at 260 and is 350 wide, ending at 610. AvantAffichage later moves
  // its left edge to follow the label and keeps the right edge.
  EditNomContact->SetBounds(EchelleDPICanevas(260), 0, LLargeur - EchelleDPICanevas(250), h);
  LabelAdresseDestinataire = Etiquette(PanelDestinataire, u"", m, h + EchelleDPICanevas(8));
  LabelAdresseDestinataire->SetName(u"LabelAdresseDestinataire");
  EditAdresseDestinataire = Creer<TKVEdit>(PanelDestinataire);
  EditAdresseDestinataire->SetName(u"EditAdresseDestinataire");
  EditAdresseDestinataire->SetParent(PanelDestinataire);
  EditAdresseDestinataire->SetReadOnly(true);
  // The label shows the recipient, while this hidden edit is still filled by
  // ActualiserDestinataire.
  EditAdresseDestinataire->SetVisible(false);
  LabelAdresseDestinataire->Font().SetStyle({fsBold});
  LabelAdresseDestinataire->PoliceModifiee();
  LabelAdresseDestinataire->OnDblClick = [this](TComponent*) { LabelAdresseDestinataireDblClick(); };
  PanelDestinataire->SetHeight(2 * h + EchelleDPICanevas(12));

  // The subject.
  PanelObjet = PanneauCourrier(this, "PanelObjet");
  LabelObjet = Etiquette(PanelObjet, ChargerRessource(SObjetQuestion), m, EchelleDPICanevas(4));
  LabelObjet->SetName(u"LabelObjet");
  EditObjet = Creer<TKVEdit>(PanelObjet);
  EditObjet->SetName(u"EditObjet");
  EditObjet->SetParent(PanelObjet);
  EditObjet->SetBounds(EchelleDPICanevas(60), 0, LLargeur - EchelleDPICanevas(50), h);
  PanelObjet->SetHeight(h + EchelleDPICanevas(8));

  // The description.
  PanelDescription = PanneauCourrier(this, "PanelDescription");
  LabelDescription = Etiquette(PanelDescription, ChargerRessource(SDescriptionProbleme), m, 0);
  LabelDescription->SetName(u"LabelDescription");
  LabelAsterisqueDescription = Asterisque(PanelDescription, u"LabelAsterisqueDescription",
                                          m + LabelDescription->GetWidth() + EchelleDPICanevas(4), 0);
  MemoDescription = CreerMemoTexte(PanelDescription);
  MemoDescription->SetName(u"MemoDescription");
  MemoDescription->SetParent(PanelDescription);
  MemoDescription->SetBounds(m, EchelleDPICanevas(20), LLargeur, EchelleDPICanevas(150));
  PanelDescription->SetHeight(EchelleDPICanevas(176));

  // The simple attachments.
  PanelPiecesJointes = PanneauCourrier(this, "PanelPiecesJointes");
  LabelEnvoyerEnPieceJointe =
      Etiquette(PanelPiecesJointes, ChargerRessource(SEnvoyerEnPieceJointe), m, EchelleDPICanevas(2));
  LabelEnvoyerEnPieceJointe->SetName(u"LabelEnvoyerEnPieceJointe");
  for (size_t i = 0; i < CBPieceJointe.size(); ++i) {
    auto* c = Creer<TKVCheckBox>(PanelPiecesJointes);
    c->SetName(Format(u"CBPieceJointe%d", static_cast<int32_t>(i)));
    c->SetParent(PanelPiecesJointes);
    c->SetBounds(EchelleDPICanevas(180) + static_cast<int32_t>(i) * EchelleDPICanevas(210), 0, EchelleDPICanevas(200),
                 EchelleDPICanevas(20));
    // The box knows only its own position i. FIndicesPieces, filled by InitialiserFiche, gives the
    // matching index in the mail's attachments, which can differ because some attachments get no
    // box. An index beyond the list is ignored.
    c->OnClick = [this, i, c](TComponent*) {
      if (FCourrier && FIndicesPieces[i] < FCourrier->PiecesJointes().size())
        FCourrier->PiecesJointes()[FIndicesPieces[i]]->SetSelectionne(c->GetChecked());
    };
    CBPieceJointe[i] = c;
  }
  PanelPiecesJointes->SetHeight(EchelleDPICanevas(26));

  // The database copy and the temporary access.
  PanelAccesSAV = PanneauCourrier(this, "PanelAccesSAV");
  // Nested in PanelAccesSAV together with PanelAccesReseau; AfficherPanneau keeps the outer
  // panel's height equal to the sum of those shown.
  PanelEnvoiBase = PanneauCourrier(PanelAccesSAV, "PanelEnvoiBase");
  LabelEnvoiBase = EtiquetteHtml(PanelEnvoiBase, u"LabelEnvoiBase", SEnvoiCopieBase, SBaseIllisibleApresDelai);
  LabelEnvoiBase->SetBounds(m, 0, LLargeur, EchelleDPICanevas(20));
  CBAvecBase = Creer<TKVCheckBox>(PanelEnvoiBase);
  CBAvecBase->SetName(u"CBAvecBase");
  CBAvecBase->SetParent(PanelEnvoiBase);
  CBAvecBase->SetCaption(ChargerRessource(SJoindreLeFichier));
  CBAvecBase->SetBounds(m, EchelleDPICanevas(26), EchelleDPICanevas(140), EchelleDPICanevas(20));
  EditNomFichier = Creer<TKVEdit>(PanelEnvoiBase);
  EditNomFichier->SetName(u"EditNomFichier");
  EditNomFichier->SetParent(PanelEnvoiBase);
  // At scale 1 the edit runs from 156 to 504 and the browse button from 510 to 610, leaving a gap
  // of 6.
  EditNomFichier->SetBounds(m + EchelleDPICanevas(146), EchelleDPICanevas(24), LLargeur - EchelleDPICanevas(252), h);
  BtnParcourir = CreerBoutonFiche(PanelEnvoiBase, "BtnParcourir", ChargerRessource(SParcourir));
  BtnParcourir->SetBounds(LLargeur - EchelleDPICanevas(90), EchelleDPICanevas(24), EchelleDPICanevas(100), h);
  PanelEnvoiBase->SetHeight(EchelleDPICanevas(56));
  // Ticking the box opens the file name for typing, except when the mail sends the database from
  // memory.
  CBAvecBase->OnClick = [this](TComponent*) {
    if (!FCourrier) return;
    FCourrier->SetAvecBase(CBAvecBase->GetChecked());
    EditNomFichier->SetEnabled(CBAvecBase->GetChecked() && !FCourrier->EnvoiBaseMemoire());
    BtnParcourir->SetEnabled(CBAvecBase->GetChecked());
  };
  // Checks the typed file when the user leaves the edit, and only where a database is to be
  // chosen. An empty name is accepted and clears the one in the mail; an existing file is stored
  // and its version refreshed. For a missing file the mail keeps its former name.
  EditNomFichier->OnExit = [this](TComponent*) {
    if (!FCourrier || FOption != objBaseJointeAChoisir) return;
    const String LNom = Trim(EditNomFichier->GetText());
    if (LNom.empty() || TCourrierAssistance::VerificationExistenceBase(LNom)) {
      FCourrier->SetNomBase(LNom);
      // Has to follow SetNomBase so that the version belongs to the new file; with no file there
      // is nothing to refresh.
      if (!LNom.empty()) FCourrier->ActualiserVersionBase();
      return;
    }
    QWidget* LFocus = QApplication::focusWidget();
    // Going to the browse button is how a wrong name gets replaced, so neither a message nor a
    // return of the focus gets in the way.
    if (LFocus != nullptr && (BtnParcourir->isAncestorOf(LFocus) || LFocus == BtnParcourir)) return;
    // Moving to the cancel button spares the user the message, though the focus still returns to
    // the edit below.
    if (LFocus == nullptr || !(BtnAnnuler->isAncestorOf(LFocus) || LFocus == BtnAnnuler))
      AfficherErreurAvecTitre(ChargerRessource(SVerifierNomBase), ChargerRessource(SBaseInexistante));
    EditNomFichier->setFocus();
  };
  BtnParcourir->OnClick = [this](TComponent*) { BtnParcourirClick(); };

  PanelAccesReseau = PanneauCourrier(PanelAccesSAV, "PanelAccesReseau");
  // The length of the access: the label sizes itself, the days edit and "jours" follow it.
  PanelAutorisation = PanneauCourrier(PanelAccesReseau, "PanelAutorisation");
  PanelAutorisation->SetHeight(h + EchelleDPICanevas(4));
  LabelAutoriserAccesSAV = Etiquette(PanelAutorisation, ChargerRessource(SAutoriserAccesSav), m, EchelleDPICanevas(4));
  LabelAutoriserAccesSAV->SetName(u"LabelAutoriserAccesSAV");
  EditNbJours = Creer<TKVEditEntier>(PanelAutorisation);
  EditNbJours->SetName(u"EditNbJours");
  EditNbJours->SetParent(PanelAutorisation);
  // The access lasts from 1 to 365 days, with 7 proposed. NombreJoursAcces hands this value to the
  // attachment and to the caller of the form.
  EditNbJours->SetBornes(false, 1, 365);
  EditNbJours->SetValeur(7);
  // Placed from the label's real width, as are the "jours" label, the #RGPD panel and the help
  // button after it; this keeps the row together when the translated text or the font changes its
  // length.
  EditNbJours->SetBounds(m + LabelAutoriserAccesSAV->GetWidth() + EchelleDPICanevas(6), 0, EchelleDPICanevas(50), h);
  LabelNbJours = Etiquette(PanelAutorisation, ChargerRessource(SJours), EditNbJours->GetLeft() + EchelleDPICanevas(56),
                           EchelleDPICanevas(4));
  LabelNbJours->SetName(u"LabelNbJours");
  // "#RGPD" (white on the data-protection colour) and the help sheet on the enciphered copy.
  PanelRGPD = Creer<TKVSkinPanel>(PanelAutorisation);
  PanelRGPD->SetName(u"PanelRGPD");
  PanelRGPD->SetParent(PanelAutorisation);
  PanelRGPD->SetBounds(LabelNbJours->GetLeft() + LabelNbJours->GetWidth() + EchelleDPICanevas(10), 0,
                       EchelleDPICanevas(66), h);
  PanelRGPDFond = Creer<TKVSkinPanel>(PanelRGPD);
  PanelRGPDFond->SetName(u"PanelRGPDFond");
  PanelRGPDFond->SetParent(PanelRGPD);
  PanelRGPDFond->SetAlign(alClient);
  PanelRGPDFond->SetColor(TColor(76 | (99 << 8) | (136 << 16)));
  LabelRGPD = Etiquette(PanelRGPDFond, u"#RGPD", EchelleDPICanevas(6), EchelleDPICanevas(2));
  LabelRGPD->SetName(u"LabelRGPD");
  LabelRGPD->Font().SetColor(clWhite);
  LabelRGPD->Font().SetSize(12);
  LabelRGPD->Font().SetStyle({fsBold});
  LabelRGPD->PoliceModifiee();
  MFicheChiffrement = Creer<TKVFlatBoutonImage>(PanelAutorisation);
  MFicheChiffrement->SetName(u"MFicheChiffrement");
  MFicheChiffrement->SetParent(PanelAutorisation);
  MFicheChiffrement->SetAutosize(false);
  MFicheChiffrement->SetCaractereGlyphe(0xE967, clNone);
  MFicheChiffrement->SetBounds(PanelRGPD->GetLeft() + PanelRGPD->GetWidth() + EchelleDPICanevas(6), 0, h, h);
  MFicheChiffrement->OnClick = [](TComponent*) {
    TRef<IMonsieurFiche> LAide;
    // The help sheet comes from an optional extension; without it the click has no effect.
    if (TryGetExtension(LAide)) LAide->AfficherFiche(CCleFicheEnvoiBaseAssistance);
  };
  // Passes the new length on at once, so the attachment does not depend on the edit being left.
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
      Case("CBAutoriserAccesEnTantQueMoiMeme", ChargerRessource(SEnTantQueMoiMeme), EchelleDPICanevas(54));
  CBAutoriserAccesEnTantQueMoiMeme->SetWidth(EchelleDPICanevas(240));
  LabelEnvoiFichierCBC =
      EtiquetteHtml(PanelAccesReseau, u"LabelEnvoiFichierCBC", SAccesTemporaireBase, SAccesExpireApresDelai);
  LabelEnvoiFichierCBC->SetBounds(m, EchelleDPICanevas(32), LLargeur, EchelleDPICanevas(20));
  CBAutoriserAccesAutresPersonnes =
      Case("CBAutoriserAccesAutresPersonnes", ChargerRessource(SEnTantQuAutreUtilisateur), EchelleDPICanevas(78));
  // Narrower than the width set by Case, since the "..." button starts at 260 and the list of
  // chosen users at 300 on the same row. At scale 1 the box ends at 250.
  CBAutoriserAccesAutresPersonnes->SetWidth(EchelleDPICanevas(240));
  // The choice of the other users: a menu of kinds filled by the host's selector, the chosen users listed beside.
  PopUpChoixGenreUtilisateur = Creer<TKVPopupMenu>(this);
  BtnChoixUtilisateur = CreerBoutonFiche(PanelAccesReseau, "BtnChoixUtilisateur", u"...");
  BtnChoixUtilisateur->SetBounds(EchelleDPICanevas(260), EchelleDPICanevas(78), EchelleDPICanevas(30),
                                 EchelleDPICanevas(20));
  // Opens only while the box for the other persons is ticked.
  BtnChoixUtilisateur->SetEnabled(false);
  BtnChoixUtilisateur->OnClick = [this](TComponent*) {
    // Popup takes screen coordinates, so the button's lower left corner is converted first; the
    // menu then drops down just under the button.
    const QPoint p = BtnChoixUtilisateur->mapToGlobal(QPoint(0, BtnChoixUtilisateur->height()));
    PopUpChoixGenreUtilisateur->PopupComponent = BtnChoixUtilisateur;
    PopUpChoixGenreUtilisateur->Popup(p.x(), p.y());
  };
  CBAttestationAutorisationsTiers =
      Case("CBAttestationAutorisationsTiers", ChargerRessource(SAttestationAutorisations), EchelleDPICanevas(102));
  LabelAsterisqueAttestationAutorisationsTiers =
      Asterisque(PanelAccesReseau, u"LabelAsterisqueAttestationAutorisationsTiers", LLargeur, EchelleDPICanevas(102));
  // The label exists from the start but shows no star until the other persons' access is ticked,
  // because only then does the attestation count as mandatory.
  LabelAsterisqueAttestationAutorisationsTiers->SetCaption(u"");
  CBAttestationAutorisationsTiers->SetEnabled(false);
  CBAutoriserAccesEnTantQueMoiMeme->OnClick = [this](TComponent*) {
    if (!FPieceJointeAccesBase) return;
    if (CBAutoriserAccesEnTantQueMoiMeme->GetChecked())
      FPieceJointeAccesBase->AutoriserAccesEnTantQueMoiMeme();
    else
      FPieceJointeAccesBase->RetirerAccesEnTantQueMoiMeme();
  };
  // The dependent controls follow the tick before the test for an attachment, so they stay
  // consistent even when there is none to inform.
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
  FlwPanelListeAccesAutresPersonnes->SetBounds(EchelleDPICanevas(300), EchelleDPICanevas(78),
                                               LLargeur - EchelleDPICanevas(290), EchelleDPICanevas(20));
  // Row positions inside this panel are fixed: at scale 1 the last row starts at 102 and is 20
  // high, which leaves 4 pixels below it.
  PanelAccesReseau->SetHeight(EchelleDPICanevas(126));
  PanelAccesSAV->SetHeight(PanelEnvoiBase->GetHeight() + PanelAccesReseau->GetHeight());

  // The buttons.
  PanelBas = PanneauCourrier(this, "PanelBas");
  LabelObligatoire = Etiquette(PanelBas, ChargerRessource(SChampsObligatoires), m, EchelleDPICanevas(4));
  LabelObligatoire->SetName(u"LabelObligatoire");
  LabelObligatoire->Font().SetColor(CouleurRougeErreur(false));
  LabelObligatoire->PoliceModifiee();
  BtnValider = CreerBoutonFiche(PanelBas, "BtnValider", ChargerRessource(SEnvoyer));
  // The modal loop ends on the result alone: "Envoyer" checks first.
  BtnValider->OnClick = [this](TComponent*) {
    // mrOk is passed as an argument because GetModalResult() does not hold it yet at this point.
    if (FormCloseQuery(mrOk)) SetModalResult(mrOk);
  };
  BtnAnnuler = CreerBoutonFiche(PanelBas, "BtnAnnuler", ChargerRessource(SAnnulerCourrier));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnListeToken = CreerBoutonFiche(PanelBas, "BtnListeToken", ChargerRessource(SRevoquerAccesTemporaires));
  BtnListeToken->OnClick = [this](TComponent*) { BtnListeTokenClick(); };
  // Hidden until InitialiserFiche finds a manager that is available; the advanced settings button
  // likewise waits for a mail that permits the choice.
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
  // At scale 1 the cancel button runs from 514 to 610 and the send button from 412 to 508, with a
  // gap of 6 between them.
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
    // Passes the name as the mail now holds it rather than the raw text, so both carry the same
    // one.
    if (FPieceJointeAccesBase) FPieceJointeAccesBase->DefinirNomDemandeur(FCourrier->NomExpediteur());
  };
  EditEmail->OnExit = [this](TComponent*) {
    if (!FCourrier) return;
    // Comes before the text is read for the mail, so the mail receives what the edit holds after
    // this call.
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
  // Written on every change and not on leaving, unlike the edits, so FormCloseQuery has no pending
  // description to collect.
  MemoDescription->OnChange = [this](TComponent*) {
    if (!FCourrier) return;
    FCourrier->Description() = LignesDescription(MemoDescription->GetTexte());
    if (FPieceJointeAccesBase) FPieceJointeAccesBase->DefinirDescription(MemoDescription->GetTexte());
  };
  // The number and the dialling code arrive through separate callbacks and go to separate setters,
  // so t carries only the number here. Kinds other than fixed and mobile are ignored.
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

// Shows or hides a panel and, for the two nested ones, resizes their parent. At scale 1 both
// together give 56 + 126 = 182, the database copy alone 56, and with neither the parent is hidden.
// The form's own height is not touched, so InitialiserFiche computes it after its last call.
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

// Ties the form to a mail; call it once, before ShowModal. ACourrier must not be null and has to
// outlive the form, which keeps only the pointer. The token manager may be null, in which case its
// button stays hidden.
void TFicheEnvoiCourrierAssistance::InitialiserFiche(TCourrierAssistanceUtile* ACourrier, TypeOptionBaseJointe AOption,
                                                     IGestionnaireListeTokenSAV* AGestionnaireListeToken) {
  FCourrier = ACourrier;
  FOption = AOption;
  FGestionnaireListeToken = AGestionnaireListeToken;
  BtnListeToken->SetVisible(AGestionnaireListeToken != nullptr && AGestionnaireListeToken->EstDisponible());
  BtnParametresAvances->SetVisible(ACourrier->StrategieMethodeEnvoi() == SME_PermettreChoix);
  AfficherPanneau(PanelEnvoiBase, AOption != objSansBaseJointe);
  AfficherPanneau(PanelPiecesJointes, !ACourrier->PiecesJointes().empty());
  // Starts hidden and is shown again below only if an attachment giving access to the database is
  // found.
  AfficherPanneau(PanelAccesReseau, false);
  // With a database fixed in advance the user has no file to pick, so the name and the browse
  // button start disabled; AvantAffichage enables them only for objBaseJointeAChoisir.
  if (AOption != objBaseJointeAChoisir) {
    EditNomFichier->OnExit = nullptr;
    EditNomFichier->SetEnabled(false);
    BtnParcourir->SetEnabled(false);
    BtnParcourir->SetVisible(false);
  }
  // LCase counts the boxes handed out, separately from the index of the attachment. If attachment
  // 0 is the database access and attachment 1 a plain file, the first box gets the file and
  // FIndicesPieces[0] becomes 1.
  size_t LCase = 0;
  const TypePiecesJointesCourrierAssistance& LPieces = ACourrier->PiecesJointes();
  for (size_t i = 0; i < LPieces.size(); ++i) {
    IPieceJointeCourrierAssistance* p = LPieces[i].Get();
    if (p == nullptr) continue;
    // An attachment that cannot be selected and offers the access interface is driven by its own
    // panel, not by a box. One that cannot be selected but lacks that interface goes on to a box
    // like the others.
    if (!p->PeutEtreSelectionne()) {
      if (TRef<IPieceJointeInfosAccesBaseClient> a = Supports<IPieceJointeInfosAccesBaseClient>(p)) {
        FPieceJointeAccesBase = a;
        AfficherPanneau(PanelAccesReseau, true);
        // Choosing other users is an optional ability of the attachment; when present, it receives
        // the menu, the list panel and the "myself" box to work with.
        if (TRef<ISelecteurUtilisateur> s = Supports<ISelecteurUtilisateur>(p))
          s->InitialiserSelection(PopUpChoixGenreUtilisateur, FlwPanelListeAccesAutresPersonnes,
                                  CBAutoriserAccesEnTantQueMoiMeme);
        continue;
      }
    }
    // When the boxes are used up, further attachments keep the selection they came with. The loop
    // goes on rather than stopping, since the access attachment may come later in the list.
    if (LCase >= CBPieceJointe.size()) continue;
    FIndicesPieces[LCase] = i;
    TKVCheckBox* c = CBPieceJointe[LCase++];
    c->SetCaption(p->Description());
    c->SetEnabled(p->PeutEtreEnvoye());
    c->SetCheckedSansClick(p->GetSelectionne());
  }
  if (FPieceJointeAccesBase) CBAutoriserAccesEnTantQueMoiMeme->SetCheckedSansClick(true);
  // Hiding the unused boxes also matters on sending: FormCloseQuery skips invisible ones, whose
  // FIndicesPieces entry was not set here.
  for (size_t i = LCase; i < CBPieceJointe.size(); ++i) CBPieceJointe[i]->SetVisible(false);
  // The form's height follows the visible panels.
  int32_t h = 0;
  // The two nested panels are not listed because PanelAccesSAV already counts their heights.
  for (TKVSkinPanel* p :
       {PanelExpediteur, PanelDestinataire, PanelObjet, PanelDescription, PanelPiecesJointes, PanelAccesSAV, PanelBas})
    if (p->GetVisible()) h += p->GetHeight();
  SetClientHeight(h + EchelleDPICanevas(8));
}

// Needs a mail: both callers test FCourrier first. Call it after each change of the contact
// address so that the label and the hidden edit agree.
void TFicheEnvoiCourrierAssistance::ActualiserDestinataire() {
  LabelAdresseDestinataire->SetCaption(Format(ChargerRessource(SADestinataire), {FCourrier->EmailContact()}));
  TUtilitaireAdresseEmail::EditerDesAdresses(FCourrier->EmailContact(), EditAdresseDestinataire);
}

void TFicheEnvoiCourrierAssistance::BtnParcourirClick() {
  if (!FCourrier) return;
  const String LNom = Trim(EditNomFichier->GetText());
  // Made at the first use and then kept, so later openings reuse the same dialog; the form is its
  // parent and destroys it.
  if (OpenDialog == nullptr) {
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
  }
  QStringList LFiltres;
  // Turns each pair of name and patterns into Qt's form, where patterns are separated by blanks:
  // "Bases" with "*.a;*.b" becomes "Bases (*.a *.b)".
  for (const auto& [n, f] : TKVDialogueFichiers::TypesDuFiltre(FCourrier->FiltreRecherche()))
    LFiltres << ChaineVersQString(n) + QStringLiteral(" (") + ChaineVersQString(f).replace(u';', u' ') +
                    QStringLiteral(")");
  // Without any filter from the mail, all files are offered.
  OpenDialog->setNameFilters(LFiltres.isEmpty() ? QStringList{QStringLiteral("*")} : LFiltres);
  // The typed file's folder and name, else the folder proposed for the database kind.
  OpenDialog->setDirectory(
      ChaineVersQString(LNom.empty() ? FCourrier->EmplacementBaseParDefaut() : TPath::Dossier(LNom)));
  OpenDialog->selectFile(LNom.empty() ? QString() : ChaineVersQString(TPath::NomFichier(LNom)));
  // An optional hook that can adjust the dialog just before it opens.
  if (TKVDialogueFichiers::OnPreparation) TKVDialogueFichiers::OnPreparation(OpenDialog);
  // Must be a named variable: it has to live through exec() so that the end of the application
  // closes the dialog, and a temporary would be gone at once.
  const TConnexionFinApplication LArret(*OpenDialog, [this] { OpenDialog->reject(); });
  // On cancelling, the mail, the edit and the box stay as they were.
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const String LChoisi = QStringVersChaine(OpenDialog->selectedFiles().front());
  FCourrier->SetNomBase(LChoisi);
  // Reads the version of the file just stored, hence after SetNomBase.
  FCourrier->ActualiserVersionBase();
  EditNomFichier->SetText(LChoisi);
  CBAvecBase->SetEnabled(TCourrierAssistance::VerificationExistenceBase(LChoisi));
}

// Places the edits from the real label widths, then copies the mail into the controls. Without a
// mail only the inherited preparation is done and the constructor's placement remains.
void TFicheEnvoiCourrierAssistance::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  if (!FCourrier) return;
  // The sender's edits start after the widest of their labels (and its asterisk); the others after theirs.
  const int32_t m = EchelleDPICanevas(10);
  const int32_t LEcart = EchelleDPICanevas(6);
  // One common column for the three edits. At scale 1, if the widest label ends at 120, the
  // asterisks go to 122; with an asterisk 8 wide, the edits start at 120 + 8 + 6 + 2 = 136.
  int32_t LColonne = 0;
  for (TKVLabel* l : {LabelNom, LabelEmail, LabelEtablissement})
    LColonne = std::max(LColonne, l->GetLeft() + l->GetWidth());
  for (TKVLabel* a : {LabelAsterisqueNom, LabelAsterisqueEmail}) a->SetLeft(LColonne + EchelleDPICanevas(2));
  LColonne += LabelAsterisqueNom->GetWidth() + LEcart + EchelleDPICanevas(2);
  const int32_t LDroite = PanelExpediteur->GetClientWidth() - m;
  for (TKVEdit* e : {EditNom, EditEmail, EditEtablissement})
    e->SetBounds(LColonne, e->GetTop(), LDroite - LColonne, e->GetHeight());
  // Moves the edit's left edge to just after its label and stretches it to the common right edge
  // LDroite, keeping its top and height.
  const auto Apres = [&](TKVLabel* ALabel, TKVEdit* AEdit) {
    const int32_t x = ALabel->GetLeft() + ALabel->GetWidth() + LEcart;
    AEdit->SetBounds(x, AEdit->GetTop(), LDroite - x, AEdit->GetHeight());
  };
  Apres(LabelNomContact, EditNomContact);
  Apres(LabelObjet, EditObjet);
  EditAdresseDestinataire->SetTop(LabelAdresseDestinataire->GetTop());
  Apres(LabelAdresseDestinataire, EditAdresseDestinataire);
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
  // The box starts ticked only if the mail asks for the copy, a database is named and no access
  // attachment is present: with temporary access on offer, the copy is not proposed by default.
  CBAvecBase->SetCheckedSansClick(FCourrier->AvecBase() && !FPieceJointeAccesBase && !FCourrier->NomBase().empty());
  // Where the user can choose a file the box stays usable even without an existing one, since it
  // is the way to the edit and the browse button. Otherwise there must be an existing file or a
  // copy in memory.
  CBAvecBase->SetEnabled(FOption == objBaseJointeAChoisir || LBaseExiste || FCourrier->EnvoiBaseMemoire());
  // For a database in memory only the file name is shown; for one to be chosen the full path,
  // because the user can edit it and it is checked as typed. Other options leave the edit blank.
  if (FOption == objBaseJointeEnMemoire)
    EditNomFichier->SetText(TPath::NomFichier(FCourrier->NomBase()));
  else if (FOption == objBaseJointeAChoisir)
    EditNomFichier->SetText(FCourrier->NomBase());
  // The name and the browse button open under the same rule as in the box's OnClick, applied here
  // to the starting state.
  const bool LCopie = FCourrier->AvecBase() && CBAvecBase->GetEnabled() && CBAvecBase->GetChecked();
  if (FOption == objBaseJointeAChoisir) {
    EditNomFichier->SetEnabled(LCopie && !FCourrier->EnvoiBaseMemoire());
    BtnParcourir->SetEnabled(LCopie);
  }
}

int32_t TFicheEnvoiCourrierAssistance::NombreJoursAcces() const { return EditNbJours->GetValeur(); }

TypeErreurConformiteInfos TFicheEnvoiCourrierAssistance::VerifierSaisie() {
  // The mail's own checks come first and their error wins; the attestation is looked at only when
  // they find nothing. Needs a mail, which FormCloseQuery has tested.
  const TypeErreurConformiteInfos r = FCourrier->VerificationConformiteInfos();
  if (r != TECIAucun) return r;
  // The attestation counts only if the access attachment requires it, which is asked afresh at
  // each check since the chosen users can change.
  if (FPieceJointeAccesBase && FPieceJointeAccesBase->AttestationTiersRequise() &&
      !CBAttestationAutorisationsTiers->GetChecked())
    return TECIAutorisationsPersonnes;
  return TECIAucun;
}

void TFicheEnvoiCourrierAssistance::ErreurEtFocus(const TChaineRessource& AMessage, const TChaineRessource& ATitre,
                                                  QWidget* AFocus) {
  AfficherErreurAvecTitre(ChargerRessource(AMessage), ChargerRessource(ATitre));
  // The focus is set after the message has been closed, as the message window takes it while open.
  // A null control means message only.
  if (AFocus) AFocus->setFocus();
}

// Applies the same check when the form is closed by another way than the send button. If it
// refuses, the inherited check is not asked.
bool TFicheEnvoiCourrierAssistance::CloseQuery() {
  return FormCloseQuery(GetModalResult()) && TKVSkinForm::CloseQuery();
}

// Returns whether the form may close with this result. Only mrOk with a mail is checked;
// cancelling passes at once. It also brings the mail up to date, so the caller can send it as it
// stands after true. Each refusal below leaves the form open.
bool TFicheEnvoiCourrierAssistance::FormCloseQuery(TModalResult AResultat) {
  if (AResultat != mrOk || !FCourrier) return true;
  // What is typed but not yet left goes into the mail first.
  for (TKVEdit* e : {EditNom, EditEmail, EditEtablissement, EditNomContact, EditObjet})
    if (e->OnExit) e->OnExit(e);
  // Asked after the edits have been stored, so a refusal for want of a connection loses nothing
  // that was typed.
  if (!FCourrier->VerifierConnectionInternet()) return false;
  FCourrier->SetEmailContact(FCourrier->EmailContact());
  // Worked out again from the controls, because the mail may have arrived with the copy requested
  // while the panel is hidden or the box disabled. In both cases no copy is sent.
  FCourrier->SetAvecBase(PanelEnvoiBase->GetVisible() && CBAvecBase->GetEnabled() && CBAvecBase->GetChecked());
  for (size_t i = 0; i < CBPieceJointe.size(); ++i) {
    TKVCheckBox* c = CBPieceJointe[i];
    // Hidden boxes have no attachment of their own, so their stored index must not be used.
    if (!c->GetVisible() || FIndicesPieces[i] >= FCourrier->PiecesJointes().size()) continue;
    // A disabled box belongs to an attachment that cannot be sent, so it is deselected even if it
    // appears ticked.
    FCourrier->PiecesJointes()[FIndicesPieces[i]]->SetSelectionne(c->GetEnabled() && c->GetChecked());
  }
  // The file has to exist only when it is really needed from disk and the user is able to correct
  // the name here. A copy from memory is exempt.
  if (FCourrier->AvecBase() && !FCourrier->EnvoiBaseMemoire() &&
      !TCourrierAssistance::VerificationExistenceBase(FCourrier->NomBase()) && FOption == objBaseJointeAChoisir &&
      PanelEnvoiBase->GetVisible()) {
    // An empty name asks for one to be entered, while a name without a file is reported as
    // missing; both lead back to the edit.
    ErreurEtFocus(FCourrier->NomBase().empty() ? SRenseignerNomBase : SBaseNExistePas, SEnvoiImpossible,
                  EditNomFichier);
    return false;
  }
  // Tested apart from the required fields because it has its own message about the format.
  if (!TOutilsAdresseMail::SontCorrectementFormees(FCourrier->AdresseExpediteur())) {
    ErreurEtFocus(SFormatEmailIncorrect, SEnvoiImpossible, EditEmail);
    return false;
  }
  QWidget* LFocus = nullptr;
  // Turns the kind of error into the control to go to. The message below is the same for all of
  // them, so the focus is what tells the user which field is meant.
  switch (VerifierSaisie()) {
    case TECIAucun:
      return true;
    case TECIDescription:
      LFocus = MemoDescription;
      break;
    case TECINomExpediteur:
      LFocus = EditNom;
      break;
    case TECITelephone:
      LFocus = PanelTelephone;
      break;
    // Both address errors lead to the sender's address, the only one that can be typed in this
    // form.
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
  // A plain double click does nothing; Shift and Ctrl must be held to change the recipient.
  if (!FCourrier || !ShiftEtCtrlTenus()) return;
  auto* f = Creer<TFicheChangementAdresseContact>(this);
  f->AdresseContact = FCourrier->EmailContact();
  // The dialog works on its own copy in AdresseContact, so the mail changes only on mrOk. The
  // address is read before the dialog is deleted.
  if (f->ShowModal() == mrOk) {
    FCourrier->SetEmailContact(f->AdresseContact);
    ActualiserDestinataire();
  }
  delete f;
}

void TFicheEnvoiCourrierAssistance::BtnParametresAvancesClick() {
  if (!FCourrier) return;
  auto* f = Creer<TFicheCourrierParamAvances>(this);
  // Shows the mail's present method, replacing the default ticked in the dialog's constructor.
  f->ChoisirMethode(FCourrier->MethodeEnvoi());
  if (f->ShowModal() == mrOk) FCourrier->SetMethodeEnvoi(f->MethodeChoisie());
  delete f;
}

void TFicheEnvoiCourrierAssistance::BtnListeTokenClick() {
  if (!FGestionnaireListeToken) return;
  auto* f = Creer<TFicheListeTokenSAV>(this);
  f->SetGestionnaire(FGestionnaireListeToken);
  // Changes made in the list are applied only on mrOk, and before the form holding them is
  // deleted.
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
  // Sending by the web service is the default until ChoisirMethode says otherwise.
  rbMethodeHttp->SetChecked(true);
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  btnAnnuler = CreerBoutonFiche(LBoutons, "btnAnnuler", ChargerRessource(SAnnulerCourrier));
  btnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnValider = CreerBoutonFiche(LBoutons, "btnValider", ChargerRessource(SValiderCourrier));
  btnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  // The buttons have no fixed position; they are aligned again each time the panel changes size.
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnValider, btnAnnuler}, true); };
  // The extra 48 leaves room for the button panel of 40 and a gap of 8.
  SetClientHeight(BasDesControles(this) + EchelleDPICanevas(48));
}

// Anything other than me_Smtp ticks the web service, so one of the two buttons is ticked for every
// value. MethodeChoisie reads it back by the same rule.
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
  // Keeps AdresseContact in step with the typing; CloseQuery replaces it with the trimmed text at
  // the end.
  vazEmailContact->OnChange = [this](TComponent*) { AdresseContact = vazEmailContact->GetText(); };
  vazEmailContact->OnExit = [this](TComponent*) {
    TUtilitaireAdresseEmail::EditerDesAdresses(vazEmailContact->GetText(), vazEmailContact);
  };
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  btnCancel = CreerBoutonFiche(LBoutons, "btnCancel", ChargerRessource(SAnnulerCourrier));
  // Either button closes only when every address is well formed (the modal loop ends on the result alone).
  btnCancel->OnClick = [this](TComponent*) {
    if (CloseQuery()) SetModalResult(mrCancel);
  };
  btnOk = CreerBoutonFiche(LBoutons, "btnOk", ChargerRessource(SValiderCourrier));
  btnOk->OnClick = [this](TComponent*) {
    if (CloseQuery()) SetModalResult(mrOk);
  };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnOk, btnCancel}, true); };
  SetClientHeight(BasDesControles(this) + EchelleDPICanevas(48));
}

void TFicheChangementAdresseContact::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  // Shows the address that the opener put in AdresseContact between creating the dialog and
  // ShowModal.
  TUtilitaireAdresseEmail::EditerDesAdresses(AdresseContact, vazEmailContact);
}

// Stores the trimmed text, then checks the addresses; a refusal keeps the dialog open with the
// edit's font refreshed. AdresseContact is updated on cancelling too, but the opener reads it only
// after mrOk.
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
  // Registers how a mail is edited, so that the mail code needs no knowledge of this form. Call it
  // at start-up, before the first question is asked.
  DeclarerEditionCourrierAssistance([](TCourrierAssistanceUtile& ACourrier, TypeOptionBaseJointe AOption,
                                       IGestionnaireListeTokenSAV* AGestionnaire, int32_t& ANombreJours) {
    // The form has no owner, so it is deleted explicitly below, after its result and the number of
    // days have been read.
    auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
    f->InitialiserFiche(&ACourrier, AOption, AGestionnaire);
    // An optional hook that receives the form already filled by InitialiserFiche but not yet
    // shown.
    if (GPreparationFicheCourrierAssistance) GPreparationFicheCourrierAssistance(f);
    const bool LEnvoyer = f->ShowModal() == mrOk;
    // Handed back even when the user cancels; only the returned value says whether to send.
    ANombreJours = f->NombreJoursAcces();
    delete f;
    return LEnvoyer;
  });
  DeclarerVerificationAccesInternetAssistance([](ISessionsClientsHttp* ASessions, IAttente* AAttente) {
    // Without a session provider the check cannot be made and access is taken as given; otherwise
    // HTTPS access is required.
    return ASessions == nullptr || VerifierAccesInternet(ASessions, AAttente, CExigenceHttps, 0, {});
  });
}
