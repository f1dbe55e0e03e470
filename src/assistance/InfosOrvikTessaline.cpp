/*
 * Gathers the support data of a distribution country and builds the redirect address of a web
 * page. The country picks a settings sub-key, whose values are copied into a fresh record; some
 * countries share the head office's sub-key, with international numbers instead of the domestic
 * ones. The redirect address combines the configured page with the product, version, country, page
 * and language. No state is kept between calls, so a changed setting shows at the next call. A
 * missing setting leads to an empty field or address, not to an error.
 */
#include "InfosOrvikTessaline.h"

#include <string_view>

#include "ReglagesAssistance.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Format.h"
#include "http/UrlHttp.h"

namespace {

constexpr std::string_view CSiege = "FR";

// The enumerator's value is itself the array index, so a product passed here must have a value
// below CNombreProduitsOrvikTessaline: std::array's operator[] does not check it.
size_t Indice(TypeProduitOrvikTessaline AProduit) { return static_cast<size_t>(AProduit); }

// The postal and telephone data of the contact under its sub-key.
void LireContact(TypeInfosOrvikTessaline& AInfos, std::string_view ASousCle) {
  AInfos.Nom = ReglageAssistance("Nom", ASousCle);
  AInfos.Adresse1 = ReglageAssistance("Adresse1", ASousCle);
  AInfos.Adresse2 = ReglageAssistance("Adresse2", ASousCle);
  AInfos.SiteWEB = ReglageAssistance("SiteWEB", ASousCle);
  AInfos.Telephone = ReglageAssistance("Telephone", ASousCle);
  AInfos.Fax = ReglageAssistance("Fax", ASousCle);
  AInfos.FaxCode = ReglageAssistance("FaxCode", ASousCle);
  AInfos.SiteWEBML = ReglageAssistance("SiteWEBML", ASousCle);
}

// One support address (and one code address) for every product with assistance.
void AdressesUniques(TypeInfosOrvikTessaline& AInfos, std::string_view ASousCle) {
  const String LSav = ReglageAssistance("AdresseMailSAV", ASousCle);
  String LCode = ReglageAssistance("AdresseMailCode", ASousCle);
  // Without a code address the support address serves for both uses. If both are unset, the
  // entries stay empty.
  if (LCode.empty()) LCode = LSav;
  for (TypeProduitOrvikTessaline p : CProduitsAvecAssistance) {
    AInfos.AdresseMailSAV[Indice(p)] = LSav;
    AInfos.AdresseMailCode[Indice(p)] = LCode;
  }
}

// Fills the record from the head office's sub-key, for France and for the countries served from
// there. AInternational selects the numbers to dial from abroad and leaves out the separate
// PKV_VELARINPRIM address.
void Siege(TypeInfosOrvikTessaline& AInfos, bool AInternational) {
  LireContact(AInfos, CSiege);
  // Must follow LireContact, which has just stored the domestic numbers. An international number
  // that is not set leaves its field empty; the domestic one does not come back.
  if (AInternational) {
    AInfos.Telephone = ReglageAssistance("TelephoneInternational", CSiege);
    AInfos.Fax = ReglageAssistance("FaxInternational", CSiege);
    AInfos.FaxCode = ReglageAssistance("FaxCodeInternational", CSiege);
  }
  const String LSav = ReglageAssistance("AdresseMailSAV", CSiege);
  for (TypeProduitOrvikTessaline p : CProduitsAvecAssistance) AInfos.AdresseMailSAV[Indice(p)] = LSav;
  // PKV_VELARINPRIM is not in CProduitsAvecAssistance, so the loop above skips it and this is its
  // only source; for the other countries its entry stays empty.
  if (!AInternational)
    AInfos.AdresseMailSAV[Indice(PKV_VELARINPRIM)] = ReglageAssistance("AdresseMailSAVPrimaire", CSiege);
  // Unlike AdressesUniques, an unset code address is not replaced by the support address here.
  // PKV_SURVEILLANT and PKV_ECHANGEDATA are in the first list but not in this one, so they get a
  // support address and no code address.
  const String LCode = ReglageAssistance("AdresseMailCode", CSiege);
  for (TypeProduitOrvikTessaline p : CProduitsAvecCodeSiege) AInfos.AdresseMailCode[Indice(p)] = LCode;
  AInfos.UrlAssistance = ReglageAssistance(CValeurUrlAssistance);
}

}  // namespace

