/*
 * Builds, stores and words the errors of the update service from a single table. A row gives an
 * error's fields in stored order and its French text, and the object keeps that row's number in
 * FGenre. The constructor sizes the two value vectors from the row, Serialiser and Deserialiser
 * walk the same row to move the values, and GetMessage walks it again to fill the text. Changing a
 * row's field string therefore changes the stored form and the message together.
 */
#include "ErreursSvcMaj.h"

#include "EvenementsSvcMaj.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "serialization/Formateur.h"
#include "updates/ErreursSvcMaj.gen.h"

namespace {

// One class: its fields in stored order ('s' a string, 'd' an integer) and its text, whose
// arguments are fields by position in that order.
struct TGenreErreurSvcMaj {
  const char* Champs;
  TChaineRessource Texte;
  std::vector<int> Arguments;
};

// AGenre is a plain index into LGenres with no range check, so it must lie between 0 and 7. The
// order of the rows is a contract: the class declarations name them by number and GetMessage tests
// for row 2, so a new row belongs at the end.
const TGenreErreurSvcMaj& GenreErreurSvcMaj(int32_t AGenre) {
  static const TGenreErreurSvcMaj LGenres[] = {
      {"s", {u"La version %s n'est pas disponible."}, {0}},
      {"s", {u"La version %s est déjà en cours de téléchargement."}, {0}},
      {"d", {u""}, {}},  // the text of the journal's HTTP connection event
      {"ds",
       {u"Le téléchargement a été annulé. La place disponible sur le lecteur %s est insuffisante (%d Mo restants)."},
       {1, 0}},
      {"ss", {u"Le Type Mime n'est pas valide : %s"}, {0}},
      {"s", {u"Le fichier reçu n'est pas correctement signé. Code Erreur : %s"}, {0}},
      {"s", {u"Au moins un processus en exécution empêche le lancement de l'installation. %s"}, {0}},
      {"",
       {u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il télécharge "
        u"sur ce poste. Veuillez effectuer les mises à jour Windows."},
       {}},
  };
  return LGenres[AGenre];
}

// Counts the fields of one kind. The row "ds" gives 1 for 's' and 1 for 'd', hence one slot in
// each value vector.
size_t CompterChampsSvcMaj(const char* AChamps, char AType) {
  size_t n = 0;
  for (const char* c = AChamps; *c; ++c) n += *c == AType ? 1 : 0;
  return n;
}

}  // namespace

TErreurSvcMaj::TErreurSvcMaj(bool AAutoLiberation, int32_t AGenre)
    : TErreur(AAutoLiberation),
      FGenre(AGenre),
      FChaines(CompterChampsSvcMaj(GenreErreurSvcMaj(AGenre).Champs, 's')),
      FEntiers(CompterChampsSvcMaj(GenreErreurSvcMaj(AGenre).Champs, 'd')) {}

// The part of TErreur goes first, then the row's fields. Strings and integers have separate
// counters because they live in separate vectors but alternate freely in the stored form.
void TErreurSvcMaj::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TErreur::Serialiser(AFormateur, AProfil);
  size_t s = 0, d = 0;
  for (const char* c = GenreErreurSvcMaj(FGenre).Champs; *c; ++c) {
    if (*c == 's')
      AFormateur->EcrireString(FChaines[s++]);
    else
      AFormateur->EcrireInteger(FEntiers[d++]);
  }
}

// Must consume exactly what Serialiser wrote, in the same order, or whatever follows in the stream
// is read out of step.
void TErreurSvcMaj::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TErreur::Deserialiser(AFormateur, AProfil);
  size_t s = 0, d = 0;
  for (const char* c = GenreErreurSvcMaj(FGenre).Champs; *c; ++c) {
    if (*c == 's')
      FChaines[s++] = AFormateur->LireString();
    else
      FEntiers[d++] = AFormateur->LireInteger();
  }
}

String TErreurSvcMaj::GetMessage() {
  const TGenreErreurSvcMaj& g = GenreErreurSvcMaj(FGenre);
  // Row 2 has an empty text of its own: the wording is borrowed from the journal event made with
  // the same code, so error and journal read alike.
  if (FGenre == 2) {
    TRef<TEvenementErrConnecWinHttp> e = NouveauRef<TEvenementErrConnecWinHttp>(true, FEntiers[0]);
    return e->GetTexteEvenement();
  }
  String LTexte = ChargerRessource(g.Texte);
  if (g.Arguments.empty()) return LTexte;
  // The position of each field among its kind.
  std::vector<TVarRec> LArguments;
  for (int a : g.Arguments) {
    size_t s = 0, d = 0;
    // Turns a position in the row into an index in the vector of its kind. Row 3 is "ds" with
    // arguments {1, 0}: position 1 has one 'd' before it and no 's', giving FChaines[0], the
    // drive; position 0 gives FEntiers[0], the megabytes.
    for (int i = 0; i < a; ++i) (g.Champs[i] == 's' ? s : d)++;
    if (g.Champs[a] == 's')
      LArguments.emplace_back(FChaines[s]);
    else
      LArguments.emplace_back(FEntiers[d]);
  }
  return FormatTableau(LTexte, LArguments.data(), LArguments.size());
}

std::vector<const TClasse*> ClassesErreursSvcMaj() {
  return {
      &CLS_TSvcMajErreurVersionInexistante,      &CLS_TSvcMajErreurConnecWinHttp,     &CLS_TSvcMajErreurInstallation,
      &CLS_TSvcMajErreurVersionEnCours,          &CLS_TSvcMajErreurTypeMimeNonValide, &CLS_TSvcMajErreurFichierNonSigne,
      &CLS_TSvcMajErreurPlaceDisqueInsuffisante, &CLS_TSvcMajErreurSignature};
}

void DeclarerErreursSvcMaj() {
  for (const TClasse* c : ClassesErreursSvcMaj()) DeclarerMetaInfoClasse(*c);
}
