/*
 * Writes the description of a service to a formatter and rebuilds one from a peer's stream. The
 * functions recurse down a tree: service, methods, parameters, serialisers; a serialiser leads
 * back to parameters for its fields or elements, and to a whole service for a callback. The
 * profile passed along selects the form: a trace in named sections, which is only written, the V1
 * form, or the fuller one. Writer and reader must agree value for value, since most values carry
 * no name. The serialisers read back hold a layout but handle no values; VerifierDescriptionPair
 * compares such a description with the local one.
 */
#include "communication/FormesDescription.h"

#include <algorithm>
#include <functional>

#include "base/Format.h"
#include "serialization/FormateurCommun.h"

namespace {
// These names travel in the stream and also select which settings follow. Changing one here makes
// LireSerialisateur refuse the class, or read the wrong settings, when the peer still uses the old
// name.
constexpr char16_t CRaw[] = u"TSerialisateurParametreRaw";
constexpr char16_t CFlottant[] = u"TSerialisateurParametreFlottant";
constexpr char16_t CTickCount[] = u"TSerialisateurParametreTickCountRel";
constexpr char16_t CString[] = u"TSerialisateurParametreString";
constexpr char16_t CInterface[] = u"TSerialisateurParametreInterface";
constexpr char16_t CCallback[] = u"TSerialisateurParametreCallback";
constexpr char16_t CFabrique[] = u"TSerialisateurFabriqueProgression";
constexpr char16_t CObject[] = u"TSerialisateurParametreObject";
constexpr char16_t CRecord[] = u"TSerialisateurParametreRecord";
constexpr char16_t CDynamique[] = u"TSerialisateurParametreTableauDynamique";
constexpr char16_t COuvert[] = u"TSerialisateurParametreTableauOuvert";
constexpr char16_t CFixe[] = u"TSerialisateurParametreTableauTailleFixe";
// Written in place of a class name when a parameter has no serialiser; no settings follow it.
constexpr char16_t CNil[] = u"NIL";
constexpr char16_t CErreurLecture[] = u"Erreur de lecture du flux";

// Serialisers nest (records of arrays of records…): a peer's description is read to this depth at most.
constexpr int CProfondeurMax = 32;
// Sizes and alignments a description may announce; larger ones are refused before any arithmetic.
constexpr int32_t CTailleMax = 1 << 24;

// The three classes described by a useful size and an alignment; the tick count adds two settings
// of its own after them.
bool EstBrut(StringView N) { return N == CRaw || N == CFlottant || N == CTickCount; }
bool EstInterface(StringView N) { return N == CInterface || N == CCallback || N == CFabrique; }
bool EstTableau(StringView N) { return N == CDynamique || N == COuvert || N == CFixe; }
// Profiles are told apart by address. Both V1 profiles count, so every test for the V1 form also
// holds inside records and arrays.
bool EstV1(TypeClasseFormatSerialisation P) {
  return P == &TFSSerialisationGeneriqueV1 || P == &TFSSerialisationGeneriqueV1SousParametre;
}
bool EstTrace(TypeClasseFormatSerialisation P) { return P == &TFSPourTrace; }

// The profile under which the members of a record or an array are written.
TypeClasseFormatSerialisation ProfilMembres(TypeClasseFormatSerialisation P) {
  // The separate V1 profile exists for the offsets: EcrireInfoParametre shifts those of a method's
  // parameters but writes those of members as they are.
  return EstV1(P) ? &TFSSerialisationGeneriqueV1SousParametre : P;
}

// Rounds up to a multiple, so 13 with a multiple of 8 gives 8 * ((13 + 7) / 8) = 16. A multiple of
// 0 or 1 leaves the value unchanged, which avoids a division by zero and lets callers use the
// function as a plain check that a 64-bit result fits in 32 bits.
int32_t ArrondirForme(int64_t AValeur, int64_t AMultiple) {
  int64_t r = AMultiple <= 1 ? AValeur : AMultiple * ((AValeur + AMultiple - 1) / AMultiple);
  if (r > INT32_MAX) throw Exception(String(CErreurLecture));
  return static_cast<int32_t>(r);
}

// The body runs between the opening and the closing of the section, so nested calls give nested
// sections.
void Section(IFormatter* F, const String& ANom, const std::function<void()>& ACorps) {
  F->DebutEcritureSection(ANom);
  ACorps();
  F->FinEcritureSection();
}

// One count per thread, shared by EcrireSerialisateur and LireSerialisateur, so descriptions
// handled at the same time on two threads do not use up each other's depth.
thread_local int GProfondeur = 0;
struct TProfondeur {
  TProfondeur() {
    // Thrown before the increment: the destructor does not run for an object whose constructor
    // throws, so the count stays balanced. The 32nd level is accepted and the 33rd refused.
    if (GProfondeur >= CProfondeurMax) throw Exception(String(CErreurLecture));
    ++GProfondeur;
  }
  ~TProfondeur() { --GProfondeur; }
  TProfondeur(const TProfondeur&) = delete;
  TProfondeur& operator=(const TProfondeur&) = delete;
};

// Both bounds are accepted. The check comes before the value reaches any size computation.
int32_t LireBorne(IFormatter* F, int32_t AMin, int32_t AMax) {
  int32_t v = F->LireInteger();
  if (v < AMin || v > AMax) throw Exception(String(CErreurLecture));
  return v;
}

// A count of entries that take at least AOctetsMin bytes each in the stream.
int32_t LireNombre(IFormatter* F, int32_t AOctetsMin) {
  // The count comes from the peer, so it is checked against the smallest size of an entry before a
  // caller loops or reserves memory on it.
  int32_t n = F->LireInteger();
  VerifierNombreElements(F, n, AOctetsMin);
  return n;
}

// Presents a record field or an array element as a parameter, so that the same functions write
// both. The modes keep their defaults, as a field has none; APlusieurs is true for the elements
// and indices of an array.
TInfoParametreServiceInvocable ParametreMembre(const TInfoChampRecord& AChamp, bool APlusieurs) {
  TInfoParametreServiceInvocable p;
  p.Nom = AChamp.Nom;
  p.Offset = AChamp.Offset;
  p.Serialisateur = AChamp.Serialisateur;
  p.PlusieursParametres = APlusieurs;
  return p;
}

void EcrireTraceSerialisateur(const TSerialisateurParametre& S, IFormatter* F);

void EcrireTraceModes(IFormatter* F, const String& ANom, TypeModesParametre AModes) {
  static const char16_t* const Noms[] = {u"mpEntrant", u"mpSortant", u"mpParReference", u"mpRegles32En64"};
  Section(F, ANom, [&] {
    // Bit i is named by Noms[i], so the names must stay in the order of the bits: a value of 5
    // (bits 0 and 2) writes mpEntrant and mpParReference.
    for (unsigned i = 0; i < 4; ++i)
      if (AModes & (1u << i)) Section(F, u"Mode", [&] { F->EcrireString(Noms[i]); });
  });
}

void EcrireTraceParametre(const TInfoParametreServiceInvocable& P, IFormatter* F) {
  Section(F, u"Classe", [&] { F->EcrireString(u"TInfoParametreServiceInvocable"); });
  Section(F, u"Nom", [&] { F->EcrireString(P.Nom); });
  Section(F, u"Offset", [&] { F->EcrireInteger(P.Offset); });
  EcrireTraceModes(F, u"ModesAPriori", P.ModesAPriori);
  EcrireTraceModes(F, u"Modes", P.Modes);
  // The section is written even without a serialiser, and is then empty.
  Section(F, u"Serialisateur", [&] {
    if (P.Serialisateur) EcrireTraceSerialisateur(*P.Serialisateur, F);
  });
  Section(F, u"NePasLibererLaValeur", [&] { F->EcrireBoolean(P.NePasLibererLaValeur); });
  Section(F, u"PlusieursParametres", [&] { F->EcrireBoolean(P.PlusieursParametres); });
}

// Takes the settings from Description() and the effective size and alignment from the serialiser
// itself. A class outside the branches below, such as the string, shows its name alone.
void EcrireTraceSerialisateur(const TSerialisateurParametre& S, IFormatter* F) {
  String n = S.NomClasse();
  TDescriptionSerialisateur d = S.Description();
  Section(F, u"Classe", [&] { F->EcrireString(n); });
  if (EstBrut(n)) {
    Section(F, u"TailleUtile", [&] { F->EcrireInteger(d.TailleUtile); });
    Section(F, u"Taille", [&] { F->EcrireInteger(S.TailleValeur()); });
    Section(F, u"Alignement", [&] { F->EcrireInteger(S.Alignement()); });
    if (n == CTickCount) {
      Section(F, u"Genre", [&] { F->EcrireInteger(d.Genre); });
      Section(F, u"Precision", [&] { F->EcrireInt64(d.Precision); });
    }
  } else if (EstInterface(n)) {
    Section(F, u"Guid", [&] { F->EcrireGUID(d.Guid); });
    if (d.InfoService) Section(F, u"InfoService", [&] { EcrireInfoService(*d.InfoService, F, &TFSPourTrace); });
  } else if (n == CRecord) {
    Section(F, u"Taille", [&] { F->EcrireInteger(S.TailleValeur()); });
    Section(F, u"InfoChamps", [&] {
      for (const auto& c : d.SousParametres)
        Section(F, u"Parametre", [&] { EcrireTraceParametre(ParametreMembre(c, false), F); });
    });
  } else if (EstTableau(n) && !d.SousParametres.empty()) {
    Section(F, u"SousParametreElements", [&] { EcrireTraceParametre(ParametreMembre(d.SousParametres[0], true), F); });
    // The description holds no serialiser for the index, so one is made here for the trace only: a
    // raw value of 4 bytes aligned on 4.
    auto LIndice = std::make_shared<TSerialisateurParametreRaw>(4, 4);
    Section(F, u"SousParametreIndices", [&] {
      EcrireTraceParametre(ParametreMembre({u"Elements.@Indice", 0, LIndice}, true), F);
    });
    if (n == CFixe) Section(F, u"NombreElements", [&] { F->EcrireInteger(d.NombreElements); });
  }
}

// Writes what follows the class name. LireReglages reads the same values in the same order, so a
// change here needs its counterpart there. Strings and objects have no settings and write nothing.
void EcrireReglages(const TSerialisateurParametre& S, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  String n = S.NomClasse();
  TDescriptionSerialisateur d = S.Description();
  bool v1 = EstV1(AProfil);
  if (EstBrut(n)) {
    F->EcrireInteger(d.TailleUtile);
    // V1 carries the useful size alone; the reader derives the alignment from it.
    if (v1) return;
    F->EcrireInteger(d.Alignement);
    if (n == CTickCount) {
      F->EcrireInteger(d.Genre);
      F->EcrireInt64(d.Precision);
    }
  } else if (EstInterface(n)) {
    F->EcrireGUID(d.Guid);
    // A callback's serialiser carries the description of the called-back interface.
    if (n != CInterface && d.InfoService) EcrireInfoService(*d.InfoService, F, AProfil);
  } else if (n == CRecord) {
    if (v1)
      F->EcrireInteger(S.TailleValeur());
    else
      F->EcrireBoolean(d.Compact);
    F->EcrireInteger(static_cast<int32_t>(d.SousParametres.size()));
    // The offset of each field is written only in V1. In both forms the reader drops it and lays
    // the record out again.
    for (const auto& c : d.SousParametres) EcrireInfoParametre(ParametreMembre(c, false), F, ProfilMembres(AProfil));
  } else if (EstTableau(n) && !d.SousParametres.empty()) {
    EcrireInfoParametre(ParametreMembre(d.SousParametres[0], true), F, ProfilMembres(AProfil));
    if (n == CFixe && !v1) F->EcrireInteger(d.NombreElements);
  }
}

// Counterpart of EcrireReglages. The class name must already be known to be valid, because it
// alone decides how many values are taken from the stream.
TDescriptionSerialisateur LireReglages(StringView n, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  TDescriptionSerialisateur d;
  bool v1 = EstV1(AProfil);
  if (EstBrut(n)) {
    d.TailleUtile = LireBorne(F, 0, CTailleMax);
    if (v1) {
      // V1 does not send the alignment: it is taken from the value size that a raw serialiser
      // computes for this useful size when built with an alignment of -1.
      d.Alignement = TSerialisateurParametreRaw(d.TailleUtile, -1).TailleValeur();
      return d;
    }
    d.Alignement = LireBorne(F, 0, CTailleMax);
    if (n == CTickCount) {
      d.Genre = LireBorne(F, 0, 1);
      d.Precision = F->LireInt64();
    }
  } else if (EstInterface(n)) {
    d.Guid = F->LireGUID();
    // A plain interface stops at its identifier; the callback classes go on with a full service
    // description, which can itself contain further callbacks. The depth count in
    // LireSerialisateur bounds that nesting.
    if (n != CInterface) d.InfoService = LireInfoService(F, AProfil);
  } else if (n == CRecord) {
    if (v1)
      F->LireInteger();  // the size is recomputed from the fields
    else
      d.Compact = F->LireBoolean();
    int32_t LNombre = LireNombre(F, 4);
    for (int32_t i = 0; i < LNombre; ++i) {
      TInfoParametreServiceInvocable p = LireInfoParametre(F, ProfilMembres(AProfil));
      // Only the name and the serialiser of a field are kept. The offset of 0 is provisional: the
      // constructor of TSerialisateurParametreDecrit computes the real one.
      d.SousParametres.push_back({p.Nom, 0, p.Serialisateur});
    }
  } else if (EstTableau(n)) {
    TInfoParametreServiceInvocable p = LireInfoParametre(F, ProfilMembres(AProfil));
    d.SousParametres.push_back({p.Nom, 0, p.Serialisateur});
    if (n == CFixe && !v1) d.NombreElements = LireBorne(F, 0, CTailleMax);
  }
  return d;
}

// Being noreturn, it lets CreerValeur end without a return statement.
[[noreturn]] void RefuserValeur() {
  throw Exception(u"Une description reçue d'un pair ne sert qu'à la comparaison : elle ne porte aucune valeur.");
}
}  // namespace

