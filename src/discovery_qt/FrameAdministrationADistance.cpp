#include "FrameAdministrationADistance.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/PanelTitre.h"
#include "controls/SaisiePort.h"
#include "controls/SkinPanel.h"
#include "discovery_qt/FicheAjoutePlageIP.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "discovery_qt/OutilsDecouverte.h"
#include "drawing/CouleursControles.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/ServicesRelais.gen.h"

namespace {

// The frame's subscription to the server's refresher (the frame itself is not counted).
class TActualisationFrame : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisationFrame(TFrameAdministrationADistance* AFrame) : TImplemente(true), FFrame(AFrame) {}
  void Actualiser() override {
    if (FFrame != nullptr) FFrame->Actualiser();
  }
  void Detacher() { FFrame = nullptr; }

 private:
  TFrameAdministrationADistance* FFrame;
};

// The grid's one column: "MasqueIp".
class TInfoColonneKVSkinListe1 : public TInfoColonne {
 public:
  TInfoColonneKVSkinListe1(TFrameAdministrationADistance* AFiche, int32_t ALargeur)
      : TInfoColonne(u"MasqueIp", ChargerRessource(SBlocAdressesIP), ChargerRessource(SBlocAdressesIP), ALargeur,
                     ChargerRessource(SBlocAdressesIP), false, nullptr),
        FFiche(AFiche) {}
  void DessinerCellule(int32_t, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat) override {
    FFiche->DessinerCellule(ARow, ARect, AEtat);
  }
  void DessinerCelluleTitre(int32_t, int32_t, TRect& ARect, TListRQTDrawState AEtat) override {
    DessinerTexteCellule(GetGrille(), ARect, TitreLong, AEtat, {TFontStyle::fsBold});
  }
  void DessinerCelluleCreation(int32_t, int32_t, TRect&, TListRQTDrawState) override {}

 private:
  TFrameAdministrationADistance* FFiche;
};

bool AvantBloc(const TypeAdresseIP& A, const TypeAdresseIP& B) {
  int r;
  TypeAdresseIP::ComparaisonAdresseIP(A, B, r);
  return r < 0;
}

bool MemeBloc(const TypeAdresseIP& A, const TypeAdresseIP& B) {
  int r;
  return !TypeAdresseIP::ComparaisonAdresseIP(A, B, r);
}

}  // namespace

String HintBlocIP(const TypeAdresseIP& ABloc) {
  const String F = TexteAdresseSeule(ABloc.Premier());
  const String L = TexteAdresseSeule(ABloc.Dernier());
  return F == L ? F : Format(ChargerRessource(SDeAAdresses), {F, L});
}

