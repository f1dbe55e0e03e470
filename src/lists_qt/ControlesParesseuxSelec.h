// TControlesParesseuxSelec, the lazy in-cell controls of a selection list (a
// part of TListeSelec, ListeSelec.h, which ControlesParesseux() reaches): a
// screen posts a control's creation and its replacement, the part creates it
// later on the GUI loop and keeps it queued, then frees the queued controls
// that agree (TControleParesseuxBase::Cacher) once a scroll starts or ends.
// It knows its list only by the services of THote, so that it is tested
// without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>

class TControl;
class TOrvikListe;

// A control the list creates in a cell on demand and frees once it may: the
// screen posts its creation (Poster) and its replacement; the list frees it
// after scrolls when it agrees (Cacher).
class TControleParesseuxBase {
 public:
  virtual ~TControleParesseuxBase() = default;
  virtual void DoCreer(TOrvikListe* AGrille, int64_t AParametre, bool ADefilement) = 0;
  virtual void DoReplacer(bool ADefilement) = 0;
  virtual void Liberer() = 0;
  // True: the control may now be freed.
  virtual bool Cacher() = 0;
  virtual TControl* GetControle() = 0;
};

class TControlesParesseuxSelec {
 public:
  // What the part asks of its list.
  struct THote {
    // Runs the task later on the GUI loop, unless the list is gone by then.
    std::function<void(std::function<void()> ATache)> Poster;
    // The grid the controls are made in.
    std::function<TOrvikListe*()> GrilleDesControles;
    // The frame shows: only then are controls freed.
    std::function<bool()> CadreVisible;
    // After controls were freed (the content hears it).
    std::function<void()> ApresLiberation;
    // Arms the end of the scroll in AIntervalle milliseconds (0: disarms it).
    std::function<void(int32_t AIntervalle)> Minuterie;
    // The scroll is over, before the controls that agree go (the grid repaints).
    std::function<void()> FinDefilement;
  };
  explicit TControlesParesseuxSelec(THote AHote) : FHote(std::move(AHote)) {}
  TControlesParesseuxSelec(const TControlesParesseuxSelec&) = delete;
  TControlesParesseuxSelec& operator=(const TControlesParesseuxSelec&) = delete;

  // Posts the creation of a control (its identifier back); the part owns it from now on.
  uint64_t PosterCreation(std::unique_ptr<TControleParesseuxBase> AControle, int64_t AParametre);
  void PosterReplacement(uint64_t AId);
  // Places every queued control again (the grid was resized).
  void ReplacerTous();
  // Frees the queued controls that agree (only while the frame shows).
  void Liberer();
  // A scroll starts (50 ms: the top-left cell changes; 500 ms: a scroll bar moves).
  void DebutDefilement(int32_t AIntervalle);
  // The scroll is over: the grid repaints and the controls that agree go.
  void FinDefilement();
  bool EnDefilement() const noexcept { return FEnDefilement; }
  int32_t IntervalleDefilement() const noexcept { return FIntervalleDefilement; }
  size_t Nombre() const noexcept { return FControles.size(); }

 private:
  THote FHote;
  // Those whose creation is posted, then the queue of the created ones.
  uint64_t FDernier = 0;
  std::map<uint64_t, std::unique_ptr<TControleParesseuxBase>> FEnAttente;
  std::list<std::pair<uint64_t, std::unique_ptr<TControleParesseuxBase>>> FControles;
  bool FEnDefilement = false;
  int32_t FIntervalleDefilement = 0;

  void Creer(uint64_t AId, int64_t AParametre);
  void Replacer(uint64_t AId);
};
