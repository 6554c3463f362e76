// CryptUIWizImport: the wizard's one page (file, password, fixed destination) and the import of
// what LireFichierImport read into the destination store.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Frontiere.h"
#include "platform/cryptui/CryptUi.h"
#include "platform/cryptui/LectureImport.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Dialogs.h"

namespace {

using certstore::PMagasin;

QString NomMagasin(const PMagasin &AMagasin) {
  const QString lieu = AMagasin->EstMachine() ? QStringLiteral("Ordinateur local")
                                              : QStringLiteral("Utilisateur actuel");
  return QStringLiteral("%1 \\ %2").arg(lieu, AMagasin->Nom());
}

// Reads and imports the file; the message tells the user what went wrong. Nothing is written
// unless the whole file was read.
bool Importer(const QString &AFichier, const QString &AMotDePasse, const PMagasin &ADestination,
              QString &AMessage, DWORD &ACode) {
  QFile f(AFichier);
  if (!f.open(QIODevice::ReadOnly)) {
    // Any failure to open gives this code, whatever the real cause, such as missing access rights.
    ACode = ERROR_FILE_NOT_FOUND;
    AMessage = QStringLiteral("Impossible d'ouvrir le fichier « %1 ».").arg(AFichier);
    return false;
  }
  // Asking for one byte more than the limit lets the reader tell an oversized file from one
  // exactly at the limit, without loading all of it.
  const QByteArray contenu = f.read(TailleMaxFichierImport + 1);
  const TLectureImport lu = LireFichierImport(contenu, AMotDePasse, ADestination->EstMachine());
  if (lu.Erreur) {
    ACode = lu.Erreur;
    AMessage = QStringLiteral("Impossible d'importer « %1 » : %2")
                   .arg(QFileInfo(AFichier).fileName(), certstore::MessageErreur(lu.Erreur));
    return false;
  }
  // Certificates are added one at a time and the first failure stops the loop; those added before
  // it are not taken back here.
  for (const auto &c : lu.Certificats) {
    if (!ADestination->Ajouter(c, certstore::CERT_STORE_ADD_REPLACE_EXISTING)) {
      ACode = GetLastError();
      AMessage = QStringLiteral("Impossible d'ajouter le certificat au magasin : %1")
                     .arg(certstore::MessageErreur(GetLastError()));
      return false;
    }
  }
  AMessage = QStringLiteral("L'importation s'est correctement déroulée.");
  return true;
}

// The page starts with the caller's file and password, which the user may change. A failed import
// leaves it open with the reason shown, so the user can correct the entry and retry; it ends as
// Accepted only after a successful import.
class TAssistantImport : public QDialog {
 public:
  TAssistantImport(QWidget *AParent, const QString &ATitre, const PMagasin &ADestination,
                   const QString &AFichier, const QString &AMotDePasse)
      : QDialog(AParent), FDestination(ADestination) {
    setObjectName(QStringLiteral("AssistantImport"));
    setWindowTitle(ATitre.isEmpty() ? QStringLiteral("Assistant Importation de certificat")
                                    : ATitre);
    auto *pile = new QVBoxLayout(this);
    pile->addWidget(new QLabel(
        QStringLiteral("Spécifiez le fichier à importer (PFX/P12, PEM, DER/CRT)."), this));
    auto *formulaire = new QFormLayout;
    auto *ligneFichier = new QHBoxLayout;
    FFichier = new QLineEdit(AFichier, this);
    FFichier->setObjectName(QStringLiteral("Fichier"));
    ligneFichier->addWidget(FFichier);
    auto *parcourir = new QPushButton(QStringLiteral("Parcourir ..."), this);
    parcourir->setObjectName(QStringLiteral("Parcourir"));
    // Qt does not support exceptions passing through its event loop, so both slots that do real
    // work hand theirs to the application's handler.
    connect(parcourir, &QPushButton::clicked, this, [this] {
      AppelSansException([this] { Parcourir(); }, TraiterExceptionEnCoursApplication);
    });
    ligneFichier->addWidget(parcourir);
    formulaire->addRow(QStringLiteral("Nom du fichier :"), ligneFichier);
    FMotDePasse = new QLineEdit(AMotDePasse, this);
    FMotDePasse->setObjectName(QStringLiteral("MotDePasse"));
    FMotDePasse->setEchoMode(QLineEdit::Password);
    formulaire->addRow(QStringLiteral("Mot de passe (fichier PFX) :"), FMotDePasse);
    auto *destination = new QLabel(NomMagasin(ADestination), this);
    destination->setObjectName(QStringLiteral("Destination"));
    formulaire->addRow(QStringLiteral("Magasin de certificats :"), destination);
    pile->addLayout(formulaire);
    // Stays empty until the first import attempt.
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("Message"));
    FMessage->setWordWrap(true);
    pile->addWidget(FMessage);
    auto *boutons = new QDialogButtonBox(this);
    auto *importer = boutons->addButton(QStringLiteral("Importer"), QDialogButtonBox::AcceptRole);
    importer->setObjectName(QStringLiteral("Importer"));
    auto *annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("Annuler"));
    // The button box's accepted signal is not connected, so the AcceptRole alone does not close
    // the page; Valider decides.
    connect(importer, &QPushButton::clicked, this, [this] {
      AppelSansException([this] { Valider(); }, TraiterExceptionEnCoursApplication);
    });
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    pile->addWidget(boutons);
  }

 private:
  void Parcourir() {
    TOpenDialog choix(nullptr);
    choix.Title = QStringLiteral("Ouvrir");
    // Label and pattern alternate between the bars, giving three choices; the patterns shown in
    // the labels are only text.
    choix.Filter = QStringLiteral(
        "Échange d'informations personnelles (*.pfx;*.p12)|*.pfx;*.p12|Certificat X.509 "
        "(*.pem;*.der;*.crt;*.cer)|*.pem;*.der;*.crt;*.cer|Tous les fichiers (*.*)|*.*");
    // This covers only files picked here. A path typed into the field is first checked when
    // Importer opens it.
    choix.Options = choix.Options + TOpenOptions{ofFileMustExist};
    // Cancelling keeps the path already in the field.
    if (choix.Execute()) FFichier->setText(choix.FileName);
  }

  // Runs the import on the fields as they stand now. The error code is dropped, since the user
  // gets the message instead.
  void Valider() {
    QString message;
    DWORD code = 0;
    const bool ok = Importer(FFichier->text(), FMotDePasse->text(), FDestination, message, code);
    FMessage->setText(message);
    if (ok) accept();
  }

  PMagasin FDestination;
  // These widgets are children of the dialog, which deletes them.
  QLineEdit *FFichier;
  QLineEdit *FMotDePasse;
  QLabel *FMessage;
};

}  // namespace

