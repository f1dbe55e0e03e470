/*
 * Builds form rows from code by giving controls their parent, bounds and alignment, and wraps a
 * few desktop services. TEmpileurControles carries a running top from one control to the next, and
 * AjouterLigneSaisie nests a second one in a row panel to stack a label and its field. The
 * keyboard test and the trace opening each consult a replaceable function first and fall back to
 * the desktop when it is empty.
 */
#include "OutilsFiches.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <utility>

#include "ControlesStandard.h"
#include "Label.h"
#include "SkinPanel.h"
#include "base/Progression.h"
#include "base/SortieDePortee.h"
#include "drawing/CouleursControles.h"
#include "platform/DossiersProgramme.h"
#include "system/ExecuterShell.h"

namespace {
std::function<bool()>& GShiftEtCtrl() {
  static std::function<bool()> LFonction;
  return LFonction;
}
}  // namespace

bool ShiftEtCtrlTenus() {
  if (GShiftEtCtrl()) return GShiftEtCtrl()();
  // The mask drops other flags, such as the keypad's, then the equality demands exactly the pair:
  // Shift+Ctrl+Alt fails, as does Shift alone.
  const Qt::KeyboardModifiers LTenus = QGuiApplication::queryKeyboardModifiers() &
                                       (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  return LTenus == (Qt::ShiftModifier | Qt::ControlModifier);
}

// The old function is kept while the new one takes its place, so nested instances must end in
// reverse order of creation to restore properly.
TShiftEtCtrlTemporaire::TShiftEtCtrlTemporaire(std::function<bool()> ATenus)
    : FPrecedent(std::exchange(GShiftEtCtrl(), std::move(ATenus))) {}

TShiftEtCtrlTemporaire::~TShiftEtCtrlTemporaire() { GShiftEtCtrl() = std::move(FPrecedent); }

void TEmpileurControles::Placer(TControl* AControle, const char* ANom, int32_t AHauteur) {
  AControle->SetName(Utf8VersChaine(ANom));
  AControle->SetParent(FParent);
  // Top-aligned controls keep the order of their tops: each new one goes below the others.
  FRang += 10000;
  // The top is a rank rather than a place: 10000 for the first control, 20000 for the second.
  // Alignment is set last, once bounds and margins are in place.
  AControle->SetBounds(FMarges.Left, FRang, FParent->GetClientWidth() - FMarges.Left - FMarges.Right, AHauteur);
  AControle->SetMargins(FMarges);
  AControle->SetAlignWithMargins(true);
  AControle->SetAlign(alTop);
}

void EmpilerDansLOrdre(std::initializer_list<TControl*> AControles) {
  // For three controls the tops given are -4, -3 and -2: negative, hence above siblings placed at
  // 0 or lower down.
  int32_t LRang = -static_cast<int32_t>(AControles.size()) - 1;
  for (TControl* C : AControles) C->SetTop(LRang++);
}

int32_t BasDesControles(const TWinControl* AParent) {
  int32_t LBas = 0;
  for (const QObject* O : AParent->children()) {
    const auto* C = dynamic_cast<const TControl*>(O);
    // Qt children may include objects that are not controls. With nothing left to count the result
    // is 0; a control at top 20, height 22, with a bottom margin of 1, gives 43.
    if (C == nullptr || !C->GetVisible() || C->GetAlign() != alTop) continue;
    const int32_t b = C->GetTop() + C->GetHeight() + (C->GetAlignWithMargins() ? C->GetMargins().Bottom : 0);
    if (b > LBas) LBas = b;
  }
  return LBas;
}

TKVSkinPanel* CreerPanneauFiche(TComponent* AOwner) {
  auto* P = Creer<TKVSkinPanel>(AOwner);
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetShowCaption(false);
  P->SetCouleurDynamique(CouleurFondSkin);
  return P;
}

TKVSkinPanel* CreerPanneauFiche(TWinControl* AParent, StringView ANom, TAlign AAlign, int32_t ATaille) {
  TKVSkinPanel* P = CreerPanneauFiche(AParent);
  P->SetName(ANom);
  P->SetParent(AParent);
  // ATaille sets the one dimension the alignment leaves free; with alNone or another alignment it
  // is ignored.
  if (AAlign == alTop || AAlign == alBottom)
    P->SetHeight(ATaille);
  else if (AAlign == alLeft || AAlign == alRight)
    P->SetWidth(ATaille);
  if (AAlign != alNone) P->SetAlign(AAlign);
  return P;
}

TLigneSaisie AjouterLigneSaisie(TEmpileurControles& AEmpileur, const char* ANomPanneau, const char* ANomLibelle,
                                StringView ALibelle, TControl* AControle, const char* ANomControle) {
  TKVSkinPanel* P = CreerPanneauFiche(AEmpileur.Parent());
  // 42 is provisional: it matches a label of 16 and a field of 22 with 1 above and below each. The
  // height is set again at the end from where the controls really finish.
  AEmpileur.Placer(P, ANomPanneau, 42);
  TEmpileurControles LLigne(P, TMargins{0, 1, 0, 1});
  auto* L = LLigne.Ajouter<TKVLabel>(ANomLibelle, 16);
  L->SetCaption(ALibelle);
  L->SetAutoSize(false);
  AControle->SetParent(P);
  LLigne.Placer(AControle, ANomControle, AControle->GetHeight() > 0 ? AControle->GetHeight() : 22);
  P->SetHeight(BasDesControles(P));
  return {P, L};
}

TKVButton* CreerBoutonFiche(TWinControl* AParent, const char* ANom, StringView ACaption) {
  auto* B = Creer<TKVButton>(AParent);
  B->SetName(Utf8VersChaine(ANom));
  B->SetParent(AParent);
  B->SetCaption(ACaption);
  return B;
}

TKVButton* CreerBoutonFiche(TWinControl* AParent, StringView ANom, StringView ACaption) {
  auto* B = Creer<TKVButton>(AParent);
  B->SetName(ANom);
  B->SetParent(AParent);
  B->SetCaption(ACaption);
  return B;
}

void AlignerBoutons(std::initializer_list<TKVButton*> ABoutons, bool ADroite) {
  // Must come before the parent is read from the first button; the others are placed by that same
  // parent's size.
  if (ABoutons.size() == 0) return;
  const TWinControl* LParent = (*ABoutons.begin())->GetParent();
  // From the right, in a parent 300 wide with two buttons of 80, X starts at 292, the last button
  // goes to 212 and the one before it to 126. Hidden buttons leave no gap.
  int32_t X = ADroite ? LParent->GetClientWidth() - 8 : 8;
  auto Placer = [&](TKVButton* B) {
    if (!B->GetVisible()) return;
    const int32_t Y = (LParent->GetClientHeight() - B->GetHeight()) / 2;
    if (ADroite) {
      X -= B->GetWidth();
      B->SetBounds(X, Y, B->GetWidth(), B->GetHeight());
      X -= 6;
    } else {
      B->SetBounds(X, Y, B->GetWidth(), B->GetHeight());
      X += B->GetWidth() + 6;
    }
  };
  if (ADroite)
    for (auto i = std::rbegin(ABoutons); i != std::rend(ABoutons); ++i) Placer(*i);
  else
    for (TKVButton* B : ABoutons) Placer(B);
}

TKVLabel* CreerLibelleFiche(TWinControl* AParent, StringView ACaption) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetParent(AParent);
  L->SetCaption(ACaption);
  return L;
}

