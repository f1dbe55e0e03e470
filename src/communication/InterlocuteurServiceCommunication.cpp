/*
 * Carries an interlocutor's messages over a connector's channels, in two wire formats. When a
 * channel opens, the interlocutor creates an intermediary for it, which subscribes to the
 * connector, picks the control cipher or the channel key by authorisation bits, and turns messages
 * into framed, enciphered bytes and back. Large format-14 bodies may be enciphered in slices on
 * the way out and deciphered in place as they arrive, with shared progress state that the delivery
 * then completes. An intermediary keeps itself alive until its first data or its closing; after
 * that its routes decide. Closing resets the channel number first, and most entry points test that
 * number before they act.
 */
#include "communication/InterlocuteurServiceCommunication.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/GrandsBlocs.h"
#include "base/OrdreOctets.h"
#include "base/SortieDePortee.h"
#include "communication/ChiffreurCommunication.h"
#include "communication/DiffuseurAbonnes.h"

namespace {

// Four little-endian 32-bit fields: format, authorisations, exchange id and length of the
// enciphered part, which starts at offset 16.
constexpr size_t CTailleEntete14 = 16;
// The same four fields, then one kind byte at 16, three zero bytes and a 16-byte marker at 20: 16
// + 1 + 3 + 16 = 36.
constexpr size_t CTailleEntete3 = 36;
// Room for the padding of a cipher's block (16 bytes for AES).
constexpr size_t CTailleBlocMax = 16;
// From this payload on, a format-14 message is enciphered and written a slice of CTaillePartie bytes at a time: the
// peer may decipher each slice as it arrives while the next ones are enciphered.
constexpr size_t CSeuilEnvoiEnParties = size_t(512) << 10;
constexpr size_t CTaillePartie = size_t(128) << 10;

[[noreturn]] void ErreurFormat() { throw Exception(ChargerRessource(SDonneesRecuesFormatIncorrect)); }

// The subscriber of an intermediary: reaches it through its back-reference and
// acts only on the notifications of its channel.
class TAbonneServiceCommunicationPourIntermediaire
    : public TImplemente<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  explicit TAbonneServiceCommunicationPourIntermediaire(
      IReferenceIndirecte<TIntermediaireServiceCommunication>* AReference)
      : TImplemente(true), FReference(AReference) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TypeCanal, const String&) override {}
  void TraiterFermetureCanal(TypeCanal ACanal) override {
    // The guard must outlive the call: FermerCanal drops the intermediary's reference to itself
    // and its routes, which may be the last ones that hold it.
    if (TRef<IIntermediaire> LGarde = Cible(ACanal)) Intermediaire()->FermerCanal();
  }
  void TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) override {
    if (TRef<IIntermediaire> LGarde = Cible(ACanal)) Intermediaire()->TraiterReceptionDonnees(ADonnees);
  }
  void TraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) override {
    if (TRef<IIntermediaire> LGarde = Cible(ACanal)) Intermediaire()->TraiterEnvoiDonnees(AIdEchange);
  }
  void TraiterDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override {
    if (TRef<IIntermediaire> LGarde = Cible(ACanal)) Intermediaire()->TraiterDiffusionParametre(AParametre);
  }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(TypeCanal ACanal, const String& AErreur) override {
    // Errors tied to no channel belong to the interlocutor's subscriber. Without this test, an
    // intermediary already closed, whose channel is also CCanalAucun, would pass the comparison in
    // Cible.
    if (ACanal == CCanalAucun) return;
    if (TRef<IIntermediaire> LGarde = Cible(ACanal)) Intermediaire()->TraiterErreur(AErreur);
  }
  void TraiterArret(int32_t) override {}

 private:
  TIntermediaireServiceCommunication* Intermediaire() { return FReference->GetReference(); }
  // The intermediary, held for the call, when the notification is for its channel.
  TRef<IIntermediaire> Cible(TypeCanal ACanal) {
    TIntermediaireServiceCommunication* i = Intermediaire();
    if (!i || i->Canal() != ACanal) return nullptr;
    return TRef<IIntermediaire>(i);
  }
  // Holds the back-reference object, not the intermediary, so the subscription does not keep the
  // intermediary alive. Closing or destroying the intermediary sets the target to null, and later
  // notifications then do nothing.
  TRef<IReferenceIndirecte<TIntermediaireServiceCommunication>> FReference;
};

