/*
 * Turns a column layout into JSON and back, both ways using the same keys. Writing copies the
 * columns in the order they stand and checks nothing. Reading fills a local layout, each column
 * passing form, name, number, width and flag checks before it is kept, then sorts by number and
 * hands the result over in one move. A refusal at any step returns through one helper that sets
 * the error text and traces it, so the caller's layout changes only on full success.
 */
#include "listgrid/grille/colonnes/DispositionColonnes.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcDisposition, "velmo.grille.colonnes")

const QString CleDPI = QStringLiteral("dpi");
const QString CleColonnes = QStringLiteral("colonnes");
const QString CleNom = QStringLiteral("nom");
const QString CleNumero = QStringLiteral("numero");
const QString CleVisible = QStringLiteral("visible");
const QString CleLargeur = QStringLiteral("largeur");
const QString CleLargeurMM = QStringLiteral("largeurMM");
const QString CleEditable = QStringLiteral("editable");

// An integer written as a JSON number: no fraction, within the bounds.
bool LireEntier(const QJsonObject &AObjet, const QString &ACle, int AMin, int AMax, int &AValeur,
                bool AObligatoire) {
  const QJsonValue v = AObjet.value(ACle);
  // An absent optional key leaves AValeur as it was, so the field's default stands: no dpi key
  // means 96.
  if (v.isUndefined()) return !AObligatoire;
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // The range test comes first because casting a double beyond int's range is undefined; written
  // as a negation, it also turns away NaN. 96.0 passes, while 96.5 is cut to 96, differs and is
  // refused.
  if (!(d >= AMin && d <= AMax) || d != static_cast<double>(static_cast<int>(d))) return false;
  AValeur = static_cast<int>(d);
  return true;
}

bool LireBooleen(const QJsonObject &AObjet, const QString &ACle, bool &AValeur) {
  const QJsonValue v = AObjet.value(ACle);
  if (v.isUndefined()) return true;
  if (!v.isBool()) return false;
  AValeur = v.toBool();
  return true;
}

// The answer is always false, so that a check can set the error, trace it and leave in one return.
bool Refuser(QString &AErreur, const QString &ATexte) {
  AErreur = ATexte;
  qCWarning(lcDisposition).noquote() << "Disposition des colonnes refusée :" << ATexte;
  return false;
}

}  // namespace

QJsonObject DispositionEnJson(const TDispositionColonnes &ADisposition) {
  QJsonArray colonnes;
  for (const TColonneDisposee &c : ADisposition.Colonnes) {
    QJsonObject o;
    o.insert(CleNom, c.Nom);
    o.insert(CleNumero, c.Numero);
    o.insert(CleVisible, c.Visible);
    // Zero means no saved width: the key is left out and the reader's default of 0 gives it back.
    if (c.Largeur > 0) o.insert(CleLargeur, c.Largeur);
    if (c.LargeurMM > 0) o.insert(CleLargeurMM, c.LargeurMM);
    o.insert(CleEditable, c.Editable);
    colonnes.append(o);
  }
  QJsonObject racine;
  racine.insert(CleDPI, ADisposition.DPI);
  racine.insert(CleColonnes, colonnes);
  return racine;
}

bool LireDispositionColonnes(const QJsonObject &AJson, const QStringList &AConnues,
                             TDispositionColonnes &AResultat, QString &AErreur) {
  TDispositionColonnes lue;
  if (!LireEntier(AJson, CleDPI, 24, 2400, lue.DPI, false))
    return Refuser(AErreur, QStringLiteral("DPI illisible"));
  const QJsonValue valeurColonnes = AJson.value(CleColonnes);
  if (!valeurColonnes.isArray()) return Refuser(AErreur, QStringLiteral("colonnes absentes"));
  const QJsonArray colonnes = valeurColonnes.toArray();
  if (colonnes.size() > NombreColonnesMaxSauvees)
    return Refuser(AErreur, QStringLiteral("trop de colonnes (%1)").arg(colonnes.size()));
  const QSet<QString> connues(AConnues.begin(), AConnues.end());
  QSet<QString> noms;
  QSet<int> numeros;
  for (const QJsonValue &v : colonnes) {
    if (!v.isObject()) return Refuser(AErreur, QStringLiteral("colonne illisible"));
    const QJsonObject o = v.toObject();
    TColonneDisposee c;
    if (!o.value(CleNom).isString()) return Refuser(AErreur, QStringLiteral("colonne sans nom"));
    c.Nom = o.value(CleNom).toString();
    // The name is still arbitrary text here, hence the cut to 80 characters; past this test it is
    // one of AConnues.
    if (!connues.contains(c.Nom))
      return Refuser(AErreur, QStringLiteral("colonne inconnue \"%1\"").arg(c.Nom.left(80)));
    if (noms.contains(c.Nom))
      return Refuser(AErreur, QStringLiteral("colonne \"%1\" en double").arg(c.Nom));
    // Mandatory, unlike the widths and flags. Gaps are allowed: 2, 5 and 9 are accepted as they
    // are.
    if (!LireEntier(o, CleNumero, 1, NombreColonnesMaxSauvees, c.Numero, true))
      return Refuser(AErreur, QStringLiteral("numéro illisible pour \"%1\"").arg(c.Nom));
    if (numeros.contains(c.Numero))
      return Refuser(AErreur, QStringLiteral("numéro %1 en double").arg(c.Numero));
    if (!LireEntier(o, CleLargeur, 0, LargeurColonneMaxSauvee, c.Largeur, false))
      return Refuser(AErreur, QStringLiteral("largeur refusée pour \"%1\"").arg(c.Nom));
    if (!LireEntier(o, CleLargeurMM, 0, LargeurColonneMMMaxSauvee, c.LargeurMM, false))
      return Refuser(AErreur, QStringLiteral("largeur en mm refusée pour \"%1\"").arg(c.Nom));
    if (!LireBooleen(o, CleVisible, c.Visible) || !LireBooleen(o, CleEditable, c.Editable))
      return Refuser(AErreur, QStringLiteral("indicateur illisible pour \"%1\"").arg(c.Nom));
    noms.insert(c.Nom);
    numeros.insert(c.Numero);
    lue.Colonnes.push_back(c);
  }
  // std::sort does not keep equal elements in order, but duplicate numbers were refused above, so
  // the result depends on the numbers alone.
  std::sort(
      lue.Colonnes.begin(), lue.Colonnes.end(),
      [](const TColonneDisposee &A, const TColonneDisposee &B) { return A.Numero < B.Numero; });
  AResultat = std::move(lue);
  AErreur.clear();
  return true;
}
