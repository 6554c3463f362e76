// The selection dialog around a selection list of a content held in memory: its placement against
// an anchor (the pure rule, then a shown dialog against the screen's work area), the three ways
// of running it, its buttons and custom action, the in-place edit that holds every button, and
// the size that follows the frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/listeselec/QvSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace dialogue_selec_test {

// Rows of two columns; every answer can be changed by the test.
class TContenuDialogue : public TContenuSelec {
 public:
  TContenuDialogue() : TContenuSelec(false) {}
  // Counts its calls because the result of a closed dialog does not tell whether the content was
  // asked: "Fermer" and "Annuler" both give mrCancel.
  bool ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                    const std::vector<int32_t> &) override {
    ++validations;
    return accepter;
  }
  // True means the load failed, and ANbLignes is then left as it came; false means it succeeded
  // with `lignes` rows. The flag is recorded before the refusal is looked at, so a reload that
  // fails still leaves its entry.
  bool Charger(TListeSelec *, std::vector<int32_t> &, std::vector<int32_t> &, int32_t &ANbLignes,
               bool AConserverSelection) override {
    conservations.push_back(AConserverSelection);
    if (refuser) return true;
    ANbLignes = lignes;
    return false;
  }
  // The first arg fills %1 with the row and the second fills %2 with the column: row 2, column 1
  // reads "L2C1".
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    return QStringLiteral("L%1C%2").arg(ARang).arg(ACol);
  }
  // Runs the test's hook from inside the edit, which is how a test looks at the dialog and clicks
  // on it while the edit is still under way.
  bool Editer(TListeSelec *, int32_t, int32_t, int32_t &) override {
    if (pendantEdition) pendantEdition();
    return true;
  }
  // Read at each load, so a new value shows only after the next reload.
  int lignes = 3;
  bool refuser = false;
  bool accepter = true;
  int validations = 0;
  // One entry per load, the first one included; a test interested in later reloads clears it once
  // the dialog is shown.
  std::vector<bool> conservations;
  std::function<void()> pendantEdition;
};

// The middle in the control's own coordinates, where outils::Clic expects its point.
TPoint Centre(TControl *c) {
  return TPoint(c->GetWidth() / 2, c->GetHeight() / 2);
}

class DialogueSelec : public outils::TestFiches {
 protected:
  DialogueSelec() { EnregistrerUnitesListes(); }
  // A dialog whose two columns are each ALargeurColonne wide.
  std::unique_ptr<TQvSelec> Nouveau(const TRect &AAncre = TRect(), int ALargeurColonne = 80) {
    auto d = std::make_unique<TQvSelec>(QStringLiteral("Choix"), AAncre);
    // A negative width is a fixed one: 80 is given as -80, the value the high DPI test reads back
    // at 96 DPI.
    d->GetListe()->DefinirColonnes({0, 1}, {-ALargeurColonne, -ALargeurColonne});
    return d;
  }
  // Runs the dialog; AEtape runs from its loop once the showing is over.
  int Executer(TQvSelec &ADialogue, TypeOptionsSelec AOptions, std::function<void()> AEtape,
               const TypeOptionsListeSelec &AOptionsListe = {olsSansControleValidation}) {
    // Queued before the dialog runs, because Executer returns only once the dialog is closed. The
    // step therefore has to end the dialog itself on every path where nothing else closes it. The
    // locals it captures by reference stay alive, since the caller is still waiting in this call.
    outils::PendantBoucle([this, AEtape = std::move(AEtape)] {
      app.ProcessMessages();
      AEtape();
    });
    return ADialogue.Executer(&contenu_, AOptions, AOptionsListe);
  }
  static TRect ZoneTravail() { return Screen().GetPrimaryMonitor().WorkareaRect; }
  // Handed by address to every dialog of a test, and shared by the cases of its loop: what one
  // case changes is still there for the next unless it is set again.
  TContenuDialogue contenu_;
};

