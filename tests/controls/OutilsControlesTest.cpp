// The control routines: the focus given only to a visible, enabled control; the owner of a new
// dialog found over the main form; controls stacked from an edge in the given order with their
// tab orders; the size of a container's content.
#include <gtest/gtest.h>

#include <memory>

#include "controls/outils/I_ClientRectAtypique.h"
#include "controls/outils/OutilsControles.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace outils_controles_test {
using OutilsControles = outils::TestFiches;

// Each refusal row breaks one condition: the button hidden, the button disabled, or its parent
// panel hidden while the button itself stays visible and enabled. The return value and Focused()
// must agree in every row.
TEST_F(OutilsControles, LeFocusNestDonneQuAUnControleVisibleEtActif) {
  TForm fiche(nullptr);
  fiche.SetBounds(20, 20, 300, 200);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  auto *bouton = new TButton(&fiche);
  bouton->SetParent(panneau);
  fiche.Show();
  struct TCas {
    const char *Nom;
    bool Visible, Actif, PanneauVisible, Attendu;
  };
  // The row that succeeds has to stay last: the check after the loop relies on the button still
  // holding the focus.
  for (const TCas &c :
       {TCas{"cache", false, true, true, false}, TCas{"inactif", true, false, true, false},
        TCas{"parent cache", true, true, false, false},
        TCas{"visible et actif", true, true, true, true}}) {
    SCOPED_TRACE(c.Nom);
    // Every row starts with no active control, so a focus seen below can only come from this row's
    // call.
    fiche.SetActiveControl(nullptr);
    bouton->SetVisible(c.Visible);
    bouton->SetEnabled(c.Actif);
    panneau->SetVisible(c.PanneauVisible);
    EXPECT_EQ(DonnerLeFocus(bouton), c.Attendu);
    EXPECT_EQ(bouton->Focused(), c.Attendu);
  }
  EXPECT_TRUE(DonnerLeFocus(bouton)) << "a focused control keeps it";
  // A refusal is a plain false: no row may leave an entry in the fixture's exceptions list.
  EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(u'\n').toStdString();
}

TEST_F(OutilsControles, LaBoiteNouvelleAppartientAuDialogueModalSinonALaFichePrincipale) {
  auto *principale = new TForm(&app);
  principale->SetBounds(20, 20, 400, 300);
  app.SetMainForm(principale);
  principale->Show();
  EXPECT_EQ(ObtenirFichePremierPlan(nullptr), principale);

  auto *dialogue = new TForm(&app);
  dialogue->SetBounds(60, 60, 200, 150);
  auto *autre = new TForm(&app);  // shown, not modal: never an owner
  autre->SetBounds(100, 100, 120, 100);
  // Declared outside the handler, which fills them by reference while the dialog runs; they are
  // checked once ShowModal has returned.
  TCustomForm *pendant = nullptr, *sansLuiMeme = nullptr;
  TTimer minuterie;
  minuterie.SetInterval(10);
  // ShowModal blocks its caller, so the questions about an open dialog are asked from a timer that
  // ticks inside the modal loop.
  minuterie.SetOnTimer([&] {
    // One tick is enough: stopping the timer first keeps the handler from running again.
    minuterie.SetEnabled(false);
    // Shown after the dialog, so the most recently shown form is precisely the one that must not
    // be chosen.
    autre->Show();
    pendant = ObtenirFichePremierPlan(nullptr);
    sansLuiMeme = ObtenirFichePremierPlan(dialogue);
    // Ends the modal loop; without it ShowModal would not return and the test would hang.
    dialogue->SetModalResult(mrOk);
  });
  minuterie.SetEnabled(true);
  EXPECT_EQ(dialogue->ShowModal(), mrOk);
  EXPECT_EQ(pendant, dialogue);
  EXPECT_EQ(sansLuiMeme, principale) << "the excluded form never answers";
  EXPECT_EQ(ObtenirFichePremierPlan(nullptr), principale) << "the dialog closed";
}