// LireSerialisateur asks this before reading any settings. A class added to the stream must be
// listed here and handled in EcrireReglages, LireReglages and the constructor below.
bool TSerialisateurParametreDecrit::ClasseConnue(StringView N) {
  return EstBrut(N) || EstInterface(N) || N == CString || N == CObject || N == CRecord || EstTableau(N);
}

// Derives size, alignment and the managed flag from the settings, so that a description read from
// a peer can answer the same layout questions as a local serialiser. The members' serialisers must
// already be complete, which holds because LireReglages builds them first.
TSerialisateurParametreDecrit::TSerialisateurParametreDecrit(String ANomClasse, TDescriptionSerialisateur ADescription)
    : FNomClasse(std::move(ANomClasse)), FDescription(std::move(ADescription)) {
  // The view is taken on the member, since the parameter has been moved from.
  StringView n = FNomClasse;
  auto& d = FDescription;
  if (EstBrut(n)) {
    FTaille = TSerialisateurParametreRaw(d.TailleUtile, d.Alignement).TailleValeur();
    FAlignement = d.Alignement;
  } else if (n == CString || EstInterface(n)) {
    FGere = true;
  } else if (n == CRecord) {
    // The record's own layout from its fields' sizes and alignments.
    int64_t LCourant = 0;
    // Example with fields of 1, 8 and 4 bytes aligned on their size: offsets 0, 8 and 16, end at
    // 20, record aligned on 8 and so 24 bytes long. Compact, the offsets are 0, 1 and 9, the size
    // 13 and the alignment 1.
    int32_t LAlignement = 1;
    for (auto& c : d.SousParametres) {
      // A field without a serialiser takes no room and imposes no alignment.
      int32_t a = c.Serialisateur ? std::max(c.Serialisateur->Alignement(), 1) : 1;
      int32_t t = c.Serialisateur ? c.Serialisateur->TailleValeur() : 0;
      c.Offset = d.Compact ? ArrondirForme(LCourant, 1) : ArrondirForme(LCourant, a);
      // The running end is kept in 64 bits, so adding a size to an offset near the 32-bit limit
      // cannot wrap; ArrondirForme refuses the excess on the next step or at the final rounding.
      LCourant = static_cast<int64_t>(c.Offset) + t;
      if (!d.Compact) LAlignement = std::max(LAlignement, a);
      // One managed field is enough to make the whole record managed.
      FGere = FGere || (c.Serialisateur && c.Serialisateur->EstTypeGere());
    }
    FAlignement = LAlignement;
    FTaille = d.Compact ? ArrondirForme(LCourant, 1) : ArrondirForme(LCourant, LAlignement);
  } else if (n == CDynamique) {
    FGere = true;
  } else if (n == COuvert) {
    FTaille = 16;
  } else if (n == CFixe) {
    const auto* e = d.SousParametres.empty() ? nullptr : d.SousParametres[0].Serialisateur.get();
    // Multiplied in 64 bits before the check: 2^24 elements of 2^24 bytes give 2^48, which is
    // refused instead of wrapping to a small size.
    FTaille = ArrondirForme(static_cast<int64_t>(d.NombreElements) * (e ? e->TailleValeur() : 0), 1);
    FAlignement = e ? e->Alignement() : 1;
  }
}

