/*
 * Builds a form of three edits (host, port, designation) with an optional search row, and keeps
 * the Valider button in step with what they hold. Saisir creates the form, fills it through
 * Initialiser, shows it modally and reads the edits back only when it ends with mrOk. That result
 * comes from the button or from RechercherServeurUDP, which copies a found server into the edits
 * and closes the form itself. Both ways depend on VerifierPort, so the port text can be converted
 * on return. FServeurUDP remembers the found server until the host or port no longer matches it.
 */
#include "FicheSaisieConnexionClient.h"

#include <QApplication>

#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "communication/AdresseIP.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheRechercheServeurParUDP.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"

namespace {

// The edits share their left edge and height. Each is placed 4 pixels above its label's top (34
// for 38, 62 for 66, 90 for 94), so a moved label needs its edit moved too.
TKVEdit* CreerEditionConnexion(TWinControl* AParent, StringView ANom, int32_t Y, int32_t ALargeur) {
  auto* E = Creer<TKVEdit>(AParent);
  E->SetName(ANom);
  E->SetParent(AParent);
  E->SetBounds(230, Y, ALargeur, 22);
  return E;
}

int32_t HauteurAvecMarges(const TControl* AControle) {
  return AControle->GetHeight() + AControle->GetMargins().Top + AControle->GetMargins().Bottom;
}

}  // namespace

TFicheSaisieConnexionClient::TFicheSaisieConnexionClient(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreModifierServeur), 1) {
  PreparerFicheDecouverte(this, u"FicheSaisieConnexionClient", 470, 220);
  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons", alBottom, 40);
  BtnAnnuler = CreerBoutonFiche(PanelBoutons, u"BtnAnnuler", ChargerRessource(SBoutonAnnulerConnexion));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(PanelBoutons, u"BtnValider", ChargerRessource(SBoutonValiderConnexion));
  // The handler tests the enabled state itself, so calling OnClick on an incomplete form ends
  // nothing.
  BtnValider->OnClick = [this](TComponent*) {
    if (BtnValider->GetEnabled()) SetModalResult(mrOk);
  };
  PanelBoutons->OnResize = [this](TComponent*) { AlignerBoutons({BtnAnnuler, BtnValider}, true); };

  PanelSaisieManuelle = CreerPanneauFiche(this, u"PanelSaisieManuelle", alTop, 120);
  LabelExplications = CreerLibelleFiche(PanelSaisieManuelle, u"LabelExplications",
                                        ChargerRessource(SExplicationsConnexionDirecte), 10, 8);
  LabelNomDomaine =
      CreerLibelleFiche(PanelSaisieManuelle, u"LabelNomDomaine", ChargerRessource(SLibelleNomDomaine), 20, 38);
  LabelPort = CreerLibelleFiche(PanelSaisieManuelle, u"LabelPort", ChargerRessource(SLibellePortTCP), 20, 66);
  LabelDescription =
      CreerLibelleFiche(PanelSaisieManuelle, u"LabelDescription", ChargerRessource(SLibelleDesignation), 20, 94);
  EditNomDHote = CreerEditionConnexion(PanelSaisieManuelle, u"EditNomDHote", 34, 220);
  EditPort = CreerEditionConnexion(PanelSaisieManuelle, u"EditPort", 62, 80);
  EditDescription = CreerEditionConnexion(PanelSaisieManuelle, u"EditDescription", 90, 220);
  for (TKVEdit* E : {EditNomDHote, EditPort, EditDescription}) E->OnChange = [this](TComponent*) { OnEditChange(); };
  EditPort->OnExit = [this](TComponent*) { EditPortExit(); };
  EditNomDHote->OnExit = [this](TComponent*) { EditNomDHoteExit(); };

  PanelRechercheUDP = CreerPanneauFiche(this, u"PanelRechercheUDP", alTop, 40);
  LabelRechercherServeurUDP = CreerLibelleFiche(PanelRechercheUDP, u"LabelRechercherServeurUDP",
                                                ChargerRessource(SRechercherServeurUDP), 10, 12);
  // The label must have its text's width before the button is placed to its right; the left of 0
  // given to the button is only provisional.
  LabelRechercherServeurUDP->SetAutoSize(true);
  BtnRechercherServeurUDP = Creer<TKVFlatBoutonImage>(PanelRechercheUDP);
  BtnRechercherServeurUDP->SetName(u"BtnRechercherServeurUDP");
  BtnRechercherServeurUDP->SetParent(PanelRechercheUDP);
  BtnRechercherServeurUDP->SetBounds(0, 6, 28, 28);
  AppliquerImageRecherche(BtnRechercherServeurUDP);
  PlacerADroiteDe(BtnRechercherServeurUDP, LabelRechercherServeurUDP, 10);
  BtnRechercherServeurUDP->OnClick = [this](TComponent*) { RechercherServeurUDP(); };

  // The defaults, version precision and kinds are read from the form when the search runs, not
  // here, so Initialiser can set them after construction.
  Rechercher = [this](TypeParametresRechercheUDP& ACourants, TypeAffichageServeurUDP& AServeur) {
    return TFicheRechercheServeurParUDP::Rechercher(ACourants, FParametresUDPParDefaut, FInformationApplication.Get(),
                                                    true, FPrecisionVersion, FGenresProduits, FGenresApplications,
                                                    ChargerRessource(SBoutonSelectionner), AServeur);
  };
}

