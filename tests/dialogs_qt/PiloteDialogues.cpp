/*
 * Plays scripted entries into the real identification and creation dialogs. Each function hooks
 * its dialog's SurPreparation, and the hook hands the typing to DansLaBoucle, which notes what the
 * dialog shows before using the front entry of the script. The script and the notes belong to the
 * caller and must outlive the returned hook.
 */
#include "PiloteDialogues.h"

#include "CrochetTemporaire.h"
#include "SupportDialogues.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionMotDePasse.h"
#include "dialogs_qt/DialogueIdentification.h"
#include "dialogs_qt/FicheCreationNouvelUtilisateur.h"

TCrochetTemporaire PiloterDialoguesIdentification(std::deque<TSaisieDialogue>* AScript,
                                                  std::vector<TDialogueVu>* AVus) {
  return TCrochetTemporaire(TDlgVerificationMDP::SurPreparation, [AScript, AVus](TDlgVerificationMDP* F) {
    DansLaBoucle([F, AScript, AVus] {
      AVus->push_back({F->GetCaption(), F->PUserName->GetText(), F->focusWidget() == F->EditMotDePasse->LigneQt(),
                       F->GetBoundsRect()});
      // A dialog the script did not expect is cancelled, so its modal loop ends and the test can
      // fail on its counts instead of hanging.
      if (AScript->empty()) {
        Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5));
        return;
      }
      TSaisieDialogue s = AScript->front();
      // Removed before Enter is pressed, so that the next dialog finds its own entry in front.
      AScript->pop_front();
      if (!s.Login.empty()) {
        F->PUserName->SetText(u"");
        Taper(F->PUserName, s.Login);
      }
      Taper(F->EditMotDePasse, s.MotDePasse);
      // Runs after the typing and before Enter, so what it changes applies to this very attempt.
      if (s.PendantDialogue) s.PendantDialogue();
      ToucheEdition(F->EditMotDePasse, Qt::Key_Return);
    });
  });
}

TCrochetTemporaire PiloterDialoguesCreation(std::deque<TSaisieCreation>* AScript, std::vector<TDialogueVu>* AVus) {
  return TCrochetTemporaire(TFicheCreationNouvelUtilisateur::SurPreparation,
                            [AScript, AVus](TFicheCreationNouvelUtilisateur* F) {
                              DansLaBoucle([F, AScript, AVus] {
                                // The Login member carries the last name here, and the focus is
                                // not looked at.
                                AVus->push_back({F->GetCaption(), F->EditNom->GetText(), false});
                                if (AScript->empty()) {
                                  Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5));
                                  return;
                                }
                                const TSaisieCreation s = AScript->front();
                                AScript->pop_front();
                                // The password goes into both fields so that the confirmation
                                // matches. Each field is emptied first, as Taper only sends
                                // characters.
                                for (auto [E, t] : {std::pair<TCustomEdit*, const String*>{F->EditNom, &s.Nom},
                                                    {F->EditPrenom, &s.Prenom},
                                                    {F->EditLogin, &s.Login},
                                                    {F->EditMotDePasse, &s.MotDePasse},
                                                    {F->EditMotDePasseConf, &s.MotDePasse}}) {
                                  E->SetText(u"");
                                  Taper(E, *t);
                                }
                                Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
                                // Refused by the rules: the dialog stays open; the script gives up rather than wait.
                                if (F->GetModalResult() == mrNone) Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5));
                              });
                            });
}
