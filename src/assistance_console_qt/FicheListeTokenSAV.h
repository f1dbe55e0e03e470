// The temporary accesses still running that the support service was given: a
// list of four columns (kind, last name, first name, end of validity), sorted
// by end of validity, from which the user revokes lines ("Supprimer la
// sélection", in the list's menu and as a button). Nothing reaches the manager
// until the opener calls Appliquer after "&Valider".
//
//   f->SetGestionnaire(LGestionnaire);
//   if (f->ShowModal() == mrOk) f->Appliquer();
#pragma once

#include "assistance/ListeTokenSAV.h"
#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class QTreeWidget;
class TKVButton;

inline constexpr TChaineRessource STitreListeTokenSAV{
    u"Accès temporaires en cours donnés au services d'assistance d'ORVIK TESSALINE"};
inline constexpr TChaineRessource SValiderTokenSAV{u"&Valider"};
inline constexpr TChaineRessource SAnnulerTokenSAV{u"&Annuler"};
inline constexpr TChaineRessource SSupprimerSelection{u"Supprimer la sélection"};
inline constexpr TChaineRessource SColonneGenre{u"Genre"};
inline constexpr TChaineRessource SColonneNom{u"Nom"};
inline constexpr TChaineRessource SColonnePrenom{u"Prénom"};
inline constexpr TChaineRessource SColonneValidite{u"Validité"};

class TFicheListeTokenSAV : public TKVSkinForm {
 public:
  explicit TFicheListeTokenSAV(TComponent* AOwner);
  void SetGestionnaire(IGestionnaireListeTokenSAV* AGestionnaire) { FGestionnaire = AGestionnaire; }
  // Hands the table (revoked lines marked) to the manager.
  void Appliquer();
  // Marks the selected lines revoked; they leave the list.
  void SupprimerSelection();
  // Sorts on a column (0 to 3), ASens 1 or -1.
  void Trier(int32_t AColonne, int32_t ASens);

  QTreeWidget* ListeTokenSAV() const { return FListe; }
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnSupprimer = nullptr;
  const TypeTableTokenSAV& Table() const { return FTable; }

 protected:
  void AvantAffichage() override;

 private:
  void Rafraichir();

  TRef<IGestionnaireListeTokenSAV> FGestionnaire;
  TypeTableTokenSAV FTable;
  QTreeWidget* FListe = nullptr;
  int32_t FColonneTri = CColonneValiditeTokenSAV;
  int32_t FSens = 1;
  int32_t FModifies = 0;
  int32_t FRevoques = 0;
};
