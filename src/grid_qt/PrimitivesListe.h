// The grid's in-cell primitives: the factory the grid hands its data source
// (IDrawControlManagerListe, so display tables and columns make primitives
// while a cell is painted), the registry of the primitives made, in creation
// order with their drawing target, the self-closing list the in-cell combos
// share, and the primitives' part of a paint (hidden at its start, drawn at its
// end, the source buttons of the HTML documents in debug mode).
//
// Drawing targets (the last argument of every factory): 0 the grid's picture,
// 1 the grid in direct mode, 2 and 3 the panel's first and second extra
// pictures; any other value, or a panel without those pictures, makes nothing
// (nil). A primitive lives from its creation until ViderControlesDessin,
// RetirerControleDessin, SupprimerControlesDeClasse or the grid's destruction.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Primitives(); the
// part reads the grid's state (its friend) for what it gives the primitives
// (may they repaint or move, their zoom and font). Everything runs on the GUI
// thread.
//
//   TDrawControl* b = Grille->Primitives().TrouverControleDessin(u"Details"_s);
//   if (b == nullptr) b = Grille->Primitives().CreerZoneClic(u"Details"_s, AHint, nullptr, 0);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Chaine.h"
#include "grid_qt/ControlesDessinListe.h"

class TAbstractAutoCloseListBox;
class TCanvas;
class TOrvikListe;
class TWinControl;

class TPrimitivesListe final : public IDrawControlManagerListe {
 public:
  explicit TPrimitivesListe(TOrvikListe& AGrille);
  TPrimitivesListe(const TPrimitivesListe&) = delete;
  TPrimitivesListe& operator=(const TPrimitivesListe&) = delete;
  ~TPrimitivesListe();

  // Interfaces: not counted, the part belongs to the grid.
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // --- The factory (IDrawControlManagerListe)
  TDrawControl* CreerBoutonImage(const String& ANom, const String& ARessource, const String& AHint,
                                 TEvenementPrimitive AOnClick, uint8_t ACible) override;
  TDrawControl* CreerBoutonGroupe(const String& ANom, std::function<void(TDrawControl*, int32_t)> AOnClick,
                                  uint8_t ACible) override;
  TDrawControl* CreerComboBox(const String& ANom, const String& AHint, TDrawCombobox::TOnChange AOnChange,
                              uint8_t ACible) override;
  TDrawControl* CreerBoutonAjout(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick, bool AIgnore,
                                 uint8_t ACible) override;
  TDrawControl* CreerBoutonGlyphe(const String& ANom, TypeCodeChar ACode, const String& AHint,
                                  TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                  uint8_t ACible) override;
  TDrawControl* CreerBoutonDeuxGlyphes(const String& ANom, TypeCodeChar ACode1, TypeCodeChar ACode2,
                                       const String& AHint, TEvenementPrimitive AOnClick, int32_t ATaille,
                                       int32_t ALargeur, uint8_t ACible) override;
  TDrawControl* CreerBoutonCaracteres(const String& ANom, const TypeInfoChar& ACaractere1,
                                      const TypeInfoChar& ACaractere2, const String& AHint,
                                      TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                      uint8_t ACible) override;
  TDrawControl* CreerBoutonCaractere(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                     TEvenementPrimitive AOnClick, int32_t ATaille, int32_t ALargeur,
                                     uint8_t ACible) override;
  TDrawControl* CreerCaseACocher(const String& ANom, const String& ACaption, const String& AHint,
                                 TEvenementPrimitive AOnClick, uint8_t ACible) override;
  TDrawControl* CreerBoutonRadio(const String& ANom, const String& ACaption, const String& AHint, int32_t AGroupe,
                                 TEvenementPrimitive AOnClick, uint8_t ACible) override;
  TDrawControl* CreerInterrupteur(const String& ANom, const String& ATexte1, const String& ATexte2, const String& AHint,
                                  TEvenementPrimitive AOnClick, uint8_t ACible) override;
  TDrawControl* CreerImageRessource(const String& ANom, const String& ARessource, const String& AHint,
                                    uint8_t ACible) override;
  TDrawControl* CreerImageGlyphe(const String& ANom, const TypeInfoChar& ACaractere, const String& AHint,
                                 int32_t ATaille, uint8_t ACible) override;
  TDrawControl* CreerZoneClic(const String& ANom, const String& AHint, TEvenementPrimitive AOnClick,
                              uint8_t ACible) override;
  void ViderControlesDessin() override;
  int32_t RetirerControleDessin(TDrawControl* AControle) override;
  void SupprimerControlesDeClasse(const std::function<bool(TDrawControl*)>& AEstDeClasse) override;
  template <class T>
  void SupprimerControlesDeClasse() {
    SupprimerControlesDeClasse([](TDrawControl* c) { return dynamic_cast<T*>(c) != nullptr; });
  }

