/*
 * Turns a message request into a dialog box, shows it and returns the box's answer. The request's
 * button bits are translated first, then the kind selects a box class, created under the active
 * usable form. With a caller's control the box is built around it; otherwise the text, stacking
 * choice and delay reach the box through the interfaces it supports. Scope guards do the cleanup,
 * so it also happens when an exception passes. Help messages are looked up by key: a replaceable
 * factory makes their dialog and a JSON resource gives their title.
 */
#include "GestionMessageSimpleSkin.h"

#include <QPointer>
#include <algorithm>

#include "base/DictionnaireExtensions.h"
#include "base/Ressources.h"
#include "base/SortieDePortee.h"
#include "controls/BoiteDeDialogue.h"
#include "controls/Messages.h"
#include "controls/MessagesNCheckBox.h"
#include "controls/RoutinesFiches.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "serialization/Json.h"

namespace {

// Bits 2 and 3 and no other: 4 + 8 = 12.
constexpr uint16_t CBoutonsValiderAnnuler = 12;
constexpr uint8_t CTypeVariableOptionsMrFiche = 18;

// The static is built on the first call, so a factory can be installed or read whatever the order
// in which other globals are initialised.
TFabriqueDialogueAide& FabriqueDialogueAide() {
  static TFabriqueDialogueAide LFabrique;
  return LFabrique;
}

// The box of a kind, around a control of the caller's.
TKVCustomBoiteDeDialogue* BoiteAvecControle(TComponent* AOwner, uint8_t AGenre, TKVBDBoutons ABoutons,
                                            const String& ATitre, TControl* AControle) {
  // Only the help kind and the general box take the title, and only the confirmation and general
  // boxes take the buttons.
  switch (AGenre) {
    case gmsInformation:
    case gmsErreur:
      return Creer<TKVInformation>(AOwner, AControle);
    case gmsConfirmation:
      return Creer<TKVConfirmation>(AOwner, ABoutons, AControle);
    case gmsMrFiche:
      return Creer<TKVMrFiche>(AOwner, ATitre, AControle);
    default:
      return Creer<TKVBoiteDeDialogueGenerale>(AOwner, ABoutons, ATitre, AControle);
  }
}

// The box of a kind around the check-box frame, delayed or not.
template <class TInformation, class TConfirmation, class TGenerale>
TKVCustomBoiteDeDialogue* BoiteNCheckBox(TComponent* AOwner, uint8_t AGenre, TKVBDBoutons ABoutons,
                                         const String& ATitre) {
  // The help kind has no case of its own here and gets the general box. The information and
  // confirmation boxes are made without a title; AfficherBoiteNCheckBox gives it to them
  // afterwards.
  switch (AGenre) {
    case gmsInformation:
    case gmsErreur:
      return Creer<TInformation>(AOwner, TKVBDBoutons{});
    case gmsConfirmation:
      return Creer<TConfirmation>(AOwner, ABoutons);
    default:
      return Creer<TGenerale>(AOwner, ABoutons, ATitre);
  }
}

// Fills the frame, shows the box and answers its button; the box goes unless left to itself.
int32_t AfficherBoiteNCheckBox(TKVCustomBoiteDeDialogue* ABoite, const String& ATexte, const String& ATitre,
                               uint8_t AGenre, bool ALargeurAuto, bool ALiberer, uint8_t AEmpilement, bool AHtml,
                               int32_t ADelai) {
  // The box may be destroyed while it shows. The guarded pointer is then null and the delete below
  // does nothing, instead of freeing the box twice.
  QPointer<TKVCustomBoiteDeDialogue> LBoite(ABoite);
  const auto LLiberer = SurSortie([&] {
    if (ALiberer) delete LBoite.data();
  });
  // Any other value leaves the box's own stacking setting as it is.
  if (AEmpilement == CEmpilementImmediat || AEmpilement == CEmpilementEnAttente)
    if (auto E = InterfaceDe<IGestionEmpilable>(ABoite)) E->SetEmpilable(AEmpilement == CEmpilementEnAttente);
  if (ALargeurAuto) ABoite->DefinirTailleControle(LargeurAutomatiqueMessage(ATexte, ATitre), ABoite->GetHeight());
  if (ADelai != 0)
    if (auto D = InterfaceDe<IDelai>(ABoite)) D->SetDelai(ADelai);
  if (auto I = InterfaceDe<INCheckBoxable>(ABoite)) {
    // The other kinds received their title when they were created.
    if (AGenre == gmsInformation || AGenre == gmsConfirmation || AGenre == gmsErreur) I->SetTitreMessage(ATitre);
    // Set before the text, so that the text arrives with its mode already chosen.
    if (AHtml) I->SetDisplayHTML(true);
    I->SetTexteMessage(ATexte);
  }
  if (TGestionMessageSimpleSkin::SurBoiteCreee) TGestionMessageSimpleSkin::SurBoiteCreee(ABoite);
  // The answer is computed before the guard runs, so deleting the box cannot disturb it.
  return ABoite->Afficher(ALiberer);
}

TComponent* ProprietaireBoite() { return FicheActiveUtilisable(nullptr); }

}  // namespace