// Handles what concerns the service as a whole: channel openings, traces and errors without a
// channel. The per-channel notifications are left empty here because each intermediary has its own
// subscriber for them.
class TAbonneServiceCommunicationPourInterlocuteur
    : public TImplemente<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  explicit TAbonneServiceCommunicationPourInterlocuteur(
      IReferenceIndirecte<TInterlocuteurServiceCommunication>* AReference)
      : TImplemente(true), FReference(AReference) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) override {
    TInterlocuteurServiceCommunication* i = FReference->GetReference();
    if (!i) return;
    TRef<IInterlocuteur> LGarde(i);
    i->TraiterOuvertureCanal(ACanal, ANomCanal);
  }
  void TraiterFermetureCanal(TypeCanal) override {}
  void TraiterReceptionDonnees(TypeCanal, TBytes&) override {}
  void TraiterEnvoiDonnees(TypeCanal, int32_t) override {}
  void TraiterDiffusionParametre(TypeCanal, IInterface*) override {}
  void TraiterTrace(const String& ATrace) override {
    TInterlocuteurServiceCommunication* i = FReference->GetReference();
    if (!i) return;
    TRef<IInterlocuteur> LGarde(i);
    i->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurTrace(ATrace); });
  }
  void TraiterErreur(TypeCanal ACanal, const String& AErreur) override {
    TInterlocuteurServiceCommunication* i = FReference->GetReference();
    // The mirror of the test in the intermediary's subscriber: between the two, an error is
    // reported once, either for its channel or for the service.
    if (!i || ACanal != CCanalAucun) return;
    TRef<IInterlocuteur> LGarde(i);
    i->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurErreur(i, AErreur); });
  }
  void TraiterArret(int32_t) override {}

 private:
  TRef<IReferenceIndirecte<TInterlocuteurServiceCommunication>> FReference;
};

}  // namespace

// ---------------------------------------------------------------------------

TIntermediaireServiceCommunication::TIntermediaireServiceCommunication(IInterlocuteur* AInterlocuteur,
                                                                       IConnecteurServiceCommunication* AConnecteur,
                                                                       TypeCanal ACanal, const String& ANomCanal)
    : TIntermediaireCanal(AInterlocuteur, ANomCanal),
      FInterlocuteur(AInterlocuteur),
      FConnecteur(AConnecteur),
      FCanal(ACanal),
      FGenre(AConnecteur->GetGenre()),
      FChiffreurControle(CreerChiffreurCommunicationParDefaut()) {
  if (FGenre == CFormatEchange3) {
    FIdInterlocuteurLocal = AInterlocuteur->GetIdentifiant();
    FIdPair = TGUID::Nouveau();
  }
}

void TIntermediaireServiceCommunication::AfterConstruction() {
  TIntermediaireCanal::AfterConstruction();
  // A deliberate cycle: no route holds the new intermediary yet, so it holds itself.
  // TraiterReceptionDonnees breaks the cycle at the first data, FermerCanal at the closing.
  FGardeVie = TRef(this);
  FReference = NouveauRef<TReferenceIndirecte<TIntermediaireServiceCommunication>>(this);
  FAbonne = NouveauRef<TAbonneServiceCommunicationPourIntermediaire>(FReference.Get());
  if (TRef<IInvocateurAbonnesServiceCommunication> LAbonnes = FConnecteur->GetAbonnes())
    LAbonnes->Abonner(FAbonne.Get(), false);
  // The result is kept so that unregistering happens only after a successful registration. Format
  // 3 bodies are not followed and are deciphered whole in Lire.
  FSuiviInscrit = FGenre == CFormatEchange14 && FConnecteur->SuivreCorpsCanal(FCanal, this, true);
}

TIntermediaireServiceCommunication::~TIntermediaireServiceCommunication() {
  // Only reached once nothing routes through the channel any more.
  if (FCanal != CCanalAucun) {
    // The number is copied because the field is reset before anything else: a call that comes back
    // during the teardown then finds the channel closed. After FermerCanal this whole block is
    // skipped.
    const TypeCanal LCanal = FCanal;
    FCanal = CCanalAucun;
    SansLever("~TIntermediaireServiceCommunication", [this] {
      if (TRef<IInvocateurAbonnesServiceCommunication> LAbonnes = FConnecteur->GetAbonnes())
        LAbonnes->Desabonner(FAbonne.Get());
    });
    // A step of its own, so that trouble while unsubscribing does not keep the channel from being
    // closed.
    SansLever("~TIntermediaireServiceCommunication", [this, LCanal] {
      if (FSuiviInscrit) FConnecteur->SuivreCorpsCanal(LCanal, this, false);
      FConnecteur->DemanderFermetureCanal(LCanal, ChargerRessource(SCanalCommunicationFerme));
    });
  }
  // Null when construction stopped before AfterConstruction created it.
  if (FReference) FReference->SetReference(nullptr);
}

// Must run while FCanal still holds the channel's number, since the unregistration passes it on.
// The flag is cleared first, so a second call does nothing; a partly deciphered body is forgotten.
void TIntermediaireServiceCommunication::ArreterSuiviCorps() {
  if (!FSuiviInscrit) return;
  FSuiviInscrit = false;
  FCorpsSuivi = {};
  SansLever("TIntermediaireServiceCommunication::ArreterSuiviCorps",
            [this] { FConnecteur->SuivreCorpsCanal(FCanal, this, false); });
}

void TIntermediaireServiceCommunication::DefinirCleChiffrement(const TBytes& ACle) {
  if (FCorpsSuivi.Flux && !FCorpsSuivi.Perdu) {
    // Part of the message was deciphered with the key it began with: it cannot be delivered, nor the channel trusted.
    FCorpsSuivi.Perdu = true;
    DemanderFermeture(ChargerRessource(SCleChangeePendantMessage));
  }
  FChiffreurCle = CreerChiffreurCommunication(ACle);
  // Key and declaration may come in either order. When the declaration came first, the full
  // confirmation was held back and goes out here; otherwise TraiterReceptionDonnees sends it.
  if (FDeclarationRecue && FChiffreurCle) Confirmer(TypeConfirmationCanal::tctConfirme);
}

