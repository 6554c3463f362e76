// The dialog box base: the buttons' order and spacing, the answers of Escape and of each kind's
// button from inside the modal loop, the bar of an empty set, the content's minimum and maximum
// sizes at two DPIs, and the information button that leaves the dialog open.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/fiches/QvFrame.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_boite_de_dialogue_test {
// Drives a general dialog box through its modal loop and compares what ShowModal, GetResultat and
// the measured sizes give back. Dialogue builds and sizes a fresh box around contenu_. Because
// ShowModal blocks, a modal test first hands PendantBoucle the click or key to send, then calls
// ShowModal and reads the outcome from the box, which is hidden but still alive. The size tests
// never show the box, and the border test reads pixels from a copy of its surface.
class QvBoiteDeDialogue : public outils::TestFiches {
 protected:
  // A dialog around a plain 200 x 60 panel that it does not own (it goes with the dialog as
  // its child).
  std::unique_ptr<TQvBoiteDeDialogueGenerale> Dialogue(TQvBDBoutons boutons) {
    contenu_ = new TPanel(nullptr);
    contenu_->SetBounds(0, 0, 200, 60);
    auto d = std::make_unique<TQvBoiteDeDialogueGenerale>(nullptr, boutons, QStringLiteral("Titre"),
                                                          contenu_);
    d->SetLeft(40);
    d->SetTop(40);
    d->AjusterTaille(false);
    return d;
  }
  // The centre of a button, in its own client coordinates.
  static TPoint Centre(TQvButton *b) { return TPoint(b->GetWidth() / 2, b->GetHeight() / 2); }
  // Set anew by each Dialogue call and destroyed with that box, so it may be used only while the
  // latest box is alive.
  TPanel *contenu_ = nullptr;
};

TEST_F(QvBoiteDeDialogue, LesBoutonsSeSuiventDeDroiteAGaucheASixPixels) {
  struct TCas {
    TQvBDBoutons boutons;
    TQvBDBouton gauche, droite;
    QString texteGauche, texteDroite;
  };
  const TCas cas[] = {
      {{QvBYes, QvBNo}, QvBYes, QvBNo, QStringLiteral("&Oui"), QStringLiteral("&Non")},
      {{QvBCancel, QvBOK},
       QvBCancel,
       QvBOK,
       QStringLiteral("&Annuler"),
       QStringLiteral("&Valider")},
  };
  for (const TCas &c : cas) {
    auto d = Dialogue(c.boutons);
    d->SetClientWidth(400);
    TQvButton *g = d->GetBouton(c.gauche), *dr = d->GetBouton(c.droite);
    ASSERT_TRUE(g && dr);
    EXPECT_EQ(g->GetCaption(), c.texteGauche);
    EXPECT_EQ(dr->GetCaption(), c.texteDroite);
    EXPECT_EQ(dr->GetLeft() - (g->GetLeft() + g->GetWidth()), 6) << c.texteDroite.toStdString();
    EXPECT_EQ(d->GetPanelBoutons()->GetClientWidth() - (dr->GetLeft() + dr->GetWidth()), 6)
        << "the rightmost keeps 6 pixels to the edge as the dialog widens";
    EXPECT_LT(g->GetTabOrder(), dr->GetTabOrder());
  }
}

TEST_F(QvBoiteDeDialogue, EchapEtBoutonsRepondentLeResultatDeLeurGenre) {
  struct TCas {
    const char *nom;
    TQvBDBoutons boutons;
    TQvBDBouton clic;  // QvBAucun: Escape
    TModalResult attendu;
    TQvBDBouton resultat;
  };
  // The modal result and the kind are checked apart because they are not one to one: QvBFermer
  // answers mrOk, and QvBCreer closes the box with mrNone, so only GetResultat tells it from a
  // closing without a button. When both refusals are present, Escape takes QvBNoToAll rather than
  // QvBNo.
  const TCas cas[] = {
      {"oui-non, Echap", {QvBYes, QvBNo}, QvBAucun, mrNo, QvBNo},
      {"annuler-valider, Echap", {QvBCancel, QvBOK}, QvBAucun, mrCancel, QvBCancel},
      {"non pour tous avant non", {QvBNo, QvBNoToAll}, QvBAucun, mrNoToAll, QvBNoToAll},
      {"fermer, Echap", {QvBFermer}, QvBAucun, mrOk, QvBFermer},
      {"fermer, bouton", {QvBFermer}, QvBFermer, mrOk, QvBFermer},
      {"oui, bouton", {QvBYes, QvBNo}, QvBYes, mrYes, QvBYes},
      {"créer, bouton", {QvBCreer}, QvBCreer, mrNone, QvBCreer},
      {"suppression, bouton", {QvBSuppression, QvBCancel}, QvBSuppression, mrYes, QvBSuppression},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto d = Dialogue(c.boutons);
    TQvBoiteDeDialogueGenerale *boite = d.get();
    const TQvBDBouton clic = c.clic;
    outils::PendantBoucle([boite, clic] {
      ASSERT_TRUE(boite->GetVisible());
      if (clic == QvBAucun)
        outils::Touche(boite, Qt::Key_Escape);
      else
        outils::Clic(boite->GetBouton(clic), Centre(boite->GetBouton(clic)));
    });
    EXPECT_EQ(d->ShowModal(), c.attendu);
    EXPECT_EQ(d->GetResultat(), c.resultat);
    EXPECT_FALSE(d->GetVisible());
  }
}

