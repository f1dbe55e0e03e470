// The list panel's tool buttons: shown, added, their states and their clicks.
#include "BoutonsSkinListe.h"

#include <algorithm>

#include "grid_qt/SkinListe.h"

bool TBoutonsSkinListe::GetAvecBouton(TypeBoutonInterne ABouton) const {
  if (FPanneau.FAscV == nullptr) return false;
  // Asks only for a button that already exists, so a query creates nothing; one never made counts
  // as not shown.
  const TKVSkinListeBoutonImage* B = FPanneau.FAscV->BoutonInterneSiCree(ABouton);
  return B != nullptr && B->GetVisible();
}

void TBoutonsSkinListe::SetAvecBouton(TypeBoutonInterne ABouton, bool AValeur) {
  FPanneau.FAscV->BoutonInterne(ABouton)->SetVisible(AValeur);
  // The pair is driven by the up arrow alone: setting bFlecheBas leaves bFlecheHaut as it is, and
  // GetAvecBoutonsFleches reads only the up one.
  if (ABouton == bFlecheHaut) FPanneau.FAscV->BoutonInterne(bFlecheBas)->SetVisible(AValeur);
  MettreAJourVisibiliteBarres();
}

TKVFlatBoutonImage* TBoutonsSkinListe::GetBoutonInterne(TypeBoutonInterne ABouton) {
  return FPanneau.FAscV->BoutonInterne(ABouton);
}

TKVFlatBoutonImage* TBoutonsSkinListe::AjouterBouton(bool AVertical, int32_t APosition) {
  // The cast to the common base gives both branches of the conditional one type.
  TKVAscenseurListe* LBarre = AVertical ? static_cast<TKVAscenseurListe*>(FPanneau.FAscV) : FPanneau.FAscH;
  TKVFlatBoutonImage* B = LBarre->AjouterBouton(APosition);
  MettreAJourVisibiliteBarres();
  return B;
}

void TBoutonsSkinListe::MettreAJourVisibiliteBarres() {
  // During an update batch only bit 2 is noted, beside whatever else is pending, and the bars are
  // left alone.
  if (FPanneau.FMiseAJour) {
    FPanneau.FEnAttente |= 2;
    return;
  }
  // Both results are taken before the test: calling them inside the || would skip the horizontal
  // bar whenever the vertical one returned true.
  const bool a = FPanneau.FAscV->MettreAJourVisibilite();
  const bool b = FPanneau.FAscH->MettreAJourVisibilite();
  if (a || b) FPanneau.RecalculerDisposition();
}

void TBoutonsSkinListe::MettreAJourBoutons() {
  if (!FPanneau.Construit()) return;
  TOrvikListe* G = FPanneau.FGrille;
  TKVAscenseurVListe* V = FPanneau.FAscV;
  const TRef<IInterfaceurListe>& I = G->GetInterfaceur();
  // With an interfacer the fixed rows do not count as content, so 1 row with 1 fixed means no
  // data; without one, a single row is enough.
  const bool LAvecLignes =
      I ? G->Tailles().GetRowCount() > G->Tailles().GetFixedRows() : G->Tailles().GetRowCount() != 0;
  // Testing GetAvecBouton first also keeps BoutonInterne from creating buttons that nobody asked
  // for.
  if (GetAvecBouton(bFlecheHaut)) {
    bool LBas = false, LHaut = false;
    // A list that overrides the hook and returns true decides both states itself. Otherwise they
    // follow the selection, and with none or several rows selected both arrows stay disabled.
    if (!FPanneau.DoUpdateEtatBoutonsFleches(LBas, LHaut)) {
      const TypeEnsemble<uint32_t>& S = G->LignesSelectionnees();
      if (S.Count() == 1) {
        const auto r = static_cast<int32_t>(*S.begin());
        const int32_t LCreation = G->Tailles().GetRQTOptions().Contient(AvecCreation) ? 1 : 0;
        LHaut = std::max(1, G->Tailles().GetFixedRows()) < r + LCreation && LAvecLignes;
        LBas = r < G->Tailles().GetRowCount() - G->Tailles().GetFixedRows();
      }
    }
    V->BoutonInterne(bFlecheHaut)->SetEnabled(LHaut);
    V->BoutonInterne(bFlecheBas)->SetEnabled(LBas);
  }
  // Pressed without a click, so that showing the tree's state does not run the expand command.
  if (GetAvecBouton(bDeploiement) && I) V->BoutonInterne(bDeploiement)->EnfoncerSansClic(I->EstToutDeploye());
  if (GetAvecBouton(bRecherche)) V->BoutonInterne(bRecherche)->SetEnabled(LAvecLignes);
}

void TBoutonsSkinListe::ClicBoutonInterne(TypeBoutonInterne ABouton) {
  TKVCustomSkinListe& P = FPanneau;
  TOrvikListe* G = P.FGrille;
  // An event that the screen left unset is skipped, so buttons without a default action then do
  // nothing.
  const auto Lever = [&P](const TNotifyEvent& E) {
    if (E) E(&P);
  };
  switch (ABouton) {
    case bRecherche:
      P.BarreRecherche().AfficherBarreRecherche();
      break;
    case bCle:
      if (P.OnBoutonCleClick) {
        P.OnBoutonCleClick(&P);
      } else {
        // The columns shown in the fixed positions stay fixed.
        TypePersonnalisationColonnes LParametres;
        // Displayed positions count from 1; those without a column name are left out.
        for (int32_t p = 1; p <= G->Tailles().GetFixedCols(); ++p)
          if (String n = G->TablesColonnes().GetNomColonneAffichee(p); !n.empty()) LParametres.Fixes.push_back(n);
        int32_t LNombreCumuls = 0;
        P.Personnaliser(LParametres, LNombreCumuls);
      }
      break;
    case bCrayon:
      Lever(P.OnBoutonCrayonClick);
      break;
    case bPlus:
      Lever(P.OnBoutonPlusClick);
      break;
    case bPoubelle:
      if (P.OnBoutonPoubelleClick) {
        P.OnBoutonPoubelleClick(&P);
      } else {
        G->DemanderSuppression();
      }
      break;
    case bDeploiement:
      // The button's pressed state is the order given to the tree, and the screen's event comes
      // after the tree has followed it.
      G->Deploiement().DeployerTout(P.FAscV->BoutonInterne(bDeploiement)->EstEnfonce());
      Lever(P.OnBoutonDeploiementClick);
      break;
    case bStat:
      Lever(P.OnBoutonStatClick);
      break;
    case bCumulEnListe:
      Lever(P.OnBoutonFamillesClick);
      break;
    case bExport:
      if (P.OnBoutonCSVClick) {
        P.OnBoutonCSVClick(&P);
      } else {
        G->Export().CopierListe();
      }
      break;
    case bImport:
      Lever(P.OnBoutonImportClick);
      break;
    case bFlecheHaut:
      // The sign is the direction: -1 for up, 1 for down.
      P.DoBoutonFlecheClick(-1);
      break;
    case bFlecheBas:
      P.DoBoutonFlecheClick(1);
      break;
  }
}
