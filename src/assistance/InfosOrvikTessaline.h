// The maker's support data that the assistance features read: for the
// application's distribution country, who the customer's support contact is
// (the maker, its Italian branch or a local distributor), its support and
// code-request e-mail addresses per product, and the addresses of the support
// web services; and the redirect address of a page of the maker's web site.
//
// The kinds of entries per country are fixed here; every value (names,
// addresses, telephone numbers, service addresses) is a machine setting with
// no shipped default (ReglagesAssistance.h): the contact under the country's
// sub-key ("FR" for the head office, "IT", "BE", "NL", "CA"), with the values
// Nom, Adresse1, Adresse2, SiteWEB, Telephone, Fax, FaxCode, SiteWEBML,
// AdresseMailSAV, AdresseMailCode, and for the head office also
// AdresseMailSAVPrimaire, TelephoneInternational, FaxInternational and
// FaxCodeInternational.
//
//   TypeInfosOrvikTessaline LInfos = LireInfosOrvikTessaline(LInformation);
//   String LPage = UrlTelechargementMiseAJour(LInformation, u"");  // empty until the redirect page is set
#pragma once

#include <array>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"

inline constexpr size_t CNombreProduitsOrvikTessaline = 17;
using TypeAdressesParProduit = std::array<String, CNombreProduitsOrvikTessaline>;

struct TypeInfosOrvikTessaline {
  String Nom;
  String Adresse1;
  String Adresse2;
  String SiteWEB;
  String Telephone;
  String Fax;
  String FaxCode;
  TypeAdressesParProduit AdresseMailSAV;   // empty for a product without support address
  TypeAdressesParProduit AdresseMailCode;  // for code requests
  String SiteWEBML;                        // legal notice
  String UrlAssistance;                    // the contact service's base, ".../assistance/v1/"; empty: none
  String UrlServiceWebRGPD;                // the support-intervention service; empty: none
};

// The six products with a support address (every country but Canada).
inline constexpr std::array<TypeProduitOrvikTessaline, 6> CProduitsAvecAssistance = {
    PKV_RQT, PKV_VELARIN, PKV_ZW, PKV_CARNELIO, PKV_SURVEILLANT, PKV_ECHANGEDATA};
// The products with a code-request address at the head office.
inline constexpr std::array<TypeProduitOrvikTessaline, 4> CProduitsAvecCodeSiege = {PKV_RQT, PKV_VELARIN, PKV_ZW,
                                                                                    PKV_CARNELIO};

// The data for the application's distribution country (a cleared record filled from the table).
TypeInfosOrvikTessaline LireInfosOrvikTessaline(IInformationApplication* AInformation);
TypeInfosOrvikTessaline InfosOrvikTessalinePays(TypePaysDistribution APays);
// The French intervention service for the head office's countries, the Italian one for Italy, else empty.
String UrlServiceInterventionSAV(TypePaysDistribution APays);

// Pages of the maker's web site the redirect page knows.
inline constexpr char16_t CPageTelechargementMiseAJour[] = u"TelechMAJ";
// The redirect page's language (translated with the interface).
inline constexpr TChaineRessource SLangueRedirection{u"fr"};

// The product's code in redirect addresses; "inconnu" outside the seven products.
String CodeProduitRedirection(TypeProduitOrvikTessaline AProduit);
// The redirect page, then "?produit=…&page=…&version=…&distrib=…&lg=…", and "&flag=…" when
// AFlag is not empty; the version at four numbers. Empty when the redirect page is not set.
String ComposerUrlRedirection(TypeProduitOrvikTessaline AProduit, const TypeVersion& AVersion,
                              TypePaysDistribution APays, StringView APage, StringView ALangue, StringView AFlag);
// The same with the application's product, version and country.
String CalculerUrlRedirection(IInformationApplication* AInformation, StringView APage, StringView ALangue,
                              StringView AFlag);
String UrlTelechargementMiseAJour(IInformationApplication* AInformation, StringView AFlag);