// Sends the full confirmation at most once and nothing after it. A tctDeclare leaves FConfirme
// unset, so the full confirmation can still follow once the key is known.
void TIntermediaireServiceCommunication::Confirmer(TypeConfirmationCanal AConfirmation) {
  if (FConfirme || FCanal == CCanalAucun || !FConnecteur) return;
  if (AConfirmation == TypeConfirmationCanal::tctConfirme) FConfirme = true;
  FConnecteur->DemanderConfirmationCanal(FCanal, AConfirmation);
}

// The control bit wins even when a channel key exists. Without a key, an incoming notification
// yields null, which means "drop it", while all other cases throw. When sending, the result is
// therefore never null. The pointer is borrowed from the intermediary's fields.
IChiffreur* TIntermediaireServiceCommunication::ChiffreurPour(int32_t AAutorisations, bool AReception) {
  if (AAutorisations & AutorisationControle) return FChiffreurControle.Get();
  if (FChiffreurCle) return FChiffreurCle.Get();
  if (AReception && (AAutorisations & AutorisationNotificationCS)) return nullptr;
  throw Exception(ChargerRessource(SCleChiffrementNonDefinie));
}

TBytes TIntermediaireServiceCommunication::ChiffrerMessage(const TBytes& AOctets, int32_t AAutorisations) {
  // No null test is needed: with AReception false, ChiffreurPour returns a cipher or throws.
  return ChiffreurPour(AAutorisations, false)->Chiffrer(AOctets);
}

TBytes TIntermediaireServiceCommunication::DechiffrerMessage(const TBytes& AOctets, int32_t AAutorisations) {
  IChiffreur* c = ChiffreurPour(AAutorisations, true);
  return c ? c->Dechiffrer(AOctets) : TBytes();
}

void TIntermediaireServiceCommunication::Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                                 int32_t AAutorisations, const TChargeMessage& ADonnees) {
  if (FCanal == CCanalAucun || !FConnecteur) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  // Before the key is set, these notifications are dropped quietly; going on would make
  // ChiffreurPour throw for those without the control bit.
  if (!FChiffreurCle && (AAutorisations & AutorisationNotificationCS) &&
      (AAutorisations & (AutorisationSansAuthentification | AutorisationParametreIntermediaire)))
    return;
  TBytes LMessage;
  if (FGenre == CFormatEchange14) {
    // The payload's pieces and the two identifiers, enciphered from where they lie straight behind the header:
    // a large body is read once, by the cipher, and written once, into the block that is sent.
    IChiffreur* LChiffreur = ChiffreurPour(AAutorisations, false);
    // Reserved at its final size at once, so that appending the enciphered bytes need not move a
    // large block. A 100-byte payload reserves 16 + 100 + 32 + 16 = 164 bytes.
    ReserverGrandBloc(LMessage, CTailleEntete14 + ADonnees.size() + 2 * CTailleGuid + CTailleBlocMax);
    AgrandirSansRemplir(LMessage, CTailleEntete14);
    uint8_t* p = LMessage.data();
    EcrireLE<int32_t>(p, CFormatEchange14);
    EcrireLE<int32_t>(p + 4, AAutorisations);
    EcrireLE<int32_t>(p + 8, AIdEchange);
    // The identifiers travel enciphered behind the payload, source then target; Lire takes them
    // back from the last 32 bytes.
    uint8_t LIds[2 * CTailleGuid];
    EcrireGuidLE(LIds, AIdSource);
    EcrireGuidLE(LIds + CTailleGuid, AIdCible);
    const std::array<TVueOctets, 3> LCharge = ADonnees.Parties();
    const TPartieClaire LParties[] = {LCharge[0], LCharge[1], LCharge[2], TPartieClaire(LIds, sizeof LIds)};
    // LMessage holds just the header so far. A false result means that nothing has left, so the
    // message can still be built and sent whole below.
    if (ADonnees.size() >= CSeuilEnvoiEnParties &&
        EnvoyerEnParties(LChiffreur, LMessage.data(), LParties,
                         (AAutorisations & AutorisationSignalIntermediaire) ? -1 : 0))
      return;
    ChiffrerParties(LChiffreur, LParties, LMessage);
    // Known only once the cipher has added its padding, hence written last into the room left in
    // the header.
    EcrireLE<int32_t>(LMessage.data() + 12, static_cast<int32_t>(LMessage.size() - CTailleEntete14));
  } else if (FGenre == CFormatEchange3) {
    uint8_t LGenre;
    TBytes LCharge;
    if (AAutorisations & AutorisationDeclaration) {
      // Nothing is sent for a declaration in this format: the call is answered locally, as if the
      // peer had declared itself.
      DeclarerPairFormat3(AIdEchange, AAutorisations);
      return;
    } else if (AAutorisations & AutorisationRequete) {
      LGenre = 0;
      ReserverGrandBloc(LCharge, CTailleGuid + ADonnees.size());
      AgrandirSansRemplir(LCharge, CTailleGuid + ADonnees.size());
      EcrireGuidLE(LCharge.data(), IdDemandeFormat3);
      ADonnees.Copier(LCharge.data() + CTailleGuid);
      // A format-3 answer does not say whom it is for; Lire addresses it to this identifier. Each
      // request replaces it.
      FIdDerniereSource = AIdSource;
    } else if (AAutorisations & AutorisationReponse) {
      TBytes LTampon;
      const TVueOctets LReponse = ADonnees.Contigue(LTampon);
      // One status byte and a four-byte length are the least an answer can hold; the copies below
      // rely on it.
      if (LReponse.size() < 5) throw Exception(ChargerRessource(SErreurInterneEchange));
      LGenre = 1;
      // Three bytes more than the answer, for the filler after the status. Status S, length L and
      // bytes abc, 8 in all, become L, S, three zeros and abc, 11 in all. Lire does the reverse.
      ReserverGrandBloc(LCharge, LReponse.size() + 3);
      LCharge.append(LReponse, 1, 4);  // length
      LCharge.push_back(LReponse[0]);  // status
      LCharge.append(3, 0);
      LCharge.append(LReponse.substr(5));
    } else if (AAutorisations & AutorisationRetrait) {
      // A withdrawal is dropped without error, unlike the unknown kinds below.
      return;
    } else {
      throw Exception(ChargerRessource(SErreurInterneEchange));
    }
    const TBytes LChiffre = ChiffrerMessage(LCharge, AAutorisations);
    ReserverGrandBloc(LMessage, CTailleEntete3 + LChiffre.size());
    AjouterLE<int32_t>(LMessage, CFormatEchange3);
    AjouterLE<int32_t>(LMessage, AAutorisations);
    AjouterLE<int32_t>(LMessage, AIdEchange);
    AjouterLE<int32_t>(LMessage, static_cast<int32_t>(LChiffre.size()));
    LMessage.push_back(LGenre);
    LMessage.append(3, 0);
    AjouterGuidLE(LMessage, MarqueurFormat3);
    LMessage += LChiffre;
  } else {
    throw Exception(ChargerRessource(SErreurInterneEchange));
  }
  // A signal closes the channel once written (TraiterEnvoiDonnees with -1); no other message asks to hear that
  // it was written (exchange id 0), nobody reads that notification.
  FConnecteur->DemanderEnvoiDonnees(FCanal, LMessage, (AAutorisations & AutorisationSignalIntermediaire) ? -1 : 0);
}

