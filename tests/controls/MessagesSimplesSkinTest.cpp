// The skinned simple messages through the framework's routines: the answers without showing,
// the kinds' buttons and answers, the pending-message queue (order, waiting callers, the
// confirmation never queued), the frame's colour, the check-box frame's composed HTML, an HTML box
// at 144 and 192 DPI sized as at 96 scaled, a box fitting its text measured again at the DPI it
// shows at, refreshes, added controls and lookups, and the
// self-closing boxes on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <QImage>
#include <QTimer>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/fiches/QvPanelTitre.h"
#include "controls/html/QvHTMLViewer.h"
#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/messages/QvMessages.h"
#include "controls/messages/QvMessagesAvecDelai.h"
#include "controls/messages/QvSkinCadreNCheckBox.h"
#include "controls/outils/OutilsControles.h"
#include "core/application/BouclePrincipale.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/base/Horloge.h"
#include "platform/base/TranstypageInvalide.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/qt/GuetteurBlocages.h"

namespace messages_simples_skin_test {
using namespace Qt::StringLiterals;

// Owned by the component it watches, so freed with it: raises its flag then.
class TSondeLiberation final : public TComponent {
 public:
  // The watched component is the owner, so callers create the probe with new and keep no pointer
  // to it. The flag is held by reference and must outlive the watched component.
  TSondeLiberation(TComponent *ASurveille, bool &ALibere)
      : TComponent(ASurveille), FLibere(ALibere) {}
  ~TSondeLiberation() override { FLibere = true; }

 private:
  bool &FLibere;
};

// A box raised through the framework's routine: its kind, buttons, text and width fit.
struct TCasBoite {
  // Nom only labels the failure trace; the other fields go as they are to AfficherMessageSimple.
  const char *Nom;
  Byte Genre;
  Word Boutons;
  QString Texte;
  bool AjusterLargeur;
};

// Fixture that puts the skinned message handler behind the framework's message routines. Its
// helpers find the box on screen, act on it from inside its modal loop, and read its buttons and
// text.
class MessagesSimplesSkin : public outils::TestFiches {
 protected:
  MessagesSimplesSkin() {
    BrancherServicesApplication(app);
    auto &registre = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // The routines find their handler through this registry, under the interface's identifier. The
    // skinned handler is wrapped in the stack object, so a test goes through the same chain of
    // calls as a program would.
    registre.AjouterExtension(
        IPileGestionMessageSimple::IID,
        CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true)));
  }
  ~MessagesSimplesSkin() override {
    // The registry is a singleton that outlives the fixture, so what the constructor added is
    // withdrawn here and does not reach the next test.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }

  // The front-most visible dialog, nullptr when none.
  static TQvCustomBoiteDeDialogue *BoiteVisible() {
    // The first match in Screen's order is returned. The cast passes over plain forms, such as the
    // main forms that several tests show under their box.
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (auto *b = dynamic_cast<TQvCustomBoiteDeDialogue *>(Screen().GetForms(i));
          b && b->GetVisible())
        return b;
    return nullptr;
  }
  static int NombreBoitesVisibles() {
    int n = 0;
    for (int i = 0; i < Screen().GetFormCount(); ++i)
      if (auto *b = dynamic_cast<TQvCustomBoiteDeDialogue *>(Screen().GetForms(i));
          b && b->GetVisible())
        ++n;
    return n;
  }
  // Runs AEtape with the front-most box once one other than AAutre runs its modal loop (asked
  // again every 10 ms, 5 s at most).
  static void QuandBoite(std::function<void(TQvCustomBoiteDeDialogue *)> AEtape,
                         TQvCustomBoiteDeDialogue *AAutre = nullptr, int AEssais = 500) {
    // Returns at once and does its work from the event loop, so it must be called before a routine
    // that blocks on its box. The first look has no delay; each retry waits 10 ms and lowers
    // AEssais, so 500 retries make the 5 s. The step is copied into the timer, but what the step
    // captured by reference must still exist when it runs.
    QTimer::singleShot(AEssais == 500 ? 0 : 10, qApp, [=] {
      TQvCustomBoiteDeDialogue *b = BoiteVisible();
      // Being visible is not enough: the step usually closes the box, and that has to happen
      // inside its modal loop. AAutre excludes a box already handled that may still be on screen
      // while it closes.
      if (b && b != AAutre && b->GetFormState().Contains(fsModal)) {
        // Qt does not support exceptions that cross its event loop, so one thrown by a step is
        // handed to the application's handler here.
        try {
          AEtape(b);
        } catch (...) {
          TraiterExceptionEnCoursApplication();
        }
      } else if (AEssais > 0) {
        QuandBoite(AEtape, AAutre, AEssais - 1);
      } else {
        ADD_FAILURE() << "no box shown";
      }
    });
  }
  // Clicks the middle of the button with a simulated mouse click, as a user would. The function
  // returns nothing because a fatal assertion needs a void function; a missing button fails the
  // test and skips the click.
  static void Cliquer(TQvCustomBoiteDeDialogue *b, TQvBDBouton k) {
    TQvButton *bouton = b->GetBouton(k);
    ASSERT_TRUE(bouton);
    outils::Clic(bouton, TPoint(bouton->GetWidth() / 2, bouton->GetHeight() / 2));
  }
  static QString Texte(TQvCustomBoiteDeDialogue *b) { return NCheckBoxDe(b)->GetTexteMessage(); }
  static std::vector<TQvBDBouton> Boutons(TQvCustomBoiteDeDialogue *b) {
    std::vector<TQvBDBouton> r;
    // Tries each button kind in turn, so the result follows the order of the enumeration and not
    // the order on screen. The lists that tests compare with must be written in that order.
    for (int k = QvBAucun; k <= QvBInfo; ++k)
      if (b->GetBouton(static_cast<TQvBDBouton>(k))) r.push_back(static_cast<TQvBDBouton>(k));
    return r;
  }
  // An information raised without waiting (stacked).
  static int32_t InformationSansAttendre(const QString &ATexte) {
    // The eighth argument, false here, is the one that makes the call return without waiting for
    // the answer.
    return AfficherMessageSimple(true, ATexte, QString(), GenreMessageInformation,
                                 BoutonMessageFermer, nullptr, false, false, false, 0);
  }
};

TEST_F(MessagesSimplesSkin, NonAfficheLesGenresRepondentSansFenetre) {
  struct TCas {
    Byte genre;
    int32_t attendu;
  } const cas[] = {{GenreMessageErreur, 6},  {GenreMessageConfirmation, 6},
                   {GenreMessageGeneral, 6}, {GenreMessageInformation, 1},
                   {GenreMessageFiche, 1},   {7, 6}};
  // Forms are counted, not visible boxes, so a box that was made and left hidden would be noticed
  // too.
  const int fiches = Screen().GetFormCount();
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.genre);
    // The first argument is false: nothing is shown and the answer depends on the kind alone.
    // Information and form messages give 1 and the other rows give 6, although every row asks for
    // the same two buttons.
    EXPECT_EQ(
        AfficherMessageSimple(false, QStringLiteral("t"), QString(), c.genre,
                              BoutonMessageOui | BoutonMessageNon, nullptr, false, true, false, 0),
        c.attendu);
  }
  EXPECT_EQ(Screen().GetFormCount(), fiches) << "no box was made";
}

