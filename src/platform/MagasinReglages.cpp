#include "MagasinReglages.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "DossiersProgramme.h"
#include "FichierAtomique.h"
#include "GroupeProduit.h"
#include "ModesFichiers.h"

namespace {

constexpr const char* CNomFichier = "/registre.txt";
constexpr const char* CEntete = "# orvik settings 1";
void (*GCrochetAvantRenommage)() = nullptr;

using TypeCle = TypeCleReglages;

struct TypeContenu {
  TypeContenuReglages Cles;
  bool Lisible = true;
};

bool EgauxSansCasse(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

std::string Echapper(std::string_view ATexte, bool ANom) {
  std::string r;
  r.reserve(ATexte.size());
  for (char c : ATexte) {
    switch (c) {
      case '\\':
        r += "\\\\";
        break;
      case '\n':
        r += "\\n";
        break;
      case '\r':
        r += "\\r";
        break;
      case '\0':
        r += "\\0";
        break;
      case '=':
        r += ANom ? "\\=" : "=";
        break;
      case '[':
        r += ANom ? "\\[" : "[";
        break;
      case ']':
        r += ANom ? "\\]" : "]";
        break;
      default:
        r += c;
    }
  }
  return r;
}

// Unescapes ATexte up to the first unescaped AFin (when not 0); false on a bad escape.
bool Desechapper(std::string_view ATexte, char AFin, std::string& AResultat, size_t& AFinLue) {
  AResultat.clear();
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char c = ATexte[i];
    if (c == '\\') {
      if (++i >= ATexte.size()) return false;
      switch (ATexte[i]) {
        case '\\':
          AResultat += '\\';
          break;
        case 'n':
          AResultat += '\n';
          break;
        case 'r':
          AResultat += '\r';
          break;
        case '0':
          AResultat += '\0';
          break;
        case '=':
          AResultat += '=';
          break;
        case '[':
          AResultat += '[';
          break;
        case ']':
          AResultat += ']';
          break;
        default:
          return false;
      }
    } else if (AFin && c == AFin) {
      AFinLue = i;
      return true;
    } else {
      AResultat += c;
    }
  }
  AFinLue = ATexte.size();
  return AFin == 0;
}

TypeContenu Analyser(std::string_view ATexte) {
  TypeContenu r;
  std::istringstream LFlux{std::string(ATexte)};
  std::string LLigne;
  bool LPremiere = true;
  while (std::getline(LFlux, LLigne)) {
    if (LPremiere) {
      LPremiere = false;
      if (LLigne != CEntete) return TypeContenu{{}, false};
      continue;
    }
    if (LLigne.empty()) continue;
    std::string LTexte;
    size_t LFin = 0;
    if (LLigne.front() == '[') {
      if (!Desechapper(std::string_view(LLigne).substr(1), ']', LTexte, LFin) || LFin + 2 != LLigne.size())
        return TypeContenu{{}, false};
      r.Cles.push_back(TypeCle{LTexte, {}});
      continue;
    }
    if (r.Cles.empty() || !Desechapper(LLigne, '=', LTexte, LFin)) return TypeContenu{{}, false};
    std::string LValeur;
    size_t LIgnore = 0;
    if (!Desechapper(std::string_view(LLigne).substr(LFin + 1), 0, LValeur, LIgnore)) return TypeContenu{{}, false};
    r.Cles.back().Valeurs.emplace_back(std::move(LTexte), std::move(LValeur));
  }
  return r;
}

std::string Serialiser(const TypeContenu& AContenu) { return SerialiserReglages(AContenu.Cles); }

// Reads the file; ENOENT gives an empty readable content.
int LireFichier(const std::string& AFichier, TypeContenu& AContenu) {
  int fd = open(AFichier.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      AContenu = TypeContenu{};
      return 0;
    }
    return errno;
  }
  std::string LTexte;
  char LTampon[8192];
  for (;;) {
    ssize_t n = read(fd, LTampon, sizeof LTampon);
    if (n < 0) {
      if (errno == EINTR) continue;
      int LErreur = errno;
      close(fd);
      return LErreur;
    }
    if (n == 0) break;
    LTexte.append(LTampon, static_cast<size_t>(n));
  }
  close(fd);
  AContenu = LTexte.empty() ? TypeContenu{} : Analyser(LTexte);
  return 0;
}

const TypeCle* TrouverCle(const TypeContenu& AContenu, std::string_view ACle) {
  for (const TypeCle& LCle : AContenu.Cles)
    if (EgauxSansCasse(LCle.Nom, ACle)) return &LCle;
  return nullptr;
}

bool EcrireTout(int fd, const std::string& ATexte) {
  size_t LFait = 0;
  while (LFait < ATexte.size()) {
    ssize_t n = write(fd, ATexte.data() + LFait, ATexte.size() - LFait);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    LFait += static_cast<size_t>(n);
  }
  return true;
}