// Returns false only while nothing has been handed over, so that the caller may fall back to a
// whole message. Once the first slice is accepted it returns true even if a later one is refused:
// falling back then would put a second copy behind a partial one. True therefore does not mean
// that every slice was accepted.
bool TIntermediaireServiceCommunication::EnvoyerEnParties(IChiffreur* AChiffreur, const uint8_t* AEnTete,
                                                          std::span<const TPartieClaire> AParties, int32_t AIdEchange) {
  std::unique_ptr<TFluxChiffre> LFlux = CommencerFlux(AChiffreur, true);
  if (!LFlux) return false;
  const size_t LBloc = LFlux->LongueurBloc();
  size_t LClairs = 0;
  for (const TPartieClaire& p : AParties) LClairs += p.size();
  // The full length must be known before enciphering, as it goes out with the first slice. Padding
  // adds 1 to LBloc bytes: with 16-byte blocks, 524288 + 32 = 524320 clear bytes are 32770 whole
  // blocks, so 32771 are sent, or 524336 bytes.
  const size_t LChiffres = LBloc * (LClairs / LBloc + 1);
  const auto LNouvelle = [&](size_t ADebut) {
    TBytes r;
    // The two extra blocks cover the growth past the slice size in the loop and at the final
    // padding, so the slice is not moved while it fills.
    ReserverGrandBloc(r, ADebut + CTaillePartie + 2 * LBloc);
    return r;
  };
  // The first slice begins with the frame's header and the message's.
  TBytes LPartie = LNouvelle(CTailleEnTeteMessage + CTailleEntete14);
  AgrandirSansRemplir(LPartie, CTailleEnTeteMessage + CTailleEntete14);
  // Announces the size of the complete message, although only its first slice follows directly.
  EcrireEnTeteMessage(LPartie.data(), CTailleEntete14 + LChiffres);
  std::memcpy(LPartie.data() + CTailleEnTeteMessage, AEnTete, CTailleEntete14);
  EcrireLE<int32_t>(LPartie.data() + CTailleEnTeteMessage + 12, static_cast<int32_t>(LChiffres));
  bool LPremiere = true;
  const auto LEcrire = [&](int32_t AId) {
    if (!FConnecteur->DemanderEnvoiPartie(FCanal, LPartie, AId, LPremiere)) return false;
    // Cleared only after an accepted write: the flag also tells the return statements whether
    // anything has gone out.
    LPremiere = false;
    LPartie = LNouvelle(0);
    return true;
  };
  for (const TPartieClaire& p : AParties)
    for (size_t k = 0; k < p.size();) {
      // Never zero, which would loop forever: a slice is handed over as soon as less than one
      // block of room is left, so there is at least a block's room here.
      const size_t n = std::min(p.size() - k, CTaillePartie - std::min(CTaillePartie, LPartie.size()));
      const size_t LAvant = LPartie.size();
      // The cipher works on whole blocks and may keep back a partial one, or release one kept
      // earlier. The buffer gets a block to spare, then is cut to what was really written.
      AgrandirSansRemplir(LPartie, LAvant + n + LBloc);
      LPartie.resize(LAvant + LFlux->Chiffrer(p.data() + k, n, LPartie.data() + LAvant));
      k += n;
      if (LPartie.size() + LBloc > CTaillePartie && !LEcrire(0)) return !LPremiere;
    }
  const size_t LAvant = LPartie.size();
  // Room for the bytes the stream still holds and for the padding.
  AgrandirSansRemplir(LPartie, LAvant + 2 * LBloc);
  LPartie.resize(LAvant + LFlux->FinirChiffrement(LPartie.data() + LAvant));
  // Only the last slice carries the caller's exchange id. With -1, the channel is closed once that
  // slice is written; an earlier slice with -1 would cut the message short.
  return LEcrire(AIdEchange) || !LPremiere;
}