// Imports directly or through the page, depending on the flags. Either way the certificates go to
// hDestCertStore, which is why a null store is refused first.
BOOL CryptUIWizImport(DWORD dwFlags, HWND hwndParent, LPCWSTR pwszWizardTitle,
                      const CRYPTUI_WIZ_IMPORT_SRC_INFO *pImportSrc,
                      const certstore::PMagasin &hDestCertStore) {
  if (!hDestCertStore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Null strings become empty ones, so a missing title gets the default caption and a missing file
  // or password an empty field.
  const auto texte = [](LPCWSTR t) { return t ? QString::fromUtf16(t) : QString(); };
  const QString fichier = pImportSrc ? texte(pImportSrc->pwszFileName) : QString();
  const QString motDePasse = pImportSrc ? texte(pImportSrc->pwszPassword) : QString();
  // The silent path needs a source, as nobody is there to name a file. The message is discarded
  // and only the code reaches the caller.
  if ((dwFlags & CRYPTUI_WIZ_NO_UI) && pImportSrc) {
    QString message;
    DWORD code = 0;
    if (Importer(fichier, motDePasse, hDestCertStore, message, code)) return 1;
    SetLastError(code);
    return 0;
  }
  // The cast gives null when the handle is null or not a widget, and the page then has no parent.
  // Otherwise it is attached to the top-level window, not to the inner control.
  auto *parent = qobject_cast<QWidget *>(hwndParent);
  TAssistantImport assistant(parent ? parent->window() : nullptr, texte(pwszWizardTitle),
                             hDestCertStore, fichier, motDePasse);
  if (ExecuterDialogueModal(assistant) != QDialog::Accepted) {
    // Closing the page after failed attempts also gives ERROR_CANCELLED; the import errors were
    // shown only on the page.
    SetLastError(ERROR_CANCELLED);
    return 0;
  }
  return 1;
}
