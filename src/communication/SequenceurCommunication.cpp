#include "SequenceurCommunication.h"

#include <algorithm>
#include <cstring>

#include "base/ConstantesProtocole.h"
#include "base/Exceptions.h"

using namespace ConstantesProtocole;

namespace {
uint64_t LireLE64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
void EcrireLE64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
size_t ArrondirLecture(uint64_t AManque) {
  return static_cast<size_t>((AManque + CTailleLectureBase - 1) / CTailleLectureBase * CTailleLectureBase);
}
// Above this, a buffer left nearly empty after a delivery is given back.
constexpr size_t CCapaciteConservee = size_t(4) << 20;
// The next read of a message arriving in its own array: what is missing,
// rounded up as for the buffer, within the array's room.
size_t LectureCorps(const TTamponReception& AReception) {
  return std::min(ArrondirLecture(AReception.LongueurCorps - AReception.CorpsRecu),
                  AReception.Corps.size() - AReception.CorpsRecu);
}
}  // namespace

TypeResultatExtraction ExtraireMessage(const uint8_t* ADonnees, size_t ATaille, uint64_t ATailleMax, size_t& ALongueur,
                                       size_t& ATailleLecture) {
  // A header alone (16 bytes) already holds an empty message.
  if (ATaille < CTailleEnTeteMessage) return TypeResultatExtraction::reIncomplet;
  if (LireLE64(ADonnees) != CMarqueurTrame) return TypeResultatExtraction::reEnTeteIncorrect;
  const uint64_t LChamp = LireLE64(ADonnees + 8);
  const uint64_t L = LChamp / CMultiplicateurLongueurTrame;
  if (L > 0x7FFFFFFFu || L * CMultiplicateurLongueurTrame != LChamp || L > ATailleMax)
    return TypeResultatExtraction::reEnTeteIncorrect;
  if (L + CTailleEnTeteMessage > ATaille) {
    ATailleLecture = ArrondirLecture(L + CTailleEnTeteMessage - ATaille);
    return TypeResultatExtraction::reIncomplet;
  }
  ALongueur = static_cast<size_t>(L);
  ATailleLecture = CTailleLectureBase;
  return TypeResultatExtraction::reMessage;
}

namespace {
void EcrireEnTete(uint8_t* AEnTete, size_t ATaille) {
  EcrireLE64(AEnTete, CMarqueurTrame);
  EcrireLE64(AEnTete + 8, uint64_t(static_cast<uint32_t>(ATaille)) * CMultiplicateurLongueurTrame);
}
}  // namespace

TBytes EncapsulerMessage(const uint8_t* ADonnees, size_t ATaille) {
  uint8_t LEnTete[CTailleEnTeteMessage];
  EcrireEnTete(LEnTete, ATaille);
  // Appended rather than resized: the body is not zeroed before being copied.
  TBytes r;
  r.reserve(CTailleEnTeteMessage + ATaille);
  r.append(LEnTete, CTailleEnTeteMessage);
  if (ATaille) r.append(ADonnees, ATaille);
  return r;
}

void TTamponReception::Reserver(size_t ACapacite) {
  if (ACapacite <= Capacite) return;
  size_t LNouvelle = std::max(ACapacite, Capacite + Capacite / 2);
  auto LDonnees = std::make_unique_for_overwrite<uint8_t[]>(LNouvelle);
  if (Taille) std::memcpy(LDonnees.get(), Donnees.get(), Taille);
  Donnees = std::move(LDonnees);
  Capacite = LNouvelle;
}

void TTamponReception::Retirer(size_t ANombre) {
  if (ANombre == 0) return;
  Taille -= ANombre;
  if (Capacite > CCapaciteConservee && Taille < CCapaciteConservee / 4) {
    auto LDonnees = std::make_unique_for_overwrite<uint8_t[]>(std::max(Taille, CTailleLectureBase));
    if (Taille) std::memcpy(LDonnees.get(), Donnees.get() + ANombre, Taille);
    Donnees = std::move(LDonnees);
    Capacite = std::max(Taille, CTailleLectureBase);
  } else if (Taille) {
    std::memmove(Donnees.get(), Donnees.get() + ANombre, Taille);
  }
}

// ---- operations

TParamOuvertureCanal::TParamOuvertureCanal(TSequenceurCommunication* ASequenceur)
    : TParamCommunication(CCanalAucun),
      FSequenceur(ASequenceur),
      FTampon(std::make_unique<uint8_t[]>(CTailleTamponOuverture)) {}

