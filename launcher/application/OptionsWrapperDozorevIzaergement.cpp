/*
 * Turns the type information of the options record into a flat list of options, then binds each of
 * them by its byte offset. The constructor walks the record once, sub-records included, and keeps
 * name, description, offset, size and type in FOptions. BindOptions goes through that list and
 * gives the base class two references per option: one into the live record of the process, one at
 * the same offset in the wrapper's own copy of the defaults. The list must therefore be complete
 * before the first BindOptions call.
 */
#include "launcher/application/OptionsWrapperDozorevIzaergement.h"

#include <memory>
#include <mutex>

#include "core/systeme/OptionsDynamiques.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"
#include "platform/rtti/TypeInfo.h"

using namespace Qt::StringLiterals;

namespace {
const QString NomClasse = u"TOptionsWrapperDozorevIzaergement"_s;

// Declared by name: building a wrapper reads type information and resource strings, which other
// units' start-up may not have set up yet.
[[maybe_unused]] const bool GDeclaration = (DeclarerOptionsDozorevIzaergement(), true);

// A set's size is counted from the bytes its lowest and highest elements fall in. Elements 0 to 9
// give 9/8 - 0/8 + 1 = 2 bytes; elements 0 to 17 give 3, which is raised to 4.
std::size_t TailleOption(const TTypeInfo &AType) {
  // Only the bytes the set's elements use (the C++ set type may be larger than the original's).
  if (AType.Kind == tkSet && AType.TypeElement) {
    const int64_t bas = AType.TypeElement->MinValue, haut = AType.TypeElement->MaxValue;
    const std::size_t octets = static_cast<std::size_t>(haut / 8 - bas / 8 + 1);
    return octets == 3 ? 4 : octets;
  }
  return AType.Taille;
}

// Nothing checks T against the field: the caller must choose it from the type information. The
// offset is in bytes, hence the step through char.
template <class T>
T &Champ(void *ARecord, std::size_t AOffset) {
  return *reinterpret_cast<T *>(static_cast<char *>(ARecord) + AOffset);
}
}  // namespace

// May be called again without effect, so the static initialiser above and the program entry can
// both call it in either order.
void DeclarerOptionsDozorevIzaergement() {
  static std::once_flag fait;
  std::call_once(fait, [] {
    TOptionsWrapper::Declarer(NomClasse, [] {
      return std::unique_ptr<TOptionsWrapper>(new TOptionsWrapperDozorevIzaergement());
    });
  });
}

TOptionsWrapperDozorevIzaergement::TOptionsWrapperDozorevIzaergement()
    : TOptionsWrapper(NomClasse),
      FOptionsVivantes(&OptionsDozorevIzaergement()),
      FValeursDefaut(OptionsDozorevIzaergementParDefaut()) {
  const TTypeInfo *type = TypeInfo<TypeOptionsDozorevIzaergement>();
  if (auto nom = type->Attribut<DeclNomOptions>()) SetNomOptions(nom->GetNom());
  Parcourir(*type, QString(), 0);
}

// Names and offsets add up on the way down: field TailleMinMdp inside SimulerGeneMdp becomes
// "SimulerGeneMdp.TailleMinMdp", at the sub-record's offset plus its own. Offsets thus count from
// the start of the outermost record, as BindOptions needs.
void TOptionsWrapperDozorevIzaergement::Parcourir(const TTypeInfo &ARecord, const QString &APrefixe,
                                                  std::size_t AOffset) {
  for (const TChampRecord &champ : ARecord.Champs) {
    // A field without type information cannot be sized or bound, and the next line dereferences
    // its type.
    if (!champ.Type) continue;
    const std::size_t taille = TailleOption(*champ.Type);
    for (const auto &attribut : ARecord.AttributsChamp(champ.Nom))
      if (auto decl = std::dynamic_pointer_cast<const DeclOption>(attribut))
        FOptions.push_back(TOption{APrefixe + champ.Nom, decl->GetDescription(),
                                   AOffset + champ.Offset, taille, champ.Type});
    // A sub-record is entered whether or not it has a description itself. Describe its fields
    // rather than the sub-record: a described one also becomes an option, and BindOptions raises
    // on its kind.
    if (champ.Type->Kind == tkRecord)
      Parcourir(*champ.Type, APrefixe + champ.Nom + u'.', AOffset + champ.Offset);
  }
}

void TOptionsWrapperDozorevIzaergement::BindOptions(TypeModeLiaison AMode) {
  void *vivantes = FOptionsVivantes;
  void *defauts = &FValeursDefaut;
  for (const TOption &o : FOptions) {
    const TTypeInfo &type = *o.Type;
    switch (type.Kind) {
      case tkEnumeration:
        // The type information presents a Boolean as an enumeration, so only its name tells it
        // apart. Other enumerations are accessed as one byte.
        if (type.Nom == u"Boolean"_s)
          Bind(o.Nom, Champ<bool>(vivantes, o.Offset), Champ<bool>(defauts, o.Offset),
               o.Description, AMode);
        else
          BindEnum(o.Nom, Champ<uint8_t>(vivantes, o.Offset), Champ<uint8_t>(defauts, o.Offset),
                   o.Description, &type, AMode);
        break;
      case tkInteger:
        if (type.TypeOrdinal == otULong)
          Bind(o.Nom, Champ<uint32_t>(vivantes, o.Offset), Champ<uint32_t>(defauts, o.Offset),
               o.Description, AMode);
        else
          Bind(o.Nom, Champ<int32_t>(vivantes, o.Offset), Champ<int32_t>(defauts, o.Offset),
               o.Description, AMode);
        break;
      case tkUString:
        Bind(o.Nom, Champ<QString>(vivantes, o.Offset), Champ<QString>(defauts, o.Offset),
             o.Description, AMode);
        break;
      case tkInt64:
        Bind(o.Nom, Champ<int64_t>(vivantes, o.Offset), Champ<int64_t>(defauts, o.Offset),
             o.Description, AMode);
        break;
      case tkFloat:
        Bind(o.Nom, Champ<double>(vivantes, o.Offset), Champ<double>(defauts, o.Offset),
             o.Description, AMode);
        break;
      case tkSet:
        BindSet(o.Nom, &Champ<char>(vivantes, o.Offset), &Champ<char>(defauts, o.Offset),
                static_cast<int>(o.Taille), o.Description, &type, AMode);
        break;
      default:
        // A newly described field of another kind ends here; the options before it in the list are
        // already bound by then.
        throw EInvalidOperation(u"Option %1 : type %2 non géré"_s.arg(o.Nom, type.Nom));
    }
  }
}
