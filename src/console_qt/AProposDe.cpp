#include "console_qt/AProposDe.h"

#include <algorithm>

#include "assistance/InfosOrvikTessaline.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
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
  SetCaption(ChargerRessource(SAPropos));
  const int32_t m = EchelleDPICanevas(10);
  const int32_t s = EchelleDPICanevas(5);
  int32_t W = EchelleDPICanevas(391);
  int32_t y = m;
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
  // The name block.
  LabelNomApplication = Etiquette(AInformation != nullptr ? AInformation->GetNomApplication() : String(), true, m);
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
      v->OnClick = [LMail, LAdresse](TComponent*) {
        if (LAdresse.empty()) return;
        OuvrirLien(LMail ? u"mailto:"_s + LAdresse
                         : (LAdresse.starts_with(u"http") ? LAdresse : u"https://"_s + LAdresse));
      };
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
}

void AfficherAProposDe(IInformationApplication* AInformation) {
  auto* F = Creer<TFicheAProposDeMarbex>(nullptr);
  const auto LLiberer = SurSortie([F] { delete F; });
  F->Executer(AInformation);
  F->ShowModal();
}
