/*
 * Drives the channels of one communication end point through a completion port. Openings, reads
 * and writes are asynchronous: each is an operation object that holds its buffers and calls back
 * into the sequencer when it ends. A successful opening requests its replacement, passes the
 * admission limits and starts a first read. Each completed read then delivers the messages it can
 * and hands its buffer to the next read. Channel states, counts per peer and totals must change
 * together, so a channel leaves them in one place. Subscriber callbacks may close a channel, hence
 * the check that it is still open after a delivery.
 */
#include "SequenceurCommunication.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/ConstantesProtocole.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/GrandsBlocs.h"
#include "base/OrdreOctets.h"
#include "platform/MagasinReglages.h"
#include "platform/PortCompletion.h"

using namespace ConstantesProtocole;

namespace {
// Rounds up to a whole number of base reads. With a base of 16,384, 1 missing byte gives 16,384,
// 16,385 give 32,768, and 0 stays 0.
size_t ArrondirLecture(uint64_t AManque) {
  return static_cast<size_t>((AManque + CTailleLectureBase - 1) / CTailleLectureBase * CTailleLectureBase);
}
// A read of the shared buffer: what the header asked for, but no more than what is buffered (16,384 at least).
size_t BornerLecture(size_t ALecture, const TTamponReception& AReception) {
  // A header that announces 1,000,000 bytes when 20,000 are buffered gets a read of 20,000, so
  // memory grows with the bytes received and not with the announced length.
  return std::min(ALecture, std::max(CTailleLectureBase, AReception.Taille));
}

// AValeur is written only on success, so a caller keeps its default when the setting is absent or
// refused. The whole text must be decimal digits: an empty text, "-1" or "12 " is refused, and a
// value above AMax is refused rather than clamped.
bool LireEntierReglage(const TMagasinReglages& AMagasin, const char* ANom, uint64_t AMax, uint64_t& AValeur) {
  std::string LTexte;
  if (AMagasin.Lire(ConstantesProtocole::CCleReglagesCommunication, ANom, LTexte) != TypeResultatReglage::rrOk)
    return false;
  uint64_t v = 0;
  auto [p, e] = std::from_chars(LTexte.data(), LTexte.data() + LTexte.size(), v);
  if (e != std::errc() || p != LTexte.data() + LTexte.size() || v > AMax) return false;
  AValeur = v;
  return true;
}
}  // namespace

// Makes room in Corps for the next read of a large body and returns that read's size. CorpsRecu
// must not exceed LongueurCorps, or the unsigned subtraction wraps; both callers come here with
// bytes still missing.
size_t PreparerLectureCorps(TTamponReception& AReception, bool AConfirme) {
  const size_t LManque = ArrondirLecture(AReception.LongueurCorps - AReception.CorpsRecu);
  // As much again as what has come: the array follows the bytes, not the header.
  const size_t LPas = AConfirme ? CTailleCorpsSepare : CTailleLectureBase;
  // For an unconfirmed peer with 100,000 bytes received of 1,000,000, the missing 900,000 round up
  // to 901,120, but the read is held to 100,000. LBesoin is then 200,000 and the array is reserved
  // for 400,000.
  const size_t LLecture = std::min(LManque, std::max(LPas, AReception.CorpsRecu));
  const size_t LBesoin = AReception.CorpsRecu + LLecture;
  if (LBesoin > AReception.Corps.capacity()) {
    // The first bound still covers LBesoin, because rounding up the missing part adds at most
    // CTailleLectureBase - 1 bytes. Doubling keeps the number of reallocations low while the body
    // grows.
    const size_t LCapacite = std::min(AReception.LongueurCorps + CTailleLectureBase - 1, 2 * LBesoin);
    // In huge pages for a peer vouched for; an unvouched peer's array keeps to what it has sent.
    if (AConfirme)
      ReserverGrandBloc(AReception.Corps, LCapacite);
    else
      AReception.Corps.reserve(LCapacite);
  }
  // The size has to cover the whole read before it starts, since the received bytes land directly
  // in the array. It may pass LongueurCorps; FinirCorps cuts the surplus off.
  AgrandirSansRemplir(AReception.Corps, LBesoin);
  return LLecture;
}

// Starts from the defaults and replaces only the settings that read correctly. Zero is accepted
// and switches the matching check off, as the users of these limits test for non-zero first.
TypeLimitesCanaux LireLimitesCanaux() {
  using namespace ConstantesProtocole;
  TypeLimitesCanaux r = CLimitesCanauxParDefaut;
  TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
  uint64_t v = 0;
  // Delays are stored in seconds and kept in milliseconds. The largest accepted value, 16,777,216
  // s, becomes 16,777,216,000 ms, which needs the 64-bit product.
  if (LireEntierReglage(LMagasin, CValeurDelaiDeclaration, 1u << 24, v)) r.DelaiDeclaration = int64_t(v) * 1000;
  if (LireEntierReglage(LMagasin, CValeurDelaiTrameBloquee, 1u << 24, v)) r.DelaiTrameBloquee = int64_t(v) * 1000;
  if (LireEntierReglage(LMagasin, CValeurTailleMaxAvantConfirmation, CTailleMaxMessageParDefaut, v))
    r.TailleMaxAvantConfirmation = v;
  if (LireEntierReglage(LMagasin, CValeurNbMaxCanauxNonConfirmes, 1u << 20, v))
    r.NbMaxCanauxNonConfirmes = static_cast<uint32_t>(v);
  if (LireEntierReglage(LMagasin, CValeurNbMaxCanauxNonConfirmesParPair, 1u << 20, v))
    r.NbMaxCanauxNonConfirmesParPair = static_cast<uint32_t>(v);
  if (LireEntierReglage(LMagasin, CValeurNbMaxCanauxParPair, 1u << 20, v))
    r.NbMaxCanauxParPair = static_cast<uint32_t>(v);
  if (LireEntierReglage(LMagasin, CValeurTailleMaxIncompletsParPair, uint64_t(1) << 40, v))
    r.TailleMaxIncompletsParPair = v;
  if (LireEntierReglage(LMagasin, CValeurTailleMaxIncompletsParPointDAttache, uint64_t(1) << 40, v))
    r.TailleMaxIncompletsParPointDAttache = v;
  if (LireEntierReglage(LMagasin, CValeurDelaiMessage, 1u << 24, v)) r.DelaiMessage = int64_t(v) * 1000;
  if (LireEntierReglage(LMagasin, CValeurDebitMinMessage, uint64_t(1) << 40, v)) r.DebitMinMessage = v;
  if (LireEntierReglage(LMagasin, CValeurTailleMaxEnvoisEnAttente, uint64_t(1) << 40, v))
    r.TailleMaxEnvoisEnAttente = v;
  return r;
}

