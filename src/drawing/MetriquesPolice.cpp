/*
 * Measures text in two ways behind one interface: with Qt's fonts, or with plain arithmetic on the
 * em size. A factory reduces a description to what changes measures, looks that key up in its
 * cache and builds the metrics object on a miss. Text widths are then summed from Avance, one code
 * point at a time, by the shared functions at the end.
 */
#include "MetriquesPolice.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>
#include <array>
#include <cmath>
#include <unordered_map>

#include "PontQt.h"

IMetriquesPolice::~IMetriquesPolice() = default;
IFabriqueMetriquesPolice::~IFabriqueMetriquesPolice() = default;

namespace {

template <class F>
void ParcourirCaracteres(StringView ATexte, F&& AFaire) {
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char32_t C = ATexte[i];
    if (C >= 0xD800 && C < 0xDC00 && i + 1 < ATexte.size() && ATexte[i + 1] >= 0xDC00 && ATexte[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner
      // is passed on as it stands.
      C = 0x10000 + ((C - 0xD800) << 10) + (ATexte[i + 1] - 0xDC00);
      ++i;
    }
    AFaire(C);
  }
}

bool EstBlanc(char16_t C) { return C == u' ' || C == u'\t' || C == 0xA0 || C == u'\r' || C == u'\n'; }

// Reads only fields that the description's equality compares, so equal keys hash alike, as the map
// requires.
struct THachageDescription {
  size_t operator()(const TypeDescriptionPolice& D) const noexcept {
    return std::hash<String>()(D.Nom) ^ (static_cast<size_t>(D.Em) << 8) ^ (D.Style.Contains(fsBold) ? 1u : 0u) ^
           (D.Style.Contains(fsItalic) ? 2u : 0u);
  }
};

// Only bold and italic change measures.
TypeDescriptionPolice CleMesure(const TypeDescriptionPolice& D) {
  TypeDescriptionPolice LCle{D.Nom, D.Em, {}};
  if (D.Style.Contains(fsBold)) LCle.Style.Include(fsBold);
  if (D.Style.Contains(fsItalic)) LCle.Style.Include(fsItalic);
  return LCle;
}

class TMetriquesQt final : public IMetriquesPolice {
 public:
  explicit TMetriquesQt(const TypeDescriptionPolice& APolice)
      : FPolice(QFontDepuisDescription(APolice)), FMesure(FPolice) {
    // Ascent and descent are rounded separately and Hauteur adds the results: 10.5 and 2.5 give 11
    // + 3 = 14, not 13.
    FAscent = static_cast<int32_t>(std::lround(FMesure.ascent()));
    FDescent = static_cast<int32_t>(std::lround(FMesure.descent()));
    FLeading = static_cast<int32_t>(std::lround(FMesure.leading()));
    // At least 1, because the text engine derives its tab stops from this value and treats a tab
    // width of 0 as no expansion.
    FMoyenne = std::max(1, static_cast<int32_t>(std::lround(FMesure.averageCharWidth())));
    // A negative value marks an advance not measured yet; 0 can't, since a character may have no
    // width.
    FLatin.fill(-1.0f);
  }
  int32_t Ascent() const override { return FAscent; }
  int32_t Descent() const override { return FDescent; }
  int32_t LeadingExterne() const override { return FLeading; }
  int32_t LargeurMoyenne() const override { return FMoyenne; }
  double Avance(char32_t C) const override {
    if (C < FLatin.size()) {
      float& LValeur = FLatin[C];
      if (LValeur < 0) LValeur = static_cast<float>(FMesure.horizontalAdvance(QChar(static_cast<char16_t>(C))));
      return LValeur;
    }
    auto LTrouve = FAutres.find(C);
    if (LTrouve != FAutres.end()) return LTrouve->second;
    double LAvance = FMesure.horizontalAdvance(QString::fromUcs4(&C, 1));
    FAutres.emplace(C, LAvance);
    return LAvance;
  }
  bool BoiteEncre(StringView ATexte, TRect& ABoite) const override {
    QPainterPath LChemin;
    // The baseline is placed FAscent below 0, which makes the box relative to the top of the cell
    // rather than to the baseline.
    LChemin.addText(0, FAscent, FPolice, ChaineVersQString(ATexte));
    QRectF LBoite = LChemin.boundingRect();
    if (LChemin.isEmpty() || LBoite.isEmpty()) {
      ABoite = TRect();
      return false;
    }
    // Rounds outwards so that no covered pixel is lost: an outline from 0.3 to 7.2 gives 0 to 8.
    ABoite = TRect(static_cast<int32_t>(std::floor(LBoite.left())), static_cast<int32_t>(std::floor(LBoite.top())),
                   static_cast<int32_t>(std::ceil(LBoite.right())), static_cast<int32_t>(std::ceil(LBoite.bottom())));
    return true;
  }

