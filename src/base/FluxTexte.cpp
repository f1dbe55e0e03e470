/*
 * Moves whole texts between byte streams and strings: reading rewinds, loads every byte, detects
 * the encoding and decodes past its mark, while writing empties the file and sends mark and text
 * together.
 */
#include "FluxTexte.h"

#include "Ressources.h"

int32_t LireContenuFluxAvecEncodage(TStream& AFlux, String& AContenu, TEncoding* AEncodageParDefaut,
                                    TEncoding*& AEncodageDetecte) {
  AContenu.clear();
  AFlux.SetPosition(0);
  const int64_t LTaille = AFlux.GetSize();
  if (LTaille <= 0) return 0;
  TBytes LOctets(static_cast<size_t>(LTaille), 0);
  AFlux.ReadBuffer(LOctets.data(), LTaille);
  const int32_t LMarque = DetecterEncodageTampon(LOctets, AEncodageDetecte, AEncodageParDefaut);
  AContenu = AEncodageDetecte->GetString(LOctets.data() + LMarque, LOctets.size() - static_cast<size_t>(LMarque));
  return static_cast<int32_t>(LTaille);
}

int32_t LireContenuFlux(TStream& AFlux, String& AContenu, TEncoding* AEncodageParDefaut) {
  TEncoding* LDetecte = nullptr;
  const int32_t r = LireContenuFluxAvecEncodage(AFlux, AContenu, AEncodageParDefaut, LDetecte);
  // The default stays the caller's, so it is not released here, even when detection settles on it.
  if (LDetecte != AEncodageParDefaut) LibererEncodage(LDetecte);
  return r;
}

int32_t TFichierTexte::EcrireContenu(StringView AContenu, const TEncoding* AEncodage) {
  // Truncating first keeps the tail of a longer old text from surviving a shorter one.
  SetSize(0);
  SetPosition(0);
  if (AContenu.empty()) return 0;
  TBytes LOctets = AEncodage->GetPreamble();
  LOctets += AEncodage->GetBytes(AContenu);
  return static_cast<int32_t>(Write(LOctets.data(), static_cast<int64_t>(LOctets.size())));
}

TFluxMemoireTexte::TFluxMemoireTexte(const TBytes& AOctets) {
  WriteBuffer(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  SetPosition(0);
}

// FBloc lives in the first base, so it is set before the stream base takes its pointer and size.
TRessourceTexte::TRessourceTexte(const void*, StringView ANom, StringView AType)
    : TBlocRessource{TrouverRessource(ANom, AType)},
      TFluxLectureMemoire(FBloc->data(), static_cast<int64_t>(FBloc->size())) {}
