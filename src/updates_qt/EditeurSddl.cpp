/*
 * Turns an access list into allow and deny masks per account, lets the user change them with check
 * boxes, and builds a new list from the result. Editer stores the text and the offered rights,
 * then EditSecurity reads the descriptor back from the editor object, builds the model and shows
 * the window over its own copy of it. The text is rewritten only after OK on a window that
 * recorded a change. Grid rows are counted from 1 and FModele.Porteurs from 0, so the two
 * selection methods do the conversion. FMiseAJour stops box changes made by code from being taken
 * for the user's.
 */
#include "EditeurSddl.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "ColonnesAdminWindows.h"
#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/MessageSimple.h"
#include "configadmin/AdminConfigHttp.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/OutilsDialogues.h"
#include "drawing/CouleursControles.h"

namespace {

// The entries the window edits: explicit grants and refusals of an account, without object types.
bool EntreeEditable(const TypeEntreeAcl& e) {
  return (e.Type == u"A" || e.Type == u"D") && !(e.Drapeaux & CAceHerite) && e.GuidObjet.empty() &&
         e.GuidHeritage.empty();
}

}  // namespace

// Entries of the same account and kind are merged with OR: two grants with masks 1 and 2 become
// one account with Autorises 3. Their flags are merged the same way, so an account has one set of
// flags for its grants and one for its refusals. An entry that cannot be edited goes whole into
// Autres.
TypeModeleDroitsSddl TypeModeleDroitsSddl::Depuis(const TypeAcl& AAcl) {
  TypeModeleDroitsSddl r;
  for (const TypeEntreeAcl& e : AAcl.Entrees) {
    if (!EntreeEditable(e)) {
      r.Autres.push_back(e);
      continue;
    }
    // Accounts are compared by canonical SID, so two spellings of one SID share a row. A text that
    // SidCanonique does not recognise is kept as written.
    const String LSid = SidCanonique(e.Sid).empty() ? e.Sid : SidCanonique(e.Sid);
    auto it = std::find_if(r.Porteurs.begin(), r.Porteurs.end(), [&](const auto& p) { return p.Sid == LSid; });
    if (it == r.Porteurs.end()) {
      r.Porteurs.push_back({LSid});
      // The push_back may have moved the vector's elements, so the iterator is taken again before
      // it is used below.
      it = std::prev(r.Porteurs.end());
    }
    if (e.Type == u"A") {
      it->Autorises |= e.Masque;
      it->DrapeauxAutorisation |= e.Drapeaux;
    } else {
      it->Refuses |= e.Masque;
      it->DrapeauxRefus |= e.Drapeaux;
    }
  }
  return r;
}

// An account with Autorises 3 and Refuses 4 gives two entries, and its refusal comes before the
// grants of all accounts. An account whose two masks are zero writes nothing, so it disappears
// from the list. Presente is set even when no entry is left, which gives an empty list rather than
// an absent one.
TypeAcl TypeModeleDroitsSddl::VersAcl(const TypeAcl& AModele) const {
  TypeAcl r;
  r.Presente = true;
  r.Protegee = AModele.Protegee;
  r.HeritageAutomatique = AModele.HeritageAutomatique;
  r.HeritageRequis = AModele.HeritageRequis;
  for (const TypePorteurDroits& p : Porteurs)
    if (p.Refuses) r.Entrees.push_back({u"D", p.DrapeauxRefus, p.Refuses, {}, {}, p.Sid});
  for (const TypePorteurDroits& p : Porteurs)
    if (p.Autorises) r.Entrees.push_back({u"A", p.DrapeauxAutorisation, p.Autorises, {}, {}, p.Sid});
  r.Entrees.insert(r.Entrees.end(), Autres.begin(), Autres.end());
  return r;
}

// The first match wins: a SID or alias, then a group, then a user. A name borne by both a group
// and a user therefore gives the group's SID.
String SidDeNomSaisi(StringView ANom) {
  const String LNom = Trim(ANom);
  if (LNom.empty()) return {};
  if (String s = SidCanonique(LNom); !s.empty()) return s;
  const std::string n = ChaineVersUtf8(LNom);
  if (const group* g = ::getgrnam(n.c_str())) return SidGroupe(g->gr_gid);
  if (const passwd* p = ::getpwnam(n.c_str())) return SidUtilisateur(p->pw_uid);
  return {};
}