// Examines the start of a byte stream without consuming anything: the caller finds the body 16
// bytes after ADonnees and advances by 16 + ALongueur. When fewer than 16 bytes are there,
// ATailleLecture is left as it was, so the caller's value must already be usable.
TypeResultatExtraction ExtraireMessage(const uint8_t* ADonnees, size_t ATaille, uint64_t ATailleMax, size_t& ALongueur,
                                       size_t& ATailleLecture) {
  // A header alone (16 bytes) already holds an empty message.
  if (ATaille < CTailleEnTeteMessage) return TypeResultatExtraction::reIncomplet;
  if (LireLE<uint64_t>(ADonnees) != CMarqueurTrame) return TypeResultatExtraction::reEnTeteIncorrect;
  const uint64_t LChamp = LireLE<uint64_t>(ADonnees + 8);
  const uint64_t L = LChamp / CMultiplicateurLongueurTrame;
  // The multiplication back refuses a field that is not an exact multiple, and cannot overflow
  // since L comes from the division. The 31-bit bound also keeps the later addition of the header
  // size from wrapping.
  if (L > 0x7FFFFFFFu || L * CMultiplicateurLongueurTrame != LChamp || L > ATailleMax)
    return TypeResultatExtraction::reEnTeteIncorrect;
  if (L + CTailleEnTeteMessage > ATaille) {
    // For a body of 20,000 bytes with 10,000 bytes present in all, 10,016 are missing and the
    // advised read is 16,384. It may therefore bring in the start of the next message.
    ATailleLecture = ArrondirLecture(L + CTailleEnTeteMessage - ATaille);
    return TypeResultatExtraction::reIncomplet;
  }
  ALongueur = static_cast<size_t>(L);
  ATailleLecture = CTailleLectureBase;
  return TypeResultatExtraction::reMessage;
}

// Writes what ExtraireMessage checks: the marker in the first 8 bytes, then the body length times
// the multiplier, both little-endian. The length leaves out the header, so an empty message has a
// zero field.
void EcrireEnTeteMessage(uint8_t* AEnTete, size_t ATaille) {
  EcrireLE<uint64_t>(AEnTete, CMarqueurTrame);
  EcrireLE<uint64_t>(AEnTete + 8, uint64_t(static_cast<uint32_t>(ATaille)) * CMultiplicateurLongueurTrame);
}

// Builds header and body in one array, for a caller that needs the framed message in one piece.
// Writes made with AEnTete keep the header apart instead and do not copy the body.
TBytes EncapsulerMessage(const uint8_t* ADonnees, size_t ATaille) {
  uint8_t LEnTete[CTailleEnTeteMessage];
  EcrireEnTeteMessage(LEnTete, ATaille);
  // Appended rather than resized: the body is not zeroed before being copied.
  TBytes r;
  r.reserve(CTailleEnTeteMessage + ATaille);
  r.append(LEnTete, CTailleEnTeteMessage);
  if (ATaille) r.append(ADonnees, ATaille);
  return r;
}

// Grows by at least half to limit reallocations: from 32,768, a request for 40,000 gives 49,152.
// Only the first Taille bytes are carried over, and pointers into the old array become invalid, so
// this must not run while a read is filling it.
void TTamponReception::Reserver(size_t ACapacite) {
  if (ACapacite <= Capacite) return;
  size_t LNouvelle = std::max(ACapacite, Capacite + Capacite / 2);
  auto LDonnees = std::make_unique_for_overwrite<uint8_t[]>(LNouvelle);
  if (Taille) std::memcpy(LDonnees.get(), Donnees.get(), Taille);
  Donnees = std::move(LDonnees);
  Capacite = LNouvelle;
}

// Drops the first ANombre bytes and moves the rest to the front, so the buffer again begins at a
// message boundary. ANombre must not exceed Taille.
void TTamponReception::Retirer(size_t ANombre) {
  if (ANombre == 0) return;
  Taille -= ANombre;
  // A buffer that grew for a large message goes back to the base size (and
  // room for one read) once what is left fits there.
  const size_t LBase = 2 * CTailleLectureBase;
  // Without this, one large message would leave its memory held by the channel for as long as it
  // stays open.
  if (Capacite > CTailleTamponConserve && Taille <= CTailleLectureBase) {
    auto LDonnees = std::make_unique_for_overwrite<uint8_t[]>(LBase);
    if (Taille) std::memcpy(LDonnees.get(), Donnees.get() + ANombre, Taille);
    Donnees = std::move(LDonnees);
    Capacite = LBase;
  } else if (Taille) {
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(Donnees.get(), Donnees.get() + ANombre, Taille);
  }
}

// Ends a body that has its own array: the surplus goes to Donnees and the trimmed array is
// returned. Needs CorpsRecu >= LongueurCorps. With a body of 100,000 and 103,000 received, the
// last 3,000 bytes belong to the next message and must be copied out before the array is moved and
// cut.
TBytes TTamponReception::FinirCorps() {
  // The buffer was emptied when the body began: it takes what follows.
  const size_t LEnPlus = CorpsRecu - LongueurCorps;
  // Room for at least one base read is made here, because the next read may be prepared from this
  // buffer with that size.
  Reserver(Taille + std::max(LEnPlus, CTailleLectureBase));
  if (LEnPlus) std::memcpy(Donnees.get() + Taille, Corps.data() + LongueurCorps, LEnPlus);
  Taille += LEnPlus;
  TBytes r = std::move(Corps);
  r.resize(LongueurCorps);
  // A moved-from array has no guaranteed content; this puts it back in a known empty state before
  // the next large body.
  Corps = TBytes();
  LongueurCorps = CorpsRecu = 0;
  return r;
}

// The receiver gets a copy that it may alter without touching the messages still waiting in
// Donnees. The same array serves the next call, so the reference and its content hold only until
// then.
TBytes& TTamponReception::PreparerMessage(const uint8_t* ADonnees, size_t ATaille) {
  // Within the array's room the bytes are copied where they lie; a larger message makes it grow.
  Message.assign(ADonnees, ATaille);
  return Message;
}

// Swapping with an empty array gives the memory back, which clear() would not do. Done after a
// batch of messages, so that small ones keep reusing the array.
void TTamponReception::LimiterMessage() noexcept {
  if (Message.capacity() > CTailleTamponConserve) TBytes().swap(Message);
}

// ---- operations

TParamOuvertureCanal::TParamOuvertureCanal(TSequenceurCommunication* ASequenceur)
    : TParamCommunication(CCanalAucun),
      FSequenceur(ASequenceur),
      FTampon(std::make_unique_for_overwrite<uint8_t[]>(CTailleTamponOuverture)) {}

// The byte count is dropped because TraiterOuverture does not need it: the first read starts from
// an empty buffer.
void TParamOuvertureCanal::Terminer(int32_t ACode, uint32_t) { FSequenceur->TraiterOuverture(*this, ACode); }

