// The geometry check itself, on small forms with one planted fault each: it names that fault by
// kind and control, and nothing on the sound form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/geometrie/fenetres/Geometrie.h"

using namespace Qt::StringLiterals;

namespace verification_geometrie_test {

// AParent becomes both owner and parent, so callers keep a plain pointer and never delete it.
// Bounds come last, so they replace any size taken on from the caption; an empty ACaption leaves
// the caption untouched.
template <class T>
T *Controle(TWinControl *AParent, const QString &ANom, int AGauche, int AHaut, int ALargeur,
            int AHauteur, const QString &ACaption = QString()) {
  auto *c = new T(AParent);
  c->SetName(ANom);
  c->SetParent(AParent);
  if (!ACaption.isEmpty()) c->SetCaption(ACaption);
  c->SetBounds(AGauche, AHaut, ALargeur, AHauteur);
  return c;
}

// A sound form: a label left of its field, a button below, a group with its content under its
// title.
void Saine(TForm *F) {
  // The closing colon makes the check look for a field: the edit starts at 90, within 120 pixels
  // of the label, and spans 10 to 35, around the label's middle near 22.
  auto *l = Controle<TLabel>(F, u"LabelNom"_s, 10, 14, 60, 17, u"Nom :"_s);
  l->SetAutoSize(true);
  Controle<TEdit>(F, u"EditNom"_s, 90, 10, 180, 25);
  Controle<TButton>(F, u"BtnOk"_s, 195, 220, 75, 25, u"OK"_s);
  // The group ends at 200, which leaves the strip below it, left of the button, free for planted
  // controls.
  auto *g = Controle<TGroupBox>(F, u"Groupe"_s, 10, 50, 260, 150, u"Options"_s);
  Controle<TCheckBox>(g, u"CaseA"_s, 10, 30, 200, 20, u"Option A"_s);
}

// Each case plants one fault on a fresh sound form, shows it and looks for that fault among those
// returned.
TEST(VerificationGeometrie, ChaqueDefautPlanteEstNommeParSonGenreEtSonControle) {
  // The planted faults are sized in pixels for a 96-DPI screen: the check itself is the same at
  // every DPI, and the windows of the program are what the other runs look at.
  const QByteArray dpi = qgetenv("VELMO_GEOMETRIE_DPI");
  // An unset variable counts as 96, as it does for the screen's configuration.
  if (!dpi.isEmpty() && dpi != "96") GTEST_SKIP() << "checked on the 96-DPI screen";
  TApplication application;
  // The planter runs after Saine, so BtnOk comes first among the buttons and is the one an overlap
  // names. BtnDessus at 180,215 shares 60x20 pixels with BtnOk at 195,220; at 190,215 with 90x35
  // it covers BtnOk whole, including its middle (232,232), so the click is lost. BtnDehors reaches
  // 325 by 265 in a client area of 280 by 260.
  struct TCas {
    const char *nom;
    std::function<void(TForm *)> planter;
    const char *genre;   // nullptr: no fault
    const char *chemin;  // end of the faulty control's path
  } const cas[] = {
      {"sound form", [](TForm *) {}, nullptr, nullptr},
      {"a button over another",
       [](TForm *f) { Controle<TButton>(f, u"BtnDessus"_s, 180, 215, 75, 25, u"Annuler"_s); },
       geometrie::Chevauchement, "BtnOk"},
      {"a button under another misses its clicks",
       [](TForm *f) { Controle<TButton>(f, u"BtnDessus"_s, 190, 215, 90, 35, u"Annuler"_s); },
       geometrie::ClicPerdu, "BtnOk"},
      {"a control past its parent's edge",
       [](TForm *f) { Controle<TButton>(f, u"BtnDehors"_s, 250, 240, 75, 25, u"Aide"_s); },
       geometrie::HorsParent, "BtnDehors"},
      {"a caption wider than its label",
       [](TForm *f) {
         auto *l = Controle<TLabel>(f, u"LabelCoupe"_s, 10, 205, 40, 17,
                                    u"Une indication bien trop longue"_s);
         // Autosizing is turned off before the bounds are set again, so the label really keeps 40
         // pixels and its caption overflows.
         l->SetAutoSize(false);
         l->SetBounds(10, 205, 40, 17);
       },
       geometrie::TexteCoupe, "LabelCoupe"},
      {"a button too narrow for its caption",
       [](TForm *f) {
         // The check takes 8 pixels of margin at 96 DPI, so this button leaves 32 for its caption.
         Controle<TButton>(f, u"BtnEtroit"_s, 10, 220, 40, 25,
                           u"Chercher une meilleure configuration"_s);
       },
       geometrie::TexteCoupe, "BtnEtroit"},
      {"a label far from any field",
       [](TForm *f) {
         // The label's middle, near 213, lies above BtnOk's top at 220, so that button is not on
         // its line and cannot pass for its field.
         auto *l = Controle<TLabel>(f, u"LabelSeul"_s, 10, 205, 80, 17, u"Adresse :"_s);
         l->SetAutoSize(true);
       },
       geometrie::LibelleLoin, "LabelSeul"},
      {"a group's content over its title",
       [](TForm *f) {
         // The form finds the group by name because Controle made the form its owner; CaseA, owned
         // by the group, is not the form's own component.
         auto *g = dynamic_cast<TWinControl *>(f->FindComponent(u"Groupe"_s));
         Controle<TCheckBox>(g, u"CaseHaute"_s, 10, 0, 200, 20, u"Option B"_s);
       },
       geometrie::TitreSousContenu, "CaseHaute"},
      {"a memo's scroll bar thinner than the DPI's",
       [](TForm *f) {
         auto *m = Controle<TMemo>(f, u"MemoMince"_s, 10, 205, 170, 45);
         m->SetScrollBars(TScrollStyle::ssVertical);
         // The bar is thinned on the native editor itself. The check compares 4 * 8 = 32 with
         // three times the platform's width, so a width of 11 (33) or more gives the fault.
         static_cast<QAbstractScrollArea *>(m->GetEditeurNatif())
             ->verticalScrollBar()
             ->setFixedWidth(8);
       },
       geometrie::BarreMince, "MemoMince"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto fiche = std::make_unique<TForm>(nullptr);
    // A blank title is a fault of its own and would spoil the sound form.
    fiche->SetCaption(u"Essai"_s);
    fiche->SetBounds(100, 100, 300, 300);
    // The planted positions count on a client area of exactly 280 by 260, whatever frame surrounds
    // it.
    fiche->SetClientWidth(280);
    fiche->SetClientHeight(260);
    Saine(fiche.get());
    c.planter(fiche.get());
    fiche->Show();
    // Pending events are handled first, since the check asks Qt which widget lies under a button's
    // middle.
    QCoreApplication::processEvents();
    const std::vector<geometrie::TDefaut> defauts =
        geometrie::VerifierFenetre(*fiche, geometrie::TAttentesVerification{});
    QStringList lignes;
    for (const geometrie::TDefaut &d : defauts) lignes << d.Ligne();
    // Only the sound form must give an empty list. A planted fault may bring others, as a covered
    // button also overlaps, so the remaining cases ask only that theirs be present.
    if (!c.genre) {
      EXPECT_TRUE(defauts.empty()) << lignes.join(u'\n').toStdString();
      continue;
    }
    bool trouve = false;
    for (const geometrie::TDefaut &d : defauts)
      trouve = trouve || (d.Genre == QLatin1StringView(c.genre) &&
                          d.Chemin.endsWith(QString::fromLatin1(c.chemin)));
    EXPECT_TRUE(trouve) << c.genre << ' ' << c.chemin << " not in:\n"
                        << lignes.join(u'\n').toStdString();
  }
}

TEST(VerificationGeometrie, UneFenetreModaleAuBordNEstCentreeQueSiSaPlaceCentreeLeDepassait) {
  const QByteArray dpi = qgetenv("VELMO_GEOMETRIE_DPI");
  if (!dpi.isEmpty() && dpi != "96") GTEST_SKIP() << "checked on the 96-DPI screen";
  TApplication application;
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  // The first pair shares the centre (600,450). In the corner, the window is off centre towards
  // the edge it touches, which no push inwards explains. In the last, the owner's centre is on
  // zone.Right and the window's 100 pixels left of it, with its right edge on the limit: a push,
  // so accepted.
  struct TCas {
    const char *nom;
    TRect proprietaire;
    TRect fenetre;
    bool centree;
  } const cas[] = {
      {"centred", Bounds(400, 300, 400, 300), Bounds(500, 400, 200, 100), true},
      {"in the screen's corner", Bounds(400, 300, 400, 300), Bounds(zone.Left, zone.Top, 200, 100),
       false},
      {"pushed back by the edge its centred place crossed", Bounds(zone.Right - 200, 300, 400, 300),
       Bounds(zone.Right - 200, 400, 200, 100), true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto proprietaire = std::make_unique<TForm>(nullptr);
    proprietaire->SetCaption(u"Propriétaire"_s);
    proprietaire->SetBounds(c.proprietaire.Left, c.proprietaire.Top, c.proprietaire.Width(),
                            c.proprietaire.Height());
    proprietaire->Show();
    auto fenetre = std::make_unique<TForm>(nullptr);
    fenetre->SetCaption(u"Essai"_s);
    fenetre->SetBounds(c.fenetre.Left, c.fenetre.Top, c.fenetre.Width(), c.fenetre.Height());
    std::vector<geometrie::TDefaut> defauts;
    // ShowModal blocks, so the look is queued beforehand and runs inside the modal loop, where the
    // form is shown and modal. Setting the modal result then ends that loop, before the captured
    // locals go.
    QTimer::singleShot(0, [&] {
      geometrie::TAttentesVerification attentes;
      // Without an owner the check returns before it looks at the centring.
      attentes.Proprietaire = proprietaire.get();
      defauts = geometrie::VerifierFenetre(*fenetre, attentes);
      fenetre->SetModalResult(mrOk);
    });
    fenetre->ShowModal();
    // The verdict means nothing if showing the window moved it.
    ASSERT_EQ(fenetre->GetBoundsRect(), c.fenetre) << "the window stood where it was put";
    QStringList lignes;
    bool nonCentree = false;
    for (const geometrie::TDefaut &d : defauts) {
      lignes << d.Ligne();
      nonCentree = nonCentree || d.Genre == QLatin1StringView(geometrie::NonCentree);
    }
    // Only the centring is judged here; other faults merely appear in the message.
    EXPECT_EQ(nonCentree, !c.centree) << lignes.join(u'\n').toStdString();
  }
}

// Two menus with a checked item, shown at this run's DPI over a window under the program's light
// style: Qt's own menu, as that style's sheet leaves it, blends into the window without a border
// and keeps a check mark of a few pixels at 150 or 200 %; the toolkit's popup menu does neither.
TEST(VerificationGeometrie, UnMenuSansBordureOuASaCocheDUnAutreDpiEstNomme) {
  TApplication application;
  const int dpi = Screen().GetMonitors(0).PixelsPerInch;
  const QString clair = u"Velmo clair"_s;
  if (!TStyleManager::StyleNames().contains(clair)) TStyleManager::LoadFromResource(u"THEME_QV"_s);
  TStyleManager::SetStyle(clair);
  TForm fenetre(nullptr);
  fenetre.SetCaption(u"Essai"_s);
  fenetre.SetBounds(100, 100, 400, 300);
  fenetre.Show();
  const TPoint coin = fenetre.ClientToScreen(TPoint(20, 20));
  QMenu qt;
  qt.addAction(u"Ouvrir"_s);
  QAction *cochee = qt.addAction(u"Afficher la grille"_s);
  cochee->setCheckable(true);
  cochee->setChecked(true);
  TPopupMenu boite(nullptr);
  // The same two captions as in Qt's menu, with the second item checked in both.
  for (const QString &libelle : {u"Ouvrir"_s, u"Afficher la grille"_s}) {
    auto *e = new TMenuItem(&boite);
    e->SetCaption(libelle);
    boite.GetItems()->Add(e);
  }
  boite.GetItems()->GetItems(1)->SetChecked(true);
  struct TCas {
    const char *nom;
    std::function<void()> ouvrir;
    QStringList genres;
  } const cas[] = {
      {"Qt's own menu", [&] { qt.exec(coin.VersQt()); },
       dpi >= 144 ? QStringList{geometrie::BordureMenu, geometrie::CocheMenu}
                  : QStringList{geometrie::BordureMenu}},
      {"the toolkit's popup menu", [&] { boite.Popup(coin.X, coin.Y); }, {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    bool vu = false;
    // The look runs from the menu's own loop and closes the menu, which lets the opening call
    // return and set vu.
    const std::vector<geometrie::TDefaut> defauts = geometrie::OuvrirEtVerifierMenu(
        [&] {
          c.ouvrir();
          vu = true;
        },
        dpi, fenetre.GetColor(), u"menu"_s);
    ASSERT_TRUE(vu);
    QStringList genres, lignes;
    for (const geometrie::TDefaut &d : defauts) {
      // Several sides can report the same kind, so each is kept once. Order matters in the
      // comparison: borders are checked before check marks.
      if (!genres.contains(d.Genre)) genres << d.Genre;
      lignes << d.Ligne();
    }
    EXPECT_EQ(genres, c.genres) << lignes.join(u'\n').toStdString();
  }
  // The style is global, so it is set back for the tests that follow.
  TStyleManager::SetStyle(u"Windows"_s);
}

}  // namespace verification_geometrie_test
