// The temporary accesses still running that the support service was given: a
// skinned list of four columns (kind, last name, first name, end of
// validity), sorted by end of validity until the user sorts on another
// column, from which the user revokes lines ("Supprimer la sélection", in the
// list's menu and as a button). Nothing reaches the manager until the opener
// calls Appliquer after "&Valider".
//
//   f->SetGestionnaire(LGestionnaire);
//   if (f->ShowModal() == mrOk) f->Appliquer();
#pragma once

#include "assistance/ListeTokenSAV.h"
#include "base/ChaineRessource.h"
#include "base/ObjetInterfacable.h"
#include "controls/SkinForm.h"
#include "grid_qt/InfoColonne.h"

class TAction;
class TKVButton;
class TKVPopupMenu;
class TKVSkinListe;

inline constexpr TChaineRessource STitreListeTokenSAV{
    u"Accès temporaires en cours donnés au services d'assistance d'ORVIK TESSALINE"};
inline constexpr TChaineRessource SValiderTokenSAV{u"&Valider"};
inline constexpr TChaineRessource SAnnulerTokenSAV{u"&Annuler"};
inline constexpr TChaineRessource SSupprimerSelection{u"Supprimer la sélection"};
inline constexpr TChaineRessource SColonneGenre{u"Genre"};
inline constexpr TChaineRessource SColonneNom{u"Nom"};
inline constexpr TChaineRessource SColonnePrenom{u"Prénom"};
inline constexpr TChaineRessource SColonneValidite{u"Validité"};

// A column of the list: one field of the table's records ("colGenre", "colNom", "colPrenom",
// "colValidite", in the table's column order).
class TInfoColonneToken : public TInfoColonne {
 public:
  TInfoColonneToken(TTableAffTokenSAV* ATable, int32_t AColonne);
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState& AEtat, TypeInfosCell& AInfos) override;
  // The column of the table a list column name stands for; -1 when none.
  static int32_t ColonneDuNom(const String& ANom);
  static String NomDeColonne(int32_t AColonne);

 private:
  TTableAffTokenSAV* FTable;
  int32_t FColonne;
};

class TFicheListeTokenSAV : public TKVSkinForm {
 public:
  explicit TFicheListeTokenSAV(TComponent* AOwner);
  ~TFicheListeTokenSAV() override;
  void SetGestionnaire(IGestionnaireListeTokenSAV* AGestionnaire) { FGestionnaire = TRef(AGestionnaire); }
  // Hands the table (revoked lines marked) to the manager.
  void Appliquer();
  // Marks the selected lines revoked; they leave the list.
  void SupprimerSelection();
  // The list's sort event: the column of the first sort cursor becomes the table's sort column.
  void ListeTokenSAVSurTrierColonnes();
  // Refreshes the list from the table.
  void Rafraichir();

  TKVSkinListe* ListeTokenSAV = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnSupprimer = nullptr;
  TAction* ActionSupprimerSelection = nullptr;
  TKVPopupMenu* MenuListe = nullptr;
  TTableAffTokenSAV* Table() const { return FTable.Get(); }

 protected:
  void AvantAffichage() override;
  void DoClose(TCloseAction& AAction) override;

 private:
  // The action is visible when the list allows deletion, enabled when a line is selected.
  void ActionSupprimerSelectionUpdate();

  TRef<IGestionnaireListeTokenSAV> FGestionnaire;
  TPossede<TTableAffTokenSAV> FTable;
};