// Starts following a body whose header has arrived. The caller has checked that the length is at
// least 48, so the subtractions cannot wrap. False leaves the bytes untouched.
bool TIntermediaireServiceCommunication::CommencerCorpsSuivi(const uint8_t* ACorps, size_t ALongueur) {
  if (LireLE<int32_t>(ACorps) != FGenre || uint64_t{LireLE<uint32_t>(ACorps + 12)} != ALongueur - CTailleEntete14)
    return false;
  TCorpsSuivi s;
  try {
    s.Chiffreur = TRef<IChiffreur>(ChiffreurPour(LireLE<int32_t>(ACorps + 4), true));
    if (s.Chiffreur) s.Flux = CommencerFlux(s.Chiffreur.Get(), false);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // No key yet, for instance. This is not reported here: Lire meets the same condition at the
    // delivery and decides what becomes of the channel.
    return false;
  }
  // Whole blocks only: what cannot be deciphered is left to the delivery, which says so.
  if (!s.Flux || (ALongueur - CTailleEntete14) % s.Flux->LongueurBloc()) return false;
  s.Longueur = ALongueur;
  FCorpsSuivi = std::move(s);
  return true;
}

// Called as the body grows, with the count received so far; deciphers in place what is new since
// the last call. Faits counts the bytes already done, from behind the header.
void TIntermediaireServiceCommunication::SuivreCorps(TypeCanal, uint8_t* ACorps, size_t ARecus, size_t ALongueur) {
  TCorpsSuivi& s = FCorpsSuivi;
  // The message before waits to be delivered: this one is deciphered whole, unless its turn comes before its end.
  if (s.Entier || FCanal == CCanalAucun) return;
  // A body must hold the header and at least the two identifiers, 16 + 32 = 48 bytes, and the
  // header must have come in full before it is read.
  if (!s.Flux &&
      (ALongueur < CTailleEntete14 + 32 || ARecus < CTailleEntete14 || !CommencerCorpsSuivi(ACorps, ALongueur)))
    return;
  if (ALongueur != s.Longueur) s.Perdu = true;
  // The whole blocks that have come so far, but the last one of the message (its padding, checked at the delivery).
  const size_t LBloc = s.Flux->LongueurBloc();
  // With 16-byte blocks and 96 enciphered bytes, 50 of them received give min(48, 80) = 48; once
  // all are there, min(96, 80) = 80, and the last block is left.
  const size_t LJusque = std::min((ARecus - CTailleEntete14) / LBloc * LBloc, s.Longueur - CTailleEntete14 - LBloc);
  if (!s.Perdu && LJusque > s.Faits) {
    if (s.Flux->Dechiffrer(ACorps + CTailleEntete14 + s.Faits, LJusque - s.Faits))
      s.Faits = LJusque;
    else
      s.Perdu = true;
  }
  // The array's address is how Lire recognises this message; until Lire takes the state, later
  // bodies are not followed.
  if (ARecus >= ALongueur) s.Entier = ACorps;
}

// Deciphers what SuivreCorps left, then the last block with its padding. With 96 bytes and 48
// done, it does 32, then 16; if that block holds 10 clear bytes, the message shrinks by 6. The
// caller's size check keeps Faits within the message, so the subtraction cannot wrap.
bool TIntermediaireServiceCommunication::FinirCorpsSuivi(TCorpsSuivi& ASuivi, TBytes& AMessage, size_t ADebut) {
  const size_t LBloc = ASuivi.Flux->LongueurBloc();
  const size_t LChiffres = AMessage.size() - ADebut;
  size_t LClairs = 0;
  if (ASuivi.Perdu || LChiffres % LBloc || LChiffres < LBloc ||
      !ASuivi.Flux->Dechiffrer(AMessage.data() + ADebut + ASuivi.Faits, LChiffres - LBloc - ASuivi.Faits) ||
      !ASuivi.Flux->FinirDechiffrement(AMessage.data() + AMessage.size() - LBloc, LBloc, LClairs))
    return false;
  AMessage.resize(AMessage.size() - LBloc + LClairs);
  return true;
}