void* TSerialisateurParametreDecrit::CreerValeur() const { RefuserValeur(); }
void TSerialisateurParametreDecrit::LibererValeur(void*) const { RefuserValeur(); }
void TSerialisateurParametreDecrit::CopierValeur(const void*, void*) const { RefuserValeur(); }
void TSerialisateurParametreDecrit::EcrireValeur(const void*, IFormatter*) const { RefuserValeur(); }
void TSerialisateurParametreDecrit::LireValeur(void*, IFormatter*) const { RefuserValeur(); }

void EcrireSerialisateur(const TSerialisateurParametre* S, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  // A callback interface whose methods take callbacks of itself must not write forever.
  TProfondeur LProfondeur;
  // A trace has no "Objet" envelope and shows nothing for an absent serialiser.
  if (EstTrace(AProfil)) {
    if (S) EcrireTraceSerialisateur(*S, F);
    return;
  }
  // The form of an object: its meta-information name, then its content.
  Section(F, u"Objet", [&] {
    Section(F, u"NomMetaInfo", [&] { F->EcrireString(S ? S->NomClasse() : String(CNil)); });
    if (S) EcrireReglages(*S, F, AProfil);
  });
}

// Returns null when the name is NIL. The sections are opened and closed in the order in which
// EcrireSerialisateur writes them.
TRefSerialisateur LireSerialisateur(IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  TProfondeur LProfondeur;
  F->DebutLectureSection(u"Objet");
  F->DebutLectureSection(u"NomMetaInfo");
  String n = F->LireString();
  F->FinLectureSection();
  TRefSerialisateur r;
  if (n != CNil) {
    // The settings of an unlisted class have an unknown length, so reading cannot continue past
    // it.
    if (!TSerialisateurParametreDecrit::ClasseConnue(n)) throw Exception(SMetaInfoManquante, n);
    r = std::make_shared<TSerialisateurParametreDecrit>(n, LireReglages(n, F, AProfil));
  }
  F->FinLectureSection();
  return r;
}

