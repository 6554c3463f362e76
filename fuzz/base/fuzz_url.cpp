// Addresses split and built (TypeUrlDecomposee).
// Property: an address that splits is built back into an address that splits into the same
// parts (scheme, server, port, user name, password, path, extra information).
#include "fuzz/EnvironnementFuzz.h"
#include "network/url/Type_UrlDecomposee.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {
QString Parties(const TypeUrlDecomposee &u) {
  return QStringList{u.Https ? QStringLiteral("https") : QStringLiteral("http"),
                     u.Protocole,
                     u.NomServeur,
                     QString::number(u.PortTcp),
                     u.Identifiant,
                     u.MotDePasse,
                     u.ParamUrl,
                     u.ExtraInfo}
      .join(u'|');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  TypeUrlDecomposee u;
  if (!u.TrySetUrlComplete(texte)) return 0;
  u.AuthentificationBasique();
  QString construite;
  fuzz::Verifier(u.TryGetUrlComplete(construite), "une adresse décomposée se reconstruit",
                 texte + QStringLiteral("\n") + Parties(u));
  TypeUrlDecomposee relue;
  fuzz::Verifier(relue.TrySetUrlComplete(construite), "l'adresse reconstruite se décompose",
                 texte + QStringLiteral("\n") + construite);
  fuzz::Verifier(Parties(relue) == Parties(u), "l'adresse reconstruite a les mêmes parties",
                 texte + QStringLiteral("\n") + construite + QStringLiteral("\n") + Parties(u) +
                     QStringLiteral("\n") + Parties(relue));
  return 0;
}
