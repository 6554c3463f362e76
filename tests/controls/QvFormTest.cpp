// The base form and the skinned form: Position values folded, border rules, Escape closing after
// the form's own key handler, the close without confirmation until the next show, one
// post-resize after a burst of size changes, PlacerEn after the show kept inside the work area,
// and the skin data given by the registered skin service.
#include <gtest/gtest.h>

#include <memory>

#include "controls/fiches/QvSkinForm.h"
#include "controls/skin/ImplGestionSkin.h"
#include "controls/skin/QvSkinData.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/OptionsDynamiques.h"
#include "platform/vcl/boucle/ExtCtrls.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_form_test {
using QvForm = outils::TestFiches;

// Exercises the base form and its skinned variant through their properties, real shows and closes,
// and the shared extension dictionary. Tests of plain properties use forms on the stack that are
// never shown, while shown forms are allocated with the application or another form as owner.
// Where the form defers work, a test turns the event loop until a condition holds or acts from a
// timer inside a modal loop. The last two tests register a service in the global dictionary and
// must remove it by its IID, or later tests would find it.
TEST_F(QvForm, LesPositionsParDefautDeviennentConcues) {
  TQvForm f(nullptr);
  EXPECT_EQ(f.GetPosition(), poDesigned);
  const std::pair<TPosition, TPosition> cas[] = {
      {poDefault, poDesigned},          {poDefaultPosOnly, poDesigned},
      {poDefaultSizeOnly, poDesigned},  {poDesktopCenter, poScreenCenter},
      {poScreenCenter, poScreenCenter}, {poOwnerFormCenter, poOwnerFormCenter}};
  for (const auto &[donnee, gardee] : cas) {
    f.SetPosition(donnee);
    EXPECT_EQ(f.GetPosition(), gardee) << donnee;
  }
}

TEST_F(QvForm, LaBordureSuitResizeableSansBordureEtMaximiser) {
  TQvForm f(nullptr);
  EXPECT_EQ(f.GetBorderStyle(), bsSingle);
  // Asking for the maximise box is remembered even while it cannot show: SetResizeable alone makes
  // it appear below.
  f.SetMaximiser(true);
  EXPECT_FALSE(f.GetBorderIcons().Contains(biMaximize)) << "not resizeable: no maximise box";
  f.SetResizeable(true);
  EXPECT_EQ(f.GetBorderStyle(), bsSizeable);
  EXPECT_TRUE(f.GetBorderIcons().Contains(biMaximize));
  EXPECT_FALSE(f.GetBorderIcons().Contains(biMinimize));
  f.SetSansBordure(true);
  EXPECT_EQ(f.GetBorderStyle(), bsNone);
  // The change made while borderless is stored, not lost. When the border comes back it is
  // bsSingle, not the bsSizeable in force before it was removed.
  f.SetResizeable(false);
  EXPECT_EQ(f.GetBorderStyle(), bsNone) << "nothing while borderless";
  f.SetSansBordure(false);
  EXPECT_EQ(f.GetBorderStyle(), bsSingle) << "the border Resizeable implies";
}

TEST_F(QvForm, EchapFermeApresLeGestionnaireDeLaFiche) {
  auto *f = new TQvForm(&app);
  f->SetBounds(40, 40, 300, 200);
  QStringList journal;
  // The handler leaves Key as it is, so Escape goes on to the form's own handling and closes it.
  f->OnKeyDown = [&](TComponent *, Word &Key, TShiftState) {
    if (Key == VK_ESCAPE) journal << QStringLiteral("touche");
  };
  f->OnClose = [&](TComponent *, TCloseAction &) { journal << QStringLiteral("fermeture"); };
  f->Show();
  outils::Touche(f, Qt::Key_Escape);
  // The order of the journal is the point: the form's key handler runs before the close.
  EXPECT_EQ(journal, (QStringList{"touche", "fermeture"}));
  EXPECT_FALSE(f->GetVisible());
}

