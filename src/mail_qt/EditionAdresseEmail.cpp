/*
 * Checks the addresses put into an edit and shows the result through its font, style sheet and
 * hint. The Editer methods clear the old hint, set the text, colour the font, then let Marquer
 * carry the answer to the widget.
 */
#include "EditionAdresseEmail.h"

#include <QLineEdit>

#include "OutilsFichesMessagerie.h"
#include "controls/Edition.h"
#include "mail/CourrierHtml.h"

namespace {
bool ColorerPolice(bool ABonne, TFont& AFont, bool AEstPourEdition) {
  // A right address outside an edit leaves the colour alone, so a font that an earlier check
  // turned red stays red.
  if (!ABonne)
    AFont.SetColor(CCouleurErreurMessagerie);
  else if (AEstPourEdition)
    AFont.SetColor(clWindowText);
  return ABonne;
}
}  // namespace

bool TUtilitaireAdresseEmail::SetFontPourAdresseMail(StringView AdresseMail, TFont& AFont, bool AEstPourEdition) {
  return ColorerPolice(TOutilsAdresseMail::EstCorrectementFormee(AdresseMail), AFont, AEstPourEdition);
}

bool TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(StringView AdressesMail, TFont& AFont,
                                                           bool AEstPourEdition) {
  return ColorerPolice(TOutilsAdresseMail::SontCorrectementFormees(AdressesMail), AFont, AEstPourEdition);
}

TColor TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(StringView AdressesMail, TColor AFontColor) {
  return TOutilsAdresseMail::SontCorrectementFormees(AdressesMail) ? AFontColor : CCouleurErreurMessagerie;
}

void TUtilitaireAdresseEmail::Marquer(StringView ATexte, TKVCustomEdit* AEdit, bool ABonne) {
  AEdit->PoliceModifiee();
  // The theme's style sheet colours line edits: the red of a wrong address is the widget's own rule.
  if (QLineEdit* L = AEdit->LigneQt())
    L->setStyleSheet(ABonne ? QString() : QStringLiteral("QLineEdit { color: #dc001e; }"));
  if (!ABonne) {
    // The wording follows the text, not the method called: a list holding a single wrong address
    // has no ";" and gets the singular hint.
    AEdit->SetHint(ChargerRessource(ATexte.find(u';') != StringView::npos ? SAdressesMalFormees : SAdresseMalFormee));
    AEdit->SetShowHint(true);
  }
  AEdit->update();
}

void TUtilitaireAdresseEmail::EditerDesAdresses(StringView AdresseMail, TKVCustomEdit* AEdit) {
  // Marquer sets a hint only for a wrong address, so the previous one has to be cleared here
  // first.
  AEdit->SetShowHint(false);
  AEdit->SetHint(u"");
  AEdit->SetText(AdresseMail);
  Marquer(AdresseMail, AEdit, SetFontPourMultiAdressesMail(AdresseMail, AEdit->Font(), true));
}

void TUtilitaireAdresseEmail::EditerUneAdresse(StringView AdresseMail, TKVCustomEdit* AEdit) {
  AEdit->SetShowHint(false);
  AEdit->SetHint(u"");
  AEdit->SetText(AdresseMail);
  Marquer(AdresseMail, AEdit, SetFontPourAdresseMail(AdresseMail, AEdit->Font(), true));
}
