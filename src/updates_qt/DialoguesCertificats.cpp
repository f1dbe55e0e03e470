/*
 * Shows one certificate's details, lets the user pick a certificate from a store, and imports
 * certificates from a file into a system store. The first half turns certificate data into text
 * and reads PEM, single-certificate or PFX files into a list of certificates. The three dialogs
 * display such lists through grid columns that index their vectors by line, so a grid's line count
 * must follow its vector. The import runs in two steps: the file is read and its content listed,
 * and only the final button opens the store and adds the certificates.
 */
#include "DialoguesCertificats.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QFileDialog>
#include <algorithm>
#include <fstream>
#include <memory>

#include "ColonnesAdminWindows.h"
#include "base/AfficherSaufGrave.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/MessageSimple.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/OutilsDialogues.h"
#include "drawing/CouleursControles.h"
#include "system/Hachage.h"
#include "system/OpenSslDiffere.h"

namespace {

String DateCertificat(int64_t AUtcMs1601) {
  // The day comes first with fixed widths and the time of day is dropped: 5 March 2031 gives
  // 05/03/2031.
  const SYSTEMTIME t = HeureUtcMsVersSystemTime(AUtcMs1601);
  return Format(u"%.2d/%.2d/%.4d", int32_t(t.wDay), int32_t(t.wMonth), int32_t(t.wYear));
}

String UsagesCleEnClair(uint32_t AUsages) {
  static constexpr std::pair<uint32_t, const char16_t*> CUsages[] = {
      {CUsageCleSignatureNumerique, u"Signature numérique"},
      {CUsageCleNonRepudiation, u"Non-répudiation"},
      {CUsageCleChiffrementCle, u"Chiffrement de la clé"},
      {CUsageCleChiffrementDonnees, u"Chiffrement des données"},
      {CUsageCleAccordCle, u"Accord de la clé"},
      {CUsageCleSignatureCertificat, u"Signature de certificats"},
      {CUsageCleSignatureLcr, u"Signature de la liste de révocation"},
      {CUsageCleChiffrementSeul, u"Chiffrement uniquement"},
  };
  String r;
  // The names follow the table's order whatever the bits' values. Signature and certificate
  // signing together give "Signature numérique, Signature de certificats"; bits missing from the
  // table add nothing, and no known bit gives an empty text.
  for (const auto& [f, n] : CUsages)
    if (AUsages & f) r += (r.empty() ? u"" : u", ") + String(n);
  return r;
}

TBytes LireFichierBorne(const String& AFichier) {
  std::ifstream f(ChaineVersUtf8(AFichier), std::ios::binary);
  if (!f) throw Exception(Format(ChargerRessource(SFichierCertificatsInaccessible), {AFichier}));
  // One byte more than the limit is requested, so an oversized file is recognised without reading
  // it whole: a file of exactly the limit yields that many bytes and passes, a longer one yields
  // the extra byte and is refused.
  TBytes r(CTailleMaxFichierCertificats + 1, 0);
  f.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size()));
  // Reaching the end of a shorter file sets the stream's fail and end flags but not the bad flag,
  // so only bad() means a read error here.
  if (f.bad()) throw Exception(Format(ChargerRessource(SFichierCertificatsInaccessible), {AFichier}));
  r.resize(static_cast<size_t>(f.gcount()));
  if (r.size() > CTailleMaxFichierCertificats)
    throw Exception(Format(ChargerRessource(SFichierCertificatsTropGros), {AFichier}));
  return r;
}

