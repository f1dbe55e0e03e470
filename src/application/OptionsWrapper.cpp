/*
 * Keeps each options record in step with two property trees, one of current values and one of
 * defaults, keyed by dotted path. Initialiser fills both trees from the live record and the
 * constant defaults; Valider goes the other way and writes the current tree into the live record.
 * Both run the same BindOptions, so a single list of bindings serves the two directions. Editors,
 * XML files and the dynamic XML stream work on the current tree, and a change reaches the program
 * only when Valider runs. Startup reading creates each declared wrapper once, loads its file, then
 * empties the list of declarations.
 */
#include "OptionsWrapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "LigneDeCommande.h"
#include "TraceSysteme.h"
#include "base/DateFormat.h"
#include "base/EncodageSetOf.h"
#include "base/Format.h"
#include "base/FormatSettings.h"
#include "platform/DossiersProgramme.h"
#include "serialization/SauvegardeurXML.h"
#include "system/KVDirectory.h"
#include "system/KVPath.h"
#include "system/SurchargeRepertoiresWindows.h"

// --- Collecting the options of a record

namespace {
// Walks the description depth first, carrying the dotted prefix and the byte offset from the
// outermost record. A nested record at offset 16 whose field lies at offset 8 yields an option at
// offset 24, so one base address is enough to reach it later.
void Collecter(const TDescriptionRecordOptions& ADescription, const String& APrefixe, int32_t ABase,
               std::vector<TypeInfoOpt>& AOptions) {
  for (const TChampRecordOptions& c : ADescription.Champs) {
    // A field without type information is skipped along with anything nested in it, since its size
    // and kind are needed to bind it.
    if (!c.Type) continue;
    if (c.Option.FDescription)
      AOptions.push_back({APrefixe + c.Nom, c.Option.FDescription, ABase + c.Offset, c.Type->Taille, c.Type});
    // A record need not be an option itself for its fields to be collected; only its own entry
    // depends on having a description.
    if (c.Record) Collecter(*c.Record, APrefixe + c.Nom + u".", ABase + c.Offset, AOptions);
  }
}

String TexteDateHeure(double ADate) {
  String r = FormaterDate(FormatSettings().ShortDateFormat, ADate);
  double LFraction = ADate - static_cast<double>(static_cast<int64_t>(ADate));
  if (LFraction < 0) LFraction += 1;
  // The day fraction is rounded to the nearest second: 0.5 gives 43200, printed as 12:00:00 with a
  // colon separator.
  const auto LSecondes = static_cast<int64_t>(LFraction * 86400.0 + 0.5);
  // Midnight shows the date alone, and so does a fraction that rounds up to 86400, which would
  // otherwise print as hour 24.
  if (LSecondes != 0 && LSecondes < 86400) {
    const char16_t s = FormatSettings().TimeSeparator;
    r += Format(u" %.2d%s%.2d%s%.2d", static_cast<int>(LSecondes / 3600), s, static_cast<int>(LSecondes / 60 % 60), s,
                static_cast<int>(LSecondes % 60));
  }
  return r;
}

// Member i is bit i % 8 of byte i / 8, lowest bit first. The bytes 0x0E, 0x03 therefore hold
// members 1, 2, 3, 8 and 9. The index must stay between 0 and 255 for the sets shown here.
bool BitEnsemble(const TypeByteSet& ASet, int i) { return (ASet[static_cast<size_t>(i / 8)] >> (i % 8)) & 1; }

// Another account cannot have written it: the file and its folder belong to
// the user or to root and are writable by nobody else; the file is a plain file.
bool FichierOptionsDeConfiance(const String& AFichier, String& ARaison) {
  struct stat f, d;
  const std::string LFichier = ChaineVersUtf8(AFichier);
  const std::string LDossier = ChaineVersUtf8(TPath::Dossier(AFichier));
  // lstat does not follow a symbolic link, so a link is refused as not being a plain file, even
  // when its target is one.
  if (lstat(LFichier.c_str(), &f) != 0 || !S_ISREG(f.st_mode)) {
    ARaison = u"pas un fichier ordinaire";
    return false;
  }
  // The folder is examined with stat, which does follow links. A bare file name has an empty
  // folder part and is checked against the current directory.
  if (stat(LDossier.empty() ? "." : LDossier.c_str(), &d) != 0) {
    ARaison = u"dossier illisible";
    return false;
  }
  const uid_t LMoi = getuid();
  for (const struct stat* s : {&f, &d}) {
    if (s->st_uid != LMoi && s->st_uid != 0) {
      ARaison = u"appartient à un autre compte";
      return false;
    }
    // One write bit for group or others is enough to refuse: mode 0644 passes, 0664 does not. The
    // same test applies to the folder, because write access there allows the file to be replaced.
    if (s->st_mode & (S_IWGRP | S_IWOTH)) {
      ARaison = u"modifiable par d'autres comptes";
      return false;
    }
  }
  return true;
}

// Turns the whole executable path into a single folder name, so copies of the program installed in
// different places keep separate options. For example /opt/app/prog becomes #opt#app#prog.
String NomProgrammeInterne() {
  String LNom = TPath::SansExtension(TPath::CheminExecutable());
  std::replace(LNom.begin(), LNom.end(), CSeparateurChemin, u'#');
  std::erase(LNom, u':');
  return LNom;
}

// The list is a local static, built on first use, so a module can declare a wrapper during its own
// static initialisation whatever the order in which modules start.
std::vector<TypeClasseOptionsWrapper>& ClassesDeclarees() {
  // The wrappers declared as the program's modules start.
  static std::vector<TypeClasseOptionsWrapper> LClasses{
      [] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperLibrairies()); },
      [] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperAdminServeur()); },
      [] { return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperCommunProduits()); },
  };
  return LClasses;
}
}  // namespace

