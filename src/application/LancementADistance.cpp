/*
 * Works out once per process whether the program runs from a remote disk or as a local copy of a
 * remote program, and rebuilds the command line of the first start. The switches are read through
 * TLigneDeCommande when the singleton is first asked for, so parameters set after that do not
 * change its answers. The rebuilt arguments join the saved remote path and the raw parameters,
 * less the copy's own switches.
 */
#include "LancementADistance.h"

#include <utility>

#include "LigneDeCommande.h"
#include "system/KVPartition.h"
#include "system/KVPath.h"

namespace {
TLancementADistance* GLancement = nullptr;

// The length is compared first, so an empty parameter is refused before its first character is
// read.
bool EstCommutateur(StringView AParametre, StringView ANom) {
  return AParametre.size() == ANom.size() + 1 && (AParametre[0] == u'-' || AParametre[0] == u'/') &&
         AParametre.substr(1) == ANom;
}
}  // namespace

TLancementADistance::TLancementADistance() {
  FEstLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent(u"DebugSimulerDistant") ||
                              TKVPartition::EstDisqueDistant(TPath::DossierBinExecutable(1));
  FEstInitialementLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent(u"CopieLocale");
  TLigneDeCommande::ValeurParam(u"ExeOriginal", FExeOriginalDistant);
}

TLancementADistance& TSingletonLancementADistance::GetLancementADistance() {
  if (!GLancement) {
    GLancement = new TLancementADistance();
    EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
  }
  return *GLancement;
}

void TSingletonLancementADistance::Finaliser() { delete std::exchange(GLancement, nullptr); }

std::vector<String> TSingletonLancementADistance::ArgumentsLigneDeCommandeOriginale() {
  std::vector<String> r{ExeOriginalDistant()};
  const std::vector<String> LParametres = TLigneDeCommande::ParametresBruts();
  // With "-CopieLocale -ExeOriginal /srv/app -x 1" the result is /srv/app, -x, 1. A switch that
  // comes last has no value to skip, and the loop just ends.
  for (size_t i = 0; i < LParametres.size(); ++i) {
    const String& p = LParametres[i];
    if (EstCommutateur(p, u"CopieLocale")) continue;
    if (EstCommutateur(p, u"ExeOriginal") || EstCommutateur(p, u"Contexte")) {
      ++i;  // the value goes with its switch
      continue;
    }
    r.push_back(p);
  }
  return r;
}

String CiterPourShell(StringView AMot) {
  auto EstSur = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/' || c == u'.' ||
           c == u'_' || c == u'-' || c == u'+' || c == u',' || c == u':' || c == u'@' || c == u'%' || c == u'=';
  };
  // An empty word counts as needing quotes: it comes out as '' and keeps its place in the line.
  bool LSur = !AMot.empty();
  for (char16_t c : AMot) LSur = LSur && EstSur(c);
  if (LSur) return String(AMot);
  String r = u"'";
  for (char16_t c : AMot) {
    if (c == u'\'')
      r += u"'\\''";
    else
      r += c;
  }
  return r + u"'";
}

String TSingletonLancementADistance::LigneDeCommandeOriginale() {
  String r;
  for (const String& a : ArgumentsLigneDeCommandeOriginale()) r += CiterPourShell(a) + u" ";
  return r;
}
