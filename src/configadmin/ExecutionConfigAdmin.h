// The work an administrator's settings text ("CAW3;…") asks of the machine, as
// the elevated side does it: each item checked strictly, done, and its outcome
// reported (one line each, which the console reads back).
//
// The text comes from a process of the user, so the elevated side trusts
// nothing in it:
// - the folder whose rights are granted must be the product's own data folder
//   (the machine's common data folder and the maker's name), written as it is,
//   reached through root's folders only and without a link, owned by root;
//   anything else is refused with a message;
// - a service is installed only for one of the product's executables (a fixed
//   list of names) in the product's installed program folders, owned by root
//   and writable by no one else, as is every folder above it;
// - a service is deleted, started or stopped only when it is the maker's.
//
// A stop asked while the work runs (the helper's SIGTERM) is taken at safe
// points: the grant ends between two entries, every entry granted whole or not
// at all; a service's installation runs to its own end, its unit written and
// enabled or removed again; the items not begun are not done. Each says so.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "servers/ConfigAdminWindows.h"

inline constexpr TChaineRessource SDossierNonProduit{
    u"Le dossier \"%s\" n'est pas le dossier de données du produit : ses droits ne sont pas modifiés."};
inline constexpr TChaineRessource SDossierProduitNonSur{
    u"Le dossier \"%0:s\" n'est pas tel que l'installation l'a fait (lien, propriétaire autre que "
    u"l'administrateur ou dossier ouvert à tous) : ses droits ne sont pas modifiés (%1:s)."};
inline constexpr TChaineRessource SEchecDroitsDossier{
    u"Échec de la modification des droits sur le dossier \"%0:s\" (0x%1:.8x) : %2:s"};
inline constexpr TChaineRessource SDroitsDossierModifies{
    u"Les droits sur le dossier \"%0:s\" ont été modifiés avec succès"};
inline constexpr TChaineRessource SExecutableNonInstalle{
    u"L'exécutable %s n'est pas un exécutable installé de confiance : le service n'est pas installé."};
inline constexpr TChaineRessource SServiceNonOrvik{u"Le service %s n'est pas un service ORVIK TESSALINE."};
inline constexpr TChaineRessource SPrefixeDejaReserve{u"Le préfixe d'URL %s est déjà réservé."};
inline constexpr TChaineRessource SPrefixeReserve{u"Le préfixe d'URL %s est maintenant réservé"};
inline constexpr TChaineRessource SServiceInstalle{
    u"Le service Windows %s a bien été installé. Vous pouvez le démarrer."};
inline constexpr TChaineRessource SServiceDesinstalle{u"Le service Windows %s a bien été désinstallé."};
inline constexpr TChaineRessource SOperationImpossible{u"L'opération sur le service %s n'a pas pu être effectuée !"};
inline constexpr TChaineRessource SActionServiceInconnue{u"Action inconnue sur le service %s."};
inline constexpr TChaineRessource SAccordInterrompu{
    u"La modification des droits sur le dossier \"%s\" a été interrompue (arrêt demandé) : une partie seulement "
    u"de son contenu est ouverte aux utilisateurs du programme."};
inline constexpr TChaineRessource SActionNonFaite{
    u"L'administration des paramètres de la machine a été interrompue (arrêt demandé) : l'action %s n'a pas été "
    u"faite."};
inline constexpr TChaineRessource SAttenteServiceInterrompue{
    u"L'attente du changement d'état du service %s a été interrompue (arrêt demandé) : son état n'est pas "
    u"connu."};

// The product's data folder: the machine's common data folder (or its override) and the maker's name.
String DossierDonneesProduit();
// The product's installed program folders: the running program's own folder.
std::vector<String> DossiersProgrammesProduit();

// One of the product's executables (by its real name), lying in one of AProgrammes, owned by root
// and writable by no one else, as is every folder from "/" down to it, none of them a link.
bool ExecutableProduitDeConfiance(const String& AChemin, const std::vector<String>& AProgrammes);

// Grants the program's users the folder ADossier when it is ADossierProduit (a final "/" aside),
// opened part by part without a link through root's folders (made when missing): 0 or an errno.
// Raises with SDossierNonProduit for any other folder, SDossierProduitNonSur for a folder that is
// not as installed.
// AArret: as the walk's (I_DroitsWindows.h), EINTR once it is set.
int32_t AccorderAccesDossierProduit(const String& ADossier, const String& ADossierProduit,
                                    const volatile std::sig_atomic_t* AArret = nullptr);

// What the work acts through (the machine's by default; tests give their own).
struct TypeOutilsExecutionConfigAdmin {
  String DossierProduit;
  std::vector<String> DossiersProgrammes;
  // The HTTP server configuration store (empty: the machine's).
  std::string FichierConfigHttp;
  // The wait of the services' state changes (nil: blocking). A stop (Arret) ends it.
  TRef<IAttente> Attente;
  // Set (by a signal handler) when the work must stop (nil: never).
  const volatile std::sig_atomic_t* Arret = nullptr;
};
TypeOutilsExecutionConfigAdmin OutilsExecutionConfigAdminSysteme();

// Does each item the settings ask, in order (folder rights, the machine's HTTP client settings, the
// URL reservation, the service action), each checked as above; one outcome per item asked (a failure
// saying so for those a stop left undone). Never raises but for the grave exceptions.
std::vector<TypeIssueConfigAdmin> ExecuterConfigAdmin(const TypeParamConfigAdminWindows& AParam,
                                                      const TypeOutilsExecutionConfigAdmin& AOutils);