// Takes over the bytes already received, so the buffer travels from one read to the next without a
// copy. The room for the read is reserved here, before the port is given an address, because the
// array must not move while the read is pending.
TParamReadFile::TParamReadFile(TSequenceurCommunication* ASequenceur, TypeCanal ACanal,
                               TTamponReception&& ADonneesDejaRecues, size_t ATailleTamponReception)
    : TParamCommunication(ACanal),
      FSequenceur(ASequenceur),
      FDonnees(std::move(ADonneesDejaRecues)),
      FTailleTampon(ATailleTamponReception) {
  // A message's own array was sized for its last read when it was made.
  if (!FDonnees.CorpsEnCours()) FDonnees.Reserver(FDonnees.Taille + FTailleTampon);
}

void TParamReadFile::Terminer(int32_t ACode, uint32_t ANbOctets) {
  FSequenceur->TraiterLecture(*this, ACode, ANbOctets);
}

TParamWriteFile::TParamWriteFile(TSequenceurCommunication* ASequenceur, TypeCanal ACanal, TBytes&& ADonnees,
                                 int32_t AIdEchange, bool AEnTete)
    : TParamCommunication(ACanal),
      FSequenceur(ASequenceur),
      FTailleEnTete(AEnTete ? CTailleEnTeteMessage : 0),
      FDonnees(std::move(ADonnees)),
      FIdEchange(AIdEchange) {
  // The size is taken from FDonnees, since ADonnees has already been moved from. The header sits
  // beside the body, which spares shifting or copying a large message to put 16 bytes in front of
  // it.
  if (AEnTete) EcrireEnTeteMessage(FEnTete, FDonnees.size());
}

void TParamWriteFile::Terminer(int32_t ACode, uint32_t) { FSequenceur->TraiterEcriture(*this, ACode); }

// ---- sequencer

TSequenceurCommunication::TSequenceurCommunication(IPointDAttacheCanauxCommunication* APointDAttache,
                                                   IAbonneSequenceurCommunication* AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : FAbonne(AAbonne),
      FPointDAttache(APointDAttache),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux && !APointDAttache->EstEnModeMessage()) {
  // An end point serves one sequencer at a time. Throwing here leaves the flag as the current
  // holder set it, since the destructor does not run for an object whose constructor failed.
  if (FPointDAttache->GetVerrouille()) throw Exception(ChargerRessource(SCanauxDepuisPlusieursThreads));
  FPointDAttache->SetVerrouille(true);
}

// Only the lock is released here; closing the channels is the work of Finaliser. The end point
// must outlive the sequencer.
TSequenceurCommunication::~TSequenceurCommunication() { FPointDAttache->SetVerrouille(false); }

bool TSequenceurCommunication::CanalOuvert(TypeCanal ACanal) const { return FCanauxOuverts.count(ACanal) != 0; }

// Removes a channel from the tables and returns false if it was no longer open. The erase from
// FCanauxOuverts is the test that makes this happen once, so the counts cannot be reduced twice.
bool TSequenceurCommunication::RetirerCanal(TypeCanal ACanal) {
  if (!FCanauxOuverts.erase(ACanal)) return false;
  if (auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal); it != FCanaux.end()) FCanaux.erase(it);
  if (auto e = FEtats.find(ACanal); e != FEtats.end()) {
    // Must come before the erase, as it reads the peer, the confirmation and the held bytes from
    // the state.
    OterDesComptes(e->second);
    FEtats.erase(e);
  }
  return true;
}

// Undoes what the channel added to the totals and to its peer. The zero tests matter: with the
// limits off, a channel is confirmed from the start without having been counted as such.
void TSequenceurCommunication::OterDesComptes(const TEtatCanal& AEtat) {
  if (!AEtat.Confirme && FNonConfirmes) --FNonConfirmes;
  // The subtraction is bounded because an unsigned total below zero would wrap to a huge value and
  // make the caps refuse everything.
  FRetenus -= std::min(FRetenus, AEtat.Retenus);
  auto p = FPairs.find(AEtat.Pair);
  if (p == FPairs.end()) return;
  TEtatPair& LPair = p->second;
  if (!AEtat.Confirme && LPair.NonConfirmes) --LPair.NonConfirmes;
  if (AEtat.Confirme && LPair.Confirmes) --LPair.Confirmes;
  LPair.Retenus -= std::min(LPair.Retenus, AEtat.Retenus);
  // A peer with nothing left to count is forgotten, otherwise the table would grow with every
  // address that ever connected.
  if (!LPair.NonConfirmes && !LPair.Confirmes && !LPair.Retenus) FPairs.erase(p);
}

// Decides whether one more unconfirmed channel fits, filling ARaison on refusal. The peer's own
// cap is tested first, so a peer that has reached it cannot push out other peers' channels. A cap
// of zero means no limit.
bool TSequenceurCommunication::AdmettreNonConfirme(const std::string& APair, String& ARaison) {
  if (FLimites.NbMaxCanauxNonConfirmesParPair) {
    auto p = FPairs.find(APair);
    if (p != FPairs.end() && p->second.NonConfirmes >= FLimites.NbMaxCanauxNonConfirmesParPair) {
      ARaison = Format(ChargerRessource(STropDeCanauxNonConfirmesPair), {static_cast<int64_t>(p->second.NonConfirmes)});
      return false;
    }
  }
  if (!FLimites.NbMaxCanauxNonConfirmes || FNonConfirmes < FLimites.NbMaxCanauxNonConfirmes) return true;
  // The total is reached: the oldest channel that has said nothing yet makes room.
  for (TypeCanal c : FCanaux) {
    // Channels are appended as they open, so the first match is the oldest. The newcomer is in
    // FCanaux too but has no state yet, so it cannot be chosen to make room for itself.
    auto e = FEtats.find(c);
    if (e == FEtats.end() || e->second.Confirme || !e->second.Silencieux) continue;
    // Closing removes the channel from FCanaux, which invalidates the loop; returning at once is
    // what makes it allowed here.
    FermerCanalSurErreur(c, Format(ChargerRessource(SPlaceFaiteNonConfirmes), {static_cast<int64_t>(FNonConfirmes)}));
    return true;
  }
  ARaison = Format(ChargerRessource(STropDeCanauxNonConfirmes), {static_cast<int64_t>(FNonConfirmes)});
  return false;
}

void TSequenceurCommunication::Initialiser() {
  int32_t LCode = FPointDAttache->Initialiser(PortTerminaison());
  if (LCode != 0) {
    FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SCommunicationImpossible, LCode));
    return;
  }
  // Two openings are started, and each one that succeeds requests its successor in
  // TraiterOuverture, so one can be waiting while the other is handled.
  DemanderOuvertureCanal();
  DemanderOuvertureCanal();
  FAbonne->TraiterFinInitialisation();
}

