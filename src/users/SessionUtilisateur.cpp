/*
 * Implements the session a connected user holds on the administration server, along with the
 * factories that make administrator identities and the fillers that grant rights. Construction
 * stores the identity and the filler list, then AfterConstruction runs the ready fillers and sets
 * the others aside until AppliquerRemplisseursEnAttente. Rights and client information live in two
 * dictionaries, a lasting one and a current-use one made on demand, and lookups through the
 * session consult both. Most accessors first check the invalid flag, which is never reset.
 */
#include "users/SessionUtilisateur.h"

#include <typeinfo>
#include <utility>

#include "base/Exceptions.h"
#include "base/KVTickCount.h"

namespace {
bool GenreClient(TypeGenreSession AGenre) { return AGenre == GS_ClientExecutable || AGenre == GS_ClientHttp; }

// The session's identity as a user of the administration server, or nil.
TQuiAdminServeur* QuiAdminServeur(ISessionUtilisateur* ASession) {
  TQui* q = ASession ? ASession->GetQui() : nullptr;
  // Needed before the typeid tests: typeid on a dereferenced null pointer throws std::bad_typeid.
  if (!q) return nullptr;
  // The class itself by its type descriptor (the general cast walks the bases), then a derived one.
  if (typeid(*q) == typeid(TPartieSession<TQuiAdminServeur>)) return static_cast<TPartieSession<TQuiAdminServeur>*>(q);
  if (typeid(*q) == typeid(TQuiAdminServeur)) return static_cast<TQuiAdminServeur*>(q);
  return dynamic_cast<TQuiAdminServeur*>(q);
}

template <class I>
TRef<I> InformationsSession(TDictionnaireExtensions& AExtensions) {
  return AExtensions.GetExtension<I>();
}
}  // namespace

TSessionUtilisateur::TSessionUtilisateur(TypeGenreSession AGenre, const TGUID& AIdSession, TypeInterfaces&& AInterfaces,
                                         const TGUID& AIdInterlocuteur, TRef<TQui> AQui,
                                         const TypeDescriptionConnexionSession& ADescription,
                                         const TypeRemplisseursSession& ARemplisseurs)
    : TImplemente(true),
      FGenre(AGenre),
      FIdSession(AIdSession),
      FInterfaces(std::move(AInterfaces)),
      FIdInterlocuteur(AIdInterlocuteur),
      FQui(std::move(AQui)),
      FDescription(ADescription),
      FRemplisseursACreation(&ARemplisseurs) {}

// Delegates with an empty FQui; GetQui then answers FQuiInterne, which it tests first.
TSessionUtilisateur::TSessionUtilisateur(TypeGenreSession AGenre, const TGUID& AIdSession, TypeInterfaces&& AInterfaces,
                                         const TGUID& AIdInterlocuteur, uint32_t AIdentQui,
                                         const TypeDescriptionConnexionSession& ADescription,
                                         const TypeRemplisseursSession& ARemplisseurs)
    : TSessionUtilisateur(AGenre, AIdSession, std::move(AInterfaces), AIdInterlocuteur, TRef<TQui>(), ADescription,
                          ARemplisseurs) {
  // The identity takes a reference to the session because its counting is forwarded there. No
  // separate count exists that could free it before the session.
  FQuiInterne.emplace(*this, AIdentQui);
}

// Must run exactly once, while the maker's list still exists: the exchange leaves the pointer
// null, so nothing refers to that list afterwards.
void TSessionUtilisateur::AfterConstruction() {
  // The fillers see the whole session (its interface is usable once it is made).
  // By index, each filler held while it works: a filler may add one to the maker's list.
  const TypeRemplisseursSession& LRemplisseurs = *std::exchange(FRemplisseursACreation, nullptr);
  TypeRemplisseursSession LEnAttente;
  // The size is read again at each turn, so a filler added by another one also runs. With two
  // fillers, if the one at index 0 appends a third, the size becomes 3 and the loop goes on to
  // index 2.
  for (size_t k = 0; k < LRemplisseurs.size(); ++k) {
    const TRef<IRemplisseurSessionUtilisateur> r = LRemplisseurs[k];
    // Concerne is asked only here; a filler set aside is later run without being asked again.
    if (!r->Concerne(this)) continue;
    if (r->EstPret())
      r->Remplir(this);
    else
      LEnAttente.push_back(r);
  }
  if (!LEnAttente.empty()) Rarement().RemplisseursEnAttente = std::move(LEnAttente);
  FHeureCreationUtcMs = HeureUtcMsAuTick();  // (shown to the second)
  TImplemente::AfterConstruction();
}

