// Resource strings: every user-visible text is a named constant <Unit>_RS_<Name> holding its id
// and its French text. Every use goes through LoadResStringModifiee, which asks the translation
// layer when one is plugged in and otherwise gives the built-in French text.
//
//   In a header (when other units use the text):  DECLARE_RESOURCESTRING(Unit_RS_Name);
//   In exactly one .cpp:                          RESOURCESTRING(Unit_RS_Name, u"Texte");
// The id is derived from the name, so a name keeps its id from one build to the next, which the
// translation files rely on.
#pragma once
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

class TResourceString {
 public:
  constexpr TResourceString(uint32_t id, const char *name, const char16_t *text)
      : id_(id), name_(name), text_(text) {}
  TResourceString(const TResourceString &) = delete;
  TResourceString &operator=(const TResourceString &) = delete;

  constexpr uint32_t Id() const { return id_; }
  constexpr const char *Name() const { return name_; }
  // The built-in (French) text, never translated.
  QString TexteOriginal() const { return QString::fromUtf16(text_); }

  // The loaded text: translated when a translation applies.
  operator QString() const;

 private:
  uint32_t id_;
  const char *name_;
  const char16_t *text_;
};

// The id of a name: 31-bit FNV-1a of the name, so ids are stable and positive.
constexpr uint32_t IdChaineRessource(const char *name) {
  uint32_t h = 2166136261u;
  for (const char *p = name; *p; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 16777619u;
  }
  return (h & 0x7FFFFFFFu) | 1u;
}

// Registers a resource string in the process-wide table (done at start-up by RESOURCESTRING).
struct TEnregistrementChaineRessource {
  explicit TEnregistrementChaineRessource(const TResourceString &rs);
};

#define DECLARE_RESOURCESTRING(Name) extern const TResourceString Name

#define RESOURCESTRING_ID(Name, IdValue, Text)                        \
  extern const TResourceString Name;                                  \
  constinit const TResourceString Name{IdValue, #Name, Text};         \
  static const TEnregistrementChaineRessource Name##_Enregistrement { \
    Name                                                              \
  }

#define RESOURCESTRING(Name, Text) RESOURCESTRING_ID(Name, IdChaineRessource(#Name), Text)

// The loader every use goes through.
QString LoadResStringModifiee(const TResourceString &rs);
inline QString LoadResString(const TResourceString &rs) {
  return LoadResStringModifiee(rs);
}

// The translation layer plugs in here. It answers nothing (std::nullopt) while no dictionary
// exists (the built-in text is then used), or the translated text (possibly empty).
using TChargeurTraduction = std::optional<QString> (*)(const TResourceString &rs);
void SetChargeurTraduction(TChargeurTraduction loader);

// The table of every registered resource string.
const TResourceString *ChercherChaineRessource(uint32_t id);
const TResourceString *ChercherChaineRessourceParNom(const QString &name);
QList<const TResourceString *> ToutesChainesRessource();
// Names of the resource strings whose id is already taken by another name, as
// "Nom1 / Nom2 (id)". Checked at start-up: a duplicate would make translations collide.
QStringList DoublonsChainesRessource();
// Raises an Exception naming the duplicates, if any.
void VerifierChainesRessource();
