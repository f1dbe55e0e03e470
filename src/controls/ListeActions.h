// Image lists, actions and action lists: what menus and tool buttons are built
// from. An action carries a command's caption, category, image, state and
// handlers; the menu items bound to it follow its changes (the action's link).
// An action list owns nothing but lists its actions in order, with the image
// list their image indices refer to.
//
//   TActionList* LListe = Creer<TActionList>(AFiche);
//   TAction* LCopier = Creer<TAction>(AFiche);
//   LCopier->SetCaption(u"&Copier");
//   LCopier->SetCategory(u"Liste/Édition");
//   LCopier->OnExecute = [](TComponent*) { ... };
//   LCopier->SetActionList(LListe);
//
// Everything here lives on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "drawing/Controles.h"

class TBitmap;
class TMenuItem;
class TActionList;

// A list of pictures of one size, addressed by index.
class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  int32_t Count() const { return static_cast<int32_t>(FImages.size()); }
  int32_t GetWidth() const { return FLargeur; }
  int32_t GetHeight() const { return FHauteur; }
  void SetSize(int32_t ALargeur, int32_t AHauteur);
  // Adds a copy of the picture; its index.
  int32_t Add(TBitmap& AImage);
  // The picture of an index, or nil.
  TBitmap* Image(int32_t AIndex) const;
  // Becomes a copy of the source's pictures and size.
  void Assign(const TCustomImageList& ASource);
  void Clear();

 private:
  std::vector<std::unique_ptr<TBitmap>> FImages;
  int32_t FLargeur = 16;
  int32_t FHauteur = 16;
};

class TCustomAction : public TComponent {
 public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView AValeur);
  // "Part/Title/Title<image>": where menus built from the list put the action.
  const String& GetCategory() const { return FCategorie; }
  void SetCategory(StringView AValeur) { FCategorie = AValeur; }
  const String& GetHint() const { return FHint; }
  void SetHint(StringView AValeur);
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AValeur);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValeur);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValeur);
  // Qt's combined key code (modifiers included); 0 for none.
  int32_t GetShortCut() const { return FRaccourci; }
  void SetShortCut(int32_t AValeur);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t AValeur) { FTag = AValeur; }

  TActionList* GetActionList() const { return FListe; }
  void SetActionList(TActionList* AListe);

  // Runs OnUpdate; whether it is assigned.
  virtual bool Update();
  // Runs OnExecute; whether it is assigned.
  virtual bool Execute();

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 private:
  friend class TMenuItem;
  friend class TActionList;
  // The items bound to the action take its state again.
  void Changer();
  String FCaption;
  String FCategorie;
  String FHint;
  int32_t FImageIndex = -1;
  bool FVisible = true;
  bool FEnabled = true;
  bool FChecked = false;
  int32_t FRaccourci = 0;
  intptr_t FTag = 0;
  TActionList* FListe = nullptr;
  std::vector<TMenuItem*> FClients;
};

class TAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;

  int32_t ActionCount() const { return static_cast<int32_t>(FActions.size()); }
  TCustomAction* Actions(int32_t AIndex) const { return FActions.at(static_cast<size_t>(AIndex)); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* AImages) { FImages = AImages; }

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
  TCustomImageList* FImages = nullptr;
};