void EcrireInfoParametre(const TInfoParametreServiceInvocable& P, IFormatter* F,
                         TypeClasseFormatSerialisation AProfil) {
  if (EstTrace(AProfil)) {
    EcrireTraceParametre(P, F);
    return;
  }
  F->EcrireString(P.Nom);
  if (EstV1(AProfil)) {
    bool LSousParametre = AProfil == &TFSSerialisationGeneriqueV1SousParametre;
    // Offsets of a method's parameters go out lowered by 8, except 0, which stays 0: 24 is sent as
    // 16. Under the member profile 24 is sent as 24.
    F->EcrireInteger(LSousParametre || P.Offset == 0 ? P.Offset : P.Offset - 8);
    // V1 sends the effective modes, the fuller form the declared ones. Both occupy one byte at the
    // same place, which lets the reader treat them alike.
    F->EcrireByte(P.Modes);
  } else {
    F->EcrireByte(P.ModesAPriori);
  }
  EcrireSerialisateur(P.Serialisateur.get(), F, AProfil);
  F->EcrireBoolean(P.NePasLibererLaValeur);
  F->EcrireBoolean(P.PlusieursParametres);
}

TInfoParametreServiceInvocable LireInfoParametre(IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  TInfoParametreServiceInvocable p;
  p.Nom = F->LireString();
  if (EstV1(AProfil)) F->LireInteger();  // the offset is recomputed here
  // The sender's effective modes become the declared ones on this side.
  p.ModesAPriori = static_cast<TypeModesParametre>(F->LireByte() & 0x0F);
  p.Serialisateur = LireSerialisateur(F, AProfil);
  p.NePasLibererLaValeur = F->LireBoolean();
  p.PlusieursParametres = F->LireBoolean();
  return p;
}