void TIntermediaireServiceCommunication::DeclarerPairFormat3(int32_t AIdEchange, int32_t AAutorisations) {
  // The old peer has no identifier of its own: IdPair stands for it, as one remote interlocutor.
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos;
  LInfos.IdInterlocuteurDeclarant = FIdPair;
  TypeInfoInterlocuteurConnectePortable LRoute;
  LRoute.Identifiant = FIdPair;
  LRoute.IdCible = FIdPair;
  LRoute.IdInterlocuteurOrig = FIdPair;
  LInfos.InfoConnectes.push_back(std::move(LRoute));
  // Takes the same way in as a message read from the channel, so the routing sees no difference
  // between the formats.
  Recevoir(FIdPair, IdCibleInfoRoutage, AIdEchange, AAutorisations, EcrireInfoRoutage(LInfos));
}

// Hands a message to the connector as a parameter object, with neither framing nor cipher;
// TraiterDiffusionParametre takes such an object apart and forwards it.
void TIntermediaireServiceCommunication::Refleter(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                                  int32_t AAutorisations, const TChargeMessage& ADonnees) {
  if (FCanal == CCanalAucun || !FConnecteur) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  TRef<IPrmDiffusionServiceCommunication> LParametre =
      NouveauRef<TPrmDiffusionServiceCommunication>(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees.Octets());
  FConnecteur->DemanderDiffusionParametre(FCanal, LParametre.Get());
}

// Only asks the connector; the intermediary's own state stays as it is until FermerCanal. Does
// nothing once the channel is closed.
void TIntermediaireServiceCommunication::DemanderFermeture(const String& ARaison) {
  if (FCanal != CCanalAucun && FConnecteur) FConnecteur->DemanderFermetureCanal(FCanal, ARaison);
}

// Checks, deciphers and splits one message. False means there is nothing to deliver; a malformed
// or undecipherable message throws. ADonnees is a view into AMessage, so it holds only while that
// array is left alone.
bool TIntermediaireServiceCommunication::Lire(TBytes& AMessage, TGUID& AIdSource, TGUID& AIdCible, int32_t& AIdEchange,
                                              int32_t& AAutorisations, TVueOctets& ADonnees) {
  // The message followed as it arrived, when this is it (its array, still alive, is this one).
  TCorpsSuivi LSuivi;
  // Taking the state out also empties the field, which lets SuivreCorps begin on the next body.
  if (FCorpsSuivi.Entier && FCorpsSuivi.Entier == AMessage.data()) LSuivi = std::exchange(FCorpsSuivi, {});
  if (AMessage.size() < 4 || LireLE<int32_t>(AMessage.data()) != FGenre) ErreurFormat();
  const size_t LEntete = FGenre == CFormatEchange14 ? CTailleEntete14 : CTailleEntete3;
  // The first test keeps the subtraction from wrapping. The length is read as unsigned, so a
  // negative one becomes too large to match.
  if (AMessage.size() < LEntete || AMessage.size() - LEntete != uint64_t{LireLE<uint32_t>(AMessage.data() + 12)})
    ErreurFormat();
  AAutorisations = LireLE<int32_t>(AMessage.data() + 4);
  AIdEchange = LireLE<int32_t>(AMessage.data() + 8);
  if (FGenre == CFormatEchange14) {
    // Deciphered where it arrived; the payload is read there, between the header and the identifiers.
    IChiffreur* LChiffreur = ChiffreurPour(AAutorisations, true);
    if (!LChiffreur) return false;  // a notification that needs the channel key, before one
    // The work done on arrival counts only if the same cipher is still in force and the size is
    // the one followed. Bytes already deciphered in place cannot go through the cipher again, so a
    // mismatch is an error, not a reason to restart.
    if (LSuivi.Flux ? LSuivi.Chiffreur.Get() != LChiffreur || AMessage.size() != LSuivi.Longueur ||
                          !FinirCorpsSuivi(LSuivi, AMessage, LEntete)
                    : !EssayerDechiffrerEnPlace(LChiffreur, AMessage, LEntete))
      throw EExceptionChiffrement(ChargerRessource(SEchecOperationChiffrement));
    const size_t n = AMessage.size() - LEntete;
    if (n == 0) return false;
    // Exactly 32 bytes is valid: two identifiers and an empty payload.
    if (n < 32) ErreurFormat();
    // With n = 132 the message has 148 bytes: payload at 16 to 115, source at 116, target at 132.
    AIdSource = LireGuidLE(AMessage.data() + AMessage.size() - 32);
    AIdCible = LireGuidLE(AMessage.data() + AMessage.size() - 16);
    ADonnees = TVueOctets(AMessage.data() + LEntete, n - 32);
    return true;
  }
  // Format 3: always the control cipher.
  AAutorisations |= AutorisationControle;
  const TBytes LClair = DechiffrerMessage(AMessage.substr(LEntete), AAutorisations);
  switch (AMessage[16]) {
    case 1:
      // Length, status, 3 bytes not significant, bytes: back to status, length, bytes.
      if (LClair.size() < 8) ErreurFormat();
      AAutorisations |= AutorisationReponse;
      AIdSource = FIdPair;
      AIdCible = FIdDerniereSource;
      // LClair is a separate copy, so the message's own array can be rebuilt in the common order
      // and serve as the payload.
      AMessage.clear();
      AMessage.push_back(LClair[4]);
      AMessage.append(LClair, 0, 4);
      AMessage.append(LClair, 8);
      ADonnees = AMessage;
      return true;
    case 0:
      if (LClair.size() < 16) ErreurFormat();
      AAutorisations |= AutorisationRequete;
      AIdSource = FIdPair;
      AIdCible = FIdInterlocuteurLocal;
      // Leaves out the 16-byte identifier that stands before a request's payload.
      AMessage.assign(LClair, 16);
      ADonnees = AMessage;
      return true;
    default:
      ErreurFormat();
  }
}

