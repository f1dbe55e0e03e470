/*
 * Keeps a list's column settings in a map by column name, and turns that map into the text values
 * of one settings key and back. The list goes through the reading and writing methods, where an
 * absent optional makes a reading answer false and leaves its out parameters untouched. The store
 * on a settings key adds loading and saving: Lire must run before the list reads, and nothing
 * written reaches the key until Enregistrer. Widths depend on the current character width and the
 * one they were written at, so DefinirLargeurCaractere comes before widths are read or written.
 */
#include "PersistanceColonnes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "base/ChaineUtf8.h"
#include "platform/MagasinReglages.h"

// ---------------------------------------------------------------------------
// In memory

void TPersistanceColonnesMemoire::DefinirLargeurCaractere(int32_t ALargeur) { FLargeurCaractere = ALargeur; }

bool TPersistanceColonnesMemoire::LireLargeur(const String& ANom, int32_t& ALargeur, int32_t& ALargeurMM) {
  auto it = FColonnes.find(ANom);
  if (it == FColonnes.end() || !it->second.Largeur) return false;
  // Held in 64 bits so that the product below cannot overflow: 100 pixels written at character
  // width 8 and read at 10 give 100 * 10 / 8 = 125, any fraction being dropped. If either width is
  // 0 (unknown), the pixels come back as stored.
  int64_t L = *it->second.Largeur;
  // Written at another character width: the width follows the font.
  if (FLargeurCaractereEcriture > 0 && FLargeurCaractere > 0 && FLargeurCaractere != FLargeurCaractereEcriture)
    L = L * FLargeurCaractere / FLargeurCaractereEcriture;
  // A small writing width can push the scaled value past int32_t, so it is clamped before the cast
  // narrows it.
  ALargeur = static_cast<int32_t>(
      std::clamp<int64_t>(L, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  // Millimetres do not depend on the font, so they are returned unscaled.
  ALargeurMM = it->second.LargeurMM;
  return true;
}

namespace {

// AChamp points to one optional member of the settings, so this body serves the four simple
// readings. AValeur is assigned only when the column exists and that member holds a value.
template <class T>
bool LireOptionnel(const std::map<String, TypeReglagesColonne>& AColonnes, const String& ANom,
                   std::optional<T> TypeReglagesColonne::*AChamp, T& AValeur) {
  auto it = AColonnes.find(ANom);
  if (it == AColonnes.end() || !(it->second.*AChamp)) return false;
  AValeur = *(it->second.*AChamp);
  return true;
}

}  // namespace

bool TPersistanceColonnesMemoire::LireAutorisee(const String& ANom, bool& AAutorisee) {
  return LireOptionnel(FColonnes, ANom, &TypeReglagesColonne::Autorisee, AAutorisee);
}

bool TPersistanceColonnesMemoire::LireEditable(const String& ANom, bool& AEditable) {
  return LireOptionnel(FColonnes, ANom, &TypeReglagesColonne::Editable, AEditable);
}

bool TPersistanceColonnesMemoire::LireRang(const String& ANom, int32_t& ARang) {
  return LireOptionnel(FColonnes, ANom, &TypeReglagesColonne::Rang, ARang);
}

bool TPersistanceColonnesMemoire::LireVisible(const String& ANom, bool& AVisible) {
  return LireOptionnel(FColonnes, ANom, &TypeReglagesColonne::Visible, AVisible);
}

bool TPersistanceColonnesMemoire::LireTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) {
  auto it = FColonnes.find(ANom);
  // A column no cursor used holds -1: nothing to read.
  if (it == FColonnes.end() || !it->second.NumeroTri || *it->second.NumeroTri < 0) return false;
  ANumeroTri = *it->second.NumeroTri;
  AAvecSens = it->second.AvecSens;
  ASens = it->second.Sens;
  return true;
}

bool TPersistanceColonnesMemoire::LireNombreColonnesVerrouillees(int32_t& ANombre) {
  if (!FVerrouillees) return false;
  ANombre = *FVerrouillees;
  return true;
}

bool TPersistanceColonnesMemoire::LireNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) {
  if (!FNiveaux) return false;
  ANombreNiveaux = FNiveaux->first;
  ANiveauCourant = FNiveaux->second;
  return true;
}

void TPersistanceColonnesMemoire::EcrireLargeur(const String& ANom, int32_t ALargeur, int32_t ALargeurMM) {
  // operator[] creates the entry on a first write, which also makes the column known to
  // ColonneConnue.
  TypeReglagesColonne& c = FColonnes[ANom];
  // Widths written earlier at another character width are lost with it: the last one wins.
  FLargeurCaractereEcriture = FLargeurCaractere;
  c.Largeur = ALargeur;
  c.LargeurMM = ALargeurMM;
}

