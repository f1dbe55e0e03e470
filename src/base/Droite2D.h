// Straight lines of the plane (a direction vector and a point), their equation
// A x + B y + C = 0 with A = vy, B = -vx, C = vx·py - px·vy, and the test of
// an integer point inside a polygon.
#pragma once

#include <cstdint>
#include <vector>

#include "Point2D.h"

class TDroite2D {
 public:
  TDroite2D() = default;
  // AEstVecteur: AVecteur is the direction and APoint a point of the line;
  // otherwise both are points of the line (vector = APoint - AVecteur, point = AVecteur).
  TDroite2D(const TPoint2D& AVecteur, const TPoint2D& APoint, bool AEstVecteur);

  void ConstructFrom2Point(const TPoint2D& AP1, const TPoint2D& AP2);
  // False and A = B = C = 0 when the vector is null.
  bool GetEquationForme(double& A, double& B, double& C) const;
  // False without an equation or on a horizontal line (A = 0).
  bool CalcXFromY(double AY, double& AX) const;
  // False without an equation or on a vertical line (B = 0).
  bool CalcYFromX(double AX, double& AY) const;
  // A nil argument changes nothing.
  void SetVecteur(const TPoint2D* AVecteur) {
    if (AVecteur != nullptr) FVecteur = *AVecteur;
  }
  void SetPoint(const TPoint2D* APoint) {
    if (APoint != nullptr) FPoint = *APoint;
  }
  const TPoint2D& Vecteur() const { return FVecteur; }
  const TPoint2D& Point() const { return FPoint; }

 private:
  TPoint2D FVecteur;
  TPoint2D FPoint;
};

// The VCL's integer point.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// True when (X, Y) is inside the polygon closed by joining its last point to the
// first (even-odd rule on a horizontal ray to the right, both ends of an edge included).
bool PointDansPolygone(int32_t AX, int32_t AY, const std::vector<TPoint>& APolygone);
