// The process-wide library options and the description of each of their fields, which the
// option editor walks: one descriptor per field, in declaration order, with its dotted path
// ("xi.decalagenumeros"), its kind, its DeclOption (description text) and access to the field.
#pragma once
#include <vector>

#include <QString>
#include <QStringList>

#include "core/systeme/OptionsLibrairies.h"
#include "platform/rtti/TypeInfo.h"

class TResourceString;

// The one attribute of an option field: its description as the option editor shows it. Attached
// to a record field's type information, it makes the field an option of a record-bound wrapper.
class DeclOption : public TAttributRtti {
 public:
  explicit DeclOption(const TResourceString *ADescription) : FDescription(ADescription) {}
  // The (translated) description; empty for a field without one.
  QString GetDescription() const;

 private:
  const TResourceString *FDescription;
};

// The attribute of an options record: the name of its option set (the options file's name).
class DeclNomOptions : public TAttributRtti {
 public:
  explicit DeclNomOptions(const QString &ANom) : FNom(ANom) {}
  const QString &GetNom() const { return FNom; }

 private:
  QString FNom;
};

enum class TypeGenreOption { goBooleen, goCardinal, goEntier, goEnumeration, goChaine };

// One option field of an options record R.
template <class R>
struct TDescripteurOptionDe {
  const char *Chemin;
  TypeGenreOption Genre;
  DeclOption Attribut;
  // The field in a record: bool, Cardinal, int32_t, an enumeration of one byte, or QString.
  void *(*Champ)(R &);
  QStringList NomsValeurs;  // enumerator names of an enumeration field

  template <class T>
  T &Valeur(R &AOptions) const {
    return *static_cast<T *>(Champ(AOptions));
  }
};
using TDescripteurOption = TDescripteurOptionDe<TypeOptionsLibrairies>;

// The options of this process, filled with their defaults on first use.
TypeOptionsLibrairies &OptionsLibrairies();

const std::vector<TDescripteurOption> &DescripteursOptionsLibrairies();
// The descriptor of a dotted path (case-insensitive), or null.
const TDescripteurOption *DescripteurOption(const QString &AChemin);
