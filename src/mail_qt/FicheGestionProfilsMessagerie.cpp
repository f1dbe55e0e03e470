/*
 * Runs a modal dialog that edits a list of named mail-sending profiles and, once accepted, sends
 * the differences to a profile service. The dialog works on a local table whose rows stay in name
 * order and carry a status, so cancelling sends no profile change. The selected index ties the
 * list, the table and the settings frame together. Because the frame holds its own values, they
 * have to be written back into the table before the index or the row order changes. The list's
 * column paints the names and passes the typed ones to the dialog.
 */
#include "FicheGestionProfilsMessagerie.h"

#include <algorithm>

#include "FicheConfigOAuthSmtp.h"
#include "FrameParametresMessagerie.h"
#include "OutilsFichesMessagerie.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "grid_qt/EditeursListe.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

// Two names clash when ComparerTexteLocale finds them equal, even if their characters differ. The
// row at ASauf is skipped so that a profile can be renamed to a variant of its own name; passing
// the row count skips none.
bool TAffichageProfilMessagerie::NomPris(StringView ANom, size_t ASauf) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (i != ASauf && ComparerTexteLocale(FLignes[i].Profil.Nom, ANom, false, false) == 0) return true;
  return false;
}

// Uses the same comparison as NomPris. Any call may move rows, so an index or a reference held
// across it may then designate another profile.
void TAffichageProfilMessagerie::Trier() {
  std::stable_sort(FLignes.begin(), FLignes.end(),
                   [](const TypeAffProfilMessagerie& A, const TypeAffProfilMessagerie& B) {
                     return ComparerTexteLocale(A.Profil.Nom, B.Profil.Nom, false, false) < 0;
                   });
}

// On a name already taken, returns false and leaves the table as it was. The status comes with the
// row: SMP_NonModifie for a profile read from the service, SMP_Cree for one made in the dialog.
bool TAffichageProfilMessagerie::Ajouter(const TypeAffProfilMessagerie& ALigne) {
  if (NomPris(ALigne.Profil.Nom, FLignes.size())) return false;
  FLignes.push_back(ALigne);
  Trier();
  return true;
}

bool TAffichageProfilMessagerie::Renommer(size_t AIndice, StringView ANom) {
  if (NomPris(ANom, AIndice)) return false;
  TypeAffProfilMessagerie& l = FLignes.at(AIndice);
  l.Profil.Nom = String(ANom);
  // A created row stays SMP_Cree, because the service does not know it yet: created then renamed,
  // it gives one AjouterProfil call with the final name and no ModifierProfil. The status is set
  // before Trier, after which l may refer to another profile.
  if (l.Statut != SMP_Cree) l.Statut = SMP_Modifie;
  Trier();
  return true;
}

void TAffichageProfilMessagerie::ModifierConfig(size_t AIndice, const TypeConfigSmtp& AConfig) {
  TypeAffProfilMessagerie& l = FLignes.at(AIndice);
  // ValiderFrame comes here on each change of row, edited or not. Without this test, merely
  // looking at a profile would mark it modified and send it to the service.
  if (l.Profil.ConfigSmtp.Equals(AConfig)) return;
  l.Profil.ConfigSmtp = AConfig.Dupliquer();
  if (l.Statut != SMP_Cree) l.Statut = SMP_Modifie;
}

void TAffichageProfilMessagerie::Supprimer(size_t AIndice) {
  const TypeAffProfilMessagerie& l = FLignes.at(AIndice);
  // A profile made in the dialog was never stored: nothing to delete on the server.
  if (l.Statut != SMP_Cree) FSupprimes.push_back(l.Profil.Identifiant);
  // The erase comes last because l refers to the erased element; its identifier has to be copied
  // into FSupprimes first.
  FLignes.erase(FLignes.begin() + static_cast<std::ptrdiff_t>(AIndice));
}

// Exact comparison, unlike NomPris: callers pass the name as it is stored in the row. Returns -1
// when no row bears it.
int32_t TAffichageProfilMessagerie::Indice(StringView ANom) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (FLignes[i].Profil.Nom == ANom) return static_cast<int32_t>(i);
  return -1;
}