// The rule is a static function of the anchor, the area and the size, so this test needs neither
// the fixture nor a shown dialog.
TEST(PlacementSelec, LeDialogueSeRangeContreLAncreDansLaZoneDeTravail) {
  // A work area below a 40-pixel bar, so that its top is not the screen's.
  const TRect zone(0, 40, 800, 600);
  struct TCas {
    const char *Nom;
    TRect Ancre;
    int Largeur, Hauteur;
    TRect Attendu;
  };
  // TRect takes edges, Bounds a place and a size. With room, the dialog goes 5 pixels past the
  // anchor's bottom right: 150 + 5 = 155, 120 + 5 = 125. Past one edge it slides back: 765 + 200
  // exceeds 800, so left is 800 - 200 = 600. Past both it would cover the anchor, so a wide one
  // goes to its left, 700 - 5 - 300 = 395, and a tall one above it, 550 - 5 - 300 = 245. With the
  // anchor at 100, 100 - 5 - 300 is negative and left becomes 0.
  const std::vector<TCas> cas = {
      {"room below and right", TRect(100, 100, 150, 120), 200, 100, Bounds(155, 125, 200, 100)},
      {"right edge: shifted left", TRect(700, 100, 760, 120), 200, 100, Bounds(600, 125, 200, 100)},
      {"bottom edge: shifted up", TRect(100, 550, 150, 570), 200, 100, Bounds(155, 500, 200, 100)},
      {"corner, wider: left of the anchor", TRect(700, 550, 760, 570), 300, 100,
       Bounds(395, 500, 300, 100)},
      {"corner, taller: above the anchor", TRect(700, 550, 760, 570), 100, 300,
       Bounds(700, 245, 100, 300)},
      {"corner, wider than the room left: at the area's left", TRect(100, 550, 760, 570), 300, 100,
       Bounds(0, 500, 300, 100)},
      {"taller than the area: cut to its top", TRect(100, 100, 150, 120), 200, 700,
       Bounds(155, 40, 200, 560)},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    EXPECT_EQ(TQvSelec::PlacementContreAncre(k.Ancre, zone, k.Largeur, k.Hauteur), k.Attendu);
  }
  // A cut never leaves less than 20 pixels.
  EXPECT_EQ(TQvSelec::PlacementContreAncre(TRect(10, 10, 20, 20), TRect(0, 0, 400, 12), 50, 100),
            Bounds(25, 0, 50, 20));
}

TEST_F(DialogueSelec, UnDialogueAncreSOuvreContreLeBordDroitEtLeCoinDeLaZoneDeTravail) {
  const TRect zone = ZoneTravail();
  struct TCas {
    const char *Nom;
    TRect Ancre;
    int Lignes, LargeurColonne;
    // Which edges the dialog must touch.
    std::function<void(const TRect &, const TRect &)> Verifier;
  };
  // The anchors are built from the real work area, so the cases hold on a screen of another size.
  // Each ends 10 pixels from the right edge, and the corner ones 10 from the bottom too, which
  // leaves no room on those sides. Rows and column widths give the shape: 3 rows of wide columns,
  // or 25 rows of narrow ones.
  const std::vector<TCas> cas = {
      {"right edge", Bounds(zone.Right - 30, zone.Top + 60, 20, 20), 3, 80,
       [&](const TRect &d, const TRect &a) {
         EXPECT_EQ(d.Right, zone.Right);
         EXPECT_EQ(d.Top, a.Bottom + 5);
       }},
      {"corner, wider than tall", Bounds(zone.Right - 30, zone.Bottom - 30, 20, 20), 3, 200,
       [&](const TRect &d, const TRect &a) {
         EXPECT_EQ(d.Right, a.Left - 5);
         EXPECT_EQ(d.Bottom, zone.Bottom);
       }},
      {"corner, taller than wide", Bounds(zone.Right - 30, zone.Bottom - 30, 20, 20), 25, 40,
       [&](const TRect &d, const TRect &a) {
         EXPECT_EQ(d.Bottom, a.Top - 5);
         EXPECT_EQ(d.Right, zone.Right);
       }},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    contenu_.lignes = k.Lignes;
    auto d = Nouveau(k.Ancre, k.LargeurColonne);
    TRect place;
    EXPECT_EQ(Executer(*d, OptionSelecModale,
                       [&] {
                         place = d->GetBoundsRect();
                         d->Terminer(mrOk);
                       }),
              mrOk);
    // Fails if the step never ran and left the rectangle empty, before the edges are compared.
    ASSERT_GT(place.Width(), 0);
    // Only the 25-row case is taller than wide; with the wrong shape, a corner case would exercise
    // the other rule.
    EXPECT_EQ(place.Width() > place.Height(), k.Lignes == 3) << "the case's shape";
    k.Verifier(place, k.Ancre);
    EXPECT_TRUE(d->GetRectAncre().IsEmpty()) << "placed once";
  }
}