void TPersistanceColonnesMemoire::EcrireNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) {
  FNiveaux = std::make_pair(ANombreNiveaux, ANiveauCourant);
}

void TPersistanceColonnesMemoire::EcrireTri(const String& ANom, bool AEstTriee, int32_t ANumeroTri, bool AAvecSens,
                                            int8_t ASens) {
  TypeReglagesColonne& c = FColonnes[ANom];
  // An unsorted column stores -1 rather than nothing: it is saved as "T=-1,0,1" when the direction
  // is positive, and LireTri answers false for it.
  c.NumeroTri = AEstTriee ? ANumeroTri : -1;
  c.AvecSens = AEstTriee && AAvecSens;
  c.Sens = ASens < 0 ? int8_t{-1} : int8_t{1};
}

// FLargeurCaractere is kept: it describes the list's current font, not the stored settings, and
// widths loaded afterwards are still scaled to it.
void TPersistanceColonnesMemoire::Vider() {
  FColonnes.clear();
  FVerrouillees.reset();
  FNiveaux.reset();
  FLargeurCaractereEcriture = 0;
}

// ---------------------------------------------------------------------------
// In the settings store
//
// A column's value: fields separated by ';', each "letter=value": R rank,
// L width, M width in millimetres, V shown, A allowed, E editable, T sort
// ("number,with direction,direction"). Unknown letters are skipped.

namespace {

// The prefix keeps column names apart from the store's own values: a column called Niveaux is
// saved as "Colonne Niveaux" and cannot collide with "Niveaux".
const std::string CPrefixeColonne = "Colonne ";
// The longest text TexteColonne can build has 72 characters, well within this bound.
constexpr size_t CLongueurMaxValeur = 256;

bool LireEntier(std::string_view ATexte, int32_t& AValeur) {
  if (ATexte.empty() || ATexte.size() > 12) return false;
  const char* d = ATexte.data();
  const char* f = d + ATexte.size();
  auto [p, ec] = std::from_chars(d, f, AValeur);
  // The whole text must be consumed, so "12px" is refused, as is a number beyond int32_t. AValeur
  // may already have changed by then; use it only after true.
  return ec == std::errc() && p == f;
}

bool LireBooleen(std::string_view ATexte, bool& AValeur) {
  if (ATexte == "0" || ATexte == "1") {
    AValeur = ATexte == "1";
    return true;
  }
  return false;
}

// Splits at ASeparateur; calls AChamp on each piece until it answers false.
template <class F>
bool Decouper(std::string_view ATexte, char ASeparateur, F&& AChamp) {
  // AChamp is called at least once, even on an empty text, and a trailing separator yields a last
  // empty piece: "R=3;" gives "R=3" and "".
  while (true) {
    const size_t p = ATexte.find(ASeparateur);
    if (!AChamp(ATexte.substr(0, p))) return false;
    if (p == std::string_view::npos) return true;
    ATexte.remove_prefix(p + 1);
  }
}

}  // namespace

// Keeps a reference to AMagasin, which must outlive this store.
TPersistanceColonnesReglages::TPersistanceColonnesReglages(TMagasinReglages& AMagasin, const String& ACle)
    : FMagasin(AMagasin), FCle(ChaineVersUtf8(ACle)) {}

// Rank 3, width 120 (30 mm) and shown give "R=3;L=120;M=30;V=1". An absent setting writes no field
// and so reads back as absent; a column without settings gives an empty text, which reads back as
// a known column.
std::string TPersistanceColonnesReglages::TexteColonne(const TypeReglagesColonne& c) {
  std::string r;
  auto Ajouter = [&r](char ALettre, const std::string& AValeur) {
    if (!r.empty()) r += ';';
    r += ALettre;
    r += '=';
    r += AValeur;
  };
  if (c.Rang) Ajouter('R', std::to_string(*c.Rang));
  if (c.Largeur) {
    Ajouter('L', std::to_string(*c.Largeur));
    Ajouter('M', std::to_string(c.LargeurMM));
  }
  if (c.Visible) Ajouter('V', *c.Visible ? "1" : "0");
  if (c.Autorisee) Ajouter('A', *c.Autorisee ? "1" : "0");
  if (c.Editable) Ajouter('E', *c.Editable ? "1" : "0");
  if (c.NumeroTri)
    Ajouter('T', std::to_string(*c.NumeroTri) + (c.AvecSens ? ",1," : ",0,") + std::to_string(int32_t{c.Sens}));
  return r;
}

