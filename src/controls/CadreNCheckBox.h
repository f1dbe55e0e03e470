// The body of the ordinary message dialogs: an HTML viewer that shows a bold
// title, the message, a bold question title and the question; under it a panel
// of check boxes, radio buttons and extra buttons the caller adds by name; at
// the bottom an optional check box. The frame stacks them from the top and
// takes the height they need, the viewer held so that the whole stays within
// 450 pixels (it scrolls beyond).
//
// Texts are plain: titles, question and (unless DisplayHTML) the message are
// escaped for HTML, their line feeds kept. Only a message our code marks as
// HTML (DisplayHTML) is inserted as it is.
#pragma once

#include <vector>

#include "controls/ControlesStandard.h"
#include "drawing/Frames.h"

class TKVHTMLViewer;
class TKVCheckBox;
class TKVRadioButton;
class TKVSkinPanel;

// The boxes of the frame take the message's background, not the skin's.
void SansFondSkin(TWinControl* AControle);

// The extra button AjouterUnBouton adds.
class TButtonChoix : public TKVButton {
 public:
  using TKVButton::TKVButton;
};

// The texts of the frame, numbered for SetTexte.
enum class TypeTexteNCheckBox : uint8_t { tnTitreMessage, tnMessage, tnTitreQuestion, tnQuestion, tnCheckBoxBas };
using enum TypeTexteNCheckBox;

class TFrameNCheckBox : public TKVCustomFrame {
 public:
  explicit TFrameNCheckBox(TComponent* AOwner);

  const String& GetTexte(TypeTexteNCheckBox AQuel) const { return FTextes[static_cast<size_t>(AQuel)]; }
  // Trimmed of blanks and control characters; a change re-lays the frame out.
  // False when the text stayed the same.
  bool SetTexte(TypeTexteNCheckBox AQuel, StringView ATexte);
  bool GetDisplayHTML() const { return FDisplayHTML; }
  bool SetDisplayHTML(bool AValeur);
  // The HTML the viewer shows (empty when it is hidden).
  String TexteHtml() const;

  // Named controls (a check box, a radio button or a choice button), found by
  // name without case, the first of the name.
  TControl* ControleNomme(StringView ANom) const;
  // Adds a control into the panel at APosition (appended when out of range);
  // an empty name takes the caption.
  void AjouterControle(TControl* AControle, StringView ANom, StringView ATexte, int32_t APosition, int32_t ANiveau);
  int32_t NombreVisibles() const;
  String NomIemeVisible(int32_t AIeme) const;

  void Disposer();

  TKVHTMLViewer* HTMLViewer() const { return FVisionneuse; }
  TKVSkinPanel* PanelCheckBox() const { return FPanel; }
  TKVCheckBox* CheckBoxBas() const { return FCheckBoxBas; }
  static constexpr int32_t CHauteurMax = 450;

 private:
  struct TEntree {
    String Nom;
    TControl* Controle;
  };
  void DisposerPanel();

  std::array<String, 5> FTextes;
  bool FDisplayHTML = false;
  std::vector<TEntree> FEntrees;
  TKVHTMLViewer* FVisionneuse;
  TKVSkinPanel* FPanel;
  TKVCheckBox* FCheckBoxBas;
};