TEST_F(QvForm, LaFermetureSansConfirmationDureJusquAuProchainAffichage) {
  auto *f = new TQvForm(&app);
  f->SetBounds(40, 40, 300, 200);
  int questions = 0;
  // This handler refuses every close, so a form that does close proves the question was never
  // asked.
  f->OnCloseQuery = [&](TComponent *, bool &APeut) {
    ++questions;
    APeut = false;
  };
  f->Show();
  f->SetFermetureSansConfirmation(true);
  f->Close();
  EXPECT_FALSE(f->GetVisible()) << "closed without the question";
  EXPECT_EQ(questions, 0);
  f->Show();
  EXPECT_FALSE(f->GetFermetureSansConfirmation()) << "cleared by the show";
  f->Close();
  // With the flag cleared by the show, the question is asked again and its refusal keeps the form
  // open.
  EXPECT_TRUE(f->GetVisible());
  EXPECT_EQ(questions, 1);
  // Set again so that the last Close gets past the refusing handler and the form does not stay
  // open.
  f->SetFermetureSansConfirmation(true);
  f->Close();
}

TEST_F(QvForm, PlusieursChangementsDeTailleDonnentUnSeulPostResize) {
  auto *f = new TQvForm(&app);
  f->SetBounds(40, 40, 300, 200);
  f->Show();
  // Lets the post-resize caused by the first show run out, so that it is not counted with the
  // burst.
  ASSERT_TRUE(TournerJusqua([&] { return !f->PostResizeEnAttente(); }));
  int appels = 0;
  f->OnPostResize = [&](TComponent *) { ++appels; };
  // The loop does not turn between the three widths, so the count is still 0 after them and the
  // single deferred call covers all three.
  for (int largeur : {310, 320, 330}) f->SetWidth(largeur);
  EXPECT_EQ(appels, 0);
  ASSERT_TRUE(TournerJusqua([&] { return appels > 0; }));
  EXPECT_EQ(appels, 1);
  EXPECT_FALSE(f->PostResizeEnAttente());
}

TEST_F(QvForm, PlacerEnApresLAffichageDeplaceALInterieurDeLaZone) {
  auto *f = new TQvForm(&app);
  f->SetBounds(40, 40, 300, 200);
  f->Show();
  const TRect zone = f->GetMonitor().WorkareaRect;
  // The corner asked leaves 100 by 50 px for a form of 300 by 200, so it is moved back by 200 px
  // across and 150 px up to end on the area's edges.
  f->PlacerEn(TPoint(zone.Right - 100, zone.Bottom - 50));
  EXPECT_EQ(f->GetLeft(), zone.Right - 300);
  EXPECT_EQ(f->GetTop(), zone.Bottom - 200);
  // Here the whole form fits, so the corner is taken as asked.
  f->PlacerEn(TPoint(zone.Left + 10, zone.Top + 20));
  EXPECT_EQ(f->GetLeft(), zone.Left + 10);
  EXPECT_EQ(f->GetTop(), zone.Top + 20);
}