void TParamOuvertureCanal::Terminer(int32_t ACode, uint32_t) { FSequenceur->TraiterOuverture(*this, ACode); }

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
                                 int32_t AIdEchange)
    : TParamCommunication(ACanal), FSequenceur(ASequenceur), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {}

void TParamWriteFile::Terminer(int32_t ACode, uint32_t) { FSequenceur->TraiterEcriture(*this, ACode); }

// ---- sequencer

TSequenceurCommunication::TSequenceurCommunication(IPointDAttacheCanauxCommunication* APointDAttache,
                                                   IAbonneSequenceurCommunication* AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : FAbonne(AAbonne),
      FPointDAttache(APointDAttache),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux && !APointDAttache->EstEnModeMessage()) {
  if (FPointDAttache->GetVerrouille()) throw Exception(ChargerRessource(SCanauxDepuisPlusieursThreads));
  FPointDAttache->SetVerrouille(true);
}

TSequenceurCommunication::~TSequenceurCommunication() { FPointDAttache->SetVerrouille(false); }

bool TSequenceurCommunication::CanalOuvert(TypeCanal ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

bool TSequenceurCommunication::RetirerCanal(TypeCanal ACanal) {
  auto it = std::find(FCanaux.begin(), FCanaux.end(), ACanal);
  if (it == FCanaux.end()) return false;
  FCanaux.erase(it);
  return true;
}

void TSequenceurCommunication::Initialiser() {
  int32_t LCode = FPointDAttache->Initialiser(PortTerminaison());
  if (LCode != 0) {
    FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SCommunicationImpossible, LCode));
    return;
  }
  DemanderOuvertureCanal();
  DemanderOuvertureCanal();
  FAbonne->TraiterFinInitialisation();
}

void TSequenceurCommunication::Finaliser() {
  std::vector<TypeCanal> LCanaux(FCanaux.rbegin(), FCanaux.rend());
  for (TypeCanal c : LCanaux) FermerCanal(c, true);
  int32_t LCode = FPointDAttache->Finaliser();
  if (LCode != 0) FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SFinCommunicationIncorrecte, LCode));
}

void TSequenceurCommunication::DemanderOuvertureCanal() {
  auto* LParam = new TParamOuvertureCanal(this);
  AjouterParamOperation(LParam);
  TypeCanal LCanal = CCanalAucun;
  int32_t LCode = FPointDAttache->OuvrirCanal(PortTerminaison(), LParam->PtrOverlapped(), LParam->Tampon(), LCanal);
  LParam->SetCodeDebut(LCode);
  if (LCanal != CCanalAucun) {
    LParam->SetCanal(LCanal);
    FCanaux.push_back(LCanal);
  }
}

void TSequenceurCommunication::TraiterOuverture(TParamOuvertureCanal& AParam, int32_t ACode) {
  const TypeCanal LCanal = AParam.Canal();
  if (ACode != 0) {
    FAbonne->TraiterErreur(CCanalAucun, FormaterErreurCommunication(SErreurConnexion, ACode));
    if (LCanal != CCanalAucun) FermerCanal(LCanal, true);
    return;
  }
  if (LCanal == CCanalAucun) return;
  DemanderOuvertureCanal();
  String LDescription;
  if (FPointDAttache->DecrireCanal(LCanal, LDescription)) {
    FAbonne->TraiterOuvertureCanal(LCanal, LDescription);
    if (CanalOuvert(LCanal)) DemanderLecture(LCanal, TTamponReception{}, CTailleLectureBase);
  } else {
    RetirerCanal(LCanal);
    PortTerminaison()->AnnulerIo(static_cast<int>(LCanal));
    FPointDAttache->FermerCanal(LCanal);
  }
}

void TSequenceurCommunication::DemanderLecture(TypeCanal ACanal, TTamponReception&& ADonneesDejaRecues,
                                               size_t ATailleTamponReception) {
  auto* LParam = new TParamReadFile(this, ACanal, std::move(ADonneesDejaRecues), ATailleTamponReception);
  AjouterParamOperation(LParam);
  LParam->SetCodeDebut(PortTerminaison()->Lire(static_cast<int>(ACanal), LParam->Tampon(), ATailleTamponReception,
                                               LParam->PtrOverlapped()));
}