// PEM: every certificate, the one that matches the key first with its key.
std::vector<TRef<ICertificat>> LirePem(const TBytes& AOctets, const TTexteSecret& AMotDePasse) {
  std::vector<TRef<ICertificat>> r;
  // The memory BIO reads directly from AOctets without copying it, so the bytes must outlive it;
  // it is freed before this function returns. The cast to int relies on the size limit applied by
  // LireFichierBorne.
  BIO* b = ApiCrypto().BIO_new_mem_buf(AOctets.data(), static_cast<int>(AOctets.size()));
  if (!b) return r;
  // The raw certificates belong to this vector until a context takes them over. The reading stops
  // at the first failure, which is also how the end of the data shows, and so leaves an error in
  // OpenSSL's queue to be cleared.
  std::vector<X509*> LCerts;
  while (X509* c = ApiCrypto().PEM_read_bio_X509_AUX(b, nullptr, nullptr, nullptr)) LCerts.push_back(c);
  ApiCrypto().ERR_clear_error();
  // Reading the certificates skipped over any key block and consumed the BIO. Rewinding it lets
  // the key stand before, between or after the certificates.
  ApiCrypto().BIO_ctrl(b, BIO_CTRL_RESET, 0, nullptr);
  TOctetsSecrets LMotDePasse = AMotDePasse.Utf8();
  std::string LPhrase(reinterpret_cast<const char*>(LMotDePasse.data()), LMotDePasse.size());
  // With no callback, OpenSSL takes the last argument as a null-terminated passphrase. The pointer
  // is never null, even for an empty password, so OpenSSL does not ask for one on the terminal. A
  // key that cannot be read leaves LCle null and the certificates are still returned.
  EVP_PKEY* LCle = ApiCrypto().PEM_read_bio_PrivateKey(b, nullptr, nullptr, LPhrase.data());
  // This copy of the password is overwritten as soon as the key has been read.
  std::fill(LPhrase.begin(), LPhrase.end(), '\0');
  ApiCrypto().ERR_clear_error();
  ApiCrypto().BIO_free(b);
  // The first certificate matching the key goes to the front of the result. For a file holding an
  // authority, then a server certificate with its key, the result is the server certificate
  // followed by the authority. Without a match the file's order is kept and no certificate has a
  // key.
  for (X509*& c : LCerts)
    if (LCle && ApiCrypto().X509_check_private_key(c, LCle) == 1) {
      r.push_back(CreerCertificat(std::make_shared<TContexteCertificat>(c, LCle), false));
      // Certificate and key now belong to the context. Clearing both pointers keeps the last loop
      // from wrapping the certificate again and makes the key's release below do nothing.
      c = nullptr;
      LCle = nullptr;
      break;
    }
  ApiCrypto().ERR_clear_error();
  // This frees a key that matched no certificate; freeing a null key is allowed.
  ApiCrypto().EVP_PKEY_free(LCle);
  for (X509* c : LCerts)
    if (c) r.push_back(CreerCertificat(std::make_shared<TContexteCertificat>(c, nullptr), false));
  return r;
}

// The lines of a button bar at the bottom of a dialog.
TKVSkinPanel* BarreBoutons(TWinControl* AParent) {
  TKVSkinPanel* p = CreerPanneauFiche(AParent, u"PanelBoutons");
  p->SetHeight(34);
  p->SetAlign(alBottom);
  return p;
}

TKVSkinPanel* PageImport(TWinControl* AParent, StringView ANom) {
  TKVSkinPanel* p = CreerPanneauFiche(AParent, ANom);
  p->SetAlign(alClient);
  return p;
}

}  // namespace

String RolesCertificat(ICertificat* ACertificat) {
  const uint32_t u = ACertificat->UsagesEtendus();
  // No extended usage bit is shown as all roles. A certificate with other bits only, neither
  // server nor client, gets an empty text instead.
  if (u == 0) return u"<Tous>";
  String r;
  if (u & CUsageAuthentificationServeur) r = u"Authentification du serveur";
  if (u & CUsageAuthentificationClient) r += (r.empty() ? u"" : u", ") + String(u"Authentification du client");
  return r;
}

std::vector<std::pair<String, String>> ChampsCertificat(ICertificat* ACertificat) {
  std::vector<std::pair<String, String>> r;
  TypeEmpreinteSha1 e;
  ACertificat->Empreinte(e);
  TBytes LSerie = NumeroSerieCertificat(ACertificat);
  // The serial number's bytes are reversed before they are written, two digits each so that inner
  // zeros are kept: the bytes 2A 01 give "012a".
  std::reverse(LSerie.begin(), LSerie.end());
  String LSerieHexa;
  for (uint8_t o : LSerie) LSerieHexa += Format(u"%.2x", int32_t(o));
  r.emplace_back(u"Délivré à", ACertificat->NomSujet(CERT_SIMPLE_NAME_STR));
  r.emplace_back(u"Délivré par", NomEmetteur(ACertificat, CERT_SIMPLE_NAME_STR));
  r.emplace_back(u"Valide du", DateCertificat(ACertificat->DebutValidite()));
  r.emplace_back(u"Valide jusqu'au", DateCertificat(ACertificat->FinValidite()));
  // The subject and issuer appear twice on purpose: the short names above for reading, the full
  // X.500 names here.
  r.emplace_back(u"Sujet", ACertificat->NomSujet(CERT_X500_NAME_STR));
  r.emplace_back(u"Émetteur", NomEmetteur(ACertificat, CERT_X500_NAME_STR));
  r.emplace_back(u"Numéro de série", LSerieHexa);
  r.emplace_back(u"Rôles prévus", RolesCertificat(ACertificat));
  r.emplace_back(u"Utilisation de la clé", UsagesCleEnClair(ACertificat->UsagesCle()));
  r.emplace_back(u"Empreinte numérique (SHA-1)", EmpreinteSha1EnHexa(e));
  r.emplace_back(u"Nom convivial", ACertificat->NomConvivial());
  return r;
}

