// The maker's relay web service through which a browser's authorisation-code
// grant comes back to the console ("/init", "/pull", "/cancel", the browser's
// "/callback"), and the control value every request to it carries.
//
// The relay's address and its 20-character control key are machine settings
// (CCleReglagesMessagerie), shipped without a value: until they are set, the
// authorisation-code grant cannot run and says so.
#pragma once

#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"

inline constexpr char CCleReglagesMessagerie[] = "SOFTWARE\\Orvik Tessaline\\Messagerie";
inline constexpr char CValeurUrlPasserelleOAuth[] = "UrlPasserelleOAuth";
inline constexpr char CValeurCleControlePasserelleOAuth[] = "CleControlePasserelleOAuth";
inline constexpr size_t CLongueurCleControlePasserelle = 20;

inline constexpr TChaineRessource SPasserelleOAuthNonReglee{
    u"Le service web de relais de l'authentification n'est pas réglé (réglages « %s » et « %s » de la clé « %s »)."};

// The relay's base address from the machine settings, without a trailing "/" (empty when not set).
String UrlPasserelleOAuthReglee();
// The control key from the machine settings; raises SPasserelleOAuthNonReglee when it is missing or is
// not 20 characters long.
TTexteSecret CleControlePasserelleOAuthReglee();

// SHA-256, as 64 upper-case hexadecimal digits, of the UTF-8 of: the authorisation address, "|", the
// callback parameter and the key.
String ValeurControlePasserelleOAuth(StringView AAdresseAutorisation, StringView AParametreRetour,
                                     const TTexteSecret& ACle);
