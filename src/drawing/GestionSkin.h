// The skin manager: the application service that owns the program's two skin
// data, the catalogue of colour sets offered to the user (sorted by name with
// the user's locale), and the colour sets stored under integer keys; at
// creation it applies the theme. Registered under IGestionSkin.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "drawing/CouleursControles.h"
#include "drawing/Skin.h"

class TGestionnaireInvocateursMultiples;

struct IGestionSkin : IInterface {
  ORVIK_INTERFACE(IGestionSkin, IInterface, "{963E875E-9014-4F46-8E76-BC030FBE1F9A}")
  virtual TKVSkinData* GetSkinData(int32_t ANumero) = 0;
  virtual void AppliquerSkinData(TComponent* AComposant, int32_t ANumero) = 0;
  virtual TJeuxCouleurs GetJeuCouleursSkinData(int32_t ANumero) = 0;
  virtual TJeuxCouleurs GetJeuCouleursParCle(int32_t ACle) = 0;
  virtual void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) = 0;
  virtual int32_t NombreJeuxCouleurs() = 0;
  virtual String GetNomJeuCouleurs(int32_t APosition) = 0;
  virtual bool ChercherJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) = 0;
  virtual TJeuxCouleurs GetJeuCouleurs(int32_t APosition) = 0;
  virtual int32_t NombreJeuxCouleursContrastes() = 0;
  virtual String GetNomJeuCouleursContrastes(int32_t APosition) = 0;
  virtual bool ChercherJeuCouleursContrastes(StringView ANom, TJeuxCouleurs& AJeu) = 0;
  virtual TJeuxCouleurs GetJeuCouleursContrastes(int32_t APosition) = 0;
  virtual TJeuxCouleurs GetJeuCouleursFenetre() = 0;
  virtual void SetJeuCouleursFenetre(const TJeuxCouleurs& AJeu) = 0;
};

// Orders colour sets by name with the user's locale, case counting.
struct TComparerJeuxCouleurs {
  bool operator()(const TJeuxCouleurs& A, const TJeuxCouleurs& B) const;
};

class TGestionSkin : public TImplemente<TObjetInterfacable, IGestionSkin> {
 public:
  // AEvenements: the application's invokers (skin data 1 then follows the
  // window colour set), or nil. Raises when the theme cannot be applied.
  TGestionSkin(bool AAutoLiberation, TGestionnaireInvocateursMultiples* AEvenements);

  TKVSkinData* GetSkinData(int32_t ANumero) override;
  void AppliquerSkinData(TComponent* AComposant, int32_t ANumero) override;
  TJeuxCouleurs GetJeuCouleursSkinData(int32_t ANumero) override;
  TJeuxCouleurs GetJeuCouleursParCle(int32_t ACle) override;
  void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs& AJeu) override;
  int32_t NombreJeuxCouleurs() override { return static_cast<int32_t>(FJeux.size()); }
  String GetNomJeuCouleurs(int32_t APosition) override;
  bool ChercherJeuCouleurs(StringView ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs GetJeuCouleurs(int32_t APosition) override;
  int32_t NombreJeuxCouleursContrastes() override { return static_cast<int32_t>(FJeuxContrastes.size()); }
  String GetNomJeuCouleursContrastes(int32_t APosition) override;
  bool ChercherJeuCouleursContrastes(StringView ANom, TJeuxCouleurs& AJeu) override;
  TJeuxCouleurs GetJeuCouleursContrastes(int32_t APosition) override;
  TJeuxCouleurs GetJeuCouleursFenetre() override { return FJeuFenetre; }
  void SetJeuCouleursFenetre(const TJeuxCouleurs& AJeu) override { FJeuFenetre = AJeu; }

  // The handler of the window colour-set event.
  void SurJeuCouleursFenetre(const TJeuxCouleurs& AJeuxCouleurs);

 protected:
  ~TGestionSkin() override;

 private:
  void InstallerSkinData(int32_t ANumero);
  TKVSkinData* SkinData(int32_t ANumero);

  TJeuxCouleurs FJeuFenetre{0, 0, 0, 0, u""};
  std::vector<std::unique_ptr<TKVSkinData>> FSkinData;
  std::vector<TJeuxCouleurs> FJeux;
  std::vector<TJeuxCouleurs> FJeuxContrastes;
  std::map<int32_t, TJeuxCouleurs> FJeuxParCle;
  TGestionnaireInvocateursMultiples* FEvenements;
};
