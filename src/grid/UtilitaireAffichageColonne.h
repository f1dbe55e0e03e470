// What a column constructor or the column choice dialog asks of a screen's
// object that knows the display facts of each column by name, and the icons of
// the connected applications' column.
//
// The operations take the column's name and answer for that column. Only the
// operations the lists call are declared; the screens that supply the
// utilities implement them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/InformationApplication.h"
#include "base/ObjetInterfacable.h"
#include "base/ProduitOrvikTessaline.h"

class TGraphic;
struct IPersistanceColonnes;

struct IUtilitaireAffichageColonneMinimal : IInterface {
  ORVIK_INTERFACE(IUtilitaireAffichageColonneMinimal, IInterface, "{2F0B6A51-8C3D-4E7A-9B14-6D2E5A7C9F01}")
  virtual String LireLibelleLong(const String& ANom) = 0;
  virtual String LireLibelleCourt(const String& ANom) = 0;
  virtual TGraphic* ImageTitre(const String& ANom) = 0;
  // In pixels.
  virtual int32_t LargeurColonne(const String& ANom) = 0;
  // A sample text of the default width.
  virtual String ChaineLargeurInitiale(const String& ANom) = 0;
  virtual String HintTitre(const String& ANom) = 0;
  virtual bool EstToujoursVisible(const String& ANom) = 0;
  virtual bool EstVisibleParDefaut(const String& ANom) = 0;
  virtual bool EstEditable(const String& ANom) = 0;
};

struct IUtilitaireAffichageColonneBaseStr : IUtilitaireAffichageColonneMinimal {
  ORVIK_INTERFACE(IUtilitaireAffichageColonneBaseStr, IUtilitaireAffichageColonneMinimal,
                  "{6A3C1E72-0D4B-4F85-A2C6-1B9E7D3F5A02}")
};

struct IUtilitaireAffichageColonneStrFille : IUtilitaireAffichageColonneMinimal {
  ORVIK_INTERFACE(IUtilitaireAffichageColonneStrFille, IUtilitaireAffichageColonneMinimal,
                  "{9D4E2F83-1A5C-4B96-83D7-2C0F8E4A6B03}")
};

struct IUtilitaireAffichageColonneStr : IUtilitaireAffichageColonneBaseStr {
  ORVIK_INTERFACE(IUtilitaireAffichageColonneStr, IUtilitaireAffichageColonneBaseStr,
                  "{3B5F4A94-2E6D-4CA7-94E8-3D1A9F5B7C04}")
  // In millimetres.
  virtual int32_t LargeurColonneMM(const String& ANom) = 0;
  // The default column settings store.
  virtual void PersistanceParDefaut(TRef<IPersistanceColonnes>& APersistance) = 0;
  // The column names in their default order.
  virtual void OrdreParDefaut(std::vector<String>& ANoms) = 0;
  // The holder lets go of the utility.
  virtual void Detacher() = 0;
};

struct IUtilitaireAffichageColonneDynamique : IUtilitaireAffichageColonneStrFille {
  ORVIK_INTERFACE(IUtilitaireAffichageColonneDynamique, IUtilitaireAffichageColonneStrFille,
                  "{C7A61B05-3F7E-4DB8-A5F9-4E2B0A6C8D05}")
  // The largest count the user may choose.
  virtual int32_t NombreMaximum() = 0;
  virtual int32_t NombreCourant() = 0;
  // The columns that appear (count raised) or disappear (count lowered) going from the current count to ANombre.
  virtual void ColonnesPourNombre(int32_t ANombre, std::vector<String>& ANoms) = 0;
  // Back to the state Memoriser remembered.
  virtual void Restaurer() = 0;
  virtual void Memoriser() = 0;
  // The caption of the count chooser; empty when there is none.
  virtual void LibelleNombre(String& ALibelle) = 0;
};

struct IGestionColonneApplication : IInterface {
  ORVIK_INTERFACE(IGestionColonneApplication, IInterface, "{E1B27C16-4A8F-4EC9-B60A-5F3C1B7D9E06}")
  virtual void InitialiserImagesApplications() = 0;
  // The icon resource of an application; empty when none.
  virtual String ImageApplication(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre) = 0;
  virtual bool ColonneApplicationActive() = 0;
};

struct TypeImagesApplications {
  TypeProduitOrvikTessaline Produit;
  TypeGenreApplicationOrvik Genre;
  String Image;
};

// The icons of the connected applications' column of the connected-users screen.
class TGestionColonneApplicationMBX : public TImplemente<TObjetInterfacable, IGestionColonneApplication> {
 public:
  using TImplemente::TImplemente;
  // The seven known applications (replacing any previous content).
  void InitialiserImagesApplications() override;
  String ImageApplication(TypeProduitOrvikTessaline AProduit, TypeGenreApplicationOrvik AGenre) override;
  bool ColonneApplicationActive() override { return true; }

 protected:
  ~TGestionColonneApplicationMBX() override;

 private:
  std::vector<TypeImagesApplications> FImages;
};
