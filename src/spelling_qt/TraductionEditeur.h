// The translation editor: builds a whole translated dialog from its JSON
// description, an "RT_HTML" resource of the language pack named by the
// caller: {"type": kind, "titre": title, "boutons": buttons, "width": body
// width at 96 DPI, "html": body}. Kinds: 1 general dialog (buttons, title), 2
// information, 3 confirmation (buttons), 4 help message (title); any other
// builds nothing. The body shows in an HTML viewer laid out at the width given
// (800 by default), at most 768 pixels high (it scrolls beyond).
//
// FabriqueDialoguesAide makes the help messages' dialogs with it; the
// program's start-up hands it to the help-message service
// (controls/GestionMessageSimpleSkin.h, app_qt/InstallationCrochets.cpp).
#pragma once

#include "controls/GestionMessageSimpleSkin.h"
#include "controls/SkinPanel.h"

class TKVCustomBoiteDeDialogue;
class TKVHTMLViewer;

class TKVTraductionEditeur : public TKVSkinPanel {
 public:
  explicit TKVTraductionEditeur(TComponent* AOwner);
  ~TKVTraductionEditeur() override;

  // Builds the dialog of the resource (raises EResNotFound when it is missing).
  void Charger(StringView ANomRessource);
  // Builds the dialog of a description (the resource's text).
  void ConstruireDepuisTexte(StringView ATexte);

  uint8_t Genre() const { return FGenre; }
  TKVHTMLViewer* Visionneuse() const { return FVisionneuse; }
  TKVCustomBoiteDeDialogue* Dialogue() const { return FDialogue; }
  const String& NomRessource() const { return FNomRessource; }
  // Hands the dialog over to the caller (the frame no longer frees it).
  TKVCustomBoiteDeDialogue* CederDialogue();

 private:
  uint8_t FGenre = 0;
  TKVHTMLViewer* FVisionneuse = nullptr;
  TKVCustomBoiteDeDialogue* FDialogue = nullptr;
  String FNomRessource;
};

// The translation editor as the maker of the help messages' dialogs.
TFabriqueDialogueAide FabriqueDialoguesAide();