 private:
  // Must stay declared before FMesure, which is constructed from it.
  QFont FPolice;
  QFontMetricsF FMesure;
  int32_t FAscent, FDescent, FLeading, FMoyenne;
  mutable std::array<float, 256> FLatin;
  mutable std::unordered_map<char32_t, double> FAutres;
};

// A factory keeping one metrics object per description.
template <class TMetriques>
class TFabriqueMetriques : public IFabriqueMetriquesPolice {
 public:
  std::shared_ptr<const IMetriquesPolice> Metriques(const TypeDescriptionPolice& APolice) override {
    TypeDescriptionPolice LCle = CleMesure(APolice);
    auto LTrouve = FCache.find(LCle);
    if (LTrouve != FCache.end()) return LTrouve->second;
    // Built from the key, not from APolice, so the shared object doesn't depend on which
    // underlined or struck-out variant was asked for first.
    auto LMetriques = std::make_shared<TMetriques>(LCle);
    FCache.emplace(LCle, LMetriques);
    return LMetriques;
  }

 private:
  std::unordered_map<TypeDescriptionPolice, std::shared_ptr<TMetriques>, THachageDescription> FCache;
};

class TFabriqueMetriquesQt final : public TFabriqueMetriques<TMetriquesQt> {
 public:
  int32_t EmPourHauteurCellule(const TypeDescriptionPolice& APolice, int32_t ACellule) override {
    // The ratio of line height to em of the face, measured once at a large size.
    TypeDescriptionPolice LReference = CleMesure(APolice);
    LReference.Em = 1000;
    // Goes through the cache, so each face and style is measured at this size once. A height of
    // 1200 gives a ratio of 1.2, and a cell of 18 pixels then needs an em of 15.
    auto LMetriques = Metriques(LReference);
    double LRapport = double(LMetriques->Hauteur()) / 1000.0;
    return std::max(1, static_cast<int32_t>(std::lround(ACellule / LRapport)));
  }
};

class TMetriquesFactices final : public IMetriquesPolice {
 public:
  // FAvance is computed from the clamped FEm, so FEm must stay declared first. An em of 11 gives
  // an advance of 5, or 6 in bold.
  explicit TMetriquesFactices(const TypeDescriptionPolice& APolice)
      : FEm(std::max(1, APolice.Em)), FAvance(std::max(1, FEm / 2) + (APolice.Style.Contains(fsBold) ? 1 : 0)) {}
  // Taken as the remainder so that ascent and descent add up to exactly the em: 11 gives 9 + 2.
  int32_t Ascent() const override { return FEm - FEm / 5; }
  int32_t Descent() const override { return FEm / 5; }
  int32_t LeadingExterne() const override { return 0; }
  int32_t LargeurMoyenne() const override { return FAvance; }
  double Avance(char32_t) const override { return FAvance; }
  bool BoiteEncre(StringView ATexte, TRect& ABoite) const override {
    ABoite = TRect();
    size_t LPremier = 0, LDernier = 0;
    bool LTrouve = false;
    for (size_t i = 0; i < ATexte.size(); ++i) {
      if (EstBlanc(ATexte[i])) continue;
      if (!LTrouve) LPremier = i;
      LDernier = i;
      LTrouve = true;
    }
    if (!LTrouve) return false;
    // The left edge is the width of the leading blanks and the right edge the width up to the last
    // non-blank. With an advance of 5, " ab " gives 5 to 15.
    ABoite = TRect(LargeurTexte(ATexte.substr(0, LPremier)), 0, LargeurTexte(ATexte.substr(0, LDernier + 1)), FEm);
    return true;
  }

 private:
  int32_t FEm;
  int32_t FAvance;
};

class TFabriqueMetriquesFactices final : public TFabriqueMetriques<TMetriquesFactices> {
 public:
  int32_t EmPourHauteurCellule(const TypeDescriptionPolice&, int32_t ACellule) override {
    return std::max(1, ACellule);
  }
};

}  // namespace

double IMetriquesPolice::LargeurTexteExacte(StringView ATexte) const {
  double LSomme = 0;
  ParcourirCaracteres(ATexte, [&](char32_t C) { LSomme += Avance(C); });
  return LSomme;
}

int32_t IMetriquesPolice::LargeurTexte(StringView ATexte) const {
  // The small tolerance absorbs floating-point error in the sum: 30.00001 stays 30 instead of
  // becoming 31.
  return static_cast<int32_t>(std::ceil(LargeurTexteExacte(ATexte) - 1e-4));
}

std::shared_ptr<IFabriqueMetriquesPolice> CreerFabriqueMetriquesQt() {
  return std::make_shared<TFabriqueMetriquesQt>();
}

std::shared_ptr<IFabriqueMetriquesPolice> CreerFabriqueMetriquesFactices() {
  return std::make_shared<TFabriqueMetriquesFactices>();
}