void TSequenceurCommunication::Finaliser() {
  // Set before the closes, so that an opening that fails during the shutdown is not replaced by
  // RemplacerOuverture.
  FArret = true;
  FOuvertureDifferee = CAucuneEcheance;
  // A copy is needed because FermerCanal erases from FCanaux. The channels are closed from the
  // newest to the oldest, and the end point is finalised after them.
  std::vector<TypeCanal> LCanaux(FCanaux.rbegin(), FCanaux.rend());
  for (TypeCanal c : LCanaux) FermerCanal(c, true);
  int32_t LCode = FPointDAttache->Finaliser();
  if (LCode != 0) FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SFinCommunicationIncorrecte, LCode));
}

// Starts one opening. The end point may supply the channel at once, before the connection is
// complete; it is then tracked immediately, so that a close can find the pending opening and
// cancel it.
void TSequenceurCommunication::DemanderOuvertureCanal() {
  auto* LParam = new TParamOuvertureCanal(this);
  AjouterParamOperation(LParam);
  ++FNbOuvertures;
  TypeCanal LCanal = CCanalAucun;
  int32_t LCode = FPointDAttache->OuvrirCanal(PortTerminaison(), LParam->PtrOverlapped(), LParam->Tampon(), LCanal);
  LParam->SetCodeDebut(LCode);
  // Records that the end point has worked at least once. Until then RemplacerOuverture does
  // nothing, so an end point that cannot open at all is not retried.
  if (LCode == 0 || LCode == CodesPort::CODE_IO_PENDING) FOuvertureEtablie = true;
  if (LCanal != CCanalAucun) {
    // The channel number has to be set before NoterOperation, which files the operation under it.
    LParam->SetCanal(LCanal);
    FCanaux.push_back(LCanal);
    FCanauxOuverts.insert(LCanal);
    NoterOperation(LParam);
  }
}

void TSequenceurCommunication::RemplacerOuverture() {
  // An end point that worked in this cycle keeps an opening: the first failure
  // is replaced at once, the next ones after a delay that doubles (to 2 s), so
  // that a resource shortage cannot spin the loop.
  if (FArret || !FOuvertureEtablie) return;
  ++FEchecsOuverture;
  if (FEchecsOuverture <= 1) {
    DemanderOuvertureCanal();
    return;
  }
  // The second failure in a row waits 50 ms, the third 100, the seventh 1,600; the eighth would
  // give 3,200 and is held to 2,000. Bounding the shift at 6 keeps it valid however long the
  // failures last.
  const int64_t LDelai = std::min<int64_t>(2000, int64_t(50) << std::min(FEchecsOuverture - 2, 6));
  const int64_t LEcheance = Maintenant() + LDelai;
  FOuvertureDifferee = std::min(FOuvertureDifferee, LEcheance);
}

// Ends an opening: on failure the error is told and a replacement considered; on success the
// channel is admitted, described, announced and read from, in that order.
void TSequenceurCommunication::TraiterOuverture(TParamOuvertureCanal& AParam, int32_t ACode) {
  const TypeCanal LCanal = AParam.Canal();
  if (FNbOuvertures) --FNbOuvertures;
  if (ACode != 0) {
    FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SErreurConnexion, ACode));
    if (LCanal != CCanalAucun) FermerCanal(LCanal, true);
    RemplacerOuverture();
    return;
  }
  if (LCanal == CCanalAucun) return;
  FEchecsOuverture = 0;
  // Requested before the admission test, so that turning this channel away does not cost the end
  // point one of its openings.
  DemanderOuvertureCanal();
  std::string LPair;
  if (FLimites.Actives()) {
    LPair = IdentifierPairSocket(DescripteurCanal(LCanal));
    String LRaison;
    if (!AdmettreNonConfirme(LPair, LRaison)) {
      // Turned away before anyone hears of it.
      Tracer(LCanal, LRaison);
      // No state exists yet for this channel, so there are no counts to take back. The pending I/O
      // is cancelled while the descriptor is still open, then the end point closes it.
      RetirerCanal(LCanal);
      PortTerminaison()->AnnulerIo(DescripteurCanal(LCanal));
      FPointDAttache->FermerCanal(LCanal);
      return;
    }
  }
  String LDescription;
  if (FPointDAttache->DecrireCanal(LCanal, LDescription)) {
    // The state is created before the subscriber is told, because the subscriber may confirm the
    // channel or send on it from within that call.
    TEtatCanal& LEtat = FEtats[LCanal];
    // With the limits off the channel counts as confirmed at once, and none of the checks on
    // unconfirmed channels apply to it.
    LEtat.Confirme = !FLimites.Actives();
    LEtat.Ouverture = Maintenant();
    if (!LEtat.Confirme) {
      LEtat.Pair = std::move(LPair);
      ++FPairs[LEtat.Pair].NonConfirmes;
      ++FNonConfirmes;
    }
    if (!LEtat.Confirme && FLimites.DelaiDeclaration) Surveiller();
    if (FSurveillant) FSurveillant->CanalOuvertEnEcriture(LCanal, DescripteurCanal(LCanal), FEncapsulerMessages);
    FAbonne->TraiterOuvertureCanal(LCanal, LDescription);
    // The subscriber may have closed the channel during the announcement; LEtat would then be gone
    // too, so only the channel number is used here.
    if (CanalOuvert(LCanal)) DemanderLecture(LCanal, TTamponReception{}, CTailleLectureBase);
  } else {
    RetirerCanal(LCanal);
    PortTerminaison()->AnnulerIo(DescripteurCanal(LCanal));
    FPointDAttache->FermerCanal(LCanal);
  }
}

// Adds up the memory reserved by the pending reads, not the bytes received: the buffers live in
// the read operations, and their capacity is what they cost.
size_t TSequenceurCommunication::OctetsEnReception() const {
  size_t n = 0;
  for (const auto& [LPtr, LParam] : Operations())
    if (auto* p = dynamic_cast<TParamReadFile*>(LParam))
      n += p->Donnees().Capacite + p->Donnees().Corps.capacity() + p->Donnees().Message.capacity();
  return n;
}

