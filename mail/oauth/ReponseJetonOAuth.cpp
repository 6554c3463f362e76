#include "mail/oauth/ReponseJetonOAuth.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include "mail/enregistrements/TexteServeur.h"

namespace {

// A server's text may hold line breaks, line or paragraph separators or control characters
// meant to forge a message.
QString Couper(const QString &ATexte) {
  return TexteServeurSurUneLigne(ATexte, LongueurMaxMotifOAuth);
}

// The server's own words about the refusal, when its body is a JSON object that has them.
QString ExplicationServeur(const QJsonObject &AObjet) {
  QStringList parties;
  const QJsonValue erreur = AObjet.value(QStringLiteral("error"));
  if (erreur.isString() && !erreur.toString().isEmpty()) parties << Couper(erreur.toString());
  const QJsonValue description = AObjet.value(QStringLiteral("error_description"));
  if (description.isString() && !description.toString().isEmpty())
    parties << Couper(description.toString());
  return parties.join(QStringLiteral(" : "));
}

QString Motif(const QString &AStatut, const QString &ADetail) {
  QString motif = QStringLiteral("Le serveur de jetons OAuth a refusé l'actualisation (statut %1)")
                      .arg(Couper(AStatut.isEmpty() ? QStringLiteral("?") : AStatut));
  if (!ADetail.isEmpty()) motif += QStringLiteral(" : ") + ADetail;
  return motif + u'.';
}

// An integer of seconds within the bounds, from a JSON number or from its decimal text.
bool LireDuree(const QJsonValue &AValeur, Int64 &ASecondes) {
  if (AValeur.isDouble()) {
    const double d = AValeur.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < 0 ||
        d > static_cast<double>(DureeMaxJetonOAuthSecondes))
      return false;
    ASecondes = static_cast<Int64>(d);
    return true;
  }
  if (AValeur.isString()) {
    const QString texte = AValeur.toString();
    // Digits only: no sign, blank or exponent; the length bound keeps the conversion in range.
    if (texte.isEmpty() || texte.size() > 12) return false;
    for (QChar c : texte)
      if (c < u'0' || c > u'9') return false;
    const Int64 n = texte.toLongLong();
    if (n > DureeMaxJetonOAuthSecondes) return false;
    ASecondes = n;
    return true;
  }
  return false;
}

}  // namespace

TypeReponseJetonOAuth LireReponseJetonOAuth(const QString &AStatut, const QString &ATypeContenu,
                                            const QByteArray &ACorps) {
  TypeReponseJetonOAuth r;
  if (ACorps.size() > TailleMaxReponseJetonOAuth) {
    r.MotifRefus = Motif(AStatut, QStringLiteral("réponse de plus de 64 Kio"));
    return r;
  }
  QJsonParseError erreur{};
  const QJsonDocument document = QJsonDocument::fromJson(ACorps, &erreur);
  const bool estObjet = erreur.error == QJsonParseError::NoError && document.isObject();
  const QJsonObject objet = estObjet ? document.object() : QJsonObject();

  if (AStatut != QStringLiteral("200")) {
    r.MotifRefus = Motif(AStatut, ExplicationServeur(objet));
    return r;
  }
  if (!ATypeContenu.startsWith(QStringLiteral("application/json"))) {
    r.MotifRefus = Motif(
        AStatut, QStringLiteral("type de contenu inattendu « %1 »").arg(Couper(ATypeContenu)));
    return r;
  }
  if (!estObjet) {
    r.MotifRefus = Motif(AStatut, QStringLiteral("réponse JSON illisible"));
    return r;
  }
  const QJsonValue acces = objet.value(QStringLiteral("access_token"));
  if (!acces.isString() || acces.toString().isEmpty()) {
    r.MotifRefus = Motif(AStatut, QStringLiteral("« access_token » absent"));
    return r;
  }
  Int64 secondes = 0;
  if (!LireDuree(objet.value(QStringLiteral("expires_in")), secondes)) {
    r.MotifRefus = Motif(AStatut, QStringLiteral("« expires_in » absent ou hors limites"));
    return r;
  }
  const QJsonValue actualisation = objet.value(QStringLiteral("refresh_token"));
  if (!actualisation.isUndefined() && !actualisation.isString()) {
    r.MotifRefus = Motif(AStatut, QStringLiteral("« refresh_token » incorrect"));
    return r;
  }
  r.Acceptee = true;
  r.JetonAcces = acces.toString();
  r.ExpireDansSecondes = secondes;
  r.AvecJetonActualisation = actualisation.isString();
  r.JetonActualisation = actualisation.toString();
  return r;
}

bool RefusTemporaireJetonOAuth(const QString &AStatut) {
  if (AStatut == QStringLiteral("429")) return true;
  auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
  return AStatut.size() == 3 && AStatut[0] == u'5' && chiffre(AStatut[1]) && chiffre(AStatut[2]);
}

Int64 DelaiNouvelleTentativeJetonOAuth(const QString &ARetryAfter, Int64 AHeureSystemeMs,
                                       Int64 ADefautMs) {
  const QString valeur = ARetryAfter.trimmed();
  if (valeur.isEmpty() || valeur.size() > 64) return ADefautMs;
  Int64 delaiMs = 0;
  bool chiffres = true;
  for (const QChar c : valeur)
    if (c < u'0' || c > u'9') chiffres = false;
  if (chiffres) {
    // Digits only; the length bound keeps the product in range before it is clamped.
    if (valeur.size() > 12) return DelaiMaxNouvelleTentativeJetonOAuthMs;
    delaiMs = valeur.toLongLong() * 1000;
  } else {
    // An HTTP date (RFC 9110: IMF-fixdate, always in GMT; the obsolete forms are not read),
    // which is an RFC 2822 date with its zone written "GMT".
    const QString gmt = QStringLiteral(" GMT");
    if (!valeur.endsWith(gmt)) return ADefautMs;
    const QDateTime date = QDateTime::fromString(
        valeur.left(valeur.size() - gmt.size()) + QStringLiteral(" +0000"), Qt::RFC2822Date);
    if (!date.isValid()) return ADefautMs;
    // Milliseconds from 1601-01-01 to 1970-01-01, the clock's origin and Qt's.
    constexpr Int64 Ecart1601 = 11644473600000;
    delaiMs = date.toMSecsSinceEpoch() + Ecart1601 - AHeureSystemeMs;
  }
  return std::clamp(delaiMs, DelaiMinNouvelleTentativeJetonOAuthMs,
                    DelaiMaxNouvelleTentativeJetonOAuthMs);
}