TEST_F(MessagesSimplesSkin, LaConfirmationOuiNonRepondSixOuSept) {
  // Escape has to give the answer of the No button, 7, since the box has no Cancel button.
  // QvBAucun in a row stands for that key.
  struct TCas {
    const char *nom;
    TQvBDBouton clic;  // QvBAucun: Escape
    int32_t attendu;
  } const cas[] = {{"oui", QvBYes, 6}, {"non", QvBNo, 7}, {"Echap", QvBAucun, 7}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<TQvBDBouton> boutons;
    QString oui;
    const TQvBDBouton clic = c.clic;
    // Armed before the confirmation because that call returns only once the box is closed. The
    // step runs inside the call, so boutons and oui are filled by the time they are compared.
    QuandBoite([&, clic](TQvCustomBoiteDeDialogue *b) {
      boutons = Boutons(b);
      oui = b->GetBouton(QvBYes)->GetCaption();
      if (clic == QvBAucun)
        outils::Touche(b, Qt::Key_Escape);
      else
        Cliquer(b, clic);
    });
    EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("Continuer ?"), QStringLiteral("Titre")),
              c.attendu);
    EXPECT_EQ(boutons, (std::vector<TQvBDBouton>{QvBYes, QvBNo}));
    EXPECT_EQ(oui, QStringLiteral("&Oui"));
    EXPECT_EQ(NombreBoitesVisibles(), 0);
  }
}

// As a user answers: the key goes to the box's window, which hands it to the focused control.
TEST_F(MessagesSimplesSkin, EntreeEtEspacePressentLeBoutonParDefaut) {
  struct TCas {
    const char *nom;
    Byte genre;
    int touche;
    int32_t attendu;
  } const cas[] = {
      {"confirmation, Entrée", GenreMessageConfirmation, Qt::Key_Return, 6},
      {"confirmation, Entrée du pavé", GenreMessageConfirmation, Qt::Key_Enter, 6},
      {"confirmation, Espace", GenreMessageConfirmation, Qt::Key_Space, 6},
      {"erreur, Entrée", GenreMessageErreur, Qt::Key_Return, 1},
      {"erreur, Espace", GenreMessageErreur, Qt::Key_Space, 1},
      {"information, Entrée", GenreMessageInformation, Qt::Key_Return, 1},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    const int touche = c.touche;
    bool fermee = false;
    // The step notes whether the key alone ended the box. Its modal loop is still on the stack at
    // this point, so a box that is closing may only show it by its modal result.
    QuandBoite([&, touche](TQvCustomBoiteDeDialogue *b) {
      // The event carries the text that a real keyboard would send with the key: a space for
      // Space, a carriage return for both Enter keys.
      outils::Touche(b, touche, Qt::NoModifier, touche == Qt::Key_Space ? u" "_s : u"\r"_s);
      fermee = !b->GetVisible() || b->GetModalResult() != mrNone;
      // Escape is a way out, so a key that does nothing fails the test instead of leaving it in
      // the modal loop. On a confirmation it would also give 7 where 6 is expected.
      if (!fermee) outils::Touche(b, Qt::Key_Escape);
    });
    EXPECT_EQ(
        AfficherMessageSimple(true, u"Texte"_s, u"Titre"_s, c.genre,
                              BoutonMessageOui | BoutonMessageNon, nullptr, false, true, false, 0),
        c.attendu);
    EXPECT_TRUE(fermee) << "the key alone closed the box";
  }
}

TEST_F(MessagesSimplesSkin, ErreurEtInformationNeMontrentQueFermer) {
  // Both kinds are asked for Yes and No on purpose: the kind decides, and the box keeps a single
  // Close button that answers 1.
  for (const Byte genre : {GenreMessageErreur, GenreMessageInformation}) {
    SCOPED_TRACE(genre);
    std::vector<TQvBDBouton> boutons;
    QString fermer, titre;
    QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
      boutons = Boutons(b);
      fermer = b->GetBouton(QvBFermer)->GetCaption();
      titre = NCheckBoxDe(b)->GetTitreMessage();
      Cliquer(b, QvBFermer);
    });
    EXPECT_EQ(
        AfficherMessageSimple(true, QStringLiteral("Texte"), QStringLiteral("Titre"), genre,
                              BoutonMessageOui | BoutonMessageNon, nullptr, false, true, false, 0),
        1);
    EXPECT_EQ(boutons, std::vector<TQvBDBouton>{QvBFermer});
    EXPECT_EQ(fermer, QStringLiteral("&Fermer"));
    EXPECT_EQ(titre, QStringLiteral("Titre")) << "the title goes into the message";
  }
}

TEST_F(MessagesSimplesSkin, AnnulerEtFermerDonnentAnnulerEtValider) {
  std::vector<TQvBDBouton> boutons;
  QString valider;
  // The Close flag asked together with Cancel does not give a QvBFermer button: it becomes QvBOK
  // with the caption to validate, and the answer is mrOk.
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    boutons = Boutons(b);
    valider = b->GetBouton(QvBOK)->GetCaption();
    Cliquer(b, QvBOK);
  });
  EXPECT_EQ(AfficherMessageSimple(
                true, QStringLiteral("Texte"), QStringLiteral("Titre"), GenreMessageConfirmation,
                BoutonMessageAnnuler | BoutonMessageFermer, nullptr, false, true, false, 0),
            mrOk);
  EXPECT_EQ(boutons, (std::vector<TQvBDBouton>{QvBCancel, QvBOK}));
  EXPECT_EQ(valider, QStringLiteral("&Valider"));
}

TEST_F(MessagesSimplesSkin, LAjustementDeLargeurDonneAuMoinsTroisCentsPixels) {
  int largeur = 0;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    // Read inside the step, while the box is still open. The text is one short word, so the width
    // comes from the minimum and not from the text.
    largeur = b->GetContenu()->GetWidth();
    Cliquer(b, QvBYes);
  });
  EXPECT_EQ(AfficherMessageSimple(true, QStringLiteral("Court"), QStringLiteral("T"),
                                  GenreMessageConfirmation, BoutonMessageOui | BoutonMessageNon,
                                  nullptr, true, true, false, 0),
            6);
  EXPECT_GE(largeur, 300);
}

TEST_F(MessagesSimplesSkin, UnMessageHtmlEstRenduCommeHtml) {
  QString html;
  QString texteRendu;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    html = NCheckBoxDe(b)->GetDisplayHTML() ? QStringLiteral("html") : QString();
    // The frame is reached through the box's content to read the HTML that the viewer really
    // received, not just the flag.
    auto *frame = dynamic_cast<TFrameNCheckBox *>(b->GetContenu());
    ASSERT_TRUE(frame);
    texteRendu = frame->GetHTMLViewer()->GetHTMLString();
    Cliquer(b, QvBFermer);
  });
  MessageSimpleInformation(QStringLiteral("<b>gras</b> &amp; fin"), IndicateurMessageHtml);
  EXPECT_EQ(html, QStringLiteral("html"));
  // The tags and the entity must arrive unchanged. Escaping them a second time would turn &amp;
  // into &amp;amp; and the search would fail.
  EXPECT_TRUE(texteRendu.contains(QStringLiteral("<div><b>gras</b> &amp; fin</div>")))
      << texteRendu.toStdString();
}

