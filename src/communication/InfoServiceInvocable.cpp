/*
 * Works out how a method's parameters sit in the 64-bit call frame, and compares descriptions.
 * Parameters are added with their a priori modes; CalculerDisposition then derives effective
 * modes, offsets, stack size and SSE mask from these and the serialisers' sizes. The
 * outgoing-parameter and equivalence tests read the effective modes, which must therefore be set
 * beforehand.
 */
#include "communication/InfoServiceInvocable.h"

#include "base/Exceptions.h"

void TInfoParametreServiceInvocable::SetSerialisateur(TRefSerialisateur ASerialisateur) {
  // With nil on either side there is nothing to compare, so a first assignment or a removal
  // passes.
  if (ASerialisateur && Serialisateur && !ASerialisateur->EstCompatible(*Serialisateur))
    throw Exception(u"Les types sérialisateurs de paramètres sont incompatibles.");
  Serialisateur = std::move(ASerialisateur);
}

bool TInfoParametreServiceInvocable::EstTailleRegistre() const {
  int32_t t = TailleValeur();
  return t == 1 || t == 2 || t == 4 || t == 8;
}

void TInfoMethodeServiceInvocable::CalculerDisposition() {
  const auto E = Modes({mpEntrant}), ER = Modes({mpEntrant, mpRegles32En64}), EP = Modes({mpEntrant, mpParReference}),
             EPR = Modes({mpEntrant, mpParReference, mpRegles32En64});
  const uint8_t Regles = Modes({mpRegles32En64});
  // Size decides how a pure input travels: a 3-byte value becomes a reference, an 8-byte const
  // reference becomes a value. Under mpRegles32En64 a reference becomes a value only from 1 to 4
  // bytes, so an 8-byte one stays a reference. Other combinations, such as var, keep their modes.
  for (auto& p : Parametres) {
    TypeModesParametre m = p.ModesAPriori;
    if (m == E && p.TailleValeur() < 8 && !p.EstTailleRegistre())
      m = EP;
    else if (m == ER && p.TailleValeur() < 8 && !p.EstTaille1a4())
      m = EP;
    else if (m == EP && p.EstTailleRegistre())
      m = E;
    else if (m == EPR && p.EstTaille1a4())
      m = E;
    p.Modes = static_cast<TypeModesParametre>(m & ~Regles);
  }
  OffsetInterface = 24;
  // The first 8 bytes are the interface's slot at offset 24, so the first placed parameter lands
  // at 32.
  TaillePile = 8;
  auto Placer = [this](TInfoParametreServiceInvocable& p) {
    p.Offset = TaillePile + 24;
    TaillePile += AMode(p.Modes, mpParReference) ? 8 : p.TaillePileValeur();
  };
  size_t debut = 0;
  if (AvecValeurRetour && !Parametres.empty()) {
    auto& r = Parametres[0];
    // A result that fits an integer register takes no stack slot; any other is placed ahead of the
    // declared parameters.
    if (r.EstDansRegistreEntier()) {
      r.Offset = 0;
      if (r.Modes == Modes({mpSortant, mpParReference})) r.Modes = Modes({mpSortant});
    } else {
      Placer(r);
    }
    debut = 1;
  }
  for (size_t i = debut; i < Parametres.size(); ++i) Placer(Parametres[i]);
  // At least 32 bytes, then multiples of 16: four one-slot parameters give 8 + 32 = 40, rounded up
  // to 48.
  TaillePile = TaillePile < 32 ? 32 : (TaillePile + 15) / 16 * 16;
  MasqueSse = 0;
  // Bit 1 is the interface's position, so parameters start at 2 and stop after 8, the fourth
  // register. An integer followed by a double gives mask 4; a two-register parameter shifts by
  // two.
  uint32_t bit = 2;
  for (size_t i = ValeurRetourDansRegistre() ? 1 : 0; i < Parametres.size() && bit <= 8; ++i) {
    if (Parametres[i].EstDansRegistreSse()) MasqueSse |= static_cast<uint8_t>(bit);
    bit <<= Parametres[i].NombreRegistres();
  }
}