// Turns the statuses into service calls and returns the number of calls that failed, with one
// message for each in AMessages. The table keeps its statuses, so a second call would send the
// same changes again.
int32_t TAffichageProfilMessagerie::Appliquer(IServiceProfilsMessagerie* AService,
                                              std::vector<String>& AMessages) const {
  int32_t LEchecs = 0;
  auto Appeler = [&](const std::function<void()>& AAppel) {
    try {
      AAppel();
      return true;
    } catch (const Exception& E) {
      // A grave exception is not counted as a failure: it leaves Appliquer at once, and the calls
      // that would have followed are not made.
      if (EstGraveNePasIgnorer(E)) throw;
      ++LEchecs;
      AMessages.push_back(E.Message());
      return false;
    }
  };
  // Deletions go before additions and modifications, so a name freed by a deleted profile can be
  // taken again by a new or renamed one in the same session.
  for (const String& LIdentifiant : FSupprimes)
    if (!Appeler([&] { AService->SupprimerProfil(LIdentifiant); })) break;
  for (const TypeAffProfilMessagerie& l : FLignes) {
    if (l.Statut == SMP_Cree)
      Appeler([&] { AService->AjouterProfil(l.Profil); });
    else if (l.Statut == SMP_Modifie)
      Appeler([&] { AService->ModifierProfil(l.Profil.Identifiant, l.Profil); });
  }
  return LEchecs;
}

namespace {
// Gives both the frame's first content and the configuration of a new profile, so the two start
// from the same values.
TypeParametresSmtp ParametresDefautProfils() {
  TypeParametresSmtp p;
  p.InitialiserValeursChiffrees();
  return p;
}
}  // namespace

TFicheGestionProfilsMessagerie::TFicheGestionProfilsMessagerie(TComponent* AOwner,
                                                               IInformationApplication* AInformation,
                                                               TSessionClientsHttp* ASessions, IAttente* AAttente,
                                                               bool AAvecAnciennesVersionsTLS)
    : TKVSkinForm(AOwner, ChargerRessource(STitreGestionProfils), 1) {
  SetName(u"FicheGestionProfilsMessagerie");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  PanelBoutons = CreerPanneauFiche(this);
  PanelBoutons->SetName(u"PanelBoutons");
  PanelBoutons->SetParent(this);
  PanelBoutons->SetHeight(40);
  PanelBoutons->SetAlign(alBottom);
  BtnAnnuler = CreerBoutonFiche(PanelBoutons, "BtnAnnuler", ChargerRessource(SBoutonAnnulerMessagerie));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(PanelBoutons, "BtnValider", ChargerRessource(SBoutonValiderMessagerie));
  BtnValider->OnClick = [this](TComponent*) {
    // The last edits are still in the frame alone at this point; closing without this call would
    // lose them.
    ValiderFrame();
    SetModalResult(mrOk);
  };
  PanelBoutons->OnResize = [this](TComponent*) { AlignerBoutons({BtnValider, BtnAnnuler}, true); };

  PanelListe = CreerPanneauFiche(this);
  PanelListe->SetName(u"PanelListe");
  PanelListe->SetParent(this);
  PanelListe->SetWidth(220);
  PanelListe->SetAlign(alLeft);
  ListeProfils = Creer<TKVSkinListe>(PanelListe);
  ListeProfils->SetName(u"ListeProfils");
  ListeProfils->SetParent(PanelListe);
  ListeProfils->SetAlign(alClient);
  ListeProfils->Grille()->Peinture().SetLibellesCreation(ChargerRessource(SNouveauProfilEnvoi),
                                                         ChargerRessource(SNouveauProfilEnvoi), 0);
  ListeProfils->ViderColonnes();
  {
    auto LColonne = std::make_unique<TInfoColProfilMessagerie>(this, ListeProfils->Grille(), 200);
    // The pointer is taken before the column is moved into the list, which owns it from then on;
    // ColProfil only refers to it.
    ColProfil = LColonne.get();
    ListeProfils->AjouterColonne(std::move(LColonne));
  }
  ListeProfils->SetScrollBars(ssVertical);
  // What the frame holds goes into its row before another row or the creation row is taken.
  // (The list's own refresh selects the row the frame is about to show: nothing to write then.)
  ListeProfils->SurRequeteCreation = [this](TObjetControle*, const TListCoord&) {
    if (!FRafraichissement) ValiderFrame();
    return true;
  };
  ListeProfils->SurRequeteSelection = [this](TObjetControle*, const TListCoord&) {
    if (!FRafraichissement) ValiderFrame();
    return true;
  };
  // One profile at a time: no second creation row follows; once the grid has put its current cell
  // back, the new profile becomes the selected row.
  ListeProfils->SurTerminerCreation = [](TOrvikListe*) { return false; };
  ListeProfils->SurTerminerEdition = [this](TOrvikListe*) {
    const int32_t i = FSelectionApresEdition;
    // Reset before selecting, so that one request serves one end of edition; -1 means that none is
    // pending.
    FSelectionApresEdition = -1;
    if (i >= 0) Selectionner(i);
  };
  ListeProfils->SurSelection = [this](TComponent*) { SurSelection(); };
  ListeProfils->SurSuppression = [this](TComponent*) { SupprimerSelection(); };
  // A dragged row is captioned with its name.
  ListeProfils->OnDragTitle = [this](TObjetControle*, int32_t, int32_t ARow) {
    const int32_t i = ColProfil->IndiceDeLigne(ARow);
    return i >= 0 ? FTable.Ligne(static_cast<size_t>(i)).Profil.Nom : String();
  };

  PanelParametres = CreerPanneauFiche(this);
  PanelParametres->SetName(u"PanelParametres");
  PanelParametres->SetParent(this);
  PanelParametres->SetShowCaption(true);
  PanelParametres->SetCaption(ChargerRessource(SSelectionnerProfil));
  Frame = Creer<TFrameParametresMessagerie>(this, AInformation, ASessions, AAttente, ParametresDefautProfils(),
                                            AAvecAnciennesVersionsTLS);
  Frame->SetParent(PanelParametres);
  Frame->SetVisible(false);
  // The dialog takes its size from the frame's own dimensions, so this has to precede the alClient
  // alignments, after which the frame follows its panel instead.
  SetClientWidth(PanelListe->GetWidth() + Frame->GetWidth());
  SetClientHeight(Frame->GetHeight() + PanelBoutons->GetHeight());
  PanelParametres->SetAlign(alClient);
  Frame->SetAlign(alClient);
  // Comes last because it uses the list, its column and the settings panel. The dialog starts
  // locked; Gerer then sets the real mode.
  SetEditionAutorisee(false);
}