TFrameAdministrationADistance::TFrameAdministrationADistance(TComponent* AOwner, TGestionServeurAdministre* AServeur)
    : TKVSkinFrame(AOwner),
      FServeur(AServeur),
      FGestionAdministrationADistance(AServeur->GetExtension<TGestionASAdministrationADistance>()) {
  SetName(u"FrameAdministrationADistance");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, 451, 305);

  KVPanelTitre = Creer<TKVPanelTitre>(this);
  KVPanelTitre->SetName(u"KVPanelTitre");
  KVPanelTitre->SetParent(this);
  KVPanelTitre->SetHeight(28);
  KVPanelTitre->SetAlign(alTop);
  KVPanelTitre->SetCaption(u"");
  chkAutoriser = Creer<TKVCheckBox>(KVPanelTitre);
  chkAutoriser->SetName(u"chkAutoriser");
  chkAutoriser->SetParent(KVPanelTitre);
  chkAutoriser->SetCaption(ChargerRessource(SAutoriserAdministration));
  chkAutoriser->SetBounds(6, 4, 300, 20);
  chkAutoriser->Font().SetStyle({TFontStyle::fsBold});
  chkAutoriser->PoliceModifiee();
  chkAutoriser->OnClick = [this](TComponent*) { chkActiverClick(); };

  PanelPrincipal = CreerPanneauDecouverte(this, u"PanelPrincipal", alClient, 0);
  lblPort = CreerLibelleDecouverte(PanelPrincipal, u"lblPort", ChargerRessource(SPortAdministration), 8, 14);
  lblPort->SetAutoSize(true);
  KVPanelEditPort = Creer<TKVPanelEdit>(PanelPrincipal);
  KVPanelEditPort->SetName(u"KVPanelEditPort");
  KVPanelEditPort->SetParent(PanelPrincipal);
  KVPanelEditPort->SetBounds(180, 12, 59, 20);
  KVPanelEditPort->SetHint(ChargerRessource(SHintCocherAdministration));
  KVPanelEditPort->OnClick = [this](TComponent*) { KVPanelEditPortClick(); };
  KVPanelEditPort->OnMouseDown = [](TComponent*, TMouseButton, TShiftState, int32_t, int32_t) {
    TSingletonGestionSaisies::SortirSiEnSaisie(true);
  };
  btnDefaut = CreerBoutonDecouverte(PanelPrincipal, u"btnDefaut", ChargerRessource(SValeursParDefaut));
  btnDefaut->SetLeft(250);
  btnDefaut->SetTop(9);
  btnDefaut->OnClick = [this](TComponent*) { btnDefautClick(); };
  LabelErreurActivation = CreerLibelleDecouverte(PanelPrincipal, u"LabelErreurActivation", u"", 8, 40);
  LabelErreurActivation->SetWordWrap(true);
  LabelErreurActivation->SetWidth(430);
  LabelErreurActivation->Font().SetColor(clRed);
  LabelErreurActivation->PoliceModifiee();
  lblPolitique = CreerLibelleDecouverte(PanelPrincipal, u"lblPolitique", ChargerRessource(SParametresSecurite), 8, 62);
  lblPolitique->Font().SetStyle({TFontStyle::fsBold});
  lblPolitique->PoliceModifiee();
  lblInfoSecurite = CreerLibelleDecouverte(PanelPrincipal, u"lblInfoSecurite", ChargerRessource(SInfoSecurite), 8, 82);
  lblInfoSecurite->SetAutoSize(true);

  KVSkinListe1 = Creer<TGrilleDecouverte>(PanelPrincipal, 2);
  KVSkinListe1->SetName(u"KVSkinListe1");
  KVSkinListe1->SetParent(PanelPrincipal);
  KVSkinListe1->SetBounds(8, 104, 240, 150);
  KVSkinListe1->SetHint(ChargerRessource(SHintCocherAdministration));
  KVSkinListe1->SetShowHint(true);
  KVSkinListe1->SetRQTOptions({AvecCreation, AvecSuppression, AvecModification});
  KVSkinListe1->SetLibellesCreation(ChargerRessource(SAjouterBlocIP), ChargerRessource(SAjouterBlocIP), 0);
  KVSkinListe1->ViderColonnes();
  KVSkinListe1->AjouterColonne(std::make_unique<TInfoColonneKVSkinListe1>(this, 236));
  KVSkinListe1->SetColCount(1);
  KVSkinListe1->SurValidation = [this](int32_t ARow) { EditerAdresse(ARow); };
  KVSkinListe1->SurSuppression = [this] { SupprimerSelection(); };
  // A dragged line is captioned with its block.
  KVSkinListe1->TexteGlisse = [this](int32_t ARow) { return TexteLigne(ARow - KVSkinListe1->GetFixedRows() + 1); };
  LabelAucuneAdresseDefinie = CreerLibelleDecouverte(PanelPrincipal, u"LabelAucuneAdresseDefinie",
                                                     ChargerRessource(SAucuneAdresseDefinie), 258, 110);
  LabelAucuneAdresseDefinie->SetWordWrap(true);
  LabelAucuneAdresseDefinie->SetWidth(180);
  LabelAucuneAdresseDefinie->SetHeight(80);
  LabelAucuneAdresseDefinie->Font().SetColor(clRed);
  LabelAucuneAdresseDefinie->PoliceModifiee();
  LabelAucuneAdresseDefinie->SetVisible(false);
  LabelExplication = CreerLibelleDecouverte(PanelPrincipal, u"LabelExplication", u"", 8, 262);
  LabelExplication->SetWordWrap(true);

  SaisirBlocs = [this](const TypeAdresseIP& ABloc) { return TFicheAjoutePlageIP::Saisir(this, ABloc); };
  auto LAbonnement = NouveauRef<TActualisationFrame>(this);
  FAbonnement = LAbonnement;
  FServeur->AbonnerActualisation(FAbonnement.Get(), false);
  AfficherAdresses();
  Actualiser();
}

