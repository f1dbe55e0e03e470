// The frame that reports an error to the user: an explanation line, the error
// line ("Erreur : " and the message) and the details in an HTML viewer; and
// AfficherErreurHtml, which shows it in a resizable dialog with one close
// button. The lines are plain text (their "&" shown as is); only the details
// are HTML, made by our code.
#pragma once

#include "base/ChaineRessource.h"
#include "drawing/Frames.h"

class TKVLabel;
class TKVHTMLViewer;

inline constexpr TChaineRessource SErreurDeuxPoints{u"Erreur :"};

class TFrameAfficHtml : public TKVSkinFrame {
 public:
  explicit TFrameAfficHtml(TComponent* AOwner);
  void SetExplication(StringView ATexte);
  // "Erreur :", a space, then the text (the space even for an empty text).
  void SetMessageErreur(StringView ATexte);
  void AfficherHtml(StringView AHtml);

  TKVLabel* ExplicationErreurComp() const { return FExplication; }
  TKVLabel* MessageErreurComp() const { return FMessage; }
  TKVHTMLViewer* HTMLViewer() const { return FVisionneuse; }

 private:
  TKVLabel* FExplication;
  TKVLabel* FMessage;
  TKVHTMLViewer* FVisionneuse;
};

// Shows the error modally over the topmost usable form and frees the dialog,
// also when showing fails.
void AfficherErreurHtml(StringView ATitre, StringView AExplication, StringView AMessageErreur, StringView AHtml);
