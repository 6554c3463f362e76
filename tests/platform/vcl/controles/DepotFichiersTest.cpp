// Drops from other programs: a Qt drag's local file URLs are its file list; a registered target
// hears enter, over, leave and drop with the key state, the screen point and the effects; a
// refused enter hears nothing more; a release where the last answer took nothing leaves instead
// of dropping; registrations are one per window and end with RevokeDragDrop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/DepotFichiers.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace depotfichiers_test {
// Journals the calls it receives in appels and answers with whatever effet and resultatEntree hold
// at that moment, so a test sets the answer first, sends an event, then reads the sequence of
// calls.
class CibleTemoin final : public IDropTarget {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<CibleTemoin, IDropTarget>(this, iid, obj);
  }
  // Both counts answer -1 and free nothing: the witness is a plain member of the fixture, so its
  // lifetime is the fixture's and not that of the references held on it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  HRESULT DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint,
                    DWORD &AEffect) override {
    appels << QStringLiteral("enter");
    fichiers = ADataObj->DragQueryFiles();
    touches = AKeyState;
    point = APoint;
    // AEffect works both ways: it arrives with the effects the source allows and leaves with the
    // one chosen. It must be copied here, before the next line overwrites it.
    effetsPermis = AEffect;
    AEffect = effet;
    // A test puts S_FALSE here to refuse. That is a success code in COM terms, so a plain failure
    // check on the result would miss the refusal.
    return resultatEntree;
  }
  HRESULT DragOver(DWORD, TPoint, DWORD &AEffect) override {
    appels << QStringLiteral("over");
    AEffect = effet;
    return S_OK;
  }
  HRESULT DragLeave() override {
    appels << QStringLiteral("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject *, DWORD, TPoint, DWORD &AEffect) override {
    appels << QStringLiteral("drop");
    AEffect = effet;
    return S_OK;
  }
  QStringList appels;
  QStringList fichiers;
  DWORD touches = 0;
  TPoint point;
  DWORD effetsPermis = 0;
  DWORD effet = DROPEFFECT_COPY;
  HRESULT resultatEntree = S_OK;
};

