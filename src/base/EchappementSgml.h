// Escaping of text for HTML and XML: "&", "<", ">" and, when asked, double quotes,
// and its reverse.
#pragma once

#include "Chaine.h"

String EchapperCaracteresSgml(StringView ATexte, bool AEchapperGuillemets);

// The reverse of EchapperCaracteresSgml: "&quot;" (when asked), "&gt;", "&lt;",
// and "&amp;" last, so "&amp;lt;" gives "&lt;".
String DesechapperCaracteresSgml(StringView ATexte, bool ADesechapperGuillemets);
