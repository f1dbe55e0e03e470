// The rights editor over an SDDL text: the list of the accounts the access
// list names and, for the selected one, a box "Autoriser" and a box "Refuser"
// per editable right. TEditeurSddl holds the object's name, its text and the
// editable rights, and answers what the editor window asks (EditSecurity):
// the object's name, the descriptor of the text, the rights offered; on
// validation the window hands back the new access list, kept as text.
//
// Entries the editor does not show (inherited ones, object entries, audit
// entries) are kept as they are, after the explicit ones; rights outside the
// editable ones are kept on their account. Explicit refusals are written before
// the grants, as an access list is read in order. GUI thread only.
//
//   TEditeurSddl e;
//   String s = u"D:(A;;GX;;;BU)";
//   if (e.Editer(AFenetre, u"http://+:80/", s, {{CDroitExecution, u"Écouter"}})) ...
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "system/DescripteurSecurite.h"

class TGrilleDecouverte;
class TKVButton;
class TKVCheckBox;
class TKVEdit;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource STitreEditeurSddl{u"Autorisations pour %s"};
inline constexpr TChaineRessource SPorteursEditeurSddl{u"Noms de groupes ou d'utilisateurs :"};
inline constexpr TChaineRessource SDroitsPorteurEditeurSddl{u"Autorisations pour %s"};
inline constexpr TChaineRessource SAutoriserEditeurSddl{u"Autoriser"};
inline constexpr TChaineRessource SRefuserEditeurSddl{u"Refuser"};
inline constexpr TChaineRessource SNomIntrouvableEditeurSddl{u"Aucun utilisateur ni groupe ne porte le nom « %s »."};

// A right the editor offers: its mask and its name.
struct TypeDroitEditableSddl {
  uint32_t Masque = 0;
  String Nom;
};
using TypeDroitsEditablesSddl = std::vector<TypeDroitEditableSddl>;

// The explicit grants and refusals of one account.
struct TypePorteurDroits {
  String Sid;
  uint32_t Autorises = 0;
  uint32_t Refuses = 0;
  uint8_t DrapeauxAutorisation = 0;
  uint8_t DrapeauxRefus = 0;
};

// An access list as the editor shows it: the accounts in their order of appearance, and the entries it
// does not edit.
struct TypeModeleDroitsSddl {
  std::vector<TypePorteurDroits> Porteurs;
  std::vector<TypeEntreeAcl> Autres;
  static TypeModeleDroitsSddl Depuis(const TypeAcl& AAcl);
  // The list back, its flags (P, AI) taken from AModele.
  TypeAcl VersAcl(const TypeAcl& AModele) const;
};

// The SID of a name typed by the user: a two-letter alias, a SID text, a group, then a user; empty when
// none.
String SidDeNomSaisi(StringView ANom);

class TEditeurSddl {
 public:
  // Shows the editor over ASddl. True, with the edited text in ASddl, when it differs from the text
  // given; raises (naming "EditSecurity") when the editor cannot be shown.
  bool Editer(TWinControl* AOwner, const String& ANomObjet, String& ASddl, const TypeDroitsEditablesSddl& ADroits);

  // What the editor asks, in its order: the object's name, the descriptor (0 or an error code),
  // the new security (only the access list is kept; 0 or an error code), the rights offered.
  const String& NomObjet() const { return FNomObjet; }
  int32_t LireSecurite(TDescripteurSecurite& ADescripteur) const;
  int32_t EcrireSecurite(const TDescripteurSecurite& ADescripteur);
  const TypeDroitsEditablesSddl& DroitsAcces() const { return FDroits; }
  const String& Sddl() const { return FSddl; }

 private:
  String FNomObjet;
  String FSddl;
  TypeDroitsEditablesSddl FDroits;
};

// The editor window over an editor's object: 0 once shown (validated or not), else the error code of
// the descriptor that could not be read.
int32_t EditSecurity(TWinControl* AOwner, TEditeurSddl* AEditeur);

class TFicheEditeurSddl : public TKVSkinForm {
 public:
  TFicheEditeurSddl(TComponent* AOwner, TEditeurSddl* AEditeur, TypeModeleDroitsSddl AModele);

  // Called with the window once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TFicheEditeurSddl*)> SurPreparation;

  const TypeModeleDroitsSddl& Modele() const { return FModele; }
  bool Modifie() const { return FModifie; }
  // The account shown (from 0), -1 when none.
  int32_t PorteurCourant() const;
  void SelectionnerPorteur(int32_t AIndex);
  // Adds the account of a typed name (a message when none bears it); true when added or already there.
  bool AjouterPorteur(StringView ANom);
  void SupprimerPorteur();

  TKVLabel* LabelPorteurs = nullptr;
  TGrilleDecouverte* ListePorteurs = nullptr;
  TKVEdit* EditNouveauPorteur = nullptr;
  TKVButton* BtnAjouter = nullptr;
  TKVButton* BtnSupprimer = nullptr;
  TKVLabel* LabelDroits = nullptr;
  std::vector<TKVCheckBox*> CasesAutoriser;
  std::vector<TKVCheckBox*> CasesRefuser;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnOK = nullptr;
  TKVButton* BtnAnnuler = nullptr;

 private:
  void AfficherDroits();
  void CaseChangee(size_t ADroit, bool AAutoriser);

  TEditeurSddl* FEditeur;
  TypeModeleDroitsSddl FModele;
  bool FModifie = false;
  bool FMiseAJour = false;
};
