// Printables and their sources. A printable (TImprimable) is one kind of
// content the report cuts into pages: the report asks it, element after
// element, how large the next block must be (TailleBloc), reserves that block
// on the page and lets it draw there (ImprimerBloc), then moves it on
// (Suivant). A source (TSourceImprimable) is one occurrence of the whole
// content: the report runs all its printables once per source (one per
// recipient of a letter, say), and a source may carry the recipients of the
// pages it produces.
//
// A printable is made by its report, which owns it (TRapport::AjouterImprimable):
// it joins the report's list at construction and leaves it at destruction.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ObjetInterfacable.h"
#include "base/SetOf.h"
#include "base/TypesGraphiques.h"
#include "print/BlocImpression.h"
#include "print/DocumentsImpression.h"
#include "print/ExceptionsImpression.h"
#include "print/OptionsImpression.h"

class TRapport;
class TProprietes;

// Raised by a printable to abandon the current source without a message.
ORVIK_EXCEPTION(EAbortImpressionSource, EAbortImpression)

class TSourceImprimable : public TObjetInterfacable {
 public:
  TSourceImprimable() = default;
  // The first printable of this source starts on a new page.
  bool DebutSurNouvellePage = true;
  // Set during generation: the source's first printable is in landscape.
  bool PremierePagePaysage = false;
};

// A source with one recipient, which the report keeps (as a copy) across an output.
struct ISourceImprimableCourrier : IInterface {
  ORVIK_INTERFACE(ISourceImprimableCourrier, IInterface, "{73F08592-4621-4711-9FDF-5F9F83142054}")
  virtual void GetDestinataire(TypeDestinataireImpressionCourrier& ADestinataire) = 0;
  virtual TPossede<TSourceImprimable> Dupliquer() = 0;
};

// A source with several recipients.
struct ISourceImprimableDestinataires : IInterface {
  ORVIK_INTERFACE(ISourceImprimableDestinataires, IInterface, "{7CF0A12C-7956-4415-A978-D69937529071}")
  virtual void GetDestinataires(TypeListeDestinataires& ADestinataires) = 0;
};

// A header or footer model (the operations the report uses).
struct IModeleEntetePied : IInterface {
  ORVIK_INTERFACE(IModeleEntetePied, IInterface, "{3F51CA1D-5EF3-4831-8451-65A998F9EBB4}")
  // The height in pixels the model needs at that width.
  virtual int32_t Hauteur(TCanvas& ACanvas, int32_t ALargeur) = 0;
  virtual void Dessiner(TCanvas& ACanvas, const TRect& ARect) = 0;
  virtual void AffecterDonnees(void* AData) = 0;
  virtual uint32_t Identifiant() = 0;
};

// A printable that has data for its models.
struct IDonneesModeleEntetePied : IInterface {
  ORVIK_INTERFACE(IDonneesModeleEntetePied, IInterface, "{EA42BE3B-B077-43CC-B5C6-5800E58856BE}")
  virtual void* GetDonnees() = 0;
};

// How a block is placed.
enum class TypeOptionBloc : uint8_t {
  obPageNeuve,        // the block must start on a fresh page
  obDebutLigne,       // it starts a new line at the left of the page
  obNonAdaptatif,     // the next line starts under the whole block
  obHauteurMinimale,  // alone: a block lower than HauteurMinimale goes to the next page
  obReserve4,
  obReserve5,
  obSansBloc  // no block for this element: skip it
};
using enum TypeOptionBloc;
ORVIK_BORNES_ENSEMBLE(TypeOptionBloc, TypeOptionBloc::obPageNeuve, TypeOptionBloc::obSansBloc)
using TypeOptionsBloc = TypeSetOf<TypeOptionBloc>;

class TImprimable : public TObjetInterfacable {
 public:
  // Joins the report's printables (once); the concrete printable makes its Options.
  explicit TImprimable(TRapport& ARapport);
  ~TImprimable() override;

  // Draws the current element into the block; true when something was drawn.
  virtual bool ImprimerBloc(TBlocImpression& ABloc, bool AEstNouvellePage) = 0;
  virtual void CreerModeles() {}
  // A model missing while its identifier is not 0, or one whose identifier differs.
  virtual bool ModelesPerimes();
  virtual int32_t HauteurMinimale(TBlocImpression& ABloc);
  virtual void ImprimerRenvois(TBlocImpression& ABloc, bool ARenvoisNonParBloc);
  // The size of the next block and how to place it: by default the whole page area, not adaptive.
  virtual TSize TailleBloc(bool AEstNouvellePage, bool AModeRenvois, TypeOptionsBloc& AOptions);
  virtual void InitialiserGeneration();
  virtual void LibererDonnees() {}
  virtual void TerminerGeneration() {}
  virtual void Suivant() = 0;
  virtual bool EstTermine() { return true; }
  virtual bool RenvoisEnAttente() { return false; }
  virtual bool RenvoisAImprimer();
  virtual bool AvecPied() { return true; }
  // Draws the top of a page into the whole-page block; may move the origin and shrink the size.
  virtual void DebutPage(TBlocImpression& ABloc, TPoint& AOrigine, TSize& ATaille);
  virtual bool ConcerneSource(TSourceImprimable* ASource);
  virtual void LireOptions(const TProprietes& AProprietes);
  virtual void EcrireOptions(TProprietes& AProprietes);
  virtual void TransmettreDonneesModeles();
  virtual void PreparerPage() {}
  // The name of the document the page belongs to (empty: the default document).
  virtual void NomDocumentPage(int32_t ANumeroPage, String& ANom);
  virtual TPrinterOrientation Orientation();
  virtual bool AvecCadreAdresse() { return false; }

  bool ResteAImprimer();
  int32_t HauteurModelePied(TCanvas& ACanvas, int32_t ALargeur);
  void DessinerModelePied(TCanvas& ACanvas, const TRect& ARect);
  // The rectangle less the text margins, never crossing.
  TRect RectTexte(const TRect& ARect) const;
  void EcrireTexteDansRect(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                           int32_t AAlignVert, bool ACouperSiDepasse, StringView ATexteCoupure);

  TRapport& Rapport() const { return *FRapport; }
  TOptionsImprimable& Options() const { return *FOptions; }
  TSourceImprimable* GetSource() const { return FSource; }
  void SetSource(TSourceImprimable* ASource) { FSource = ASource; }
  bool EnDebut = false;
  TRef<IModeleEntetePied> ModeleEntete;
  TRef<IModeleEntetePied> ModelePied;

 protected:
  // The concrete printable's options (made in its constructor).
  void DefinirOptions(std::unique_ptr<TOptionsImprimable> AOptions) { FOptions = std::move(AOptions); }

 private:
  TRapport* FRapport;
  std::unique_ptr<TOptionsImprimable> FOptions;
  TSourceImprimable* FSource = nullptr;
};