void EcrireInfoMethode(const TInfoMethodeServiceInvocable& M, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  if (EstTrace(AProfil)) {
    Section(F, u"Classe", [&] { F->EcrireString(u"TInfoMethodeServiceInvocable"); });
    Section(F, u"Nom", [&] { F->EcrireString(M.Nom); });
    Section(F, u"AvecValeurRetour", [&] { F->EcrireBoolean(M.AvecValeurRetour); });
    Section(F, u"TaillePile", [&] { F->EcrireInteger(M.TaillePile); });
    Section(F, u"AutorisationsSpeciales", [&] { F->EcrireInteger(M.AutorisationsSpeciales); });
    Section(F, u"OffsetInterface", [&] { F->EcrireInteger(M.OffsetInterface); });
    Section(F, u"MasqueSse", [&] { F->EcrireByte(M.MasqueSse); });
    Section(F, u"Parametres", [&] {
      for (const auto& p : M.Parametres) Section(F, u"Parametre", [&] { EcrireTraceParametre(p, F); });
    });
    Section(F, u"InfoCouplages", [&] {
      for (const auto& c : M.InfoCouplages)
        Section(F, u"InfoCouplage", [&] {
          Section(F, u"CheminParamUtilisateur", [&] { F->EcrireTableauInteger(c.CheminParamUtilisateur); });
          Section(F, u"CheminParamUtilise", [&] { F->EcrireTableauInteger(c.CheminParamUtilise); });
        });
    });
    return;
  }
  F->EcrireString(M.Nom);
  bool v1 = EstV1(AProfil);
  if (v1) {
    F->EcrireInteger(M.TaillePile);
    F->EcrireBoolean(M.ValeurRetourDansRegistre());
  } else {
    F->EcrireBoolean(M.AvecValeurRetour);
  }
  F->EcrireInteger(M.AutorisationsSpeciales);
  // Same shift as for the parameters' offsets, with 0 again left as it is.
  if (v1) F->EcrireInteger(M.OffsetInterface == 0 ? 0 : M.OffsetInterface - 8);
  F->EcrireInteger(M.NbParametres());
  for (const auto& p : M.Parametres) EcrireInfoParametre(p, F, AProfil);
  // The V1 form ends at the parameters, so couplings are not sent; LireInfoMethode stops at the
  // same point.
  if (v1) return;
  F->EcrireInteger(static_cast<int32_t>(M.InfoCouplages.size()));
  for (const auto& c : M.InfoCouplages) {
    F->EcrireTableauInteger(c.CheminParamUtilisateur);
    F->EcrireTableauInteger(c.CheminParamUtilise);
  }
}