std::vector<TypeInfoOpt> CollecterOptions(const TDescriptionRecordOptions& ADescription) {
  std::vector<TypeInfoOpt> r;
  Collecter(ADescription, String(), 0, r);
  return r;
}

// --- TOptionsWrapper

TOptionsWrapper::~TOptionsWrapper() = default;

// The map owns the entry and the returned pointer is only borrowed, for the caller to add type
// details. Adding the same path again destroys the previous entry, so the pointer must not be kept
// across bindings.
TAutreInfo* TOptionsWrapper::AjouterInfo(StringView APath, StringView ADescription) {
  auto LInfo = std::make_unique<TAutreInfo>();
  LInfo->Description = ADescription;
  TAutreInfo* r = LInfo.get();
  FAutresInfos[String(APath)] = std::move(LInfo);
  return r;
}

// Returns null for a path that has no entry, such as a group node made by AddSubTree; callers have
// to test for it.
const TAutreInfo* TOptionsWrapper::Info(const String& APath) const {
  auto i = FAutresInfos.find(APath);
  return i == FAutresInfos.end() ? nullptr : i->second.get();
}

// In mlValidWrapper mode the tree is read into the variable and nothing else changes. Otherwise
// the variable's present value and the default are written to their trees and the description is
// recorded. The default goes through a local copy because the same binding call can also write
// into its argument.
#define ORVIK_BIND(TypeC, Lier)                                                                               \
  void TOptionsWrapper::Bind(StringView APath, TypeC& AValeur, const TypeC& ADefaut, StringView ADescription, \
                             TypeModeLiaison AMode) {                                                         \
    if (AMode == mlValidWrapper) {                                                                            \
      FValeurOptions.Lier(APath, AValeur, sLire);                                                             \
      return;                                                                                                 \
    }                                                                                                         \
    FValeurOptions.Lier(APath, AValeur, sEcrire);                                                             \
    TypeC LDefaut = ADefaut;                                                                                  \
    FValeursParDefaut.Lier(APath, LDefaut, sEcrire);                                                          \
    AjouterInfo(APath, ADescription);                                                                         \
  }
ORVIK_BIND(int32_t, Lier)
ORVIK_BIND(uint32_t, Lier)
ORVIK_BIND(int64_t, Lier)
ORVIK_BIND(double, Lier)
ORVIK_BIND(String, Lier)
ORVIK_BIND(bool, Lier)
#undef ORVIK_BIND