// An HTML error box raised over a main form at 144 or 192 DPI (the screens of ecrans.json) is
// the one at 96 DPI scaled around its text measured at the DPI the box is shown at, and a text
// taller than the frame's highest size cut at that size scaled.
TEST_F(MessagesSimplesSkin, UneBoiteHtmlA144Et192DpiEstCelleA96MiseALEchelle) {
  // Sixty lines make a text taller than the frame allows, so the second case measures the cut
  // height and the first one the natural height.
  QString longue;
  for (int i = 0; i < 60; ++i) longue += u"<div>Ligne %1 du détail de l'erreur</div>"_s.arg(i);
  struct TTexte {
    const char *Nom;
    QString Html;
  } const textes[] = {
      {"court",
       u"<b>Accès refusé</b><div style=\"margin-top: 6px;\">Le numéro d'hébergement ou le mot "
       u"de passe est incorrect. Vérifiez-les puis recommencez.</div>"_s},
      {"plus haut que le cadre", longue},
  };
  struct TReleve {
    int Dpi = 0;
    TSize Taille;
    int Texte = 0;
  };
  for (const TTexte &t : textes) {
    SCOPED_TRACE(t.Nom);
    // Raises the same error box over a main form placed on the screen that starts at AGauche and
    // returns its measures. The box takes its DPI from that screen: 0 gives 96, 1280 gives 144 and
    // 3200 gives 192.
    const auto relever = [&](int AGauche) {
      TForm principale(nullptr);
      principale.SetBounds(AGauche + 50, 50, 400, 300);
      // The main form is what places the box on the wanted screen. It is a local of the lambda, so
      // it is withdrawn again before the lambda returns.
      app.SetMainForm(&principale);
      principale.Show();
      TReleve r;
      QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
        r.Dpi = b->GetCurrentPPI();
        r.Taille = TSize{b->GetWidth(), b->GetHeight()};
        // The layout the viewer does again once its size settled keeps the text's height.
        TQvHTMLViewer *viewer = dynamic_cast<TFrameNCheckBox &>(*b->GetContenu()).GetHTMLViewer();
        viewer->RecalculerDocument(0);
        r.Texte = viewer->GetHeight();
        Cliquer(b, QvBFermer);
      });
      MessageSimpleErreur(t.Html, u"Erreur"_s, IndicateurMessageHtml);
      app.SetMainForm(nullptr);
      return r;
    };
    const TReleve base = relever(0);
    // The 96 DPI box is the reference for the scaled values below, so a wrong DPI here must stop
    // the test.
    ASSERT_EQ(base.Dpi, 96);
    for (const auto &[gauche, dpi] : {std::pair{1280, 144}, std::pair{3200, 192}}) {
      SCOPED_TRACE(dpi);
      const TReleve r = relever(gauche);
      ASSERT_EQ(r.Dpi, dpi);
      // A text measured at its own DPI is a few per cent off its 96-DPI width scaled.
      const int tolerance = 2 * dpi / 96;
      // The base tolerance is 3 pixels at 144 DPI and 4 at 192. A box 400 wide at 96 DPI should be
      // about 600 wide at 144, give or take 3 + 400 / 25 = 19.
      EXPECT_NEAR(r.Taille.cx, MulDiv(base.Taille.cx, dpi, 96), tolerance + base.Taille.cx / 25);
      // Laid out again at its DPI, each line's font rounded to whole pixels and the source's own
      // pixel lengths (zoomed, never scaled) leave a short text up to an eighth off.
      EXPECT_NEAR(r.Texte, MulDiv(base.Texte, dpi, 96), tolerance + base.Texte / 8);
      // The box fits that text: around it, the same box scaled.
      EXPECT_NEAR(r.Taille.cy - r.Texte, MulDiv(base.Taille.cy - base.Texte, dpi, 96), tolerance);
    }
  }
}

// A box whose content is a viewer sized by its text (the advice of a failed Internet test), made
// at 96 DPI and shown at 144 or 192: the viewer takes its size at the new DPI while the box
// scales, so the box holds it, and the layout the viewer does again once its size settled (its
// resize timer, after the box was fitted) keeps it there.
TEST_F(MessagesSimplesSkin, UnVisualiseurALaTailleDeSonTexteResteDansSaBoiteAUnAutreDpi) {
  const QString html =
      u"<p>Le programme n'a pas pu joindre Internet : aucun des serveurs de vérification n'a "
      u"répondu.</p><p>Vérifiez les <b>paramètres du serveur mandataire</b> dans « Configuration "
      u"HTTP... », ou demandez à l'administrateur du réseau de l'établissement d'autoriser les "
      u"adresses de Velmo.</p>"_s;
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    SCOPED_TRACE(dpi);
    TForm principale(nullptr);
    principale.SetBounds(gauche + 50, 50, 400, 300);
    app.SetMainForm(&principale);
    principale.Show();
    auto *viewer = new TQvHTMLViewer(nullptr);
    // Declared after the form that owns it, so the box is destroyed first and the form finds
    // nothing left to free.
    TQvInformation boite(&principale, viewer);
    // The limits and the text are set after the viewer was given to the box, so the box has to
    // follow a content whose size changes later.
    viewer->SetDimensionsMax(550, 550);
    viewer->SetHTMLString(html);
    QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
      EXPECT_EQ(b->GetCurrentPPI(), dpi);
      // The bounds are noted before a second layout and must be exactly the same after it. The box
      // was fitted once and would no longer match a viewer that changed size.
      const TRect avant = viewer->GetBoundsRect();
      viewer->RecalculerDocument(0);
      EXPECT_EQ(viewer->GetBoundsRect(), avant) << "the viewer's size changes after the fit";
      // The right edge of the viewer has to stay inside the client area less the border.
      EXPECT_LE(viewer->GetLeft() + viewer->GetWidth(), b->GetClientWidth() - b->GetBorderWidth());
      Cliquer(b, QvBFermer);
    });
    boite.Executer(true);
    app.SetMainForm(nullptr);
  }
}