TEST_F(DialogueSelec, PerdreLActivationFermeAvecDeuxSaufModaleOuResteOuverte) {
  struct TCas {
    TypeOptionsSelec Options;
    bool Fermee;
  };
  for (const TCas &k :
       {TCas{0, true}, TCas{OptionSelecResteOuverte, false}, TCas{OptionSelecModale, false}}) {
    SCOPED_TRACE(k.Options);
    auto d = Nouveau();
    // Kept outside the step so that the other form lives on, and keeps the activation, until the
    // dialog's loop is over.
    std::unique_ptr<TForm> autre;
    bool visibleApres = true;
    const int r = Executer(*d, k.Options, [&] {
      autre.reset(outils::NouvelleFiche(nullptr, QStringLiteral("Autre")));
      autre->Show();
      visibleApres = d->GetVisible();
      // A dialog that survived has to be ended here or the loop would go on. Ending it with mrOk
      // also tells the two outcomes apart, since losing the activation gives mrCancel.
      if (visibleApres) d->Terminer(mrOk);
    });
    EXPECT_EQ(visibleApres, !k.Fermee);
    EXPECT_EQ(r, k.Fermee ? mrCancel : mrOk);
    EXPECT_FALSE(d->GetVisible());
  }
}

TEST_F(DialogueSelec, UnBoutonUniqueFermerFaitValiderLeContenuEtRendDeux) {
  struct TCas {
    TypeOptionsSelec Options;
    TypeOptionsListeSelec OptionsListe;
    bool Unique, Validation;
  };
  // Either OptionSelecBoutonUnique or olsSansNotifierContainer leaves a single button, but only
  // the first has the content validated on closing. The last case is the ordinary pair of buttons,
  // where "Annuler" validates nothing.
  const std::vector<TCas> cas = {
      {OptionSelecBoutonUnique, {olsSansControleValidation}, true, true},
      {0, {olsSansControleValidation, olsSansNotifierContainer}, true, false},
      {0, {olsSansControleValidation}, false, false},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(int(k.Options));
    contenu_.validations = 0;
    auto d = Nouveau();
    bool valider = true;
    QString libelle;
    const int r = Executer(
        *d, k.Options,
        [&] {
          // Visibility and caption are read before the click, which closes the dialog.
          valider = d->BoutonValider->GetVisible();
          libelle = d->BoutonFermer->GetCaption();
          outils::Clic(d->BoutonFermer, Centre(d->BoutonFermer));
        },
        k.OptionsListe);
    EXPECT_EQ(valider, !k.Unique);
    EXPECT_EQ(libelle, k.Unique ? QStringLiteral("Fermer") : QStringLiteral("Annuler"));
    EXPECT_EQ(contenu_.validations, k.Validation ? 1 : 0);
    EXPECT_EQ(r, mrCancel);
  }
}

TEST_F(DialogueSelec, UnContenuQuiNeSeChargePasRendTroisSansMontrerLeDialogue) {
  for (TypeOptionsSelec o : {TypeOptionsSelec(0), OptionSelecModale}) {
    contenu_.refuser = true;
    auto d = Nouveau(Bounds(100, 100, 20, 20));
    // Counts showings, so a dialog shown and hidden again would be caught; GetVisible afterwards
    // would miss it.
    int montre = 0;
    d->OnShow = [&](TComponent *) { ++montre; };
    // Called directly and not through the fixture's helper: nothing is shown, so no loop would run
    // a queued step. The result 3 stands apart from mrOk and mrCancel.
    EXPECT_EQ(d->Executer(&contenu_, o, {}), 3);
    EXPECT_EQ(montre, 0);
    EXPECT_FALSE(d->GetVisible());
    EXPECT_FALSE(d->GetContenuCharge());
  }
}

