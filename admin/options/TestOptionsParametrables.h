// The sample options wrapper the option editor's "Exemple" button opens: one option of every
// kind the editor handles (Boolean, integers, text, enumeration, typed and untyped sets, double,
// date), bound to one program-wide record whose defaults come from a constant record. Main
// thread only.
#pragma once
#include <array>
#include <cstdint>

#include <QString>

#include "core/application/OptionsWrapper.h"
#include "platform/base/DateTime.h"
#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"

enum TypeEnumPourTest : uint8_t { Un, Deux, Trois, Quatre, Cinq, Six, Sept };
DECLARER_BORNES_ENUM(TypeEnumPourTest, Un, Sept);
RTTI_DECLARER_TYPE(TypeEnumPourTest);
using TypeSetOfPourTest = TSet<TypeEnumPourTest>;  // one byte

struct TypeTestOptionsParametrables {
  bool NotreBool = false;
  int32_t NotreInt = 0;
  QString MaChaine;
  TypeEnumPourTest MonEnum = Un;
  std::array<uint8_t, 8> MesSemaines{};  // an untyped set of 8 bytes
  uint32_t UnCardinal = 0;
  int64_t UnInt64 = 0;
  double UnDouble = 0;
  TypeSetOfPourTest TonSetOfType;
  std::array<uint8_t, 4> TonSetOfNonType{};  // an untyped set of 4 bytes
  TDateTime UneDate = 0;
};

// The constant defaults: false, 3, "Yep", Deux, weeks 1 to 52, 1500, 99999999999, pi, {Un,
// Quatre}, {1, 2, 3, 8, 9}, 5 November 2001.
const TypeTestOptionsParametrables &ValeursDefautTestOptionsParametrables();
// The program-wide record, set to the defaults when the program starts.
TypeTestOptionsParametrables &TestOptionsParametrables();

class TOptionsWrapperTest : public TOptionsWrapper {
 public:
  TOptionsWrapperTest();
  // The eleven options under "NotreBool", "NotreInt", "MesOptions.*" and "TesOptions.*", the
  // two sub-trees declared before their options.
  void BindOptions(TypeModeLiaison AMode) override;
};