void TOptionsWrapper::BindDateHeure(StringView APath, double& AValeur, const double& ADefaut, StringView ADescription,
                                    TypeModeLiaison AMode) {
  // Same two directions as Bind, but the value is stored under the date kind, which is what makes
  // GetStrValeur print it as a date rather than a number.
  if (AMode == mlValidWrapper) {
    FValeurOptions.LierDateHeure(APath, AValeur, sLire);
    return;
  }
  FValeurOptions.LierDateHeure(APath, AValeur, sEcrire);
  double LDefaut = ADefaut;
  FValeursParDefaut.LierDateHeure(APath, LDefaut, sEcrire);
  AjouterInfo(APath, ADescription);
}

void TOptionsWrapper::BindEnum(StringView APath, uint8_t& AValeur, const uint8_t& ADefaut, StringView ADescription,
                               TypeModeLiaison AMode, const TTypeInfo* AType) {
  if (AMode == mlValidWrapper) {
    FValeurOptions.LierEnum(APath, AValeur, sLire);
    return;
  }
  FValeurOptions.LierEnum(APath, AValeur, sEcrire);
  uint8_t LDefaut = ADefaut;
  FValeursParDefaut.LierEnum(APath, LDefaut, sEcrire);
  TAutreInfo* LInfo = AjouterInfo(APath, ADescription);
  // Without type information the entry keeps an empty type name and no value names, and GetStrType
  // falls back to the name of the stored kind.
  if (AType) {
    LInfo->StrDuType = AType->Nom;
    LInfo->MinEnum = static_cast<int32_t>(AType->MinValue);
    // Both bounds are included: values 0 to 3 give four names. Entry 0 of the list stands for
    // MinValue, hence MinEnum is kept beside it. A type with no name table leaves the list empty.
    for (int64_t i = 0; AType->NomsValeurs && i <= AType->MaxValue - AType->MinValue; ++i)
      LInfo->ListeEnum.emplace_back(AType->NomsValeurs[i]);
  }
}

void TOptionsWrapper::BindSet(StringView APath, void* AValeur, const void* ADefaut, uint32_t ATaille,
                              StringView ADescription, TypeModeLiaison AMode, const TTypeInfo* AType) {
  if (AMode == mlValidWrapper) {
    FValeurOptions.LierSet(APath, AValeur, ATaille, sLire);
    return;
  }
  FValeurOptions.LierSet(APath, AValeur, ATaille, sEcrire);
  // Copies exactly ATaille bytes, so the default set must be at least that large.
  std::vector<uint8_t> LDefaut(static_cast<const uint8_t*>(ADefaut), static_cast<const uint8_t*>(ADefaut) + ATaille);
  FValeursParDefaut.LierSet(APath, LDefaut.data(), ATaille, sEcrire);
  TAutreInfo* LInfo = AjouterInfo(APath, ADescription);
  if (AType && AType->TypeBase) {
    // The names and the lowest value come from the member type, while the displayed type name is
    // that of the set itself.
    const TTypeInfo* LMembre = AType->TypeBase;
    LInfo->StrDuType = AType->Nom;
    LInfo->MinEnum = static_cast<int32_t>(LMembre->MinValue);
    for (int64_t i = 0; LMembre->NomsValeurs && i <= LMembre->MaxValue - LMembre->MinValue; ++i)
      LInfo->ListeEnum.emplace_back(LMembre->NomsValeurs[i]);
  }
}

// BindOptions calls this in both directions, so an existing node is left alone; replacing it
// during Valider would discard the values just loaded beneath it.
void TOptionsWrapper::AddSubTree(StringView AKey) {
  for (TProprietes* LArbre : {&FValeurOptions, &FValeursParDefaut})
    if (!LArbre->ProprieteExiste(AKey)) LArbre->Ajouter(AKey, TypeValeurProp::DepuisProprietes(new TProprietes()));
}