  // --- The registry
  // The first primitive, in creation order, of class T (or a descendant) named ANom.
  template <class T = TDrawControl>
  T* TrouverControleDessin(const String& ANom) const {
    for (const TRef<TDrawControl>& c : FControles)
      if (auto* t = dynamic_cast<T*>(c.Get()); t != nullptr && c->GetIdentifiant() == ANom) return t;
    return nullptr;
  }
  TDrawButton* TrouverBouton(const String& ANom) const { return TrouverControleDessin<TDrawButton>(ANom); }
  int32_t NombreControlesDessin() const noexcept { return static_cast<int32_t>(FControles.size()); }
  TDrawControl* ControleDessin(int32_t AIndex) const noexcept { return FControles[size_t(AIndex)].Get(); }
  const std::vector<TRef<TDrawControl>>& Controles() const noexcept { return FControles; }
  // The canvases, host and direct flag of a target; false for an unknown target.
  bool CiblesDessin(uint8_t ACible, TCanvas*& ACanvasDessin, TCanvas*& ACanvasEcran, TWinControl*& AHote,
                    bool& ADirect);
  // The target a primitive was made for (0 for one the grid does not know).
  uint8_t CibleControle(const TDrawControl* AControle) const;

  // --- The self-closing list the in-cell combos share, made on the first combo (by this factory when one is
  // given, else the controls' self-closing list on the grid).
  void SetFabriqueListeDeroulante(std::function<std::unique_ptr<TAbstractAutoCloseListBox>()> AFabrique) {
    FFabriqueListeDeroulante = std::move(AFabrique);
  }
  TAbstractAutoCloseListBox* ListeDeroulante() const noexcept { return FListeDeroulante.get(); }
  // Hides the list when a combo's is down; whether one was.
  bool FermerListeDeroulante();
  // Hides the list whatever shows it.
  void MasquerListeDeroulante();
  // The list goes (the grid's destruction).
  void LibererListeDeroulante() noexcept;

  // --- The paint: at its start the primitives of target 0 hide; at its end the visible ones are drawn
  // (disabled with the grid), after the source buttons of the paint's HTML documents in debug mode.
  void MasquerControlesDessin();
  void DessinerControlesDessin();
  void CreerBoutonsDebugHtml();

 private:
  template <class T>
  T* CreerPrimitive(uint8_t ACible, const String& ANom, const String& AHint);
  // The primitive, bound to the grid, appended to the registry.
  void AjouterControleDessin(TDrawControl* AControle, uint8_t ACible);
  void DecocherGroupeRadio(TDrawRadioButton* ARadio);

  TOrvikListe& FGrille;
  std::vector<TRef<TDrawControl>> FControles;
  std::unordered_map<const TDrawControl*, uint8_t> FCibles;
  std::unique_ptr<TAbstractAutoCloseListBox> FListeDeroulante;
  std::function<std::unique_ptr<TAbstractAutoCloseListBox>()> FFabriqueListeDeroulante;
};