// A box is centred on the form it shows over at the size it shows with (its text, buttons and
// width fit came after it was made, and its monitor's DPI at its first show), at 96, 144 and 192
// DPI.
TEST_F(MessagesSimplesSkin, LaBoiteSeCentreSurSaFicheALaTailleOuElleSAffiche) {
  QString lignes;
  for (int i = 0; i < 12; ++i) lignes += u"Ligne %1 du compte rendu de l'opération\n"_s.arg(i);
  // The three cases change the box's size in different ways after it was made: hardly at all, in
  // width to fit a long text, and in height for twelve lines.
  const TCasBoite cas[] = {
      {"information courte", GenreMessageInformation, BoutonMessageFermer, u"Fait."_s, false},
      {"confirmation élargie à son texte", GenreMessageConfirmation,
       BoutonMessageOui | BoutonMessageNon,
       u"Voulez-vous vraiment démarrer le service Velmo - Service de mise à jour des postes de "
       u"travail de l'établissement ?"_s,
       true},
      {"erreur de douze lignes", GenreMessageErreur, BoutonMessageFermer, lignes, false},
  };
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    for (const TCasBoite &c : cas) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI, " + c.Nom);
      TForm principale(nullptr);
      principale.SetBounds(gauche + 120, 90, 900, 640);
      app.SetMainForm(&principale);
      principale.Show();
      TRect boite, fiche;
      int ppi = 0;
      QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
        boite = b->GetBoundsRect();
        // The form's bounds are read while the box is shown, not taken from the values set above,
        // so the comparison uses whatever size the form has at its DPI.
        fiche = principale.GetBoundsRect();
        ppi = b->GetCurrentPPI();
        // The answer is ignored here, so Escape closes all three kinds whatever their buttons.
        outils::Touche(b, Qt::Key_Escape);
      });
      AfficherMessageSimple(true, c.Texte, u"Titre"_s, c.Genre, c.Boutons, nullptr,
                            c.AjusterLargeur, true, false, 0);
      app.SetMainForm(nullptr);
      EXPECT_EQ(ppi, dpi);
      // If the step had not run, both rectangles would be empty, both centres would be 0 and the
      // checks below would pass for nothing.
      ASSERT_FALSE(boite.IsEmpty());
      // One pixel is allowed for whole division. A box 301 wide over a form 900 wide at 120 starts
      // at 120 + 599 / 2 = 419; its centre is then 419 + 150 = 569, against 570 for the form.
      EXPECT_NEAR(boite.Left + boite.Width() / 2, fiche.Left + fiche.Width() / 2, 1);
      EXPECT_NEAR(boite.Top + boite.Height() / 2, fiche.Top + fiche.Height() / 2, 1);
    }
  }
}

// A box fits its content before it opens: the text of its viewer is laid out at the width the
// box gives it, never at the frame's width before the fit (its lines ran past the right edge),
// at 96, 144 and 192 DPI.
TEST_F(MessagesSimplesSkin, LeTexteDUneBoiteEstMisEnPageALaLargeurQuElleLuiDonne) {
  const QString texte =
      u"Voulez-vous vraiment démarrer le service « Service de mise à jour de Velmo » sur cet "
      u"ordinateur ? Les utilisateurs connectés seront prévenus et la mise à jour commencera dès "
      u"que le service aura démarré."_s;
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    // Both ways of sizing are tried, because the width given to the text differs when the box is
    // widened to fit it.
    for (const bool ajuster : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (ajuster ? " DPI, ajustee" : " DPI"));
      TForm principale(nullptr);
      principale.SetBounds(gauche + 120, 90, 900, 640);
      app.SetMainForm(&principale);
      principale.Show();
      int largeurViewer = 0, largeurZone = 0, hauteurViewer = 0, hauteurZone = 0;
      QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
        TQvHTMLViewer *viewer = dynamic_cast<TFrameNCheckBox &>(*b->GetContenu()).GetHTMLViewer();
        largeurViewer = viewer->GetClientWidth();
        hauteurViewer = viewer->GetClientHeight();
        // The text is drawn in controls inside the viewer. The largest width and height among them
        // are compared with the viewer's client area; a larger one means a hidden part.
        for (int i = 0; i < viewer->GetControlCount(); ++i) {
          largeurZone = std::max(largeurZone, viewer->GetControls(i)->GetWidth());
          hauteurZone = std::max(hauteurZone, viewer->GetControls(i)->GetHeight());
        }
        outils::Touche(b, Qt::Key_Escape);
      });
      AfficherMessageSimple(true, texte, u"Titre"_s, GenreMessageConfirmation,
                            BoutonMessageOui | BoutonMessageNon, nullptr, ajuster, true, false, 0);
      app.SetMainForm(nullptr);
      // Guards against measures that were never taken: with all four at zero, the two checks below
      // would pass.
      ASSERT_GT(largeurViewer, 0);
      EXPECT_LE(largeurZone, largeurViewer) << "the text is laid out wider than it shows";
      EXPECT_LE(hauteurZone, hauteurViewer) << "its last lines are cut";
    }
  }
}

// A box made at 96 DPI and shown on a screen at 144 or 192 has its text measured again there: the
// text, laid out at that DPI, wraps to its own number of lines (not the 96-DPI count scaled), and
// the box fits it again: the viewer inside its frame, the frame inside the box above the buttons.
TEST_F(MessagesSimplesSkin, AUnAutreDpiLaBoiteTientSonTexteMesureACeDpi) {
  // Texts long enough to wrap, because the number of lines is what can change from one DPI to
  // another.
  const TCasBoite cas[] = {
      {"information", GenreMessageInformation, BoutonMessageFermer,
       u"La connexion à la console d'hébergement a échoué : le serveur n'a pas répondu dans le "
       u"délai imparti. Vérifiez votre connexion à Internet et les paramètres du serveur "
       u"mandataire, puis réessayez. Si le problème persiste, contactez l'assistance en indiquant "
       u"le numéro d'hébergement et l'heure de la tentative."_s,
       false},
      {"erreur", GenreMessageErreur, BoutonMessageFermer,
       u"Impossible d'enregistrer les paramètres de connexion dans le fichier "
       u"« /var/lib/Velmo/DOZOREVIZAQO/MONOPOSTE/VERSION 1-0/FR/parametres.xcfg » : l'accès est "
       u"refusé. Demandez à l'administrateur de cet ordinateur de vous donner le droit d'écrire "
       u"dans ce dossier."_s,
       false},
      {"confirmation élargie à son texte", GenreMessageConfirmation,
       BoutonMessageOui | BoutonMessageNon,
       u"Le service de mise à jour demande l'arrêt de l'application pour installer une version "
       u"plus récente. Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation."_s,
       true},
  };
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    for (const TCasBoite &c : cas) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI, " + c.Nom);
      TForm principale(nullptr);
      principale.SetBounds(gauche + 120, 90, 900, 640);
      app.SetMainForm(&principale);
      principale.Show();
      int ppi = 0;
      TRect viewer, cadre, contenu, barre;
      QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
        ppi = b->GetCurrentPPI();
        auto &frame = dynamic_cast<TFrameNCheckBox &>(*b->GetContenu());
        // What the viewer does once its size settled: its text laid out at its width and DPI.
        frame.GetHTMLViewer()->RecalculerDocument(0);
        // These rectangles go in pairs. The viewer's bounds are compared with the client area of
        // its frame, and the frame's bounds with those of the button panel; a control's bounds are
        // relative to its parent, so the pairs must not be mixed.
        viewer = frame.GetHTMLViewer()->GetBoundsRect();
        cadre = frame.GetClientRect();
        contenu = frame.GetBoundsRect();
        barre = b->GetPanelBoutons()->GetBoundsRect();
        outils::Touche(b, Qt::Key_Escape);
      });
      AfficherMessageSimple(true, c.Texte, u"Titre"_s, c.Genre, c.Boutons, nullptr,
                            c.AjusterLargeur, true, false, 0);
      app.SetMainForm(nullptr);
      EXPECT_EQ(ppi, dpi);
      // An empty rectangle would satisfy the three limits below without anything having been
      // measured.
      ASSERT_FALSE(viewer.IsEmpty());
      EXPECT_LE(viewer.Bottom, cadre.Bottom) << "the text runs out of its frame";
      EXPECT_LE(viewer.Right, cadre.Right);
      EXPECT_LE(contenu.Bottom, barre.Top) << "the frame runs under the buttons";
    }
  }
}