// With editing, the title and creation rows and the edit options; without, the title row only.
void TFicheGestionProfilsMessagerie::SetEditionAutorisee(bool AValeur) {
  FEditionAutorisee = AValeur;
  if (AValeur)
    ListeProfils->Grille()->Tailles().SetRQTOptions({AvecCreation, AvecSuppression, AvecModification});
  else
    ListeProfils->Grille()->Tailles().SetRQTOptions({});
  ListeProfils->SetFixedRows(AValeur ? 2 : 1);
  if (AValeur) ListeProfils->Grille()->TablesColonnes().SetOrdreEditionCreation(ColProfil->Numero, 0);
  PanelParametres->SetEnabled(AValeur);
  Rafraichir();
}

void TFicheGestionProfilsMessagerie::DoShow() {
  TKVSkinForm::DoShow();
  Rafraichir();
}

// Rebuilds the list's rows and selection from the table and FSelection. The flag keeps the list's
// own events from writing the frame back or changing FSelection meanwhile, and is lowered on every
// exit, exceptions included. The frame is not reloaded here: that is left to the caller.
void TFicheGestionProfilsMessagerie::Rafraichir() {
  FRafraichissement = true;
  const auto LFin = SurSortie([this] { FRafraichissement = false; });
  if (FSelection >= static_cast<int32_t>(FTable.Nombre())) FSelection = -1;
  ListeProfils->ViderSelection();
  ListeProfils->SetNombreLignes(static_cast<int32_t>(FTable.Nombre()), 0, 0);
  if (FSelection >= 0) {
    const uint32_t LLigne = static_cast<uint32_t>(FSelection) + 1;
    ListeProfils->Grille()->Selection().AppliquerLignesSelectionnees({&LLigne, 1});
  }
  ListeProfils->Invalidate();
}

