#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Dialogs.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace {
using outils::Clic;
using outils::NouvelleFiche;
using outils::PendantBoucle;
using outils::TestFiches;

using Fiches = TestFiches;

// Whether the toolkit keeps input from a form's window because a modal window is over it.
class TSuiviBlocage final : public QObject {
 public:
  explicit TSuiviBlocage(TForm *AForm) : FForm(AForm) {
    AForm->GetWidget()->installEventFilter(this);
  }
  ~TSuiviBlocage() override { FForm->GetWidget()->removeEventFilter(this); }
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::WindowBlocked) Bloquee = true;
    if (e->type() == QEvent::WindowUnblocked) Bloquee = false;
    return false;
  }
  bool Bloquee = false;

 private:
  TForm *FForm;
};

TEST_F(Fiches, ShowModalRendLeResultatDuBoutonEtCacheLaFiche) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *b = new TButton(f.get());
  b->SetParent(f.get());
  b->SetBounds(10, 10, 80, 25);
  b->SetModalResult(mrOk);
  bool visiblePendant = false;
  PendantBoucle([&] {
    visiblePendant = f->GetVisible() && f->GetFormState().Contains(fsModal);
    Clic(b, TPoint(5, 5));
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_TRUE(visiblePendant);
  EXPECT_FALSE(f->GetVisible());
  EXPECT_FALSE(f->GetFormState().Contains(fsModal));
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('\n').toStdString();
}

TEST_F(Fiches, UnModalEstUnDialogueTransitoirePourLaFicheActiveEtLeRedevientPlusApres) {
  TForm *principale = NouvelleFiche(&app, "principale");
  principale->Show();
  std::unique_ptr<TForm> a(NouvelleFiche(nullptr, "a", 60));
  std::unique_ptr<TForm> b(NouvelleFiche(nullptr, "b", 80));
  // What the window manager is told while each box is open: whose box it is, its type and its
  // modality (the modal state that sends the focus back to the box when its owner is clicked);
  // and whether the toolkit itself keeps input from the owner.
  QWindow *parentA = nullptr, *parentB = nullptr;
  Qt::WindowType typeA = Qt::Widget, typeB = Qt::Widget;
  Qt::WindowModality modaliteA = Qt::NonModal, modaliteB = Qt::NonModal;
  QWidget *modaleA = nullptr, *modaleB = nullptr, *activeApresClicSurLaPrincipale = nullptr;
  bool principaleBloqueeSousA = false, aBloqueeSousB = false, aBloqueeSousA = true;
  // The toolkit tells a window when a modal one starts or stops keeping input from it.
  TSuiviBlocage blocagePrincipale(principale), blocageA(a.get());
  auto bloquee = [&](TForm *f) { return (f == principale ? blocagePrincipale : blocageA).Bloquee; };
  PendantBoucle([&] {
    parentA = a->GetWidget()->windowHandle()->transientParent();
    typeA = a->GetWidget()->windowHandle()->type();
    modaliteA = a->GetWidget()->windowHandle()->modality();
    modaleA = QApplication::activeModalWidget();
    principaleBloqueeSousA = bloquee(principale);
    aBloqueeSousA = bloquee(a.get());
    // A click on the owner activates it on the desktop: the box takes the focus back.
    principale->GetWidget()->activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    activeApresClicSurLaPrincipale = QApplication::activeWindow();
    PendantBoucle([&] {
      parentB = b->GetWidget()->windowHandle()->transientParent();
      typeB = b->GetWidget()->windowHandle()->type();
      modaliteB = b->GetWidget()->windowHandle()->modality();
      modaleB = QApplication::activeModalWidget();
      aBloqueeSousB = bloquee(a.get());
      b->SetModalResult(mrOk);
    });
    b->ShowModal();
    a->SetModalResult(mrOk);
  });
  a->ShowModal();
  EXPECT_EQ(parentA, principale->GetWidget()->windowHandle());
  EXPECT_EQ(parentB, a->GetWidget()->windowHandle()) << "a box opened from a box stays above it";
  EXPECT_EQ(typeA, Qt::Dialog);
  EXPECT_EQ(typeB, Qt::Dialog);
  EXPECT_NE(modaliteA, Qt::NonModal);
  EXPECT_NE(modaliteB, Qt::NonModal);
  EXPECT_EQ(modaleA, a->GetWidget());
  EXPECT_EQ(modaleB, b->GetWidget());
  EXPECT_TRUE(principaleBloqueeSousA);
  EXPECT_EQ(activeApresClicSurLaPrincipale, a->GetWidget());
  EXPECT_FALSE(aBloqueeSousA);
  EXPECT_TRUE(aBloqueeSousB);
  EXPECT_FALSE(bloquee(principale)) << "the owner takes input again once the box is closed";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Shown again without a loop, it is a plain window of its own, modal no more.
  a->Show();
  EXPECT_EQ(a->GetWidget()->windowHandle()->type(), Qt::Window);
  EXPECT_EQ(a->GetWidget()->windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(a->GetWidget()->windowHandle()->modality(), Qt::NonModal);
  EXPECT_FALSE(bloquee(principale));
  a->Hide();
  // A popup parent holds outside a modal loop too.
  b->SetPopupParent(principale);
  b->Show();
  EXPECT_EQ(b->GetWidget()->windowHandle()->transientParent(),
            principale->GetWidget()->windowHandle());
  b->Hide();
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('\n').toStdString();
}

TEST_F(Fiches, UnModalSurUnModalDesactiveLesAutresFenetresPuisLesRetablitEtRendLActivation) {
  TForm *principale = NouvelleFiche(&app, "principale");
  principale->Show();
  std::unique_ptr<TForm> a(NouvelleFiche(nullptr, "a", 60));
  std::unique_ptr<TForm> b(NouvelleFiche(nullptr, "b", 80));
  QStringList j;
  auto etat = [&](const char *quand) {
    j << QString("%1: principale %2, a %3, active %4")
             .arg(quand)
             .arg(principale->GetWidget()->isEnabled() ? "oui" : "non")
             .arg(a->GetWidget()->isEnabled() ? "oui" : "non")
             .arg(Screen().GetActiveForm() ? Screen().GetActiveForm()->GetName() : "aucune");
  };
  PendantBoucle([&] {
    etat("a");
    PendantBoucle([&] {
      etat("b");
      b->SetModalResult(mrYes);
    });
    j << QString("b rend %1").arg(b->ShowModal());
    etat("après b");
    a->SetModalResult(mrNo);
  });
  EXPECT_EQ(a->ShowModal(), mrNo);
  etat("après a");
  EXPECT_EQ(j,
            QStringList({"a: principale non, a oui, active a", "b: principale non, a non, active b",
                         "b rend 6", "après b: principale non, a oui, active a",
                         "après a: principale oui, a oui, active principale"}));
  EXPECT_EQ(Screen().GetForms(0), principale);
}

TEST_F(Fiches, UneFermetureRefuseeGardeLaFicheModaleOuverte) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  int questions = 0;
  f->OnCloseQuery = [&](TComponent *, bool &peut) { peut = ++questions > 1; };
  PendantBoucle([&] {
    f->Close();  // a modal form's close is mrCancel, then the question
    PendantBoucle([&] {
      EXPECT_TRUE(f->GetVisible()) << "refused once: still shown";
      EXPECT_EQ(f->GetModalResult(), mrNone);
      f->SetModalResult(mrAbort);
    });
  });
  EXPECT_EQ(f->ShowModal(), mrAbort);
  EXPECT_EQ(questions, 2);

  // Not modal: the refused close keeps it shown; OnClose's caNone as well.
  f->Show();
  questions = 0;
  f->Close();
  EXPECT_TRUE(f->GetVisible());
  f->OnClose = [](TComponent *, TCloseAction &action) { action = caNone; };
  f->Close();
  EXPECT_TRUE(f->GetVisible());
  f->OnClose = nullptr;
  f->Close();
  EXPECT_FALSE(f->GetVisible());
}

// Tells when the component it watches is freed.
class TTemoin final : public TComponent {
 public:
  explicit TTemoin(TComponent *AObserve) : TComponent(nullptr) { AObserve->FreeNotification(this); }
  bool libere = false;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove) libere = true;
  }
};