TKVLabel* CreerLibelleFiche(TWinControl* AParent, StringView ANom, StringView ACaption, int32_t X, int32_t Y) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  L->SetParent(AParent);
  L->SetCaption(ACaption);
  L->SetLeft(X);
  L->SetTop(Y);
  return L;
}

void AvecFenetreAttente(StringView ATitre, const std::function<void()>& AAction) {
  TRef<IProgression> LFenetre;
  if (TRef<IFabriqueProgression> LFabrique = CreerFabriqueProgressionPatience())
    LFenetre = LFabrique->CreerProgression(TKVPatienceOptions{KVPOInfinie}, String(ATitre));
  if (LFenetre) LFenetre->Afficher();
  // Set up before AAction so that an exception also hides the window on its way to the caller.
  // Without a factory or a window the action still runs.
  const auto LMasquer = SurSortie([&] {
    if (LFenetre) LFenetre->Masquer();
  });
  AAction();
}

namespace {
std::function<void(StringView)>& GOuvertureTrace() {
  static std::function<void(StringView)> LFonction;
  return LFonction;
}
}  // namespace

String CreerFichierTracePrive(StringView ANom) {
  const std::string LDossier = DossierSpecial(TypeDossierSpecial::dsEtatUtilisateur) + "/orvik-traces";
  std::error_code e;
  // Passing e keeps a failure here from throwing; DossierPrive then decides whether the folder can
  // be used.
  std::filesystem::create_directories(std::filesystem::path(LDossier).parent_path(), e);
  int LErreur = 0;
  if (!DossierPrive(LDossier, LErreur)) return {};
  const std::string LChemin = LDossier + "/" + ChaineVersUtf8(ANom);
  // Emptied first: the old file goes, a new one is made exclusively.
  ::unlink(LChemin.c_str());
  // The result of unlink is not tested: having no old file is normal, and if one remains O_EXCL
  // makes this open fail, giving an empty string. The descriptor is closed at once, so the caller
  // reopens the file by the returned path.
  const int fd = ::open(LChemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  ::close(fd);
  return Utf8VersChaine(LChemin);
}

void OuvrirFichierTrace(StringView AChemin) {
  if (GOuvertureTrace())
    GOuvertureTrace()(AChemin);
  else
    ExecuterShell(AChemin, u"open");
}

// Works like TShiftEtCtrlTemporaire, with the same rule for nested instances; an empty AOuvrir
// brings the desktop's opening back for the lifetime.
TOuvertureTraceTemporaire::TOuvertureTraceTemporaire(std::function<void(StringView)> AOuvrir)
    : FPrecedente(std::exchange(GOuvertureTrace(), std::move(AOuvrir))) {}

TOuvertureTraceTemporaire::~TOuvertureTraceTemporaire() { GOuvertureTrace() = std::move(FPrecedente); }