TEST_F(DialogueSelec, LeBoutonValiderSuitLaReponseDuContenu) {
  struct TCas {
    bool Accepter, RechargementRefuse;
    int Resultat;
  };
  // A refusal reloaded leaves the dialog open: the test then cancels it.
  for (const TCas &k :
       {TCas{true, false, mrOk}, TCas{false, false, mrCancel}, TCas{false, true, 3}}) {
    SCOPED_TRACE(k.Resultat);
    contenu_.accepter = k.Accepter;
    // The first load must succeed for the dialog to show; the refusal is switched on only inside
    // the step, so that it hits the reload that follows a refused choice.
    contenu_.refuser = false;
    auto d = Nouveau();
    bool ouvert = false;
    const int r = Executer(*d, 0, [&] {
      contenu_.refuser = k.RechargementRefuse;
      ASSERT_TRUE(d->BoutonValider->GetEnabled());
      outils::Clic(d->BoutonValider, Centre(d->BoutonValider));
      ouvert = d->GetVisible();
      if (ouvert) d->Terminer(mrCancel);
    });
    // It stays open only when the choice is refused and the list could be loaded again. If that
    // reload fails too, the dialog closes by itself with 3.
    EXPECT_EQ(ouvert, !k.Accepter && !k.RechargementRefuse);
    EXPECT_EQ(r, k.Resultat);
  }
}

TEST_F(DialogueSelec, LActionPersonnaliseeRechargeOuLaisseLaListe) {
  struct TCas {
    TypeResultatActionCustom Reponse;
    bool RechargementRefuse;
    std::vector<bool> Conservations;
    int Resultat;
  };
  // Conservations holds the keep-selection flags of the reloads the click causes: none for a
  // neutral answer, otherwise one, true or false as the answer asks. In the last case the reload
  // fails, which closes the dialog with 3.
  const std::vector<TCas> cas = {
      {cActionNeutre, false, {}, mrOk},
      {cActionMajGarderSelection, false, {true}, mrOk},
      {cActionMajOublierSelection, false, {false}, mrOk},
      {cActionMajGarderSelection, true, {true}, 3},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(int(k.Reponse));
    contenu_.refuser = false;
    auto d = Nouveau();
    TRect rectRecu, rectListe;
    d->DefinirActionCustom(QStringLiteral("Actualiser"), [&](const TRect &ARect) {
      rectRecu = ARect;
      return k.Reponse;
    });
    std::vector<bool> conservations;
    int lignesAvant = -1, lignesApres = -1;
    const int r = Executer(*d, 0, [&] {
      EXPECT_TRUE(d->BoutonCustom->GetVisible());
      EXPECT_EQ(d->BoutonCustom->GetCaption(), QStringLiteral("Actualiser"));
      // Drops the entry of the first load, so that what remains comes from the click alone.
      contenu_.conservations.clear();
      contenu_.refuser = k.RechargementRefuse;
      lignesAvant = d->GetListe()->ListeChoix->GetRowCount();
      // Taken before the click, since a reload with more rows may resize the list; the action must
      // receive this same rectangle.
      rectListe = d->GetListe()->ListeChoix->GetClientRect();
      // Changed before the click even for the neutral answer: if that answer reloaded the list,
      // the row count would go from 3 to 7 and show it.
      contenu_.lignes = 7;
      outils::Clic(d->BoutonCustom, Centre(d->BoutonCustom));
      conservations = contenu_.conservations;
      lignesApres = d->GetListe()->ListeChoix->GetRowCount();
      if (d->GetVisible()) d->Terminer(mrOk);
    });
    // The content outlives the case, so the next one has to find its 3 rows again.
    contenu_.lignes = 3;
    EXPECT_EQ(rectRecu, rectListe);
    EXPECT_EQ(conservations, k.Conservations);
    EXPECT_EQ(r, k.Resultat);
    if (k.Reponse == cActionNeutre) {
      EXPECT_EQ(lignesApres, lignesAvant) << "list unchanged";
    }
  }
}