// A declaration only stops the declaration delay; the size cap and the unconfirmed counts still
// apply. Any other value confirms the channel fully. Repeated calls on a confirmed channel do
// nothing.
void TSequenceurCommunication::ConfirmerCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) {
  auto it = FEtats.find(ACanal);
  if (it == FEtats.end() || it->second.Confirme) return;
  it->second.Declare = true;
  if (AConfirmation == TypeConfirmationCanal::tctDeclare) return;
  TEtatPair& LPair = FPairs[it->second.Pair];
  if (FLimites.NbMaxCanauxParPair && LPair.Confirmes >= FLimites.NbMaxCanauxParPair) {
    // With a cap of 10, the eleventh confirmation closes its channel. The state is erased by the
    // close, so neither it nor LPair may be used afterwards.
    FermerCanalSurErreur(ACanal, Format(ChargerRessource(STropDeCanauxPair), {static_cast<int64_t>(LPair.Confirmes)}));
    return;
  }
  // The channel moves from one count to the other, and Confirme changes with them, so that
  // OterDesComptes later reduces the right one.
  if (LPair.NonConfirmes) --LPair.NonConfirmes;
  if (FNonConfirmes) --FNonConfirmes;
  ++LPair.Confirmes;
  it->second.Confirme = true;
}

bool TSequenceurCommunication::CanalConfirme(TypeCanal ACanal) const {
  if (!FLimites.Actives()) return true;
  auto it = FEtats.find(ACanal);
  return it != FEtats.end() && it->second.Confirme;
}

// The minimum means that a setting above the general maximum has no effect. A channel without a
// state gets the general maximum.
uint64_t TSequenceurCommunication::TailleMaxPour(TypeCanal ACanal) const {
  if (!FLimites.TailleMaxAvantConfirmation) return FTailleMaxMessage;
  auto it = FEtats.find(ACanal);
  if (it == FEtats.end() || it->second.Confirme) return FTailleMaxMessage;
  return std::min(FTailleMaxMessage, FLimites.TailleMaxAvantConfirmation);
}

// Updates the clocks and the memory account of a channel after a read; an empty buffer as argument
// means that no message is in progress. Returns false when a cap made it close the channel, and
// the caller must then stop without asking for another read.
bool TSequenceurCommunication::NoterProgres(TypeCanal ACanal, const TTamponReception& ADonnees) {
  auto it = FEtats.find(ACanal);
  if (it == FEtats.end()) return true;
  TEtatCanal& LEtat = it->second;
  const bool LIncomplet = ADonnees.CorpsEnCours() || ADonnees.Taille != 0;
  const int64_t LMaintenant = Maintenant();
  // Renewed at each read while a message is incomplete, so it measures the silence between reads.
  // DebutMessage keeps its first value and measures the whole message. Zero means that no clock is
  // running.
  if (FLimites.DelaiTrameBloquee) LEtat.DernierProgres = LIncomplet ? LMaintenant : 0;
  if (!LIncomplet)
    LEtat.DebutMessage = 0;
  else if (!LEtat.DebutMessage)
    LEtat.DebutMessage = LMaintenant;
  // Once a body has its own array the header is no longer buffered, so it is added back: 50,000
  // body bytes count as 50,016.
  LEtat.RecusMessage = ADonnees.CorpsEnCours() ? ADonnees.CorpsRecu + CTailleEnTeteMessage : ADonnees.Taille;
  if (LIncomplet && (FLimites.DelaiTrameBloquee || FLimites.DelaiMessage)) Surveiller();
  // What the incomplete message holds, against the caps of its peer and of the end point.
  const size_t LRetenus = LIncomplet ? ADonnees.Corps.capacity() + ADonnees.Capacite + ADonnees.Message.capacity() : 0;
  if (LRetenus == LEtat.Retenus) return true;
  TEtatPair& LPair = FPairs[LEtat.Pair];
  // The channel's old share is replaced by the new one: a peer holding 100,000, of which 40,000
  // here, goes to 140,000 when this channel rises to 80,000.
  const size_t LPairApres = LPair.Retenus - std::min(LPair.Retenus, LEtat.Retenus) + LRetenus;
  const size_t LTotalApres = FRetenus - std::min(FRetenus, LEtat.Retenus) + LRetenus;
  // Only growth can be refused. A channel that holds less than before is accepted even if the
  // total is still above the cap.
  if (FLimites.TailleMaxIncompletsParPair && LRetenus > LEtat.Retenus &&
      LPairApres > FLimites.TailleMaxIncompletsParPair) {
    FermerCanalSurErreur(
        ACanal, Format(ChargerRessource(STropRetenuPair), {static_cast<int64_t>(FLimites.TailleMaxIncompletsParPair)}));
    return false;
  }
  if (FLimites.TailleMaxIncompletsParPointDAttache && LRetenus > LEtat.Retenus &&
      LTotalApres > FLimites.TailleMaxIncompletsParPointDAttache) {
    FermerCanalSurErreur(ACanal, Format(ChargerRessource(STropRetenuPointDAttache),
                                        {static_cast<int64_t>(FLimites.TailleMaxIncompletsParPointDAttache)}));
    return false;
  }
  // Stored only after both caps have passed: a close on refusal subtracts the old LEtat.Retenus,
  // which must still match the totals.
  LPair.Retenus = LPairApres;
  FRetenus = LTotalApres;
  LEtat.Retenus = LRetenus;
  return true;
}

// Works without a special case because CAucuneEcheance compares later than any real time.
int64_t TSequenceurCommunication::ProchaineEcheance() { return std::min(FProchainControle, FOuvertureDifferee); }

// A date already set is kept; otherwise a channel that receives often would keep pushing the check
// back.
void TSequenceurCommunication::Surveiller() {
  // The channels are looked at once a second while one of them has a deadline.
  if (FProchainControle == CAucuneEcheance) FProchainControle = Maintenant() + 1000;
}

