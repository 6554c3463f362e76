// Parameter file (".xcfg") read from disk.
// Property: a file that loads as a parameter file is saved (Sauver answers true) and the saved
// file loads again, as a parameter file, with the same content apart from layout whitespace.
// And what the reading without document vouches for, the document reads alike: it loads, its
// root is the parameter files' one, and each child element's first occurrence has the attributes
// the reading gives.
#include <set>

#include <QDir>
#include <QFile>

#include "core/parametres/LectureSansDocument.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/base/DomCanonique.h"
#include "platform/base/Exceptions.h"

namespace {
// Set once at start-up and shared by every run; each run empties it and puts its one input file
// there.
QString GDossier;

ComPtr<IPersistanceParametresApplicatif> Ouvrir(const QString &fichier) {
  return CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      fichier, QStringLiteral("1.0.0.9"), nullptr);
}

// The check goes one way: an Incertain answer promises nothing and ends it, while any other answer
// commits the document to load and agree.
void VerifierLectureSansDocument(const QByteArray &AOctets) {
  const QLatin1StringView racine("ROOT");
  TAttributsXml lus;
  if (LireElementSansDocument(AOctets, racine, QStringView(), lus) ==
      TLectureSansDocument::Incertain)
    return;
  const QString detail = QString::fromUtf8(AOctets);
  TDomDocument d;
  try {
    d = TDomDocument::ChargerOctets(AOctets);
  } catch (const Exception &e) {
    fuzz::Violation("ce que la lecture sans document garantit se charge",
                    detail + QStringLiteral("\n---\n") + e.Message());
  }
  const TDomNode r = d.DocumentElement();
  // The name is upper-cased before the comparison, so a root written "Root" passes as well as
  // "ROOT".
  fuzz::Verifier(r && r.NodeName().toUpper() == racine,
                 "la racine garantie est celle des paramètres", detail);
  std::set<QString> vus;
  for (const TDomNode &n : r.ChildNodes()) {
    // Non-elements are skipped before their name is recorded, then a failed insert skips repeats.
    // With children a x="1", a x="2" and A, the first a and A are compared, since the set
    // distinguishes case.
    if (n.NodeType() != TTypeNoeudDom::Element || !vus.insert(n.NodeName()).second) continue;
    TAttributsXml attendus;
    for (const TDomNode &a : n.Attributes()) attendus.append({a.NodeName(), a.NodeValue()});
    fuzz::Verifier(LireElementSansDocument(AOctets, racine, n.NodeName(), lus) ==
                           TLectureSansDocument::Trouve &&
                       lus == attendus,
                   "la lecture sans document lit un élément comme le document", detail);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  GDossier = fuzz::NouveauDossier(QStringLiteral("parametres"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  // Whatever an earlier input left in the folder goes first, so that a run depends on its own
  // bytes alone and a failure can be replayed.
  QDir(GDossier).removeRecursively();
  QDir().mkpath(GDossier);
  const QString fichier = GDossier + QStringLiteral("/config.xcfg");
  {
    // The inner block destroys the QFile, which flushes and closes it before the file is opened
    // again by its path.
    QFile f(fichier);
    if (!f.open(QIODevice::WriteOnly) || f.write(fuzz::Octets(donnees, taille)) != qint64(taille))
      fuzz::Violation("écriture du fichier d'essai");
  }
  // Done before the load, so that bytes the loader refuses or judges corrupt are still compared
  // between the two readings.
  VerifierLectureSansDocument(fuzz::Octets(donnees, taille));
  ComPtr<IPersistanceParametresApplicatif> p;
  try {
    p = Ouvrir(fichier);
  } catch (const Exception &) {
    return 0;
  }
  if (p->FichierCorrompuExiste()) return 0;
  const bool sauve = p->Sauver();
  fuzz::Verifier(sauve, "un fichier de paramètres chargé se sauve",
                 QString::fromUtf8(fuzz::Octets(donnees, taille)));
  // Taken after Sauver, so any change that saving makes to the document counts in the expected
  // form, and before the pointer that gives the document is released.
  const QString canonique = fuzz::FormeCanonique(p->GetDocument());
  p = nullptr;

  ComPtr<IPersistanceParametresApplicatif> relu;
  try {
    relu = Ouvrir(fichier);
  } catch (const Exception &e) {
    fuzz::Violation("le fichier sauvé se recharge", e.Message());
  }
  // These bytes serve only the failure messages; the verdict comes from the reloaded object, and a
  // file that can't be opened just leaves them empty.
  QFile f(fichier);
  const QByteArray surDisque = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  fuzz::Verifier(!relu->FichierCorrompuExiste(), "le fichier sauvé n'est pas jugé corrompu",
                 QString::fromUtf8(surDisque));
  fuzz::Verifier(fuzz::FormeCanonique(relu->GetDocument()) == canonique,
                 "le fichier sauvé se recharge égal (hors mise en page)",
                 QString::fromUtf8(fuzz::Octets(donnees, taille)) + QStringLiteral("\n---\n") +
                     QString::fromUtf8(surDisque) + QStringLiteral("\n---\n") + canonique +
                     QStringLiteral("\n---\n") + fuzz::FormeCanonique(relu->GetDocument()));
  return 0;
}