void TFicheGestionProfilsMessagerie::SurSelection() {
  if (FRafraichissement) return;
  const TypeEnsemble<uint32_t>& s = ListeProfils->Grille()->LignesSelectionnees();
  const int32_t i = s.Count() == 1 ? static_cast<int32_t>(s.GetValue(0)) - 1 : -1;
  FSelection = i >= 0 && static_cast<size_t>(i) < FTable.Nombre() ? i : -1;
  Frame->SetVisible(FSelection >= 0);
  if (FSelection >= 0) Frame->SetConfigSmtp(FTable.Ligne(static_cast<size_t>(FSelection)).Profil.ConfigSmtp);
}

void TFicheGestionProfilsMessagerie::Selectionner(int32_t AIndice) {
  ValiderFrame();
  FSelection = AIndice >= 0 && static_cast<size_t>(AIndice) < FTable.Nombre() ? AIndice : -1;
  Rafraichir();
  // SurSelection returns at once during Rafraichir, so the frame has to be shown and loaded here.
  Frame->SetVisible(FSelection >= 0);
  if (FSelection >= 0) Frame->SetConfigSmtp(FTable.Ligne(static_cast<size_t>(FSelection)).Profil.ConfigSmtp);
}

void TFicheGestionProfilsMessagerie::ValiderFrame() {
  // A hidden frame does not hold the settings of the selected row, and writing them back would
  // overwrite that profile.
  if (FSelection < 0 || !Frame->GetVisible()) return;
  FTable.ModifierConfig(static_cast<size_t>(FSelection), Frame->GetConfigSmtp());
}

// Receives the name typed in the list, for a new profile or for the row at AIndice. A name that is
// empty once trimmed, or typed while editing is not allowed, changes nothing and the list is
// simply redrawn.
void TFicheGestionProfilsMessagerie::ValiderNom(bool ACreation, int32_t AIndice, StringView ANom) {
  const String LNom = Trim(ANom);
  if (!FEditionAutorisee || LNom.empty()) {
    Rafraichir();
    return;
  }
  if (ACreation) {
    TypeAffProfilMessagerie l;
    l.Profil.Nom = LNom;
    l.Profil.ConfigSmtp = ParametresDefautProfils().ConfigSmtp;
    l.Statut = SMP_Cree;
    if (!FTable.Ajouter(l)) {
      AfficherErreur(ChargerRessource(SProfilExisteDeja));
      Rafraichir();
      return;
    }
    Selectionner(FTable.Indice(LNom));
    return;
  }
  if (AIndice < 0 || static_cast<size_t>(AIndice) >= FTable.Nombre()) return;
  // An unchanged name must not mark the profile modified. The comparison is exact, so a change of
  // case alone goes on to Renommer.
  if (FTable.Ligne(static_cast<size_t>(AIndice)).Profil.Nom == LNom) return;
  // Has to run before Renommer, whose sort could leave FSelection on another profile, which would
  // then receive the frame's settings.
  ValiderFrame();
  // The rows are kept in name order: the selection follows its profile by name.
  const String LSelection = FSelection >= 0 ? FTable.Ligne(static_cast<size_t>(FSelection)).Profil.Nom : String();
  const bool LRenommee = FTable.Renommer(static_cast<size_t>(AIndice), LNom);
  if (!LRenommee) AfficherErreur(ChargerRessource(SProfilExisteDeja));
  // With A, B, C and B selected at index 1, renaming A to D gives B, C, D and the selection moves
  // to 0. Renaming B itself to D gives A, C, D, and the new name is looked up, giving 2. After a
  // refusal the old name still holds.
  if (FSelection >= 0) FSelection = FTable.Indice(FSelection == AIndice && LRenommee ? LNom : LSelection);
  Rafraichir();
}

// The selection is dropped and the frame hidden at once, since the same index now designates the
// next profile, or none.
void TFicheGestionProfilsMessagerie::SupprimerSelection() {
  if (FSelection >= 0) FTable.Supprimer(static_cast<size_t>(FSelection));
  FSelection = -1;
  Frame->SetVisible(false);
  Rafraichir();
}

// --- The list's column

TInfoColProfilMessagerie::TInfoColProfilMessagerie(TFicheGestionProfilsMessagerie* AFiche, TOrvikListe* AGrille,
                                                   int32_t ALargeur)
    : TKVInfoColonneClientGraphique(AGrille, u"Nom", ChargerRessource(SNomProfil), ChargerRessource(SNomProfil),
                                    ALargeur, String(), true, nullptr),
      FFiche(AFiche) {
  SetEditable(true);
}

