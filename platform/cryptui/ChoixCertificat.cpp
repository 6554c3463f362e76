// CryptUIDlgSelectCertificateFromStore: the store's certificates in a list, the chosen one given
// back.
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/cryptui/CryptUi.h"
#include "platform/cryptui/DescriptionCertificat.h"
#include "platform/vcl/fiches/Dialogs.h"

// Shows the certificates of a store in a modal list and returns the one selected. Enumerer is
// called once before the dialog opens, and both the rows and the result come from that same
// vector: row i stands for certificats[i], so the list must stay unsorted or the index taken at
// the end would name another certificate. A missing store, a cancelled dialog or no current row
// gives null. The texts of the rows come from the helpers shared with the certificate view.
certstore::PContexteCertificat CryptUIDlgSelectCertificateFromStore(
    const certstore::PMagasin &hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
    DWORD dwDontUseColumn, DWORD, void *) {
  if (!hCertStore) return nullptr;
  const std::vector<certstore::PContexteCertificat> certificats = hCertStore->Enumerer();
  auto *parent = qobject_cast<QWidget *>(hwnd);
  QDialog choix(parent ? parent->window() : nullptr);
  choix.setObjectName(QStringLiteral("ChoixCertificat"));
  choix.setWindowTitle(pwszTitle ? QString::fromUtf16(pwszTitle)
                                 : QStringLiteral("Sélectionner un certificat"));
  auto *pile = new QVBoxLayout(&choix);
  pile->addWidget(new QLabel(pwszDisplayString
                                 ? QString::fromUtf16(pwszDisplayString)
                                 : QStringLiteral("Sélectionnez le certificat à utiliser."),
                             &choix));
  auto *liste = new QTreeWidget(&choix);
  liste->setObjectName(QStringLiteral("Certificats"));
  liste->setRootIsDecorated(false);
  liste->setHeaderLabels({QStringLiteral("Délivré à"), QStringLiteral("Délivré par"),
                          QStringLiteral("Rôles prévus"), QStringLiteral("Nom convivial"),
                          QStringLiteral("Date d'expiration")});
  // Each bit of dwDontUseColumn hides one column, and the bit is not the column index: the
  // expiration bit 0x20 goes with column 4. For example 0x21 hides columns 0 and 4. The location
  // bit 0x10 has no column here.
  liste->setColumnHidden(0, dwDontUseColumn & CRYPTUI_SELECT_ISSUEDTO_COLUMN);
  liste->setColumnHidden(1, dwDontUseColumn & CRYPTUI_SELECT_ISSUEDBY_COLUMN);
  liste->setColumnHidden(2, dwDontUseColumn & CRYPTUI_SELECT_INTENDEDUSE_COLUMN);
  liste->setColumnHidden(3, dwDontUseColumn & CRYPTUI_SELECT_FRIENDLYNAME_COLUMN);
  liste->setColumnHidden(4, dwDontUseColumn & CRYPTUI_SELECT_EXPIRATION_COLUMN);
  for (const auto &c : certificats) {
    QByteArray convivial;
    (void)c->Propriete(certstore::CERT_FRIENDLY_NAME_PROP_ID, convivial);
    // The property holds UTF-16 bytes, hence the size divided by 2, and section keeps what
    // precedes the first NUL: 10 bytes holding "Test" and its terminator make 5 units, shown as 4
    // characters. A certificate without the property leaves the array empty and the cell blank.
    liste->addTopLevelItem(new QTreeWidgetItem(
        QStringList{c->TexteSujet(certstore::CERT_SIMPLE_NAME_STR),
                    c->TexteEmetteur(certstore::CERT_SIMPLE_NAME_STR), TexteRolesPrevus(*c),
                    QString::fromUtf16(reinterpret_cast<const char16_t *>(convivial.constData()),
                                       convivial.size() / 2)
                        .section(QChar(0), 0, 0),
                    TexteExpiration(*c)}));
  }
  for (int c = 0; c < liste->columnCount(); ++c) liste->resizeColumnToContents(c);
  if (!certificats.empty()) liste->setCurrentItem(liste->topLevelItem(0));
  pile->addWidget(liste);
  auto *boutons = new QDialogButtonBox(&choix);
  auto *ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OK"));
  // With an empty store nothing can be current, so OK stays disabled and cancelling is the way
  // out.
  ok->setEnabled(!certificats.empty());
  auto *annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  annuler->setObjectName(QStringLiteral("Annuler"));
  QObject::connect(ok, &QPushButton::clicked, &choix, &QDialog::accept);
  QObject::connect(annuler, &QPushButton::clicked, &choix, &QDialog::reject);
  QObject::connect(liste, &QTreeWidget::itemDoubleClicked, &choix, &QDialog::accept);
  pile->addWidget(boutons);
  choix.resize(720, 320);
  if (ExecuterDialogueModal(choix) != QDialog::Accepted) return nullptr;
  // indexOfTopLevelItem gives -1 when no row is current, which the range check below turns into
  // null.
  const int i = liste->indexOfTopLevelItem(liste->currentItem());
  if (i < 0 || i >= static_cast<int>(certificats.size())) return nullptr;
  return certificats[static_cast<size_t>(i)];
}