// Fields are destroyed in reverse order of declaration, so without these explicit calls the
// identity would go before both dictionaries and an extension being released could no longer use
// it.
TSessionUtilisateur::~TSessionUtilisateur() {
  if (FExtensionsCourantes) SansLever("~TSessionUtilisateur", [&] { FExtensionsCourantes->Vider(); });
  SansLever("~TSessionUtilisateur", [&] { FExtensions.Vider(); });
  // The identity (FQui) goes with the fields, after the extensions are emptied.
}

void TSessionUtilisateur::LeverInvalide() { throw Exception(ChargerRessource(SSessionInvalide)); }

// Not guarded, so it also works on an invalidated session; a session without an identity has
// nothing to empty.
void TSessionUtilisateur::ViderCaches() {
  if (TQui* q = GetQui()) q->ViderCaches();
}

void TSessionUtilisateur::AppliquerRemplisseursEnAttente() {
  if (!FRarement) return;
  for (const auto& r : FRarement->RemplisseursEnAttente) {
    if (!r->EstPret()) throw Exception(ChargerRessource(SPasPretEncore));
    r->Remplir(this);
  }
  // Reached only when every pending filler has run. If the first of two is ready and the second is
  // not, the exception leaves both in the list, and the next call starts again from the first.
  FRarement->RemplisseursEnAttente.clear();
}

// Only code that is about to store something calls this; readers test FRarement themselves, so
// that asking never allocates.
TSessionUtilisateur::TRarement& TSessionUtilisateur::Rarement() {
  if (!FRarement) FRarement = std::make_unique<TRarement>();
  return *FRarement;
}

void TSessionUtilisateur::SetIdInterlocuteur(const TGUID& AIdInterlocuteur) {
  VerifierValide();
  FIdInterlocuteur = AIdInterlocuteur;
}

TDateTime TSessionUtilisateur::GetHeureCreation() {
  VerifierValide();
  // A separate flag marks the conversion as done, so no date value has to be reserved to mean "not
  // yet worked out".
  if (!FHeureCreationConnue) {
    FHeureCreation = HeureUtcMsVersDateHeure(FHeureCreationUtcMs, false);
    FHeureCreationConnue = true;
  }
  return FHeureCreation;
}

void TSessionUtilisateur::AjouterExtension(const TGUID& AGuid, IInterface* AExtension) {
  VerifierValide();
  FExtensions.AjouterExtension(AGuid, AExtension);
}

void TSessionUtilisateur::AjouterExtensionCourante(const TGUID& AGuid, IInterface* AExtension) {
  // The validity check is made by GetExtensionsCourantes, which also creates the dictionary if
  // needed.
  GetExtensionsCourantes().AjouterExtension(AGuid, AExtension);
}

void TSessionUtilisateur::SupprimerExtensionCourante(const TGUID& AGuid) {
  VerifierValide();
  // Does not go through GetExtensionsCourantes, which would create a dictionary just to remove
  // nothing from it.
  if (FExtensionsCourantes) FExtensionsCourantes->SupprimerExtension(AGuid);
}

TDictionnaireExtensions& TSessionUtilisateur::GetExtensions() {
  // Checked only when the reference is handed out: a caller that keeps it is not stopped by a
  // later Invalider.
  VerifierValide();
  return FExtensions;
}

TDictionnaireExtensions& TSessionUtilisateur::GetExtensionsCourantes() {
  VerifierValide();
  if (!FExtensionsCourantes) FExtensionsCourantes = std::make_unique<TDictionnaireExtensions>();
  return *FExtensionsCourantes;
}

void TSessionUtilisateur::ViderExtensionsCourantes() {
  // Not guarded. The dictionary object itself is kept for the next use.
  if (FExtensionsCourantes && !FExtensionsCourantes->EstVide()) FExtensionsCourantes->Vider();
}

TypeDescriptionConnexionSession TSessionUtilisateur::GetDescriptionConnexion() {
  VerifierValide();
  return FDescription;
}

TypeInterfaces TSessionUtilisateur::GetInterfaces() {
  VerifierValide();
  return FInterfaces;
}

TRef<ISessionUtilisateur> TSessionUtilisateur::DepilerSession() {
  if (!FRarement || FRarement->Pile.empty()) return nullptr;
  // The reference is moved out before the slot is removed, so the session stays held on its way to
  // the caller. After stacking A then B, successive calls give B, A, then nil.
  TRef<ISessionUtilisateur> r = std::move(FRarement->Pile.back());
  FRarement->Pile.pop_back();
  return r;
}

