/*
 * Builds and shows the modal About box. Executer creates the controls from top to bottom: y is the
 * next free row, W the widest content so far, and what depends on the final width (close button,
 * centred name, banner width, flag) is placed last, once the window is sized. The pictures come
 * through IAProposDe, which Executer looks up on the form itself, so the base class works without
 * pictures and TFicheAProposDeMarbex supplies them from the two naming functions.
 * AfficherAProposDe runs the sequence: create, Executer, ShowModal, free.
 */
#include "console_qt/AProposDe.h"

#include <algorithm>

#include "application/InformationApplicationOrvik.h"
#include "assistance/InfosOrvikTessaline.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "console_qt/BarreServeurs.h"
#include "console_qt/ImagesConsole.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/FicheMentionsLegales.h"
#include "drawing/ImagePng.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"

// Both Velarin products share one banner. An empty result, for no application or another product,
// makes Executer start its first block at the top margin.
String NomImageBandeauAPropos(IInformationApplication* AInformation) {
  if (AInformation == nullptr) return {};
  switch (AInformation->GetProduit()) {
    case PKV_RQT:
      return u"AProposRQT"_s;
    case PKV_VELARIN:
    case PKV_VELARINPRIM:
      return u"AProposVLX"_s;
    default:
      return {};
  }
}

// A server and its administration console share an icon, as do a relay and its own. A kind with no
// picture for its product gives an empty name: GAO_ServeurHttp yields IconeVNNet under PKV_VELARIN
// but nothing under PKV_RQT.
String NomIconeAPropos(IInformationApplication* AInformation) {
  if (AInformation == nullptr) return {};
  const TypeGenreApplicationOrvik g = AInformation->GetGenre();
  const bool LServeur = g == GAO_ServeurDonnees || g == GAO_AdminServeurDonnees;
  const bool LRelais = g == GAO_Relais || g == GAO_AdminRelais;
  switch (AInformation->GetProduit()) {
    case PKV_RQT:
      if (g == GAO_Monoposte) return u"IconeMonoposteRQT"_s;
      if (g == GAO_Client) return u"IconeClientRQT"_s;
      if (LServeur) return u"IconeServeurRQT"_s;
      if (LRelais) return u"IconeRelaisRQT"_s;
      return {};
    case PKV_VELARIN:
      if (g == GAO_Monoposte) return u"IconeMonoposteVN"_s;
      if (g == GAO_Client) return u"IconeClientVN"_s;
      if (LServeur) return u"IconeServeurVN"_s;
      if (LRelais) return u"IconeRelaisVN"_s;
      if (g == GAO_ServeurHttp || g == GAO_AdminServeurHttp) return u"IconeVNNet"_s;
      return {};
    case PKV_VELARINPRIM:
      if (g == GAO_Client) return u"IconeClientVNPrim"_s;
      if (LServeur) return u"IconeServeurVNPrim"_s;
      return {};
    default:
      return {};
  }
}

TFicheAProposDe::TFicheAProposDe(TComponent* AOwner) : TKVSkinForm(AOwner, ChargerRessource(SAPropos), 1) {}

