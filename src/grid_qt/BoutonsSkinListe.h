// The list panel's tool buttons: the internal buttons of its vertical bar
// (search, key, pencil, plus, bin, expand, statistics, families, export,
// import and the two arrows, each made hidden on first use and shown on
// demand, the arrows in pairs), the buttons a screen adds to either bar, the
// bars shown as soon as one of their parts shows, the buttons' states after
// the data changed and what a click on each does when the screen leaves it to
// the panel.
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::Boutons();
// the part reads the panel's bars and its update state (the panel's friend).
// The arrows' hooks (DoBoutonFlecheClick, DoUpdateEtatBoutonsFleches) stay
// virtual on the panel for the lists that override them.
// Everything runs on the GUI thread.
//
//   L->Boutons().SetAvecBoutonRecherche(true);
//   L->Boutons().AjouterBouton(true, 0)->OnClick = AClic;
#pragma once

#include <cstdint>

class TKVCustomSkinListe;
class TKVFlatBoutonImage;

enum class TypeBoutonInterne : uint8_t {
  bRecherche,
  bCle,
  bCrayon,
  bPlus,
  bPoubelle,
  bDeploiement,
  bStat,
  bCumulEnListe,
  bExport,
  bImport,
  bFlecheHaut,
  bFlecheBas
};
using enum TypeBoutonInterne;
inline constexpr int32_t CNombreBoutonsInternes = 12;

class TBoutonsSkinListe {
 public:
  explicit TBoutonsSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}
  TBoutonsSkinListe(const TBoutonsSkinListe&) = delete;
  TBoutonsSkinListe& operator=(const TBoutonsSkinListe&) = delete;

  // Whether the internal button shows; showing the up arrow shows the down one too.
  bool GetAvecBouton(TypeBoutonInterne ABouton) const;
  void SetAvecBouton(TypeBoutonInterne ABouton, bool AValeur);
  // The buttons as the forms set them.
  bool GetAvecBoutonRecherche() const { return GetAvecBouton(bRecherche); }
  void SetAvecBoutonRecherche(bool AValeur) { SetAvecBouton(bRecherche, AValeur); }
  bool GetAvecBoutonCle() const { return GetAvecBouton(bCle); }
  void SetAvecBoutonCle(bool AValeur) { SetAvecBouton(bCle, AValeur); }
  bool GetAvecBoutonCrayon() const { return GetAvecBouton(bCrayon); }
  void SetAvecBoutonCrayon(bool AValeur) { SetAvecBouton(bCrayon, AValeur); }
  bool GetAvecBoutonPlus() const { return GetAvecBouton(bPlus); }
  void SetAvecBoutonPlus(bool AValeur) { SetAvecBouton(bPlus, AValeur); }
  bool GetAvecBoutonPoubelle() const { return GetAvecBouton(bPoubelle); }
  void SetAvecBoutonPoubelle(bool AValeur) { SetAvecBouton(bPoubelle, AValeur); }
  bool GetAvecBoutonDeploiement() const { return GetAvecBouton(bDeploiement); }
  void SetAvecBoutonDeploiement(bool AValeur) { SetAvecBouton(bDeploiement, AValeur); }
  bool GetAvecBoutonStat() const { return GetAvecBouton(bStat); }
  void SetAvecBoutonStat(bool AValeur) { SetAvecBouton(bStat, AValeur); }
  bool GetAvecBoutonFamilles() const { return GetAvecBouton(bCumulEnListe); }
  void SetAvecBoutonFamilles(bool AValeur) { SetAvecBouton(bCumulEnListe, AValeur); }
  bool GetAvecBoutonExportCSV() const { return GetAvecBouton(bExport); }
  void SetAvecBoutonExportCSV(bool AValeur) { SetAvecBouton(bExport, AValeur); }
  bool GetAvecBoutonImportCSV() const { return GetAvecBouton(bImport); }
  void SetAvecBoutonImportCSV(bool AValeur) { SetAvecBouton(bImport, AValeur); }
  bool GetAvecBoutonsFleches() const { return GetAvecBouton(bFlecheHaut); }
  void SetAvecBoutonsFleches(bool AValeur) { SetAvecBouton(bFlecheHaut, AValeur); }
  // The internal button, made hidden on first use.
  TKVFlatBoutonImage* GetBoutonInterne(TypeBoutonInterne ABouton);
  // A screen's button on the vertical or the horizontal bar, at APosition among the added ones (out of
  // range: after them).
  TKVFlatBoutonImage* AjouterBouton(bool AVertical, int32_t APosition);
  // Each bar shows when one of its parts shows (after the panel's update batch when one is open).
  void MettreAJourVisibiliteBarres();
  // The states that follow the data: the arrows by the selected row, the expand button by the tree, the
  // search button by the rows.
  void MettreAJourBoutons();
  // A click on an internal button: the screen's event, else the panel's default.
  void ClicBoutonInterne(TypeBoutonInterne ABouton);

 private:
  TKVCustomSkinListe& FPanneau;
};