TEST_F(Fiches, CaFreeLibereLaFicheApresLeMessageEnCours) {
  TForm *f = NouvelleFiche(nullptr, "f");
  TTemoin temoin(f);
  f->OnClose = [](TComponent *, TCloseAction &action) { action = caFree; };
  f->Show();
  bool vivanteApresClose = false;
  PendantBoucle([&] {
    f->Close();
    vivanteApresClose = !temoin.libere;
  });
  ASSERT_TRUE(TournerJusqua([&] { return temoin.libere; }));
  EXPECT_TRUE(vivanteApresClose);
  EXPECT_EQ(Screen().GetActiveForm(), nullptr);

  // The same from a modal loop: the result comes back, then the form goes.
  TForm *m = NouvelleFiche(nullptr, "m");
  TTemoin temoinModal(m);
  m->OnClose = [](TComponent *, TCloseAction &action) { action = caFree; };
  PendantBoucle([&] { m->SetModalResult(mrOk); });
  EXPECT_EQ(m->ShowModal(), mrOk);
  EXPECT_FALSE(temoinModal.libere);
  ASSERT_TRUE(TournerJusqua([&] { return temoinModal.libere; }));
}

TEST_F(Fiches, FermerLaFichePrincipaleTermineLaBoucle) {
  TForm *principale = nullptr;
  app.CreateForm(principale);
  TForm *autre = nullptr;
  app.CreateForm(autre);
  ASSERT_EQ(app.GetMainForm(), principale);
  EXPECT_EQ(principale->GetOwner(), &app);
  int fermetures = 0;
  principale->OnClose = [&](TComponent *, TCloseAction &) { ++fermetures; };
  PendantBoucle([&] {
    // The window manager's close button.
    QApplication::postEvent(principale->GetWidget(), new QCloseEvent);
  });
  app.Run();
  EXPECT_TRUE(app.GetTerminated());
  EXPECT_EQ(fermetures, 1);
  // The tear-down frees the owned forms.
  TTemoin temoin(autre);
  app.Demonter();
  EXPECT_TRUE(temoin.libere);
  EXPECT_EQ(app.GetMainForm(), nullptr);
}

