// The source of the deep-nesting tests: AOuverture ANiveaux times, the text "fond", then
// AFermeture as many times.
#pragma once
#include <QString>

inline QString SourceImbriquee(const char *AOuverture, const char *AFermeture, int ANiveaux) {
  const QString ouverture = QString::fromLatin1(AOuverture);
  const QString fermeture = QString::fromLatin1(AFermeture);
  QString source;
  source.reserve(ANiveaux * (ouverture.size() + fermeture.size()) + 4);
  for (int i = 0; i < ANiveaux; ++i) source += ouverture;
  source += QStringLiteral("fond");
  for (int i = 0; i < ANiveaux; ++i) source += fermeture;
  return source;
}
