// The password edit: the library's edit whose zone is a reveal button (held
// down, the password shows; released or left, it is masked again) or a clear
// button. Revealing changes the echo mode of the same line edit: no second
// widget ever holds the text. The password never leaves the edit through the
// clipboard, a drag or the selection (copy, cut, drag and the context menu are
// refused; while revealed the text cannot be selected), the line edit's buffer
// is overwritten when the edit goes, and the text is read as a secret text
// (GetMotDePasse). Nothing here traces the text or gives it to the HTML engine.
#pragma once

#include <cstdint>

#include "base/TexteSecret.h"
#include "controls/Edition.h"

// The glyph-font reveal and clear pictograms of the zone.
inline constexpr char16_t CGlypheReveler = u'\uF06E';
inline constexpr char16_t CGlypheEffacer = u'\uF00D';

class TKVEditPassword : public TKVEdit {
 public:
  explicit TKVEditPassword(TComponent* AOwner);
  ~TKVEditPassword() override;

  char16_t GetCaractereMasque() const { return FCaractereMasque; }
  void SetCaractereMasque(char16_t ACaractere);
  // 0: reveal button; 1: clear button.
  int32_t GetModeBouton() const { return FModeBouton; }
  void SetModeBouton(int32_t AMode);
  // While set, the text shows whenever the edit has the focus and the button does nothing.
  bool GetRevelerAuFocus() const { return FRevelerAuFocus; }
  void SetRevelerAuFocus(bool AValeur);
  void Reveler();
  void Masquer();
  bool EstRevele() const { return FRevele; }
  TTexteSecret GetMotDePasse() const;

 protected:
  bool ZoneActive() override;
  void BoutonEnfonce() override;
  void BoutonRelache() override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  bool EvenementLigne(QEvent* AEvenement) override;

 private:
  void AppliquerMasque();
  char16_t FCaractereMasque = u'*';
  char16_t FCaractereRetenu = 0;
  int32_t FModeBouton = 0;
  bool FRevelerAuFocus = false;
  bool FRevele = false;
};