// --- The object the editor works on

int32_t TEditeurSddl::LireSecurite(TDescripteurSecurite& ADescripteur) const {
  // A text that cannot be parsed becomes an error code here; EditSecurity passes it on and Editer
  // raises it as an exception.
  try {
    ADescripteur = TDescripteurSecurite::Lire(FSddl);
    return 0;
  } catch (const EDescripteurSecurite&) {
    return EINVAL;
  }
}

int32_t TEditeurSddl::EcrireSecurite(const TDescripteurSecurite& ADescripteur) {
  // Only the access list comes back from the editor.
  TDescripteurSecurite d;
  d.Dacl = ADescripteur.Dacl;
  FSddl = d.Ecrire();
  return 0;
}

// The three fields must be set before EditSecurity, which reads them through the accessors. The
// result compares texts, not rights: a cancelled window leaves FSddl equal to ASddl and gives
// false, while the same rights written differently give true.
bool TEditeurSddl::Editer(TWinControl* AOwner, const String& ANomObjet, String& ASddl,
                          const TypeDroitsEditablesSddl& ADroits) {
  FNomObjet = ANomObjet;
  FSddl = ASddl;
  FDroits = ADroits;
  if (const int32_t e = EditSecurity(AOwner, this); e != 0)
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, e, u"EditSecurity");
  const bool r = FSddl != ASddl;
  ASddl = FSddl;
  return r;
}

int32_t EditSecurity(TWinControl* AOwner, TEditeurSddl* AEditeur) {
  TDescripteurSecurite d;
  if (const int32_t e = AEditeur->LireSecurite(d); e != 0) return e;
  std::unique_ptr<TFicheEditeurSddl> F(
      Creer<TFicheEditeurSddl>(AOwner, AEditeur, TypeModeleDroitsSddl::Depuis(d.Dacl)));
  if (TFicheEditeurSddl::SurPreparation) TFicheEditeurSddl::SurPreparation(F.get());
  // Without a recorded change the text is left exactly as it was, since writing it again could
  // alter its form even with the same rights.
  if (F->ShowModal() != mrOk || !F->Modifie()) return 0;
  TDescripteurSecurite LNouveau;
  LNouveau.Dacl = F->Modele().VersAcl(d.Dacl);
  return AEditeur->EcrireSecurite(LNouveau);
}

// --- The window