// The custom button shows its whole caption, however long, left of "Valider" as it was created,
// and the dialog keeps every button inside it.
TEST_F(DialogueSelec, LeBoutonPersonnaliseMontreToutSonLibelle) {
  for (const QString &libelle :
       {QStringLiteral("Actualiser"), QStringLiteral("Chercher une meilleure configuration")}) {
    SCOPED_TRACE(libelle.toStdString());
    auto d = Nouveau();
    d->DefinirActionCustom(libelle, [](const TRect &) { return cActionNeutre; });
    int texte = 0, largeur = 0, droite = 0, gaucheBoutons = 0, client = 0, ecart = 0;
    Executer(*d, 0, [&] {
      TQvButton *b = d->BoutonCustom;
      ecart = d->BoutonValider->GetLeft() - (b->GetLeft() + b->GetWidth());
      // Measured at the button's own DPI, so that text and width are in the same pixels.
      texte = MesurerTexte(b->GetFont(), libelle, b->GetCurrentPPI()).cx;
      largeur = b->GetWidth();
      // Both points go through screen coordinates because a button's Left is relative to its
      // parent, whereas the limit to check is the dialog's client area.
      gaucheBoutons = b->ClientToScreen(TPoint(0, 0)).X - d->ClientToScreen(TPoint(0, 0)).X;
      droite = d->BoutonFermer->ClientToScreen(TPoint(d->BoutonFermer->GetWidth(), 0)).X -
               d->ClientToScreen(TPoint(0, 0)).X;
      client = d->GetClientWidth();
      d->Terminer(mrOk);
    });
    EXPECT_GE(largeur, texte + 8) << "the caption and a margin on each side";
    EXPECT_GE(gaucheBoutons, 0);
    EXPECT_LE(droite, client);
    EXPECT_EQ(ecart, d->BoutonValider->GetMargins().GetLeft()) << "left of Valider, its gap apart";
  }
}

TEST_F(DialogueSelec, PendantUneEditionSurPlaceAucunBoutonNeTermineLeDialogue) {
  auto d = Nouveau();
  int appelsAction = 0;
  d->DefinirActionCustom(QStringLiteral("Action"), [&](const TRect &) {
    ++appelsAction;
    return cActionNeutre;
  });
  std::vector<bool> actifs;
  // Called by Editer, itself reached through EditerCellule in the step below. Each button is
  // clicked in mid-edit, and the dialog must come out still shown, with no result and no
  // validation.
  contenu_.pendantEdition = [&] {
    for (TQvButton *b : {d->BoutonFermer, d->BoutonValider, d->BoutonCustom}) {
      actifs.push_back(b->GetEnabled());
      outils::Clic(b, Centre(b));
    }
    EXPECT_EQ(d->GetModalResult(), mrNone);
    EXPECT_TRUE(d->GetVisible());
    EXPECT_EQ(contenu_.validations, 0);
  };
  bool valideApres = false, fermerApres = false;
  // Column 0 is the one the step edits; the dialog is also run with olsModification among its list
  // options.
  d->GetListe()->DefinirColonnesEditables({0}, {});
  const int r = Executer(*d, 0,
                         [&] {
                           int32_t rang = 1;
                           // Ends the dialog even when the edit is refused, so that a failure
                           // cannot hang the loop.
                           const bool edite = d->GetListe()->EditerCellule(rang, 0, TRect(), true);
                           EXPECT_TRUE(edite);
                           // Read once the edit has returned and before the dialog ends, to see
                           // that the buttons come back.
                           valideApres = d->BoutonValider->GetEnabled();
                           fermerApres = d->BoutonFermer->GetEnabled();
                           d->Terminer(mrOk);
                         },
                         {olsSansControleValidation, olsModification});
  // Three entries also prove that the hook ran: without it the vector would be empty and the
  // checks inside it would have passed unseen.
  EXPECT_EQ(actifs, std::vector<bool>(3, false));
  EXPECT_EQ(appelsAction, 0);
  EXPECT_TRUE(valideApres) << "follows the frame's answer again";
  EXPECT_TRUE(fermerApres);
  EXPECT_EQ(r, mrOk);
}

