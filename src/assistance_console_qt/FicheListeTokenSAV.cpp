#include "FicheListeTokenSAV.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeWidget>

#include "base/DateFormat.h"
#include "controls/ControlesStandard.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

TFicheListeTokenSAV::TFicheListeTokenSAV(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreListeTokenSAV), 1) {
  SetName(u"FicheListeTokenSAV");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(EchelleDPICanevas(560));
  SetClientHeight(EchelleDPICanevas(320));
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  BtnAnnuler = CreerBoutonFiche(LBoutons, "BtnAnnuler", ChargerRessource(SAnnulerTokenSAV));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(LBoutons, "BtnValider", ChargerRessource(SValiderTokenSAV));
  BtnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  BtnSupprimer = CreerBoutonFiche(LBoutons, "BtnSupprimer", ChargerRessource(SSupprimerSelection));
  BtnSupprimer->OnClick = [this](TComponent*) { SupprimerSelection(); };
  LBoutons->OnResize = [this](TComponent*) {
    AlignerBoutons({BtnValider, BtnAnnuler}, true);
    AlignerBoutons({BtnSupprimer}, false);
  };
  auto* LHote = Creer<TWinControl>(this);
  LHote->SetParent(this);
  LHote->SetAlign(alClient);
  FListe = new QTreeWidget(LHote);
  FListe->setObjectName(QStringLiteral("ListeTokenSAV"));
  FListe->setRootIsDecorated(false);
  FListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FListe->setHeaderLabels(
      {ChaineVersQString(ChargerRessource(SColonneGenre)), ChaineVersQString(ChargerRessource(SColonneNom)),
       ChaineVersQString(ChargerRessource(SColonnePrenom)), ChaineVersQString(ChargerRessource(SColonneValidite))});
  FListe->header()->setSectionsClickable(true);
  FListe->header()->setSortIndicatorShown(true);
  FListe->header()->setSortIndicator(CColonneValiditeTokenSAV, Qt::AscendingOrder);
  QObject::connect(FListe->header(), &QHeaderView::sectionClicked, FListe,
                   [this](int c) { Trier(c, c == FColonneTri ? -FSens : 1); });
  QObject::connect(FListe, &QTreeWidget::itemSelectionChanged, FListe,
                   [this] { BtnSupprimer->SetEnabled(!FListe->selectedItems().isEmpty()); });
  auto* LAction = new QAction(ChaineVersQString(ChargerRessource(SSupprimerSelection)), FListe);
  QObject::connect(LAction, &QAction::triggered, FListe, [this] { SupprimerSelection(); });
  FListe->setContextMenuPolicy(Qt::ActionsContextMenu);
  FListe->addAction(LAction);
  LHote->OnResize = [LHote, this](TComponent*) { FListe->setGeometry(0, 0, LHote->GetWidth(), LHote->GetHeight()); };
}

void TFicheListeTokenSAV::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  FTable.clear();
  if (FGestionnaire) FGestionnaire->Charger(FTable);
  FModifies = 0;
  FRevoques = 0;
  Rafraichir();
}

void TFicheListeTokenSAV::Trier(int32_t AColonne, int32_t ASens) {
  FColonneTri = AColonne;
  FSens = ASens;
  FListe->header()->setSortIndicator(AColonne, ASens < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  Rafraichir();
}

void TFicheListeTokenSAV::Rafraichir() {
  FListe->clear();
  for (size_t i : IndexTokenSAVVisibles(FTable, FColonneTri, FSens)) {
    const TypeTokenSAV& t = FTable[i];
    auto* LLigne = new QTreeWidgetItem(FListe);
    LLigne->setText(0, ChaineVersQString(t.GenreRessource));
    LLigne->setText(1, ChaineVersQString(t.Nom));
    LLigne->setText(2, ChaineVersQString(t.Prenom));
    LLigne->setText(3, ChaineVersQString(FormaterDate(u"dd/mm/yyyy", t.DateFinValidite)));
    LLigne->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  for (int c = 0; c < 4; ++c) FListe->resizeColumnToContents(c);
  BtnAnnuler->SetEnabled(FModifies + FRevoques > 0);
  BtnSupprimer->SetEnabled(!FListe->selectedItems().isEmpty());
}

void TFicheListeTokenSAV::SupprimerSelection() {
  for (QTreeWidgetItem* l : FListe->selectedItems()) {
    TypeTokenSAV& t = FTable[static_cast<size_t>(l->data(0, Qt::UserRole).toULongLong())];
    t.Statut = TypeTokenSAV::supprime;
    t.Visible = false;
    ++FRevoques;
  }
  Rafraichir();
}

void TFicheListeTokenSAV::Appliquer() {
  if (FGestionnaire) FGestionnaire->Appliquer(FTable);
}