// Starts from an empty record, so whatever a case does not fill stays empty: Belgium, the
// Netherlands and Canada have no UrlAssistance. A country without a case gets an entirely empty
// record.
TypeInfosOrvikTessaline InfosOrvikTessalinePays(TypePaysDistribution APays) {
  TypeInfosOrvikTessaline LInfos;
  switch (APays) {
    case FRANCE:
      Siege(LInfos, false);
      break;
    case ITALIE:
      LireContact(LInfos, "IT");
      AdressesUniques(LInfos, "IT");
      LInfos.UrlAssistance = ReglageAssistance(CValeurUrlAssistanceItalie);
      break;
    case BELGIQUE:
      LireContact(LInfos, "BE");
      AdressesUniques(LInfos, "BE");
      break;
    case PAYSBAS:
      LireContact(LInfos, "NL");
      AdressesUniques(LInfos, "NL");
      break;
    // Only PKV_VELARIN gets addresses in Canada, so AdressesUniques, which fills six products,
    // cannot be used; the fallback from code to support address is repeated for the one entry.
    case CANADA: {
      LireContact(LInfos, "CA");
      const String LSav = ReglageAssistance("AdresseMailSAV", "CA");
      const String LCode = ReglageAssistance("AdresseMailCode", "CA");
      LInfos.AdresseMailSAV[Indice(PKV_VELARIN)] = LSav;
      LInfos.AdresseMailCode[Indice(PKV_VELARIN)] = LCode.empty() ? LSav : LCode;
      break;
    }
    case SUISSE:
    case ALLEMAGNE:
    case ANGLETERRE:
    case MAROC:
    case USA:
      Siege(LInfos, true);
      break;
  }
  LInfos.UrlServiceWebRGPD = UrlServiceInterventionSAV(APays);
  return LInfos;
}

TypeInfosOrvikTessaline LireInfosOrvikTessaline(IInformationApplication* AInformation) {
  return InfosOrvikTessalinePays(AInformation->GetPaysDistribution());
}

// The first group holds the same six countries that InfosOrvikTessalinePays sends to Siege; a
// country moved there must move here too, or its contact and its service would no longer match.
String UrlServiceInterventionSAV(TypePaysDistribution APays) {
  switch (APays) {
    case FRANCE:
    case SUISSE:
    case ALLEMAGNE:
    case ANGLETERRE:
    case MAROC:
    case USA:
      return ReglageAssistance(CValeurUrlInterventionSAV);
    case ITALIE:
      return ReglageAssistance(CValeurUrlInterventionSAVItalie);
    default:
      return {};
  }
}

// ComposerUrlRedirection puts these codes into the query without encoding them, so a new code must
// contain only characters that need no escaping in a URL.
String CodeProduitRedirection(TypeProduitOrvikTessaline AProduit) {
  switch (AProduit) {
    case PKV_RQT:
      return u"rqt";
    case PKV_VELARINPRIM:
      return u"velarinprimaire";
    case PKV_VELARIN:
      return u"velarin";
    case PKV_ZW:
      return u"zeltoraminque";
    case PKV_CARNELIO:
      return u"carnelio";
    case PKV_SURVEILLANT:
      return u"surveillant";
    case PKV_ECHANGEDATA:
      return u"echangedata";
    default:
      return u"inconnu";
  }
}

String ComposerUrlRedirection(TypeProduitOrvikTessaline AProduit, const TypeVersion& AVersion,
                              TypePaysDistribution APays, StringView APage, StringView ALangue, StringView AFlag) {
  const String LPage = ReglageAssistance(CValeurUrlRedirection);
  // Stops here because the query alone, starting with "?", would otherwise be returned as if it
  // were an address.
  if (LPage.empty()) return {};
  const String LProduit = CodeProduitRedirection(AProduit);
  const String LVersion = TypeVersion::Create(AVersion, 4).EnChaine();
  const String LDistrib = CodePaysDistribution(APays);
  const String LPageCodee = EncoderPourFormulaireUrl(APage), LLangue = EncoderPourFormulaireUrl(ALangue);
  // The configured page must not carry a query of its own, since "?" is added here. For PKV_ZW,
  // page "TelechMAJ" and language "fr" the result ends in
  // "?produit=zeltoraminque&page=TelechMAJ&version=…&distrib=…&lg=fr". Page and language come from
  // the caller and are therefore encoded first.
  String LUrl = LPage + Format(u"?produit=%0:s&page=%1:s&version=%2:s&distrib=%3:s&lg=%4:s", LProduit, LPageCodee,
                               LVersion, LDistrib, LLangue);
  if (!AFlag.empty()) LUrl += Format(u"&flag=%s", EncoderPourFormulaireUrl(AFlag));
  return LUrl;
}

String CalculerUrlRedirection(IInformationApplication* AInformation, StringView APage, StringView ALangue,
                              StringView AFlag) {
  return ComposerUrlRedirection(AInformation->GetProduit(), AInformation->GetVersion(),
                                AInformation->GetPaysDistribution(), APage, ALangue, AFlag);
}

String UrlTelechargementMiseAJour(IInformationApplication* AInformation, StringView AFlag) {
  return CalculerUrlRedirection(AInformation, CPageTelechargementMiseAJour, ChargerRessource(SLangueRedirection),
                                AFlag);
}