void TInfoServiceInvocable::DimensionnerMethodes(int32_t ANombre) {
  // ANombre is the size of the whole table, the three reference-counting methods included.
  Methodes.resize(static_cast<size_t>(ANombre));
  static const char16_t* const Noms[] = {u"QueryInterface", u"_AddRef", u"_Release"};
  for (size_t i = 0; i < 3 && i < Methodes.size(); ++i) {
    Methodes[i].Nom = Noms[i];
    Methodes[i].CalculerDisposition();
  }
}

const TInfoMethodeServiceInvocable* TInfoServiceInvocable::MethodeInvocable(int32_t AIndice) const {
  if (AIndice < 3 || AIndice >= NombreMethodes()) return nullptr;
  return &Methodes[static_cast<size_t>(AIndice)];
}

namespace {
// Only ASCII letters are folded: é and É stay different.
bool EgauxSansCasse(StringView A, StringView B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}
}  // namespace

const TInfoMethodeServiceInvocable* TInfoServiceInvocable::GetMethodeDeNom(StringView ANom) const {
  for (const auto& m : Methodes)
    if (EgauxSansCasse(m.Nom, ANom)) return &m;
  return nullptr;
}

bool TInfoServiceInvocable::AucunParametreSortant(bool AStrict) const {
  for (const auto& m : Methodes)
    for (const auto& p : m.Parametres)
      if (AMode(p.Modes, mpSortant) && (AStrict || !AMode(p.Modes, mpEntrant))) return false;
  return true;
}

bool TInfoServiceInvocable::EstEquivalent(const TInfoServiceInvocable& AAutre) const {
  if (!(GuidService == AAutre.GuidService) || Methodes.size() != AAutre.Methodes.size()) return false;
  for (size_t i = 0; i < Methodes.size(); ++i) {
    const auto &a = Methodes[i], &b = AAutre.Methodes[i];
    if (a.AvecValeurRetour != b.AvecValeurRetour || a.Parametres.size() != b.Parametres.size() ||
        a.InfoCouplages != b.InfoCouplages)
      return false;
    for (size_t j = 0; j < a.Parametres.size(); ++j) {
      const auto &p = a.Parametres[j], &q = b.Parametres[j];
      // A missing serialiser makes the descriptions differ, even when both sides lack it. Names
      // are not compared.
      if (p.Modes != q.Modes || !p.Serialisateur || !q.Serialisateur ||
          !SerialisateursEquivalents(*p.Serialisateur, *q.Serialisateur))
        return false;
    }
  }
  return true;
}

void AjouterParametre(TInfoMethodeServiceInvocable& AMethode, String ANom, TypeModesParametre AModesAPriori,
                      TRefSerialisateur ASerialisateur) {
  TInfoParametreServiceInvocable p;
  p.Nom = std::move(ANom);
  // Modes stays 0 until CalculerDisposition runs.
  p.ModesAPriori = AModesAPriori;
  p.SetSerialisateur(std::move(ASerialisateur));
  AMethode.Parametres.push_back(std::move(p));
}

TypeModesParametre ModesDeclares(TypeDeclarationParametre ADeclaration, bool AFlottantOuTableauOuvert, bool AEnsemble) {
  TypeModesParametre m = 0;
  switch (ADeclaration) {
    case TypeDeclarationParametre::dpValeur:
      m = Modes({mpEntrant});
      break;
    case TypeDeclarationParametre::dpVar:
      m = Modes({mpEntrant, mpSortant, mpParReference});
      break;
    case TypeDeclarationParametre::dpConst:
      m = AFlottantOuTableauOuvert ? Modes({mpEntrant}) : Modes({mpEntrant, mpParReference});
      break;
    case TypeDeclarationParametre::dpOut:
    case TypeDeclarationParametre::dpResultat:
      m = Modes({mpSortant, mpParReference});
      break;
  }
  // The flag keeps an 8-byte const set by reference, where an 8-byte const record would go by
  // value.
  if (AEnsemble) m |= Modes({mpRegles32En64});
  return m;
}
