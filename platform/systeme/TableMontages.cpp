#include "platform/systeme/TableMontages.h"

#include <QDir>
#include <QFile>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

namespace {

[[noreturn]] void Refuser(int ALigne, const char *ARaison) {
  throw Exception(Format(QStringLiteral("Table des montages incorrecte, ligne %d : %s"), ALigne,
                         QString::fromUtf8(ARaison)));
}

bool EstNombre(QByteArrayView AChamp) {
  if (AChamp.isEmpty() || AChamp.size() > 10) return false;
  for (char c : AChamp)
    if (c < '0' || c > '9') return false;
  return true;
}

// The kernel writes space, tab, line end and backslash in a field as \ooo.
QString Decoder(QByteArrayView AChamp, int ALigne) {
  QByteArray octets;
  octets.reserve(AChamp.size());
  for (qsizetype i = 0; i < AChamp.size(); ++i) {
    const char c = AChamp[i];
    if (c != '\\') {
      octets.append(c);
      continue;
    }
    if (i + 3 >= AChamp.size()) Refuser(ALigne, "échappement tronqué");
    int valeur = 0;
    for (int k = 1; k <= 3; ++k) {
      const char o = AChamp[i + k];
      if (o < '0' || o > '7') Refuser(ALigne, "échappement incorrect");
      valeur = valeur * 8 + (o - '0');
    }
    if (valeur > 0xFF) Refuser(ALigne, "échappement incorrect");
    octets.append(static_cast<char>(valeur));
    i += 3;
  }
  return QFile::decodeName(octets);
}

bool Couvre(const QString &APointMontage, const QString &AChemin) {
  if (APointMontage == u"/") return true;
  return AChemin.startsWith(APointMontage) &&
         (AChemin.size() == APointMontage.size() || AChemin[APointMontage.size()] == u'/');
}

}  // namespace

std::vector<TypePointMontage> AnalyserTableMontages(QByteArrayView ATexte) {
  if (ATexte.size() > TailleMaxTableMontages) Refuser(0, "texte trop long");
  std::vector<TypePointMontage> table;
  int numero = 0;
  qsizetype debut = 0;
  while (debut < ATexte.size()) {
    qsizetype fin = ATexte.indexOf('\n', debut);
    if (fin < 0) fin = ATexte.size();
    const QByteArrayView ligne = ATexte.sliced(debut, fin - debut);
    debut = fin + 1;
    ++numero;
    if (ligne.isEmpty()) continue;

    std::vector<QByteArrayView> champs;
    qsizetype d = 0;
    while (d <= ligne.size()) {
      qsizetype f = ligne.indexOf(' ', d);
      if (f < 0) f = ligne.size();
      if (f == d) Refuser(numero, "champ vide");
      champs.push_back(ligne.sliced(d, f - d));
      d = f + 1;
    }
    // id, parent, major:minor, root, mount point, options, optional fields, "-", type, source
    if (champs.size() < 9) Refuser(numero, "champs manquants");
    if (!EstNombre(champs[0]) || !EstNombre(champs[1])) Refuser(numero, "identifiant incorrect");
    const qsizetype dp = champs[2].indexOf(':');
    if (dp < 0 || !EstNombre(champs[2].first(dp)) || !EstNombre(champs[2].sliced(dp + 1)))
      Refuser(numero, "périphérique incorrect");
    size_t separateur = 6;
    while (separateur < champs.size() && champs[separateur] != "-") ++separateur;
    if (separateur + 2 >= champs.size()) Refuser(numero, "type ou source manquant");

    TypePointMontage m;
    m.Racine = Decoder(champs[3], numero);
    m.PointMontage = Decoder(champs[4], numero);
    m.TypeFs = Decoder(champs[separateur + 1], numero);
    m.Source = Decoder(champs[separateur + 2], numero);
    if (!m.Racine.startsWith(u'/') || !m.PointMontage.startsWith(u'/'))
      Refuser(numero, "chemin relatif");
    // The kernel writes clean paths; a path made otherwise is compared in its clean form.
    m.PointMontage = QDir::cleanPath(m.PointMontage);
    table.push_back(std::move(m));
  }
  return table;
}

std::vector<TypePointMontage> LireTableMontages() {
  QFile f(QStringLiteral("/proc/self/mountinfo"));
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Table des montages illisible : ") + f.errorString());
  // A proc file has no size: read it in pieces up to one byte past the limit, so that a usual
  // table of a few kilobytes never reserves the limit's worth of memory.
  QByteArray texte;
  while (texte.size() <= TailleMaxTableMontages) {
    const QByteArray morceau = f.read(64 * 1024);
    if (morceau.isEmpty()) break;
    texte.append(morceau);
  }
  return AnalyserTableMontages(texte);
}

const TypePointMontage *MontageDuChemin(const std::vector<TypePointMontage> &ATable,
                                        const QString &AChemin) {
  if (!AChemin.startsWith(u'/')) return nullptr;
  const QString chemin = QDir::cleanPath(AChemin);
  // Mount order: the last mount that covers the path is the one that is visible there.
  for (auto i = ATable.rbegin(); i != ATable.rend(); ++i)
    if (Couvre(i->PointMontage, chemin)) return &*i;
  return nullptr;
}

bool EstTypeFsDistant(const QString &ATypeFs) {
  static const QStringList distants = {QStringLiteral("nfs"),        QStringLiteral("nfs4"),
                                       QStringLiteral("cifs"),       QStringLiteral("smb3"),
                                       QStringLiteral("fuse.sshfs"), QStringLiteral("9p"),
                                       QStringLiteral("afs"),        QStringLiteral("ceph")};
  return distants.contains(ATypeFs);
}

QString NomReseauSelonTable(const std::vector<TypePointMontage> &ATable, const QString &AChemin) {
  const TypePointMontage *m = MontageDuChemin(ATable, AChemin);
  if (!m) return AChemin;
  const QString chemin = QDir::cleanPath(AChemin);
  const QString reste = m->PointMontage == u"/" ? chemin : chemin.mid(m->PointMontage.size());
  QString source = m->Source;
  while (source.endsWith(u'/')) source.chop(1);
  if (m->TypeFs == u"cifs" || m->TypeFs == u"smb3") {
    // "//serveur/partage" at least; the kernel may also show the share with backslashes.
    source.replace(u'\\', u'/');
    if (!source.startsWith(u"//") || source.size() < 3) return AChemin;
    return source + (reste == u"/" ? QString() : reste);
  }
  if (m->TypeFs == u"nfs" || m->TypeFs == u"nfs4") {
    const qsizetype dp = source.indexOf(u':');
    if (dp <= 0) return AChemin;
    QString resultat = source + (reste == u"/" ? QString() : reste);
    if (resultat.size() == dp + 1) resultat += u'/';  // the export of the server's root folder
    return resultat;
  }
  return AChemin;
}
