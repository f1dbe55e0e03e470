// Wire and trace forms of service descriptions, and the descriptions received
// from a peer.
//
// A description is written under a profile: `TFSTout` gives the full form,
// `TFSSerialisationGeneriqueV1` the generic form (which carries the 64-bit
// frame layout numbers), `TFSSerialisationGeneriqueV1SousParametre` the form of
// record fields and array elements, `TFSPourTrace` named sections for
// diagnostics. Serialisers travel as objects: their class name, then their
// own settings.
//
// A description read from a peer is made of serialisers that only describe:
// they know their sizes and members, so that the description can be laid out
// and compared with the local one (`TInfoServiceInvocable::EstEquivalent`), but
// they never hold, copy, write or read a value. Calls are always marshalled
// with the local generated description; a peer's description that differs is
// refused, never used.
//
//   auto LRecue = LireInfoService(LFormateur, &TFSSerialisationGeneriqueV1);
//   VerifierDescriptionPair(InfoService_IMonService(), *LRecue);   // raises when they differ
#pragma once

#include <memory>

#include "base/Exceptions.h"
#include "communication/InfoServiceInvocable.h"

// A serialiser rebuilt from a peer's description (class name and settings).
class TSerialisateurParametreDecrit final : public TSerialisateurParametre {
 public:
  TSerialisateurParametreDecrit(String ANomClasse, TDescriptionSerialisateur ADescription);
  void* CreerValeur() const override;
  void LibererValeur(void* AValeur) const override;
  void CopierValeur(const void* ASource, void* ADestination) const override;
  void EcrireValeur(const void* AValeur, IFormatter* AFormateur) const override;
  void LireValeur(void* AValeur, IFormatter* AFormateur) const override;
  int32_t TailleValeur() const override { return FTaille; }
  int32_t Alignement() const override { return FAlignement; }
  bool EstTypeGere() const override { return FGere; }
  bool EstFlottant() const override { return FNomClasse == u"TSerialisateurParametreFlottant"; }
  int32_t NombreRegistres() const override { return FNomClasse == u"TSerialisateurParametreTableauOuvert" ? 2 : 1; }
  String NomClasse() const override { return FNomClasse; }
  TDescriptionSerialisateur Description() const override { return FDescription; }
  // Class names a description may carry.
  static bool ClasseConnue(StringView ANomClasse);

 private:
  String FNomClasse;
  TDescriptionSerialisateur FDescription;
  int32_t FTaille = 8;
  int32_t FAlignement = 8;
  bool FGere = false;
};

// A serialiser as an object (class name then settings; nil writes "NIL").
void EcrireSerialisateur(const TSerialisateurParametre* ASerialisateur, IFormatter* AFormateur,
                         TypeClasseFormatSerialisation AProfil);
// Nil for "NIL"; an unknown class name fails like an unknown meta-information.
TRefSerialisateur LireSerialisateur(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);

void EcrireInfoParametre(const TInfoParametreServiceInvocable& AParametre, IFormatter* AFormateur,
                         TypeClasseFormatSerialisation AProfil);
TInfoParametreServiceInvocable LireInfoParametre(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);
void EcrireInfoMethode(const TInfoMethodeServiceInvocable& AMethode, IFormatter* AFormateur,
                       TypeClasseFormatSerialisation AProfil);
TInfoMethodeServiceInvocable LireInfoMethode(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);
void EcrireInfoService(const TInfoServiceInvocable& AInfo, IFormatter* AFormateur,
                       TypeClasseFormatSerialisation AProfil);
// Counts are checked against the bytes left and nesting is bounded before anything is built.
std::unique_ptr<TInfoServiceInvocable> LireInfoService(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);

// Raises EDescriptionIncompatible unless APair describes the same calls as ALocale.
ORVIK_EXCEPTION(EDescriptionIncompatible, Exception)
void VerifierDescriptionPair(const TInfoServiceInvocable& ALocale, const TInfoServiceInvocable& APair);

// A proxy as a server hands it to its clients: its class name, the service GUID,
// whether calls go without waiting, then the description under the same profile.
struct TProxyDecrit {
  TGUID GuidService;
  bool AsynchronePossible = false;
  std::shared_ptr<const TInfoServiceInvocable> InfoService;
};
void EcrireProxy(const TProxyDecrit& AProxy, IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);
TProxyDecrit LireProxy(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil);
