// The indeterminate gauge: the bar of the wait windows for work whose length
// cannot be foreseen. A framed band in which a train of small images (or of
// coloured squares when there is no image) slides from left to right and
// enters again from the left.
//
// It moves on the GUI thread: a control timer (MinuterieControle.h) repaints it
// about 30 times a second while it runs, and the train's place comes from the
// time elapsed since the start (HorlogeGraphique), so a busy GUI thread makes
// it jump, never slow down. Stopped, hidden or destroyed, it has no timer
// running: an idle window costs nothing. With StartAuto it starts when it
// shows and stops when it hides.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "drawing/Controles.h"

class TMinuterieControle;

class TKVGaugeInfinie : public TWinControl {
 public:
  explicit TKVGaugeInfinie(TComponent* AOwner);
  ~TKVGaugeInfinie() override;

  void Demarrer();
  void Arreter();
  bool EnMarche() const { return FEnMarche; }

  bool GetStartAuto() const { return FStartAuto; }
  void SetStartAuto(bool AValeur) { FStartAuto = AValeur; }
  TColor GetCouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor AValeur);
  int32_t GetNbImage() const { return FNbImage; }
  void SetNbImage(int32_t AValeur);
  TColor GetCouleur() const { return FCouleur; }
  void SetCouleur(TColor AValeur);
  bool GetChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool AValeur);
  // The picture of the train (magenta is transparent); empty: plain squares.
  void SetImage(const QImage& AImage);
  bool ImageVide() const { return FSource.isNull(); }

  // The x of the train's left edge in the band, in device-independent pixels.
  double Position() const;
  // The side of one image and the gap between images.
  int32_t CoteImage() const;
  int32_t Marge() const;
  // The time between two repaints while running.
  static constexpr int32_t CIntervalleMs = 33;

 protected:
  void Paint() override;
  void VisibiliteChangee() override;

 private:
  QImage ImageTrain() const;

  bool FStartAuto = false;
  TColor FCouleurFond = clWhite;
  int32_t FNbImage = 3;
  bool FChangeCouleurPicture = false;
  TColor FCouleur = 255;
  QImage FSource;
  QImage FSourceColoree;
  bool FEnMarche = false;
  int64_t FDebut = 0;
  std::unique_ptr<TMinuterieControle> FMinuterie;
};