TFicheEditeurSddl::TFicheEditeurSddl(TComponent* AOwner, TEditeurSddl* AEditeur, TypeModeleDroitsSddl AModele)
    : TKVSkinForm(AOwner, 1), FEditeur(AEditeur), FModele(std::move(AModele)) {
  SetName(u"FicheEditeurSddl");
  SetBorderWidth(1);
  SetClientWidth(420);
  SetClientHeight(340);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetCaption(Format(ChargerRessource(STitreEditeurSddl), {FEditeur->NomObjet()}));

  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons");
  PanelBoutons->SetHeight(34);
  PanelBoutons->SetAlign(alBottom);
  BtnAnnuler = CreerBoutonDroite(PanelBoutons, u"BtnAnnuler", u"Annuler");
  BtnOK = CreerBoutonDroite(PanelBoutons, u"BtnOK", u"OK");
  BtnOK->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };

  // The rights of the selected account: one row per right, "Autoriser" and "Refuser" columns.
  const int32_t LHauteurDroits = 44 + 24 * static_cast<int32_t>(FEditeur->DroitsAcces().size());
  auto* LPanelDroits = CreerPanneauFiche(this, u"PanelDroits");
  // With two rights the height is 44 + 24 * 2 = 92: the captions are at the top and the rows start
  // at 28 and end at 76.
  LPanelDroits->SetHeight(LHauteurDroits);
  LPanelDroits->SetAlign(alBottom);
  LabelDroits = LibelleAdminWindows(LPanelDroits, u"LabelDroits", alNone, 20);
  LabelDroits->SetBounds(8, 4, 260, 20);
  auto* LAutoriser = LibelleAdminWindows(LPanelDroits, u"LabelAutoriser", alNone, 20);
  LAutoriser->SetCaption(ChargerRessource(SAutoriserEditeurSddl));
  LAutoriser->SetBounds(280, 4, 70, 20);
  auto* LRefuser = LibelleAdminWindows(LPanelDroits, u"LabelRefuser", alNone, 20);
  LRefuser->SetCaption(ChargerRessource(SRefuserEditeurSddl));
  LRefuser->SetBounds(350, 4, 70, 20);
  int32_t Y = 28;
  for (size_t i = 0; i < FEditeur->DroitsAcces().size(); ++i, Y += 24) {
    auto* L = LibelleAdminWindows(LPanelDroits, Format(u"LabelDroit%d", int32_t(i)), alNone, 20);
    L->SetCaption(FEditeur->DroitsAcces()[i].Nom);
    L->SetBounds(8, Y, 260, 20);
    TKVCheckBox* a = CaseAdminWindows(LPanelDroits, Format(u"CaseAutoriser%d", int32_t(i)), u"", 295, Y);
    TKVCheckBox* r = CaseAdminWindows(LPanelDroits, Format(u"CaseRefuser%d", int32_t(i)), u"", 365, Y);
    for (TKVCheckBox* c : {a, r}) c->SetWidth(24);
    // The index is captured by value and serves for the right's mask and for both box vectors, so
    // all three must keep the same order.
    a->OnClick = [this, i](TComponent*) { CaseChangee(i, true); };
    r->OnClick = [this, i](TComponent*) { CaseChangee(i, false); };
    CasesAutoriser.push_back(a);
    CasesRefuser.push_back(r);
  }

  // The accounts, then adding one by its name and removing the selected one.
  auto* LPanelAjout = CreerPanneauFiche(this, u"PanelAjout");
  LPanelAjout->SetHeight(32);
  LPanelAjout->SetAlign(alBottom);
  EditNouveauPorteur = Creer<TKVEdit>(LPanelAjout);
  EditNouveauPorteur->SetName(u"EditNouveauPorteur");
  EditNouveauPorteur->SetParent(LPanelAjout);
  EditNouveauPorteur->SetBounds(8, 5, 200, 22);
  BtnAjouter = CreerBoutonFiche(LPanelAjout, u"BtnAjouter", u"Ajouter...");
  BtnAjouter->SetBounds(216, 4, 95, 24);
  BtnSupprimer = CreerBoutonFiche(LPanelAjout, u"BtnSupprimer", u"Supprimer");
  BtnSupprimer->SetBounds(317, 4, 95, 24);
  // The typed name is cleared only on success, so that a misspelt one can be corrected.
  BtnAjouter->OnClick = [this](TComponent*) {
    if (AjouterPorteur(EditNouveauPorteur->GetText())) EditNouveauPorteur->SetText(String());
  };
  BtnSupprimer->OnClick = [this](TComponent*) { SupprimerPorteur(); };

  LabelPorteurs = LibelleAdminWindows(this, u"LabelPorteurs", alTop, 22);
  LabelPorteurs->SetCaption(ChargerRessource(SPorteursEditeurSddl));
  ListePorteurs = GrilleAdminWindows(this, u"ListePorteurs");
  AvecMargesDialogue(LabelPorteurs);
  AvecMargesDialogue(ListePorteurs);
  AjouterColonneTexte(ListePorteurs, u"Nom", u"Nom"_s, 400, [this](int32_t ALigne) {
    return size_t(ALigne) <= FModele.Porteurs.size() ? NomCompteDeSid(FModele.Porteurs[size_t(ALigne) - 1].Sid)
                                                     : String();
  });
  ListePorteurs->SetNombreLignes(static_cast<int32_t>(FModele.Porteurs.size()));
  // AfficherDroits is reached only through this handler, so it is set before the first account is
  // selected below.
  ListePorteurs->SurSelection = [this] { AfficherDroits(); };
  SelectionnerPorteur(FModele.Porteurs.empty() ? -1 : 0);
}

int32_t TFicheEditeurSddl::PorteurCourant() const { return ListePorteurs->LigneSelectionnee() - 1; }

void TFicheEditeurSddl::SelectionnerPorteur(int32_t AIndex) { ListePorteurs->SelectionnerLigne(AIndex + 1); }