// Runs the delayed opening and the once-a-second check of the channels, each only when its time
// has come.
void TSequenceurCommunication::TraiterEcheances(int64_t AMaintenant) {
  if (AMaintenant >= FOuvertureDifferee) {
    // Cleared before the new attempt, so that a failure can set the next delay.
    FOuvertureDifferee = CAucuneEcheance;
    if (!FArret) DemanderOuvertureCanal();
  }
  if (AMaintenant < FProchainControle) return;
  FProchainControle = CAucuneEcheance;
  // The channels to close are listed first, because closing erases from FCanaux and FEtats while
  // the loop walks them.
  std::vector<std::pair<TypeCanal, String>> LAFermer;
  bool LASurveiller = false;
  for (TypeCanal LCanal : FCanaux) {
    auto it = FEtats.find(LCanal);
    if (it == FEtats.end()) continue;
    const TEtatCanal& LEtat = it->second;
    const bool LDeclaration = FLimites.DelaiDeclaration && !LEtat.Confirme && !LEtat.Declare;
    const bool LMessage = FLimites.DelaiTrameBloquee && LEtat.DernierProgres;
    // With DelaiMessage at 60,000 ms and DebitMinMessage at 1,000, a message that has brought
    // 30,000 bytes may last 90,000 ms. The bound on the earned time keeps the addition away from
    // overflow.
    const bool LDuree = FLimites.DelaiMessage && LEtat.DebutMessage;
    // A message earns a second for each DebitMinMessage bytes it has brought, beyond DelaiMessage.
    const int64_t LDureePermise =
        FLimites.DelaiMessage +
        (FLimites.DebitMinMessage
             ? static_cast<int64_t>(std::min<uint64_t>(uint64_t(LEtat.RecusMessage) * 1000 / FLimites.DebitMinMessage,
                                                       uint64_t(1) << 40))
             : 0);
    // The tests exclude each other, so a channel is listed once, with the first reason that
    // applies. One with a clock running but not expired only asks for another check.
    if (LDeclaration && AMaintenant - LEtat.Ouverture >= FLimites.DelaiDeclaration)
      LAFermer.emplace_back(LCanal,
                            Format(ChargerRessource(SDelaiDeclarationDepasse), {FLimites.DelaiDeclaration / 1000}));
    else if (LMessage && AMaintenant - LEtat.DernierProgres >= FLimites.DelaiTrameBloquee)
      LAFermer.emplace_back(LCanal,
                            Format(ChargerRessource(SMessageIncompletBloque), {FLimites.DelaiTrameBloquee / 1000}));
    else if (LDuree && AMaintenant - LEtat.DebutMessage > LDureePermise)
      LAFermer.emplace_back(
          LCanal, Format(ChargerRessource(SMessageTropLent),
                         {static_cast<int64_t>(LEtat.RecusMessage), (AMaintenant - LEtat.DebutMessage) / 1000}));
    else if (LDeclaration || LMessage || LDuree)
      LASurveiller = true;
  }
  for (const auto& [LCanal, LRaison] : LAFermer) FermerCanalSurErreur(LCanal, LRaison);
  if (LASurveiller) FProchainControle = AMaintenant + 1000;
}

// Limits the traces of closes to CTracesFermetureParSeconde in a one-second window, so that a
// burst of refused connections cannot flood the log. The ones left out are counted and reported
// with the next trace that passes.
void TSequenceurCommunication::Tracer(TypeCanal ACanal, const String& ARaison) {
  const int64_t LMaintenant = Maintenant();
  // The second test restarts the window if the clock has gone backwards; otherwise traces could
  // stay blocked until it caught up.
  if (LMaintenant - FDebutSecondeTraces >= 1000 || LMaintenant < FDebutSecondeTraces) {
    FDebutSecondeTraces = LMaintenant;
    FTracesDansSeconde = 0;
  }
  if (FTracesDansSeconde >= CTracesFermetureParSeconde) {
    ++FTracesOmises;
    return;
  }
  ++FTracesDansSeconde;
  if (FTracesOmises) {
    FAbonne->TraiterTrace(Format(ChargerRessource(SFermeturesNonTracees), {FTracesOmises}));
    FTracesOmises = 0;
  }
  // The peer is read from the descriptor, so a trace must come before the close.
  const String LPair = Utf8VersChaine(DecrirePairSocket(DescripteurCanal(ACanal)));
  FAbonne->TraiterTrace(Format(ChargerRessource(SFermetureCanalTracee), {LPair, ARaison}));
}

// The subscriber receives AErreur, while the trace prefers the more detailed ARaison when there is
// one. Trace and error come first, since after the close the descriptor and the state are gone.
void TSequenceurCommunication::FermerCanalSurErreur(TypeCanal ACanal, const String& AErreur, const String& ARaison) {
  Tracer(ACanal, ARaison.empty() ? AErreur : ARaison);
  FAbonne->TraiterErreur(ACanal, AErreur);
  FermerCanal(ACanal, true);
}

void TSequenceurCommunication::FermerCanalSurEnTete(TypeCanal ACanal, const uint8_t* ADonnees, size_t ATaille) {
  // A header good enough for a vouched-for peer says what this one asked for.
  String LRaison;
  size_t L = 0, LLecture = 0;
  const uint64_t LTailleMax = TailleMaxPour(ACanal);
  // Replays the extraction with the general maximum: if the header passes, only the lower cap of
  // an unconfirmed channel refused it. Reading the length at offset 8 needs a full header, which
  // holds because a shorter one is never reported as incorrect.
  if (LTailleMax < FTailleMaxMessage &&
      ExtraireMessage(ADonnees, ATaille, FTailleMaxMessage, L, LLecture) != TypeResultatExtraction::reEnTeteIncorrect)
    LRaison = Format(ChargerRessource(SMessageTropGrandAvantDeclaration),
                     {static_cast<int64_t>(LireLE<uint64_t>(ADonnees + 8) / CMultiplicateurLongueurTrame),
                      static_cast<int64_t>(LTailleMax)});
  FermerCanalSurErreur(ACanal, ChargerRessource(SEnTeteMessageIncorrect), LRaison);
}

// Starts the next read, which takes the buffer over. A channel's reads follow one another, as each
// is asked for by the handling of the one before, so the bytes stay in order.
void TSequenceurCommunication::DemanderLecture(TypeCanal ACanal, TTamponReception&& ADonneesDejaRecues,
                                               size_t ATailleTamponReception) {
  auto* LParam = new TParamReadFile(this, ACanal, std::move(ADonneesDejaRecues), ATailleTamponReception);
  AjouterParamOperation(LParam);
  NoterOperation(LParam);
  LParam->SetCodeDebut(PortTerminaison()->Lire(DescripteurCanal(ACanal), LParam->Tampon(), ATailleTamponReception,
                                               LParam->PtrOverlapped()));
}

