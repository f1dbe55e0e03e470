// The translation base of one language: the text "CHAINES" of a language pack,
// UTF-8, a sequence of elements
//
//   <chaine numero="1234" cle="Fiche_ChoixLangue_RS_Caption">Choix de la langue</chaine>
//   <chaine numero="7" cle="Unite_RS_Vide"/>
//
// scanned as text, not parsed as XML: anything outside the elements is skipped;
// `numero` comes before `cle`, and `cle` is the last attribute, its closing
// quote followed by ">" or "/>"; the key and the text may hold the five XML
// named entities (&amp; &lt; &gt; &quot; &apos;) and no other; the text ends at
// the first "</chaine>", its line breaks made CR LF and its leading and trailing
// characters up to U+0020 removed.
#pragma once

#include <vector>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"

inline constexpr TChaineRessource SEntiteTraductionInvalide{u"Entité invalide dans la traduction de %s : %s"};

struct TypeElementChaines {
  String Prefixe;  // the number followed by one blank ("1234 "); empty without number
  String Cle;      // entities decoded, as written (not lower-cased)
  String Texte;
};

// Raises EConvertError for an entity other than the five, or one without its ";".
std::vector<TypeElementChaines> ScannerChaines(StringView ATexte);

// The five XML named entities decoded; any other "&" raises EConvertError (AContexte names the key).
String DecoderEntitesTraduction(StringView ATexte, StringView AContexte);

// Line breaks made CR LF, then leading and trailing characters up to U+0020 removed.
String NettoyerTexteTraduction(StringView ATexte);