// A box is ticked only when the account holds the whole mask of the right: with a mask of 3, an
// account that has only bit 1 shows it unticked. FMiseAJour is raised meanwhile because setting a
// box can call CaseChangee, which would write the display back into the model.
void TFicheEditeurSddl::AfficherDroits() {
  FMiseAJour = true;
  const int32_t p = PorteurCourant();
  const TypePorteurDroits* LPorteur = p >= 0 ? &FModele.Porteurs[size_t(p)] : nullptr;
  LabelDroits->SetCaption(
      LPorteur ? Format(ChargerRessource(SDroitsPorteurEditeurSddl), {NomCompteDeSid(LPorteur->Sid)}) : String());
  for (size_t i = 0; i < CasesAutoriser.size(); ++i) {
    const uint32_t m = FEditeur->DroitsAcces()[i].Masque;
    CasesAutoriser[i]->SetChecked(LPorteur && (LPorteur->Autorises & m) == m);
    CasesRefuser[i]->SetChecked(LPorteur && (LPorteur->Refuses & m) == m);
    CasesAutoriser[i]->SetEnabled(LPorteur != nullptr);
    CasesRefuser[i]->SetEnabled(LPorteur != nullptr);
  }
  BtnSupprimer->SetEnabled(LPorteur != nullptr);
  FMiseAJour = false;
}

// Only the bits of this right change, so bits that no box shows survive: Autorises 5 with the box
// of mask 4 unticked becomes 1.
void TFicheEditeurSddl::CaseChangee(size_t ADroit, bool AAutoriser) {
  const int32_t p = PorteurCourant();
  if (FMiseAJour || p < 0) return;
  TypePorteurDroits& LPorteur = FModele.Porteurs[size_t(p)];
  const uint32_t m = FEditeur->DroitsAcces()[ADroit].Masque;
  TKVCheckBox* LCase = (AAutoriser ? CasesAutoriser : CasesRefuser)[ADroit];
  uint32_t& LMasque = AAutoriser ? LPorteur.Autorises : LPorteur.Refuses;
  LMasque = LCase->GetChecked() ? (LMasque | m) : (LMasque & ~m);
  // A right is granted or refused, not both.
  if (LCase->GetChecked()) {
    (AAutoriser ? LPorteur.Refuses : LPorteur.Autorises) &= ~m;
    // Clearing the opposite box must not run this method again; its bits have already been removed
    // from the model.
    FMiseAJour = true;
    (AAutoriser ? CasesRefuser : CasesAutoriser)[ADroit]->SetChecked(false);
    FMiseAJour = false;
  }
  FModifie = true;
}

// A new account starts with both masks at zero, so VersAcl writes it only once a box has been
// ticked. A name that is already listed just selects its row and does not count as a change.
bool TFicheEditeurSddl::AjouterPorteur(StringView ANom) {
  const String LSid = SidDeNomSaisi(ANom);
  if (LSid.empty()) {
    AfficherErreur(Format(ChargerRessource(SNomIntrouvableEditeurSddl), {Trim(ANom)}));
    return false;
  }
  auto it = std::find_if(FModele.Porteurs.begin(), FModele.Porteurs.end(), [&](auto& p) { return p.Sid == LSid; });
  if (it == FModele.Porteurs.end()) {
    FModele.Porteurs.push_back({LSid});
    it = std::prev(FModele.Porteurs.end());
    ListePorteurs->SetNombreLignes(static_cast<int32_t>(FModele.Porteurs.size()));
    FModifie = true;
  }
  SelectionnerPorteur(static_cast<int32_t>(it - FModele.Porteurs.begin()));
  return true;
}

void TFicheEditeurSddl::SupprimerPorteur() {
  const int32_t p = PorteurCourant();
  if (p < 0) return;
  // Both masks of the account go, but entries of the same SID kept in Autres stay and are written
  // back.
  FModele.Porteurs.erase(FModele.Porteurs.begin() + p);
  ListePorteurs->SetNombreLignes(static_cast<int32_t>(FModele.Porteurs.size()));
  FModifie = true;
  // The account that moved into the freed place is selected, or the last one: after removing index
  // 2 of three, min(2, 1) gives 1.
  SelectionnerPorteur(FModele.Porteurs.empty() ? -1 : std::min<int32_t>(p, int32_t(FModele.Porteurs.size()) - 1));
}