void TOptionsWrapper::Vider() {
  FValeurOptions.Vider();
  FValeursParDefaut.Vider();
  FAutresInfos.clear();
}

// Current values come from the live record, not from the defaults, so changes already applied
// survive. Clearing first removes paths that are no longer bound, and also drops edits not yet
// passed to Valider.
void TOptionsWrapper::Initialiser() {
  Vider();
  BindOptions(mlInitWrapper);
}

void TOptionsWrapper::Valider() { BindOptions(mlValidWrapper); }

int32_t TOptionsWrapper::NombreOptions() const {
  int32_t n = 0;
  auto e = FValeurOptions.GetEnumerator();
  while (e.MoveNext()) ++n;
  return n;
}

// Numbers start at 0 and follow the tree's enumeration order, so they are not lasting identifiers:
// use the path for that. The enumerator begins before the first entry, hence ANumero + 1 moves.
// ANumero must not be negative; a number past the end throws ERangeError.
void TOptionsWrapper::OptionNumero(int32_t ANumero, String& APath, TypeValeurProp& AValeur) const {
  auto e = FValeurOptions.GetEnumerator();
  for (int32_t i = 0; i <= ANumero; ++i)
    if (!e.MoveNext()) throw ERangeError(u"Erreur de vérification d'étendue"_s);
  std::tie(APath, AValeur) = e.GetCurrent();
}

String TOptionsWrapper::GetStrIdentifiant(int32_t ANumero) const {
  String p;
  TypeValeurProp v;
  OptionNumero(ANumero, p, v);
  return p;
}

String TOptionsWrapper::GetStrDescription(int32_t ANumero) const {
  const TAutreInfo* LInfo = Info(GetStrIdentifiant(ANumero));
  return LInfo ? LInfo->Description : String();
}

String TOptionsWrapper::GetStrType(int32_t ANumero) const {
  String p;
  TypeValeurProp v;
  OptionNumero(ANumero, p, v);
  // The declared enumeration or set type name wins over the general name of the stored kind.
  if (const TAutreInfo* LInfo = Info(p); LInfo && !LInfo->StrDuType.empty()) return LInfo->StrDuType;
  // Indexed by the numeric value of TypeProp, so the order must follow that enumeration exactly,
  // and a new kind needs a name here.
  static constexpr const char16_t* CNoms[] = {u"Integer", u"Cardinal",   u"Int64", u"Double", u"STRING",
                                              u"Boolean", u"Proprietes", u"Set",   u"Blob",   u"TDateTime"};
  return CNoms[static_cast<size_t>(v.TypeProp)];
}

String TOptionsWrapper::GetStrValeur(int32_t ANumero) const {
  String p;
  TypeValeurProp v;
  OptionNumero(ANumero, p, v);
  const TAutreInfo* LInfo = Info(p);
  // Being a named constant, the empty list lets the reference below bind to either list without
  // copying, and it must live as long as that reference.
  const std::vector<String> LVide;
  const std::vector<String>& LNoms = LInfo ? LInfo->ListeEnum : LVide;
  const int32_t LMin = LInfo ? LInfo->MinEnum : 0;
  switch (v.TypeProp) {
    case tvInteger: {
      // The name list starts at the type's lowest value: with a minimum of 1, a stored 3 takes
      // entry 2.
      const int64_t i = static_cast<int64_t>(v.VInteger) - LMin;
      if (!LNoms.empty() && i >= 0 && i < static_cast<int64_t>(LNoms.size())) return LNoms[static_cast<size_t>(i)];
      return Format(u"%d", static_cast<long long>(i));
    }
    case tvCardinal:
      return Format(u"%u", v.VCardinal);
    case tvInt64:
      return Format(u"%d", static_cast<long long>(v.VInt64));
    case tvDouble:
      return Format(u"%g", v.VDouble);
    case tvTDateTime:
      return TexteDateHeure(v.VTDateTime);
    case tvString:
      return v.VersString();
    case tvBoolean:
      return v.VBoolean ? u"TRUE" : u"FALSE";
    case tvProprietes:
      return u"...";
    case tvBlob:
      return u"Blob";
    case tvSet: {
      // With no member names, the set is written from its numbers, testing every possible member
      // from 0 to 255.
      if (LNoms.empty()) return EcrireSuitesEntiers(0, 255, [&](int i) { return BitEnsemble(v.VSet, i); });
      String r = u"[";
      bool LPremier = true;
      for (int i = 0; i < 256; ++i) {
        if (!BitEnsemble(v.VSet, i)) continue;
        if (!LPremier) r += u", ";
        LPremier = false;
        const int LIndice = i - LMin;
        r += (i < static_cast<int>(LNoms.size()) && LIndice >= 0) ? LNoms[static_cast<size_t>(LIndice)]
                                                                  : Format(u"%d", i);
      }
      return r + u"]";
    }
  }
  return String();
}

