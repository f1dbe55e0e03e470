#include "ObjRegistre.h"

#include "base/Format.h"
#include "platform/MagasinReglages.h"

namespace {

String Borner(StringView ATexte) { return String(ATexte.substr(0, TRegistre::CLongueurMax)); }

}  // namespace

void TRegistre::EcrireUserClef(StringView APath, StringView AKey, StringView AValue) {
  fWasError = false;
  const String LPath = Borner(APath), LKey = Borner(AKey);
  TMagasinReglages LMagasin(TypePorteeReglages::prUtilisateur);
  bool LEchecOuverture = false;
  int LErreur =
      LMagasin.Ecrire(ChaineVersUtf8(LPath), ChaineVersUtf8(LKey), ChaineVersUtf8(Borner(AValue)), LEchecOuverture);
  if (LErreur == 0) return;
  fErrorMessage = LEchecOuverture ? Format(u"CreateKey failed for path \"%s\"", LPath)
                                  : Format(u"RegSetValueEx failed for path \"%s\" key \"%s\"", LPath, LKey);
  fWasError = true;
}

String TRegistre::Lire(bool AMachine, StringView APath, StringView AKey) {
  fWasError = false;
  const String LPath = Borner(APath), LKey = Borner(AKey);
  TMagasinReglages LMagasin(AMachine ? TypePorteeReglages::prMachine : TypePorteeReglages::prUtilisateur);
  std::string LValeur;
  TypeResultatReglage LResultat = LMagasin.Lire(ChaineVersUtf8(LPath), ChaineVersUtf8(LKey), LValeur);
  if (LResultat == TypeResultatReglage::rrCleAbsente) {
    fErrorMessage = Format(u"OpenKey failed for path \"%s\"", LPath);
    fWasError = true;
    return String();
  }
  String r = Utf8VersChaine(LValeur);
  // The value is read into a buffer of COctetsLecture bytes, as text up to its first zero.
  if (LResultat == TypeResultatReglage::rrValeurAbsente || (r.size() + 1) * 2 > COctetsLecture) {
    fErrorMessage = Format(u"Key \"%s\" not found in path \"%s\"", LKey, LPath);
    fWasError = true;
    return String();
  }
  if (size_t z = r.find(u'\0'); z != String::npos) r.resize(z);
  return r;
}

String TRegistre::LireClef(StringView APath, StringView AKey) { return Lire(true, APath, AKey); }

String TRegistre::LireUserClef(StringView APath, StringView AKey) { return Lire(false, APath, AKey); }