TFrameAdministrationADistance::~TFrameAdministrationADistance() {
  SansLever("~TFrameAdministrationADistance", [&] {
    static_cast<TActualisationFrame*>(FAbonnement.Get())->Detacher();
    FServeur->DesabonnerActualisation(FAbonnement.Get(), false);
  });
}

void TFrameAdministrationADistance::Actualiser() {
  if (FGestionAdministrationADistance == nullptr) return;
  const TypeParametresAdministrationDistance& p = FGestionAdministrationADistance->GetParametres();
  LabelErreurActivation->SetCaption(FGestionAdministrationADistance->GetMessage());
  KVPanelEditPort->SetCaption(PortEnChaine(p.PortTCP));
  chkAutoriser->SetCheckedSansClick(p.Activer);
  KVPanelEditPort->SetEnabled(p.Activer);
  KVSkinListe1->SetEnabled(p.Activer);
  btnDefaut->SetEnabled(p.Activer);
  KVPanelEditPort->SetShowHint(!p.Activer);
  FAdresses = FGestionAdministrationADistance->GetAdressesAutorisees();
  std::sort(FAdresses.begin(), FAdresses.end(), AvantBloc);
  FAdresses.erase(std::unique(FAdresses.begin(), FAdresses.end(), MemeBloc), FAdresses.end());
  AfficherAdresses();
}

void TFrameAdministrationADistance::AfficherAdresses() {
  KVSkinListe1->SetNombreLignes(static_cast<int32_t>(FAdresses.size()));
  KVSkinListe1->Invalidate();
  LabelAucuneAdresseDefinie->SetVisible(FAdresses.empty() && chkAutoriser->GetChecked());
}

void TFrameAdministrationADistance::EnregistrerParametres(bool AActiver, const String& AAdresseEcoute,
                                                          uint16_t APortTCP) {
  try {
    FServeur->GetServiceType<IServiceASAdministrationDistance>()->SetParametresAdministration(AActiver, AAdresseEcoute,
                                                                                              APortTCP);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    AfficherInformation(E.Message(),
                        ChargerRessource(chkAutoriser->GetChecked() ? SImpossibleActiver : SImpossibleDesactiver));
  }
  if (FGestionAdministrationADistance != nullptr) FGestionAdministrationADistance->Actualiser();
}

void TFrameAdministrationADistance::EnvoyerAdresses() {
  FServeur->GetServiceType<IServiceASAdministrationDistance>()->SetListeMasquesIpAutorisees(FAdresses);
}

void TFrameAdministrationADistance::chkActiverClick() {
  const TypeParametresAdministrationDistance p = FGestionAdministrationADistance->GetParametres();
  EnregistrerParametres(chkAutoriser->GetChecked(), p.AdresseEcoute, p.PortTCP);
  Actualiser();
}

void TFrameAdministrationADistance::KVPanelEditPortClick() {
  const TypeParametresAdministrationDistance p = FGestionAdministrationADistance->GetParametres();
  uint16_t LPort = p.PortTCP;
  TypeToucheDeValidation LTouche;
  if (SaisirPortDansCellule(LPort, PanelPrincipal, KVPanelEditPort->GetBoundsRect(), LTouche, true, false, true, true,
                            {}))
    EnregistrerParametres(p.Activer, p.AdresseEcoute, LPort);
  Actualiser();
}