void TSequenceurCommunication::TraiterLecture(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets) {
  const TypeCanal LCanal = AParam.Canal();
  // The channel may have been closed while this read was under way; its bytes are then dropped.
  if (!CanalOuvert(LCanal)) return;
  // A successful read of zero bytes is the orderly end of the connection, so no error is reported.
  if (ACode == 0 && ANbOctets == 0) {
    FermerCanal(LCanal, true);
    return;
  }
  if (ACode == 0 || ACode == CodesPort::CODE_MORE_DATA) {
    if (ANbOctets > AParam.TailleTampon()) {
      FermerCanalSurErreur(LCanal, ChargerRessource(SNombreOctetsRecusIncorrect));
      return;
    }
    // From now on AdmettreNonConfirme no longer picks this channel to make room for a newcomer.
    if (auto e = FEtats.find(LCanal); e != FEtats.end()) e->second.Silencieux = false;
    TTamponReception& LDonnees = AParam.Donnees();
    size_t LTailleLecture = AParam.TailleTampon();
    const uint64_t LTailleMax = TailleMaxPour(LCanal);
    if (LDonnees.CorpsEnCours()) {
      // A large message arriving in its own array (byte streams only).
      LDonnees.CorpsRecu += ANbOctets;
      // The count is capped at the body's length: a rounded-up read may already have brought bytes
      // of the next message.
      if (FSuiviCorps)
        FSuiviCorps->SuivreCorps(LCanal, LDonnees.Corps.data(), std::min(LDonnees.CorpsRecu, LDonnees.LongueurCorps),
                                 LDonnees.LongueurCorps);
      if (LDonnees.CorpsRecu < LDonnees.LongueurCorps) {
        const size_t LLecture = PreparerLectureCorps(LDonnees, CanalConfirme(LCanal));
        if (!NoterProgres(LCanal, LDonnees)) return;
        DemanderLecture(LCanal, std::move(LDonnees), LLecture);
        return;
      }
      // Whole: what came after it starts the channel's buffer again.
      TBytes LMessage = LDonnees.FinirCorps();
      NoterProgres(LCanal, TTamponReception{});  // a message's time starts again
      FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
      if (!CanalOuvert(LCanal)) return;
      LTailleLecture = CTailleLectureBase;
    } else {
      // "More data" means that the read filled its buffer, so its full size is counted.
      LDonnees.Taille += ACode == CodesPort::CODE_MORE_DATA ? AParam.TailleTampon() : ANbOctets;
    }
    if (ACode == CodesPort::CODE_MORE_DATA) {
      // A message larger than the buffer: reassembled, within the cap.
      if (LDonnees.Taille > LTailleMax) {
        FermerCanalSurErreur(LCanal, ChargerRessource(SEnTeteMessageIncorrect));
        return;
      }
      if (!NoterProgres(LCanal, LDonnees)) return;
      DemanderLecture(LCanal, std::move(LDonnees), AParam.TailleTampon());
      return;
    }
    if (FEncapsulerMessages) {
      size_t LDebut = 0;
      for (;;) {
        size_t LLongueur = 0;
        // An offset is kept instead of a pointer, and the buffer is shifted once after the loop
        // rather than after each message.
        auto r = ExtraireMessage(LDonnees.Donnees.get() + LDebut, LDonnees.Taille - LDebut, LTailleMax, LLongueur,
                                 LTailleLecture);
        if (r == TypeResultatExtraction::reEnTeteIncorrect) {
          FermerCanalSurEnTete(LCanal, LDonnees.Donnees.get() + LDebut, LDonnees.Taille - LDebut);
          return;
        }
        if (r == TypeResultatExtraction::reIncomplet) break;
        TBytes& LMessage = LDonnees.PreparerMessage(LDonnees.Donnees.get() + LDebut + CTailleEnTeteMessage, LLongueur);
        LDebut += CTailleEnTeteMessage + LLongueur;
        // True only for the first message of the batch, the one that may have begun in an earlier
        // read; those after it arrived whole.
        if (LDebut == CTailleEnTeteMessage + LLongueur) NoterProgres(LCanal, TTamponReception{});
        FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
        // Nothing is delivered on a channel once its close was told.
        if (!CanalOuvert(LCanal)) return;
      }
      LDonnees.LimiterMessage();
      LDonnees.Retirer(LDebut);
      LTailleLecture = BornerLecture(LTailleLecture, LDonnees);
      // The loop stopped on an incomplete message, so a header present here has already been
      // checked and its length can be read directly.
      if (LDonnees.Taille >= CTailleEnTeteMessage) {
        // The header of an incomplete message is there: a large body goes to its own array.
        const size_t L =
            static_cast<size_t>(LireLE<uint64_t>(LDonnees.Donnees.get() + 8) / CMultiplicateurLongueurTrame);
        if (L >= CTailleCorpsSepare) {
          const size_t LDejaRecus = LDonnees.Taille - CTailleEnTeteMessage;
          // The bytes present move to the body's array and Donnees is emptied, so that the
          // following reads fill the array directly and the finished message is delivered without
          // another copy. Fewer than L bytes are there, as PreparerLectureCorps requires.
          LDonnees.Corps.assign(LDonnees.Donnees.get() + CTailleEnTeteMessage, LDejaRecus);
          LDonnees.LongueurCorps = L;
          LDonnees.CorpsRecu = LDejaRecus;
          LDonnees.Retirer(LDonnees.Taille);
          LTailleLecture = PreparerLectureCorps(LDonnees, CanalConfirme(LCanal));
        }
      }
      // Done after the possible move, so that the account includes the array just reserved for the
      // body.
      if (!NoterProgres(LCanal, LDonnees)) return;
    } else {
      // Without framing, the subscriber receives everything buffered and takes from LMessage what
      // it can use; the remainder is put back in front of the next read.
      NoterProgres(LCanal, TTamponReception{});
      TBytes LMessage(LDonnees.Donnees.get(), LDonnees.Taille);
      FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
      if (!CanalOuvert(LCanal)) return;
      // What the receiver left stays buffered, within the cap.
      if (LMessage.size() > LTailleMax) {
        FermerCanalSurErreur(LCanal, ChargerRessource(SEnTeteMessageIncorrect));
        return;
      }
      // Set to zero first, so that Reserver does not copy old bytes that are about to be
      // overwritten.
      LDonnees.Taille = 0;
      LDonnees.Reserver(LMessage.size());
      if (!LMessage.empty()) std::memcpy(LDonnees.Donnees.get(), LMessage.data(), LMessage.size());
      LDonnees.Taille = LMessage.size();
      if (!NoterProgres(LCanal, LDonnees)) return;
    }
    DemanderLecture(LCanal, std::move(LDonnees), LTailleLecture);
    return;
  }
  // A peer that goes away is an ordinary end, closed without an error; other codes are reported
  // first.
  if (ACode == CodesPort::CODE_TUBE_CASSE || ACode == CodesPort::CODE_TUBE_NON_CONNECTE) {
    FermerCanal(LCanal, true);
    return;
  }
  FAbonne->TraiterErreur(LCanal, FormaterErreurCommunication(SErreurLecture, ACode));
  FermerCanal(LCanal, true);
}