void TSessionUtilisateur::EmpilerSession(ISessionUtilisateur* ASession) { Rarement().Pile.emplace_back(ASession); }

bool TSessionUtilisateur::ConnaitExtension(const TGUID& AGuid) {
  VerifierValide();
  return (FExtensionsCourantes && FExtensionsCourantes->Connait(AGuid)) || FExtensions.Connait(AGuid);
}

bool TSessionUtilisateur::TryGetExtension(const TGUID& AGuid, TRef<IInterface>& AExtension) {
  VerifierValide();
  // A current-use entry hides a lasting one under the same GUID until it is removed.
  return (FExtensionsCourantes && FExtensionsCourantes->TryGetNonType(AGuid, AExtension)) ||
         FExtensions.TryGetNonType(AGuid, AExtension);
}

bool TInstanciateurQuiAdministratifAS::PeutInstancier(TypeGenreSession AGenre, const TGUID&, int32_t,
                                                      uint8_t AIndicateurQui, uint32_t AIdentUtilisateur) {
  // With the anonymous factory's test this splits the identifiers: 7 is accepted here only,
  // 0xFFFFFFFE there only, and 0xFFFFFFFF by neither.
  return GenreClient(AGenre) && AIndicateurQui == 0 && AIdentUtilisateur != CIdentUtilisateurInvalide &&
         AIdentUtilisateur != CIdentUtilisateurAnonyme;
}

TRef<TQui> TInstanciateurQuiAdminServeur::Instancier(TypeGenreSession, const TGUID&, int32_t, uint8_t,
                                                     uint32_t AIdentUtilisateur) {
  // The identifier is not checked here; callers rely on PeutInstancier for that.
  return NouveauRefDansReserve<TQuiAdminServeur>(*FReserve, AIdentUtilisateur);
}

bool TInstanciateurQuiAdminServeurAnonyme::PeutInstancier(TypeGenreSession AGenre, const TGUID&, int32_t,
                                                          uint8_t AIndicateurQui, uint32_t AIdentUtilisateur) {
  return GenreClient(AGenre) && AIndicateurQui == 0 && AIdentUtilisateur == CIdentUtilisateurAnonyme;
}

bool TRemplisseurSessionAdministratifAS::Concerne(ISessionUtilisateur* ASession) {
  TQuiAdminServeur* q = QuiAdminServeur(ASession);
  if (!q) return false;
  const uint32_t i = q->GetIdent();
  // Stricter than the factory, which accepts 0: such a user gets an identity but no rights from
  // this filler.
  return i != 0 && i != CIdentUtilisateurInvalide && i != CIdentUtilisateurAnonyme;
}

void TRemplisseurSessionAdministratifAS::Remplir(ISessionUtilisateur* ASession) {
  // Both fillers use the same GUID, but their Concerne tests exclude each other, so a session
  // receives at most one of the two rights objects.
  ASession->AjouterExtension(IDroitAdministrationServeur::IID, FDroit.Get());
}

bool TRemplisseurSessionAdminServeurAnonyme::Concerne(ISessionUtilisateur* ASession) {
  TQuiAdminServeur* q = QuiAdminServeur(ASession);
  return q && q->GetIdent() == CIdentUtilisateurAnonyme;
}

void TRemplisseurSessionAdminServeurAnonyme::Remplir(ISessionUtilisateur* ASession) {
  ASession->AjouterExtension(IDroitAdministrationServeur::IID, FDroit.Get());
}

// These lookups search only the dictionary passed in, unlike TryGetExtension, which combines the
// session's two.
TRef<IInformationsSessionApplicative> GetInformationsSessionApplicative(TDictionnaireExtensions& AExtensions) {
  return InformationsSession<IInformationsSessionApplicative>(AExtensions);
}
TRef<IInformationsSessionClientExecutable> GetInformationsSessionClientExecutable(
    TDictionnaireExtensions& AExtensions) {
  return InformationsSession<IInformationsSessionClientExecutable>(AExtensions);
}
TRef<IInformationsSessionClientHttp> GetInformationsSessionClientHttp(TDictionnaireExtensions& AExtensions) {
  return InformationsSession<IInformationsSessionClientHttp>(AExtensions);
}
TRef<IInformationsSessionApi> GetInformationsSessionApi(TDictionnaireExtensions& AExtensions) {
  return InformationsSession<IInformationsSessionApi>(AExtensions);
}