TEST_F(MessagesSimplesSkin, LesInformationsEmpileesPendantUneConfirmationSuiventDansLOrdre) {
  std::vector<QString> vus;
  int32_t reponsesImmediates = -1;
  size_t enFile = 0;
  // Each stacked box, once shown, notes its text and closes.
  std::function<void(TQvCustomBoiteDeDialogue *)> suivante = [&](TQvCustomBoiteDeDialogue *b) {
    vus.push_back(Texte(b));
    // The next step is armed before this box is closed, and b is excluded so that the closing box
    // is not taken for the next one. The function refers to itself by reference, so it must live
    // until the last step has run.
    if (vus.size() < 2) QuandBoite(suivante, b);
    Cliquer(b, QvBFermer);
  };
  QuandBoite([&](TQvCustomBoiteDeDialogue *confirmation) {
    // Both calls run inside the confirmation's modal loop and must return at once. Their answers
    // are added, and the expected sum is 0.
    reponsesImmediates = InformationSansAttendre(QStringLiteral("Un")) +
                         InformationSansAttendre(QStringLiteral("Deux"));
    // Counted while the confirmation is still open, when both messages must be waiting and none
    // shown.
    enFile = TSingletonPileMessagesEnAttente::GetPile().NombreEnFile();
    EXPECT_EQ(NombreBoitesVisibles(), 1) << "nothing opens over the confirmation";
    QuandBoite(suivante, confirmation);
    Cliquer(confirmation, QvBYes);
  });
  EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("Q"), QStringLiteral("T")), 6);
  // Both conditions are needed: the queue holds the boxes still to come, so it can already be
  // empty while the last one is on screen.
  ASSERT_TRUE(TournerJusqua([] {
    return TSingletonPileMessagesEnAttente::GetPile().FileVide() && NombreBoitesVisibles() == 0;
  }));
  EXPECT_EQ(reponsesImmediates, 0) << "a stacked message without waiting answers 0 at once";
  EXPECT_EQ(enFile, 2u);
  EXPECT_EQ(vus, (std::vector<QString>{QStringLiteral("Un"), QStringLiteral("Deux")}));
}

TEST_F(MessagesSimplesSkin, UnMessageEmpileSansAttenteSAfficheAuMomentInactif) {
  // The call only queues the box; nothing can be visible until the loop turns. That is why the
  // step can be armed after the message here, unlike in the tests whose call blocks.
  EXPECT_EQ(InformationSansAttendre(QStringLiteral("Plus tard")), 0);
  EXPECT_EQ(NombreBoitesVisibles(), 0);
  QString vu;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    vu = Texte(b);
    Cliquer(b, QvBFermer);
  });
  // The text is part of the condition because no box is visible at the start either: without it,
  // the wait could end before the box came up.
  ASSERT_TRUE(TournerJusqua([&] { return !vu.isEmpty() && NombreBoitesVisibles() == 0; }));
  EXPECT_EQ(vu, QStringLiteral("Plus tard"));
  ASSERT_TRUE(TournerJusqua([] { return TSingletonPileMessagesEnAttente::GetPile().FileVide(); }));
}

TEST_F(MessagesSimplesSkin, UnAppelantQuiAttendPasseApresLaBoiteAffichee) {
  std::vector<QString> ordre;
  // No answer expected here is -1, so it marks a caller that has not been answered yet.
  int32_t reponse = -1;
  bool premiereCacheeAvant = false;
  InformationSansAttendre(QStringLiteral("Premiere"));
  QuandBoite([&](TQvCustomBoiteDeDialogue *premiere) {
    // Shown by the idle service; a caller now waits behind it.
    ordre.push_back(Texte(premiere));
    // This inner step must be armed before the blocking call below, since it runs inside that
    // call's wait. It checks that the second box is held back, arms the step for it, and then
    // closes the first one to let it through.
    outils::PendantBoucle([&, premiere] {
      QuandBoite(
          [&, premiere](TQvCustomBoiteDeDialogue *b) {
            // Read when the second box is already up: the first must have gone before, not merely
            // at the same time.
            premiereCacheeAvant = !premiere->GetVisible();
            ordre.push_back(Texte(b));
            Cliquer(b, QvBFermer);
          },
          premiere);
      EXPECT_EQ(NombreBoitesVisibles(), 1) << "the waiting caller's box is not shown yet";
      Cliquer(premiere, QvBFermer);
    });
    // Called from inside the first box's modal loop. It returns only after the first box was
    // closed and its own box was answered.
    reponse = MessageSimpleInformation(QStringLiteral("Seconde"));
  });
  ASSERT_TRUE(TournerJusqua([&] { return reponse != -1 && NombreBoitesVisibles() == 0; }));
  EXPECT_EQ(reponse, 1);
  EXPECT_TRUE(premiereCacheeAvant);
  EXPECT_EQ(ordre, (std::vector<QString>{QStringLiteral("Premiere"), QStringLiteral("Seconde")}));
}

// The caller behind a shown box waits with the loop blocked, not turning it without end.
TEST_F(MessagesSimplesSkin, UnAppelantQuiAttendDerriereUneBoiteLaisseLaBoucleBloquer) {
  // Watches whether the event loop goes to sleep, which tells a real wait from a loop that spins.
  TGuetteurBlocages guetteur;
  int32_t reponse = -1;
  std::atomic<bool> bloquee{false};
  std::thread ouvrier;
  InformationSansAttendre(QStringLiteral("Premiere"));
  QuandBoite([&](TQvCustomBoiteDeDialogue *premiere) {
    // The count is taken before the wait starts, so only a block that comes after it counts for
    // the worker.
    const int avant = guetteur.Blocages();
    // A second thread is needed because this one is about to be held in the waiting call and
    // cannot watch itself. The result goes back through an atomic.
    ouvrier = std::thread([&, premiere, avant] {
      bloquee = guetteur.AttendreBlocage(avant);
      // Closes the boxes either way, so a loop that never blocks fails the test, not hangs it.
      QMetaObject::invokeMethod(
          qApp,
          [premiere] {
            QuandBoite([](TQvCustomBoiteDeDialogue *b) { Cliquer(b, QvBFermer); }, premiere);
            Cliquer(premiere, QvBFermer);
          },
          Qt::QueuedConnection);
    });
    reponse = MessageSimpleInformation(QStringLiteral("Seconde"));
  });
  ASSERT_TRUE(TournerJusqua([&] { return reponse != -1 && NombreBoitesVisibles() == 0; }));
  // The worker uses the watcher and the flag by reference, so it must end before they are read and
  // destroyed. Destroying a thread that was not joined would also end the program.
  ouvrier.join();
  EXPECT_TRUE(bloquee.load());
  EXPECT_EQ(reponse, 1);
}

