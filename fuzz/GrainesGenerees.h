// Seeds that cannot be kept as small files (certificates, PFX files, TLS flights made with fresh
// keys): a target that makes its own writes them when started with VELMO_FUZZ_GRAINES=<folder>
// in its environment, then exits; fuzz.sh does so before the first run.
#pragma once
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fuzz {

// The folder asked for, or empty when the target is to fuzz.
inline QString DossierGraines() {
  return QString::fromLocal8Bit(qgetenv("VELMO_FUZZ_GRAINES"));
}

// When seeds are asked for, writes them with AEcrire into the folder and ends the process.
template <class F>
inline void EcrireGrainesSiDemande(F AEcrire) {
  const QString dossier = DossierGraines();
  if (dossier.isEmpty()) return;
  AEcrire(dossier);
  std::exit(0);
}

inline void EcrireGraine(const QString &dossier, const QString &nom, const QByteArray &octets) {
  QDir().mkpath(dossier);
  QFile f(dossier + u'/' + nom);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
    std::abort();
}

}  // namespace fuzz
