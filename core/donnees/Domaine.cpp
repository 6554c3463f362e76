/*
 * Edits a set of cycles as a bit mask and converts it to text and back. Changes go through
 * VerifierCycle and raise outside the limits, whereas Contient just answers false. FromString
 * checks the bounds before it adds a cycle, so bad text gives false and not an exception.
 */
#include "core/donnees/Domaine.h"

#include <QStringList>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Domaine_RS_CycleHorsLimites_D, u"Numéro de cycle hors limites (%d)");

namespace {
void VerifierCycle(int cycle) {
  if (cycle < TypeDomaine::PremierCycle || cycle > TypeDomaine::DernierCycle)
    throw ERangeError(Format(Domaine_RS_CycleHorsLimites_D, cycle));
}
}  // namespace

int TypeDomaine::Comparer(const TypeDomaine &gauche, const TypeDomaine &droite) {
  // The highest cycle that differs decides: the set with only 5 is 32 and comes after 1 to 4,
  // which is 30.
  return gauche.Valeur < droite.Valeur ? -1 : (gauche.Valeur > droite.Valeur ? 1 : 0);
}

bool TypeDomaine::Contient(int cycle) const {
  // The limits are tested first because shifting by a negative count, or by 64 or more, is
  // undefined.
  return cycle >= PremierCycle && cycle <= DernierCycle && ((Valeur >> cycle) & 1u);
}

void TypeDomaine::AjouterCycle(int cycle) {
  VerifierCycle(cycle);
  Valeur |= uint64_t(1) << cycle;
}

void TypeDomaine::EnleverCycle(int cycle) {
  VerifierCycle(cycle);
  Valeur &= ~(uint64_t(1) << cycle);
}

QString TypeDomaine::ToString() const {
  QString r = QStringLiteral("[");
  bool premier = true;
  int c = PremierCycle;
  while (c <= DernierCycle) {
    if (!Contient(c)) {
      ++c;
      continue;
    }
    // With 1, 2, 3 and 5 set, c = 1 gives fin = 3 and writes 1..3, then c resumes at 4.
    int fin = c;
    while (fin + 1 <= DernierCycle && Contient(fin + 1)) ++fin;
    if (!premier) r += u',';
    premier = false;
    r += QString::number(c);
    if (fin > c) r += QStringLiteral("..") + QString::number(fin);
    c = fin + 1;
  }
  return r + u']';
}

bool TypeDomaine::FromString(const QString &texte, TypeDomaine &domaine) {
  const QString t = texte.trimmed();
  if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']')) return false;
  const QString dedans = t.mid(1, t.size() - 2).trimmed();
  // Cycles gather in d, so domaine keeps its value when a later piece is refused.
  TypeDomaine d;
  if (!dedans.isEmpty()) {
    for (const QString &morceau : dedans.split(u',')) {
      const QStringList bornes = morceau.trimmed().split(QStringLiteral(".."));
      if (bornes.size() > 2) return false;
      bool ok1 = false, ok2 = false;
      const int a = bornes[0].trimmed().toInt(&ok1);
      const int b = bornes.size() == 2 ? bornes[1].trimmed().toInt(&ok2) : (ok2 = true, a);
      if (!ok1 || !ok2 || a < PremierCycle || b > DernierCycle || a > b) return false;
      for (int c = a; c <= b; ++c) d.AjouterCycle(c);
    }
  }
  domaine = d;
  return true;
}