TEST_F(MessagesSimplesSkin, UneConfirmationNEstJamaisMiseEnFile) {
  InformationSansAttendre(QStringLiteral("Dessous"));
  int32_t reponse = -1;
  int visibles = 0;
  QuandBoite([&](TQvCustomBoiteDeDialogue *dessous) {
    QuandBoite(
        [&](TQvCustomBoiteDeDialogue *confirmation) {
          visibles = NombreBoitesVisibles();
          Cliquer(confirmation, QvBYes);
        },
        dessous);
    // Unlike a waiting information, this call opens its box over the one shown and runs a nested
    // modal loop. The box underneath is closed only after the confirmation has answered.
    reponse = MessageSimpleConfirmation(QStringLiteral("Q"), QStringLiteral("T"));
    Cliquer(dessous, QvBFermer);
  });
  ASSERT_TRUE(TournerJusqua([&] { return reponse != -1 && NombreBoitesVisibles() == 0; }));
  EXPECT_EQ(reponse, 6);
  EXPECT_EQ(visibles, 2) << "the confirmation opened over the shown box";
}

TEST_F(MessagesSimplesSkin, LeCadreDeLaConfirmationEstRougeSurDeuxPixels) {
  auto *contenu = new TPanel(nullptr);
  contenu->SetBounds(0, 0, 200, 60);
  TQvConfirmation boite(nullptr, {QvBYes, QvBNo}, contenu);
  // The box is shown without a modal loop, since the test only needs its pixels. It is sized first
  // and repainted, so the surface copied below holds a finished drawing.
  boite.AjusterTaille(false);
  boite.Show();
  boite.Repaint();
  const QImage image = boite.CopieSurface();
  const auto couleur = [&image](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    // TColor keeps red in the low byte and blue in the third one. Red 0xC8, green 0x1E and blue
    // 0x28 give 0x281EC8.
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
  };
  const int w = boite.GetWidth(), h = boite.GetHeight();
  EXPECT_EQ(boite.GetPanelTitre()->GetColor(), CouleurMessageConfirmation);
  // With a width of 202, columns 1, 2, 199 and 200 are the frame. Columns 0 and 201 lie outside it
  // and are checked below to have another colour, so a thicker frame fails as well.
  for (const int x : {1, 2, w - 3, w - 2}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(couleur(x, h / 2), CouleurMessageConfirmation);
  }
  for (const int x : {0, w - 1}) EXPECT_NE(couleur(x, h / 2), CouleurMessageConfirmation) << x;
  EXPECT_EQ(couleur(w / 2, 1), CouleurMessageConfirmation);
  EXPECT_EQ(couleur(w / 2, h - 2), CouleurMessageConfirmation);
  boite.Hide();
}

TEST_F(MessagesSimplesSkin, LeManipulateurRepondSonDrapeau) {
  // Both values are tried, so a handler that answered a constant would fail on one of them.
  for (const bool drapeau : {true, false}) {
    const auto gestion = CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(drapeau);
    EXPECT_EQ(gestion->GetDrapeau(), drapeau);
  }
}

TEST_F(MessagesSimplesSkin, LaCaseDuBasRevientCochee) {
  bool cochee = false;
  QString libelle;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    libelle = NCheckBoxDe(b)->GetTexteCheckBoxBas();
    // The box is ticked before Yes is pressed, because its state is handed back when the dialog
    // ends.
    NCheckBoxDe(b)->SetCheckBoxBasChecked(true);
    Cliquer(b, QvBYes);
  });
  // The routine with a check box is a method of the stack itself, so the test fetches the one that
  // the fixture registered.
  ComPtr<IPileGestionMessageSimple> pile;
  ASSERT_TRUE(TryObtenirPileGestionMessageSimple(pile));
  // The last argument is passed by reference and receives the state of the box. It starts as
  // false, so reading true afterwards proves that it was written.
  EXPECT_EQ(pile->AfficherMessageAvecCase(
                true, QStringLiteral("Q"), QStringLiteral("T"), GenreMessageConfirmation,
                BoutonMessageOui | BoutonMessageNon, nullptr, false, true, false, 0, cochee),
            6);
  EXPECT_EQ(libelle, QStringLiteral("Ne plus afficher ce message"));
  EXPECT_TRUE(cochee);
}

TEST_F(MessagesSimplesSkin, UneBoiteLibereeEnFileQuitteLaFile) {
  auto *liberee = new TQvInformation(nullptr, new TPanel(nullptr));
  auto *suivante = new TQvInformation(nullptr, new TPanel(nullptr));
  suivante->SetTitre(QStringLiteral("Suivante"));
  // Not waiting puts the box in the queue and answers mrNone at once. The box to be freed goes in
  // first, so it would be the first to come up if the queue kept it.
  EXPECT_EQ(liberee->Executer(false), mrNone);
  EXPECT_EQ(suivante->Executer(false), mrNone);
  TPileMessagesEnAttente &pile = TSingletonPileMessagesEnAttente::GetPile();
  ASSERT_EQ(pile.NombreEnFile(), 2u);
  delete liberee;
  EXPECT_EQ(pile.NombreEnFile(), 1u);
  // The idle service now shows what is left: the freed box must not come up.
  QString vu;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    // Both boxes look alike, so the caption of the title panel tells which one the queue has
    // shown.
    vu = static_cast<TQvCustomMessage *>(b)->GetPanelTitre()->GetCaption();
    Cliquer(b, QvBFermer);
  });
  ASSERT_TRUE(TournerJusqua([&] { return pile.FileVide() && NombreBoitesVisibles() == 0; }));
  EXPECT_EQ(vu, QStringLiteral("Suivante"));
}

TEST_F(MessagesSimplesSkin, UneBoiteLibereePendantSonAffichageQuitteLaFile) {
  // A stacked box shown by the idle service is freed while a caller waits behind it: the
  // caller's wait asks the queue for the shown boxes after every message, and gets its own box.
  auto *affichee = new TQvInformation(nullptr, new TPanel(nullptr));
  EXPECT_EQ(affichee->Executer(false), mrNone);
  TPileMessagesEnAttente &pile = TSingletonPileMessagesEnAttente::GetPile();
  // Declared outside the step that fills it, so the waiting box still exists when the test checks
  // its answer.
  std::unique_ptr<TQvInformation> attendue;
  TModalResult reponse = -1;
  bool afficheeLiberee = false;
  QuandBoite([&](TQvCustomBoiteDeDialogue *premiere) {
    // The step must have the stacked box itself, because it is deleted below through this pointer.
    ASSERT_EQ(premiere, affichee);
    ASSERT_EQ(pile.GetAffichees().size(), 1u);
    new TSondeLiberation(premiere, afficheeLiberee);
    // Runs while the call below waits behind the first box. The step for the next box is armed
    // before the deletion, since that deletion is what lets the waiting box open.
    outils::PendantBoucle([&, premiere] {
      QuandBoite([&](TQvCustomBoiteDeDialogue *b) { Cliquer(b, QvBFermer); }, premiere);
      delete premiere;
      EXPECT_TRUE(afficheeLiberee);
      // The list of shown boxes must have dropped the box as soon as it was deleted, before the
      // waiting caller looks at that list again.
      EXPECT_TRUE(pile.GetAffichees().empty());
    });
    attendue = std::make_unique<TQvInformation>(nullptr, new TPanel(nullptr));
    reponse = attendue->Executer(true);
  });
  ASSERT_TRUE(TournerJusqua([&] { return reponse != -1 && NombreBoitesVisibles() == 0; }));
  EXPECT_TRUE(afficheeLiberee);
  EXPECT_EQ(reponse, mrOk) << "the waiting caller got its own box";
  EXPECT_TRUE(pile.GetAffichees().empty());
  EXPECT_TRUE(pile.FileVide());
}

