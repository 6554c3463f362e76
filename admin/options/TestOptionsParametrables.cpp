/*
 * Builds a constant record of defaults, keeps a separate live record that starts as a copy of it,
 * and gives the options wrapper both. BindOptions passes each live field by name next to the
 * default field of the same name, so a new option needs a field, a default and a bind line. Both
 * records are function-local statics: the first request for the live record builds the defaults
 * first, whichever function is called first.
 */
#include "admin/options/TestOptionsParametrables.h"

#include <numbers>

#include "platform/rtti/Descriptions.h"

using namespace Qt::StringLiterals;

// The names are tied to the values by position, so a new enumerator needs its name at the same
// rank.
RTTI_DECRIRE_TYPE(TypeEnumPourTest, t) {
  DecrireEnumeration<TypeEnumPourTest>(t, "TypeEnumPourTest",
                                       {"Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Sept"});
}

namespace {
// Packs element numbers into a byte set: element b is bit b % 8 of byte b / 8. {1, 2, 3, 8, 9}
// gives 0x0E in byte 0 and 0x03 in byte 1. Elements must lie between 0 and 8 * N - 1.
template <std::size_t N>
std::array<uint8_t, N> Bits(std::initializer_list<int> ABits) {
  std::array<uint8_t, N> s{};
  for (int b : ABits) s[b / 8] = static_cast<uint8_t>(s[b / 8] | (1u << (b % 8)));
  return s;
}

TypeTestOptionsParametrables CreerDefauts() {
  TypeTestOptionsParametrables d;
  d.NotreBool = false;
  d.NotreInt = 3;
  d.MaChaine = u"Yep"_s;
  d.MonEnum = Deux;
  // Same layout as Bits: week 52 is bit 4 of byte 6, so byte 0 is 0xFE (no week 0), byte 6 is 0x1F
  // and byte 7 stays zero.
  for (int b = 1; b <= 52; ++b)
    d.MesSemaines[b / 8] = static_cast<uint8_t>(d.MesSemaines[b / 8] | (1u << (b % 8)));
  d.UnCardinal = 1500;
  d.UnInt64 = 99999999999;
  d.UnDouble = std::numbers::pi;
  d.TonSetOfType = TypeSetOfPourTest{Un, Quatre};
  d.TonSetOfNonType = Bits<4>({1, 2, 3, 8, 9});
  d.UneDate = EncodeDate(2001, 11, 5);
  return d;
}
}  // namespace

const TypeTestOptionsParametrables &ValeursDefautTestOptionsParametrables() {
  static const TypeTestOptionsParametrables defauts = CreerDefauts();
  return defauts;
}

TypeTestOptionsParametrables &TestOptionsParametrables() {
  static TypeTestOptionsParametrables valeurs = ValeursDefautTestOptionsParametrables();
  return valeurs;
}

TOptionsWrapperTest::TOptionsWrapperTest() : TOptionsWrapper(u"TOptionsWrapperTest"_s) {}

void TOptionsWrapperTest::BindOptions(TypeModeLiaison AMode) {
  TypeTestOptionsParametrables &v = TestOptionsParametrables();
  const TypeTestOptionsParametrables &d = ValeursDefautTestOptionsParametrables();
  Bind(u"NotreBool"_s, v.NotreBool, d.NotreBool, u"ce que fait ce booleen"_s, AMode);
  Bind(u"NotreInt"_s, v.NotreInt, d.NotreInt, u"une valeur entière"_s, AMode);
  AddSubTree(u"MesOptions"_s);
  Bind(u"MesOptions.MaChaine"_s, v.MaChaine, d.MaChaine, u"chaine pour test"_s, AMode);
  BindEnum(u"MesOptions.MonEnum"_s, v.MonEnum, d.MonEnum, u"enum pour test"_s,
           TypeInfo<TypeEnumPourTest>(), AMode);
  // An untyped set goes in as raw bytes with its length, and nullptr stands where the typed set
  // passes its type information.
  BindSet(u"MesOptions.MesSemaines"_s, v.MesSemaines.data(), d.MesSemaines.data(),
          static_cast<int>(v.MesSemaines.size()), u"des semaines"_s, nullptr, AMode);
  Bind(u"MesOptions.UnCardinal"_s, v.UnCardinal, d.UnCardinal, u"un cardinal"_s, AMode);
  Bind(u"MesOptions.UnInt64"_s, v.UnInt64, d.UnInt64, u"un Int64"_s, AMode);
  Bind(u"MesOptions.UnDouble"_s, v.UnDouble, d.UnDouble, u"un Double"_s, AMode);
  AddSubTree(u"TesOptions"_s);
  BindSet(u"TesOptions.TonSetOfType"_s, v.TonSetOfType, d.TonSetOfType, u"set of typé"_s,
          TypeInfo<TypeSetOfPourTest>(), AMode);
  BindSet(u"TesOptions.TonSetOfNonType"_s, v.TonSetOfNonType.data(), d.TonSetOfNonType.data(),
          static_cast<int>(v.TonSetOfNonType.size()), u"set of non typé"_s, nullptr, AMode);
  BindDateTime(u"TesOptions.UneDate"_s, v.UneDate, d.UneDate, u"une date"_s, AMode);
}