void TIntermediaireServiceCommunication::TraiterReceptionDonnees(TBytes& ADonnees) {
  // Needed because FGardeVie is released just below and the delivery may remove the last route.
  TRef<IIntermediaire> LGarde(this);
  if (FAttenteDonnees) {
    // From now on the routes that hold the intermediary decide its life.
    FAttenteDonnees = false;
    FGardeVie = nullptr;
  }
  // Whatever happens, the message is used up (its array may have gone with the payload, below).
  const auto LVider = SurSortie([&] { ADonnees.clear(); });
  TGUID LSource, LCible;
  int32_t LIdEchange = 0, LAutorisations = 0;
  TVueOctets LDonnees;
  bool LLivrer = false;
  try {
    LLivrer = Lire(ADonnees, LSource, LCible, LIdEchange, LAutorisations, LDonnees);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    if (FCanal != CCanalAucun) {
      // Comes before FermerCanal, which clears the connector and the channel number this request
      // needs.
      DemanderFermeture(e.Message());
      FermerCanal();
    }
    return;
  }
  // In format 3 any deliverable message counts as the declaration, since that peer has no message
  // of that kind.
  if (LLivrer && (FGenre == CFormatEchange3 || (LAutorisations & AutorisationDeclaration))) {
    // The peer's declaration ends the wait for it; its key (set at login) vouches for it.
    const bool LPremiere = !FDeclarationRecue;
    FDeclarationRecue = true;
    if (FGenre == CFormatEchange3 || FChiffreurCle)
      Confirmer(TypeConfirmationCanal::tctConfirme);
    else if (LPremiere)
      Confirmer(TypeConfirmationCanal::tctDeclare);
  }
  // Any failure of the interlocutor closes the channel with its message.
  if (LLivrer) {
    // Whoever keeps the payload may take the array: it is dropped once delivered.
    TTrameEnLivraison LLivraison(ADonnees);
    Recevoir(LSource, LCible, LIdEchange, LAutorisations, LDonnees);
  }
  if (EstFerme()) FermerCanal();
}

void TIntermediaireServiceCommunication::TraiterEnvoiDonnees(int32_t AIdEchange) {
  // Only a signal is sent with -1: it is now written, so the channel can be closed without losing
  // it.
  if (AIdEchange != -1) return;
  TRef<IIntermediaire> LGarde(this);
  DemanderFermeture(ChargerRessource(SFermetureNegocieeCanal));
  FermerCanal();
}

void TIntermediaireServiceCommunication::TraiterDiffusionParametre(IInterface* AParametre) {
  TRef<IPrmDiffusionServiceCommunication> p = Supports<IPrmDiffusionServiceCommunication>(AParametre);
  if (!p || !FInterlocuteur) return;
  TRef<IIntermediaire> LGarde(this);
  TRef<IInterlocuteur> LInterlocuteur = FInterlocuteur;
  const TBytes LDonnees = p->GetDonnees();
  // The parameter gives up its payload before the forwarding, so it does not hold on to it while
  // Transmettre runs.
  p->SetDonnees(TBytes());
  try {
    LInterlocuteur->Transmettre(this, p->GetIdSource(), p->GetIdCible(), p->GetIdEchange(), p->GetAutorisations(),
                                LDonnees);
  } catch (const Exception& e) {
    // Other failures stop here: unlike one while reading a message, a failed forwarding leaves the
    // channel open.
    if (EstGraveNePasIgnorer(e)) throw;
  }
}

void TIntermediaireServiceCommunication::TraiterErreur(const String& AErreur) {
  if (!FInterlocuteur) return;
  // A local reference, because a subscriber may close the channel while it is notified, which
  // empties the field.
  TRef<IInterlocuteur> LInterlocuteur = FInterlocuteur;
  LInterlocuteur->GetAbonnes()->Diffuser([&](IAbonneInterlocuteur& a) { a.SurErreur(LInterlocuteur.Get(), AErreur); });
}

