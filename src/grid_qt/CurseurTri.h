// A sort cursor of the list panel (up to two): which column the list is sorted
// on at its sort level, refusing columns that cannot carry it. The panel makes
// cursor k on first use and keeps it.
//
//   LCurseur.Init(1, &LPanneau, LGrille);
//   LCurseur.SetNumeroColonne(3);   // or the nearest acceptable column
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TOrvikListe;
class TProprietaireListe;

class TCurseurTri {
 public:
  TCurseurTri() = default;
  void Init(int32_t AIdxTri, TProprietaireListe* AListe, TOrvikListe* AGrille);

  int32_t GetNumeroTri() const noexcept { return FNumeroTri; }
  int32_t GetNumeroColonne() const noexcept { return FNumeroColonne; }
  // Column N when it can carry the cursor, else the nearest acceptable column
  // in the user's order (leftwards first) that the panel's veto lets through.
  void SetNumeroColonne(int32_t N);
  String GetNomColonne() const;
  void SetNomColonne(const String& ANom);
  // Not the other cursor's column, and a fixed right column or a shown column.
  bool ColonneAcceptable(int32_t ANumero) const;
  // The panel applies a choice: the cursor takes the column and the direction.
  void Affecter(int32_t ANumero, uint8_t ASens) noexcept {
    FNumeroColonne = ANumero;
    FSensTri = ASens;
  }
  uint8_t GetSensTri() const noexcept { return FSensTri; }
  bool FInversionPopup = false;
  bool FDragging = false;
  TRect FArrowRect;
  TRect FTextRect;

 private:
  TProprietaireListe* FKVSkinListe = nullptr;
  TOrvikListe* FGrille = nullptr;
  int32_t FNumeroTri = 0;
  int32_t FNumeroColonne = 0;
  uint8_t FSensTri = 1;
};
