// The mount table reader (/proc/self/mountinfo) and the network names taken from it.
// Property: a text is either refused with an Exception or read into mounts with absolute mount
// points and roots; written back in the kernel's form (escapes included) it reads the same; every
// mount point is held by a mount of the table; the network name of a path under a mount is the
// path itself or starts with its mount's source ("//" share or "server:" export).
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "platform/systeme/TableMontages.h"

#include <QFile>

namespace {

QByteArray Echapper(const QString &AChamp) {
  QByteArray r;
  for (char c : QFile::encodeName(AChamp)) {
    const auto o = static_cast<unsigned char>(c);
    if (o <= ' ' || c == '\\' || o == 0x7F) {
      r.append('\\');
      r.append(static_cast<char>('0' + (o >> 6)));
      r.append(static_cast<char>('0' + ((o >> 3) & 7)));
      r.append(static_cast<char>('0' + (o & 7)));
    } else {
      r.append(c);
    }
  }
  return r;
}

QByteArray Ecrire(const std::vector<TypePointMontage> &ATable) {
  QByteArray r;
  int id = 1;
  for (const TypePointMontage &m : ATable) {
    r += QByteArray::number(id++) + " 0 0:0 " + Echapper(m.Racine) + ' ' +
         Echapper(m.PointMontage) + " rw - " + Echapper(m.TypeFs) + ' ' + Echapper(m.Source) +
         " rw\n";
  }
  return r;
}

bool Egales(const std::vector<TypePointMontage> &A, const std::vector<TypePointMontage> &B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].Racine != B[i].Racine || A[i].PointMontage != B[i].PointMontage ||
        A[i].TypeFs != B[i].TypeFs || A[i].Source != B[i].Source)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  std::vector<TypePointMontage> table;
  try {
    table = AnalyserTableMontages(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  } catch (const Exception &) {
    return 0;
  }
  for (const TypePointMontage &m : table)
    fuzz::Verifier(m.PointMontage.startsWith(u'/') && m.Racine.startsWith(u'/'), "chemins absolus",
                   m.PointMontage);
  std::vector<TypePointMontage> relue;
  try {
    relue = AnalyserTableMontages(Ecrire(table));
  } catch (const Exception &e) {
    fuzz::Violation("la table réécrite se relit", e.Message());
  }
  fuzz::Verifier(Egales(table, relue), "la table réécrite se relit à l'identique");
  for (const TypePointMontage &m : table) {
    const TypePointMontage *porteur = MontageDuChemin(table, m.PointMontage);
    fuzz::Verifier(porteur != nullptr, "chaque point de montage est porté", m.PointMontage);
    const QString chemin = m.PointMontage + QStringLiteral("/f");
    const QString nom = NomReseauSelonTable(table, chemin);
    const TypePointMontage *mf = MontageDuChemin(table, chemin);
    if (nom != chemin) {
      QString source = mf->Source;
      // Only a share may be shown with backslashes; an NFS source keeps its own.
      if (mf->TypeFs == u"cifs" || mf->TypeFs == u"smb3") source.replace(u'\\', u'/');
      while (source.endsWith(u'/')) source.chop(1);
      fuzz::Verifier(nom.startsWith(source) && (nom.startsWith(u"//") || nom.contains(u':')),
                     "un nom réseau part de la source de son montage", nom);
    }
  }
  return 0;
}
