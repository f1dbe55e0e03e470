/*
 * Limits how many instances run at once by locking numbered slot files. The constructor derives
 * one name from the application, and both the slot files and the inter-process message come from
 * that name, so instances meet only if they compute it identically. Reserver keeps the first lock
 * it obtains in FSemaphore, Verifier adds the refusal text and the notification, and AutreInstance
 * merely probes the slots.
 */
#include "GestionInstancesApplication.h"

#include <sys/stat.h>

#include "DossiersApplication.h"
#include "InformationApplicationOrvik.h"
#include "MessagesInterProcessus.h"
#include "base/Format.h"
#include "platform/DossiersProgramme.h"
#include "platform/VerrouFichier.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"

namespace {
// Used both to build the slot path and to check its folder private; the two must name the same
// folder.
constexpr const char16_t* CSousDossierInstances = u"OrvikTessaline/Instances";

String DossierEmplacements(bool AGlobal) {
  if (AGlobal) return Utf8VersChaine(DossierTemporaire()) + u"/OrvikTessaline-Instances/";
  return Utf8VersChaine(DossierSpecial(TypeDossierSpecial::dsExecutionUtilisateur)) + u"/" + CSousDossierInstances +
         u"/";
}

// Opens and tries to lock slot file AFichier; nil when another instance holds it (or it cannot be made). The
// user's own folder of slots is checked private to the account first (raises otherwise).
std::unique_ptr<TVerrouFichier> PrendreEmplacement(const String& AFichier, bool AGlobal) {
  const String LDossier = TPath::Dossier(AFichier);
  if (!AGlobal) {
    DossierExecutionPrive(CSousDossierInstances);
  } else if (!TDirectory::Exists(LDossier)) {
    TDirectory::CreateDirectory(LDossier);
    // Set apart from the creation because the umask would cut the mode down. The sticky bit lets
    // every account add slots but not remove those of others.
    chmod(ChaineVersUtf8(LDossier).c_str(), 01777);
  }
  auto v = std::make_unique<TVerrouFichier>();
  if (!v->Ouvrir(ChaineVersUtf8(AFichier), true) || !v->Essayer(true)) return nullptr;
  return v;
}
}  // namespace

TGestionInstancesApplication::TGestionInstancesApplication(IInformationApplication* AInformationApplication,
                                                           bool AGlobal, int32_t ANombreNumerosVersion,
                                                           StringView ASuffixe)
    : TImplemente(true), FGlobal(AGlobal) {
  const String LBase =
      AInformationApplication->GetNomApplication() +
      TypeVersion::Create(AInformationApplication->GetVersion(), ANombreNumerosVersion).EnChaine(u".") +
      CodePaysDistribution(AInformationApplication->GetPaysDistribution());
  // Name "App", version 12.0.3 cut to 2 numbers, country code "FR" and no suffix give
  // "Local\App12.0FR".
  FNomInstance = Format(u"%s\\%s%s", AGlobal ? u"Global" : u"Local", LBase, ASuffixe);
  FMessage = IdentifiantMessage(FNomInstance);
}

TGestionInstancesApplication::~TGestionInstancesApplication() = default;

String TGestionInstancesApplication::FichierEmplacement(int32_t ANumero) const {
  String LNom = FNomInstance;
  // The name must be a single file name, so its separators are replaced: the first slot is
  // "Local_App12.0FR.instance", the second "Local_App12.0FR2.instance".
  for (char16_t& c : LNom)
    if (c == u'\\' || c == u'/') c = u'_';
  if (ANumero >= 2) LNom += Format(u"%d", ANumero);
  return DossierEmplacements(FGlobal) + LNom + u".instance";
}

bool TGestionInstancesApplication::Reserver(int32_t ANombre) {
  for (int32_t i = 1; i <= ANombre; ++i)
    if (auto v = PrendreEmplacement(FichierEmplacement(i), FGlobal)) {
      // The lock lasts as long as this object holds it; dropping the pointer would free the slot.
      FSemaphore = std::move(v);
      FEmplacement = i;
      return true;
    }
  return false;
}

bool TGestionInstancesApplication::Verifier(int32_t ANombre, String& AMessage, bool ANotifier) {
  AMessage.clear();
  if (Reserver(ANombre)) return true;
  AMessage = ANombre == 1 ? ChargerRessource(SApplicationUneSeuleFois)
                          : Format(ChargerRessource(SApplicationNFois), {ANombre});
  // A zero message means none could be registered, so there is nothing to send.
  if (ANotifier && FMessage != 0) DiffuserMessageInterProcessus(FMessage, true);
  return false;
}

bool TGestionInstancesApplication::AutreInstance(int32_t ANombre) {
  for (int32_t i = 1; i <= ANombre; ++i)
    if (!PrendreEmplacement(FichierEmplacement(i), FGlobal)) return true;  // a slot taken (freed at once otherwise)
  return false;
}