TInfoMethodeServiceInvocable LireInfoMethode(IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  TInfoMethodeServiceInvocable m;
  m.Nom = F->LireString();
  bool v1 = EstV1(AProfil);
  if (v1) {
    F->LireInteger();  // TaillePile, ValeurRetourDansRegistre: recomputed
    F->LireBoolean();
  } else {
    m.AvecValeurRetour = F->LireBoolean();
  }
  m.AutorisationsSpeciales = F->LireInteger();
  if (v1) F->LireInteger();  // OffsetInterface
  int32_t LNombre = LireNombre(F, 4);
  for (int32_t i = 0; i < LNombre; ++i) m.Parametres.push_back(LireInfoParametre(F, AProfil));
  // V1 has no flag for a return value: a first parameter named "Result" marks a function. The name
  // and the position both matter.
  if (v1) m.AvecValeurRetour = !m.Parametres.empty() && m.Parametres[0].Nom == u"Result";
  // A function without its result parameter cannot be laid out.
  if (m.AvecValeurRetour && m.Parametres.empty()) throw Exception(String(CErreurLecture));
  // Must follow the reading of all the parameters and the setting of AvecValeurRetour: the offsets
  // and stack size received in V1 were dropped, so the layout has to be computed here.
  m.CalculerDisposition();
  if (v1) return m;
  int32_t LCouplages = LireNombre(F, 8);
  for (int32_t i = 0; i < LCouplages; ++i) {
    TypeInfoCouplageParametresServiceInvocable c;
    c.CheminParamUtilisateur = F->LireTableauInteger();
    c.CheminParamUtilise = F->LireTableauInteger();
    m.InfoCouplages.push_back(std::move(c));
  }
  return m;
}