void TSequenceurCommunication::TraiterLecture(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets) {
  const TypeCanal LCanal = AParam.Canal();
  if (ACode == 0 && ANbOctets == 0) {
    FermerCanal(LCanal, true);
    return;
  }
  if (ACode == 0 || ACode == CodesPort::CODE_MORE_DATA) {
    if (ANbOctets > AParam.TailleTampon()) {
      FAbonne->TraiterErreur(LCanal, ChargerRessource(SNombreOctetsRecusIncorrect));
      FermerCanal(LCanal, true);
      return;
    }
    TTamponReception& LDonnees = AParam.Donnees();
    size_t LTailleLecture = AParam.TailleTampon();
    if (LDonnees.CorpsEnCours()) {
      // A large message arriving in its own array (byte streams only).
      LDonnees.CorpsRecu += ANbOctets;
      if (LDonnees.CorpsRecu < LDonnees.LongueurCorps) {
        DemanderLecture(LCanal, std::move(LDonnees), LectureCorps(LDonnees));
        return;
      }
      // Whole: what came after it starts the buffer again.
      TTamponReception LSuite;
      const size_t LEnPlus = LDonnees.CorpsRecu - LDonnees.LongueurCorps;
      LSuite.Reserver(std::max(LEnPlus, CTailleLectureBase));
      if (LEnPlus) std::memcpy(LSuite.Donnees.get(), LDonnees.Corps.data() + LDonnees.LongueurCorps, LEnPlus);
      LSuite.Taille = LEnPlus;
      TBytes LMessage = std::move(LDonnees.Corps);
      LMessage.resize(LDonnees.LongueurCorps);
      LDonnees = std::move(LSuite);
      FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
      if (!CanalOuvert(LCanal)) return;
      LTailleLecture = CTailleLectureBase;
    } else {
      LDonnees.Taille += ACode == CodesPort::CODE_MORE_DATA ? AParam.TailleTampon() : ANbOctets;
    }
    if (ACode == CodesPort::CODE_MORE_DATA) {
      // A message larger than the buffer: reassembled, within the cap.
      if (LDonnees.Taille > FTailleMaxMessage) {
        FAbonne->TraiterErreur(LCanal, ChargerRessource(SEnTeteMessageIncorrect));
        FermerCanal(LCanal, true);
        return;
      }
      DemanderLecture(LCanal, std::move(LDonnees), AParam.TailleTampon());
      return;
    }
    if (FEncapsulerMessages) {
      size_t LDebut = 0;
      for (;;) {
        size_t LLongueur = 0;
        auto r = ExtraireMessage(LDonnees.Donnees.get() + LDebut, LDonnees.Taille - LDebut, FTailleMaxMessage,
                                 LLongueur, LTailleLecture);
        if (r == TypeResultatExtraction::reEnTeteIncorrect) {
          FAbonne->TraiterErreur(LCanal, ChargerRessource(SEnTeteMessageIncorrect));
          FermerCanal(LCanal, true);
          return;
        }
        if (r == TypeResultatExtraction::reIncomplet) break;
        TBytes LMessage(LDonnees.Donnees.get() + LDebut + CTailleEnTeteMessage, LLongueur);
        LDebut += CTailleEnTeteMessage + LLongueur;
        FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
        // Nothing is delivered on a channel once its close was told.
        if (!CanalOuvert(LCanal)) return;
      }
      LDonnees.Retirer(LDebut);
      if (LDonnees.Taille >= CTailleEnTeteMessage) {
        // The header of an incomplete message is there: a large body goes to its own array.
        const size_t L = static_cast<size_t>(LireLE64(LDonnees.Donnees.get() + 8) / CMultiplicateurLongueurTrame);
        if (L >= CTailleCorpsSepare) {
          const size_t LDejaRecus = LDonnees.Taille - CTailleEnTeteMessage;
          LDonnees.Corps.resize(L + CTailleLectureBase - 1);
          std::memcpy(LDonnees.Corps.data(), LDonnees.Donnees.get() + CTailleEnTeteMessage, LDejaRecus);
          LDonnees.LongueurCorps = L;
          LDonnees.CorpsRecu = LDejaRecus;
          LDonnees.Retirer(LDonnees.Taille);
          LTailleLecture = LectureCorps(LDonnees);
        }
      }
    } else {
      TBytes LMessage(LDonnees.Donnees.get(), LDonnees.Taille);
      FAbonne->TraiterReceptionDonnees(LCanal, LMessage);
      if (!CanalOuvert(LCanal)) return;
      // What the receiver left stays buffered.
      LDonnees.Taille = 0;
      LDonnees.Reserver(LMessage.size());
      if (!LMessage.empty()) std::memcpy(LDonnees.Donnees.get(), LMessage.data(), LMessage.size());
      LDonnees.Taille = LMessage.size();
    }
    DemanderLecture(LCanal, std::move(LDonnees), LTailleLecture);
    return;
  }
  if (ACode == CodesPort::CODE_TUBE_CASSE || ACode == CodesPort::CODE_TUBE_NON_CONNECTE) {
    FermerCanal(LCanal, true);
    return;
  }
  FAbonne->TraiterErreur(LCanal, FormaterErreurCommunication(SErreurLecture, ACode));
  FermerCanal(LCanal, true);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange) {
  if (!CanalOuvert(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  DemanderEcriture(ACanal, FEncapsulerMessages ? EncapsulerMessage(ADonnees.data(), ADonnees.size()) : TBytes(ADonnees),
                   AIdEchange);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange) {
  if (!CanalOuvert(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  if (!FEncapsulerMessages) {
    DemanderEcriture(ACanal, std::move(ADonnees), AIdEchange);
  } else if (ADonnees.size() < CTailleCorpsSepare) {
    DemanderEcriture(ACanal, EncapsulerMessage(ADonnees.data(), ADonnees.size()), AIdEchange);
  } else {
    // Two writes, kept in order on the channel; the acknowledgement follows the body.
    TBytes LEnTete(CTailleEnTeteMessage, 0);
    EcrireEnTete(LEnTete.data(), ADonnees.size());
    DemanderEcriture(ACanal, std::move(LEnTete), 0);
    DemanderEcriture(ACanal, std::move(ADonnees), AIdEchange);
  }
}

void TSequenceurCommunication::DemanderEcriture(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange) {
  auto* LParam = new TParamWriteFile(this, ACanal, std::move(ADonnees), AIdEchange);
  AjouterParamOperation(LParam);
  LParam->SetCodeDebut(PortTerminaison()->Ecrire(static_cast<int>(ACanal), LParam->GetPtrDonnees(),
                                                 LParam->GetTailleDonnees(), LParam->PtrOverlapped()));
}

void TSequenceurCommunication::TraiterEcriture(TParamWriteFile& AParam, int32_t ACode) {
  const TypeCanal LCanal = AParam.Canal();
  if (ACode != 0) {
    FAbonne->TraiterErreur(LCanal, FormaterErreurCommunication(SErreurEcriture, ACode));
    if (ACode != CodesPort::CODE_HANDLE_INVALIDE) FermerCanal(LCanal, true);
    return;
  }
  if (AParam.IdEchange() != 0) FAbonne->TraiterEnvoiDonnees(LCanal, AParam.IdEchange());
}

void TSequenceurCommunication::DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  FAbonne->TraiterDiffusionParametre(ACanal, AParametre);
}

void TSequenceurCommunication::DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) {
  FAbonne->TraiterErreur(ACanal, ARaison);
  FermerCanal(ACanal, true);
}

void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) {
  std::vector<TypeCanal> LCanaux(FCanaux.rbegin(), FCanaux.rend());
  for (TypeCanal c : LCanaux) FermerCanal(c, AForcerFermeture);
}

void TSequenceurCommunication::FermerCanal(TypeCanal ACanal, bool AForcer) {
  std::vector<TParamCommunication*> LOperations;
  for (const auto& [LPtr, LParam] : Operations())
    if (auto* p = dynamic_cast<TParamCommunication*>(LParam); p && p->Canal() == ACanal) LOperations.push_back(p);
  if (!AForcer)
    for (auto* p : LOperations)
      if (p->EmpecheFermetureCanal()) return;
  if (!RetirerCanal(ACanal)) {
    FAbonne->TraiterErreur(ACanal, ChargerRessource(SCanalFerme));
    return;
  }
  FAbonne->TraiterFermetureCanal(ACanal);
  PortTerminaison()->AnnulerIo(static_cast<int>(ACanal));
  for (auto* p : LOperations) p->SetOperationAnnulee(true);
  int32_t LCode = FPointDAttache->FermerCanal(ACanal);
  if (LCode != 0) FAbonne->TraiterErreur(ACanal, FormaterErreurCommunication(SErreurDeconnexion, LCode));
}

void TSequenceurCommunication::SignalerInattendu(OVERLAPPED*, int32_t, uint32_t) {
  FAbonne->TraiterTrace(ChargerRessource(SSignalementInattendu));
}
