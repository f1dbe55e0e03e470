/*
 * Decides what happens when an assertion fails: hand it to the standard handler, break into a
 * debugger, or ask the developer. GestionAssertion is the entry point; it picks the option for the
 * current thread, builds the texts with TextesAssertion and puts the question through an installed
 * callback or the message boxes. One shared state holds the silenced places and the callback, and
 * its mutex guards both, since assertions can fail on several threads.
 */
#include "DebugBreakPoint.h"

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <csignal>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "application/TraceSysteme.h"
#include "application_qt/BouclePrincipaleQt.h"
#include "base/Assertion.h"
#include "base/Format.h"
#include "base/OptionsLibrairies.h"
#include "drawing/PontQt.h"
#include "system/KVPath.h"

namespace {

struct TEtatAssertions {
  std::mutex Verrou;
  std::set<const void*> Ignorees;
  TQuestionAssertion Question;
};

// A function-local static, built on first use, so an assertion that fails during static
// initialisation still finds a valid state.
TEtatAssertions& Etat() {
  static TEtatAssertions LEtat;
  return LEtat;
}

// Without a QCoreApplication there is no GUI thread to compare with, so any caller counts as the
// main one.
bool ThreadPrincipal() {
  QCoreApplication* a = QCoreApplication::instance();
  return a == nullptr || QThread::currentThread() == a->thread();
}

String SansBlancs(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return String(ATexte.substr(d, f - d));
}

// The message boxes: the question, with the confirmation of "Tjs ignorer" and
// the refusal of "Arrêter (INT3)" without a debugger, each asking again.
TypeReponseAssertion DemanderActionAssertion(StringView ATitre, StringView ACorps, StringView AConfirmation) {
  // Boxes need a QApplication and its own thread. Elsewhere the answer is raContinuer, so a
  // dialogue option on a worker thread asks nothing.
  if (QApplication::instance() == nullptr || !ThreadPrincipal()) return TypeReponseAssertion::raContinuer;
  for (;;) {
    QMessageBox b(QMessageBox::Critical, ChaineVersQString(ATitre), ChaineVersQString(ACorps));
    QPushButton* LArreter = b.addButton(QStringLiteral("Arrêter (INT3)"), QMessageBox::YesRole);
    QPushButton* LContinuer = b.addButton(QStringLiteral("Continuer"), QMessageBox::NoRole);
    QPushButton* LIgnorer = b.addButton(QStringLiteral("Tjs ignorer"), QMessageBox::RejectRole);
    b.setDefaultButton(LContinuer);
    {
      const TConnexionFinApplication LArret(b, [&b] { b.reject(); });
      b.exec();
    }
    // Qt takes the single RejectRole button as the escape button, so Escape also leads to this
    // confirmation.
    if (b.clickedButton() == LIgnorer) {
      const QString LTexte =
          ChaineVersQString(String(AConfirmation) + u"\r\n\r\n(Cliquez sur \"Non\" pour revenir à l'écran précédent)");
      if (QMessageBox::question(nullptr, QStringLiteral("Confirmation"), LTexte) == QMessageBox::Yes)
        return TypeReponseAssertion::raToujoursIgnorer;
      continue;
    }
    if (b.clickedButton() == LArreter) {
      if (DebuggerPresent()) return TypeReponseAssertion::raArreter;
      QMessageBox::critical(nullptr, QStringLiteral("Opération impossible"),
                            ChaineVersQString(Format(u"Aucun débugger n'a été détecté.\r\nVeuiller attacher un "
                                                     u"debugger au processus actuel.\r\n\r\n%s (%d)",
                                                     TPath::CheminExecutable(), static_cast<int32_t>(getpid()))));
      continue;
    }
    // Also the result when the box was rejected from code, since no button was clicked then.
    return TypeReponseAssertion::raContinuer;
  }
}

void Arreter() {
  // Untraced, SIGTRAP would by default end the process, hence the test.
  if (DebuggerPresent()) std::raise(SIGTRAP);
}

}  // namespace

bool DebuggerPresent() {
  std::ifstream f("/proc/self/status");
  // The number starts after the 10 characters of the label; stol skips the tab. A tracer id of 0
  // means that no debugger is attached.
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("TracerPid:", 0) == 0) return std::stol(l.substr(10)) != 0;
  return false;
}

TypeTextesAssertion TextesAssertion(StringView AMessage, StringView AFichier, int32_t ALigne) {
  TypeTextesAssertion t;
  const String LLieu = Format(u"%s (ligne %d)", TPath::NomFichier(AFichier), ALigne);
  // The trimmed copy serves to tell a blank message from a real one; the title and the body keep
  // the text as received.
  const String LMessage = SansBlancs(AMessage);
  String LSecond;
  if (!LMessage.empty()) {
    t.Titre = AMessage == u"Echec de l'assertion" ? String(AMessage) : u"Assertion non valide : "_s + String(AMessage);
    LSecond = AMessage;
  } else {
    t.Titre = u"Assertion non valide : "_s + LLieu;
    LSecond = u"(Aucun message)";
  }
  t.Corps = LLieu + u"\r\n\r\n" + LSecond;
  t.Confirmation =
      Format(u"Etes vous certains de vouloir désactiver cette assertion ?\r\n\r\n%s\r\nLigne : %d", AFichier, ALigne);
  return t;
}

void OublierAssertionsIgnorees() {
  TEtatAssertions& e = Etat();
  std::lock_guard LVerrou(e.Verrou);
  e.Ignorees.clear();
}

void DefinirQuestionAssertion(TQuestionAssertion AQuestion) {
  TEtatAssertions& e = Etat();
  std::lock_guard LVerrou(e.Verrou);
  e.Question = std::move(AQuestion);
}

void GestionAssertion(StringView AMessage, const char* AFichier, int32_t ALigne, const void* AAdresse) {
  const TypeOptionsAssertions& o = OptionsLibrairies().assertions;
  const TypeOptionAssert LOption = ThreadPrincipal() ? o.OptionAssertThreadPrincipal : o.OptionAssertAutreThread;
  TEtatAssertions& e = Etat();
  if (LOption == cAssertStd) {
    AssertionStandard(AMessage, AFichier, ALigne, AAdresse);
    return;
  }
  if (LOption == cAssertDialogue) {
    TQuestionAssertion LQuestion;
    {
      // The callback is copied and the lock released before asking: the boxes run an event loop,
      // and another assertion failing there would block on this non-recursive mutex.
      std::lock_guard LVerrou(e.Verrou);
      if (e.Ignorees.contains(AAdresse)) return;
      LQuestion = e.Question;
    }
    const String LFichier = Utf8VersChaine(AFichier != nullptr ? AFichier : "");
    if (DebuggerPresent()) OutputDebugString(Format(u"Assertion non valide %s(%d) :%s", LFichier, ALigne, AMessage));
    const TypeTextesAssertion t = TextesAssertion(AMessage, LFichier, ALigne);
    const TypeReponseAssertion r = LQuestion ? LQuestion(t.Titre, t.Corps, t.Confirmation)
                                             : DemanderActionAssertion(t.Titre, t.Corps, t.Confirmation);
    if (r == TypeReponseAssertion::raToujoursIgnorer) {
      std::lock_guard LVerrou(e.Verrou);
      e.Ignorees.insert(AAdresse);
    }
    if (r != TypeReponseAssertion::raArreter) return;
  }
  // Reached by raArreter and by the options other than cAssertStd and cAssertDialogue.
  Arreter();
}
