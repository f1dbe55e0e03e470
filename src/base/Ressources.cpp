#include "Ressources.h"

#include <map>
#include <mutex>
#include <utility>

#include "Exceptions.h"

namespace {

struct TRessources {
  std::mutex FVerrou;
  // (type, name) in upper case.
  std::map<std::pair<String, String>, std::shared_ptr<const TBytes>> FBlocs;
};

TRessources& Ressources() {
  static TRessources LRessources;
  return LRessources;
}

String MajusculesAscii(StringView ATexte) {
  String r(ATexte);
  for (auto& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - (u'a' - u'A'));
  return r;
}

}  // namespace

void AjouterRessource(StringView ANom, StringView AType, const TBytes& AOctets) {
  auto LBloc = std::make_shared<const TBytes>(AOctets);
  TRessources& r = Ressources();
  std::lock_guard LVerrou(r.FVerrou);
  r.FBlocs.insert_or_assign({MajusculesAscii(AType), MajusculesAscii(ANom)}, std::move(LBloc));
}

std::shared_ptr<const TBytes> ChercherRessource(StringView ANom, StringView AType) {
  TRessources& r = Ressources();
  std::lock_guard LVerrou(r.FVerrou);
  auto it = r.FBlocs.find({MajusculesAscii(AType), MajusculesAscii(ANom)});
  return it == r.FBlocs.end() ? nullptr : it->second;
}

std::shared_ptr<const TBytes> TrouverRessource(StringView ANom, StringView AType) {
  auto LBloc = ChercherRessource(ANom, AType);
  if (!LBloc) throw EResNotFound(ChargerRessource(SRessourceIntrouvable), {ANom});
  return LBloc;
}