// Ends the intermediary's part in the channel; a second call returns at once. It does not ask the
// connector to close anything: callers that want that use DemanderFermeture first, while the
// connector is still set.
void TIntermediaireServiceCommunication::FermerCanal() {
  if (FCanal == CCanalAucun) return;
  TRef<IIntermediaire> LGarde(this);
  // Before the reset of FCanal, whose number the unregistration needs.
  if (FConnecteur) ArreterSuiviCorps();
  FCanal = CCanalAucun;
  if (FConnecteur)
    SansLever("~TIntermediaireServiceCommunication", [this] {
      if (TRef<IInvocateurAbonnesServiceCommunication> LAbonnes = FConnecteur->GetAbonnes())
        LAbonnes->Desabonner(FAbonne.Get());
    });
  // Cleared before the subscriber is let go: if something else still holds that object, its
  // notifications find no target.
  FReference->SetReference(nullptr);
  FAbonne = nullptr;
  FConnecteur = nullptr;
  // Every route that went through the channel goes.
  TIntermediaireCanal::Fermer();
  TRef<IInterlocuteur> LInterlocuteur = std::move(FInterlocuteur);
  // Still waiting means the channel closed before any data came, which is reported as a rejected
  // connection.
  if (FAttenteDonnees) {
    FAttenteDonnees = false;
    if (LInterlocuteur) {
      const String LMessage = ChargerRessource(SConnexionRejetee);
      LInterlocuteur->GetAbonnes()->Diffuser(
          [&](IAbonneInterlocuteur& a) { a.SurErreur(LInterlocuteur.Get(), LMessage); });
    }
  }
  // May drop the last lasting reference; LGarde keeps the object alive until the method returns.
  FGardeVie = nullptr;
}

// ---------------------------------------------------------------------------

namespace {
// Gathers the arguments into the one structure the base constructor takes, so it can be called
// from the initialiser list.
TypeCreationInterlocuteur ParametresCreation(int32_t AFonctions, IConnecteurServiceCommunication* AConnecteur,
                                             TDocumentXml ADocument, const TGUID& AIdIsolation,
                                             TypeClasseFormatSerialisation AProfil) {
  TypeCreationInterlocuteur p;
  p.Fonctions = AFonctions;
  p.Connecteur = TRef<IInterface>(AConnecteur);
  p.DocumentInterlocuteur = std::move(ADocument);
  p.IdIsolation = AIdIsolation;
  p.ProfilSerialisation = AProfil;
  return p;
}
}  // namespace

TInterlocuteurServiceCommunication::TInterlocuteurServiceCommunication(
    int32_t AFonctions, IConnecteurServiceCommunication* AConnecteur, TDocumentXml ADocumentInterlocuteur,
    const TGUID& AIdIsolation, TypeClasseFormatSerialisation AProfilSerialisation)
    : TInterlocuteur(ParametresCreation(AFonctions, AConnecteur, std::move(ADocumentInterlocuteur), AIdIsolation,
                                        AProfilSerialisation)),
      FConnecteurService(AConnecteur) {}

void TInterlocuteurServiceCommunication::AfterConstruction() {
  TInterlocuteur::AfterConstruction();
  FReference = NouveauRef<TReferenceIndirecte<TInterlocuteurServiceCommunication>>(this);
  FAbonne = NouveauRef<TAbonneServiceCommunicationPourInterlocuteur>(FReference.Get());
  // Set before the subscription, so that openings heard through it come after the limits are in
  // place.
  FConnecteurService->DefinirLimitesCanaux(LireLimitesCanaux());
  // A connector without an end point has no service yet: nothing to hear.
  if (TRef<IInvocateurAbonnesServiceCommunication> LAbonnes = FConnecteurService->GetAbonnes())
    LAbonnes->Abonner(FAbonne.Get(), false);
}

TInterlocuteurServiceCommunication::~TInterlocuteurServiceCommunication() {
  // FAbonne is null when construction ended before AfterConstruction made it; there is then
  // nothing to unsubscribe.
  if (FConnecteurService && FAbonne)
    SansLever("~TInterlocuteurServiceCommunication", [this] {
      if (TRef<IInvocateurAbonnesServiceCommunication> LAbonnes = FConnecteurService->GetAbonnes())
        LAbonnes->Desabonner(FAbonne.Get());
    });
  if (FReference) FReference->SetReference(nullptr);
}

// The local reference ends with this method; the intermediary lives on through the one it holds to
// itself. If creating or declaring it fails, the channel is closed with the error's message, and
// the other channels are not affected.
void TInterlocuteurServiceCommunication::TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) {
  try {
    TRef<TIntermediaireServiceCommunication> LIntermediaire =
        NouveauRef<TIntermediaireServiceCommunication>(this, FConnecteurService.Get(), ACanal, ANomCanal);
    LIntermediaire->Declarer();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    FConnecteurService->DemanderFermetureCanal(ACanal, e.Message());
  }
}

// AConnecteur must not be null: AfterConstruction uses it without a test.
TRef<IInterlocuteur> CreerInterlocuteurServiceCommunication(int32_t AFonctions,
                                                            IConnecteurServiceCommunication* AConnecteur,
                                                            TDocumentXml ADocumentInterlocuteur,
                                                            const TGUID& AIdIsolation,
                                                            TypeClasseFormatSerialisation AProfilSerialisation) {
  return NouveauRef<TInterlocuteurServiceCommunication>(AFonctions, AConnecteur, std::move(ADocumentInterlocuteur),
                                                        AIdIsolation, AProfilSerialisation);
}