TEST_F(MessagesSimplesSkin, UneConfirmationSansAttenteNiProprietaireEstLiberee) {
  // Without an owner given, the box would belong to the form in the foreground. The test needs a
  // box that nobody else will free, so it first makes sure there is no such form.
  ASSERT_EQ(ObtenirFichePremierPlan(nullptr), nullptr) << "the box gets no owner";
  bool vue = false, liberee = false;
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    EXPECT_EQ(b->GetOwner(), nullptr);
    vue = true;
    new TSondeLiberation(b, liberee);
    Cliquer(b, QvBYes);
  });
  AfficherMessageSimple(true, QStringLiteral("Q"), QStringLiteral("T"), GenreMessageConfirmation,
                        BoutonMessageOui | BoutonMessageNon, nullptr, false, false, false, 0);
  // Checked before the loop is turned again: even without waiting, a confirmation is shown during
  // the call and is not left for the idle service.
  ASSERT_TRUE(vue);
  // Closing and freeing are separate steps, so the loop is turned until the probe reports the
  // destruction.
  ASSERT_TRUE(TournerJusqua([&] { return liberee; }))
      << "the box nobody waits for and nobody owns is freed once closed";
  EXPECT_EQ(NombreBoitesVisibles(), 0);
}

TEST_F(MessagesSimplesSkin, UneBoiteAttendueLibereeParSonProprietaireNeLEstPasDeuxFois) {
  struct TCas {
    const char *nom;
    Byte genre;
  } const cas[] = {{"confirmation", GenreMessageConfirmation},
                   {"information empilee", GenreMessageInformation}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto *proprietaire = new TForm(nullptr);
    bool boiteLiberee = false;
    QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
      EXPECT_EQ(b->GetOwner(), proprietaire);
      new TSondeLiberation(b, boiteLiberee);
      // Deletes the box through its owner while its modal loop is running. The waiting call must
      // notice it, answer mrNone, and not free the box again.
      delete proprietaire;
    });
    // ASan tells a second free of the box.
    EXPECT_EQ(AfficherMessageSimple(true, QStringLiteral("Q"), QStringLiteral("T"), c.genre,
                                    BoutonMessageOui | BoutonMessageNon, proprietaire, false, true,
                                    false, 0),
              mrNone);
    EXPECT_TRUE(boiteLiberee);
    EXPECT_EQ(NombreBoitesVisibles(), 0);
    EXPECT_TRUE(TSingletonPileMessagesEnAttente::GetPile().GetAffichees().empty());
  }
}

// ---- the check-box frame ----

class CadreNCheckBox : public outils::TestFiches {
 protected:
  // The box is made but not shown: these tests work on its check-box frame alone, through the
  // interface given by n() and the frame given by frame().
  CadreNCheckBox()
      : boite_(std::make_unique<TQvSkinBoiteDeDialogueNCheckBox>(nullptr, QStringLiteral("Titre"),
                                                                 TQvBDBoutons{QvBOK})) {}
  INCheckBoxable &n() { return *NCheckBoxDe(boite_.get()); }
  TFrameNCheckBox &frame() { return *boite_->GetFrameNCheckBox(); }
  std::unique_ptr<TQvSkinBoiteDeDialogueNCheckBox> boite_;
};

TEST_F(CadreNCheckBox, LeHtmlComposeEchappeLeTexteSaufEnHtml) {
  // The title becomes a bold block followed by a line break. In plain mode the special characters
  // are escaped and the newline becomes a break tag.
  n().SetTitreMessage(QStringLiteral("Titre <1>"));
  n().SetTexteMessage(QStringLiteral("a < b\nc"));
  EXPECT_EQ(frame().HtmlCompose(),
            QStringLiteral("<div style=\"font-weight: bold;\">Titre &lt;1&gt;</div><br />"
                           "<div>a &lt; b<br />c</div>"));
  EXPECT_TRUE(frame().GetHTMLViewer()->GetVisible());
  // In HTML mode the text goes through as it is, newline included. An empty title leaves out its
  // whole block, with the break after it.
  n().SetDisplayHTML(true);
  n().SetTitreMessage(QString());
  EXPECT_EQ(frame().HtmlCompose(), QStringLiteral("<div>a < b\nc</div>"));
}

TEST_F(CadreNCheckBox, LeMemeTexteDeuxFoisNeRafraichitQuUneFois) {
  // The count is compared with its value at this point, so refreshes made while the box was built
  // do not matter.
  const int avant = frame().GetNombreRafraichissements();
  n().SetTexteQuestion(QStringLiteral("Question"));
  // The spaces around the text are removed before it is compared with the current one, so this
  // counts as the same question and nothing is redrawn.
  n().SetTexteQuestion(QStringLiteral("  Question "));
  EXPECT_EQ(frame().GetNombreRafraichissements(), avant + 1);
  EXPECT_EQ(n().GetTexteQuestion(), QStringLiteral("Question"));
}

TEST_F(CadreNCheckBox, SeuleLaCaseDuBasCacheLeVisualiseur) {
  // The caption of the bottom box is the only text set, so the viewer has nothing to show and
  // gives up its place.
  n().SetTexteCheckBoxBas(QStringLiteral("Ne plus demander"));
  EXPECT_FALSE(frame().GetHTMLViewer()->GetVisible());
  EXPECT_TRUE(frame().GetCheckBoxBas()->GetVisible());
  EXPECT_EQ(frame().GetCheckBoxBas()->GetCaption(), QStringLiteral("Ne plus demander"));
}

TEST_F(CadreNCheckBox, UnRadioDeNiveauDeuxEstIndenteDeuxFois) {
  // The arguments are the caption, the level, the name, the position, the checked state and the
  // click handler. A position of -1 adds at the end.
  n().AjouterUneCheckBox(QStringLiteral("Zéro"), 0, QStringLiteral("z"), -1, false, nullptr);
  n().AjouterUnRadioButton(QStringLiteral("Deux"), 2, QStringLiteral("r"), -1, true, nullptr);
  TControl *zero = frame().ControleParNom(QStringLiteral("z"));
  TControl *radio = frame().ControleParNom(QStringLiteral("r"));
  ASSERT_TRUE(zero && radio);
  // Each level is worth 3 pixels: level 2 gives a left margin of 6, and the button starts 6 pixels
  // to the right of the box at level 0.
  EXPECT_EQ(radio->GetMargins().GetLeft(), 2 * 3);
  EXPECT_EQ(radio->GetLeft() - zero->GetLeft(), 2 * 3);
  EXPECT_GT(radio->GetTop(), zero->GetTop());
  EXPECT_TRUE(n().GetCheckBoxChecked(QStringLiteral("r")));
  EXPECT_TRUE(frame().GetPanelCheckBox()->GetVisible());
}

