/*
 * Holds the process-wide table of resource strings and turns a string into its displayed text.
 * Registrations fill the table under its mutex, keeping pointers only, so the registered strings
 * must outlive it. Conversion to QString bypasses the table: it asks the plugged-in loader, if
 * any, and falls back to the built-in text.
 */
#include "platform/base/ResourceString.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/base/Exceptions.h"

namespace {

struct TTableChaines {
  std::mutex Verrou;
  std::map<uint32_t, const TResourceString *> ParId;
  QStringList Doublons;
};

// Function-local so that registrations made during static initialisation of any unit find it.
TTableChaines &Table() {
  static TTableChaines table;
  return table;
}

std::atomic<TChargeurTraduction> GChargeur{nullptr};

}  // namespace

TEnregistrementChaineRessource::TEnregistrementChaineRessource(const TResourceString &rs) {
  TTableChaines &t = Table();
  std::lock_guard lock(t.Verrou);
  auto [it, inserted] = t.ParId.emplace(rs.Id(), &rs);
  // Registering the same object again is harmless. When two objects share an id, the first keeps
  // the entry and the second is only listed as a duplicate, so look-ups by id never return it.
  if (!inserted && it->second != &rs)
    t.Doublons << QStringLiteral("%1 / %2 (%3)")
                      .arg(QString::fromLatin1(it->second->Name()), QString::fromLatin1(rs.Name()))
                      .arg(rs.Id());
}

TResourceString::operator QString() const {
  return LoadResStringModifiee(*this);
}

QString LoadResStringModifiee(const TResourceString &rs) {
  if (TChargeurTraduction loader = GChargeur.load(std::memory_order_acquire)) {
    if (std::optional<QString> text = loader(rs)) return *text;
  }
  return rs.TexteOriginal();
}

void SetChargeurTraduction(TChargeurTraduction loader) {
  // The release store pairs with the acquire load in LoadResStringModifiee: a thread that sees the
  // loader also sees what was written before it was installed.
  GChargeur.store(loader, std::memory_order_release);
}

const TResourceString *ChercherChaineRessource(uint32_t id) {
  TTableChaines &t = Table();
  std::lock_guard lock(t.Verrou);
  auto it = t.ParId.find(id);
  return it == t.ParId.end() ? nullptr : it->second;
}

const TResourceString *ChercherChaineRessourceParNom(const QString &name) {
  const QByteArray latin = name.toLatin1();
  const TResourceString *rs = ChercherChaineRessource(IdChaineRessource(latin.constData()));
  // Different names can share an id: the low bit is forced to 1, so hashes 4 and 5 both become 5.
  // Comparing the name rejects such a match.
  return rs && latin == rs->Name() ? rs : nullptr;
}

QList<const TResourceString *> ToutesChainesRessource() {
  TTableChaines &t = Table();
  std::lock_guard lock(t.Verrou);
  QList<const TResourceString *> all;
  all.reserve(static_cast<qsizetype>(t.ParId.size()));
  for (auto &[id, rs] : t.ParId) all << rs;
  return all;
}

QStringList DoublonsChainesRessource() {
  TTableChaines &t = Table();
  std::lock_guard lock(t.Verrou);
  return t.Doublons;
}

void VerifierChainesRessource() {
  const QStringList doublons = DoublonsChainesRessource();
  if (!doublons.isEmpty())
    throw Exception(QStringLiteral("Identifiants de chaînes de ressource en double : ") +
                    doublons.join(QStringLiteral(", ")));
}
