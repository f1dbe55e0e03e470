// Messages received on a channel by an interlocutor: any word, exchange id,
// source and payload. Nothing may crash or leak, every call pending on the
// other side ends once, and the channel either stays usable or closes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "communication/Interlocuteur.h"
#include "communication/IntermediaireCanal.h"

namespace {
// A pending exchange that counts how it ends.
class TAbonneFuzz : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneFuzz() : TImplemente(true) {}
  void TraiterReponse(int32_t, IContexteSerialisation*, TVueOctets, int32_t) override {}
  void TraiterException(std::exception_ptr) override {}
  void Terminer(bool, const String&) override { ++Fins; }
  int Fins = 0;
};

constexpr int32_t Mots[] = {0x1,      0x2,  0x101,  0x102,   0x4,      0x8,   0x48, 0x4100, 0x200000,
                            0x400000, 0x14, 0x1004, 0x80004, 0x100004, 0x104, 0x0,  0x20};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille < 6) return 0;
  TypeCreationInterlocuteur c;
  TRef<IInterlocuteur> L = CreerInterlocuteur(c), S = CreerInterlocuteur(c);
  TRef<TAbonneFuzz> LAttente = NouveauRef<TAbonneFuzz>();
  {
    TCanalEnMemoire LCanal(L.Get(), S.Get());
    LCanal.Ouvrir();
    int32_t LId = S->GetGestionnaireReponses()->Enregistrer(LAttente.Get());
    const int32_t LMot = Mots[AData[0] % (sizeof(Mots) / sizeof(Mots[0]))];
    const TGUID LSources[] = {L->GetIdentifiant(), S->GetIdentifiant(), TGUID::Nouveau(), TGUID()};
    const TGUID LCibles[] = {S->GetIdentifiant(), IdCibleInfoRoutage, L->GetIdentifiant(), TGUID::Nouveau()};
    const TGUID LSource = LSources[AData[1] % 4];
    const TGUID LCible = LCibles[(AData[1] >> 2) % 4];
    int32_t LEchange;
    std::memcpy(&LEchange, AData + 2, 4);
    if (AData[1] & 0x10) LEchange = LId;
    LCanal.InjecterVersB(LSource, LCible, LEchange, LMot, TBytes(AData + 6, ATaille - 6));
  }
  // The channel is gone: the exchange ended once, by its answer or by the close.
  if (LAttente->Fins > 1) __builtin_trap();
  L->SetConnecte(false);
  S->SetConnecte(false);
  if (LAttente->Fins != 1) __builtin_trap();
  return 0;
}
