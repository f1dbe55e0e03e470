// Shows, while the user types, whether the e-mail addresses of an edit are well
// formed: a wrong address turns the text red and gives the edit a hint that
// says why. The check itself is TOutilsAdresseMail's (mail/CourrierHtml.h).
//
//   TUtilitaireAdresseEmail::EditerDesAdresses(u"a@b.fr;c", EditEmail);  // red, plural hint
#pragma once

#include "base/ChaineRessource.h"
#include "base/TypesGraphiques.h"

class TFont;
class TKVCustomEdit;

inline constexpr TChaineRessource SAdressesMalFormees{u"Au moins une des adresses e-mail est mal formée."};
inline constexpr TChaineRessource SAdresseMalFormee{u"Adresse e-mail est mal formée."};

class TUtilitaireAdresseEmail {
 public:
  TUtilitaireAdresseEmail() = delete;
  // Checks one address: a wrong one turns AFont red; a right one gets the window-text colour when
  // AEstPourEdition (else the font is left as it is). The check's answer.
  static bool SetFontPourAdresseMail(StringView AdresseMail, TFont& AFont, bool AEstPourEdition);
  // The same for a ";"-separated list (every address must be well formed).
  static bool SetFontPourMultiAdressesMail(StringView AdressesMail, TFont& AFont, bool AEstPourEdition);
  // The colour a ";"-separated list is written in: red when wrong, else AFontColor.
  static TColor SetFontPourMultiAdressesMail(StringView AdressesMail, TColor AFontColor);
  // Puts a list of addresses into the edit and marks it (colour and hint).
  static void EditerDesAdresses(StringView AdresseMail, TKVCustomEdit* AEdit);
  // The same for a single address.
  static void EditerUneAdresse(StringView AdresseMail, TKVCustomEdit* AEdit);

 private:
  static void Marquer(StringView ATexte, TKVCustomEdit* AEdit, bool ABonne);
};
