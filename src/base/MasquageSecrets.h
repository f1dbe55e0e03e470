// The one routine that hides secrets in a text meant for a person or a file: error
// reports, traces and messages that may carry a URL, an HTTP header, a form or
// JSON text. What it masks, each value replaced by "***":
//   - the value after a secret's name ("password", "passwd", "pass", "pwd",
//     "mot de passe", "motdepasse", "mot_de_passe", "mot-de-passe", "secret",
//     "token", "jeton", "session", "cookie", "authorization", "api_key",
//     "api-key", "apikey"; any case) and "=" or ":", the name quoted or not
//     (`password=x`, `password="x y"`, `{"password":"x"}`, `'pwd': 'x'`): a
//     quoted value up to its closing quote (backslash escapes skipped), else up
//     to the next blank, ";", "&", ",", quote, ")", "]", "}" or "<". "pass" and
//     "pwd" count only as words of their own (not "passage", "compass");
//   - a header "Authorization:" or "Cookie:"/"Set-Cookie:" to the end of its
//     line, an authorization's scheme kept ("Authorization: Bearer ***");
//   - the credential after "Bearer " anywhere;
//   - the password of a URL's user information ("https://user:***@host/").
// Nothing else changes: a name without a value, a word that only begins like a
// name, a URL without user information. Masking a masked text changes nothing.
// Linear in the text's length; never raises but for memory.
#pragma once

#include "Chaine.h"

String MasquerSecrets(StringView ATexte);
