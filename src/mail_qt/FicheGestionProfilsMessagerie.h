// The administered server's e-mail sending profiles: the dialog lists them,
// creates, renames, edits and deletes them on its own copy, and the changes
// reach the server only when it ends with OK (deletions first, then creations
// and changes; failures gathered into one message).
//
// The list is the least the dialog needs until the grid control is painted: a
// list box of the names (the creation row first when editing is allowed) and a
// name edit for the creation and the renaming.
#pragma once

#include <functional>
#include <vector>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"
#include "mail/ServicesMessagerie.gen.h"

class TSessionClientsHttp;
class TKVListBox;
class TKVEdit;
class TKVButton;
class TKVSkinPanel;
class TFrameParametresMessagerie;

inline constexpr TChaineRessource STitreGestionProfils{u"Gestion des profils d'envoi d'e-mails"};
inline constexpr TChaineRessource SNouveauProfilEnvoi{u"Nouveau profil d'envoi d'e-mails"};
inline constexpr TChaineRessource SNomProfil{u"Nom"};
inline constexpr TChaineRessource SSelectionnerProfil{u"Sélectionner un profil d'envoi d'e-mails dans la liste"};
inline constexpr TChaineRessource SProfilExisteDeja{u"Un profil d'envoi d'e-mails existe déjà avec ce nom"};
inline constexpr TChaineRessource SEchecsProfils{u"%d échec(s)"};
inline constexpr TChaineRessource SBoutonSupprimerProfil{u"Supprimer"};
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
  // The selected row (-1: none, or the creation row).
  int32_t Selection() const { return FSelection; }
  void Selectionner(int32_t AIndice);
  // The name edit's end: a new row on the creation row, else the selected row renamed.
  void ValiderNom(StringView ANom);
  void SupprimerSelection();
  // The frame's configuration written into the selected row when it changed.
  void ValiderFrame();
  void Rafraichir();

  TKVSkinPanel* PanelListe = nullptr;
  TKVListBox* ListeProfils = nullptr;
  TKVEdit* EditNom = nullptr;
  TKVButton* BtnSupprimer = nullptr;
  TKVSkinPanel* PanelParametres = nullptr;
  TFrameParametresMessagerie* Frame = nullptr;
  TKVButton* BtnValider = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 private:
  int32_t LigneListe(int32_t AIndiceTable) const;
  TAffichageProfilMessagerie FTable;
  bool FEditionAutorisee = false;
  int32_t FSelection = -1;
  bool FCreation = false;
  bool FRafraichissement = false;
};
