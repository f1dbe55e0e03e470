// The replay of a fuzz target's kept corpus without libFuzzer: each fuzz target
// of fuzz/ is also linked with this main into rejeu_<Target>, which the test
// build runs (under the sanitizers) as the test fuzz_rejeu_<Target> over
// fuzz/corpus/<Target>/.
//
//   rejeu_ParseurHtml [--max-mo N] DIR|FILE…
//
// The empty input runs first, then every file of each folder in name order. A
// file whose name ends in ".gen" is a recipe for a large input, built here
// rather than kept: each line "COUNT TEXT" appends TEXT COUNT times, TEXT taking
// the escapes \n \r \t \s (space) \\ and \xHH (one byte); empty lines and lines
// starting with "#" are skipped. So "3000 <table><tr><td>" is three thousand
// nested cells in one line of the corpus.
//
// A crash or a sanitizer report ends the program as it would end the fuzzer.
// Each input's size, time and the process's peak memory are printed; the
// program fails when the peak passes --max-mo mebibytes (2048 by default).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

int ValeurHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a recipe line with its escapes read; false when one is malformed.
bool Desechapper(const std::string& ATexte, std::string& ASortie) {
  ASortie.clear();
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != '\\') {
      ASortie += ATexte[i];
      continue;
    }
    if (++i >= ATexte.size()) return false;
    switch (ATexte[i]) {
      case 'n':
        ASortie += '\n';
        break;
      case 'r':
        ASortie += '\r';
        break;
      case 't':
        ASortie += '\t';
        break;
      case 's':
        ASortie += ' ';
        break;
      case '\\':
        ASortie += '\\';
        break;
      case 'x': {
        if (i + 2 >= ATexte.size()) return false;
        const int h = ValeurHexa(ATexte[i + 1]);
        const int l = ValeurHexa(ATexte[i + 2]);
        if (h < 0 || l < 0) return false;
        ASortie += static_cast<char>(h * 16 + l);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// The input a recipe builds (at most 256 MiB); false with a message when it is malformed.
bool ConstruireRecette(const fs::path& AChemin, std::string& AEntree) {
  std::ifstream f(AChemin, std::ios::binary);
  std::string LLigne;
  int LNumero = 0;
  while (std::getline(f, LLigne)) {
    ++LNumero;
    if (!LLigne.empty() && LLigne.back() == '\r') LLigne.pop_back();
    if (LLigne.empty() || LLigne[0] == '#') continue;
    const size_t LEspace = LLigne.find(' ');
    char* LFin = nullptr;
    const unsigned long long n = std::strtoull(LLigne.c_str(), &LFin, 10);
    std::string LTexte;
    if (LEspace == std::string::npos || LFin != LLigne.c_str() + LEspace ||
        !Desechapper(LLigne.substr(LEspace + 1), LTexte) || n * LTexte.size() + AEntree.size() > (256u << 20)) {
      std::fprintf(stderr, "%s:%d: line not understood (COUNT TEXT, escapes \\n \\r \\t \\s \\\\ \\xHH)\n",
                   AChemin.c_str(), LNumero);
      return false;
    }
    AEntree.reserve(AEntree.size() + n * LTexte.size());
    for (unsigned long long k = 0; k < n; ++k) AEntree += LTexte;
  }
  return true;
}

long PicMemoireMo() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

bool Rejouer(const std::string& ANom, const std::string& AEntree, long AMaxMo) {
  // A copy of its own, exactly as long as the input (never a null pointer, as libFuzzer gives), so
  // that a read past its end is caught.
  const auto LOctets = std::make_unique<uint8_t[]>(AEntree.size());
  std::copy(AEntree.begin(), AEntree.end(), LOctets.get());
  const auto LDebut = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(LOctets.get(), AEntree.size());
  const auto LDuree = std::chrono::duration<double>(std::chrono::steady_clock::now() - LDebut).count();
  const long LPic = PicMemoireMo();
  std::printf("%-40s %10zu bytes %8.3f s  peak %ld MiB\n", ANom.c_str(), AEntree.size(), LDuree, LPic);
  std::fflush(stdout);
  if (LPic > AMaxMo) {
    std::fprintf(stderr, "%s: the process grew to %ld MiB (limit %ld)\n", ANom.c_str(), LPic, AMaxMo);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long LMaxMo = 2048;
  std::vector<fs::path> LFichiers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--max-mo" && i + 1 < argc) {
      LMaxMo = std::atol(argv[++i]);
      continue;
    }
    const fs::path p(a);
    if (fs::is_directory(p)) {
      std::vector<fs::path> LDossier;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) LDossier.push_back(e.path());
      std::sort(LDossier.begin(), LDossier.end());
      LFichiers.insert(LFichiers.end(), LDossier.begin(), LDossier.end());
    } else if (fs::is_regular_file(p)) {
      LFichiers.push_back(p);
    }
    // A folder not made yet (a target without a kept corpus) replays the empty input only.
  }
  if (!Rejouer("(empty input)", {}, LMaxMo)) return 1;
  for (const fs::path& p : LFichiers) {
    std::string LEntree;
    if (p.extension() == ".gen") {
      if (!ConstruireRecette(p, LEntree)) return 1;
    } else {
      std::ifstream f(p, std::ios::binary);
      LEntree.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    if (!Rejouer(p.filename().string(), LEntree, LMaxMo)) return 1;
  }
  std::printf("%zu inputs replayed\n", LFichiers.size() + 1);
  return 0;
}