TEST_F(DialogueSelec, LaTailleSuitCelleQueDemandeLeCadre) {
  auto d = Nouveau();
  // The asked width starts at -1 and the frame's at 0, so their comparison at the end fails if the
  // step never ran.
  int autour = 0, hauteurChargee = 0, plusHaute = 0, apresMoins = 0, largeurCadre = 0,
      largeurDemandee = -1;
  Executer(*d, 0, [&] {
    TListeSelec *l = d->GetListe();
    // What the dialog adds around its frame. It must stay the same when the frame grows, which is
    // how the test knows that the dialog followed.
    autour = d->GetClientHeight() - l->GetHeight();
    hauteurChargee = l->GetHeight();
    largeurCadre = l->GetWidth();
    largeurDemandee = l->GetLargeurSouhaitee();
    EXPECT_EQ(d->GetClientWidth() - largeurCadre, d->PanelPrincipal->GetMargins().GetLeft() +
                                                      d->PanelPrincipal->GetMargins().GetRight());
    contenu_.lignes = 12;
    ASSERT_TRUE(l->Rafraichir(true));
    plusHaute = l->GetHeight();
    EXPECT_EQ(d->GetClientHeight() - plusHaute, autour) << "the dialog follows";
    // Fewer rows than before: the frame asks for less, but must keep the height it reached with
    // 12.
    contenu_.lignes = 1;
    ASSERT_TRUE(l->Rafraichir(true));
    apresMoins = l->GetHeight();
    d->Terminer(mrOk);
  });
  EXPECT_EQ(largeurCadre, largeurDemandee);
  EXPECT_GT(plusHaute, hauteurChargee);
  EXPECT_EQ(apresMoins, plusHaute) << "once loaded, a smaller asked height keeps the size";
}

// Made at 96 DPI and scaled as it shows on its anchor's monitor, the dialog shows its frame whole
// inside the main panel, the frame and its columns at the monitor's DPI once (never twice).
TEST_F(DialogueSelec, SurUnEcranHautDPILeCadreTientDansSonPanneau) {
  // Plain values copied while the dialog is shown, since the dialog is gone when they are
  // compared.
  struct Releve {
    int Ppi = 0;
    TRect Cadre, Panneau, Liste;
    int Colonne = 0;
  };
  // AGauche is the left edge of a monitor; the anchor 200 pixels further in is what sends the
  // dialog to that monitor.
  const auto relever = [this](int AGauche) {
    Releve r;
    auto d = Nouveau(Bounds(AGauche + 200, 150, 20, 20));
    Executer(*d, 0, [&] {
      TListeSelec *l = d->GetListe();
      r.Ppi = d->GetCurrentPPI();
      r.Cadre = l->GetBoundsRect();
      r.Panneau = d->PanelPrincipal->GetClientRect();
      r.Liste = l->ListeChoix->GetBoundsRect();
      r.Colonne = l->GetLargeurCourante(0);
      d->Terminer(mrOk);
    });
    return r;
  };
  const Releve base = relever(0);
  ASSERT_EQ(base.Ppi, 96);
  EXPECT_EQ(base.Colonne, -80) << "a fixed width";
  // Pairs of a monitor's left edge and its DPI. The check on Ppi makes sure that the dialog did
  // land on the monitor meant.
  for (const auto &[gauche, dpi] : {std::pair{0, 96}, std::pair{1280, 144}, std::pair{3200, 192}}) {
    SCOPED_TRACE(dpi);
    const Releve r = relever(gauche);
    ASSERT_EQ(r.Ppi, dpi);
    EXPECT_LE(r.Cadre.Right, r.Panneau.Right) << r.Cadre.Width() << " in " << r.Panneau.Width();
    EXPECT_LE(r.Cadre.Bottom, r.Panneau.Bottom) << r.Cadre.Height() << " in " << r.Panneau.Height();
    EXPECT_LE(r.Liste.Right, r.Cadre.Width());
    // -80 becomes -120 at 144 DPI and -160 at 192. Scaled twice, it would be -180 and -320.
    EXPECT_EQ(r.Colonne, MulDiv(base.Colonne, dpi, 96));
    // The tolerance grows with the DPI: 4 pixels at 96, 5 at 144 and 6 at 192.
    EXPECT_NEAR(r.Cadre.Width(), MulDiv(base.Cadre.Width(), dpi, 96), 2 * dpi / 96 + 2);
  }
}

