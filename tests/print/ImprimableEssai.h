// The printable and the PDF target of the report tests.
//
// TImprimableEssai prints a list of elements, each a block of a given size and
// placement; it frames its block, writes the element's text in it, records
// where each block went, and may reserve a rectangle for the page number on
// each page it starts. TCibleEssaiPdf writes each document of a generation as
// a PDF file into a folder (the file target that comes with the PDF export).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Chaine.h"
#include "print/Rapport.h"

class TImprimableEssai : public TImprimable {
 public:
  struct TypeElement {
    TSize Taille;
    TypeOptionsBloc Options{obNonAdaptatif};
    String Texte;
    bool Dessine = true;
    // Adaptive blocks: the pixels the element used (the reference line moves by them).
    int32_t Utilise = -1;
    // The element raises: 1 an element error, 2 the source's abandon.
    int Erreur = 0;
    // The name of the document of the page the element starts.
    String Document;
  };
  struct TypePlace {
    int32_t Page;
    TRect Rect;
    String Texte;
  };

  TImprimableEssai(TRapport& ARapport, std::vector<TypeElement> AElements)
      : TImprimable(ARapport), FElements(std::move(AElements)) {
    Options().GouttieresBlocs = TGouttieres(0, 0);
  }

  TSize TailleBloc(bool, bool, TypeOptionsBloc& AOptions) override {
    AOptions = FElements[FCourant].Options;
    return FElements[FCourant].Taille;
  }
  bool ImprimerBloc(TBlocImpression& ABloc, bool AEstNouvellePage) override {
    const TypeElement& e = FElements[FCourant];
    if (e.Erreur == 1) throw EExceptionImpressionErreur(u"élément illisible"_s);
    if (e.Erreur == 2 || (Abandonner && Abandonner(GetSource()))) throw EAbortImpressionSource(u""_s);
    Places.push_back({Rapport().NumeroDernierePage(), ABloc.Rect(), e.Texte});
    if (!e.Document.empty()) FDocument = e.Document;
    if (!e.Dessine) return false;
    TCanvas& C = ABloc.Canvas();
    C.Brush().SetColor(Remplissage);
    C.FillRect(TRect(ABloc.Rect().Left, ABloc.Rect().Top, ABloc.Rect().Left + ABloc.Rect().Width() / 4,
                     ABloc.Rect().Top + ABloc.Rect().Height() / 2));
    C.Brush().SetColor(clBlack);
    C.FrameRect(ABloc.Rect());
    C.Font().SetColor(clBlack);
    C.Font().SetHeight(-80);
    C.Brush().SetStyle(bsClear);
    C.TextOut(ABloc.Rect().Left + ABloc.Rect().Width() / 3, ABloc.Rect().Top + 10, e.Texte);
    C.Brush().SetStyle(bsSolid);
    if (e.Utilise >= 0) {
      ABloc.SetHauteurCellule(1);
      ABloc.AvancerLigneRef(e.Utilise, true);
    }
    if (AEstNouvellePage && NumeroterPages)
      Rapport().ReservationRectsNumeroPage().Ajouter(
          Rapport().NumeroDernierePage(),
          TRect(ABloc.Rect().Right - 1200, ABloc.Rect().Top + 5, ABloc.Rect().Right - 5, ABloc.Rect().Top + 95));
    return true;
  }
  void Suivant() override { ++FCourant; }
  bool EstTermine() override { return FCourant >= FElements.size(); }
  void InitialiserGeneration() override {
    TImprimable::InitialiserGeneration();
    FCourant = 0;
    FDocument.clear();
    ++Generations;
  }
  void TerminerGeneration() override { ++Terminaisons; }
  void NomDocumentPage(int32_t, String& ANom) override { ANom = FDocument; }
  bool ConcerneSource(TSourceImprimable* ASource) override { return !Concerne || Concerne(ASource); }

  std::vector<TypePlace> Places;
  bool NumeroterPages = false;
  TColor Remplissage = clSilver;
  std::function<bool(TSourceImprimable*)> Concerne;
  // The source is abandoned at its first block.
  std::function<bool(TSourceImprimable*)> Abandonner;
  int Generations = 0;
  int Terminaisons = 0;

 private:
  std::vector<TypeElement> FElements;
  size_t FCourant = 0;
  String FDocument;
};

using TElementEssai = TImprimableEssai::TypeElement;

// Writes each document as "<folder>/<document name>.pdf".
class TCibleEssaiPdf : public TCibleRapportGenerationPDF {
 public:
  // Its PDFs are left open (not protected), so that any reader reads them.
  TCibleEssaiPdf(TRapport& ARapport, String ADossier)
      : TCibleRapportGenerationPDF(ARapport), FDossier(std::move(ADossier)) {
    OptionsPDF().PDFModifiable = true;
  }
  bool Lancer() override {
    Fichiers.clear();
    const TListeDocuments& D = Documents();
    auto Ecrire = [&](const TDocument& ADocument, const String& ANom) {
      PreparerPDF(true);
      PDF()->SetModeFichier(true);
      PDF()->Filename = FDossier + u"/" + ANom;
      if (GenererDocumentPDF(&ADocument, nullptr, 0)) Fichiers.push_back(PDF()->Filename);
      LibererPDF();
    };
    if (Options().UnDocumentParRessource) {
      for (int32_t i = 0; i < D.Count(); ++i) Ecrire(D.Items(i), D.Items(i).NomEnAscii());
    } else {
      Ecrire(D.DocumentUnique(), u"rapport");
    }
    return !Fichiers.empty();
  }
  std::vector<String> Fichiers;

 private:
  String FDossier;
};

// The standard output of a command of ours (paths made by the tests, quoted).
inline std::string SortieCommande(const std::string& ACommande) {
  std::string LSortie;
  FILE* f = popen(ACommande.c_str(), "r");
  if (f == nullptr) return LSortie;
  char LTampon[4096];
  size_t n;
  while ((n = fread(LTampon, 1, sizeof LTampon, f)) > 0) LSortie.append(LTampon, n);
  pclose(f);
  return LSortie;
}
