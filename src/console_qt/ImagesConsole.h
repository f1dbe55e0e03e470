// Pictures of the console's frame: the flag of the country of distribution,
// the product's picture and the pictures of the tabs. A PNG resource of the expected name is shown when the
// program carries one ("flagFR", the product picture's name); otherwise the
// console draws its own picture with vectors, so it stays crisp at any device
// pixel ratio: the ten flags of the countries of distribution, and the
// product's badge (its initial in a rounded square of the colour set's dark
// colour, the product's name beside it), and a line drawing for each tab of
// the console's screens, in the colour of the tab's state.
//
//   auto* LDrapeau = Creer<TControleImageConsole>(AOwner);
//   LDrapeau->SetDrapeau(u"IT");        // false: no picture for that code
//
// GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QRectF>

#include "base/Chaine.h"
#include "base/TypesDessin.h"
#include "drawing/Controles.h"

class QPainter;
class TKVPngImage;

// Draws the flag of a two-letter country code of distribution in R; false (nothing drawn) for another code.
bool DessinerDrapeau(QPainter& APeintre, const QRectF& R, StringView ACodePays);
// Whether DessinerDrapeau knows the code.
bool DrapeauConnu(StringView ACodePays);
// The product's badge in R: the initial of ANom in a rounded square of ACouleur, ANom beside it when R is wide,
// in the painter's font family, bold.
void DessinerImageProduit(QPainter& APeintre, const QRectF& R, StringView ANom, TColor ACouleur);
// The picture of a console tab by its resource name ("ConsoleJournal", …) in R, drawn in ACouleur; false (nothing
// drawn) for a name the console has no drawing of.
bool DessinerImageOnglet(QPainter& APeintre, const QRectF& R, StringView ANomRessource, TColor ACouleur);
bool ImageOngletConnue(StringView ANomRessource);
// That drawing as an image of ALargeur × ALargeur canvas pixels, at the screen's pixel ratio (nil: unknown name).
std::unique_ptr<TKVPngImage> ImageOngletDessinee(StringView ANomRessource, int32_t ALargeur, TColor ACouleur);

// A picture control: the named PNG resource when it exists, else its drawing, centred, never stretched.
class TControleImageConsole : public TGraphicControl {
 public:
  explicit TControleImageConsole(TComponent* AOwner);
  ~TControleImageConsole() override;

  // The flag of that code, 3:2 (the "flag" + code resource first); false, and nothing shown, for an unknown code.
  bool SetDrapeau(StringView ACodePays);
  // The product picture: the resource ANomRessource when there is one, else the badge of ANomProduit.
  void SetImageProduit(StringView ANomRessource, StringView ANomProduit, TColor ACouleur);
  // The picture of that PNG resource, nothing else (false, and nothing shown, without one).
  bool SetImage(StringView ANomRessource);
  // Whether the resource (not the drawing) is shown.
  bool ImageRessource() const { return FImage != nullptr; }
  bool APicture() const { return FImage != nullptr || static_cast<bool>(FDessin); }

 protected:
  void Paint() override;

 private:
  bool ChargerRessource(StringView ANom);
  std::unique_ptr<TKVPngImage> FImage;
  std::function<void(QPainter&, const QRectF&)> FDessin;
};