TEST_F(Fiches, LaTerminaisonFinitUnModalParAnnuler) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  PendantBoucle([&] { app.Terminate(); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_FALSE(f->GetVisible());
}

TEST_F(Fiches, AltF4EtLaCommandeSystemeFermentLaFiche) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  int fermetures = 0;
  f->OnClose = [&](TComponent *, TCloseAction &) { ++fermetures; };
  f->Show();
  outils::Touche(f.get(), Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(fermetures, 1);
  EXPECT_FALSE(f->GetVisible());
  f->Show();
  f->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(fermetures, 2);
  EXPECT_FALSE(f->GetVisible());
}

TEST_F(Fiches, ShowModalDUneFicheVisibleEstRefuse) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  f->Show();
  EXPECT_THROW(f->ShowModal(), EInvalidOperation);
  EXPECT_TRUE(f->GetWidget()->isEnabled());
}

TEST_F(Fiches, LesEvenementsDeLaFicheArriventDansLOrdre) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  QStringList j;
  f->OnShow = [&](TComponent *) { j << QString("show %1").arg(f->GetWidget()->isVisible()); };
  f->OnActivate = [&](TComponent *) { j << "activate"; };
  f->OnHide = [&](TComponent *) { j << "hide"; };
  f->OnDeactivate = [&](TComponent *) { j << "deactivate"; };
  f->OnShow = [&](TComponent *) {
    j << QString("show %1").arg(f->GetWidget()->isVisible());
    EXPECT_THROW(f->SetVisible(false), EInvalidOperation);
  };
  f->Show();
  f->Hide();
  EXPECT_EQ(j, QStringList({"show 0", "activate", "hide", "deactivate"}));
}

