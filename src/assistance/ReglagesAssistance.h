// Where the maker's support addresses come from: machine settings under one
// key, with no value shipped. An address that is not set is empty, and what
// needs it does nothing (no request leaves, no page opens). Per-country
// contact data sit under the key followed by "\" and the country's two-letter
// code.
//
//   String LPage = ReglageAssistance(CValeurUrlRapportErreur);  // "" until an administrator sets it
#pragma once

#include <string_view>

#include "base/Chaine.h"

inline constexpr std::string_view CCleReglagesAssistance = "SOFTWARE\\Orvik Tessaline\\Assistance";

// Service addresses (values of CCleReglagesAssistance).
inline constexpr std::string_view CValeurUrlRedirection = "UrlRedirection";  // the web redirect page
inline constexpr std::string_view CValeurUrlAssistance = "UrlAssistance";    // contact service, ".../assistance/v1/"
inline constexpr std::string_view CValeurUrlAssistanceItalie = "UrlAssistanceItalie";  // the Italian branch's
inline constexpr std::string_view CValeurUrlInterventionSAV =
    "UrlInterventionSAV";  // ".../FR/InterventionSAVClient.asmx"
inline constexpr std::string_view CValeurUrlInterventionSAVItalie = "UrlInterventionSAVItalie";  // ".../IT/..."
inline constexpr std::string_view CValeurUrlRapportErreur = "UrlRapportErreur";  // ".../rapport-erreur.php"
inline constexpr std::string_view CValeurUrlRappelTelephonique = "UrlRappelTelephonique";
inline constexpr std::string_view CValeurUrlForum = "UrlForum";              // ".../token/"
inline constexpr std::string_view CValeurUrlForumItalie = "UrlForumItalie";  // ".../token/"
// The contact service's access key (116 upper-case hexadecimal characters).
inline constexpr std::string_view CValeurCleApiAssistance = "CleApiAssistance";

// The value under CCleReglagesAssistance, or under its sub-key ASousCle; empty when not set.
String ReglageAssistance(std::string_view ANom, std::string_view ASousCle = {});
