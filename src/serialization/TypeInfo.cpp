#include "TypeInfo.h"

namespace {
constexpr const char16_t* CNomsBoolean[] = {u"False", u"True"};
const TTypeInfo TI_IndiceD4{
    .Kind = tkInteger, .Nom = u"", .Taille = 1, .OrdType = otUByte, .MinValue = 0, .MaxValue = 7};
const TTypeInfo TI_D4{
    .Kind = tkArray, .Nom = u"", .Taille = 8, .TypeBase = &TI_Byte, .TypeIndex = &TI_IndiceD4, .NombreElements = 8};
const TChampInfo CChampsGuid[] = {
    {u"D1", offsetof(TGUID, D1), &TI_Cardinal},
    {u"D2", offsetof(TGUID, D2), &TI_Word},
    {u"D3", offsetof(TGUID, D3), &TI_Word},
    {u"D4", offsetof(TGUID, D4), &TI_D4},
};
}  // namespace

const char16_t* NomGenreType(TTypeKind AKind) noexcept {
  static constexpr const char16_t* CNoms[] = {
      u"tkUnknown", u"tkInteger",  u"tkChar",    u"tkEnumeration", u"tkFloat",   u"tkString",
      u"tkSet",     u"tkClass",    u"tkMethod",  u"tkWChar",       u"tkLString", u"tkWString",
      u"tkVariant", u"tkArray",    u"tkRecord",  u"tkInterface",   u"tkInt64",   u"tkDynArray",
      u"tkUString", u"tkClassRef", u"tkPointer", u"tkProcedure",   u"tkMRecord"};
  auto i = static_cast<size_t>(AKind);
  return i < std::size(CNoms) ? CNoms[i] : u"tkUnknown";
}

const TTypeInfo TI_Boolean{.Kind = tkEnumeration,
                           .Nom = u"Boolean",
                           .Taille = 1,
                           .OrdType = otUByte,
                           .MinValue = 0,
                           .MaxValue = 1,
                           .NomsValeurs = CNomsBoolean};
const TTypeInfo TI_ShortInt{
    .Kind = tkInteger, .Nom = u"ShortInt", .Taille = 1, .OrdType = otSByte, .MinValue = -128, .MaxValue = 127};
const TTypeInfo TI_SmallInt{
    .Kind = tkInteger, .Nom = u"SmallInt", .Taille = 2, .OrdType = otSWord, .MinValue = -32768, .MaxValue = 32767};
const TTypeInfo TI_Integer{.Kind = tkInteger,
                           .Nom = u"Integer",
                           .Taille = 4,
                           .OrdType = otSLong,
                           .MinValue = INT32_MIN,
                           .MaxValue = INT32_MAX};
const TTypeInfo TI_Byte{
    .Kind = tkInteger, .Nom = u"Byte", .Taille = 1, .OrdType = otUByte, .MinValue = 0, .MaxValue = 255};
const TTypeInfo TI_Word{
    .Kind = tkInteger, .Nom = u"Word", .Taille = 2, .OrdType = otUWord, .MinValue = 0, .MaxValue = 65535};
const TTypeInfo TI_Cardinal{
    .Kind = tkInteger, .Nom = u"Cardinal", .Taille = 4, .OrdType = otULong, .MinValue = 0, .MaxValue = UINT32_MAX};
const TTypeInfo TI_Int64{.Kind = tkInt64, .Nom = u"Int64", .Taille = 8, .MinValue = INT64_MIN, .MaxValue = INT64_MAX};
const TTypeInfo TI_UInt64{.Kind = tkInt64, .Nom = u"UInt64", .Taille = 8, .MinValue = 0, .MaxValue = -1};
const TTypeInfo TI_Single{.Kind = tkFloat, .Nom = u"Single", .Taille = 4, .FloatType = ftSingle};
const TTypeInfo TI_Double{.Kind = tkFloat, .Nom = u"Double", .Taille = 8, .FloatType = ftDouble};
const TTypeInfo TI_TDateTime{.Kind = tkFloat, .Nom = u"TDateTime", .Taille = 8, .FloatType = ftDouble};
const TTypeInfo TI_Char{
    .Kind = tkWChar, .Nom = u"Char", .Taille = 2, .OrdType = otUWord, .MinValue = 0, .MaxValue = 65535};
const TTypeInfo TI_AnsiChar{
    .Kind = tkChar, .Nom = u"AnsiChar", .Taille = 1, .OrdType = otUByte, .MinValue = 0, .MaxValue = 255};
const TTypeInfo TI_String{.Kind = tkUString, .Nom = u"string", .Taille = sizeof(String)};
const TTypeInfo TI_TGUID{.Kind = tkRecord, .Nom = u"TGUID", .Taille = 16, .Champs = CChampsGuid, .NombreChamps = 4};
const TTypeInfo TI_TBytes{.Kind = tkDynArray,
                          .Nom = u"TBytes",
                          .Taille = sizeof(TBytes),
                          .TypeBase = &TI_Byte,
                          .Tableau = &OperationsTableau<TBytes>};

String NomValeurEnum(const TTypeInfo& AType, int64_t AOrdinal) {
  if (!AType.NomsValeurs || AOrdinal < AType.MinValue || AOrdinal > AType.MaxValue) return String();
  return AType.NomsValeurs[AOrdinal - AType.MinValue];
}

bool ChercherValeurEnum(const TTypeInfo& AType, StringView ANom, int64_t& AOrdinal) {
  if (!AType.NomsValeurs) return false;
  for (int64_t v = AType.MinValue; v <= AType.MaxValue; ++v)
    if (ANom == AType.NomsValeurs[v - AType.MinValue]) {
      AOrdinal = v;
      return true;
    }
  return false;
}