// On a closed channel nothing is copied: an empty array goes to the overload below, which reports
// the error.
void TSequenceurCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange) {
  // The caller keeps its bytes: the one copy is the one the write holds.
  DemanderEnvoiDonnees(ACanal, CanalOuvert(ACanal) ? CopierGrandBloc(ADonnees.data(), ADonnees.size()) : TBytes(),
                       AIdEchange);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange) {
  if (!CanalOuvert(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  // Framed: the header and the body as it is, in one write (sendmsg).
  DemanderEcriture(ACanal, std::move(ADonnees), AIdEchange, FEncapsulerMessages);
}

// No header is added even when the channel is framed, so bytes meant for a framed receiver must
// already carry theirs.
void TSequenceurCommunication::DemanderEcritureBrute(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange) {
  if (!CanalOuvert(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  DemanderEcriture(ACanal, std::move(ADonnees), AIdEchange, false);
}

void TSequenceurCommunication::DemanderEcriture(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange, bool AEnTete) {
  // The fixed surcharge makes small messages count as well: a great many waiting writes of a few
  // bytes would otherwise hardly move the total.
  const uint64_t LCout = ADonnees.size() + (AEnTete ? CTailleEnTeteMessage : 0) + CSurcoutEnvoiEnAttente;
  if (auto e = FEtats.find(ACanal); e != FEtats.end()) {
    // A peer that no longer reads is dropped, with what waits for it (one message alone may pass the cap).
    const uint64_t LAvant = e->second.EnvoisEnAttente;
    // With a cap of 1,000,000 and 900,000 waiting, a write costing 200,000 closes the channel.
    // With nothing waiting, a single write of 2,000,000 goes through, or it could never be sent.
    if (FLimites.TailleMaxEnvoisEnAttente && LAvant && LAvant + LCout > FLimites.TailleMaxEnvoisEnAttente) {
      FermerCanalSurErreur(ACanal, Format(ChargerRessource(STropEnvoisEnAttente),
                                          {static_cast<int64_t>(LAvant + LCout),
                                           static_cast<int64_t>(FLimites.TailleMaxEnvoisEnAttente)}));
      return;
    }
    e->second.EnvoisEnAttente = LAvant + LCout;
  }
  auto* LParam = new TParamWriteFile(this, ACanal, std::move(ADonnees), AIdEchange, AEnTete);
  AjouterParamOperation(LParam);
  NoterOperation(LParam);
  LParam->SetCodeDebut(PortTerminaison()->Ecrire(DescripteurCanal(ACanal), LParam->GetPtrDonnees(),
                                                 LParam->GetTailleDonnees(), LParam->PtrOverlapped(),
                                                 LParam->GetPtrSuite(), LParam->GetTailleSuite()));
}

void TSequenceurCommunication::TraiterEcriture(TParamWriteFile& AParam, int32_t ACode) {
  const TypeCanal LCanal = AParam.Canal();
  if (FSurveillant) FSurveillant->EcritureTerminee(LCanal);
  if (auto e = FEtats.find(LCanal); e != FEtats.end()) {
    // Must give the same cost as DemanderEcriture added, header and surcharge included, or the
    // waiting total would drift and end up closing healthy channels.
    const uint64_t LCout = AParam.GetTailleDonnees() + AParam.GetTailleSuite() + CSurcoutEnvoiEnAttente;
    e->second.EnvoisEnAttente -= std::min(e->second.EnvoisEnAttente, LCout);
  }
  if (ACode != 0) {
    FAbonne->TraiterErreur(LCanal, FormaterErreurCommunication(SErreurEcriture, ACode));
    // An invalid handle leaves no connection to close, so that failure is only reported.
    if (ACode != CodesPort::CODE_HANDLE_INVALIDE) FermerCanal(LCanal, true);
    return;
  }
  // An exchange number of 0 means that nobody waits to hear of the send.
  if (AParam.IdEchange() != 0) FAbonne->TraiterEnvoiDonnees(LCanal, AParam.IdEchange());
}

void TSequenceurCommunication::DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  FAbonne->TraiterDiffusionParametre(ACanal, AParametre);
}

// A known channel goes through the traced close. For another one the reason is still reported, and
// FermerCanal adds its own error if the channel is not open.
void TSequenceurCommunication::DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) {
  // A close asked by the service (malformed data for the interlocutor, among others) is traced too.
  if (FEtats.count(ACanal)) {
    FermerCanalSurErreur(ACanal, ARaison);
    return;
  }
  FAbonne->TraiterErreur(ACanal, ARaison);
  FermerCanal(ACanal, true);
}

// Stops new openings and closes the channels, newest first, without finalising the end point.
// Unless forced, a channel whose pending operations forbid it stays open.
void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) {
  std::vector<TypeCanal> LCanaux(FCanaux.rbegin(), FCanaux.rend());
  FArret = true;
  FOuvertureDifferee = CAucuneEcheance;
  for (TypeCanal c : LCanaux) FermerCanal(c, AForcerFermeture);
}

// Files the operation under its channel so that FermerCanal can find it. Nothing is filed for a
// closed channel, whose entry would never be removed by a close.
void TSequenceurCommunication::NoterOperation(TParamCommunication* AParam) {
  if (CanalOuvert(AParam->Canal())) FOperationsParCanal[AParam->Canal()].insert(AParam);
}

// After a close the channel's entry is already gone, and there is nothing to do. The entry is
// erased with its last operation, so idle channels take no room.
void TSequenceurCommunication::OperationEnlevee(TParamOperationOverlapped* AParam) {
  auto* p = dynamic_cast<TParamCommunication*>(AParam);
  if (!p) return;
  auto o = FOperationsParCanal.find(p->Canal());
  if (o == FOperationsParCanal.end()) return;
  o->second.erase(p);
  if (o->second.empty()) FOperationsParCanal.erase(o);
}

// Closes a channel in a fixed order: tables, writers, subscriber, pending I/O, then the end point.
// When not forced, it returns without a word if a pending operation objects.
void TSequenceurCommunication::FermerCanal(TypeCanal ACanal, bool AForcer) {
  std::vector<TParamCommunication*> LOperations;
  if (auto o = FOperationsParCanal.find(ACanal); o != FOperationsParCanal.end())
    LOperations.assign(o->second.begin(), o->second.end());
  if (!AForcer)
    for (auto* p : LOperations)
      if (p->EmpecheFermetureCanal()) return;
  // Done before any callback: a subscriber that closes the same channel again from its
  // notification gets the "closed" error instead of a second close.
  if (!RetirerCanal(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  FOperationsParCanal.erase(ACanal);
  // No other thread writes on it from now on.
  if (FSurveillant) FSurveillant->CanalFermeEnEcriture(ACanal);
  FAbonne->TraiterFermetureCanal(ACanal);
  // The cancellation needs a valid descriptor, so it comes before the end point closes the
  // channel.
  PortTerminaison()->AnnulerIo(DescripteurCanal(ACanal));
  for (auto* p : LOperations) {
    // The operations are marked, not deleted, as the port may still have their completion to
    // report.
    p->SetOperationAnnulee(true);
    if (dynamic_cast<TParamOuvertureCanal*>(p) && FNbOuvertures) --FNbOuvertures;
  }
  int32_t LCode = FPointDAttache->FermerCanal(ACanal);
  if (LCode != 0) FAbonne->TraiterErreur(ACanal, FormaterErreurCommunication(SErreurDeconnexion, LCode));
}

// A completion that matches no known operation has nothing to finish, so it is only traced.
void TSequenceurCommunication::SignalerInattendu(OVERLAPPED*, int32_t, uint32_t) {
  FAbonne->TraiterTrace(ChargerRessource(SSignalementInattendu));
}