bool TPersistanceColonnesReglages::AnalyserColonne(std::string_view ATexte, TypeReglagesColonne& AColonne) {
  if (ATexte.size() > CLongueurMaxValeur) return false;
  // Filled apart and copied to AColonne only once the whole text parses, so one bad field rejects
  // the text and leaves the caller's value as it was.
  TypeReglagesColonne c;
  const bool LLu = Decouper(ATexte, ';', [&c](std::string_view AChamp) {
    if (AChamp.empty()) return true;
    if (AChamp.size() < 2 || AChamp[1] != '=') return false;
    const std::string_view v = AChamp.substr(2);
    int32_t n = 0;
    bool b = false;
    switch (AChamp[0]) {
      case 'R':
        // The optional is assigned only if the number parses; the comma then yields true whatever
        // value was stored.
        return LireEntier(v, n) && (c.Rang = n, true);
      case 'L':
        return LireEntier(v, n) && (c.Largeur = n, true);
      case 'M':
        return LireEntier(v, c.LargeurMM);
      case 'V':
        return LireBooleen(v, b) && (c.Visible = b, true);
      case 'A':
        return LireBooleen(v, b) && (c.Autorisee = b, true);
      case 'E':
        return LireBooleen(v, b) && (c.Editable = b, true);
      case 'T': {
        int32_t LPiece = 0, LSens = 1;
        bool LAvecSens = false;
        // Exactly three pieces are needed: a fourth makes the lambda answer false, and fewer are
        // caught by the count below. "2,1,-1" means cursor 2 with a stored direction of -1.
        const bool ok = Decouper(v, ',', [&](std::string_view p) {
          ++LPiece;
          if (LPiece == 1) return LireEntier(p, n);
          if (LPiece == 2) return LireBooleen(p, LAvecSens);
          return LPiece == 3 && LireEntier(p, LSens);
        });
        if (!ok || LPiece != 3) return false;
        c.NumeroTri = n;
        c.AvecSens = LAvecSens;
        c.Sens = LSens < 0 ? int8_t{-1} : int8_t{1};
        return true;
      }
      default:
        return true;
    }
  });
  if (!LLu) return false;
  AColonne = c;
  return true;
}

bool TPersistanceColonnesReglages::Lire() {
  // Emptied first, so a failed reading leaves an empty store rather than the earlier settings.
  Vider();
  TypeValeursReglages LValeurs;
  if (!FMagasin.LireValeurs(FCle, LValeurs)) return false;
  for (const auto& [LNom, LTexte] : LValeurs) {
    if (LTexte.size() > CLongueurMaxValeur) continue;
    int32_t a = 0, b = 0;
    if (LNom.starts_with(CPrefixeColonne)) {
      TypeReglagesColonne c;
      if (AnalyserColonne(LTexte, c)) Colonnes()[Utf8VersChaine(LNom.substr(CPrefixeColonne.size()))] = c;
    } else if (LNom == "Verrouillees") {
      if (LireEntier(LTexte, a)) Verrouillees() = a;
    } else if (LNom == "Niveaux") {
      // Split at the first ';': "3;1" gives 3 levels and current level 1. A second ';' falls into
      // the right half, where LireEntier refuses it.
      const size_t p = LTexte.find(';');
      if (p != std::string::npos && LireEntier(std::string_view(LTexte).substr(0, p), a) &&
          LireEntier(std::string_view(LTexte).substr(p + 1), b))
        Niveaux() = std::make_pair(a, b);
    } else if (LNom == "LargeurCaractere") {
      // LireLargeur divides by this width and takes 0 as unknown, so only a positive one is
      // accepted.
      if (LireEntier(LTexte, a) && a > 0) LargeurCaractereEcriture() = a;
    }
  }
  return true;
}

int TPersistanceColonnesReglages::Enregistrer() {
  TypeValeursReglages LValeurs;
  for (const auto& [LNom, c] : Colonnes())
    LValeurs.emplace_back(CPrefixeColonne + ChaineVersUtf8(LNom), TexteColonne(c));
  if (Verrouillees()) LValeurs.emplace_back("Verrouillees", std::to_string(*Verrouillees()));
  if (Niveaux())
    LValeurs.emplace_back("Niveaux", std::to_string(Niveaux()->first) + ";" + std::to_string(Niveaux()->second));
  // An unknown width is left out; after the next Lire it is 0 again and widths come back unscaled.
  if (LargeurCaractereEcriture() > 0)
    LValeurs.emplace_back("LargeurCaractere", std::to_string(LargeurCaractereEcriture()));
  bool LEchecOuverture = false;
  return FMagasin.Ecrire(FCle, LValeurs, LEchecOuverture);
}