// The content decides the format, not the file's extension. A PEM marker anywhere in the bytes
// selects PEM, so text before the first block is accepted; otherwise the bytes are tried as a
// single certificate, then as a PFX with the password. The result is never empty, because finding
// nothing throws.
std::vector<TRef<ICertificat>> LireFichierCertificatsImport(const String& AFichier, const TTexteSecret& AMotDePasse) {
  const TBytes LOctets = LireFichierBorne(AFichier);
  std::vector<TRef<ICertificat>> r;
  static constexpr std::string_view CDebutPem = "-----BEGIN";
  if (std::search(LOctets.begin(), LOctets.end(), CDebutPem.begin(), CDebutPem.end()) != LOctets.end()) {
    r = LirePem(LOctets, AMotDePasse);
  } else {
    try {
      r.push_back(ChargerCertificatDepuisOctets(LOctets));
    } catch (const Exception& e) {
      // A failure here is expected for a PFX file, so an ordinary exception only leaves the list
      // empty and leads to the next attempt. Grave exceptions are still passed on.
      if (EstGraveNePasIgnorer(e)) throw;
    }
    if (r.empty()) {
      try {
        // The keys stay in the reading's memory until the import puts them into the store.
        TRef<IMagasinCertificats> m =
            ImporterPfx(LOctets, TypeMotDePasseChiffre::Create(AMotDePasse.Vue()), oscOrdinateur, false);
        r = m->Certificats();
      } catch (const Exception& e) {
        if (EstGraveNePasIgnorer(e)) throw;
      }
    }
  }
  // Failed attempts may leave entries in OpenSSL's error queue, where a later call could mistake
  // them for its own.
  ApiCrypto().ERR_clear_error();
  // Every ordinary decoding failure ends in this one message, a wrong PFX password included, since
  // the earlier exceptions were dropped.
  if (r.empty()) throw Exception(Format(ChargerRessource(SFichierCertificatsIllisible), {AFichier}));
  return r;
}

// --- The certificate

TFicheCertificat::TFicheCertificat(TComponent* AOwner, ICertificat* ACertificat)
    : TKVSkinForm(AOwner, 1), FChamps(ChampsCertificat(ACertificat)) {
  SetName(u"FicheCertificat");
  SetBorderWidth(1);
  SetClientWidth(660);
  SetClientHeight(360);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetCaption(ChargerRessource(STitreCertificat));
  // The bottom panel and the label are created before the grid, which is aligned to the client
  // area and takes the space they leave.
  PanelBoutons = BarreBoutons(this);
  BtnOK = CreerBoutonDroite(PanelBoutons, u"BtnOK", u"OK");
  BtnOK->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  LabelClePrivee = LibelleAdminWindows(this, u"LabelClePrivee", alBottom, 24);
  LabelClePrivee->SetCaption(
      ChargerRessource(ACertificat->ClePriveeAccessible() ? SClePriveePresente : SClePriveeAbsente));
  ListeChamps = GrilleAdminWindows(this, u"ListeChamps");
  // The columns read FChamps, filled before the constructor's body, so drawing a cell does not go
  // back to the certificate.
  AjouterColonneTexte(ListeChamps, u"Champ", u"Champ"_s, 170,
                      [this](int32_t l) { return FChamps[size_t(l) - 1].first; });
  AjouterColonneTexte(ListeChamps, u"Valeur", u"Valeur"_s, 460,
                      [this](int32_t l) { return FChamps[size_t(l) - 1].second; });
  // The line count must equal the size of FChamps: the column functions index it at line - 1 and
  // rely on this count as their bound.
  ListeChamps->SetNombreLignes(static_cast<int32_t>(FChamps.size()));
  AvecMargesDialogue(ListeChamps);
  AvecMargesDialogue(LabelClePrivee);
}