void TFrameAdministrationADistance::btnDefautClick() {
  try {
    FServeur->GetServiceType<IServiceASAdministrationDistance>()->InitialiserParametres();
    FGestionAdministrationADistance->Actualiser();
    Actualiser();
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    AfficherInformation(E.Message());
  }
}

void TFrameAdministrationADistance::EditerAdresse(int32_t ARow) {
  const int32_t LIndice = ARow - KVSkinListe1->GetFixedRows();  // -1: the creation row
  const TypeAdresseIP LBloc =
      LIndice >= 0 && size_t(LIndice) < FAdresses.size() ? FAdresses[size_t(LIndice)] : TypeAdresseIP{};
  const std::vector<TypeAdresseIP> LBlocs = SaisirBlocs(LBloc);
  if (LBlocs.empty()) return;
  AppliquerBlocs(LIndice >= 0 && size_t(LIndice) < FAdresses.size() ? LIndice : -1, LBlocs);
  EnvoyerAdresses();
  AfficherAdresses();
}

void TFrameAdministrationADistance::AppliquerBlocs(int32_t AIndice, const std::vector<TypeAdresseIP>& ABlocs) {
  std::optional<size_t> LEdite;
  if (AIndice >= 0) LEdite = size_t(AIndice);
  for (const TypeAdresseIP& b : ABlocs) {
    // A block is never listed twice: another line holding it goes.
    for (size_t j = 0; j < FAdresses.size(); ++j)
      if (MemeBloc(FAdresses[j], b) && (!LEdite || j != *LEdite)) {
        FAdresses.erase(FAdresses.begin() + std::ptrdiff_t(j));
        if (LEdite && j < *LEdite) --*LEdite;
        break;
      }
    if (LEdite) {
      FAdresses[*LEdite] = b;
      LEdite.reset();
    } else {
      FAdresses.push_back(b);
    }
  }
  std::sort(FAdresses.begin(), FAdresses.end(), AvantBloc);
  FAdresses.erase(std::unique(FAdresses.begin(), FAdresses.end(), MemeBloc), FAdresses.end());
}

void TFrameAdministrationADistance::SupprimerSelection() {
  const int32_t s = KVSkinListe1->LigneSelectionnee();
  if (s < 1 || size_t(s) > FAdresses.size()) return;
  FAdresses.erase(FAdresses.begin() + (s - 1));
  KVSkinListe1->SetLignesSelectionnees({});
  EnvoyerAdresses();
  AfficherAdresses();
}

String TFrameAdministrationADistance::TexteLigne(int32_t ALigne) const {
  return ALigne >= 1 && size_t(ALigne) <= FAdresses.size() ? FAdresses[size_t(ALigne) - 1].EnChaine() : String();
}

String TFrameAdministrationADistance::HintLigne(int32_t ALigne) const {
  return ALigne >= 1 && size_t(ALigne) <= FAdresses.size() ? HintBlocIP(FAdresses[size_t(ALigne) - 1]) : String();
}

void TFrameAdministrationADistance::DessinerCellule(int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) {
  const int32_t LLigne = ARow - KVSkinListe1->GetFixedRows() + 1;
  if (LLigne < 1 || size_t(LLigne) > FAdresses.size()) {
    KVSkinListe1->FillStdCell(ARect, AEtat);
    return;
  }
  KVSkinListe1->FillStdCell(ARect, AEtat);
  TRect R = ARect;
  R.Left += KVSkinListe1->ZoomerAuDPI(2) - KVSkinListe1->MargeTexte();
  // The hint of a line says the block's first and last addresses.
  KVSkinListe1->DrawStdCell(R, KVSkinListe1->EstModeHint() ? HintLigne(LLigne) : TexteLigne(LLigne), AEtat,
                            taLeftJustify, {TFontStyle::fsBold}, clNone, bsClear, taVerticalCenter);
}
