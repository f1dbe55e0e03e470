#include "GestionRapportErreurAppGraphique.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "application_qt/BouclePrincipaleQt.h"
#include "assistance/ServiceRapportErreur.h"
#include "base/BoucleApplication.h"
#include "base/MessageSimple.h"

namespace {

QString VersQt(StringView ATexte) { return QString::fromStdU16String(std::u16string(ATexte)); }

QLabel* Etiquette(const String& ATexte, QWidget* AParent) {
  auto* LEtiquette = new QLabel(VersQt(ATexte), AParent);
  LEtiquette->setTextFormat(Qt::PlainText);
  LEtiquette->setWordWrap(true);
  return LEtiquette;
}

QPushButton* Bouton(const TChaineRessource& ALibelle, const char* ANom, QWidget* AParent) {
  auto* LBouton = new QPushButton(VersQt(ChargerRessource(ALibelle)), AParent);
  LBouton->setObjectName(QString::fromLatin1(ANom));
  return LBouton;
}

}  // namespace

TGestionRapportErreurAppGraphique::TGestionRapportErreurAppGraphique(IInformationApplication* AInformation,
                                                                     TRef<ISessionsClientsHttp> ASessions,
                                                                     TypeClassesException AClassesIgnorees,
                                                                     TypeClassesException AClassesInformation)
    : TGestionRapportErreur(AInformation, std::move(ASessions), std::move(AClassesIgnorees),
                            std::move(AClassesInformation)) {
  // lint-permis(crochet-hors-installation): the manager handles the loop's errors for its lifetime (bound to it).
  TBoucleApplication::SurException = [this](const Exception& E) { TraiterException(nullptr, E); };
}

TGestionRapportErreurAppGraphique::~TGestionRapportErreurAppGraphique() {
  // lint-permis(crochet-hors-installation): taken back with the manager.
  TBoucleApplication::SurException = nullptr;
}

void TGestionRapportErreurAppGraphique::TraiterException(void*, const Exception& AException) {
  switch (Classer(AException)) {
    case 2:
      return;
    case 1:
      if (!AException.Message().empty())
        AfficherInformation(AException.Message(), ChargerRessource(STitreErreurSurvenue));
      return;
    default:
      break;
  }
  // A box shown from inside another one keeps its own exception, and gives the other's back.
  const bool LPresenteAvant = std::exchange(FExceptionPresente, true);
  TypeExceptionRetenue LAvant = std::exchange(
      FException,
      TypeExceptionRetenue{AException.ClassName(), AException.Message(), Sources.AdresseErreur(), MaintenantMs()});
  struct TRestauration {
    TGestionRapportErreurAppGraphique* F;
    bool PresenteAvant;
    TypeExceptionRetenue& Avant;
    ~TRestauration() {
      F->FException = std::move(Avant);
      F->FExceptionPresente = PresenteAvant;
    }
  } LRestauration{this, LPresenteAvant, LAvant};

  QDialog LBoite(QApplication::activeWindow());
  LBoite.setObjectName(QString::fromLatin1(CNomBoiteErreur));
  LBoite.setWindowTitle(VersQt(ChargerRessource(STitreErreurSurvenue)));
  auto* LColonne = new QVBoxLayout(&LBoite);
  LColonne->addWidget(Etiquette(AException.Message(), &LBoite));
  auto* LBoutons = new QHBoxLayout();
  LBoutons->addStretch();
  QPushButton* LFermer = Bouton(SBoutonFermer, CNomBoutonFermer, &LBoite);
  QPushButton* LRapport = Bouton(SBoutonEnvoyerRapport, CNomBoutonRapport, &LBoite);
  LBoutons->addWidget(LFermer);
  LBoutons->addWidget(LRapport);
  LColonne->addLayout(LBoutons);
  QObject::connect(LFermer, &QPushButton::clicked, &LBoite, &QDialog::reject);
  QObject::connect(LRapport, &QPushButton::clicked, &LBoite, [this, &LBoite] {
    SurBoutonEnvoyerRapport(&LBoite);
    LBoite.accept();
  });
  LFermer->setDefault(true);
  LBoite.setMinimumWidth(360);
  LBoite.adjustSize();
  const TConnexionFinApplication LArret(LBoite, [&LBoite] { LBoite.reject(); });
  LBoite.exec();
}