bool TFicheSaisieConnexionClient::Saisir(IInformationApplication* AInformationApplication,
                                         const TypeParametresRechercheUDP& ADefautsUDP,
                                         TypeParametresRechercheUDP& ACourantsUDP, bool AAvecRechercheUDP,
                                         int32_t APrecisionVersion, uint32_t AGenresProduits,
                                         uint32_t AGenresApplications, const std::vector<uint16_t>& APortsInterdits,
                                         TypeSaisieConnexionClient& AValeurs,
                                         const std::function<void(TFicheSaisieConnexionClient*)>& AAvantAffichage) {
  const String LDescriptionInitiale = AValeurs.Description;
  auto* F = Creer<TFicheSaisieConnexionClient>(nullptr);
  // Runs on every way out, cancelling and exceptions included. The settings live in the form, so
  // they are copied before it is deleted.
  const auto LLiberer = SurSortie([&] {
    ACourantsUDP = F->FParametresUDP;
    delete F;
  });
  F->Initialiser(AInformationApplication, ADefautsUDP, ACourantsUDP, AAvecRechercheUDP, APrecisionVersion,
                 AGenresProduits, AGenresApplications, APortsInterdits, AValeurs);
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return false;
  // AValeurs is written only after mrOk, so a cancelled dialog leaves the caller's values as they
  // were.
  TypeSaisieConnexionClient r;
  r.Adresse = Trim(F->EditNomDHote->GetText());
  r.Port = PortDepuisChaine(Trim(F->EditPort->GetText()));
  // Once a server has been taken from the search, the designation edit is ignored for the rest of
  // the dialog, even if the search did not close it.
  r.Description = F->FServeurUDPChoisi ? LDescriptionInitiale : F->EditDescription->GetText();
  AValeurs = r;
  return true;
}