void AfficherCertificat(ICertificat* ACertificat, TWinControl* AOwner) {
  std::unique_ptr<TFicheCertificat> F(Creer<TFicheCertificat>(AOwner, ACertificat));
  // The static hook, when set, receives the finished dialog just before it is shown; the other two
  // dialogs are opened the same way.
  if (TFicheCertificat::SurPreparation) TFicheCertificat::SurPreparation(F.get());
  F->ShowModal();
}

// --- The choice in a store

TFicheChoixCertificat::TFicheChoixCertificat(TComponent* AOwner, IMagasinCertificats* AMagasin)
    : TKVSkinForm(AOwner, 1), FCertificats(AMagasin->Certificats()) {
  SetName(u"FicheChoixCertificat");
  SetBorderWidth(1);
  SetClientWidth(680);
  SetClientHeight(300);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetCaption(ChargerRessource(STitreChoixCertificat));
  PanelBoutons = BarreBoutons(this);
  BtnAnnuler = CreerBoutonDroite(PanelBoutons, u"BtnAnnuler", u"Annuler");
  BtnOK = CreerBoutonDroite(PanelBoutons, u"BtnOK", u"OK");
  BtnAfficher = CreerBoutonFiche(PanelBoutons, u"BtnAfficher", u"Afficher le certificat");
  BtnAfficher->SetBounds(6, 6, 150, 22);
  // The selection is tested again at the click, so mrOk is never returned by this button without a
  // certificate behind it.
  BtnOK->OnClick = [this](TComponent*) {
    if (Selection()) SetModalResult(mrOk);
  };
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnAfficher->OnClick = [this](TComponent*) {
    // The local reference keeps the certificate alive while its own modal window is open.
    if (TRef<ICertificat> c = Selection()) AfficherCertificat(c.Get(), this);
  };
  LabelExplication = LibelleAdminWindows(this, u"LabelExplication", alTop, 24);
  LabelExplication->SetCaption(ChargerRessource(SExplicationChoixCertificat));
  ListeCertificats = GrilleAdminWindows(this, u"ListeCertificats");
  AvecMargesDialogue(LabelExplication);
  AvecMargesDialogue(ListeCertificats);
  const std::pair<const char16_t*, int32_t> LColonnes[] = {{u"Délivré à", 150},
                                                           {u"Délivré par", 150},
                                                           {u"Date d'expiration", 110},
                                                           {u"Rôles prévus", 160},
                                                           {u"Nom convivial", 90}};
  // The column number is captured by value, because the functions run long after this loop has
  // ended.
  for (int32_t i = 0; i < 5; ++i)
    AjouterColonneTexte(ListeCertificats, Format(u"Colonne%d", i), LColonnes[i].first, LColonnes[i].second,
                        [this, i](int32_t l) { return Texte(l, i); });
  ListeCertificats->SetNombreLignes(static_cast<int32_t>(FCertificats.size()));
  // The handlers are attached before the first line is selected, so that selection already goes
  // through them.
  ListeCertificats->SurSelection = [this] { SelectionChangee(); };
  ListeCertificats->SurValidation = [this](int32_t) {
    if (Selection()) SetModalResult(mrOk);
  };
  if (!FCertificats.empty()) ListeCertificats->SelectionnerLigne(1);
  // This explicit call sets the buttons even for an empty store, where no line gets selected and
  // both must start disabled.
  SelectionChangee();
}

String TFicheChoixCertificat::Texte(int32_t ALigne, int32_t AColonne) const {
  // The line is tested here as well, so an out-of-range line gives an empty text instead of an
  // access past the vector.
  if (ALigne < 1 || size_t(ALigne) > FCertificats.size()) return {};
  ICertificat* c = FCertificats[size_t(ALigne) - 1].Get();
  switch (AColonne) {
    case 0:
      return c->NomSujet(CERT_SIMPLE_NAME_STR);
    case 1:
      return NomEmetteur(c, CERT_SIMPLE_NAME_STR);
    case 2:
      return DateCertificat(c->FinValidite());
    case 3:
      return RolesCertificat(c);
    default:
      return c->NomConvivial();
  }
}