TEST_F(DialogueSelec, RedimensionneParLUtilisateurIlGardeSaTailleAuRechargement) {
  contenu_.lignes = 20;
  auto d = Nouveau();
  int avant = 0, reduite = 0, apresRechargement = 0, cadre = 0, panneau = 0;
  const int r =
      Executer(*d, OptionSelecModale | OptionSelecResteOuverte | OptionSelecRedimensionnable, [&] {
        avant = d->GetHeight();
        // The user makes it smaller; the frame follows the main panel.
        d->SetBounds(d->GetLeft(), d->GetTop(), d->GetWidth(), avant - 80);
        // Read back instead of assumed, so that a size the dialog would not take shows up in the
        // check below.
        reduite = d->GetHeight();
        cadre = d->GetListe()->GetHeight();
        panneau = d->PanelPrincipal->GetClientHeight();
        // The content still has its 20 rows, so a reload that asked for all of them would bring
        // the former height back.
        ASSERT_TRUE(d->GetListe()->Rafraichir(true));
        apresRechargement = d->GetHeight();
        d->Terminer(mrOk);
      });
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(reduite, avant - 80);
  EXPECT_EQ(cadre, panneau);
  EXPECT_EQ(apresRechargement, reduite) << "a reload asks for the rows the user left visible";
}

TEST_F(DialogueSelec, FermeeEnModeLibereLeDialogueEstDetruitSinonCache) {
  for (TypeOptionsSelec o : {TypeOptionsSelec(0), OptionSelecLibereeALaFermeture}) {
    SCOPED_TRACE(int(o));
    auto d = Nouveau();
    bool detruit = false;
    d->OnDestroy = [&](TComponent *) { detruit = true; };
    TQvSelec *brut = d.get();
    if (o == OptionSelecLibereeALaFermeture) {
      // In this mode the dialog destroys itself after closing, so the unique_ptr has to give it up
      // first or it would be deleted twice. The raw pointer is good only until that destruction.
      d.release();
      // Does not wait for the closing, unlike the other modes, so the test ends the dialog after
      // the call and not from a queued step.
      EXPECT_EQ(brut->Executer(&contenu_, o, {}), 0) << "answers at once";
      EXPECT_TRUE(brut->GetVisible());
      brut->Terminer(mrOk);
      // The destruction may come after Terminer has returned, so the loop is turned until
      // OnDestroy has been raised.
      EXPECT_TRUE(TournerJusqua([&] { return detruit; }));
    } else {
      EXPECT_EQ(Executer(*d, o, [&] { d->Terminer(mrOk); }), mrOk);
      EXPECT_FALSE(d->GetVisible());
      // Lets a deferred destruction happen, if one was wrongly queued, before checking that there
      // was none.
      app.ProcessMessages();
      EXPECT_FALSE(detruit);
    }
  }
}

TEST_F(DialogueSelec, UnDialogueLibereOuCachePendantQuIlAttendRendDeux) {
  {
    auto d = Nouveau();
    EXPECT_EQ(Executer(*d, OptionSelecResteOuverte, [&] { d->Hide(); }), mrCancel);
  }
  auto d = Nouveau();
  // The dialog is destroyed from within its own wait, while its Executer is still on the stack;
  // the call must nevertheless return, with mrCancel.
  EXPECT_EQ(Executer(*d, OptionSelecResteOuverte, [&] { d.reset(); }), mrCancel);
  EXPECT_EQ(d, nullptr);
}

TEST_F(DialogueSelec, DeuxDialoguesDUnMemeProprietaireCoexistent) {
  // Both are owned by the main form: a caller may open the second before the first is freed.
  auto principale = std::make_unique<TForm>(nullptr);
  // Set before the dialogs are made, because they take the main form as their owner, as checked
  // below.
  app.SetMainForm(principale.get());
  principale->Show();
  auto d1 = std::make_unique<TQvSelec>(QStringLiteral("Un"), TRect());
  std::unique_ptr<TQvSelec> d2;
  // Two components of one owner cannot share a name in the VCL, and a duplicate raises an
  // exception. The first takes "QvSelec", so the second must find another name.
  EXPECT_NO_THROW(d2 = std::make_unique<TQvSelec>(QStringLiteral("Deux"), TRect()));
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d1->GetOwner(), principale.get());
  EXPECT_EQ(d2->GetOwner(), principale.get());
  EXPECT_EQ(d1->GetName(), QStringLiteral("QvSelec"));
  EXPECT_NE(d2->GetName(), d1->GetName());
  // The dialogs go before the form that owns them: an owner destroys the components it still has,
  // and the unique_ptrs would then delete them again. The application lets go of the form before
  // it is destroyed at the end of the test.
  d2.reset();
  d1.reset();
  app.SetMainForm(nullptr);
}

}  // namespace dialogue_selec_test
