#include "FicheGestionProfilsMessagerie.h"

#include <QListWidget>
#include <algorithm>

#include "FicheConfigOAuthSmtp.h"
#include "FrameParametresMessagerie.h"
#include "OutilsFichesMessagerie.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

bool TAffichageProfilMessagerie::NomPris(StringView ANom, size_t ASauf) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (i != ASauf && ComparerTexteLocale(FLignes[i].Profil.Nom, ANom, false, false) == 0) return true;
  return false;
}

void TAffichageProfilMessagerie::Trier() {
  std::stable_sort(FLignes.begin(), FLignes.end(),
                   [](const TypeAffProfilMessagerie& A, const TypeAffProfilMessagerie& B) {
                     return ComparerTexteLocale(A.Profil.Nom, B.Profil.Nom, false, false) < 0;
                   });
}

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
  if (l.Statut != SMP_Cree) l.Statut = SMP_Modifie;
  Trier();
  return true;
}

void TAffichageProfilMessagerie::ModifierConfig(size_t AIndice, const TypeConfigSmtp& AConfig) {
  TypeAffProfilMessagerie& l = FLignes.at(AIndice);
  if (l.Profil.ConfigSmtp.Equals(AConfig)) return;
  l.Profil.ConfigSmtp = AConfig.Dupliquer();
  if (l.Statut != SMP_Cree) l.Statut = SMP_Modifie;
}

void TAffichageProfilMessagerie::Supprimer(size_t AIndice) {
  const TypeAffProfilMessagerie& l = FLignes.at(AIndice);
  // A profile made in the dialog was never stored: nothing to delete on the server.
  if (l.Statut != SMP_Cree) FSupprimes.push_back(l.Profil.Identifiant);
  FLignes.erase(FLignes.begin() + static_cast<std::ptrdiff_t>(AIndice));
}

int32_t TAffichageProfilMessagerie::Indice(StringView ANom) const {
  for (size_t i = 0; i < FLignes.size(); ++i)
    if (FLignes[i].Profil.Nom == ANom) return static_cast<int32_t>(i);
  return -1;
}

int32_t TAffichageProfilMessagerie::Appliquer(IServiceProfilsMessagerie* AService,
                                              std::vector<String>& AMessages) const {
  int32_t LEchecs = 0;
  auto Appeler = [&](const std::function<void()>& AAppel) {
    try {
      AAppel();
      return true;
    } catch (const Exception& E) {
      if (EstGraveNePasIgnorer(E)) throw;
      ++LEchecs;
      AMessages.push_back(E.Message());
      return false;
    }
  };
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
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"PanelBoutons");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(40);
  LBoutons->SetAlign(alBottom);
  BtnAnnuler = CreerBoutonFiche(LBoutons, "BtnAnnuler", ChargerRessource(SBoutonAnnulerMessagerie));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(LBoutons, "BtnValider", ChargerRessource(SBoutonValiderMessagerie));
  BtnValider->OnClick = [this](TComponent*) {
    ValiderFrame();
    SetModalResult(mrOk);
  };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({BtnValider, BtnAnnuler}, true); };

  PanelListe = CreerPanneauFiche(this);
  PanelListe->SetName(u"PanelListe");
  PanelListe->SetParent(this);
  PanelListe->SetWidth(220);
  PanelListe->SetAlign(alLeft);
  {
    TEmpileurControles LListe(PanelListe, TMargins{6, 4, 6, 2});
    auto* LTitre = LListe.Ajouter<TKVLabel>("LabelNom", 18);
    LTitre->SetCaption(ChargerRessource(SNomProfil));
    EditNom = LListe.Ajouter<TKVEdit>("EditNom", 22);
    EditNom->SetMaxLength(CLongueurMaxNomProfil);
    EditNom->OnExit = [this](TComponent*) { ValiderNom(EditNom->GetText()); };
    auto* P = CreerPanneauFiche(PanelListe);
    LListe.Placer(P, "pnSupprimer", 30);
    BtnSupprimer = CreerBoutonFiche(P, "BtnSupprimer", ChargerRessource(SBoutonSupprimerProfil));
    BtnSupprimer->OnClick = [this](TComponent*) { SupprimerSelection(); };
    ListeProfils = Creer<TKVListBox>(PanelListe);
    ListeProfils->SetName(u"ListeProfils");
    ListeProfils->SetParent(PanelListe);
    ListeProfils->SetAlign(alClient);
    QObject::connect(ListeProfils->ListeQt(), &QListWidget::currentRowChanged, [this](int ALigne) {
      if (FRafraichissement) return;
      const int32_t LDecalage = FEditionAutorisee ? 1 : 0;
      FCreation = FEditionAutorisee && ALigne == 0;
      Selectionner(FCreation ? -1 : ALigne - LDecalage);
    });
  }
  PanelParametres = CreerPanneauFiche(this);
  PanelParametres->SetName(u"PanelParametres");
  PanelParametres->SetParent(this);
  PanelParametres->SetShowCaption(true);
  PanelParametres->SetCaption(ChargerRessource(SSelectionnerProfil));
  Frame = Creer<TFrameParametresMessagerie>(this, AInformation, ASessions, AAttente, ParametresDefautProfils(),
                                            AAvecAnciennesVersionsTLS);
  Frame->SetParent(PanelParametres);
  Frame->SetVisible(false);
  SetClientWidth(PanelListe->GetWidth() + Frame->GetWidth());
  SetClientHeight(Frame->GetHeight() + LBoutons->GetHeight());
  PanelParametres->SetAlign(alClient);
  Frame->SetAlign(alClient);
}

