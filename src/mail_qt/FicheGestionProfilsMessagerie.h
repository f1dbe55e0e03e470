// The administered server's e-mail sending profiles: the dialog lists them,
// creates, renames, edits and deletes them on its own copy, and the changes
// reach the server only when it ends with OK (deletions first, then creations
// and changes; failures gathered into one message).
//
// The list is a skinned list of one column (the profile's name), typed in
// place on the creation row or on a row; the frame beside it edits the
// selected profile's settings.
#pragma once

#include <functional>
#include <vector>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"
#include "grid_qt/InfoColonneClientGraphique.h"
#include "mail/ServicesMessagerie.gen.h"

class TSessionClientsHttp;
class TKVSkinListe;
class TKVButton;
class TKVSkinPanel;
class TFrameParametresMessagerie;
class TFicheGestionProfilsMessagerie;

inline constexpr TChaineRessource STitreGestionProfils{u"Gestion des profils d'envoi d'e-mails"};
inline constexpr TChaineRessource SNouveauProfilEnvoi{u"Nouveau profil d'envoi d'e-mails"};
inline constexpr TChaineRessource SNomProfil{u"Nom"};
inline constexpr TChaineRessource SSelectionnerProfil{u"Sélectionner un profil d'envoi d'e-mails dans la liste"};
inline constexpr TChaineRessource SProfilExisteDeja{u"Un profil d'envoi d'e-mails existe déjà avec ce nom"};
inline constexpr TChaineRessource SEchecsProfils{u"%d échec(s)"};
inline constexpr int32_t CLongueurMaxNomProfil = 100;

enum class TypeStatutModificationProfil : uint8_t { SMP_NonModifie, SMP_Cree, SMP_Modifie };
using enum TypeStatutModificationProfil;

struct TypeAffProfilMessagerie {
  TypeProfilMessagerie Profil;
  TypeStatutModificationProfil Statut = SMP_NonModifie;
};

// The dialog's copy of the profiles, in name order (user's locale, with case), no two with one name; what
// must be sent for each row, and the stored profiles deleted.
class TAffichageProfilMessagerie {
 public:
  // False (nothing changed) when another row has that name.
  bool Ajouter(const TypeAffProfilMessagerie& ALigne);
  bool Renommer(size_t AIndice, StringView ANom);
  void ModifierConfig(size_t AIndice, const TypeConfigSmtp& AConfig);
  void Supprimer(size_t AIndice);
  size_t Nombre() const { return FLignes.size(); }
  const TypeAffProfilMessagerie& Ligne(size_t AIndice) const { return FLignes.at(AIndice); }
  // The row of that name, or -1.
  int32_t Indice(StringView ANom) const;
  const std::vector<String>& Supprimes() const { return FSupprimes; }
  // Sends the changes: deletions (the first failure stops them, one failure), then each row created or
  // changed. The failures' count and messages.
  int32_t Appliquer(IServiceProfilsMessagerie* AService, std::vector<String>& AMessages) const;

 private:
  bool NomPris(StringView ANom, size_t ASauf) const;
  void Trier();
  std::vector<TypeAffProfilMessagerie> FLignes;
  std::vector<String> FSupprimes;
};

// The list's one column: the title "Nom", each row's profile name; a name typed in place (at most
// 100 characters) on the creation row makes a profile, on a row renames it.
class TInfoColProfilMessagerie : public TKVInfoColonneClientGraphique {
 public:
  TInfoColProfilMessagerie(TFicheGestionProfilsMessagerie* AFiche, TOrvikListe* AGrille, int32_t ALargeur);
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void DessinerCellule(int32_t ACol, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  // The table's row of a grid row (-1 outside the profiles).
  int32_t IndiceDeLigne(int32_t ARow) const;

 private:
  TFicheGestionProfilsMessagerie* FFiche;
};

class TFicheGestionProfilsMessagerie : public TKVSkinForm {
 public:
  TFicheGestionProfilsMessagerie(TComponent* AOwner, IInformationApplication* AInformation,
                                 TSessionClientsHttp* ASessions, IAttente* AAttente, bool AAvecAnciennesVersionsTLS);
  // The entry point: reads the server's profiles, shows the dialog, sends the changes after OK. Nothing
  // without a service. AAvantAffichage (tests) runs before the dialog shows.
  static void Gerer(IInformationApplication* AInformation, TSessionClientsHttp* ASessions, IAttente* AAttente,
                    bool AEditionAutorisee, IServiceProfilsMessagerie* AService, bool AAvecAnciennesVersionsTLS,
                    const std::function<void(TFicheGestionProfilsMessagerie*)>& AAvantAffichage = {});

  void SetEditionAutorisee(bool AValeur);
  TAffichageProfilMessagerie& Table() { return FTable; }
  bool EditionAutorisee() const { return FEditionAutorisee; }
  // The selected row of the table (-1: none).
  int32_t Selection() const { return FSelection; }
  // Selects the table's row (-1: none) in the list, which shows its settings.
  void Selectionner(int32_t AIndice);
  // The end of a name typed in place: on the creation row (ACreation) a new row, made current;
  // else the row AIndice renamed. A duplicate name is refused with a message.
  void ValiderNom(bool ACreation, int32_t AIndice, StringView ANom);
  // The grid's in-place edit puts its current cell back when it ends: the row selected now is selected
  // again then.
  void ReselectionnerApresEdition() { FSelectionApresEdition = FSelection; }
  // The selected row deleted (a stored profile remembered for the server), the frame hidden.
  void SupprimerSelection();
  // The frame's configuration written into the selected row when it changed.
  void ValiderFrame();
  // The list's rows follow the table.
  void Rafraichir();

  TKVSkinPanel* PanelListe = nullptr;
  TKVSkinListe* ListeProfils = nullptr;
  TInfoColProfilMessagerie* ColProfil = nullptr;
  TKVSkinPanel* PanelParametres = nullptr;
  TFrameParametresMessagerie* Frame = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 protected:
  void DoShow() override;

 private:
  void SurSelection();
  TAffichageProfilMessagerie FTable;
  bool FEditionAutorisee = false;
  int32_t FSelection = -1;
  // The row selected again once the grid's in-place edit has ended (-1: none).
  int32_t FSelectionApresEdition = -1;
  bool FRafraichissement = false;
};
