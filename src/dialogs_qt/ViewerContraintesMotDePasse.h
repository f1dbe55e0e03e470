// The password rules on screen: the rules viewer (an HTML viewer that shows the
// table of users/UtilitaireMotDePasse.h, ticking or crossing each rule after a
// check), the operations that create and refresh it, and the link to the
// maker's page on password security.
//
// The table's pictures are the named images "CocheVerte" and "CocheCroixRouge"
// of the image cache; the viewer registers a drawn tick and cross under those
// names when the program has no such pictures. The link opens through the
// controls' opener (controls/OuvreurLiens.h), which lets only web addresses
// through.
#pragma once

#include <cstdint>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/Label.h"
#include "controls/VisionneuseHtml.h"
#include "users/UtilitaireMotDePasse.h"

inline constexpr TChaineRessource SLienPolitiqueMdP{u"Renforcer la sécurité et éviter le piratage des comptes"};
inline constexpr TChaineRessource SCodeLangueInterface{u"fr"};
inline constexpr TChaineRessource SLienPolitiqueMdPNonOuvert{u"le lien n'a pas pu être ouvert"};

// Registers a drawn green tick and red cross as the PNG pictures "CocheVerte" and "CocheCroixRouge"
// when the program has no pictures of those names.
void AssurerImagesCoches();

class TViewerContraintesMDP : public TKVHTMLViewer {
 public:
  explicit TViewerContraintesMDP(TComponent* AOwner);
};

class TUtilitaireMotDePasseFrame : public TUtilitaireMotDePasse {
 public:
  // A viewer owned and parented by AParent, showing the rules without ticks.
  static TViewerContraintesMDP* CreateViewerInitialiseSansCoches(TWinControl* AParent, int32_t ATailleMinMotDePasse,
                                                                 TypeOptionsGenerationMotDePasse AOptions,
                                                                 bool AChaineInterditesPresente,
                                                                 bool AInterdireMDPIdentique);
  // The check; the viewer then shows each rule ticked or crossed. The check's result.
  static bool VerifContraintesUpdateFrame(int32_t ATailleMinMotDePasse, TypeOptionsGenerationMotDePasse AOptions,
                                          StringView AMotDePasse, const TStringDynArray& AChainesInterdites,
                                          bool AInterdireMDPIdentique, bool AMotDePasseIdentique,
                                          TViewerContraintesMDP* AFrame);
  // Writes the viewer's HTML, laid out at its parent's width and as high as it needs.
  static void AfficherContraintes(TViewerContraintesMDP* AViewer, int32_t ATailleMinMotDePasse,
                                  const TLignesAAfficher& ALignes, bool ACoches);
};

// The address of the maker's page on password security, for the application and the language.
String CalculerUrlPolitiqueMdP(IInformationApplication* AInformation, StringView ALangue, StringView AFlag);

// The hyperlink label to that page.
class TLabelLienPolitiqueMdP : public TKVLabel {
 public:
  TLabelLienPolitiqueMdP(TComponent* AOwner, IInformationApplication* AInformation);
  const String& Url() const { return FUrl; }
  // Opens the address; raises "Impossible de lancer …" when it cannot be opened (an empty address
  // opens nothing).
  void Ouvrir();

 protected:
  void Click() override;

 private:
  String FUrl;
};
