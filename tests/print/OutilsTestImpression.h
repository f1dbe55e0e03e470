// What the print tests share: a fixture with the fake font metrics, a screen of
// 96 dots per inch, no printer and no current converter (so converters of the
// printer kind work at 600 dots per inch); a progress window that counts the
// pages a report holds; the pages of a PDF's text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "base/Progression.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "print/ConvertisseurUnitesImp.h"
#include "print/Rapport.h"

class TestImpression : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    ChangerConvertisseurCourant(nullptr);
  }
  void TearDown() override { ChangerConvertisseurCourant(nullptr); }
  TEnvironnementGraphiqueTemporaire FEnv;
  // No reference printer but the one a test installs, for the test only.
  const TCrochetTemporaire FImprimanteReference{DefinirImprimanteReference, {}, {}};
};

// A progress window that looks, at each step the report reports, how many pages the report holds.
class TProgressionPagesTenues : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  explicit TProgressionPagesTenues(const TRapport& ARapport) : TImplemente(true), FRapport(ARapport) {}
  bool InterruptionDemandee() override { return false; }
  void NettoyerInterruption() override {}
  bool EstAffichee() override { return true; }
  void Afficher() override {}
  void Masquer() override {}
  void SetTitre(const String&) override {}
  void SetTexteInfo(const String&) override {}
  int32_t GetValeur() override { return 0; }
  void SetValeur(int32_t) override {
    ++Pas;
    PagesTenuesMax = std::max(PagesTenuesMax, FRapport.ListePages().size());
  }
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return 0; }
  void SetValeurMax(int32_t) override {}
  void Incrementer(int32_t) override {}
  TKVPatienceOptions GetOptions() override { return {}; }
  void SetOptions(TKVPatienceOptions) override {}
  TRect GetScreenRect() override { return {}; }

  int Pas = 0;
  size_t PagesTenuesMax = 0;

 private:
  const TRapport& FRapport;
};

// The text of each page of a PDF (poppler ends each page with a form feed).
inline std::vector<std::string> TextesDesPages(const std::string& ATexte) {
  std::vector<std::string> r;
  size_t LDebut = 0;
  for (size_t p = ATexte.find('\f'); p != std::string::npos; p = ATexte.find('\f', LDebut = p + 1))
    r.push_back(ATexte.substr(LDebut, p - LDebut));
  return r;
}