TRef<ICertificat> TFicheChoixCertificat::Selection() const {
  const int32_t l = ListeCertificats->LigneSelectionnee();
  return l >= 1 && size_t(l) <= FCertificats.size() ? FCertificats[size_t(l) - 1] : nullptr;
}

void TFicheChoixCertificat::SelectionChangee() {
  const bool s = Selection() != nullptr;
  BtnOK->SetEnabled(s);
  BtnAfficher->SetEnabled(s);
}

TRef<ICertificat> ChoisirCertificatDansMagasin(IMagasinCertificats* AMagasin, TWinControl* AOwner) {
  std::unique_ptr<TFicheChoixCertificat> F(Creer<TFicheChoixCertificat>(AOwner, AMagasin));
  if (TFicheChoixCertificat::SurPreparation) TFicheChoixCertificat::SurPreparation(F.get());
  // Anything but mrOk, such as the cancel button, returns null.
  if (F->ShowModal() != mrOk) return nullptr;
  TRef<ICertificat> c = F->Selection();
  // The selection is read while the dialog still exists, and the caller receives a duplicate
  // rather than the certificate held by the dialog's list.
  return c ? c->Dupliquer() : nullptr;
}

// --- The import

TFicheImportCertificats::TFicheImportCertificats(TComponent* AOwner, StringView ATitre, StringView AMagasin,
                                                 bool AOrdinateur)
    : TKVSkinForm(AOwner, 1), FMagasin(AMagasin), FOrdinateur(AOrdinateur) {
  SetName(u"FicheImportCertificats");
  SetBorderWidth(1);
  SetClientWidth(520);
  SetClientHeight(260);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  SetCaption(ATitre);
  PanelBoutons = BarreBoutons(this);
  BtnAnnuler = CreerBoutonDroite(PanelBoutons, u"BtnAnnuler", u"Annuler");
  BtnSuivant = CreerBoutonDroite(PanelBoutons, u"BtnSuivant", u"Suivant >");
  BtnPrecedent = CreerBoutonDroite(PanelBoutons, u"BtnPrecedent", u"< Précédent");
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnPrecedent->OnClick = [this](TComponent*) { Precedent(); };
  // One button serves both steps. The page shown when it is clicked decides between reading the
  // file and importing, and AfficherPage changes its caption to match.
  BtnSuivant->OnClick = [this](TComponent*) {
    if (FPage == 0)
      Suivant();
    else
      Terminer();
  };

  PageFichier = PageImport(this, u"PageFichier");
  LabelExplication = LibelleAdminWindows(PageFichier, u"LabelExplication", alNone, 40);
  LabelExplication->SetCaption(ChargerRessource(SExplicationImport));
  LabelExplication->SetBounds(8, 8, 500, 40);
  CreerLibelleFiche(PageFichier, u"LabelFichier", u"Fichier à importer :", 8, 58);
  EditFichier = Creer<TKVEdit>(PageFichier);
  EditFichier->SetName(u"EditFichier");
  EditFichier->SetParent(PageFichier);
  EditFichier->SetBounds(8, 78, 390, 22);
  BtnParcourir = CreerBoutonFiche(PageFichier, u"BtnParcourir", u"Parcourir...");
  BtnParcourir->SetBounds(406, 77, 100, 24);
  BtnParcourir->OnClick = [this](TComponent*) {
    const QString f =
        QFileDialog::getOpenFileName(this, QString::fromUtf16(u"Fichier à importer"), QString(),
                                     QString::fromUtf16(u"Certificats (*.pfx *.p12 *.cer *.crt *.pem *.der);;"
                                                        u"Tous les fichiers (*)"));
    // A cancelled file dialog returns an empty name, and the path already typed is then kept.
    if (!f.isEmpty()) EditFichier->SetText(String(reinterpret_cast<const char16_t*>(f.utf16()), size_t(f.size())));
  };
  CreerLibelleFiche(PageFichier, u"LabelMotDePasse", u"Mot de passe :", 8, 112);
  EditMotDePasse = Creer<TKVEditPassword>(PageFichier);
  EditMotDePasse->SetName(u"EditMotDePasse");
  EditMotDePasse->SetParent(PageFichier);
  EditMotDePasse->SetBounds(8, 132, 250, 22);
  // The destination is only displayed. The store and its scope come from the constructor's
  // arguments and the user cannot change them here.
  LabelDestination =
      CreerLibelleFiche(PageFichier, u"LabelDestination",
                        Format(ChargerRessource(SDestinationImport),
                               {FMagasin, ChargerRessource(FOrdinateur ? SOrdinateurLocal : SUtilisateurCourant)}),
                        8, 172);
  LabelDestination->SetAutoSize(true);

  // Both pages fill the same client area, so only one may be visible at a time; AfficherPage sees
  // to that.
  PageResume = PageImport(this, u"PageResume");
  TKVLabel* LResume = LibelleAdminWindows(PageResume, u"LabelResume", alTop, 24);
  LResume->SetCaption(ChargerRessource(SResumeImport));
  ListeContenu = GrilleAdminWindows(PageResume, u"ListeContenu");
  AvecMargesDialogue(LResume);
  AvecMargesDialogue(ListeContenu);
  // These columns read FCertificats at drawing time. It is filled by Suivant, which then sets the
  // line count; the grid gets no count here.
  AjouterColonneTexte(ListeContenu, u"DelivreA", u"Délivré à"_s, 240,
                      [this](int32_t l) { return FCertificats[size_t(l) - 1]->NomSujet(CERT_SIMPLE_NAME_STR); });
  AjouterColonneTexte(ListeContenu, u"ClePrivee", u"Clé privée"_s, 90, [this](int32_t l) {
    return String(FCertificats[size_t(l) - 1]->ClePriveeAccessible() ? u"Oui" : u"Non");
  });
  AjouterColonneTexte(ListeContenu, u"Expiration", u"Date d'expiration"_s, 120,
                      [this](int32_t l) { return DateCertificat(FCertificats[size_t(l) - 1]->FinValidite()); });
  // Brings the pages and buttons into line with FPage before the dialog is first shown.
  AfficherPage();
}