// Converts a grid row into a table index, or -1 for the title row, the creation row and rows past
// the end. With editing there are two fixed rows, so row 2 is index 0; without, row 1 is.
int32_t TInfoColProfilMessagerie::IndiceDeLigne(int32_t ARow) const {
  TOrvikListe* g = GetGrille();
  const int32_t i = ARow - (g != nullptr ? g->Tailles().GetFixedRows() : 0);
  return i >= 0 && static_cast<size_t>(i) < FFiche->Table().Nombre() ? i : -1;
}

void TInfoColProfilMessagerie::DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  if (g == nullptr) return;
  g->Peintres().FillStdCell(ARect, AEtat);
  g->Peintres().DrawStdCell(ARect, TitreLong, AEtat, taLeftJustify, {TFontStyle::fsBold}, clNone, bsClear);
}

void TInfoColProfilMessagerie::DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) {
  TOrvikListe* g = GetGrille();
  if (g == nullptr) return;
  const int32_t i = IndiceDeLigne(ARow);
  g->Peintres().FillStdCell(ARect, AEtat);
  g->Peintres().DrawStdCell(ARect, i >= 0 ? FFiche->Table().Ligne(static_cast<size_t>(i)).Profil.Nom : String(), AEtat,
                            taLeftJustify, {}, clNone, bsClear);
}

// The name typed in place: empty on the creation row, the row's name on a row.
void TInfoColProfilMessagerie::AppliquerProcedureEdition(int32_t ACol, int32_t ARow,
                                                         TypeToucheDeValidation& AToucheFinale,
                                                         bool& AContinuerEdition) {
  AContinuerEdition = false;
  TOrvikListe* g = GetGrille();
  if (g == nullptr || !FFiche->EditionAutorisee()) return;
  // The creation row is the last fixed row: row 1 when there are two. Without the AvecCreation
  // option that place is the title row, hence the test on the option.
  const bool LCreation = g->Tailles().GetRQTOptions().Contient(AvecCreation) && ARow == g->Tailles().GetFixedRows() - 1;
  const int32_t i = IndiceDeLigne(ARow);
  if (!LCreation && i < 0) return;
  String LTexte = LCreation ? String() : FFiche->Table().Ligne(static_cast<size_t>(i)).Profil.Nom;
  if (!SaisirTexteDansCellule(g, ACol, ARow, CLongueurMaxNomProfil, true, false, nullptr, AToucheFinale, LTexte))
    return;
  FFiche->ValiderNom(LCreation, i, LTexte);
  FFiche->ReselectionnerApresEdition();
}

// Loads the profiles, shows the dialog and applies the changes if it is accepted. AAvantAffichage
// receives the filled form just before it is shown. Without a service nothing is shown.
void TFicheGestionProfilsMessagerie::Gerer(
    IInformationApplication* AInformation, TSessionClientsHttp* ASessions, IAttente* AAttente, bool AEditionAutorisee,
    IServiceProfilsMessagerie* AService, bool AAvecAnciennesVersionsTLS,
    const std::function<void(TFicheGestionProfilsMessagerie*)>& AAvantAffichage) {
  if (AService == nullptr) return;
  auto* F =
      Creer<TFicheGestionProfilsMessagerie>(nullptr, AInformation, ASessions, AAttente, AAvecAnciennesVersionsTLS);
  // The form has no owner to free it, so it is deleted on every way out, including an exception
  // from the service.
  const auto LLiberer = SurSortie([F] { delete F; });
  for (const TypeProfilMessagerie& p : AService->RecupererListe()) F->Table().Ajouter({p, SMP_NonModifie});
  // Called after the rows are loaded, because its refresh is what gives the list its line count.
  F->SetEditionAutorisee(AEditionAutorisee);
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return;
  std::vector<String> LMessages;
  const int32_t LEchecs = F->Table().Appliquer(AService, LMessages);
  if (LEchecs == 0) return;
  // Failures are gathered into one message box: their number, then each message on its own line.
  String LTexte = Format(ChargerRessource(SEchecsProfils), {LEchecs});
  for (const String& m : LMessages) LTexte += u"\r\n" + m;
  AfficherErreur(LTexte);
}