TEST_F(QvBoiteDeDialogue, UnBoutonInfoLanceSonActionEtLaisseLeDialogueOuvert) {
  auto d = Dialogue({QvBInfo, QvBFermer});
  int actions = 0;
  TComponent *envoyeur = nullptr;
  d->SetActionBouton(QvBInfo, [&](TComponent *s) {
    ++actions;
    envoyeur = s;
  });
  TQvBoiteDeDialogueGenerale *boite = d.get();
  bool ouvertApresInfo = false;
  // The closing click is registered from inside the first action, after the information click, so
  // it can only run once that click has been sent. Had QvBInfo closed the box, ouvertApresInfo
  // would not become true.
  outils::PendantBoucle([&, boite] {
    outils::Clic(boite->GetBouton(QvBInfo), Centre(boite->GetBouton(QvBInfo)));
    outils::PendantBoucle([&, boite] {
      ouvertApresInfo = boite->GetVisible() && boite->GetFormState().Contains(fsModal);
      outils::Clic(boite->GetBouton(QvBFermer), Centre(boite->GetBouton(QvBFermer)));
    });
  });
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(envoyeur, d->GetBouton(QvBInfo));
  EXPECT_TRUE(ouvertApresInfo);
  EXPECT_EQ(d->GetResultat(), QvBFermer) << "the information button is never the result";
}

// An edit that keeps Escape for itself, as a list's search field or a dropped-down list does.
class TSaisieGardantEchap : public TEdit {
 public:
  using TEdit::TEdit;
  // CM_WANTSPECIALKEY asks a control whether it wants the key for itself. Answering 1 and
  // returning at once keeps TEdit from replacing the answer; with garde false the edit behaves as
  // usual.
  void WndProc(TMessage &Message) override {
    if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_ESCAPE && garde) {
      Message.Result = 1;
      return;
    }
    TEdit::WndProc(Message);
  }
  bool garde = false;
};

