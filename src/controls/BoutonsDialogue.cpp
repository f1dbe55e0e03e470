/*
 * Two tables indexed by the numeric value of the button give its caption and its modal result, so
 * their rows must follow the order of the enumeration.
 */
#include "BoutonsDialogue.h"

String CaptionBoutonDialogue(TKVBDBouton ABouton) {
  // KVBAucun (0) and KVBInfo (16) have a null entry, which becomes an empty string below. A new
  // button needs its row here and in CResultats, with the count raised.
  static constexpr const TChaineRessource* CCaptions[CNombreBoutonsDialogue] = {
      nullptr,
      &ChainesStd_RS_Oui,
      &ChainesStd_RS_OuiTous,
      &ChainesStd_RS_Non,
      &ChainesStd_RS_NonTous,
      &ChainesStd_RS_Annuler,
      &ChainesStd_RS_Valider,
      &ChainesStd_RS_Reessayer,
      &ChainesStd_RS_VoirDonnees,
      &ChainesStd_RS_ExtraireDonnees,
      &ChainesStd_RS_Fermer,
      &ChainesStd_RS_Creer,
      &ChainesStd_RS_Interrompre,
      &ChainesStd_RS_Exporter,
      &ChainesStd_RS_RappErr,
      &ChainesStd_RS_ConfirmerSuppression,
      nullptr,
  };
  const TChaineRessource* LRessource = CCaptions[static_cast<size_t>(ABouton)];
  return LRessource == nullptr ? String() : ChargerRessource(*LRessource);
}

TModalResult ModalResultDe(TKVBDBouton ABouton) {
  static constexpr TModalResult CResultats[CNombreBoutonsDialogue] = {
      mrNone, mrYes, mrYesToAll, mrNo,   mrNoToAll, mrCancel, mrOk,  mrRetry, mrOk,
      mrOk,   mrOk,  mrNone,     mrNone, mrOk,      mrOk,     mrYes, mrNone,
  };
  return CResultats[static_cast<size_t>(ABouton)];
}