// Writes the identity of the service, then its methods preceded by their count. Also reached from
// EcrireReglages for a callback, with the profile in use there.
void EcrireInfoService(const TInfoServiceInvocable& I, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  if (EstTrace(AProfil)) {
    Section(F, u"GuidService", [&] { F->EcrireGUID(I.GuidService); });
    Section(F, u"NomService", [&] { F->EcrireString(I.NomService); });
    Section(F, u"AutorisationsSpeciales", [&] { F->EcrireInteger(I.AutorisationsSpeciales); });
    Section(F, u"Methodes", [&] {
      for (const auto& m : I.Methodes) Section(F, u"Methode", [&] { EcrireInfoMethode(m, F, AProfil); });
    });
    return;
  }
  F->EcrireGUID(I.GuidService);
  F->EcrireString(I.NomService);
  if (!EstV1(AProfil)) F->EcrireInteger(I.AutorisationsSpeciales);
  F->EcrireInteger(I.NombreMethodes());
  for (const auto& m : I.Methodes) EcrireInfoMethode(m, F, AProfil);
}

std::unique_ptr<TInfoServiceInvocable> LireInfoService(IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  auto i = std::make_unique<TInfoServiceInvocable>();
  i->GuidService = F->LireGUID();
  i->NomService = F->LireString();
  // The generic form does not carry the service's bits: its reader sets 256.
  i->AutorisationsSpeciales = EstV1(AProfil) ? 256 : F->LireInteger();
  int32_t LNombre = LireNombre(F, 4);
  // Reserved only once LireNombre has checked the count.
  i->Methodes.reserve(static_cast<size_t>(LNombre));
  for (int32_t k = 0; k < LNombre; ++k) i->Methodes.push_back(LireInfoMethode(F, AProfil));
  return i;
}

// Returns silently when the local description finds the peer's equivalent; otherwise throws,
// naming the local service.
void VerifierDescriptionPair(const TInfoServiceInvocable& ALocale, const TInfoServiceInvocable& APair) {
  if (!ALocale.EstEquivalent(APair))
    throw EDescriptionIncompatible(
        Format(u"La description du service %s reçue du pair diffère de la description locale.", ALocale.NomService));
}

// Outside the trace profile the service description must be present, as it is dereferenced without
// a test. The trace omits it when absent.
void EcrireProxy(const TProxyDecrit& AProxy, IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  if (EstTrace(AProfil)) {
    Section(F, u"Classe", [&] { F->EcrireString(u"TProxyGeneriqueServiceInvocable"); });
    Section(F, u"Service", [&] { F->EcrireGUID(AProxy.GuidService); });
    Section(F, u"AsynchronePossible", [&] { F->EcrireBoolean(AProxy.AsynchronePossible); });
    if (AProxy.InfoService) EcrireInfoService(*AProxy.InfoService, F, AProfil);
    return;
  }
  Section(F, u"Objet", [&] {
    Section(F, u"NomMetaInfo", [&] { F->EcrireString(u"TProxyGeneriqueServiceInvocable"); });
    F->EcrireGUID(AProxy.GuidService);
    F->EcrireBoolean(AProxy.AsynchronePossible);
    EcrireInfoService(*AProxy.InfoService, F, AProfil);
  });
}

TProxyDecrit LireProxy(IFormatter* F, TypeClasseFormatSerialisation AProfil) {
  F->DebutLectureSection(u"Objet");
  F->DebutLectureSection(u"NomMetaInfo");
  String n = F->LireString();
  F->FinLectureSection();
  // The name is checked before anything else is read, as the values that follow make sense only
  // for this class.
  if (n != u"TProxyGeneriqueServiceInvocable") throw Exception(SMetaInfoManquante, n);
  TProxyDecrit p;
  p.GuidService = F->LireGUID();
  p.AsynchronePossible = F->LireBoolean();
  p.InfoService = LireInfoService(F, AProfil);
  F->FinLectureSection();
  return p;
}
