// The journal of the text the canvas draws: while one is open (the contrast
// check of the GUI tests), every run of text that TCanvas writes is recorded
// with its colour, its box, its font's name, pixel size and weight and the device it
// was drawn on, so that a test can measure the run against what lies behind it
// in what was painted.
//
// A box is in the logical coordinates of the device (a widget's own, or an
// image's). Text drawn into an image (a drawing zone's buffer) is carried over
// to the device the image is then drawn on (TBitmap::Draw), at the place it
// lands; while a journal is open, a drawing zone draws its content again at
// each paint so that its text is seen. One journal at a time, on the GUI
// thread.
#pragma once

#include <QColor>
#include <QRectF>
#include <vector>

#include "base/Chaine.h"

class QPainter;
class QPaintDevice;

struct TTexteJournal {
  String Texte;
  QColor Couleur;
  // In the device's logical coordinates: the run's cell, from its top to its descent.
  QRectF Boite;
  String Police;
  double TaillePixels = 0;
  bool Gras = false;
  const QPaintDevice* Appareil = nullptr;
};

class TJournalTextes {
 public:
  TJournalTextes();
  ~TJournalTextes();
  TJournalTextes(const TJournalTextes&) = delete;
  TJournalTextes& operator=(const TJournalTextes&) = delete;

  // The journal open, nil when none is.
  static TJournalTextes* Ouvert();
  // A run drawn by APeintre in its current coordinates.
  void Noter(const QPainter& APeintre, StringView ATexte, QColor ACouleur, const QRectF& ABoite, StringView APolice,
             double ATaillePixels, bool AGras);
  // The image ASource (of logical size ATaille) drawn by APeintre into ACible: its runs move to APeintre's device.
  void Reporter(const QPaintDevice* ASource, QSizeF ATaille, const QPainter& APeintre, const QRectF& ACible);
  const std::vector<TTexteJournal>& Textes() const { return FTextes; }

 private:
  std::vector<TTexteJournal> FTextes;
  TJournalTextes* FPrecedent;
};