// Escape typed on a field of the box: the box answers it, unless the field claims the key.
TEST_F(QvBoiteDeDialogue, EchapReclameParLeChampNeFermePasLaBoite) {
  for (const bool garde : {false, true}) {
    SCOPED_TRACE(garde ? "claimed" : "not claimed");
    auto d = Dialogue({QvBCancel, QvBOK});
    auto *champ = new TSaisieGardantEchap(contenu_);
    champ->SetParent(contenu_);
    champ->SetBounds(10, 10, 150, 25);
    champ->garde = garde;
    TQvBoiteDeDialogueGenerale *boite = d.get();
    bool ouverte = false;
    // If the field claims Escape, the box stays open and nothing else would end the loop, so OK is
    // clicked and the answer is mrOk. If not, Escape has already closed the box with mrCancel and
    // no click is sent.
    outils::PendantBoucle([&, boite, champ] {
      champ->SetFocus();
      outils::Touche(champ, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
      ouverte = boite->GetVisible() && boite->GetModalResult() == mrNone;
      if (ouverte) outils::Clic(boite->GetBouton(QvBOK), Centre(boite->GetBouton(QvBOK)));
    });
    EXPECT_EQ(d->ShowModal(), garde ? mrOk : mrCancel);
    EXPECT_EQ(ouverte, garde);
  }
}

// The same box is shown twice. The second run has to start from a cleared result, or closing it
// would answer the mrYes left by the first.
TEST_F(QvBoiteDeDialogue, UneFermetureSansBoutonRepondZeroMemeApresUnPremierBouton) {
  auto d = Dialogue({QvBYes, QvBNo});
  TQvBoiteDeDialogueGenerale *boite = d.get();
  outils::PendantBoucle(
      [boite] { outils::Clic(boite->GetBouton(QvBYes), Centre(boite->GetBouton(QvBYes))); });
  ASSERT_EQ(d->ShowModal(), mrYes);
  outils::PendantBoucle([boite] { boite->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(d->ShowModal(), mrNone);
  EXPECT_EQ(d->GetResultat(), QvBAucun);
}

TEST_F(QvBoiteDeDialogue, UnJeuVideNAPasDeBarre) {
  auto d = Dialogue({});
  EXPECT_FALSE(d->GetPanelBoutons()->GetVisible());
  EXPECT_EQ(d->GetBouton(QvBOK), nullptr);
  const int bordure = d->GetBorderWidth();
  // The content's 60, the border on both sides and 15 fixed pixels; the bar adds 32 + 4. With a
  // border width of 0 that makes 75 without buttons and 111 with one.
  EXPECT_EQ(d->GetClientHeight(), 60 + 2 * bordure + 10 + 5);
  d->SetBoutons({QvBOK});
  d->AjusterTaille(false);
  EXPECT_EQ(d->GetClientHeight(), 60 + 2 * bordure + 10 + 5 + 32 + 4);
  EXPECT_GT(d->GetConstraints().GetMinWidth(), d->GetBouton(QvBOK)->GetWidth());
}

TEST_F(QvBoiteDeDialogue, LeMinimumDuContenuSuitLeDpi) {
  for (const auto &[gauche, largeur, hauteur] :
       {std::tuple{40, 450, 80}, std::tuple{1400, 675, 120}}) {
    auto d = Dialogue({QvBOK});
    // The left edge chooses the monitor and so the DPI, which is why it is set before the sizing.
    // At 1400 the scale is 1.5: the 450 x 80 minimum becomes 675 x 120 and the content's own width
    // goes from 200 to 300.
    d->SetBounds(gauche, 40, 300, 200);
    d->AjusterTaille(true);
    SCOPED_TRACE(d->GetCurrentPPI());
    EXPECT_EQ(d->GetTailleContenu().cx, d->GetCurrentPPI() == 96 ? 200 : 300)
        << "the content's own size is kept";
    EXPECT_EQ(contenu_->GetWidth(), largeur);
    EXPECT_EQ(contenu_->GetHeight(), hauteur);
  }
}

TEST_F(QvBoiteDeDialogue, UnContenuDeHauteurMaximaleEstCoupeACetteHauteur) {
  auto cadre = std::make_unique<TQvFrame>(nullptr);
  auto *enfant = new TPanel(cadre.get());
  enfant->SetParent(cadre.get());
  enfant->SetBounds(0, 0, 300, 500);
  cadre->GetConstraints().SetMaxHeight(200);
  TQvBoiteDeDialogueGenerale d(nullptr, {QvBOK}, QStringLiteral("Titre"), cadre.get());
  d.AjusterTaille(false);
  EXPECT_EQ(d.GetTailleContenu().cy, 500) << "the natural height of the children";
  EXPECT_EQ(cadre->GetHeight(), 200);
  EXPECT_EQ(TQvCustomBoiteDeDialogue::BoiteDeDialogueParente(enfant), &d);
  EXPECT_EQ(TQvCustomBoiteDeDialogue::BoiteDeDialogueParente(&d), nullptr);
  // The unique_ptr owns the frame, but a box takes its child controls with it. Being declared
  // last, d is destroyed first, so without this detachment the frame would be freed twice.
  cadre->SetParent(nullptr);
}

TEST_F(QvBoiteDeDialogue, ChaqueGenreDonneSonResultatModal) {
  // Indexed by the numeric value of TQvBDBouton, so a kind inserted in the middle shifts the
  // entries after it. A kind added without an entry would be compared with 0, which the language
  // gives to missing elements.
  const TModalResult attendus[NombreQvBDBoutons] = {0, 6, 14, 7, 13, 2, 1, 4, 1,
                                                    1, 1, 0,  0, 1,  1, 6, 0};
  for (int k = 0; k < NombreQvBDBoutons; ++k)
    EXPECT_EQ(TQvCustomBoiteDeDialogue::ModalResultDeBouton(static_cast<TQvBDBouton>(k)),
              attendus[k])
        << k;
}
TEST_F(QvBoiteDeDialogue, SansBordureLeDialogueGeneralSeCadreDeLaCouleurDeBordure) {
  const auto pixel = [](const TQvBoiteDeDialogueGenerale &d, TPoint client) {
    // The screen's origin in client coordinates is the client origin negated. Subtracting it gives
    // a screen position, and subtracting Left and Top a place in the window's copy: with Left 40
    // and a client area starting at 48, client x 0 becomes 0 + 48 - 40 = 8.
    const TPoint p = d.ScreenToClient(TPoint(0, 0));
    const QColor c =
        d.CopieSurface().pixelColor(client.X - p.X - d.GetLeft(), client.Y - p.Y - d.GetTop());
    // TColor keeps red in its lowest byte, unlike Qt's packed colours, so the channels are placed
    // one by one.
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
  };
  for (const TFormBorderStyle bord : {bsNone, bsSingle}) {
    auto d = Dialogue({QvBOK});
    d->SetBorderStyle(bord);
    d->Show();
    d->Repaint();
    const TColor coin = pixel(*d, TPoint(0, 0));
    const TColor milieu = pixel(*d, TPoint(0, d->GetClientHeight() / 2));
    if (bord == bsNone) {
      EXPECT_EQ(coin, ColorToRGB(CouleurBordure()));
      EXPECT_EQ(milieu, ColorToRGB(CouleurBordure()));
    } else {
      EXPECT_EQ(coin, ColorToRGB(d->GetColor())) << "a bordered dialog paints nothing extra";
    }
    d->Hide();
  }
}
}  // namespace qv_boite_de_dialogue_test
