/*
 * Checks a text against rules on length, repeated characters, character classes and forbidden
 * words. No failure stops the later checks, so AEchecs reports all the broken rules together, and
 * the result is true only when there are none.
 */
#include "launcher/motdepasse/Codage.h"

#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// The position is the class's index in the counts. The lists overlap: "aB1" counts 1 digit, 2
// letters, 1 lower case and 1 upper case.
const std::array<QStringView, 4> ListesClasses = {
    u"0123456789", u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    u"abcdefghijklmnopqrstuvwxyz", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

bool AUneRepetition(const QString &ATexte) {
  // Any character met twice, wherever the two are.
  QSet<QChar> vus;
  for (const QChar c : ATexte)
    if (vus.contains(c))
      return true;
    else
      vus.insert(c);
  return false;
}
}  // namespace

bool TCustomCodage::VerifierString(const QString &ATexte, int ATailleMin, bool ASansRepetition,
                                   TypesPwdChar ARequis, const QStringList &AInterdits,
                                   const TypeOccurences &ABornes, TEchecsVerification &AEchecs) {
  AEchecs = {};
  TypeOccurences comptes{};
  if (ASansRepetition) AEchecs.Repetition = AUneRepetition(ATexte);
  AEchecs.TropCourt = ATexte.size() < ATailleMin;
  if (!ARequis.Empty()) {
    for (const QChar c : ATexte) {
      bool classe = false;
      for (std::size_t i = 0; i < ListesClasses.size(); ++i)
        if (ListesClasses[i].contains(c)) {
          ++comptes[i];
          classe = true;
        }
      if (!classe) ++comptes[tcSpe];
    }
  }
  // Manquants receives a required class that is absent, but also a class counted above its bound;
  // -1 means no bound.
  for (int i = tcNum; i <= tcSpe; ++i) {
    const auto classe = static_cast<TypePwdChar>(i);
    if ((ARequis.Contains(classe) && comptes[i] == 0) ||
        (ABornes[i] != -1 && comptes[i] > ABornes[i]))
      AEchecs.Manquants.Include(classe);
  }
  const QLocale locale;
  const QString minuscules = locale.toLower(ATexte);
  // Only a match of the whole text counts, ignoring case.
  for (const QString &interdit : AInterdits)
    if (locale.toLower(interdit) == minuscules) {
      AEchecs.Interdit = true;
      break;
    }
  return !AEchecs.TropCourt && !AEchecs.Repetition && AEchecs.Manquants.Empty() &&
         !AEchecs.Interdit;
}