TEST_F(QvForm, UneFicheCentreeSurSonProprietaireSeCentreSurLeDialogueModalDevantElle) {
  auto *principale = new TQvForm(&app);
  principale->SetBounds(20, 20, 700, 500);
  app.SetMainForm(principale);
  principale->Show();
  auto *dialogue = new TQvForm(&app);
  dialogue->SetBounds(400, 300, 300, 200);
  // With the dialog standing at (400, 300), centring on it gives (500, 360); centring on the owner
  // at (20, 20) would give (320, 230). The two results cannot be confused.
  auto *fiche = new TQvForm(principale);  // owned by another form than the dialog
  fiche->SetBounds(0, 0, 100, 80);
  fiche->SetPosition(poOwnerFormCenter);
  // ShowModal does not return until the dialog ends, so the form has to be shown from a timer that
  // fires inside the modal loop.
  TTimer minuterie;
  minuterie.SetInterval(10);
  TRect bornesDialogue;  // where the modal dialog stands when the form shows
  minuterie.SetOnTimer([&] {
    // Stopped first, so that a turn of the loop during the show cannot run this handler again.
    minuterie.SetEnabled(false);
    // Read at this moment because the dialog may not stand at the bounds it was given before its
    // show.
    bornesDialogue = dialogue->GetBoundsRect();
    fiche->Show();
    dialogue->SetModalResult(mrOk);
  });
  minuterie.SetEnabled(true);
  EXPECT_EQ(dialogue->ShowModal(), mrOk);
  EXPECT_EQ(fiche->GetFicheReference(), dialogue);
  EXPECT_EQ(fiche->GetLeft(), bornesDialogue.Left + (300 - 100) / 2);
  EXPECT_EQ(fiche->GetTop(), bornesDialogue.Top + (200 - 80) / 2);
}

TEST_F(QvForm, LaFicheSkinneePrendLeSkinDuServiceEnregistre) {
  {
    TQvSkinForm sansService(nullptr);
    EXPECT_FALSE(sansService.IsInitialized()) << "no skin service: no skin data";
  }
  OptionsLibrairies().GestionThemesVCL.themeactif = false;
  ComPtr<IGestionSkin> service(Creer<TGestionSkin>(nullptr));
  auto &registre = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  registre.Ajouter(service);
  OptionsLibrairies().GestionThemesVCL.themeactif = true;
  // Built without an index, the form takes skin 1; the next one asks for skin 0 explicitly.
  TQvSkinForm un(nullptr);
  TQvSkinForm zero(nullptr, 0, QStringLiteral("Titre"));
  // Removed before the checks: the forms must still answer with the data they took when built, and
  // the local ComPtr keeps the service alive for the comparison.
  registre.SupprimerExtension(IGestionSkin::IID);
  EXPECT_EQ(un.GetQvSkinData(), service->GetSkinData(1));
  EXPECT_EQ(zero.GetQvSkinData(), service->GetSkinData(0));
  EXPECT_EQ(zero.GetCaption(), QStringLiteral("Titre"));
  EXPECT_TRUE(Supports<ISkinnable>(static_cast<IQvForm *>(&un))) << "both interfaces answer";
}
class TQvFormMonsieurFiche : public TObjetInterfacable, public IMonsieurFiche {
  INTERFACES_OBJET(TQvFormMonsieurFiche, TObjetInterfacable, IMonsieurFiche);

 public:
  TQvFormMonsieurFiche() : TObjetInterfacable(true) {}
  bool ExisteAide(const QString &) override { return false; }
  QString GetHintAide(const QString &) override { return {}; }
  void AfficherFiche(const QString &) override {}
  void AfficherAide(const QString &) override {}
};

TEST_F(QvForm, LeServiceDeFichesDAideNEstTrouveQueSIlEstEnregistre) {
  ComPtr<IMonsieurFiche> trouve;
  EXPECT_FALSE(TQvSkinForm::TryObtenirMonsieurFiche(trouve)) << "nothing registers it";
  // A failed lookup leaves the caller's pointer empty.
  EXPECT_FALSE(trouve);
  auto &registre = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  ComPtr<IMonsieurFiche> service = CreerInterface<IMonsieurFiche, TQvFormMonsieurFiche>();
  registre.Ajouter(service);
  EXPECT_TRUE(TQvSkinForm::TryObtenirMonsieurFiche(trouve));
  // The lookup must give back the registered object itself, not another one with the same
  // interface.
  EXPECT_EQ(trouve.get(), service.get());
  registre.SupprimerExtension(IMonsieurFiche::IID);
  EXPECT_FALSE(TQvSkinForm::TryObtenirMonsieurFiche(trouve));
}
}  // namespace qv_form_test