TEST_F(CadreNCheckBox, LesPositionsZeroEtQuatreVingtDixNeufEtLesNomsSansCasse) {
  n().AjouterUneCheckBox(QStringLiteral("A"), 0, QStringLiteral("a"), -1, false, nullptr);
  n().AjouterUneCheckBox(QStringLiteral("B"), 0, QStringLiteral("b"), -1, false, nullptr);
  // Position 0 inserts at the front, so a, b becomes c, a, b.
  n().AjouterUneCheckBox(QStringLiteral("C"), 0, QStringLiteral("c"), 0, false, nullptr);
  // Position 99 is past the three entries present, so this one goes to the end. It has no name,
  // and its caption serves as one in the list and in lookups.
  n().AjouterUneCheckBox(QStringLiteral("Légende"), 0, QString(), 99, false, nullptr);
  n().AjouterUneCheckBox(QStringLiteral("E"), 1, QStringLiteral("NOMÉCRIT"), -1, true, nullptr);
  std::vector<QString> noms;
  for (int i = 0; i < n().GetNbCheckBox(); ++i) noms.push_back(n().GetNomIemeCheckBoxVisible(i));
  EXPECT_EQ(noms, (std::vector<QString>{"c", "a", "b", QStringLiteral("Légende"),
                                        QStringLiteral("NOMÉCRIT")}));
  // The five entries have indexes 0 to 4; the index just past them gives an empty name and no
  // error.
  EXPECT_EQ(n().GetNomIemeCheckBoxVisible(5), QString());
  // The match ignores case for accented letters too.
  EXPECT_TRUE(n().GetCheckBoxChecked(QStringLiteral("nomécrit")));
  n().SetCheckBoxChecked(QStringLiteral("légende"), true);
  EXPECT_TRUE(n().GetCheckBoxChecked(QStringLiteral("Légende"))) << "found by its caption";
  // In the list's order from the top.
  EXPECT_LT(frame().ControleParNom("c")->GetTop(), frame().ControleParNom("a")->GetTop());
}

TEST_F(CadreNCheckBox, UnBoutonDeChoixNAPasDEtatCoche) {
  int clics = 0;
  n().AjouterUnBouton(QStringLiteral("Choisir"), QStringLiteral("choix"), -1,
                      [&](TComponent *) { ++clics; });
  // A choice button sits in the same list as the boxes and is found by name, but it is neither a
  // check box nor a radio button. Reading or setting its checked state or its click handler
  // throws, while its enabled state can still be read.
  EXPECT_THROW(n().GetCheckBoxChecked(QStringLiteral("choix")), EInvalidCast);
  EXPECT_THROW(n().SetCheckBoxChecked(QStringLiteral("choix"), true), EInvalidCast);
  EXPECT_THROW(n().GetCheckBoxOnClick(QStringLiteral("choix")), EInvalidCast);
  EXPECT_THROW(n().SetCheckBoxOnClick(QStringLiteral("choix"), nullptr), EInvalidCast);
  auto *bouton = dynamic_cast<TButtonChoix *>(frame().ControleParNom(QStringLiteral("CHOIX")));
  ASSERT_TRUE(bouton);
  EXPECT_EQ(bouton->GetWidth(), bouton->GetLargeurPropre()) << "it keeps the width it sized to";
  EXPECT_TRUE(n().GetCheckBoxEnabled(QStringLiteral("choix")));
}

// ---- the self-closing boxes ----

class MessagesAvecDelai : public MessagesSimplesSkin {
 protected:
  // The manual clock takes the place of the real one for the whole test, so a delay only runs out
  // when the test advances it.
  MessagesAvecDelai() { precedente_ = RemplacerHorloge(&horloge_); }
  // The former clock is put back before horloge_ is destroyed; otherwise the clock service would
  // keep a pointer to a dead object.
  ~MessagesAvecDelai() override { RemplacerHorloge(precedente_); }
  int32_t Confirmation(uint32_t delaiMs) {
    // Goes straight to the handler, not through the registered stack. The call blocks until the
    // box closes and returns the answer of the button, or 0 when the delay closed it.
    return gestion_->AfficherMessageAvecDelai(
        QStringLiteral("Q"), QStringLiteral("T"), delaiMs, GenreMessageConfirmation,
        BoutonMessageOui | BoutonMessageNon, true, EmpilementParDefaut, 0);
  }
  THorlogeManuelle horloge_;
  THorloge *precedente_ = nullptr;
  // The handler is released with Free, which the default deleter would not call, so the pointer
  // carries its own.
  std::unique_ptr<TGestionMessageSimpleSkin, void (*)(TGestionMessageSimpleSkin *)> gestion_{
      Creer<TGestionMessageSimpleSkin>(true, false),
      [](TGestionMessageSimpleSkin *g) { g->Free(); }};
};

TEST_F(MessagesAvecDelai, ZeroAnnuleLeDelai) {
  // The box is not shown: setting the delay and clearing it with 0 is checked on the object alone.
  TQvConfirmationNCheckBoxAvecDelai boite(nullptr, {QvBYes, QvBNo});
  IDelai *delai = DelaiDe(&boite);
  ASSERT_TRUE(delai);
  EXPECT_EQ(delai->GetDelai(), 0);
  delai->SetDelai(3000);
  EXPECT_EQ(delai->GetDelai(), 3000);
  delai->SetDelai(0);
  EXPECT_EQ(delai->GetDelai(), 0);
}

TEST_F(MessagesAvecDelai, UnBoutonAvantLeDelaiDonneSonResultat) {
  // The clock is left where it is, so the delay cannot run out and only the No button can end the
  // box.
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    EXPECT_EQ(DelaiDe(b)->GetDelai(), 5000);
    Cliquer(b, QvBNo);
  });
  EXPECT_EQ(Confirmation(5000), 7);
}

TEST_F(MessagesAvecDelai, UneBoiteFermeeParSonDelaiRepondZero) {
  // No button is pressed: the step just moves the clock by the whole delay and returns to the
  // modal loop, so the answer 0 can only come from the box closing itself.
  QuandBoite([&](TQvCustomBoiteDeDialogue *) {
    // The box closes at the first real tick after the clock passed its deadline.
    horloge_.Avancer(30);
  });
  EXPECT_EQ(Confirmation(30), 0);
  EXPECT_EQ(NombreBoitesVisibles(), 0);
}

TEST_F(MessagesAvecDelai, UnLongDelaiSuitLHorlogeEtNonLeTempsReel) {
  // Ten minutes on the clock service: the box must close soon after the clock passes them (in
  // real time, the test would outlive its time limit).
  QuandBoite([&](TQvCustomBoiteDeDialogue *b) {
    // Ten minutes are 10 x 60 x 1000 = 600000 ms. The value is read back to make sure that a long
    // delay is not cut.
    EXPECT_EQ(DelaiDe(b)->GetDelai(), 600000);
    horloge_.Avancer(600000);
  });
  EXPECT_EQ(Confirmation(600000), 0);
  EXPECT_EQ(NombreBoitesVisibles(), 0);
}
}  // namespace messages_simples_skin_test
