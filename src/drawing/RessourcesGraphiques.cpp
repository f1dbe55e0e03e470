/*
 * Looks a resource up in the run-time registry first and in the Qt resource files afterwards. The
 * search answers null on a miss, OctetsRessourceGraphique turns that into an exception, and the
 * existence test asks the same two places without reading the Qt file.
 */
#include "RessourcesGraphiques.h"

#include <QFile>

#include "PontQt.h"
#include "base/Exceptions.h"
#include "base/Ressources.h"

namespace {

String CheminQt(StringView ANom, StringView AType) {
  String LType(AType);
  // Folds ASCII capitals alone; the name keeps its case.
  for (char16_t& C : LType)
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
  return u":/orvik/"_s + LType + u"/" + String(ANom);
}

std::shared_ptr<const TBytes> LireQt(StringView ANom, StringView AType) {
  QFile LFichier(ChaineVersQString(CheminQt(ANom, AType)));
  if (!LFichier.open(QIODevice::ReadOnly)) return nullptr;
  QByteArray LOctets = LFichier.readAll();
  // The bytes are copied, since LOctets ends with this function.
  return std::make_shared<const TBytes>(reinterpret_cast<const uint8_t*>(LOctets.constData()),
                                        static_cast<size_t>(LOctets.size()));
}

}  // namespace

std::shared_ptr<const TBytes> ChercherRessourceGraphique(StringView ANom, StringView AType) {
  if (auto LOctets = ChercherRessource(ANom, AType)) return LOctets;
  return LireQt(ANom, AType);
}

std::shared_ptr<const TBytes> OctetsRessourceGraphique(StringView ANom, StringView AType) {
  if (auto LOctets = ChercherRessourceGraphique(ANom, AType)) return LOctets;
  throw EResNotFound(ChargerRessource(SRessourceIntrouvable), {ANom});
}

bool ExisteRessourceGraphique(StringView ANom, StringView AType) {
  return ChercherRessource(ANom, AType) != nullptr || QFile::exists(ChaineVersQString(CheminQt(ANom, AType)));
}
