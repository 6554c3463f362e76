// The skinned panel: its own caption ignoring the panel's name, the caption format turned
// customised by a font change (not by a DPI change), the file drops of other programs sent as
// Qt drag events (only existing files, the handlers' answers, the veil's colour in pixels, the
// effects), the debug commands and dictionary, the toast calls over the provider slot, the
// pre- and post-resize events and the after-creation hook.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "controls/panneaux/I_Toast.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/skin/QvSkinData.h"
#include "drawing/QvDrawFunctions.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "tests/controls/ToastTemoin.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace skinpanel_test {
// Shows a form holding one panel that is its own drop target. The helpers send Qt drag events
// straight to the panel's widget, so the handlers have run and the answer is known when the helper
// returns.
class SkinPanel : public outils::TestFiches {
 protected:
  SkinPanel() {
    fiche_ = std::make_unique<TForm>(nullptr);
    // The tests rely on these sizes: a 200 by 100 panel has its centre at (100, 50), and the drag
    // point (20, 30) falls inside it.
    fiche_->SetBounds(50, 50, 300, 200);
    panneau_ = new TQvSkinPanel(fiche_.get());
    panneau_->SetParent(fiche_.get());
    panneau_->SetBounds(10, 10, 200, 100);
    fiche_->Show();
    // The panel is passed both as the window and as the target receiving the drops. EXPECT is used
    // because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(RegisterDragDrop(panneau_, panneau_), S_OK);
  }
  // A file that exists, in a temporary folder.
  QString Fichier(const QString &ANom) {
    const QString chemin = dossier_.filePath(ANom);
    // Opening for writing is enough to create the file, empty; it is closed when f goes out of
    // scope and removed with the temporary folder.
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return chemin;
  }
  // The caller owns the result; the tests wrap it in a unique_ptr that outlives the events
  // pointing to it.
  static QMimeData *Donnees(const QStringList &AChemins) {
    auto *d = new QMimeData;
    QList<QUrl> urls;
    for (const QString &c : AChemins) urls << QUrl::fromLocalFile(c);
    d->setUrls(urls);
    return d;
  }
  QWidget *Widget() const { return panneau_->GetWidget(); }
  // A drag entering (or moving over, with AType) at a client point; whether it was accepted.
  bool Entrer(const QMimeData &AData, QEvent::Type AType = QEvent::DragEnter,
              Qt::DropActions AActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
              Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    // One event class serves both entering and moving, told apart by the type. The left button is
    // always down, hence ssLeft in the shift state the handlers receive.
    QDragMoveEvent e(QPoint(20, 30), AActions, &AData, Qt::LeftButton, AMods, AType);
    QCoreApplication::sendEvent(Widget(), &e);
    derniereAction_ = e.dropAction();
    return e.isAccepted();
  }
  bool Deposer(const QMimeData &AData) {
    QDropEvent e(QPointF(20, 30), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &AData,
                 Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget(), &e);
    derniereAction_ = e.dropAction();
    return e.isAccepted();
  }
  void Quitter() {
    QDragLeaveEvent e;
    QCoreApplication::sendEvent(Widget(), &e);
  }
  // Repaints first, since the surface copy shows only what was last drawn.
  QRgb PixelCentre() {
    panneau_->Repaint();
    return panneau_->CopieSurface().pixel(100, 50);
  }
  // The form owns the panel, so panneau_ dangles from here on. A test may already have reset the
  // form itself; a second reset does nothing.
  void TearDown() override { fiche_.reset(); }

  QTemporaryDir dossier_;
  std::unique_ptr<TForm> fiche_;
  TQvSkinPanel *panneau_;
  // The action left on the last drag or drop event by the panel, which tells the effect a handler
  // chose.
  Qt::DropAction derniereAction_ = Qt::IgnoreAction;
};

TEST_F(SkinPanel, LeNomDuPanneauNeDevientPasSonLibelle) {
  panneau_->SetName(QStringLiteral("PanneauOptions"));
  panneau_->SetShowCaption(true);
  panneau_->SetCaption(QStringLiteral("Réglages"));
  // A caption equal to the panel's name is ignored, so the earlier text has to remain.
  panneau_->SetCaption(QStringLiteral("PanneauOptions"));
  EXPECT_EQ(panneau_->GetCaption(), QStringLiteral("Réglages"));
  // The qualified call reads the base class's caption, which the skinned panel does not fill with
  // its own.
  EXPECT_TRUE(panneau_->TCustomPanel::GetCaption().isEmpty()) << "the toolkit's stays empty";
  panneau_->Repaint();
  EXPECT_FALSE(panneau_->GetRectCaption().IsEmpty());
  panneau_->SetShowCaption(false);
  panneau_->Repaint();
  EXPECT_TRUE(panneau_->GetRectCaption().IsEmpty());
}

