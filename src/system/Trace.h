// TCustomTraceur: a readable trace of numbered, dated, indented lines written
// into a file (appended) or into memory, each line also handed to a listener.
// The SMTP connection tests write their dialogue through it. Plain object: its
// owner frees it; one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "base/Flux.h"
#include "base/Format.h"

// A trace file is the user's alone: 0600 (its folder 0700, when made by a trace).
inline constexpr unsigned CModeFichierTrace = 0600;
inline constexpr unsigned CModeDossierTrace = 0700;

class TCustomTraceur;
using TTraceChangeEvent = std::function<void(TCustomTraceur* ASender, const String& AChaine)>;

class TCustomTraceur {
 public:
  // An empty name traces into memory; a file that cannot be opened or created too.
  explicit TCustomTraceur(StringView ANomFichier);
  virtual ~TCustomTraceur();
  TCustomTraceur(const TCustomTraceur&) = delete;
  TCustomTraceur& operator=(const TCustomTraceur&) = delete;

  // Each returns the text written, empty when nothing was written.
  virtual String TracerDebutParagraphe(int32_t ATypeParagraphe, StringView ANomParagraphe);
  virtual String TracerChaine(StringView AChaine);
  virtual String TracerChaine(StringView AChaine, std::initializer_list<TVarRec> AArgs);
  virtual String TracerFinParagraphe(int32_t ATypeParagraphe);
  virtual String TracerAttribut(StringView ANomAttribut, StringView AValeur);

  bool GetActif() const { return FActif; }
  void SetActif(bool AValeur) { FActif = AValeur; }
  int32_t GetIndentation() const { return FIndentation; }
  void SetIndentation(int32_t AValeur) { FIndentation = AValeur < 0 ? 0 : AValeur; }
  int32_t GetTailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(int32_t AValeur) { FTailleIndent = AValeur < 1 ? 1 : AValeur > 8 ? 8 : AValeur; }
  TStream& Stream() const { return *FStream; }
  bool GetAvecNumerosDeLigne() const { return FAvecNumerosDeLigne; }
  void SetAvecNumerosDeLigne(bool AValeur) { FAvecNumerosDeLigne = AValeur; }
  bool GetAvecDateEtHeure() const { return FAvecDateEtHeure; }
  void SetAvecDateEtHeure(bool AValeur) { FAvecDateEtHeure = AValeur; }
  void SetOnTraceChangeEvent(TTraceChangeEvent AEvenement) { FOnTraceChangeEvent = std::move(AEvenement); }
  int32_t LigneCourante() const { return FLigneCourante; }

 private:
  bool FActif = true;
  int32_t FIndentation = 0;
  int32_t FTailleIndent = 2;
  std::unique_ptr<TStream> FStream;
  int32_t FLigneCourante = 0;
  bool FAvecNumerosDeLigne = false;
  bool FAvecDateEtHeure = false;
  TTraceChangeEvent FOnTraceChangeEvent;
};

// "dd/mm/yy hh:nn:ss" (ACourt) or "dd/mm/yyyy hh:nn:ss:zzz" of the local time now,
// with the date and time separators of the format settings.
String HorodatageTrace(bool ACourt);
