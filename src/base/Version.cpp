#include "Version.h"

#include <dlfcn.h>
#include <libxml/tree.h>
#include <link.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "Exceptions.h"
#include "KVWinError.h"
#include "OrdreOctets.h"
#include "base/VersionProgramme.h"

namespace {
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

xmlNode* EnfantElement(xmlNode* ANoeud, const char* ANom) {
  for (xmlNode* n = ANoeud ? ANoeud->children : nullptr; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X(ANom)) == 0) return n;
  return nullptr;
}

uint32_t LireNumeroXml(const std::string& ATexte) {
  // Decimal, as the run-time library's integer conversion reads it (leading blanks allowed).
  size_t i = ATexte.find_first_not_of(' ');
  uint64_t v = 0;
  bool ok = i != std::string::npos;
  for (; ok && i < ATexte.size(); ++i) {
    if (ATexte[i] < '0' || ATexte[i] > '9' || (v = v * 10 + static_cast<unsigned>(ATexte[i] - '0')) > UINT32_MAX)
      ok = false;
  }
  if (!ok) throw EConvertError(u"'%s' n'est pas une valeur entière correcte", Utf8VersChaine(ATexte));
  return static_cast<uint32_t>(v);
}
}  // namespace

TypeVersion TypeVersion::Create(const TypeVersion& AVersion, int32_t ANombreNumeros) {
  TypeVersion v = AVersion;
  v.Numeros.resize(ANombreNumeros > 0 ? static_cast<size_t>(ANombreNumeros) : 0, 0);
  return v;
}

TypeVersion::TypeVersion(const TBytes& AOctets) {
  if (AOctets.empty()) return;
  if (AOctets[0] != 255) {
    Numeros.assign(AOctets.begin(), AOctets.end());
    return;
  }
  if ((AOctets.size() - 1) % 4 != 0) throw Exception(String(SNumerosVersionInvalides));
  for (size_t i = 1; i < AOctets.size(); i += 4) Numeros.push_back(LireBE<uint32_t>(AOctets.data() + i));
}

TypeVersion::operator TBytes() const {
  TBytes r;
  if (Numeros.empty()) return r;
  bool court = Numeros[0] < 255;
  for (size_t i = 1; court && i < Numeros.size(); ++i) court = Numeros[i] <= 255;
  if (court) {
    for (uint32_t n : Numeros) r.push_back(static_cast<uint8_t>(n));
    return r;
  }
  r.push_back(255);
  for (uint32_t n : Numeros) {
    uint8_t b[4];
    EcrireBE<uint32_t>(b, n);
    r.append(b, sizeof b);
  }
  return r;
}

String TypeVersion::EnChaine(StringView ASeparateur, int32_t ACommencerA) const {
  String r;
  const size_t debut = ACommencerA > 0 ? static_cast<size_t>(ACommencerA) : 0;
  for (size_t i = debut; i < Numeros.size(); ++i) {
    if (i > debut) r += ASeparateur;
    r += AsciiVersChaine(std::to_string(Numeros[i]));
  }
  return r;
}

bool TypeVersion::TryDepuisChaine(StringView AChaine, TypeVersion& AVersion) {
  AVersion.Numeros.clear();
  size_t i = 0;
  while (i < AChaine.size()) {
    if (AChaine[i] < u'0' || AChaine[i] > u'9') {
      ++i;
      continue;
    }
    uint32_t v = 0;
    int chiffres = 0;
    for (; i < AChaine.size() && AChaine[i] >= u'0' && AChaine[i] <= u'9'; ++i) {
      if (++chiffres > 9) {
        AVersion.Numeros.clear();
        return false;
      }
      v = v * 10 + (AChaine[i] - u'0');
    }
    AVersion.Numeros.push_back(v);
  }
  return true;
}

int32_t TypeVersion::ComparerNumeros(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
  for (size_t i = 0; i < A.size() && i < B.size(); ++i)
    if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

_xmlNode* TypeVersion::SerialiserDansXml(_xmlNode* ANoeud) const {
  if (xmlNode* ancien = EnfantElement(ANoeud, "TypeVersion")) {
    xmlUnlinkNode(ancien);
    xmlFreeNode(ancien);
  }
  xmlNode* LElement = xmlNewChild(ANoeud, nullptr, X("TypeVersion"), nullptr);
  for (uint32_t n : Numeros) xmlNewTextChild(LElement, nullptr, X("Numero"), X(std::to_string(n).c_str()));
  return LElement;
}

void TypeVersion::DeserialiserDepuisXml(_xmlNode* ANoeud) {
  Numeros.clear();
  xmlNode* LElement = EnfantElement(ANoeud, "TypeVersion");
  if (LElement == nullptr) return;
  // The text nodes of the "Numero" children, in order ("Numero/text()").
  for (xmlNode* n = LElement->children; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, X("Numero")) != 0) continue;
    for (xmlNode* t = n->children; t != nullptr; t = t->next)
      if (t->type == XML_TEXT_NODE || t->type == XML_CDATA_SECTION_NODE)
        Numeros.push_back(LireNumeroXml(reinterpret_cast<const char*>(t->content ? t->content : X(""))));
  }
}

TypeVersion VersionProgramme() { return TypeVersion{CVersionMajeure, CVersionMineure, CVersionCorrectif, 0}; }

TypeVersion VersionFichier(const String& ANomFichier) {
  namespace fs = std::filesystem;
  std::error_code e1, e2;
  const fs::path LChemin(ChaineVersUtf8(ANomFichier));
  const fs::path LFichier = fs::canonical(LChemin, e1);
  if (!e1 && LFichier == fs::canonical("/proc/self/exe", e2) && !e2) return VersionProgramme();
  const int32_t LCode = e1 ? e1.value() : ENODATA;
  throw Exception(SLectureVersionFichier, ANomFichier, TexteErreurWindows(LCode), LCode);
}

TypeVersion VersionModule(const void* AModule) {
  if (AModule == nullptr) return VersionProgramme();
  link_map* LCarte = nullptr;
  if (dlinfo(const_cast<void*>(AModule), RTLD_DI_LINKMAP, &LCarte) != 0 || LCarte == nullptr ||
      LCarte->l_name == nullptr || LCarte->l_name[0] == '\0')
    return VersionProgramme();  // the main program's link map has no name
  return VersionFichier(Utf8VersChaine(LCarte->l_name));
}
