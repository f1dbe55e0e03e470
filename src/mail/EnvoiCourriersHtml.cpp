/*
 * Collects HTML mails, then converts and sends them as one batch. The constructor fixes a time
 * stem and a message-id suffix, from which NouveauCourrier derives the boundary and identifier of
 * each mail. EnvoyerTout then checks the settings, asks the guard, converts the mails to flat
 * records and hands them to the sending method. The batch owns its mails until that conversion,
 * after which they are freed.
 */
#include "EnvoiCourriersHtml.h"

#include <ctime>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Progression.h"
#include "base/SortieDePortee.h"
#include "serialization/Resultat.h"
#include "system/InfosSysteme.h"

namespace {

// "yyyymmddhhnnsszzz" of the local time now.
String HorodatageLocal() {
  timespec t{};
  // One clock reading gives both the seconds and the milliseconds, so they belong to the same
  // instant. 7,900,000 ns is cut to 7 and written 007.
  clock_gettime(CLOCK_REALTIME, &t);
  struct tm l {};
  localtime_r(&t.tv_sec, &l);
  return Format(u"%.4d%.2d%.2d%.2d%.2d%.2d%.3d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min,
                l.tm_sec, static_cast<int32_t>(t.tv_nsec / 1000000));
}

String EnAscii(StringView ATexte) {
  String r(ATexte);
  // Works on UTF-16 units, so a character stored as a surrogate pair gives two question marks.
  for (char16_t& c : r)
    if (c > 127) c = u'?';
  return r;
}

TRef<IResultat> Erreur(const String& AMessage) { return TRef<IErreur>(NouveauRef<TErreur>(true, AMessage)); }

std::unique_ptr<TCourrierHtml> CreerCourrierHtml(StringView ASeparateur) {
  return std::make_unique<TCourrierHtml>(ASeparateur);
}

}  // namespace

TEnvoiCourriersHtml::TEnvoiCourriersHtml(StringView ANomGeneriqueProduit, StringView ANomProduitEtVersion,
                                         bool AInhiberCopieCourrier)
    : FPartieVariable(HorodatageLocal()),
      FNomMailer(ANomProduitEtVersion.empty() ? ANomGeneriqueProduit : ANomProduitEtVersion),
      FInhiberCopieCourrier(AInhiberCopieCourrier) {
  String LProduit(ANomGeneriqueProduit);
  // A space would split the message id: "Velarin Pro" gives the suffix ".Velarin_Pro@" followed by
  // the host name.
  for (char16_t& c : LProduit)
    if (c == u' ') c = u'_';
  FSuffixeMessageId = u"." + LProduit + u"@" + EnAscii(NomDnsCompletPoste());
}

TEnvoiCourriersHtml::~TEnvoiCourriersHtml() = default;

TCourrierHtml* TEnvoiCourriersHtml::NouveauCourrier(TClasseCourrierHtml AClasse) {
  // The size before the insertion numbers the mail: the first gets 0, the second 1. The batch only
  // grows until it is sent, so a number does not come back before then.
  const String LRacine = FPartieVariable + Format(u"%d", static_cast<int32_t>(FCourriers.size()));
  std::unique_ptr<TCourrierHtml> c = AClasse(u"NouvelleSection" + LRacine);
  c->SetNomMailer(FNomMailer);
  c->SetIdentifiant(LRacine + FSuffixeMessageId);
  FCourriers.push_back(std::move(c));
  // The pointer stays valid when more mails are added, because the list moves the owners and not
  // the mails. It ends when EnvoyerTout empties the list.
  return FCourriers.back().get();
}

TCourrierHtml* TEnvoiCourriersHtml::NouveauCourrierHtml() { return NouveauCourrier(&CreerCourrierHtml); }

TCourrierHtml* TEnvoiCourriersHtml::GetCourriersHtml(int32_t AIndice) const {
  if (AIndice < 0 || AIndice >= NombreCourriersHtml())
    throw EListError(u"Indice de courrier hors limites (%d)", AIndice);
  return FCourriers[AIndice].get();
}

TRef<IProgression> TEnvoiCourriersHtml::GetProgression() const { return FProgression; }

void TEnvoiCourriersHtml::SetProgression(IProgression* AProgression) { FProgression = TRef(AProgression); }

TRef<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresEmail& AParametres, bool APourTest,
                                                 TCustomTraceur* ATraceur, bool APrioritaire,
                                                 ICallbackEMail* ACallback) {
  // The stored method also marks the batch as used. It is set after the completeness check, so a
  // call refused there can be repeated, while one refused later, for instance by the guard,
  // cannot.
  if (FMethodeEnvoiEMail) throw Exception(ChargerRessource(SErreurReentrance));
  try {
    if (AParametres.ParametresIncomplets()) return Erreur(ChargerRessource(SParametresEnvoiEMailsIncomplets));
  } catch (const Exception& e) {
    return Erreur(e.Message());
  }
  FMethodeEnvoiEMail = AParametres.MethodeEnvoiEMail;
  TRef<IConvertisseurEMail> LConvertisseur = AParametres.ConvertisseurEMail;
  TRef<IProtectionEnvoi> LProtection = AParametres.ProtectionEnvoi;
  // Settings without converter cannot send either (nothing would turn the mails into messages).
  if (!LConvertisseur) return Erreur(ChargerRessource(SParametresEnvoiEMailsIncomplets));
  // A test sending may go on with an empty batch.
  if (FCourriers.empty() && !APourTest) return Erreur(ChargerRessource(SAucunCourrierAEnvoyer));
  if (LProtection) {
    bool LAutorise = false;
    LProtection->SetCourriers(&FCourriers);
    {
      // The guard only borrows the address of the list. It is withdrawn on an exception here and
      // on the normal path below, before the answer is looked at, so the guard never keeps it
      // after this step.
      const auto LOublier = SurEchec([&] { LProtection->SetCourriers(nullptr); });
      LAutorise = LProtection->EnvoiAutorise();
    }
    LProtection->SetCourriers(nullptr);
    if (!LAutorise) return Erreur(ChargerRessource(SEnvoiHorsEditeurAnnule));
  }
  TypeCourriersSmtp LCourriers =
      LConvertisseur->Convertir(FCourriers, FMethodeEnvoiEMail->GetExpediteur(), FInhiberCopieCourrier);
  // The flat records now hold what is to be sent, so the HTML mails and their attachments are
  // released before the sending starts.
  FCourriers.clear();
  // The maximum is the index of the last mail, counted from zero: three mails give 2.
  if (FProgression) FProgression->SetValeurMax(static_cast<int32_t>(LCourriers.size()) - 1);
  FMethodeEnvoiEMail->SetProgression(FProgression.Get());
  FMethodeEnvoiEMail->SetTraceur(ATraceur);
  return FMethodeEnvoiEMail->EnvoyerCourriers(LCourriers, ACallback, APrioritaire);
}