TEST_F(SkinPanel, UnChangementDePoliceRendLeFormatPersonnaliseMaisPasUnChangementDeDpi) {
  EXPECT_EQ(panneau_->GetCaptionFormat(), pcfDefault);
  panneau_->SetCaptionFormat(pcfMainInformation);
  // Goes from 96 to 144 DPI, a factor of 1.5. The font is rescaled along with the form, and that
  // must not pass for a choice of font.
  fiche_->ChangeScale(144, 96);
  EXPECT_EQ(panneau_->GetCaptionFormat(), pcfMainInformation) << "scaling is no user's font";
  panneau_->GetFont()->SetSize(14);
  EXPECT_EQ(panneau_->GetCaptionFormat(), pcfCustomized);
}

TEST_F(SkinPanel, UnGlisserSansFichierExistantEstRefuseSansAppelerDeGestionnaire) {
  int appels = 0;
  panneau_->OnFileDragEnter = [&](TComponent *, const TShiftState &, const TPoint &,
                                  TQvCustomSkinPanel::TDragCursor &) { return ++appels, true; };
  panneau_->OnFileDragOver = panneau_->OnFileDragEnter;
  panneau_->OnFileDrop = panneau_->OnFileDragEnter;
  std::unique_ptr<QMimeData> absent(Donnees({dossier_.filePath(QStringLiteral("absent.txt"))}));
  std::unique_ptr<QMimeData> adresse(new QMimeData);
  adresse->setUrls({QUrl(QStringLiteral("http://127.0.0.1/a.txt"))});
  // A folder exists on disk but is not a file, so it is refused like the missing file and the web
  // address.
  std::unique_ptr<QMimeData> dossier(Donnees({dossier_.path()}));
  for (QMimeData *d : {absent.get(), adresse.get(), dossier.get()}) {
    EXPECT_FALSE(Entrer(*d));
    EXPECT_FALSE(Entrer(*d, QEvent::DragMove)) << "a refused drag hears nothing more";
    EXPECT_FALSE(Deposer(*d));
  }
  EXPECT_EQ(appels, 0);
  EXPECT_TRUE(panneau_->GetRectDrag().IsEmpty());
}

TEST_F(SkinPanel, LesFichiersExistantsArriventAuxGestionnairesAvecLeurEffet) {
  const QString present = Fichier(QStringLiteral("présent.txt"));
  // One missing path does not spoil the drag: it is filtered out and the existing file is enough
  // for acceptance.
  std::unique_ptr<QMimeData> d(Donnees({dossier_.filePath(QStringLiteral("absent.txt")), present}));
  TShiftState shift;
  TPoint point;
  QStringList recus;
  panneau_->OnFileDragEnter = [&](TComponent *, const TShiftState &AShift, const TPoint &APoint,
                                  TQvCustomSkinPanel::TDragCursor &ACursor) {
    EXPECT_EQ(ACursor, TQvCustomSkinPanel::dcCopy) << "every handler starts at copy";
    shift = AShift;
    point = APoint;
    // The cursor is passed by reference, and what the handler leaves in it becomes the event's
    // drop action.
    ACursor = TQvCustomSkinPanel::dcLink;
    return true;
  };
  panneau_->OnFileDrop = [&](TComponent *, const TShiftState &, const TPoint &,
                             TQvCustomSkinPanel::TDragCursor &ACursor) {
    // Read inside the handler, while the drop is being handled.
    recus = panneau_->GetFichiers();
    ACursor = TQvCustomSkinPanel::dcMove;
    return true;
  };
  EXPECT_TRUE(Entrer(*d, QEvent::DragEnter, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                     Qt::ShiftModifier | Qt::ControlModifier));
  EXPECT_EQ(derniereAction_, Qt::LinkAction);
  EXPECT_EQ(shift, (TShiftState{ssShift, ssCtrl, ssLeft}));
  EXPECT_EQ(point, Point(20, 30)) << "in the panel's client coordinates";
  // The link chosen on entering is not carried over: each event starts again from copy.
  EXPECT_TRUE(Entrer(*d, QEvent::DragMove));
  EXPECT_EQ(derniereAction_, Qt::CopyAction) << "no over handler: copy";
  EXPECT_TRUE(Deposer(*d));
  EXPECT_EQ(derniereAction_, Qt::MoveAction);
  EXPECT_EQ(recus, QStringList{present}) << "only the existing file";
  EXPECT_TRUE(panneau_->GetRectDrag().IsEmpty()) << "the drop takes the veil away";
}