// Walks the bits by position; entries holding KVBAucun are skipped and bits above 8 are ignored.
// Position 3 depends on the whole request: 12 gives KVBCancel and KVBOK, while 11 (1 + 2 + 8)
// gives KVBYes, KVBNo and KVBFermer.
TKVBDBoutons BoutonsDeMessage(TypeBoutonsMessageSimple ABoutons) {
  TKVBDBoutons r;
  const TKVBDBouton LParPosition[] = {
      KVBYes,      KVBNo,      KVBCancel, ABoutons == CBoutonsValiderAnnuler ? KVBOK : KVBFermer, KVBRetry, KVBAucun,
      KVBYesToAll, KVBNoToAll, KVBAucun};
  for (size_t i = 0; i < std::size(LParPosition); ++i)
    if ((ABoutons & (1u << i)) != 0 && LParPosition[i] != KVBAucun) r.Include(LParPosition[i]);
  return r;
}

// Keeps the widest result. A line measuring 400 gives 430, while one measuring 200 gives 230 and
// leaves the minimum of 300 in place.
int32_t LargeurAutomatiqueMessage(StringView ATexte, StringView ATitre) {
  int32_t W = 300;
  TFont LPolice;
  InitialiserPolice(&LPolice, TFontStyles{}, 9, clWindowText);
  LPolice.SetName(u"Arial");
  String LTexte(ATexte);
  // Lines are cut at the line feed alone, so a carriage return left in would be measured as part
  // of its line.
  std::erase(LTexte, u'\r');
  // The last line has no line feed, so the end of the text closes it. With "ab\ncd" (size 5) the
  // pieces start at 0 and 3, then the start becomes 6 and the loop ends. An empty text makes one
  // pass over an empty line.
  for (size_t LDebut = 0; LDebut <= LTexte.size();) {
    size_t LFin = LTexte.find(u'\n', LDebut);
    if (LFin == String::npos) LFin = LTexte.size();
    W = std::max(W, LargeurTexteSelonPolice(LPolice, StringView(LTexte).substr(LDebut, LFin - LDebut)) + 30);
    LDebut = LFin + 1;
  }
  // The same font serves for both measures, so bold must come after the lines, which are measured
  // in regular weight.
  LPolice.SetStyle(TFontStyles{fsBold});
  return std::max(W, LargeurTexteSelonPolice(LPolice, ATitre) + 30);
}

// ---------------------------------------------------------------------------

TGestionMessageSimpleSkin::TGestionMessageSimpleSkin(bool AAutoLiberation, int32_t AParametre)
    : TImplemente(AAutoLiberation), FParametre(AParametre) {}

// When AControle is given, the control is the content: ATexte, ALargeurAuto, AEmpilement and AHtml
// are not used on that path.
int32_t TGestionMessageSimpleSkin::AfficherMessage(bool AAfficher, const String& ATexte, const String& ATitre,
                                                   uint8_t AGenre, TypeBoutonsMessageSimple ABoutons,
                                                   TControl* AControle, bool ALargeurAuto, bool ALiberer,
                                                   uint8_t AEmpilement, bool AHtml) {
  // No box is made: the answer is worked out from the kind and the buttons alone.
  if (!AAfficher) return ReponseSansAffichage(AGenre, ABoutons);
  const TKVBDBoutons LBoutons = BoutonsDeMessage(ABoutons);
  TComponent* LProprietaire = ProprietaireBoite();
  if (AControle != nullptr) {
    // The control goes back where it was, whatever happens.
    const TAlign LAlign = AControle->GetAlign();
    TWinControl* LParent = AControle->GetParent();
    // Both the control and the box can disappear while the box is open, so the guard checks or
    // deletes them through guarded pointers.
    QPointer<TControl> LControle(AControle);
    QPointer<TKVCustomBoiteDeDialogue> LBoite;
    // Set up before the box is created, so that a failing creation still gives the control back.
    // The control leaves the box before the box is deleted; as its child it would be destroyed
    // with it.
    const auto LRendre = SurSortie([&] {
      if (LControle) {
        LControle->SetParent(LParent);
        LControle->SetAlign(LAlign);
      }
      if (ALiberer) delete LBoite.data();
    });
    LBoite = BoiteAvecControle(LProprietaire, AGenre, LBoutons, ATitre, AControle);
    if (SurBoiteCreee) SurBoiteCreee(LBoite);
    return LBoite->Afficher(ALiberer);
  }
  TKVCustomBoiteDeDialogue* B =
      BoiteNCheckBox<TKVInformationNCheckBox, TKVConfirmationNCheckBox, TKVSkinBoiteDeDialogueNCheckBox>(
          LProprietaire, AGenre, LBoutons, ATitre);
  return AfficherBoiteNCheckBox(B, ATexte, ATitre, AGenre, ALargeurAuto, ALiberer, AEmpilement, AHtml, 0);
}

