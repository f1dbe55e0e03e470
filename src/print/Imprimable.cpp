/*
 * Supplies the default behaviour of a printable: its registration with the report, its header and
 * footer models, its cross-references and its text drawing. InitialiserGeneration frees the
 * previous run's data and rebuilds stale models before a run. During the run, RenvoisAImprimer and
 * ResteAImprimer combine EstTermine and RenvoisEnAttente, which concrete printables override, with
 * the options.
 */
#include "Imprimable.h"

#include "print/DessinImp.h"
#include "print/Rapport.h"
#include "serialization/Proprietes.h"

TImprimable::TImprimable(TRapport& ARapport) : FRapport(&ARapport), FOptions(std::make_unique<TOptionsImprimable>()) {
  ARapport.InscrireImprimable(this);
}

TImprimable::~TImprimable() {
  SansLever("~TImprimable", [&] { LibererDonnees(); });
  FRapport->RetirerImprimable(this);
  FSource = nullptr;
}

// An identifier of 0 with no model counts as up to date. A loaded model 7 is stale once the
// options ask for 9.
bool TImprimable::ModelesPerimes() {
  const TOptionsImprimable& O = Options();
  if (!ModeleEntete && O.IdentModeleEnteteEtab != 0) return true;
  if (!ModelePied && O.IdentModelePied != 0) return true;
  if (ModeleEntete && ModeleEntete->Identifiant() != O.IdentModeleEnteteEtab) return true;
  if (ModelePied && ModelePied->Identifiant() != O.IdentModelePied) return true;
  return false;
}

int32_t TImprimable::HauteurMinimale(TBlocImpression&) { return 0; }

void TImprimable::ImprimerRenvois(TBlocImpression&, bool) {}

TSize TImprimable::TailleBloc(bool, bool, TypeOptionsBloc& AOptions) {
  AOptions = TypeOptionsBloc{obNonAdaptatif};
  return Rapport().DecoupageRegulierDeLaPage(1, 1, &Options().GouttieresBlocs);
}

// When one model is stale both are dropped, so CreerModeles starts from two empty references.
void TImprimable::InitialiserGeneration() {
  Rapport().InitProgression(0);
  LibererDonnees();
  if (ModelesPerimes()) {
    ModeleEntete = nullptr;
    ModelePied = nullptr;
    CreerModeles();
  }
}

// Two modes print pending cross-references as soon as there are some; the other modes wait for
// EstTermine, and impRenvoisAucun prints none.
bool TImprimable::RenvoisAImprimer() {
  const TOptionsImprimable& O = Options();
  if (!RenvoisEnAttente() || O.RenvoisSontDelegues) return false;
  return O.GestionRenvois == impRenvoisSousBloc || O.GestionRenvois == impRenvoisApresPage ||
         (EstTermine() && O.GestionRenvois != impRenvoisAucun);
}

void TImprimable::DebutPage(TBlocImpression&, TPoint&, TSize&) {}

bool TImprimable::ConcerneSource(TSourceImprimable*) { return true; }

void TImprimable::LireOptions(const TProprietes& AProprietes) {
  Options().LireProps(*AProprietes.GetAvecException(u"OptionsImprimable").VersProprietes());
}

// The empty nested set has to be added first, because EcrireProps fills the set found under that
// key.
void TImprimable::EcrireOptions(TProprietes& AProprietes) {
  AProprietes.Ajouter(u"OptionsImprimable", TypeValeurProp::DepuisProprietes(new TProprietes));
  Options().EcrireProps(*AProprietes.GetAvecException(u"OptionsImprimable").VersProprietes());
}

// Header and footer receive the same untyped pointer, so both models must expect the data type
// that GetDonnees returns. A printable without the interface, or with null data, leaves them
// untouched.
void TImprimable::TransmettreDonneesModeles() {
  TRef<IDonneesModeleEntetePied> LDonnees = Supports<IDonneesModeleEntetePied>(this);
  if (!LDonnees) return;
  void* d = LDonnees->GetDonnees();
  if (d == nullptr) return;
  if (ModeleEntete) ModeleEntete->AffecterDonnees(d);
  if (ModelePied) ModelePied->AffecterDonnees(d);
}

void TImprimable::NomDocumentPage(int32_t, String& ANom) { ANom.clear(); }

TPrinterOrientation TImprimable::Orientation() { return Rapport().SauvegardeOrientation(); }

bool TImprimable::ResteAImprimer() { return !EstTermine() || (RenvoisEnAttente() && !Options().RenvoisSontDelegues); }

int32_t TImprimable::HauteurModelePied(TCanvas& ACanvas, int32_t ALargeur) {
  return ModelePied ? ModelePied->Hauteur(ACanvas, ALargeur) : 0;
}

void TImprimable::DessinerModelePied(TCanvas& ACanvas, const TRect& ARect) {
  if (ModelePied) ModelePied->Dessiner(ACanvas, ARect);
}

// With left and right margins of 6 pixels, a rectangle from 0 to 10 becomes 6 to 6 rather than 6
// to 4. EcrireTexteDansRect then finds it empty and draws nothing.
TRect TImprimable::RectTexte(const TRect& ARect) const {
  const TMarges& M = Options().MargesTexte;
  TRect R = ARect;
  R.Left += M.GetGaucheEnPixels();
  R.Right = std::max(R.Left, R.Right - M.GetDroiteEnPixels());
  R.Top += M.GetHautEnPixels();
  R.Bottom = std::max(R.Top, R.Bottom - M.GetBasEnPixels());
  return R;
}

void TImprimable::EcrireTexteDansRect(TCanvas& ACanvas, const TRect& ARect, StringView ATexte, int32_t AAlignHoriz,
                                      int32_t AAlignVert, bool ACouperSiDepasse, StringView ATexteCoupure) {
  TRect R = RectTexte(ARect);
  if (R.IsEmpty()) return;
  TDessinImp::EcrireTexte(ACanvas, R, ATexte, AAlignHoriz, AAlignVert, ACouperSiDepasse, ATexteCoupure);
}