// Compares the tree, not the live record, with the default. Default values are stored only by
// bindings in initialisation mode, so Initialiser must have run before.
bool TOptionsWrapper::GetEstValeurParDefaut(int32_t ANumero) const {
  String p;
  TypeValeurProp v;
  OptionNumero(ANumero, p, v);
  return TypeValeurProp::Egales(v, FValeursParDefaut.GetAvecException(p));
}

// Changes the tree only; the caller must run Valider for the live record to follow. The result is
// true whether or not a value was changed, so it cannot be used to detect an edit.
bool TOptionsWrapper::EditerOptionNumero(int32_t ANumero, void* AParent) {
  String p;
  TypeValeurProp v;
  OptionNumero(ANumero, p, v);
  // A boolean has just one other value, so it is flipped at once without opening an editor.
  if (v.TypeProp == tvBoolean) {
    FValeurOptions.Affecter(p, TypeValeurProp::DepuisBoolean(!v.VBoolean));
    return true;
  }
  const TAutreInfo* LInfo = Info(p);
  const String LTitre = Format(ChargerRessource(SModificationOption), {p, GetStrType(ANumero)});
  // The editor works on a copy, which is stored only when the input is accepted. With no editor
  // attached the option keeps its value.
  TypeValeurProp LCopie = v;
  if (FOptionSaisiesDiverses &&
      FOptionSaisiesDiverses->SaisirValeur(LCopie, LTitre, AParent, LInfo ? LInfo->ListeEnum : std::vector<String>{},
                                           LInfo ? LInfo->MinEnum : 0))
    FValeurOptions.Affecter(p, LCopie);
  return true;
}

bool TOptionsWrapper::AffecterValeurParDefautAOptionNumero(int32_t ANumero) {
  const String p = GetStrIdentifiant(ANumero);
  // Restores the value in the tree; the live record keeps the old one until Valider.
  FValeurOptions.Affecter(p, FValeursParDefaut.GetAvecException(p));
  return true;
}

// --- Options files

String TOptionsWrapper::FichierSauvegarde() const {
  return TPath::Combine({Utf8VersChaine(DossierSpecial(TypeDossierSpecial::dsConfigUtilisateur)), u"OrvikTessaline",
                         u"_Interne", u"Applications", NomProgrammeInterne(), FNomOptions + u".xml"});
}

String TOptionsWrapper::FichierSauvegardeSysteme() const { return DossierInterneApplication() + FNomOptions + u".xml"; }

