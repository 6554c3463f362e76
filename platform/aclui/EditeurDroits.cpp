// EditSecurity: the editor's dialog over TModeleDroits, and its exchanges with the caller's
// ISecurityInformation.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/aclui/AclUi.h"
#include "platform/aclui/ModeleDroits.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Dialogs.h"

namespace {

// The well-known accounts "Ajouter ..." offers, by the names the editor shows for them.
const std::pair<const char16_t *, const char16_t *> ComptesProposes[] = {
    {u"Tout le monde", u"WD"},   {u"Utilisateurs", u"BU"}, {u"Utilisateurs authentifiés", u"AU"},
    {u"Administrateurs", u"BA"}, {u"Système", u"SY"},      {u"Service local", u"LS"},
    {u"Service réseau", u"NS"},
};

// Row i of the account list is account i of the model, and check box d of each column is right d;
// the handlers rely on these matching indexes. A click changes the model first, then the boxes are
// redrawn from it, so the widgets hold no state of their own.
class TDialogueDroits : public QDialog {
 public:
  TDialogueDroits(QWidget *AParent, TModeleDroits &AModele, const QString &AObjet,
                  bool ALectureSeule)
      : QDialog(AParent), FModele(AModele) {
    setObjectName(QStringLiteral("DialogueDroits"));
    setWindowTitle(QStringLiteral("Autorisations pour %1").arg(AObjet));
    auto *pile = new QVBoxLayout(this);
    pile->addWidget(new QLabel(QStringLiteral("Noms de groupes ou d'utilisateurs :"), this));
    FComptes = new QListWidget(this);
    FComptes->setObjectName(QStringLiteral("Comptes"));
    pile->addWidget(FComptes);
    auto *ajouter = new QToolButton(this);
    ajouter->setObjectName(QStringLiteral("Ajouter"));
    ajouter->setText(QStringLiteral("Ajouter ..."));
    ajouter->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(ajouter);
    for (const auto &[nom, sid] : ComptesProposes) {
      const QString s = QString::fromUtf16(sid);
      // The SID text is captured by value because the action fires long after this loop has ended.
      // The inner lambda may capture by reference, as Gerer runs it at once.
      menu->addAction(QString::fromUtf16(nom), this, [this, s] { Gerer([&] { Ajouter(s); }); });
    }
    ajouter->setMenu(menu);
    ajouter->setEnabled(!ALectureSeule);
    pile->addWidget(ajouter);

    FTitreDroits = new QLabel(this);
    pile->addWidget(FTitreDroits);
    auto *grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Autoriser"), this), 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Refuser"), this), 0, 2);
    const auto &droits = FModele.Droits();
    // Grid row 0 holds the column titles, so right d sits on row d + 1, with its allow box in
    // column 1 and its deny box in column 2.
    for (int d = 0; d < static_cast<int>(droits.size()); ++d) {
      grille->addWidget(new QLabel(droits[static_cast<size_t>(d)].Nom, this), d + 1, 0);
      for (int refus = 0; refus < 2; ++refus) {
        auto *c = new QCheckBox(this);
        c->setObjectName((refus ? QStringLiteral("Refuser:") : QStringLiteral("Autoriser:")) +
                         droits[static_cast<size_t>(d)].Nom);
        c->setEnabled(!ALectureSeule);
        grille->addWidget(c, d + 1, refus + 1);
        // The signal is clicked, not toggled: it comes from the user's action only, so the
        // setChecked calls in Afficher do not lead back here.
        connect(c, &QCheckBox::clicked, this, [this, d, refus](bool coche) {
          Gerer([&] {
            const int compte = FComptes->currentRow();
            // Without a current account the row is -1, which the model does not accept as an
            // index.
            if (compte < 0) return;
            FModele.Cocher(compte, d, refus != 0, coche);
            // One click can change several boxes: allowing a right clears its denial, and masks
            // may overlap. With rights 0x1 and 0x3, ticking 0x3 ticks 0x1 as well.
            Afficher();
          });
        });
        (refus ? FRefus : FAccords).push_back(c);
      }
    }
    pile->addLayout(grille);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pile->addWidget(boutons);

    for (const auto &c : FModele.Comptes()) FComptes->addItem(c.Nom);
    connect(FComptes, &QListWidget::currentRowChanged, this,
            [this] { Gerer([&] { Afficher(); }); });
    // Selecting the first row signals a row change, which already fills the boxes. The direct call
    // below serves the empty list, where no such signal comes: plain title, boxes cleared.
    if (FComptes->count()) FComptes->setCurrentRow(0);
    Afficher();
  }

 private:
  // Nothing a handler raises crosses Qt's event loop: the application shows it.
  template <class F>
  static void Gerer(F &&ACorps) {
    AppelSansException(std::forward<F>(ACorps), TraiterExceptionEnCoursApplication);
  }

  void Ajouter(const QString &ASid) {
    const int i = FModele.AjouterCompte(ASid);
    if (i < 0) return;
    // The model adds a new account at its end, so an index equal to the list's count means a new
    // row. With 3 rows, 3 adds one, while 1 only selects the account already there.
    if (i >= FComptes->count()) FComptes->addItem(FModele.Comptes()[static_cast<size_t>(i)].Nom);
    FComptes->setCurrentRow(i);
  }

  // The check boxes show the current account's rights.
  void Afficher() {
    const int compte = FComptes->currentRow();
    FTitreDroits->setText(compte < 0
                              ? QStringLiteral("Autorisations")
                              : QStringLiteral("Autorisations pour %1")
                                    .arg(FModele.Comptes()[static_cast<size_t>(compte)].Nom));
    for (size_t d = 0; d < FAccords.size(); ++d) {
      // The test on compte must come first: Coche would throw on an index of -1.
      FAccords[d]->setChecked(compte >= 0 && FModele.Coche(compte, static_cast<int>(d), false));
      FRefus[d]->setChecked(compte >= 0 && FModele.Coche(compte, static_cast<int>(d), true));
    }
  }

  // Owned by EditSecurity and must outlive the dialog. Clicks edit it immediately, even if the
  // user cancels later; the dialog's result decides whether the edit is used.
  TModeleDroits &FModele;
  QListWidget *FComptes;
  QLabel *FTitreDroits;
  std::vector<QCheckBox *> FAccords, FRefus;
};

