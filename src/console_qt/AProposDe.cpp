#include "console_qt/AProposDe.h"

#include <algorithm>

#include "application/InformationApplication.h"
#include "assistance/InfosOrvikTessaline.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "console_qt/BarreServeurs.h"
#include "console_qt/ImagesConsole.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "dialogs_qt/FicheMentionsLegales.h"
#include "drawing/ImagePng.h"
#include "drawing/RessourcesGraphiques.h"
#include "drawing/UtilitairesControles.h"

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
  FInformation = AInformation;
  SetCaption(ChargerRessource(SAPropos));
  const int32_t m = EchelleDPICanevas(10);
  const int32_t s = EchelleDPICanevas(5);
  int32_t W = EchelleDPICanevas(391);
  int32_t y = m;
  // The banner picture (its JPEG resource), at the top; hidden without one.
  const String LBandeau = GetNomImageBandeau(AInformation);
  if (!LBandeau.empty() && ExisteRessourceGraphique(LBandeau, CTypeRessourceJpeg)) {
    Image1 = Creer<TControleImageVerrouillage>(this);
    Image1->SetName(u"Image1");
    Image1->SetParent(this);
    Image1->Charger(LBandeau, false);
    const int32_t h = ChargerJpegRessource(LBandeau)->GetHeight();
    Image1->SetBounds(0, 0, W + 2 * m, h);
    y = h + m;
  }
  // The flag of a country of distribution other than France, over the banner's top-right corner.
  if (AInformation != nullptr && AInformation->GetPaysDistribution() != FRANCE) {
    ImageFlagPays = Creer<TControleImageConsole>(this);
    ImageFlagPays->SetName(u"ImageFlagPays");
    ImageFlagPays->SetParent(this);
    ImageFlagPays->SetVisible(ImageFlagPays->SetDrapeau(CodePaysDistribution(AInformation->GetPaysDistribution())));
  }
  const auto Etiquette = [&](const String& ATexte, bool AGras, int32_t x) {
    TKVLabel* l = Creer<TKVLabel>(this);
    l->SetParent(this);
    l->SetCaption(ATexte);
    if (AGras) {
      l->Font().SetStyle({fsBold});
      l->PoliceModifiee();
    }
    l->SetAutoSize(true);
    l->SetLeft(x);
    l->SetTop(y);
    W = std::max(W, x + l->GetWidth() - m);
    return l;
  };
  // The name block: the application's icon left of its name.
  LabelNomApplication = Etiquette(AInformation != nullptr ? AInformation->GetNomApplication() : String(), true, m);
  if (const String LIcone = GetNomIcone(AInformation); !LIcone.empty()) {
    ImageIconeProduit = Creer<TControleImageConsole>(this);
    ImageIconeProduit->SetName(u"ImageIconeProduit");
    ImageIconeProduit->SetParent(this);
    ImageIconeProduit->SetImageProduit(LIcone, AInformation->GetNomProduit(), clHighlight);
    const int32_t c = EchelleDPICanevas(32);
    ImageIconeProduit->SetBounds(m, y, c, c);
    LabelNomApplication->SetTop(y + (c - LabelNomApplication->GetHeight()) / 2);
    y += c - LabelNomApplication->GetHeight();
  }
  y += LabelNomApplication->GetHeight() + s;
  Copyright = Etiquette(AInformation != nullptr ? AInformation->GetLibelle(4, 0) : String(), false, m);
  y += Copyright->GetHeight() + 2 * s;
  // The contact block; an empty line is hidden and the rows below move up.
  const TypeInfosOrvikTessaline LInfos = LireInfosOrvikTessaline(AInformation);
  TKVLabel* LIntro = Etiquette(ChargerRessource(SContacterAPropos), false, m);
  y += LIntro->GetHeight() + s;
  const auto Ligne = [&](const String& ATexte, bool AGras) -> TKVLabel* {
    TKVLabel* l = Etiquette(ATexte, AGras, m);
    if (Trim(ATexte).empty()) {
      l->SetVisible(false);
      return l;
    }
    y += l->GetHeight();
    return l;
  };
  Societe = Ligne(LInfos.Nom, true);
  LabelAdresse1 = Ligne(LInfos.Adresse1, false);
  LabelAdresse2 = Ligne(LInfos.Adresse2, false);
  y += s;
  const size_t LProduit = AInformation != nullptr ? static_cast<size_t>(AInformation->GetProduit()) : 0;
  String LWeb = LInfos.SiteWEB;
  for (size_t p = 0; (p = MajusculesLocale(LWeb).find(u"HTTP://WWW.", p)) != String::npos;)
    LWeb.replace(p, 11, u"www.");
  struct TRangee {
    const TChaineRessource* Libelle;
    String Valeur;
    bool Gras;
    bool Lien;
    TKVLabel** Cible;
  };
  const TRangee LRangees[] = {
      {&STelephoneAPropos, LInfos.Telephone, true, false, &LabelNoTelephone},
      {&SFaxAPropos, LInfos.Fax, true, false, &LabelNoFax},
      {&SMailAPropos, LProduit < LInfos.AdresseMailSAV.size() ? LInfos.AdresseMailSAV[LProduit] : String(), false, true,
       &LabelEMail},
      {&SSiteWebAPropos, LWeb, false, true, &LabelWeb},
      {nullptr, ChargerRessource(SCreditsAPropos), false, true, &LabelWebML},
  };
  int32_t LColonne = 0;
  for (const TRangee& r : LRangees)
    if (r.Libelle != nullptr) {
      TCanvas C;
      C.Font().Assign(Font());
      LColonne = std::max(LColonne, C.TextWidth(ChargerRessource(*r.Libelle)));
    }
  for (const TRangee& r : LRangees) {
    if (r.Libelle != nullptr) {
      TKVLabel* l = Etiquette(ChargerRessource(*r.Libelle), false, m);
      l->SetAlignment(taRightJustify);
      l->SetAutoSize(false);
      l->SetWidth(LColonne);
    }
    TKVLabel* v = Etiquette(r.Valeur, r.Gras, m + LColonne + s);
    *r.Cible = v;
    if (r.Lien) {
      v->SetLblStyle(lHyperText);
      const bool LMail = r.Cible == &LabelEMail;
      const String LAdresse = r.Cible == &LabelWebML ? LInfos.SiteWEBML : r.Valeur;
      if (r.Cible == &LabelWebML) {
        // The credits: the legal notices of the components the product uses.
        v->OnClick = [this](TComponent*) { LabelWebMLClick(FInformation.Get()); };
      } else {
        v->OnClick = [LMail, LAdresse](TComponent*) {
          if (LAdresse.empty()) return;
          OuvrirLien(LMail ? u"mailto:"_s + LAdresse
                           : (LAdresse.starts_with(u"http") ? LAdresse : u"https://"_s + LAdresse));
        };
      }
    }
    y += v->GetHeight();
  }
  y += s;
  BtnFermer = Creer<TKVButton>(this);
  BtnFermer->SetParent(this);
  BtnFermer->SetCaption(ChargerRessource(SFermerAPropos));
  BtnFermer->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  BtnFermer->SetTop(y);
  SetClientWidth(W + 2 * m);
  BtnFermer->SetLeft(GetClientWidth() - BtnFermer->GetWidth() - m);
  SetClientHeight(y + BtnFermer->GetHeight() + s);
  // The name centred, the icon 5 pixels left of it; the banner across, the flag in its top-right corner.
  LabelNomApplication->SetLeft((GetClientWidth() - LabelNomApplication->GetWidth()) / 2);
  if (ImageIconeProduit != nullptr)
    ImageIconeProduit->SetLeft(std::max(0, LabelNomApplication->GetLeft() - s - ImageIconeProduit->GetWidth()));
  if (Image1 != nullptr) Image1->SetWidth(GetClientWidth());
  if (ImageFlagPays != nullptr) {
    const int32_t d = EchelleDPICanevas(2);
    ImageFlagPays->SetBounds(GetClientWidth() - d - EchelleDPICanevas(24), d, EchelleDPICanevas(24),
                             EchelleDPICanevas(16));
    ImageFlagPays->SetAnchors(TAnchors{akTop, akRight});
    ImageFlagPays->raise();
  }
}

void TFicheAProposDe::LabelWebMLClick(IInformationApplication* AInformation) {
  if (AInformation == nullptr) return;
  TFicheMentionsLegales::AfficherMentionsLegales(AInformation->GetProduit() == PKV_RQT ? 1 : 3,
                                                 AInformation->GetLibelle(1, 0));
}

void AfficherAProposDe(IInformationApplication* AInformation) {
  auto* F = Creer<TFicheAProposDeMarbex>(nullptr);
  const auto LLiberer = SurSortie([F] { delete F; });
  F->Executer(AInformation);
  F->ShowModal();
}
