/*
 * Registers two factories of relay screens, one per tab identifier, through the function the
 * caller supplies. When a factory function is called with an entity, it checks that the entity is
 * a relay and returns an object whose InstancierFrame builds the screen for a given owner. The
 * relay pointer travels from the entity through the factory to the frame and is not owned on the
 * way.
 */
#include "discovery_qt/EcransDecouverte.h"

#include "base/DictionnaireExtensions.h"
#include "discovery_qt/FrameAdministrationADistance.h"
#include "discovery_qt/FramesChoixServeur.h"
#include "drawing/Controles.h"
#include "servers/GestionServeurAdministreRelais.h"

namespace {

// Data servers (application kind 2) of the relay's product.
constexpr uint32_t CGenresApplicationsServeurDonnees = 1u << 2;
constexpr int32_t CPrecisionVersionChoixServeur = 4;

class TInstanciateurChoixServeurAS : public TImplemente<TObjetInterfacable, IInstanciateurFrameAS> {
 public:
  explicit TInstanciateurChoixServeurAS(TGestionServeurAdministreRelais* ARelais)
      : TImplemente(true), FRelais(ARelais) {}
  TControl* InstancierFrame(TComponent* AOwner) override {
    TRef<IInformationApplication> LInformation;  // the console's own product
    TryGetExtension(LInformation);
    // The product's number becomes one bit of a mask: product 3 would give 1 << 3 = 8. When no
    // application information is registered, every bit is set, so that no product is ruled out.
    const uint32_t LProduits = LInformation ? 1u << static_cast<uint32_t>(LInformation->GetProduit()) : 0xFFFFFFFFu;
    return Creer<TFrameASChoixServeurDonnees>(AOwner, FRelais, CPrecisionVersionChoixServeur, LProduits,
                                              CGenresApplicationsServeurDonnees);
  }

 private:
  TGestionServeurAdministreRelais* FRelais;  // the tab's entity: lives longer than its factory's frames
};

class TInstanciateurFrameAdministrationADistance : public TImplemente<TObjetInterfacable, IInstanciateurFrameAS> {
 public:
  explicit TInstanciateurFrameAdministrationADistance(TGestionServeurAdministreRelais* ARelais)
      : TImplemente(true), FRelais(ARelais) {}
  TControl* InstancierFrame(TComponent* AOwner) override {
    return Creer<TFrameAdministrationADistance>(AOwner, FRelais);
  }

 private:
  // A plain pointer, not owned: the relay must outlive this factory.
  TGestionServeurAdministreRelais* FRelais;
};

}  // namespace

void EnregistrerEcransDecouverte(const TypeEnregistrementEcranAS& AEnregistrer) {
  AEnregistrer(COngletChoixServeur, [](TEntiteAdministrable* AEntite) -> TRef<IInstanciateurFrameAS> {
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(AEntite);
    // An entity that is not a relay gets a null factory, so the caller must allow for null.
    if (r == nullptr) return nullptr;
    return NouveauRef<TInstanciateurChoixServeurAS>(r);
  });
  AEnregistrer(COngletAdministrationDistance, [](TEntiteAdministrable* AEntite) -> TRef<IInstanciateurFrameAS> {
    auto* r = dynamic_cast<TGestionServeurAdministreRelais*>(AEntite);
    if (r == nullptr) return nullptr;
    return NouveauRef<TInstanciateurFrameAdministrationADistance>(r);
  });
}