void TFicheAProposDe::Executer(IInformationApplication* AInformation) {
  // Kept because the credits link reads it at click time, after this method has returned.
  FInformation = TRef(AInformation);
  SetCaption(ChargerRessource(SAPropos));
  const int32_t m = EchelleDPICanevas(10);
  const int32_t s = EchelleDPICanevas(5);
  // Smallest content width; the blocks below can only widen it. The window gets W + 2 * m, so at
  // least 391 + 20 = 411 pixels at a scale of 1.
  int32_t W = EchelleDPICanevas(391);
  int32_t y = m;
  IAProposDe* LImages = nullptr;
  // A form without the interface leaves LImages null, the one test made below. The raw pointer
  // needs no release, since the form implementing it does not count references.
  if (!ChercherInterface(IAProposDe::IID, reinterpret_cast<void**>(&LImages))) LImages = nullptr;
  // The banner picture (its JPEG resource), at the top; hidden without one.
  const String LBandeau = LImages != nullptr ? LImages->GetNomImageBandeau(AInformation) : String();
  if (!LBandeau.empty() && ExisteRessourceGraphique(LBandeau, CTypeRessourceJpeg)) {
    Image1 = Creer<TControleImageVerrouillage>(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(this);
    Image1->Charger(LBandeau, false);
    // The height is the picture's own, not scaled. The width set here is provisional and is
    // replaced once the window's final width is known.
    const int32_t h = ChargerJpegRessource(LBandeau)->GetHeight();
    Image1->SetBounds(0, 0, W + 2 * m, h);
    y = h + m;
  }
  // The flag of a country of distribution other than France, over the banner's top-right corner.
  if (AInformation != nullptr && AInformation->GetPaysDistribution() != FRANCE) {
    ImageFlagPays = Creer<TControleImageConsole>(this);
    ImageFlagPays->SetName(u"ImageFlagPays");
    ImageFlagPays->SetParent(this);
    // Stays hidden when SetDrapeau returns false. Its bounds wait for the final client width, at
    // the end of the method.
    ImageFlagPays->SetVisible(ImageFlagPays->SetDrapeau(CodePaysDistribution(AInformation->GetPaysDistribution())));
  }
  // Each panel is owned by the form whatever its parent, so AParent settles only where it is
  // shown.
  const auto Panneau = [this](TWinControl* AParent, StringView ANom) {
    TKVSkinPanel* p = Creer<TKVSkinPanel>(this);
    p->SetName(ANom);
    p->SetParent(AParent);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    return p;
  };
  // A label at (x, yy) of its panel; ALargeur receives the widest right edge.
  const auto Etiquette = [this](TWinControl* AParent, const String& ATexte, bool AGras, int32_t x, int32_t yy,
                                int32_t& ALargeur) {
    TKVLabel* l = Creer<TKVLabel>(this);
    l->SetParent(AParent);
    l->SetCaption(ATexte);
    if (AGras) {
      // The caption and the font must be set before the width is read below, otherwise a bold
      // label would be measured in the plain font.
      l->Font().SetStyle({fsBold});
      l->PoliceModifiee();
    }
    l->SetAutoSize(true);
    l->SetLeft(x);
    l->SetTop(yy);
    // Accumulates over calls: a label at x = 80 that is 120 wide raises a width of 150 to 200, and
    // a narrower one leaves it alone.
    ALargeur = std::max(ALargeur, x + l->GetWidth());
    return l;
  };

  // The name block: the application's icon left of its name, the copyright line under them.
  PanelCopyRight = Panneau(this, u"PanelCopyRight");
  int32_t LLargeurNom = 0;
  int32_t yn = 0;
  LabelNomApplication = Etiquette(
      PanelCopyRight, AInformation != nullptr ? AInformation->GetNomApplication() : String(), true, 0, yn, LLargeurNom);
  if (const String LIcone = LImages != nullptr ? LImages->GetNomIcone(AInformation) : String(); !LIcone.empty()) {
    ImageIconeProduit = Creer<TControleImageConsole>(this);
    ImageIconeProduit->SetName(u"ImageIconeProduit");
    ImageIconeProduit->SetParent(PanelCopyRight);
    ImageIconeProduit->SetImageProduit(LIcone, AInformation->GetNomProduit(), clHighlight);
    const int32_t c = EchelleDPICanevas(32);
    ImageIconeProduit->SetBounds(0, 0, c, c);
    LabelNomApplication->SetTop((c - LabelNomApplication->GetHeight()) / 2);
    // The name's height is left out because the next statement adds it for both cases. With a
    // 32-pixel icon and a 16-pixel name, the name goes to 8, yn to 16, then to 32 + s, just under
    // the icon.
    yn = c - LabelNomApplication->GetHeight();
  }
  yn += LabelNomApplication->GetHeight() + s;
  Copyright = Etiquette(PanelCopyRight, AInformation != nullptr ? AInformation->GetLibelle(4, 0) : String(), false, 0,
                        yn, LLargeurNom);
  yn += Copyright->GetHeight();
  W = std::max(W, LLargeurNom);
  PanelCopyRight->SetBounds(m - 3, y, W, yn);
  y += yn + s;

  // The contact block; an empty line is hidden and the rows below move up.
  PanelPropos = Panneau(this, u"PanelPropos");
  PanelInformationsOrvik = Panneau(PanelPropos, u"PanelInformationsOrvik");
  PanelInformationsOrvik->SetAlign(alClient);
  PanelInformationsOrvik->SetMargins(TMargins{m, m, m, s});
  PanelInformationsOrvik->SetAlignWithMargins(true);
  PanelInfosOrvik = Panneau(PanelInformationsOrvik, u"PanelInfosOrvik");
  PanelInfosOrvik->SetAlign(alClient);
  const TypeInfosOrvikTessaline LInfos = LireInfosOrvikTessaline(AInformation);
  int32_t LLargeurContact = 0;
  int32_t yc = 0;
  Commentaires = Etiquette(PanelInfosOrvik, ChargerRessource(SContacterAPropos), false, 0, yc, LLargeurContact);
  Commentaires->SetName(u"Commentaires");
  yc += Commentaires->GetHeight() + s;
  // Adds a line at yc. A blank text, spaces included, still gets its label, so the members are
  // never null, but it is hidden and yc does not advance.
  const auto Ligne = [&](const String& ATexte, bool AGras) -> TKVLabel* {
    TKVLabel* l = Etiquette(PanelInfosOrvik, ATexte, AGras, 0, yc, LLargeurContact);
    if (Trim(ATexte).empty()) {
      l->SetVisible(false);
      return l;
    }
    yc += l->GetHeight();
    return l;
  };
  Societe = Ligne(LInfos.Nom, true);
  LabelAdresse1 = Ligne(LInfos.Adresse1, false);
  LabelAdresse2 = Ligne(LInfos.Adresse2, false);
  yc += s;
  // Used as an index into the support mail addresses; the bound is checked where the row is built,
  // so a product without an entry gets an empty address.
  const size_t LProduit = AInformation != nullptr ? static_cast<size_t>(AInformation->GetProduit()) : 0;
  String LWeb = LInfos.SiteWEB;
  // The search runs on an uppercase copy to ignore case, and the position found is applied to
  // LWeb, which relies on uppercasing keeping the length. Eleven characters become four, and the
  // new text cannot match again, so the loop ends.
  for (size_t p = 0; (p = MajusculesLocale(LWeb).find(u"HTTP://WWW.", p)) != String::npos;)
    LWeb.replace(p, 11, u"www.");
  // One row of the contact table; the two pointers name the form's members that receive the labels
  // made for it.
  struct TRangee {
    String Libelle;
    String Valeur;
    bool Gras;
    TKVLabel** CibleLibelle;
    TKVLabel** Cible;
  };
  const TRangee LRangees[] = {
      {ChargerRessource(STelephoneAPropos), LInfos.Telephone, true, &LabelTelephone, &LabelNoTelephone},
      {ChargerRessource(SFaxAPropos), LInfos.Fax, true, &LabelFax, &LabelNoFax},
      {ChargerRessource(SMailAPropos),
       LProduit < LInfos.AdresseMailSAV.size() ? LInfos.AdresseMailSAV[LProduit] : String(), false, &LabelMail,
       &LabelEMail},
      {ChargerRessource(SSiteWebAPropos), LWeb, false, &LabelSiteWeb, &LabelWeb},
      {String(), ChargerRessource(SCreditsAPropos), false, &LabelSiteWebML, &LabelWebML},
  };
  // The widest row label must be known before any value is placed, hence two passes: if it
  // measures 60, each value starts at 60 + s. It is measured in the form's font.
  int32_t LColonne = 0;
  for (const TRangee& r : LRangees) {
    TCanvas C;
    C.Font().Assign(Font());
    LColonne = std::max(LColonne, C.TextWidth(r.Libelle));
  }
  for (const TRangee& r : LRangees) {
    // Discarded: the label column already counts in the block's width through the values, which
    // start to its right.
    int32_t LInutile = 0;
    TKVLabel* l = Etiquette(PanelInfosOrvik, r.Libelle, false, 0, yc, LInutile);
    l->SetAlignment(taRightJustify);
    // Automatic sizing has to be off before the width is set, or the label would shrink back to
    // its text and right alignment would have no room to act.
    l->SetAutoSize(false);
    l->SetWidth(LColonne);
    *r.CibleLibelle = l;
    TKVLabel* v = Etiquette(PanelInfosOrvik, r.Valeur, r.Gras, LColonne + s, yc, LLargeurContact);
    *r.Cible = v;
    yc += v->GetHeight();
  }
  // The links.
  for (TKVLabel* l : {LabelEMail, LabelWeb, LabelWebML}) l->SetLblStyle(lHyperText);
  LabelEMail->OnClick = [this](TComponent*) { LabelMailClick(LabelEMail); };
  LabelWeb->OnClick = [this](TComponent*) { LabelWebClick(LabelWeb); };
  // Passes the held reference, not AInformation, which need not be valid any more when the click
  // comes.
  LabelWebML->OnClick = [this](TComponent*) { LabelWebMLClick(FInformation.Get()); };
  W = std::max(W, LLargeurContact + s + 2 * m);
  // The inner panel's margins are m above and s below the text, hence yc + m + s; its two side
  // margins are the 2 * m just added to W.
  PanelPropos->SetBounds(m, y, W, yc + m + s);
  y += PanelPropos->GetHeight() + s;

  // The close button, m from the right edge.
  SetClientWidth(W + 2 * m);
  // The client width is final from here on, and the placements below read it back.
  PanelFermer = Panneau(this, u"PanelFermer");
  BtnFermer = Creer<TKVButton>(this);
  BtnFermer->SetName(u"BtnFermer");
  BtnFermer->SetParent(PanelFermer);
  BtnFermer->SetCaption(ChargerRessource(SFermerAPropos));
  BtnFermer->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  PanelFermer->SetBounds(0, y, GetClientWidth(), BtnFermer->GetHeight());
  BtnFermer->SetLeft(GetClientWidth() - BtnFermer->GetWidth() - m);
  BtnFermer->SetTop(0);
  SetClientHeight(y + PanelFermer->GetHeight() + s);
  // Hooked last, then called once by hand: the panel already has its size, so no resize need come
  // to place the name.
  PanelCopyRight->OnResize = [this](TComponent*) { PanelCopyRightPostResize(); };
  PanelCopyRightPostResize();
  // The banner across, the flag in its top-right corner.
  if (Image1 != nullptr) Image1->SetWidth(GetClientWidth());
  if (ImageFlagPays != nullptr) {
    const int32_t d = EchelleDPICanevas(2);
    // At a scale of 1 and a client width of 411, the left edge is 411 - 2 - 24 = 385. The flag
    // overlaps the banner, so it must be raised above it.
    ImageFlagPays->SetBounds(GetClientWidth() - d - EchelleDPICanevas(24), d, EchelleDPICanevas(24),
                             EchelleDPICanevas(16));
    ImageFlagPays->SetAnchors(TAnchors{akTop, akRight});
    ImageFlagPays->raise();
  }
}

// The name is centred on the window but positioned in its panel's coordinates, hence the
// subtraction: client width 411, name 111 and panel left 7 give 150 - 7 = 143. A 32-pixel icon
// then goes to 143 - 5 - 32 = 106, never below 0.
void TFicheAProposDe::PanelCopyRightPostResize() {
  if (LabelNomApplication == nullptr) return;
  const int32_t s = EchelleDPICanevas(5);
  LabelNomApplication->SetLeft((GetClientWidth() - LabelNomApplication->GetWidth()) / 2 - PanelCopyRight->GetLeft());
  if (ImageIconeProduit != nullptr)
    ImageIconeProduit->SetLeft(std::max(0, LabelNomApplication->GetLeft() - s - ImageIconeProduit->GetWidth()));
}

void TFicheAProposDe::LabelWebClick(TKVLabel* ALabel) {
  const String& LAdresse = ALabel->GetCaption();
  if (LAdresse.empty()) return;
  OuvrirLien(LAdresse.starts_with(u"http") ? LAdresse : u"https://"_s + LAdresse);
}

void TFicheAProposDe::LabelMailClick(TKVLabel* ALabel) {
  if (!ALabel->GetCaption().empty()) OuvrirLien(u"mailto:"_s + ALabel->GetCaption());
}

void TFicheAProposDe::LabelWebMLClick(IInformationApplication* AInformation) {
  if (AInformation == nullptr) return;
  TFicheMentionsLegales::AfficherMentionsLegales(AInformation->GetProduit() == PKV_RQT ? 1 : 3,
                                                 AInformation->GetLibelle(1, 0));
}

// The cast matters: IAProposDe is a second base, so its address differs from the form's, and the
// caller reads the void pointer as an IAProposDe. No reference is taken, as the form lives until
// it is deleted.
HRESULT TFicheAProposDeMarbex::QueryInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IAProposDe::IID) {
    *AObjet = static_cast<IAProposDe*>(this);
    return S_OK;
  }
  return TFicheAProposDe::QueryInterface(AIID, AObjet);
}

// Executer, which belongs to the base class, reaches the pictures through this override.
bool TFicheAProposDeMarbex::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IAProposDe::IID) return QueryInterface(AIID, AObjet) == S_OK;
  return TFicheAProposDe::ChercherInterface(AIID, AObjet);
}

// The form has no owner, so the scope guard is what frees it, also when Executer or ShowModal
// throws. ShowModal returns once the window is closed.
void AfficherAProposDe(IInformationApplication* AInformation) {
  auto* F = Creer<TFicheAProposDeMarbex>(nullptr);
  const auto LLiberer = SurSortie([F] { delete F; });
  F->Executer(AInformation);
  F->ShowModal();
}
