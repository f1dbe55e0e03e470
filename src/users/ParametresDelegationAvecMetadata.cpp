/*
 * Ties a parameter set's metadata URL to a local file kept by an update manager, and writes a
 * certificate into service-provider metadata. The set's identifier is the key for its exchanges
 * with the manager: a URL goes out under it, and the answer returns through the subscriber to
 * SurMiseAJourMetadata, which refreshes the path and has the file interpreted when needed.
 * FFichierMetadata and FStatutContactServeur carry the state between these steps. Without a
 * manager no URL is sent and the path stays empty.
 */
#include "ParametresDelegationAvecMetadata.h"

#include <openssl/x509.h>

#include "base/Base64.h"
#include "base/Exceptions.h"
#include "system/Certificats.h"
#include "system/KVCryptExcept.h"
#include "system/OpenSslDiffere.h"

// --- TAbonneNotificationsMiseAJour

void TAbonneNotificationsMiseAJour::SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) {
  // An answer about another set's file is dropped here.
  if (FProprietaire && AIdentifiant == FProprietaire->GetIdParametres())
    FProprietaire->SurMiseAJourMetadata(AAMettreAJour);
}

// --- TParametresDelegationAvecMetadata

TParametresDelegationAvecMetadata::TParametresDelegationAvecMetadata(bool AAutoLiberation,
                                                                     TypeDelegationAuthentification ADelegation)
    : TImplemente(AAutoLiberation, nullptr) {
  // This form receives no manager or folder, so its subscriber is created but not subscribed here.
  FDelegation = ADelegation;
  FAbonne = NouveauRef<TAbonneNotificationsMiseAJour>(this);
}

TParametresDelegationAvecMetadata::TParametresDelegationAvecMetadata(
    TypeDelegationAuthentification ADelegation, StringView AFormatNomFichier, const TGUID& AIdParametres,
    const String& ANom, const TGUID& AIdSourceIdentifiant, IGenreEspaceAdaptateur* AGenreEspaceAdaptateur,
    IDossierSpecial* ADossierSpecial, IGestionnaireMiseAjourFichiers* AGestionnaireMiseAJour,
    IFournisseurUrlSecondaires* AFournisseurUrlSecondaires)
    : TImplemente(true, AGenreEspaceAdaptateur),
      FGestionnaireMiseAJour(AGestionnaireMiseAJour),
      FDossierSpecial(ADossierSpecial),
      FFournisseurUrlSecondaires(AFournisseurUrlSecondaires) {
  // The identifier must be in place before InscrireFichierMetadata, which uses it as the key and
  // in the file name.
  FIdParametres = AIdParametres;
  FNom = ANom;
  FIdSourceIdentifiant = AIdSourceIdentifiant;
  FDelegation = ADelegation;
  FAbonne = NouveauRef<TAbonneNotificationsMiseAJour>(this);
  if (FGestionnaireMiseAJour) FGestionnaireMiseAJour->Abonner(FAbonne.Get());
  if (FDossierSpecial) InscrireFichierMetadata(AFormatNomFichier);
}

TParametresDelegationAvecMetadata::~TParametresDelegationAvecMetadata() {
  SansLever("~TParametresDelegationAvecMetadata", [&] {
    // Unsubscribing stops answers from reaching a set that is gone. An exception leaving a
    // destructor would end the process, hence the wrapper.
    if (FGestionnaireMiseAJour && FAbonne) FGestionnaireMiseAJour->Desabonner(FAbonne.Get());
  });
}

void TParametresDelegationAvecMetadata::InscrireFichierMetadata(StringView AFormatNomFichier) {
  String LDossier = FDossierSpecial->GetDossierDonnees();
  // A null identifier is not registered, since blank sets would all share that key.
  if (FGestionnaireMiseAJour && !FIdParametres.EstNul())
    FGestionnaireMiseAJour->RecenserFichier(FIdParametres, Format(AFormatNomFichier, {FIdParametres.ToString()}),
                                            LDossier, nullptr, nullptr, false, true);
}

void TParametresDelegationAvecMetadata::SurMiseAJourMetadata(bool AAMettreAJour) {
  // Read before the path is overwritten. With no earlier path, an answer of false still leads to
  // interpretation; with a known path, false only marks the server as contacted, and true
  // interprets again.
  bool LEtaitVide = FFichierMetadata.empty();
  FFichierMetadata = FGestionnaireMiseAJour ? FGestionnaireMiseAJour->GetCheminFichier(FIdParametres) : String();
  if (LEtaitVide || AAMettreAJour)
    InterpreterMetadata();
  else
    FStatutContactServeur = scs_Contacte;
}

