// CryptUIDlgViewCertificateW: the lines of DecrireCertificat in a form, read-only.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/ErreursSysteme.h"
#include "platform/cryptui/CryptUi.h"
#include "platform/cryptui/DescriptionCertificat.h"
#include "platform/vcl/fiches/Dialogs.h"

// Shows the lines of DecrireCertificat as a modal form whose only button closes it. It returns 1
// however the dialog is closed, and 0 with ERROR_INVALID_PARAMETER when there is no certificate to
// show. Of the flags in pCertViewInfo, none is read.
BOOL CryptUIDlgViewCertificateW(const CRYPTUI_VIEWCERTIFICATE_STRUCTW *pCertViewInfo,
                                BOOL *pfPropertiesChanged) {
  // Written before the checks, so the caller finds a defined value on failure too.
  if (pfPropertiesChanged) *pfPropertiesChanged = 0;
  if (!pCertViewInfo || !pCertViewInfo->pCertContext) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto *parent = qobject_cast<QWidget *>(pCertViewInfo->hwndParent);
  QDialog vue(parent ? parent->window() : nullptr);
  vue.setObjectName(QStringLiteral("VueCertificat"));
  vue.setWindowTitle(pCertViewInfo->szTitle ? QString::fromUtf16(pCertViewInfo->szTitle)
                                            : QStringLiteral("Certificat"));
  auto *pile = new QVBoxLayout(&vue);
  auto *formulaire = new QFormLayout;
  for (const TLigneCertificat &l : DecrireCertificat(pCertViewInfo->pCertContext)) {
    auto *valeur = new QLabel(l.Valeur, &vue);
    // The stable key, such as "Sha1", names the widget so that it can be found without depending
    // on the label shown.
    valeur->setObjectName(l.Cle);
    // Lets the user select and copy a value, a thumbprint for instance, without editing it.
    valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valeur->setWordWrap(true);
    formulaire->addRow(l.Libelle + QStringLiteral(" :"), valeur);
  }
  pile->addLayout(formulaire);
  auto *boutons = new QDialogButtonBox(&vue);
  auto *fermer = boutons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
  fermer->setObjectName(QStringLiteral("Fermer"));
  QObject::connect(fermer, &QPushButton::clicked, &vue, &QDialog::reject);
  pile->addWidget(boutons);
  (void)ExecuterDialogueModal(vue);
  return 1;
}