// Lets a failing step store its HRESULT as the last error and return FALSE in one statement.
BOOL Echec(HRESULT AResultat) {
  SetLastError(static_cast<DWORD>(AResultat));
  return 0;
}

}  // namespace

// Queries psi for the object, its rights and its descriptor, loads the model, runs the dialog,
// then sends the edited DACL back. Success codes other than S_OK also count as failures in these
// calls.
BOOL EditSecurity(HWND hwndOwner, ISecurityInformation *psi) {
  if (!psi) return Echec(static_cast<HRESULT>(ERROR_INVALID_PARAMETER));
  SI_OBJECT_INFO info{};
  HRESULT r = psi->GetObjectInformation(&info);
  if (r != S_OK) return Echec(r);
  SI_ACCESS *acces = nullptr;
  ULONG nombre = 0, parDefaut = 0;
  r = psi->GetAccessRights(nullptr, 0, &acces, &nombre, &parDefaut);
  if (r != S_OK) return Echec(r);
  std::vector<TModeleDroits::TDroit> droits;
  // The names are copied into QString, so the model does not depend on the caller's array
  // afterwards. A null name becomes an empty label.
  for (ULONG i = 0; acces && i < nombre; ++i)
    droits.push_back(
        {acces[i].mask, acces[i].pszName ? QString::fromUtf16(acces[i].pszName) : QString()});
  PSECURITY_DESCRIPTOR sd = nullptr;
  r = psi->GetSecurity(DACL_SECURITY_INFORMATION, &sd, 0);
  if (r != S_OK) return Echec(r);
  TModeleDroits modele;
  const bool lu = sd && modele.Charger(sd, std::move(droits));
  // Freed before the result is tested, so both outcomes release it. The model keeps its own copies
  // of the SIDs and masks.
  LocalFree(sd);
  if (!lu) return Echec(static_cast<HRESULT>(ERROR_INVALID_SECURITY_DESCR));

  // An owner that is null or not a widget gives a dialog without a parent; otherwise the parent is
  // the owner's top-level window.
  auto *parent = qobject_cast<QWidget *>(hwndOwner);
  const QString objet = info.pszObjectName ? QString::fromUtf16(info.pszObjectName) : QString();
  TDialogueDroits dialogue(parent ? parent->window() : nullptr, modele, objet,
                           (info.dwFlags & SI_READONLY) != 0);
  (void)psi->PropertySheetPageCallback(&dialogue, PSPCB_CREATE, SI_PAGE_PERM);
  (void)psi->PropertySheetPageCallback(&dialogue, PSPCB_SI_INITDIALOG, SI_PAGE_PERM);
  // The callback hears of the page's creation and initialisation before the dialog is shown, and
  // of its release while the dialog object still exists. Its results are ignored.
  const int resultat = ExecuterDialogueModal(dialogue);
  (void)psi->PropertySheetPageCallback(&dialogue, PSPCB_RELEASE, SI_PAGE_PERM);
  // Cancelling, changing nothing or being read-only counts as success, and SetSecurity is not
  // called.
  if (resultat != QDialog::Accepted || !modele.Modifie() || (info.dwFlags & SI_READONLY)) return 1;

  const QString texte = modele.Sddl();
  PSECURITY_DESCRIPTOR nouveau = nullptr;
  // This failure does not go through Echec: the last error stays the one the conversion left.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(texte.utf16()), SDDL_REVISION_1, &nouveau, nullptr))
    return 0;
  r = psi->SetSecurity(DACL_SECURITY_INFORMATION, nouveau);
  // SetSecurity only borrows the descriptor; it is freed here whether the call succeeded or not.
  LocalFree(nouveau);
  if (r != S_OK) return Echec(r);
  return 1;
}