void TFicheImportCertificats::AfficherPage() {
  PageFichier->SetVisible(FPage == 0);
  PageResume->SetVisible(FPage == 1);
  BtnPrecedent->SetEnabled(FPage == 1);
  BtnSuivant->SetCaption(FPage == 0 ? u"Suivant >" : u"Terminer");
}

void TFicheImportCertificats::Suivant() {
  try {
    // The reading throws before the assignment, so a failure keeps the previous list and the file
    // page, with the path and password still there to correct. Spaces around the path are removed;
    // the password is taken as typed.
    FCertificats = LireFichierCertificatsImport(Trim(EditFichier->GetText()), EditMotDePasse->GetMotDePasse());
  } catch (const Exception& e) {
    AfficherErreurSaufGrave(e);
    return;
  }
  // The count is set again after each reading, before the list appears. If a first file held three
  // certificates and a second holds one, the old count would let the columns read past the end of
  // the vector.
  ListeContenu->SetNombreLignes(static_cast<int32_t>(FCertificats.size()));
  FPage = 1;
  AfficherPage();
}

void TFicheImportCertificats::Precedent() {
  // The list already read is kept but does not serve again: going forward rereads the file with
  // the current path and password.
  FPage = 0;
  AfficherPage();
}

void TFicheImportCertificats::Terminer() {
  try {
    // The store is opened only now, so cancelling before this step leaves it untouched.
    TRef<IMagasinCertificats> m = OuvrirMagasinCertificatsSysteme(FMagasin, FOrdinateur);
    for (const TRef<ICertificat>& c : FCertificats) m->Ajouter(c.Get(), u"");
  } catch (const Exception& e) {
    AfficherErreurSaufGrave(e);
    // The dialog stays open on the list after an error, and the user can try again, go back or
    // cancel. The success message and mrOk are reached only once every certificate has been added.
    return;
  }
  AfficherInformation(ChargerRessource(SImportReussi));
  SetModalResult(mrOk);
}

void AssistantImportCertificat(TWinControl* AOwner, StringView ATitre, StringView AMagasin, bool AOrdinateur) {
  std::unique_ptr<TFicheImportCertificats> F(Creer<TFicheImportCertificats>(AOwner, ATitre, AMagasin, AOrdinateur));
  if (TFicheImportCertificats::SurPreparation) TFicheImportCertificats::SurPreparation(F.get());
  // The modal result is not passed on, so a caller that shows the store's content has to read it
  // again whether or not an import took place.
  F->ShowModal();
}
