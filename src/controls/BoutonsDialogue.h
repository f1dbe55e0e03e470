// The fixed set of standard buttons a dialog box shows under its control: each
// value has its caption (a translated resource string) and the modal result it
// closes the box with. Several values share a result (Valider, Fermer, Exporter
// ... all answer 1; Créer and Interrompre answer 0), so a dialog box also tells
// which button closed it.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/ChaineRessource.h"
#include "base/SetOf.h"
#include "controls/ResultatModal.h"

enum class TKVBDBouton : uint8_t {
  KVBAucun,
  KVBYes,
  KVBYesToAll,
  KVBNo,
  KVBNoToAll,
  KVBCancel,
  KVBOK,
  KVBRetry,
  KVBVoirDonnees,
  KVBExtraireDonnees,
  KVBFermer,
  KVBCreer,
  KVBInterrompre,
  KVBExporter,
  KVBRappErr,
  KVBSuppression,
  KVBInfo
};
using enum TKVBDBouton;
ORVIK_BORNES_ENSEMBLE(TKVBDBouton, TKVBDBouton::KVBAucun, TKVBDBouton::KVBInfo)
using TKVBDBoutons = TypeSetOf<TKVBDBouton>;
inline constexpr int32_t CNombreBoutonsDialogue = 17;

inline constexpr TChaineRessource ChainesStd_RS_Oui{u"&Oui"};
inline constexpr TChaineRessource ChainesStd_RS_OuiTous{u"Oui pour tous"};
inline constexpr TChaineRessource ChainesStd_RS_Non{u"&Non"};
inline constexpr TChaineRessource ChainesStd_RS_NonTous{u"Non pour tous"};
inline constexpr TChaineRessource ChainesStd_RS_Annuler{u"&Annuler"};
inline constexpr TChaineRessource ChainesStd_RS_Valider{u"&Valider"};
inline constexpr TChaineRessource ChainesStd_RS_Reessayer{u"&Réessayer"};
inline constexpr TChaineRessource ChainesStd_RS_VoirDonnees{u"Voir les données concernées"};
inline constexpr TChaineRessource ChainesStd_RS_ExtraireDonnees{u"Extraire les données concernées"};
inline constexpr TChaineRessource ChainesStd_RS_Fermer{u"&Fermer"};
inline constexpr TChaineRessource ChainesStd_RS_Creer{u"&Créer"};
inline constexpr TChaineRessource ChainesStd_RS_Interrompre{u"&Interrompre"};
inline constexpr TChaineRessource ChainesStd_RS_Exporter{u"&Exporter"};
inline constexpr TChaineRessource ChainesStd_RS_RappErr{u"&Envoyer le rapport"};
inline constexpr TChaineRessource ChainesStd_RS_ConfirmerSuppression{u"&Confirmer la suppression"};

// The caption of a button, translated now (empty for KVBAucun and KVBInfo).
String CaptionBoutonDialogue(TKVBDBouton ABouton);
// The modal result a button closes its box with.
TModalResult ModalResultDe(TKVBDBouton ABouton);