void TParametresDelegationAvecMetadata::SignalerNouvelleUrl(const String& AUrl) {
  if (!FGestionnaireMiseAJour) return;
  if (AUrl.empty()) {
    FGestionnaireMiseAJour->AffecterUrls(FIdParametres, {});
    return;
  }
  // Set before the update is requested, so that an answer arriving during the call is not
  // overwritten by scs_EnCours.
  FStatutContactServeur = scs_EnCours;
  FGestionnaireMiseAJour->AffecterUrls(FIdParametres, {AUrl});
  FGestionnaireMiseAJour->MettreAJour(FIdParametres);
}

void TParametresDelegationAvecMetadata::ApresChangementUrl() {
  // A non-empty URL needs nothing here; an emptied one drops the old file's path before
  // interpreting.
  if (!UrlMetadata().empty()) return;
  FFichierMetadata.clear();
  InterpreterMetadata();
}

void TParametresDelegationAvecMetadata::RechargerApresAssignation() {
  // Cleared first so that the former path does not survive when there is no URL or no manager.
  // Interpretation then runs in every case, even with an empty path.
  FFichierMetadata.clear();
  String LUrl = UrlMetadata();
  if (!LUrl.empty() && FGestionnaireMiseAJour) {
    FGestionnaireMiseAJour->AffecterUrls(FIdParametres, {LUrl});
    FGestionnaireMiseAJour->MettreAJour(FIdParametres);
    FFichierMetadata = FGestionnaireMiseAJour->GetCheminFichier(FIdParametres);
  }
  InterpreterMetadata();
}

void TParametresDelegationAvecMetadata::DeclarerUrlLue() {
  String LUrl = UrlMetadata();
  if (LUrl.empty() || !FGestionnaireMiseAJour) return;
  // Unlike an assignment, a reading requests no update. If no path is known yet, interpretation
  // waits for the first answer, which SurMiseAJourMetadata interprets because the path was empty.
  FGestionnaireMiseAJour->DeclarerUrl(FIdParametres, LUrl);
  FFichierMetadata = FGestionnaireMiseAJour->GetCheminFichier(FIdParametres);
  if (!FFichierMetadata.empty()) InterpreterMetadata();
}

bool TParametresDelegationAvecMetadata::UrlPrincipale(String& AUrl) {
  void* LBrut = nullptr;
  if (!ChercherInterface(IExtensionUrlPrincipale::IID, &LBrut)) return false;
  // Attacher takes over the reference obtained by the query, so it is released on return.
  TRef<IExtensionUrlPrincipale> LExtension =
      TRef<IExtensionUrlPrincipale>::Attacher(static_cast<IExtensionUrlPrincipale*>(LBrut));
  AUrl = LExtension->GetUrlPrincipale();
  return !AUrl.empty();
}

std::vector<String> TParametresDelegationAvecMetadata::UrlsSecondaires() {
  return FFournisseurUrlSecondaires ? FFournisseurUrlSecondaires->GetUrlsSecondaires() : std::vector<String>{};
}

void TParametresDelegationAvecMetadata::AjouterDescripteurCle(const TNoeudXml& ADescripteur, ICertificat* ACertificat) {
  TNoeudXml LCle = TXMLUtils::AjouterNoeudFilsNS(ADescripteur, CNamespaceMetadataSaml, u"KeyDescriptor");
  TXMLUtils::AffecterAttributNS(LCle, CNamespaceMetadataSaml, u"use", u"encryption");
  TNoeudXml LInfo = TXMLUtils::AjouterNoeudFilsNS(LCle, CNamespaceXmlDsig, u"KeyInfo");
  TXMLUtils::AffecterAttribut(LInfo, u"xmlns", CNamespaceXmlDsig);
  TNoeudXml LDonnees = TXMLUtils::AjouterNoeudFilsNS(LInfo, CNamespaceXmlDsig, u"X509Data");
  TNoeudXml LCertificat = TXMLUtils::AjouterNoeudFilsNS(LDonnees, CNamespaceXmlDsig, u"X509Certificate");
  PContexteCertificat LContexte = ACertificat->Contexte(false);
  // Given a null pointer, i2d_X509 allocates the DER buffer itself and the caller must free it. A
  // failure gives a negative length, so the check comes before the conversion to size_t.
  unsigned char* LDer = nullptr;
  int LLongueur = ApiCrypto().i2d_X509(LContexte->Certificat, &LDer);
  VerifierOpenSsl(LLongueur > 0, SChargementCertificatImpossible, u"i2d_X509");
  String LTexte = EncoderBase64(LDer, static_cast<size_t>(LLongueur));
  LibererOpenSsl(LDer);
  TXMLUtils::AffecterTexte(LCertificat, LTexte);
}
