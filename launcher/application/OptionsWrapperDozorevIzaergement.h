// The option set bound to the launcher's live options record: its options are found by walking
// the record's type information (each field with a description is an option, a sub-record's
// fields are named "<sub-record>.<field>"), and each is bound at its offset in the live record.
// The class joins the start-up load of options wrappers once DeclarerOptionsDozorevIzaergement
// ran (the program entry calls it; the unit's own start-up also does when it is linked).
#pragma once
#include <cstddef>
#include <vector>

#include <QString>

#include "core/application/OptionsWrapper.h"
#include "launcher/application/OptionsDozorevIzaergement.h"

class TTypeInfo;

// Declares the wrapper to the start-up load of options wrappers; once per process.
void DeclarerOptionsDozorevIzaergement();

class TOptionsWrapperDozorevIzaergement : public TOptionsWrapper {
 public:
  // One option of the record.
  struct TOption {
    QString Nom;  // dotted path
    QString Description;
    std::size_t Offset = 0;  // in the record
    std::size_t Taille = 0;  // a set's byte size, otherwise the type's size
    const TTypeInfo *Type = nullptr;
  };

  // Binds the live record and a copy of the defaults.
  TOptionsWrapperDozorevIzaergement();

  void BindOptions(TypeModeLiaison AMode) override;
  const std::vector<TOption> &Options() const { return FOptions; }

 private:
  void Parcourir(const TTypeInfo &ARecord, const QString &APrefixe, std::size_t AOffset);

  TypeOptionsDozorevIzaergement *FOptionsVivantes;
  TypeOptionsDozorevIzaergement FValeursDefaut;
  std::vector<TOption> FOptions;
};
