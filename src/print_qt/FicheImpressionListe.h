// Printing a list of the console. Ctrl+P on a list panel (grid_qt/ImpressionListe.h)
// opens the list's print dialog: the set-up panel and, under it, the column
// organisation panel with the list's columns at their printed widths. "Aperçu"
// generates the pages on the current printer and shows the preview, from which
// they are printed; "Imprimer" prints at once. The output may also be PDF
// files (the save dialog asks where). The rows are the list's rows as
// its text export gives them (all, or the selected ones), one line each, under
// the column titles repeated at the top of every page; columns past the page
// width are cut.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ChaineRessource.h"
#include "print/Imprimable.h"
#include "print_qt/SkinImprimanteListeDesign.h"

class TKVCustomSkinListe;
class TKVSkinListeParametrable;

inline constexpr TChaineRessource SImpressionDeLaListe{u"Impression de la liste"};
inline constexpr TChaineRessource SListeSansLigne{u"La liste ne contient aucune ligne à imprimer."};

// One printed column: its title and width in tenths of a millimetre.
struct TypeColonneImprimee {
  String Nom;
  String Titre;
  int32_t LargeurDixiemesMm = 0;
};

// The rows of a list, one block per row, the titles at the top of each page.
class TImprimableListe : public TImprimable {
 public:
  TImprimableListe(TRapport& ARapport, std::vector<TypeColonneImprimee> AColonnes,
                   std::vector<std::vector<String>> ALignes);

  // The rows to print (the first: the titles) and the columns, as the dialog left them.
  void DefinirLignes(std::vector<std::vector<String>> ALignes) { FLignes = std::move(ALignes); }
  void DefinirColonnes(std::vector<TypeColonneImprimee> AColonnes) { FColonnes = std::move(AColonnes); }

  TSize TailleBloc(bool AEstNouvellePage, bool AModeRenvois, TypeOptionsBloc& AOptions) override;
  bool ImprimerBloc(TBlocImpression& ABloc, bool AEstNouvellePage) override;
  void DebutPage(TBlocImpression& ABloc, TPoint& AOrigine, TSize& ATaille) override;
  void InitialiserGeneration() override;
  void Suivant() override { ++FCourante; }
  bool EstTermine() override { return FCourante >= FLignes.size(); }
  // The height of one printed line, printer pixels.
  int32_t HauteurLigne();
  // The height of the page title (its font and its margin), printer pixels; 0 without a title.
  int32_t HauteurTitre();

 private:
  void DessinerLigne(TCanvas& ACanvas, const TRect& ARect, const std::vector<String>& ATextes, bool ATitre);

  std::vector<TypeColonneImprimee> FColonnes;
  std::vector<std::vector<String>> FLignes;
  size_t FCourante = 0;
};

// The print dialog of a list: its set-up panel with the column organisation panel.
class TFicheImpressionListe : public TKVSkinFormImpression {
 public:
  TFicheImpressionListe(TComponent* AOwner, StringView ATitre, std::vector<TypeColonneImprimee> AColonnes,
                        bool AAvecSelection);

  TKVSkinImprimanteListeDesign* Panneau = nullptr;
  TKVSkinListeParametrable* Colonnes = nullptr;
  // The columns in the order and at the widths the user left.
  std::vector<TypeColonneImprimee> ColonnesChoisies() const;
  // The controls show what will print: the report's options, the printable's, the printer's and the PDF's.
  void AfficherOptions(const TRapport& ARapport, const TImprimableListe& AImprimable);
  // The user's choices into the same options; the report's target becomes the output chosen.
  void AppliquerOptions(TRapport& ARapport, TImprimableListe& AImprimable) const;
  // Called with the dialog once it shows (tests drive it from there).
  static inline std::function<void(TFicheImpressionListe*)> SurAffichage;

 protected:
  void DoShow() override;

 private:
  // The printer's settings or the PDF's, after the output chosen.
  void MontrerSortie();
  // The printed zone's width for the orientation and margins shown.
  void AjusterZoneImprimee();
  // The report's own options: orientation, margins, header and footer.
  void AfficherOptionsRapport(const TOptionsRapport& AOptions);
  std::vector<TypeColonneImprimee> FColonnes;
  // The printer's paper codes, at the positions of their names in the format list.
  std::vector<int16_t> FCodesFormats;
};

// The texts of a list as printed rows: its text export split into fields (the first line: the titles);
// with ASelection, its selected rows only.
std::vector<std::vector<String>> LignesDeListe(TKVCustomSkinListe* AListe, bool ASelection = false);
// Ctrl+P on a list: its dialog, then the preview, the printer or PDF files; the program's start-up makes it what
// prints the console's lists (grid_qt/ImpressionListe.h, app_qt/InstallationCrochets.cpp).
void ImprimerListeConsole(TKVCustomSkinListe* AListe);
