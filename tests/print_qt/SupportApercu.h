// What the print screens' tests share: a printer target that needs no printer
// (A4 pages at 600 dots per inch, its output counted and answered as told), a
// report of N pages on it, and the fixture (fake font metrics, a screen of 96
// dots per inch, a fixed work area, message boxes noted instead of shown).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "CrochetTemporaire.h"
#include "ImprimableEssai.h"
#include "OutilsTestControles.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/Fiche.h"
#include "print/CibleRapportImprimante.h"
#include "print/DessinImp.h"
#include "print/Rapport.h"

// The printer target on a printer of its own: A4 at 600 dots per inch, no unprintable margins.
class TCibleImprimanteEssai : public TCibleRapportImprimante {
 public:
  explicit TCibleImprimanteEssai(TRapport& ARapport) : TCibleRapportImprimante(ARapport) {}

  TSize Papier() const {
    return Rapport().Options().Orientation == poLandscape ? TSize{7016, 4961} : TSize{4961, 7016};
  }
  std::unique_ptr<TConvertisseurUnitesImp> CreerConvertisseur() override {
    return std::make_unique<TConvertisseurUnitesImp>(ghcManuel);
  }
  TSize GetTaillePage() override { return Papier(); }
  void GetTaillePapierPixels(TSize& ATaille) override {
    ATaille = Papier();
    Rapport().DefinirTaillePage(ATaille);
  }
  std::unique_ptr<TPageImpression> CreerPage() override {
    const TSize P = Papier();
    auto LPage = std::make_unique<TPageImpression>(P, TSize{P.cx * 2540 / 600, P.cy * 2540 / 600});
    TDessinImp::AdapterResolutionFont(600, LPage->Canevas()->Font());
    return LPage;
  }
  void LireParametresPeripherique(bool& AChangement) override {
    AChangement = false;
    ++LecturesPeripherique;
  }
  void DebutGeneration() override {
    ++DebutsGeneration;
    const TSize P = Papier();
    Rapport().DefinirTaillePapier({P.cx * 254 / 600, P.cy * 254 / 600});
  }
  void ChangerOrientation(TPrinterOrientation) override {}
  void ApresGeneration() override {}
  bool Lancer() override {
    Sorties.push_back({Documents().GetNumeroPremierePage(), Documents().GetNumeroDernierePage()});
    if (Erreur) throw EExceptionImpressionAucuneDonnee();
    return Reponse;
  }

  // The output range of each Lancer.
  std::vector<std::pair<int32_t, int32_t>> Sorties;
  bool Reponse = true;
  bool Erreur = false;
  int DebutsGeneration = 0;
  int LecturesPeripherique = 0;
};

class TestApercu : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    ChangerConvertisseurCourant(nullptr);
  }
  void TearDown() override {
    ChangerConvertisseurCourant(nullptr);

    TestControles::TearDown();
  }
  // A report of APages pages (one framed block each) on the test printer target, its preview generated
  // (0: the target alone).
  TCibleImprimanteEssai& Preparer(TRapport& R, int32_t APages, TPrinterOrientation AOrientation = poPortrait) {
    R.ListeCibles().AjouterCible(NouveauPossede<TCibleImprimanteEssai>(R), impCibleImprimante);
    auto* LCible = dynamic_cast<TCibleImprimanteEssai*>(R.ListeCibles().GetCibleRapport(impCibleImprimante));
    R.SetCibleRapport(LCible);
    R.Options().Orientation = AOrientation;
    R.Options().AvecDate = R.Options().AvecNomEtab = R.Options().AvecCopyright = false;
    // Without pages: the caller adds its printable.
    if (APages == 0) return *LCible;
    std::vector<TElementEssai> E;
    for (int32_t i = 0; i < APages; ++i) {
      TElementEssai e;
      e.Taille = {3000, 6000};
      e.Texte = Format(u"Bloc %d", i + 1);
      E.push_back(e);
    }
    R.AjouterImprimable<TImprimableEssai>(E);
    R.LancerApercu();
    return *LCible;
  }
  std::vector<String> Messages;
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
  // No reference printer but the one a test installs, for the test only.
  const TCrochetTemporaire FImprimanteReference{DefinirImprimanteReference, {}, {}};
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t, uint32_t) {
                                      Messages.push_back(ATitre + u"|" + AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};
};