TEST_F(SkinPanel, UnRefusAuSurvolRougitLeVoileSansLeRetirer) {
  std::unique_ptr<QMimeData> d(Donnees({Fichier(QStringLiteral("a.txt"))}));
  // Taken before any drag. The checks compare the gap between green and red with this pixel's gap,
  // so they hold whatever colour the background has.
  const QRgb fond = PixelCentre();
  // Captured by reference, so changing it flips the handler's answer in the middle of the drag.
  bool accepter = true;
  int depots = 0;
  panneau_->OnFileDragOver = [&](TComponent *, const TShiftState &, const TPoint &,
                                 TQvCustomSkinPanel::TDragCursor &) { return accepter; };
  panneau_->OnFileDrop = [&](TComponent *, const TShiftState &, const TPoint &,
                             TQvCustomSkinPanel::TDragCursor &) { return ++depots, true; };
  ASSERT_TRUE(Entrer(*d));
  EXPECT_TRUE(Entrer(*d, QEvent::DragMove));
  EXPECT_EQ(panneau_->GetRectDrag(), Rect(0, 0, 200, 100));
  const QRgb vert = PixelCentre();
  EXPECT_GT(qGreen(vert) - qRed(vert), qGreen(fond) - qRed(fond)) << "the accepted veil";

  accepter = false;
  EXPECT_FALSE(Entrer(*d, QEvent::DragMove)) << "nothing would be taken here";
  EXPECT_EQ(panneau_->GetRectDrag(), Rect(0, 0, 200, 100)) << "the veil stays";
  EXPECT_FALSE(panneau_->GetDragAccepte());
  const QRgb rouge = PixelCentre();
  EXPECT_GT(qRed(rouge) - qGreen(rouge), qRed(fond) - qGreen(fond)) << "the refused veil";
  EXPECT_FALSE(Deposer(*d)) << "released where refused: it leaves";
  // The last refusal decides: the drop handler is not even asked, although it would accept.
  EXPECT_EQ(depots, 0);
  EXPECT_TRUE(panneau_->GetRectDrag().IsEmpty());
  EXPECT_EQ(PixelCentre(), fond);
}

TEST_F(SkinPanel, LeRectangleDeRetourSuitOnFileCustomDragEtLaSortieLEfface) {
  std::unique_ptr<QMimeData> d(Donnees({Fichier(QStringLiteral("b.txt"))}));
  int sorties = 0;
  // Narrows the veil to a 10 by 10 square at the drag point: from (20, 30) it spans to (30, 40).
  // Pixel (25, 35) is inside it and (100, 80) outside.
  panneau_->OnFileCustomDrag = [](TComponent *, const TPoint &APoint, TRect &ARect) {
    ARect = Rect(APoint.X, APoint.Y, APoint.X + 10, APoint.Y + 10);
  };
  panneau_->OnFileDragLeave = [&](TComponent *) { return ++sorties, true; };
  ASSERT_TRUE(Entrer(*d));
  Entrer(*d, QEvent::DragMove);
  EXPECT_EQ(panneau_->GetRectDrag(), Rect(20, 30, 30, 40));
  // The comma operator repaints before the copy is taken, so the image shows the new rectangle.
  const QImage image = (panneau_->Repaint(), panneau_->CopieSurface());
  EXPECT_NE(image.pixel(25, 35), image.pixel(100, 80)) << "only the rectangle is veiled";
  Quitter();
  EXPECT_EQ(sorties, 1);
  EXPECT_TRUE(panneau_->GetRectDrag().IsEmpty());
}

TEST_F(SkinPanel, LesCommandesEtLeDictionnaireDeDebug) {
  std::unique_ptr<TDbgCommandList> commandes = panneau_->GetCommandesDebug();
  // ASSERT, because the lines below index both entries.
  ASSERT_EQ(commandes->size(), 2u);
  EXPECT_EQ((*commandes)[0].Name, QStringLiteral("ShowCaption := True"));
  EXPECT_EQ((*commandes)[1].Name, QStringLiteral("ShowCaption := False"));
  (*commandes)[0].Execute((*commandes)[0]);
  EXPECT_TRUE(panneau_->GetShowCaption());
  (*commandes)[1].Execute((*commandes)[1]);
  EXPECT_FALSE(panneau_->GetShowCaption());

  // Without skin data the dictionary holds only the error, and no information entry.
  std::unique_ptr<TypeDicoDebug> dico = panneau_->GetInfosDebug();
  EXPECT_EQ(dico->at(dgErreur),
            HtmlErreurDebug(QStringLiteral("QvSkinInformations.QvSkinData NIL")));
  EXPECT_FALSE(dico->contains(dgInfos));

  TQvSkinData donnees(nullptr);
  panneau_->SetQvSkinData(&donnees);
  panneau_->SetShowCaption(true);
  panneau_->SetCaption(QStringLiteral("Titre"));
  // Lays out the caption, whose rectangle goes into the dictionary read next.
  panneau_->Repaint();
  // The dictionary is a snapshot, so it is asked for again after the change.
  dico = panneau_->GetInfosDebug();
  EXPECT_FALSE(dico->contains(dgErreur));
  EXPECT_EQ(dico->at(dgInfos), QStringLiteral("<div>JeuCouleur: ") +
                                   donnees.GetJeuCouleurs().Nom() +
                                   QStringLiteral("</div><br>LabelRect: ") +
                                   RectangleEnChaine(panneau_->GetRectCaption().VersQt()));
}