bool TOptionsWrapper::FromFile(StringView AFichier) {
  String LFichier(AFichier);
  // Only an empty name triggers the search: the user's file first, then the system one. The two
  // are alternatives and are never merged.
  if (LFichier.empty()) {
    LFichier = FichierSauvegarde();
    if (!TPath::Exists(LFichier)) LFichier = FichierSauvegardeSysteme();
  }
  if (!TPath::Exists(LFichier)) return false;
  // Started without arguments, the program must get a yes before reading the file; with no
  // confirmation handler set, the answer counts as no. With arguments, no question is asked.
  if (TLigneDeCommande::ParamCount() == 0) {
    const String LQuestion = Format(ChargerRessource(SQuestionLectureOptionsRelease), {NomClasse()});
    if (!SurConfirmationLecture || !SurConfirmationLecture(LQuestion)) return false;
  }
  String LRaison;
  // A file refused here is logged and left on disk, unlike one that fails to load below, which is
  // removed.
  if (!FichierOptionsDeConfiance(LFichier, LRaison)) {
    TracerJournalSysteme(CNiveauAvertissement, Format(u"Fichier d'options « %s » ignoré : %s", LFichier, LRaison));
    return false;
  }
  TDocumentXml LDocument;
  try {
    LDocument = TDocumentXml::ChargerFichier(LFichier);
    if (!LDocument.Racine()) throw EXmlErreur(u"Erreur lecture fichier XML"_s);
  } catch (const Exception&) {
    // Only the file that did not parse goes: a named file never takes the user's own with it.
    std::error_code LErreur;
    // The error_code form keeps a failed removal from throwing; the caller gets false either way.
    std::filesystem::remove(ChaineVersUtf8(LFichier), LErreur);
    return false;
  }
  try {
    // Loading fills the tree only. The live record is not touched until Valider, which comes after
    // the trace.
    TSauvegardeurXML::LireXML(FValeurOptions, LDocument.Racine());
    auto e = FValeurOptions.GetEnumerator();
    while (e.MoveNext()) {
      const auto [LNom, LValeur] = e.GetCurrent();
      TracerJournalSysteme(CNiveauNotice, Format(u"Option « %s » lue dans « %s »", LNom, LFichier));
    }
    Valider();
  } catch (const Exception& e) {
    // a value of the wrong kind, or one that does not read as its kind: the file goes
    if (!dynamic_cast<const EExceptionPropriete*>(&e) && !dynamic_cast<const EConvertError*>(&e)) throw;
    std::error_code LErreur;
    std::filesystem::remove(ChaineVersUtf8(LFichier), LErreur);
    return false;
  }
  return true;
}

// Writes the current tree to the user's file, even when the options were read from the system file
// or a named one. The folder is created first because it may not exist yet. Failures are
// swallowed, so the caller is not told of them.
void TOptionsWrapper::ToFile() {
  try {
    TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"Options");
    TSauvegardeurXML::EcrireXML(FValeurOptions, LDocument.Racine());
    const String LFichier = FichierSauvegarde();
    TDirectory::CreateDirectory(TPath::Dossier(LFichier));
    TXMLUtils::SauverDocument(LDocument, LFichier);
  } catch (const Exception&) {
    // an options file that cannot be written is left as it was
  } catch (const std::exception&) {
  }
}

// Affects only the user's file. A missing file is not an error, and the live record and the trees
// stay as they are.
void TOptionsWrapper::DeleteFile() {
  std::error_code LErreur;
  std::filesystem::remove(ChaineVersUtf8(FichierSauvegarde()), LErreur);
}

void TOptionsWrapper::ToXmlNode(const TNoeudXml& ANoeud) const { TSauvegardeurXML::EcrireXML(FValeurOptions, ANoeud); }

// Loads and applies in one step. Unlike FromFile it catches nothing, so a value that cannot be
// converted reaches the caller as an exception.
void TOptionsWrapper::FromXMLNode(const TNoeudXml& ANoeud) {
  TSauvegardeurXML::LireXML(FValeurOptions, ANoeud);
  Valider();
}

// Has to be called before LireOptionsDeclarees for the wrapper to be read in that pass.
void TOptionsWrapper::Declarer(TypeClasseOptionsWrapper AClasse) { ClassesDeclarees().push_back(AClasse); }

// Returns a copy, so the caller's list survives the clearing done by LireOptionsDeclarees; taken
// afterwards, it holds only later declarations.
std::vector<TypeClasseOptionsWrapper> ClassesOptionsDeclarees() { return ClassesDeclarees(); }

void LireOptionsDeclarees() {
  // Nothing may call Declarer while this loop runs, since growing the vector would invalidate the
  // iteration.
  for (TypeClasseOptionsWrapper LClasse : ClassesDeclarees()) {
    std::unique_ptr<TOptionsWrapper> LWrapper = LClasse();
    // The wrapper is destroyed at the end of each turn, so what it read lasts only through what
    // Valider wrote elsewhere. A file that is absent or refused does not stop the remaining
    // wrappers.
    LWrapper->FromFile();
  }
  ClassesDeclarees().clear();
}