int32_t TGestionMessageSimpleSkin::AfficherMessageAvecDelai(const String& ATexte, const String& ATitre, int32_t ADelai,
                                                            uint8_t AGenre, TypeBoutonsMessageSimple ABoutons,
                                                            bool ALiberer, uint8_t AEmpilement, bool AHtml) {
  TKVCustomBoiteDeDialogue* B = BoiteNCheckBox<TKVInformationNCheckBoxAvecDelai, TKVConfirmationNCheckBoxAvecDelai,
                                               TKVSkinBoiteDeDialogueNCheckBoxAvecDelai>(
      ProprietaireBoite(), AGenre, BoutonsDeMessage(ABoutons), ATitre);
  // The width is never computed for a delayed message; the box keeps its own.
  return AfficherBoiteNCheckBox(B, ATexte, ATitre, AGenre, false, ALiberer, AEmpilement, AHtml, ADelai);
}

// ---------------------------------------------------------------------------

void DefinirFabriqueDialogueAide(TFabriqueDialogueAide AFabrique) { FabriqueDialogueAide() = std::move(AFabrique); }

int32_t TMonsieurFiche::Afficher(StringView ACle) {
  if (ACle.empty()) return 0;
  try {
    // Works on a copy, so installing another factory while the dialog is open does not destroy the
    // one being run.
    const TFabriqueDialogueAide LFabrique = FabriqueDialogueAide();
    if (!LFabrique) return 0;
    TComponent* LProprietaire = FicheActiveUtilisable(nullptr);
    QPointer<TKVCustomBoiteDeDialogue> LBoite(LFabrique(ACle, LProprietaire));
    if (!LBoite) return 0;
    // Deletes the dialog on every way out, including an exception; if it has already gone, the
    // pointer is null.
    const auto LLiberer = SurSortie([&] { delete LBoite.data(); });
    return LBoite->Afficher(true);
  } catch (const Exception&) {
    return 0;
  }
}

// An absent or empty resource, unreadable JSON and a missing title all end in an empty string.
String TMonsieurFiche::Titre(StringView ACle) {
  try {
    // The view built below copies nothing; this shared pointer keeps the bytes alive while they
    // are decoded.
    const std::shared_ptr<const TBytes> LOctets = TrouverRessource(ACle, u"RT_HTML");
    if (!LOctets || LOctets->empty()) return String();
    const String LTexte =
        Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LOctets->data()), LOctets->size()));
    const std::unique_ptr<TJSONObject> LObjet = TJSONUtilitaire::Parse(LTexte);
    String LTitre;
    if (LObjet && TJSONUtilitaire::GetString(LObjet.get(), u"titre", LTitre, -1)) return LTitre;
  } catch (const Exception&) {
    // a help message that cannot be read has no title
  }
  return String();
}

// The result says whether the member exists with the expected kind, not whether its text is a
// valid number: "abc" gives True with 0.
bool LireOptionsMrFiche(const TJSONObject* AObjet, StringView ANom, uint32_t& AOptions) {
  AOptions = 0;
  String LTexte;
  if (!TJSONUtilitaire::GetVariable(AObjet, ANom, CTypeVariableOptionsMrFiche, LTexte)) return false;
  // Ten digits at most keep the sum far below the 64-bit limit, so the range test after the loop
  // is reliable: "4294967295" is kept and "4294967296" leaves 0. Eleven characters leave 0 even
  // when they are leading zeros.
  if (!LTexte.empty() && LTexte.size() <= 10 &&
      std::ranges::all_of(LTexte, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    uint64_t v = 0;
    for (char16_t c : LTexte) v = v * 10 + static_cast<uint64_t>(c - u'0');
    if (v <= 0xFFFFFFFFu) AOptions = static_cast<uint32_t>(v);
  }
  return true;
}

// ---------------------------------------------------------------------------

void InscrireServiceMessageSimple() {
  // The handler is made first because the stack is built on it; only the stack is registered.
  auto LSkin = NouveauRef<TGestionMessageSimpleSkin>(true, 1);
  auto LPile = NouveauRef<TPileGestionMessageSimple>(true, LSkin.Get());
  TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::IID,
                                                     static_cast<IPileGestionMessageSimple*>(LPile.Get()));
  auto LAide = NouveauRef<TMonsieurFiche>(true);
  TSingletonDictionnaireExtensions::AjouterExtension(IMonsieurFiche::IID, static_cast<IMonsieurFiche*>(LAide.Get()));
}

// Each service is removed only if it is known, so a second call, or a call without registration,
// does nothing.
void RetirerServiceMessageSimple() {
  TDictionnaireExtensions& D = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  if (D.Connait(IPileGestionMessageSimple::IID)) D.SupprimerExtension(IPileGestionMessageSimple::IID);
  if (D.Connait(IMonsieurFiche::IID)) D.SupprimerExtension(IMonsieurFiche::IID);
}