using outils_toast::FournisseurTemoin;

TEST_F(SkinPanel, LeToastPasseParLeFournisseurEtSansLuiRienNeSAffiche) {
  // The slot is shared by the whole program; one left filled by another test would falsify the
  // calls that follow.
  ASSERT_FALSE(FournisseurToast()) << "nothing fills the slot";
  panneau_->AfficherToast(3, QStringLiteral("Copié"), true);
  EXPECT_FALSE(panneau_->ToastVisible());
  panneau_->MasquerToast();

  FournisseurTemoin fournisseur;
  // The slot is returned by reference and can be assigned. It now points to an object on the
  // stack, which must be taken out before the test ends.
  FournisseurToast() = ComPtr<IFournisseurToast>(&fournisseur);
  panneau_->AfficherToast(3, QStringLiteral("Copié"), true);
  panneau_->AfficherToast(4, QStringLiteral("Collé"), false);
  EXPECT_EQ(fournisseur.creations, 1) << "asked once, then kept";
  EXPECT_EQ(fournisseur.controle, panneau_);
  // The text records the last call: 4 seconds or whatever unit applies is the first argument, then
  // the message, then 0 for false.
  EXPECT_EQ(fournisseur.toast.Appel(), QStringLiteral("4 Collé 0"));
  EXPECT_TRUE(panneau_->ToastVisible());
  panneau_->MasquerToast();
  EXPECT_FALSE(panneau_->ToastVisible());
  FournisseurToast() = nullptr;
  // Destroys the panel while the provider and its toast still exist, so that the release can be
  // counted.
  fiche_.reset();
  EXPECT_EQ(fournisseur.toast.refs, 0) << "the panel released its toast";
}

class PanneauCompteur : public TQvSkinPanel {
 public:
  using TQvSkinPanel::TQvSkinPanel;
  int creations = 0;

 protected:
  // Counts calls to the hook, which is protected and can be observed only from a derived class.
  void ApresCreationFenetre() override { ++creations; }
};

TEST_F(SkinPanel, LaCreationDeFenetreNAppelleLeCrochetQuUneFois) {
  auto *p = new PanneauCompteur(fiche_.get());
  p->SetParent(fiche_.get());
  p->HandleNeeded();
  // Forces a second window; the hook must still have run just once, for the first.
  p->RecreateWnd();
  p->HandleNeeded();
  EXPECT_EQ(p->creations, 1);
}

TEST_F(SkinPanel, PreResizeAChaqueTailleEtUnSeulPostResizeApresLaRafale) {
  int avant = 0, apres = 0;
  panneau_->OnPreResize = [&](TComponent *) { ++avant; };
  panneau_->OnPostResize = [&](TComponent *) { ++apres; };
  panneau_->HandleNeeded();
  // Starts at 201 because the panel is already 200 wide: each of the five steps is a real change.
  for (int l = 201; l <= 205; ++l) panneau_->SetWidth(l);
  panneau_->SetLeft(20);
  EXPECT_EQ(avant, 5) << "size changes only";
  // No message has been processed yet, so the delayed event cannot have fired.
  EXPECT_EQ(apres, 0);
  ASSERT_TRUE(TournerJusqua([&] { return apres > 0; }));
  EXPECT_EQ(apres, 1);
}

TEST_F(SkinPanel, SansGestionActivationLesEnfantsGardentLeurEtat) {
  auto *enfant = new TButton(fiche_.get());
  enfant->SetParent(panneau_);
  panneau_->SetEnabled(false);
  EXPECT_TRUE(enfant->GetEnabled());
  // Enabled again first, so that disabling it below is a real change made with the option on.
  panneau_->SetEnabled(true);
  panneau_->SetGestionActivation(true);
  panneau_->SetEnabled(false);
  EXPECT_FALSE(enfant->GetEnabled());
}
}  // namespace skinpanel_test