// Writes the content to a temporary file beside AFichier, flushes it, renames it in place.
int RemplacerFichier(const std::string& AFichier, const std::string& ATexte, unsigned AMode, bool APartage) {
  std::string LModele = AFichier + ".tmp-XXXXXX";
  int fd = mkostemp(LModele.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int LErreur = APartage ? PartagerAvecGroupeProduit(fd, false) : fchmod(fd, AMode) != 0 ? errno : 0;
  if (!LErreur && (!EcrireTout(fd, ATexte) || fsync(fd) != 0)) LErreur = errno;
  if (close(fd) != 0 && !LErreur) LErreur = errno;
  if (!LErreur && GCrochetAvantRenommage) GCrochetAvantRenommage();
  if (!LErreur && rename(LModele.c_str(), AFichier.c_str()) != 0) LErreur = errno;
  if (LErreur) {
    unlink(LModele.c_str());
    return LErreur;
  }
  // The rename itself reaches the disk with the folder.
  std::string LDossier = AFichier.substr(0, AFichier.find_last_of('/'));
  int dfd = open(LDossier.empty() ? "/" : LDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

}  // namespace

bool AnalyserReglages(std::string_view ATexte, TypeContenuReglages& ACles) {
  TypeContenu LContenu = ATexte.empty() ? TypeContenu{} : Analyser(ATexte);
  ACles = LContenu.Lisible ? std::move(LContenu.Cles) : TypeContenuReglages{};
  return LContenu.Lisible;
}

std::string SerialiserReglages(const TypeContenuReglages& ACles) {
  std::string r = std::string(CEntete) + "\n";
  for (const TypeCle& LCle : ACles) {
    r += "[" + Echapper(LCle.Nom, true) + "]\n";
    for (const auto& [LNom, LValeur] : LCle.Valeurs) r += Echapper(LNom, true) + "=" + Echapper(LValeur, false) + "\n";
  }
  return r;
}

std::string FichierReglages(TypePorteeReglages APortee) {
  return DossierProduit(APortee == TypePorteeReglages::prMachine ? TypeDossierSpecial::dsConfigMachine
                                                                 : TypeDossierSpecial::dsConfigUtilisateur) +
         CNomFichier;
}

TMagasinReglages::TMagasinReglages(std::string AFichier, unsigned AMode, bool APartageGroupe)
    : FFichier(std::move(AFichier)), FMode(AMode), FPartageGroupe(APartageGroupe) {}

TMagasinReglages::TMagasinReglages(TypePorteeReglages APortee)
    : TMagasinReglages(FichierReglages(APortee), 0600, APortee == TypePorteeReglages::prMachine) {}

void TMagasinReglages::DefinirCrochetAvantRenommage(void (*ACrochet)()) noexcept { GCrochetAvantRenommage = ACrochet; }

TypeResultatReglage TMagasinReglages::Lire(std::string_view ACle, std::string_view ANom, std::string& AValeur) const {
  AValeur.clear();
  TypeValeursReglages LValeurs;
  if (!LireValeurs(ACle, LValeurs)) return TypeResultatReglage::rrCleAbsente;
  for (const auto& [LNom, LValeur] : LValeurs)
    if (EgauxSansCasse(LNom, ANom)) {
      AValeur = LValeur;
      return TypeResultatReglage::rrOk;
    }
  return TypeResultatReglage::rrValeurAbsente;
}

bool TMagasinReglages::LireValeurs(std::string_view ACle, TypeValeursReglages& AValeurs) const {
  AValeurs.clear();
  TypeContenu LContenu;
  if (LireFichier(FFichier, LContenu) != 0 || !LContenu.Lisible) return false;
  const TypeCle* LCle = TrouverCle(LContenu, ACle);
  if (!LCle) return false;
  AValeurs = LCle->Valeurs;
  return true;
}

int TMagasinReglages::Ecrire(std::string_view ACle, std::string_view ANom, std::string_view AValeur,
                             bool& AEchecOuverture) {
  return Ecrire(ACle, TypeValeursReglages{{std::string(ANom), std::string(AValeur)}}, AEchecOuverture);
}

int TMagasinReglages::Ecrire(std::string_view ACle, const TypeValeursReglages& AValeurs, bool& AEchecOuverture) {
  AEchecOuverture = true;
  size_t LPos = FFichier.find_last_of('/');
  if (LPos != std::string::npos) {
    const std::string LDossier = FFichier.substr(0, LPos);
    if (!(FPartageGroupe ? CreerDossiersPartages(LDossier) : CreerDossiersAvecMode(LDossier, 0700))) return errno;
  }
  std::string LVerrou = FFichier + ".verrou";
  int lfd = open(LVerrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lfd < 0) return errno;
  while (flock(lfd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int e = errno;
      close(lfd);
      return e;
    }
  }
  // Under the lock no writer is between its temporary file and the rename: any left is a killed writer's.
  NettoyerTemporairesAtomiques(FFichier, 0);
  TypeContenu LContenu;
  int LErreur = LireFichier(FFichier, LContenu);
  if (!LErreur && !LContenu.Lisible) {
    // Kept for whoever wants to look at it; the store starts afresh.
    if (rename(FFichier.c_str(), (FFichier + ".illisible").c_str()) != 0) LErreur = errno;
    LContenu = TypeContenu{};
  }
  if (!LErreur) {
    AEchecOuverture = false;
    TypeCle* LCle = const_cast<TypeCle*>(TrouverCle(LContenu, ACle));
    if (!LCle) {
      LContenu.Cles.push_back(TypeCle{std::string(ACle), {}});
      LCle = &LContenu.Cles.back();
    }
    for (const auto& [LNom, LValeur] : AValeurs) {
      bool LTrouve = false;
      for (auto& LExistante : LCle->Valeurs)
        if (EgauxSansCasse(LExistante.first, LNom)) {
          LExistante.second = LValeur;
          LTrouve = true;
          break;
        }
      if (!LTrouve) LCle->Valeurs.emplace_back(LNom, LValeur);
    }
    LErreur = RemplacerFichier(FFichier, Serialiser(LContenu), FMode, FPartageGroupe);
  }
  close(lfd);
  return LErreur;
}