String TGestionRapportErreurAppGraphique::Apercu(StringView ACommentaire) {
  try {
    const std::string LOctets =
        CreerRapport(FException.Adresse)
            ->GenererXml(Rassembler(FException.NomClasse, FException.Message, 0, FException.MomentMs, 1, ACommentaire));
    // The bytes as they leave, unformatted: formatting would trim the texts.
    return Utf8VersChaine(LOctets);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    return {};
  }
}

void TGestionRapportErreurAppGraphique::SurBoutonEnvoyerRapport(QWidget* ABoite) {
  QDialog LSaisie(ABoite);
  LSaisie.setObjectName(QString::fromLatin1(CNomSaisieRapport));
  LSaisie.setWindowTitle(VersQt(ChargerRessource(STitreEnvoiRapport)));
  auto* LColonne = new QVBoxLayout(&LSaisie);
  LColonne->addWidget(Etiquette(ChargerRessource(SExplicationCirconstances), &LSaisie));
  QLabel* LLibelle = Etiquette(ChargerRessource(SComplementInformations), &LSaisie);
  auto* LCommentaire = new QPlainTextEdit(&LSaisie);
  LCommentaire->setObjectName(QString::fromLatin1(CNomCommentaire));
  LLibelle->setBuddy(LCommentaire);
  LColonne->addWidget(LLibelle);
  LColonne->addWidget(LCommentaire);
  // What leaves, as it will leave: the user sees every value before sending.
  LColonne->addWidget(Etiquette(ChargerRessource(SContenuRapport), &LSaisie));
  auto* LApercu = new QPlainTextEdit(&LSaisie);
  LApercu->setObjectName(QString::fromLatin1(CNomApercu));
  LApercu->setReadOnly(true);
  LApercu->setPlainText(VersQt(Apercu(u"")));
  LColonne->addWidget(LApercu);
  QObject::connect(LCommentaire, &QPlainTextEdit::textChanged, &LSaisie, [this, LCommentaire, LApercu] {
    LApercu->setPlainText(VersQt(Apercu(LCommentaire->toPlainText().toStdU16String())));
  });
  auto* LBoutons = new QHBoxLayout();
  LBoutons->addStretch();
  QPushButton* LEnvoyer = Bouton(SBoutonEnvoyer, "OK", &LSaisie);
  QPushButton* LAnnuler = Bouton(SBoutonAnnuler, "Annuler", &LSaisie);
  LBoutons->addWidget(LEnvoyer);
  LBoutons->addWidget(LAnnuler);
  LColonne->addLayout(LBoutons);
  QObject::connect(LEnvoyer, &QPushButton::clicked, &LSaisie, &QDialog::accept);
  QObject::connect(LAnnuler, &QPushButton::clicked, &LSaisie, &QDialog::reject);
  LSaisie.resize(LSaisie.sizeHint().expandedTo(QSize(520, 420)));
  // Cancelled (or the application stopping), the report leaves without comment.
  const TConnexionFinApplication LArret(LSaisie, [&LSaisie] { LSaisie.reject(); });
  const String LTexte = LSaisie.exec() == QDialog::Accepted ? LCommentaire->toPlainText().toStdU16String() : String();
  EnvoyerRapportException(LTexte);
}

void TGestionRapportErreurAppGraphique::EnvoyerRapportException(StringView ACommentaire) {
  if (!FExceptionPresente) return;
  try {
    EnvoyerRapport(FException.NomClasse, FException.Message, 0, FException.MomentMs, 1, ACommentaire,
                   &FException.Adresse);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
  }
}
