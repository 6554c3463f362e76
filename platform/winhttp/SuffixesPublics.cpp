// libpsl loaded at its first call instead of with the program (see
// platform/base/ChargementDiffere.h): only the automatic proxy's detection by DNS needs it.
#include "platform/winhttp/SuffixesPublics.h"

#include <libpsl.h>

#include <cstddef>
#include <memory>

#include <QStringList>

#include "platform/base/ChargementDiffere.h"

// X: loads the library at its first call; L: releases, never loads.
// clang-format off
#define VELMO_FONCTIONS_LIBPSL(X, L) \
  X(psl_latest, 1) \
  X(psl_registrable_domain, 2) \
  L(psl_free, 1)
// clang-format on

namespace {

VELMO_CHARGEMENT_BIBLIOTHEQUE(VELMO_FONCTIONS_LIBPSL, Libpsl, "libpsl.so.5");

}  // namespace

#define VELMO_APPEL_LIBPSL(nom, n) VELMO_CHARGEMENT_APPEL(Libpsl, Indice_##nom, nom, n)
#define VELMO_LIBERATION_LIBPSL(nom, n) VELMO_CHARGEMENT_LIBERATION(Libpsl, Indice_##nom, nom, n)
VELMO_FONCTIONS_LIBPSL(VELMO_APPEL_LIBPSL, VELMO_LIBERATION_LIBPSL)

namespace {

struct TLiberationPsl {
  void operator()(psl_ctx_t *p) const noexcept { psl_free(p); }
};
using PtrPsl = std::unique_ptr<psl_ctx_t, TLiberationPsl>;

// The list, read once: null when libpsl or every list is missing.
const psl_ctx_t *Liste() {
  static const PtrPsl liste = []() -> PtrPsl {
    if (!Libpsl.TableSiDisponible()) return nullptr;
    return PtrPsl(psl_latest(nullptr));
  }();
  return liste.get();
}

}  // namespace

std::optional<QString> DomaineEnregistrable(const QString &ANom) {
  const psl_ctx_t *liste = Liste();
  if (!liste) return std::nullopt;
  const QString nom = ANom.toLower().split(u'.', Qt::SkipEmptyParts).join(u'.');
  if (nom.isEmpty()) return QString();
  const QByteArray utf8 = nom.toUtf8();
  const char *domaine = psl_registrable_domain(liste, utf8.constData());
  return domaine ? QString::fromUtf8(domaine) : QString();
}