void TFicheSaisieConnexionClient::Initialiser(IInformationApplication* AInformationApplication,
                                              const TypeParametresRechercheUDP& ADefautsUDP,
                                              const TypeParametresRechercheUDP& ACourantsUDP, bool AAvecRechercheUDP,
                                              int32_t APrecisionVersion, uint32_t AGenresProduits,
                                              uint32_t AGenresApplications,
                                              const std::vector<uint16_t>& APortsInterdits,
                                              const TypeSaisieConnexionClient& AValeurs) {
  FInformationApplication = TRef(AInformationApplication);
  FParametresUDPParDefaut = ADefautsUDP;
  FParametresUDP = ACourantsUDP;
  FAvecRechercheUDP = AAvecRechercheUDP;
  FPrecisionVersion = APrecisionVersion;
  FGenresProduits = AGenresProduits;
  FGenresApplications = AGenresApplications;
  FPortsInterdits = APortsInterdits;
  SetCaption(ChargerRessource(STitreModifierServeur));
  PanelRechercheUDP->SetVisible(AAvecRechercheUDP);
  // The form is fitted to the panels in use: panels 120, 40 and 40 high without margins give 200,
  // or 160 when the search row is hidden.
  int32_t h = HauteurAvecMarges(PanelSaisieManuelle) + HauteurAvecMarges(PanelBoutons);
  if (AAvecRechercheUDP) h += HauteurAvecMarges(PanelRechercheUDP);
  SetClientHeight(h);
  EditNomDHote->SetText(AValeurs.Adresse);
  EditPort->SetText(PortEnChaine(AValeurs.Port));
  EditDescription->SetText(AValeurs.Description);
  AlignerBoutons({BtnAnnuler, BtnValider}, true);
  // The button's first state is computed from the values just loaded, so a form opened with
  // complete, valid values can be validated at once.
  OnEditChange();
}

// An empty port is refused without a message, even when AAfficher is true. The test of the message
// is separate from the result, because an accepted port can also come with a text to show.
bool TFicheSaisieConnexionClient::VerifierPort(bool AAfficher) {
  const String LTexte = Trim(EditPort->GetText());
  if (LTexte.empty()) return false;
  int32_t LPort = 0;
  String LMessage;
  // The forbidden ports are passed with their last index, not their count: three ports give 2 and
  // an empty list gives -1. The cast comes before the subtraction, so the empty case stays signed
  // instead of wrapping.
  const bool r = VerifierPortTexte(LTexte, false, FPortsInterdits.data(),
                                   static_cast<int32_t>(FPortsInterdits.size()) - 1, LPort, LMessage);
  if (AAfficher && !LMessage.empty()) AfficherInformation(LMessage);
  return r;
}

// Host and port are trimmed before the test, so spaces alone do not count; the designation is
// taken as typed. The port is checked silently because this runs while the user is still typing.
void TFicheSaisieConnexionClient::OnEditChange() {
  BtnValider->SetEnabled(!Trim(EditNomDHote->GetText()).empty() && !Trim(EditPort->GetText()).empty() &&
                         !EditDescription->GetText().empty() && VerifierPort(false));
}

void TFicheSaisieConnexionClient::EditPortExit() {
  const QWidget* f = QApplication::focusWidget();
  // Focus going to the cancel button, or to a widget inside it, skips the check; otherwise a wrong
  // port would pull the focus back and hinder cancelling.
  if (f != nullptr && (f == BtnAnnuler || BtnAnnuler->isAncestorOf(f))) return;
  if (VerifierPort(true)) {
    // A port other than the found server's means the form no longer describes that server: with
    // 5000 found and 5001 typed, FServeurUDP is emptied. FServeurUDPChoisi is not touched.
    if (EditPort->GetText() != PortEnChaine(FServeurUDP.PortTCP)) FServeurUDP = TypeAffichageServeurUDP{};
  } else {
    EditPort->SetFocus();
  }
}

void TFicheSaisieConnexionClient::EditNomDHoteExit() {
  if (EditNomDHote->GetText() != FServeurUDP.Hote) FServeurUDP = TypeAffichageServeurUDP{};
}

void TFicheSaisieConnexionClient::RechercherServeurUDP() {
  // The search works directly on FParametresUDP, so its settings are kept even when no server is
  // chosen and the edits stay unchanged.
  TypeAffichageServeurUDP s;
  if (!Rechercher(FParametresUDP, s)) return;
  EditNomDHote->SetText(s.Hote);
  EditPort->SetText(PortEnChaine(s.PortTCP));
  FServeurUDP = s;
  FServeurUDPChoisi = true;
  OnEditChange();
  // A server that answers with a port that cannot be used is not taken: its message, the dialog stays.
  if (VerifierPort(true)) SetModalResult(mrOk);
}