// --- Wrappers of a described record

TOptionsWrapperRTTI_::TOptionsWrapperRTTI_(void* AAddrGlobale, void* AAddrDefauts,
                                           const TDescriptionRecordOptions& ADescription)
    : FAddrGlobale(AAddrGlobale), FAddrDefauts(AAddrDefauts), FOpts(CollecterOptions(ADescription)) {
  FNomOptions = ADescription.NomOptions.FDescription ? ADescription.NomOptions.FDescription : u"";
}

// The live record and the defaults must both have the layout given by the description, because
// each option is reached by adding the same offset to either address.
void TOptionsWrapperRTTI_::BindOptions(TypeModeLiaison AMode) {
  for (const TypeInfoOpt& o : FOpts) {
    void* v = static_cast<char*>(FAddrGlobale) + o.Offset;
    const void* d = static_cast<const char*>(FAddrDefauts) + o.Offset;
    const TTypeInfo* t = o.TypeInf;
    // Exact types are recognised by the address of their type information and tested before the
    // broader kinds. Sizes are checked where the cast depends on them: one byte for an
    // enumeration, eight for a float, which is bound as a date and time.
    if (t == &TI_Boolean)
      Bind(o.Name, *static_cast<bool*>(v), *static_cast<const bool*>(d), o.Descr, AMode);
    else if (t == &TI_Cardinal)
      Bind(o.Name, *static_cast<uint32_t*>(v), *static_cast<const uint32_t*>(d), o.Descr, AMode);
    else if (t == &TI_Integer)
      Bind(o.Name, *static_cast<int32_t*>(v), *static_cast<const int32_t*>(d), o.Descr, AMode);
    else if (t == &TI_String)
      Bind(o.Name, *static_cast<String*>(v), *static_cast<const String*>(d), o.Descr, AMode);
    else if (t->Kind == tkEnumeration && o.Taille == 1)
      BindEnum(o.Name, *static_cast<uint8_t*>(v), *static_cast<const uint8_t*>(d), o.Descr, AMode, t);
    else if (t->Kind == tkSet)
      BindSet(o.Name, v, d, static_cast<uint32_t>(o.Taille), o.Descr, AMode, t);
    else if (t->Kind == tkFloat && o.Taille == 8)
      BindDateHeure(o.Name, *static_cast<double*>(v), *static_cast<const double*>(d), o.Descr, AMode);
    else if (t->Kind == tkInt64)
      Bind(o.Name, *static_cast<int64_t*>(v), *static_cast<const int64_t*>(d), o.Descr, AMode);
    // any other type (bytes, words, characters, records) is not bound
  }
}

// Sets the options to zero, not to their defaults. AAdresse must point to a constructed record of
// the described layout; fields that are not options keep their values.
void TOptionsWrapperRTTI_::RemettreAZero(void* AAdresse) const {
  for (const TypeInfoOpt& o : FOpts) {
    void* v = static_cast<char*>(AAdresse) + o.Offset;
    // A string manages its own storage, so it is emptied through its own method; overwriting its
    // bytes would corrupt it. Records and dynamic arrays are skipped for the same reason.
    if (o.TypeInf == &TI_String)
      static_cast<String*>(v)->clear();
    else if (o.TypeInf->Kind != tkRecord && o.TypeInf->Kind != tkDynArray && o.TypeInf->Kind != tkUString)
      std::memset(v, 0, static_cast<size_t>(o.Taille));
  }
}

// --- The demonstration wrapper

