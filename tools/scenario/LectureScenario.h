// Strict reading of a simulator's JSON scenario, shared by the simulators: every value of the
// wrong kind, out of its bounds or too long is refused with the key it came from, through the
// simulator's own exception, so that a damaged scenario stops the simulator with a clear message
// instead of serving something nobody wrote.
//
//   using L = scenario::TLectureScenario<EScenarioInvalide, 4096>;
//   const QString nom = L::Texte(objet, u"Nom"_s);
#pragma once
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace scenario {

// E: the simulator's exception, made from its message. LongueurTexteMax: the longest text a key
// may hold, in UTF-16 units.
template <class E, qsizetype LongueurTexteMax>
struct TLectureScenario {
  // A list longer than any scenario writes: past it the file is refused, not allocated.
  static constexpr qsizetype NombreElementsMax = 1000;

  [[noreturn]] static void Refuser(const QString &ARaison) {
    throw E(QStringLiteral("Scénario invalide : ") + ARaison);
  }

  static QJsonObject Objet(const QJsonValue &AValeur, const QString &ACle) {
    if (!AValeur.isObject()) Refuser(ACle + QStringLiteral(" : objet attendu"));
    return AValeur.toObject();
  }

  static QString Texte(const QJsonObject &AObjet, const QString &ACle,
                       const QString &ADefaut = {}) {
    const QJsonValue v = AObjet.value(ACle);
    if (v.isUndefined() || v.isNull()) return ADefaut;
    if (!v.isString()) Refuser(ACle + QStringLiteral(" : texte attendu"));
    const QString t = v.toString();
    if (t.size() > LongueurTexteMax) Refuser(ACle + QStringLiteral(" : texte trop long"));
    return t;
  }

  static bool Booleen(const QJsonObject &AObjet, const QString &ACle, bool ADefaut) {
    const QJsonValue v = AObjet.value(ACle);
    if (v.isUndefined() || v.isNull()) return ADefaut;
    if (!v.isBool()) Refuser(ACle + QStringLiteral(" : booléen attendu"));
    return v.toBool();
  }

  static qint64 EntierDe(const QJsonValue &v, const QString &ACle, qint64 AMin, qint64 AMax) {
    const double d = v.toDouble(-1e300);
    // The bounds first: converting a double beyond them to an integer is undefined.
    if (!v.isDouble() || !(d >= static_cast<double>(AMin) && d <= static_cast<double>(AMax)) ||
        d != std::trunc(d))
      Refuser(ACle + QStringLiteral(" : entier de %1 à %2 attendu").arg(AMin).arg(AMax));
    return static_cast<qint64>(d);
  }

  static qint64 Entier(const QJsonObject &AObjet, const QString &ACle, qint64 ADefaut, qint64 AMin,
                       qint64 AMax) {
    const QJsonValue v = AObjet.value(ACle);
    if (v.isUndefined() || v.isNull()) return ADefaut;
    return EntierDe(v, ACle, AMin, AMax);
  }

  static QJsonArray Tableau(const QJsonObject &AObjet, const QString &ACle) {
    const QJsonValue v = AObjet.value(ACle);
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) Refuser(ACle + QStringLiteral(" : tableau attendu"));
    if (v.toArray().size() > NombreElementsMax)
      Refuser(ACle + QStringLiteral(" : trop d'éléments"));
    return v.toArray();
  }

  // A key nobody reads is most often a misspelt one: refused rather than ignored.
  static void VerifierCles(const QJsonObject &AObjet, const QString &AOu,
                           const QStringList &AConnues) {
    for (auto it = AObjet.begin(); it != AObjet.end(); ++it)
      if (!AConnues.contains(it.key()))
        Refuser(AOu + QStringLiteral(" : clé inconnue ") + it.key());
  }
};

}  // namespace scenario
