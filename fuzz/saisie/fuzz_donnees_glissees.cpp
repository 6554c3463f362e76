// The file list of a drag from another program: its "text/uri-list" bytes as Qt's drag hands
// them to a drop target (TDataObjectQt).
// Properties: every file offered is a non-empty local path of one of the drag's addresses, no
// more files than addresses, and the file-list format is offered exactly when there is a file.
#include <QMimeData>
#include <QUrl>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/vcl/controles/DepotFichiers.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"), fuzz::Octets(donnees, taille));
  const TDataObjectQt objet(&mime);
  const QStringList fichiers = objet.DragQueryFiles();
  const QList<QUrl> urls = mime.urls();
  fuzz::Verifier(fichiers.size() <= urls.size(), "pas plus de fichiers que d'adresses",
                 QString::number(fichiers.size()));
  QStringList locaux;
  for (const QUrl &u : urls)
    if (u.isLocalFile()) locaux << u.toLocalFile();
  for (const QString &f : fichiers) {
    fuzz::Verifier(!f.isEmpty(), "un fichier a un chemin");
    fuzz::Verifier(locaux.contains(f), "un fichier vient d'une adresse locale", f);
  }
  fuzz::Verifier(objet.QueryGetData(CF_HDROP) == !fichiers.isEmpty(),
                 "la liste de fichiers est offerte quand elle n'est pas vide");
  return 0;
}