TEST_F(Fiches, LaPositionCentreeSurLaFichePrincipale) {
  TForm *principale = NouvelleFiche(&app, "principale");
  app.SetMainForm(principale);
  principale->SetBounds(100, 100, 400, 300);
  principale->Show();
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  f->SetBounds(0, 0, 100, 50);
  f->SetPosition(poMainFormCenter);
  f->Show();
  EXPECT_EQ(f->GetLeft(), 250);
  EXPECT_EQ(f->GetTop(), 225);
}

TEST_F(Fiches, UnCadreSePoseSurUneFicheCommeUnPanneau) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *cadre = new TFrame(f.get());
  cadre->SetParent(f.get());
  cadre->SetAlign(alClient);
  auto *b = new TButton(cadre);
  b->SetParent(cadre);
  f->Show();
  EXPECT_EQ(cadre->GetWidth(), f->GetClientWidth());
  EXPECT_EQ(GetParentCustomForm(b), f.get());
  EXPECT_EQ(cadre->GetWidget()->window(), f->GetWidget());
}

TEST_F(Fiches, InitializeExecuteLesRoutinesChaineesDansLOrdre) {
  // The chain lives as long as the process (routines chained by earlier runs of this test run
  // first): what it fills must too.
  static QStringList j;
  j.clear();
  app.Initialize();
  const qsizetype avant = j.size();
  ChainerInitProc([] { j << "première"; });
  ChainerInitProc([] { j << "seconde"; });
  ChainerInitProc(nullptr);  // adds nothing
  j.clear();
  app.Initialize();
  ASSERT_EQ(j.size(), avant + 2);
  EXPECT_EQ(j.mid(avant), QStringList({"première", "seconde"}));
}

TEST_F(Fiches, MessageBoxPasseParLaFonctionDeRemplacement) {
  QStringList vus;
  app.FonctionMessageBox = [&](const QString &t, const QString &c, unsigned f) {
    vus << QString("%1/%2/%3").arg(t, c).arg(f);
    return IDNO;
  };
  EXPECT_EQ(app.MessageBox("Continuer ?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(vus, QStringList({"Continuer ?/Question/36"}));
}
}  // namespace

namespace {
TEST_F(Fiches, KeyPreviewDonneLesTouchesALaFicheAvantSonControle) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  auto *b = new TCheckBox(f.get());
  b->SetParent(f.get());
  b->SetBounds(10, 10, 80, 25);
  QStringList j;
  f->OnKeyDown = [&](TComponent *, Word &key, TShiftState) {
    j << QString("fiche %1").arg(key);
    if (key == 'X') key = 0;  // taken: the control does not see it
  };
  b->OnKeyDown = [&](TComponent *, Word &key, TShiftState) { j << QString("case %1").arg(key); };
  f->Show();
  b->SetFocus();
  outils::Touche(f.get(), Qt::Key_A);
  f->SetKeyPreview(true);
  outils::Touche(f.get(), Qt::Key_A);
  outils::Touche(f.get(), Qt::Key_X);
  EXPECT_EQ(j, QStringList({"case 65", "fiche 65", "case 65", "fiche 88"}));
}

TEST_F(Fiches, LaBoiteDeMessageAffichelesBoutonsFrancaisEtRendLeChoix) {
  TForm *principale = NouvelleFiche(&app, "principale");
  principale->Show();
  QStringList textes;
  bool principaleActivee = true;
  PendantBoucle([&] {
    QMessageBox *boite = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible()) boite = m;
    ASSERT_NE(boite, nullptr);
    principaleActivee = principale->GetWidget()->isEnabled();
    for (QAbstractButton *b : boite->buttons()) textes << b->text();
    for (QAbstractButton *b : boite->buttons())
      if (b->text() == "&Non") b->click();
  });
  EXPECT_EQ(app.MessageBox("Continuer ?", "Question", MB_YESNOCANCEL), IDNO);
  textes.sort();
  EXPECT_EQ(textes, QStringList({"&Non", "&Oui", "Annuler"}));
  EXPECT_FALSE(principaleActivee);
  EXPECT_TRUE(principale->GetWidget()->isEnabled());
}

