#include "AffichageResultat.h"

int32_t AfficherResultat(IResultat* AResultat, const String& ATitre, bool AEssayerAffichagePropre, uint8_t AEmpilement,
                         bool ALargeurAuto) {
  const TRef<IAffichageResultat> LAffichage = Supports<IAffichageResultat>(AResultat);
  if (AEssayerAffichagePropre && LAffichage && LAffichage->AfficherSoiMeme()) return 1;
  const String LTexte = FormaterResultat(AResultat, 0);
  const uint8_t LGenre = LAffichage && LAffichage->AspectInformation() ? gmsInformation : gmsErreur;
  return AfficherMessageSimple(true, LTexte, ATitre, LGenre, CBoutonMessageFermer, nullptr, ALargeurAuto, true,
                               AEmpilement, false);
}