void TFicheGestionProfilsMessagerie::SetEditionAutorisee(bool AValeur) {
  FEditionAutorisee = AValeur;
  EditNom->SetEnabled(AValeur);
  BtnSupprimer->SetEnabled(AValeur);
  PanelParametres->SetEnabled(AValeur);
  Rafraichir();
}

int32_t TFicheGestionProfilsMessagerie::LigneListe(int32_t AIndiceTable) const {
  return AIndiceTable < 0 ? (FCreation ? 0 : -1) : AIndiceTable + (FEditionAutorisee ? 1 : 0);
}

void TFicheGestionProfilsMessagerie::Rafraichir() {
  FRafraichissement = true;
  const auto LFin = SurSortie([this] { FRafraichissement = false; });
  std::vector<String> LNoms;
  if (FEditionAutorisee) LNoms.push_back(ChargerRessource(SNouveauProfilEnvoi));
  for (size_t i = 0; i < FTable.Nombre(); ++i) LNoms.push_back(FTable.Ligne(i).Profil.Nom);
  ListeProfils->SetItems(LNoms);
  ListeProfils->SetItemIndex(LigneListe(FSelection));
}

void TFicheGestionProfilsMessagerie::Selectionner(int32_t AIndice) {
  // What the frame holds goes into the row it shows before another row is shown.
  ValiderFrame();
  FSelection = AIndice >= 0 && static_cast<size_t>(AIndice) < FTable.Nombre() ? AIndice : -1;
  if (FSelection >= 0) FCreation = false;
  Frame->SetVisible(FSelection >= 0);
  if (FSelection >= 0) Frame->SetConfigSmtp(FTable.Ligne(static_cast<size_t>(FSelection)).Profil.ConfigSmtp);
  EditNom->SetText(FSelection >= 0 ? FTable.Ligne(static_cast<size_t>(FSelection)).Profil.Nom : String());
  Rafraichir();
}

void TFicheGestionProfilsMessagerie::ValiderFrame() {
  if (FSelection < 0 || !Frame->GetVisible()) return;
  FTable.ModifierConfig(static_cast<size_t>(FSelection), Frame->GetConfigSmtp());
}

void TFicheGestionProfilsMessagerie::ValiderNom(StringView ANom) {
  const String LNom = Trim(ANom);
  if (!FEditionAutorisee || LNom.empty()) return;
  if (FSelection < 0) {
    if (!FCreation) return;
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
  const String LAncien = FTable.Ligne(static_cast<size_t>(FSelection)).Profil.Nom;
  if (LAncien == LNom) return;
  ValiderFrame();
  if (!FTable.Renommer(static_cast<size_t>(FSelection), LNom)) {
    AfficherErreur(ChargerRessource(SProfilExisteDeja));
    EditNom->SetText(LAncien);
    Rafraichir();
    return;
  }
  FSelection = FTable.Indice(LNom);
  Rafraichir();
}

void TFicheGestionProfilsMessagerie::SupprimerSelection() {
  if (FSelection < 0) {
    Frame->SetVisible(false);
    return;
  }
  FTable.Supprimer(static_cast<size_t>(FSelection));
  FSelection = -1;
  FCreation = false;
  Frame->SetVisible(false);
  EditNom->SetText(u"");
  Rafraichir();
}

void TFicheGestionProfilsMessagerie::Gerer(
    IInformationApplication* AInformation, TSessionClientsHttp* ASessions, IAttente* AAttente, bool AEditionAutorisee,
    IServiceProfilsMessagerie* AService, bool AAvecAnciennesVersionsTLS,
    const std::function<void(TFicheGestionProfilsMessagerie*)>& AAvantAffichage) {
  if (AService == nullptr) return;
  auto* F =
      Creer<TFicheGestionProfilsMessagerie>(nullptr, AInformation, ASessions, AAttente, AAvecAnciennesVersionsTLS);
  const auto LLiberer = SurSortie([F] { delete F; });
  for (const TypeProfilMessagerie& p : AService->RecupererListe()) F->Table().Ajouter({p, SMP_NonModifie});
  F->SetEditionAutorisee(AEditionAutorisee);
  if (AAvantAffichage) AAvantAffichage(F);
  if (F->ShowModal() != mrOk) return;
  std::vector<String> LMessages;
  const int32_t LEchecs = F->Table().Appliquer(AService, LMessages);
  if (LEchecs == 0) return;
  String LTexte = Format(ChargerRessource(SEchecsProfils), {LEchecs});
  for (const String& m : LMessages) LTexte += u"\r\n" + m;
  AfficherErreur(LTexte);
}