// The task bar and the window switcher show a form's caption, not the program's file name.
TEST_F(Fiches, LaLegendeDeLaFicheEstLeTitreDeSaFenetre) {
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  f->SetCaption(QStringLiteral("Mentions légales"));
  f->Show();
  EXPECT_EQ(f->GetWidget()->windowTitle(), QStringLiteral("Mentions légales"));
  f->SetCaption(QStringLiteral("A propos"));
  EXPECT_EQ(f->GetWidget()->windowTitle(), QStringLiteral("A propos"));
}

// A window without a caption is never titled with the program file's name (the desktop's
// fallback for an empty title): it takes the program's name, the application's title, else the
// main form's caption; a caption given later is its title again. The toolkit's box likewise.
TEST_F(Fiches, UneFenetreSansLegendePrendLeNomDuProgramme) {
  const QString fichier = QCoreApplication::applicationName();
  // What an untitled form and an untitled box are titled.
  const auto titres = [&] {
    std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
    f->Show();
    const QString fiche = f->GetWidget()->windowTitle();
    f->Hide();
    QString boite;
    PendantBoucle([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible()) {
          boite = m->windowTitle();
          if (!m->buttons().isEmpty()) m->buttons().front()->click();
        }
    });
    app.MessageBox(QStringLiteral("Fait."), QString(), MB_OK);
    return QStringList{fiche, boite};
  };
  // Nothing to go by: a blank title rather than the file's name.
  for (const QString &t : titres()) {
    EXPECT_FALSE(t.isEmpty());
    EXPECT_NE(t, fichier);
  }
  TForm *principale = NouvelleFiche(&app, "principale");
  principale->SetCaption(QStringLiteral("Console hébergement - 1.0"));
  app.SetMainForm(principale);
  principale->Show();
  EXPECT_EQ(titres(), QStringList(2, QStringLiteral("Console hébergement - 1.0")));
  app.Title = QStringLiteral("Console hébergement");
  EXPECT_EQ(titres(), QStringList(2, QStringLiteral("Console hébergement")));
  std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
  f->Show();
  f->SetCaption(QStringLiteral("Choix"));
  EXPECT_EQ(f->GetWidget()->windowTitle(), QStringLiteral("Choix"));
}

// What the window manager is told of a form's size rules: a fixed border keeps the size the code
// gives it (the same minimum and maximum, also after the code resizes it) and offers no maximise
// box; a sizeable border leaves both free.
TEST_F(Fiches, LaBordureDitAuGestionnaireDeFenetresSiLaTailleEstFixe) {
  struct TCas {
    const char *nom;
    TFormBorderStyle bordure;
    TBorderIcons icones;
    bool fixe, maximisable;
  } const cas[] = {
      {"simple, menu système", bsSingle, {biSystemMenu}, true, false},
      {"simple, boîte d'agrandissement", bsSingle, {biSystemMenu, biMaximize}, false, true},
      {"dialogue", bsDialog, {biSystemMenu, biMaximize}, true, false},
      {"redimensionnable", bsSizeable, {biSystemMenu, biMaximize}, false, true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::unique_ptr<TForm> f(NouvelleFiche(nullptr, "f"));
    f->SetBorderStyle(c.bordure);
    f->SetBorderIcons(c.icones);
    f->Show();
    f->SetBounds(50, 50, 320, 240);
    const QWidget *w = f->GetWidget();
    EXPECT_EQ(w->size(), QSize(320, 240));
    EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixe);
    if (c.fixe) {
      EXPECT_EQ(w->maximumSize(), QSize(320, 240));
    }
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), c.maximisable);
  }
}

TEST(FiltresDialogue, UnFiltreDevientLesFiltresDeQt) {
  EXPECT_EQ(FiltresQt("Textes|*.txt;*.log|Tous|*.*"),
            QStringList({"Textes (*.txt *.log)", "Tous (*.*)"}));
  EXPECT_EQ(FiltresQt(""), QStringList());
  EXPECT_EQ(FiltresQt("Sans motif"), QStringList());
}
}  // namespace