TEST_F(OutilsControles, LesControlesSEmpilentDepuisLeBordDansLOrdreDonne) {
  TForm fiche(nullptr);
  fiche.SetBounds(20, 20, 300, 200);
  fiche.GetPadding().SetBottom(5);
  // ATaille serves as width and height, so it is the button's thickness whichever edge it is
  // aligned to.
  auto bouton = [&](TAlign AAlign, int ATaille) {
    auto *b = new TButton(&fiche);
    b->SetParent(&fiche);
    b->SetBounds(0, 0, ATaille, ATaille);
    b->SetAlign(AAlign);
    return b;
  };
  TButton *a = bouton(alBottom, 20);
  TButton *b = bouton(alBottom, 30);
  b->SetAlignWithMargins(true);  // margins of 3
  // The starting tab orders are the reverse of the first list given below, so the values checked
  // afterwards prove that the call rewrote them.
  a->SetTabOrder(0);
  b->SetTabOrder(1);
  // With H for this height, {b, a} puts b's bottom at H-5-3 = H-8 and its top at H-38; a then ends
  // at H-41, above b's margin, and starts at H-61, the value returned.
  const int hauteur = fiche.GetClientHeight();
  // A, then B above it: B lies above A whatever their order of creation.
  EXPECT_EQ(OrdonnerControles({b, a}), hauteur - 5 - 30 - 6 - 20);
  EXPECT_EQ(b->GetTop() + b->GetHeight() + 3, hauteur - 5);
  EXPECT_EQ(a->GetTop() + a->GetHeight(), b->GetTop() - 3);
  EXPECT_EQ(a->GetTabOrder(), 1);
  EXPECT_EQ(b->GetTabOrder(), 0);
  // The result is the outer edge of the last control, margin included: a covers H-25 to H-5, b
  // covers H-58 to H-28, and b's top margin brings the result to H-61.
  EXPECT_EQ(OrdonnerControles({a, b}), hauteur - 5 - 20 - 36);
  EXPECT_LT(b->GetTop(), a->GetTop()) << "A, B: B ends above A";
  EXPECT_EQ(a->GetTop() + a->GetHeight(), hauteur - 5);

  TButton *gauche = bouton(alLeft, 40);
  // Kept to show that a refused list, which returns 0, moves nothing.
  const int hautA = a->GetTop();
  EXPECT_EQ(OrdonnerControles({a, gauche}), 0) << "mixed alignments";
  EXPECT_EQ(OrdonnerControles({bouton(alClient, 10)}), 0) << "client alignment";
  EXPECT_EQ(OrdonnerControles({}), 0);
  EXPECT_EQ(a->GetTop(), hautA) << "left untouched";
}

// A container laying its children out below a caption band.
class TConteneurAtypique : public TCustomControl, public IClientRectAtypique {
 public:
  using TCustomControl::TCustomControl;
  // The interface methods are stubs: no other interface is offered and nothing is counted, the
  // control's lifetime being that of its owner.
  HRESULT QueryInterface(const TGUID &, void **) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // The client area starts 15 pixels down: a control 300 high leaves 285 for its children.
  void GetClientRectAtypique(TRect &ARect) override {
    ARect = Rect(0, 15, GetWidth(), GetHeight());
  }
};

TEST_F(OutilsControles, LaTailleDuContenuSuitLesAlignementsEtLesEnfantsLibres) {
  TForm fiche(nullptr);
  fiche.SetBounds(20, 20, 600, 400);
  auto enfant = [&](TWinControl *AParent, TAlign AAlign, const TRect &ABornes) {
    auto *p = new TPanel(&fiche);
    p->SetParent(AParent);
    p->SetBoundsRect(ABornes);
    p->SetAlign(AAlign);
    return p;
  };
  // Aligned children fill their container: their content is its size, margins included.
  TPanel *conteneur = enfant(&fiche, alNone, Rect(0, 0, 500, 300));
  // Without a bevel the children get the whole 500 by 300.
  conteneur->SetBevelOuter(bvNone);
  enfant(conteneur, alTop, Rect(0, 0, 100, 20));
  enfant(conteneur, alBottom, Rect(0, 0, 120, 30))->SetAlignWithMargins(true);
  enfant(conteneur, alLeft, Rect(0, 0, 40, 50));
  // The bounds given here are overridden by the alignment: the panel takes what is left, 500-40 =
  // 460 wide and 300-20-36 = 244 high.
  TPanel *client = enfant(conteneur, alClient, Rect(0, 0, 70, 60));
  TSize t;
  CalculerTailleContenu(conteneur, false, t);
  EXPECT_EQ(t.cx, 500);
  EXPECT_EQ(t.cy, 300);
  // A child container whose own content is wider counts with it only when recursive.
  enfant(client, alNone, Rect(0, 0, 700, 10));
  CalculerTailleContenu(conteneur, false, t);
  EXPECT_EQ(t.cx, 500);
  // Recursion replaces the client panel's own 460 by its content's 700, hence 40+700 = 740.
  CalculerTailleContenu(conteneur, true, t);
  EXPECT_EQ(t.cx, 740) << "the left side and the client's content";

  auto *atypique = new TConteneurAtypique(&fiche);
  atypique->SetParent(&fiche);
  atypique->SetBounds(0, 0, 300, 300);
  atypique->GetPadding().SetLeft(4);
  // A free child counts by its far corner: right side 60, and bottom 140 less the 15 of the
  // caption band, 125.
  enfant(atypique, alNone, Rect(10, 100, 60, 140));
  CalculerTailleContenu(atypique, false, t);
  EXPECT_EQ(t.cx, 60);
  EXPECT_EQ(t.cy, 125) << "the free child's bottom less the client offset";
  CalculerTailleContenuAvecMarges(atypique, false, t);
  EXPECT_EQ(t.cx, 64) << "with the padding";
}
}  // namespace outils_controles_test