void TOptionsWrapperTest::BindOptions(TypeModeLiaison AMode) {
  // Refreshed on every call, in both directions, so the defaults always come from the constant.
  FOptionsDef = CTestOptionsParametrablesDefaut;
  TypeTestOptionsParametrables& o = TestOptionsParametrables();
  TypeTestOptionsParametrables& d = FOptionsDef;
  Bind(u"NotreBool", o.NotreBool, d.NotreBool, u"ce que fait ce booleen", AMode);
  Bind(u"NotreInt", o.NotreInt, d.NotreInt, u"une valeur entière", AMode);
  // The group node is made before any dotted path beneath it is bound.
  AddSubTree(u"MesOptions");
  Bind(u"MesOptions.MaChaine", o.MesOptions.MaChaine, d.MesOptions.MaChaine, u"chaine pour test", AMode);
  // The cast treats the enumeration as a single byte, so its underlying type must stay one byte
  // wide.
  BindEnum(u"MesOptions.MonEnum", reinterpret_cast<uint8_t&>(o.MesOptions.MonEnum),
           reinterpret_cast<const uint8_t&>(d.MesOptions.MonEnum), u"enum pour test", AMode,
           TypeInfoDe<TypeEnumPourTest>());
  // Eight bytes cover members 0 to 63. No type is passed, so the value is displayed with numbers
  // instead of names.
  BindSet(u"MesOptions.MesSemaines", o.MesOptions.MesSemaines, d.MesOptions.MesSemaines, 8, u"des semaines", AMode);
  Bind(u"MesOptions.UnCardinal", o.MesOptions.UnCardinal, d.MesOptions.UnCardinal, u"un cardinal", AMode);
  Bind(u"MesOptions.UnInt64", o.MesOptions.UnInt64, d.MesOptions.UnInt64, u"un Int64", AMode);
  Bind(u"MesOptions.UnDouble", o.MesOptions.UnDouble, d.MesOptions.UnDouble, u"un Double", AMode);
  AddSubTree(u"TesOptions");
  BindSet(u"TesOptions.TonSetOfType", &o.TesOptions.TonSetOfType, &d.TesOptions.TonSetOfType, 1, u"set of typé", AMode,
          TypeInfoDe<TypeSetOfPourTest>());
  BindSet(u"TesOptions.TonSetOfNonType", o.TesOptions.TonSetOfNonType, d.TesOptions.TonSetOfNonType, 4,
          u"set of non typé", AMode);
  // The default 37200 has no fraction, so it is displayed as a date without a time.
  BindDateHeure(u"TesOptions.UneDate", o.TesOptions.UneDate, d.TesOptions.UneDate, u"une date", AMode);
}

// --- Dynamic options

String FluxXMLOptionsDynamiques(std::span<TOptionsWrapper* const> AWrappers, bool AInitialiser) {
  TDocumentXml LDocument = TXMLUtils::NouveauDocumentAvecRacine(u"root");
  for (TOptionsWrapper* w : AWrappers) {
    // Initialising exports the live records as they stand; validating first applies the edits
    // pending in the trees, then exports them. The second choice therefore changes the live
    // records.
    if (AInitialiser)
      w->Initialiser();
    else
      w->Valider();
    TNoeudXml LNoeud = TXMLUtils::AjouterNoeudFils(LDocument.Racine(), u"optionsdyn");
    // This name is the key by which LireFluxXMLOptionsDynamiques finds the wrapper again, so names
    // must differ within one stream.
    TXMLUtils::AffecterAttribut(LNoeud, u"nom", w->GetNomOptions());
    w->ToXmlNode(LNoeud);
  }
  return TXMLUtils::DocumentEnChaine(LDocument, false);
}

// Applies each node to the first wrapper bearing its name, which updates that wrapper's live
// record at once. Nodes with an unknown name are ignored, and wrappers without a node are left
// unchanged. An exception midway leaves the earlier nodes applied.
void LireFluxXMLOptionsDynamiques(StringView ATexte, std::span<TOptionsWrapper* const> AWrappers) {
  TDocumentXml LDocument = TDocumentXml::Charger(ATexte);
  for (const TNoeudXml& LNoeud : LDocument.Racine().ElementsFils()) {
    const String LNom = TXMLUtils::ValeurAttribut(LNoeud, u"nom");
    for (TOptionsWrapper* w : AWrappers)
      if (w->GetNomOptions() == LNom) {
        w->FromXMLNode(LNoeud);
        break;
      }
  }
}