class DepotFichiers : public ::testing::Test {
 protected:
  DepotFichiers() : fenetre_(outils::NouvelleFenetre()) {
    // A web address sits between two local files, so three URLs must give a list of two paths, in
    // the same order. The first path has a space, which must come back as a space.
    donnees_.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/un fichier.txt")),
                      QUrl(QStringLiteral("https://127.0.0.1/page")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/deux.txt"))});
  }
  // Sends one drag event to the window's widget and returns whether it ended accepted. The action
  // the receiver chose stays in action_, except after a DragLeave, which carries none and leaves
  // the former value.
  bool Envoyer(QEvent::Type AType, Qt::DropActions AActions = Qt::CopyAction | Qt::MoveAction,
               Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QWidget *w = fenetre_->GetWidget();
    if (AType == QEvent::DragLeave) {
      QDragLeaveEvent e;
      QApplication::sendEvent(w, &e);
      return e.isAccepted();
    }
    // Serves for DragEnter and DragMove alike, the type being passed in. Both buttons are held,
    // which is why the key state is expected to carry MK_LBUTTON and MK_RBUTTON together.
    QDragMoveEvent e(QPoint(7, 9), AActions, &donnees_, Qt::LeftButton | Qt::RightButton, AMods,
                     AType);
    if (AType == QEvent::Drop) {
      QDropEvent d(QPointF(7, 9), AActions, &donnees_, Qt::LeftButton, AMods);
      QApplication::sendEvent(w, &d);
      action_ = d.dropAction();
      return d.isAccepted();
    }
    QApplication::sendEvent(w, &e);
    action_ = e.dropAction();
    return e.isAccepted();
  }
  std::unique_ptr<TWinControl> fenetre_;
  QMimeData donnees_;
  CibleTemoin cible_;
  Qt::DropAction action_ = Qt::IgnoreAction;
};

TEST_F(DepotFichiers, LesFichiersDUnGlisserSontSesAdressesLocales) {
  TDataObjectQt d(&donnees_);
  EXPECT_TRUE(d.QueryGetData(CF_HDROP));
  EXPECT_FALSE(d.QueryGetData(2)) << "no bitmap";
  EXPECT_EQ(d.DragQueryFiles(),
            (QStringList{QStringLiteral("/tmp/un fichier.txt"), QStringLiteral("/tmp/deux.txt")}));
  QMimeData texte;
  texte.setText(QStringLiteral("bonjour"));
  // URLs are present but none is local, so having URLs is not enough to offer CF_HDROP, while the
  // text beside them is still offered.
  texte.setUrls({QUrl(QStringLiteral("http://127.0.0.1/"))});
  TDataObjectQt t(&texte);
  EXPECT_FALSE(t.QueryGetData(CF_HDROP)) << "an address is no file";
  EXPECT_TRUE(t.QueryGetData(CF_UNICODETEXT));
  EXPECT_TRUE(TDataObjectQt(nullptr).DragQueryFiles().isEmpty());
}

TEST_F(DepotFichiers, LaCibleInscriteEntendLeGlisserEtSonDepot) {
  EXPECT_FALSE(Envoyer(QEvent::DragEnter)) << "nobody registered";
  ASSERT_EQ(RegisterDragDrop(fenetre_.get(), &cible_), S_OK);
  // The same target on the same window is refused too: what counts is that the window already has
  // a registration.
  EXPECT_EQ(RegisterDragDrop(fenetre_.get(), &cible_), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_TRUE(fenetre_->GetWidget()->acceptDrops());

  cible_.effet = DROPEFFECT_MOVE;
  EXPECT_TRUE(Envoyer(QEvent::DragEnter, Qt::CopyAction | Qt::MoveAction, Qt::AltModifier));
  EXPECT_EQ(action_, Qt::MoveAction);
  EXPECT_EQ(cible_.touches, MK_ALT | MK_LBUTTON | MK_RBUTTON);
  EXPECT_EQ(cible_.point, fenetre_->ClientToScreen(Point(7, 9)));
  EXPECT_EQ(cible_.effetsPermis, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_EQ(cible_.fichiers.size(), 2);
  // The target is still asked and journals an "over", but a link is outside the copy and move
  // offered by Envoyer, so the event is not accepted.
  cible_.effet = DROPEFFECT_LINK;
  EXPECT_FALSE(Envoyer(QEvent::DragMove)) << "the source does not allow a link";
  cible_.effet = DROPEFFECT_COPY;
  EXPECT_TRUE(Envoyer(QEvent::DragMove));
  // The drop goes through because the move just before it answered copy; the refused link earlier
  // has no lasting effect.
  EXPECT_TRUE(Envoyer(QEvent::Drop));
  EXPECT_EQ(cible_.appels.join(u' '), QStringLiteral("enter over over drop"));

  EXPECT_EQ(RevokeDragDrop(fenetre_.get()), S_OK);
  EXPECT_EQ(RevokeDragDrop(fenetre_.get()), DRAGDROP_E_NOTREGISTERED);
  EXPECT_FALSE(Envoyer(QEvent::DragEnter));
  // Still the four calls from before the revocation: the last enter did not reach the target.
  EXPECT_EQ(cible_.appels.size(), 4);
}

TEST_F(DepotFichiers, UnRefusALEntreeOuAuDernierSurvolNeDeposeRien) {
  ASSERT_EQ(RegisterDragDrop(fenetre_.get(), &cible_), S_OK);
  cible_.resultatEntree = S_FALSE;
  EXPECT_FALSE(Envoyer(QEvent::DragEnter));
  EXPECT_FALSE(Envoyer(QEvent::DragMove));
  EXPECT_FALSE(Envoyer(QEvent::Drop));
  // The result is not looked at; what matters is that no "leave" is journaled for a target that
  // refused the enter.
  Envoyer(QEvent::DragLeave);
  EXPECT_EQ(cible_.appels.join(u' '), QStringLiteral("enter"));

  cible_.resultatEntree = S_OK;
  cible_.appels.clear();
  EXPECT_TRUE(Envoyer(QEvent::DragEnter));
  // Changed after an accepted enter, so that the last answer before the release is to take
  // nothing. The release is then heard as "leave" and not as "drop".
  cible_.effet = DROPEFFECT_NONE;
  EXPECT_FALSE(Envoyer(QEvent::DragMove));
  EXPECT_FALSE(Envoyer(QEvent::Drop));
  EXPECT_EQ(cible_.appels.join(u' '), QStringLiteral("enter over leave"));
}
}  // namespace depotfichiers_test
