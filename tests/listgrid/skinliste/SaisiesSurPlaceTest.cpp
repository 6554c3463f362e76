// In-place text and duration edits over a skinned list's grid, driven from inside their own
// loop: each step runs once the edit's loop turns and ends it with a key, a click elsewhere or a
// call from outside; what the call answers, the key that ended it, the form's key preview and the
// field's removal are checked afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/Times.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/saisie/SaisieDuree.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "tests/listgrid/grille/OutilsGrille.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/GestionMessageEnregistree.h"

using namespace Qt::StringLiterals;

namespace saisies_sur_place_test {

// Durations are counted in days, so an hour is 1/24 and a minute 1/1440: 8 * Heure is 8h00 and
// 90.0 / 1440 is 1h30.
constexpr double Heure = 1.0 / 24;

using testmessages::TGestionMessageEnregistree;

// An edit call blocks in a loop of its own until the edit ends, so a test first queues what will
// happen during the edit with Etape, then makes the call, and checks the outcome once it has
// returned. A call made without a queued step would have nothing to end it.
class SaisiesSurPlace : public outils::TestFiches {
 protected:
  SaisiesSurPlace() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    // Turned on so that the tests can see it go off while a field is open and come back
    // afterwards.
    fiche_->SetKeyPreview(true);
    liste_ = new TQvSkinListe(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 400, 380);
    autre_ = new TButton(fiche_.get());
    autre_->SetParent(fiche_.get());
    autre_->SetBounds(410, 10, 80, 24);
    fiche_->Show();
    outils_grille::AjouterColonnesGrille(Grille(), 3);
    Grille()->SetColCount(3);
    Grille()->SetRowCount(4);
    messages_ = Creer<TGestionMessageEnregistree>();
    messages_->Reponse = 1;
    // messages_ is a plain pointer used to read what was recorded; this reference is what keeps
    // the recorder alive for the fixture's lifetime.
    refMessages_ = messages_;
    auto pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(refMessages_);
    // The dictionary is shared by the whole process, hence the matching removal in the destructor.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(pile);
  }
  ~SaisiesSurPlace() override {
    // Both singletons outlive the fixture: a message extension or a current field left in them
    // would be found by the next test.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  }
  TVelmoListe *Grille() const { return liste_->GetGrille(); }

  // The in-place field the host holds now, nullptr when none.
  template <class T>
  static T *Champ(TComponent *AHote) {
    // The field is found as a component of its host, by its dynamic type. The same search
    // therefore serves twice: during the edit to reach the field, and after it to check that the
    // host no longer holds one.
    for (int i = 0; i < AHote->GetComponentCount(); ++i)
      if (auto *c = dynamic_cast<T *>(AHote->GetComponents(i))) return c;
    return nullptr;
  }
  void CliquerAilleurs() { outils::Clic(autre_, Point(10, 10)); }
  // A step run once the edit's loop turns; a step that fails ends the edit, so that the test
  // fails instead of waiting.
  static void Etape(std::function<void()> AEtape) {
    // The steps capture the test's locals by reference. That holds because they run while the edit
    // call is still blocking in the scope that declares those locals.
    outils::PendantBoucle([AEtape = std::move(AEtape)] {
      AEtape();
      // A failed ASSERT inside a step leaves that lambda alone, not the test, and the edit would
      // go on waiting for a key that the step never sent. A failed EXPECT does not count here: the
      // step runs on and ends the edit itself.
      if (::testing::Test::HasFatalFailure()) TSingletonGestionSaisies::SortirSiEnSaisie(true);
    });
  }

  // The test's next step, run from the loop once a message was shown.
  void ApresMessage(std::function<void()> AEtape) {
    // The recorder's hook does not run the step, it queues it, so that the message call can return
    // and the edit resume first. The hook stays in place for later messages until a test clears
    // it.
    messages_->ApresMessage = [AEtape](const TGestionMessageEnregistree::TMessage &) {
      outils::PendantBoucle(AEtape);
    };
  }

  // Owns the list and the button, which were created with it as owner; the raw pointers below must
  // not be deleted by hand.
  std::unique_ptr<TForm> fiche_;
  TQvSkinListe *liste_ = nullptr;
  TButton *autre_ = nullptr;
  TGestionMessageEnregistree *messages_ = nullptr;
  ComPtr<IGestionMessageSimple> refMessages_;
};

enum Fin { Entree, Tabulation, Echap, ClicAilleurs };

// A validating key is reported in touche, while Escape and a click leave tvAucune. A click
// elsewhere validates a changed text and cancels an unchanged one; each cancelled case hands back
// "ancien".
TEST_F(SaisiesSurPlace, UneSaisieDeCelluleFinitSelonLaToucheOuLeClic) {
  struct Cas {
    const char *nom;
    QString nouveau;
    Fin fin;
    // Matters in the last case: an emptied field differs from "ancien", so the click would count
    // as a change, but with this flag it cancels.
    bool annulerSiVide;
    bool resultat;
    TypeToucheDeValidation touche;
    TEtatSaisie etat;
    QString texte;
  } cas[] = {
      {"Entrée", u"neuf"_s, Entree, false, true, tvRetour, esValidationParClavier, u"neuf"_s},
      {"Tab", u"neuf"_s, Tabulation, false, true, tvTabulationAvant, esValidationParClavier,
       u"neuf"_s},
      {"Échap", u"neuf"_s, Echap, false, false, tvAucune, esAnnulation, u"ancien"_s},
      {"clic, changé", u"neuf"_s, ClicAilleurs, false, true, tvAucune, esValidationParClickAilleurs,
       u"neuf"_s},
      {"clic, inchangé", u"ancien"_s, ClicAilleurs, false, false, tvAucune, esAnnulation,
       u"ancien"_s},
      {"clic, vide", QString(), ClicAilleurs, true, false, tvAucune, esAnnulation, u"ancien"_s},
  };
  for (const auto &c : cas) {
    Etape([&] {
      auto *champ = Champ<TChampsSaisieSimple>(Grille());
      ASSERT_NE(champ, nullptr);
      EXPECT_FALSE(fiche_->GetKeyPreview()) << "the form must not see the field's keys";
      EXPECT_TRUE(champ->Focused());
      champ->SetText(c.nouveau);
      switch (c.fin) {
        case Entree:
          outils::Touche(champ, Qt::Key_Return);
          break;
        case Tabulation:
          outils::Touche(champ, Qt::Key_Tab);
          break;
        case Echap:
          outils::Touche(champ, Qt::Key_Escape);
          break;
        case ClicAilleurs:
          CliquerAilleurs();
          break;
      }
    });
    QString texte = u"ancien"_s;
    TypeToucheDeValidation touche = tvAucune;
    // Returns once the queued step has ended the edit. The final state stays readable in the
    // singleton afterwards, which the checks below rely on.
    const bool r = EditerCelluleListe(Grille(), 1, 2, {}, texte, touche, ToucheValidationDuree,
                                      c.annulerSiVide);
    EXPECT_EQ(r, c.resultat) << c.nom;
    EXPECT_EQ(touche, c.touche) << c.nom;
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), c.etat) << c.nom;
    EXPECT_EQ(texte, c.texte) << c.nom;
    EXPECT_TRUE(fiche_->GetKeyPreview()) << c.nom;
    EXPECT_EQ(Champ<TChampsSaisieSimple>(Grille()), nullptr) << c.nom;
    EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie()) << c.nom;
  }
}

TEST_F(SaisiesSurPlace, SurLaLigneDeCreationUnTexteInchangeEstValideEtTabVautEntree) {
  Grille()->SetEdTOptions(TEdTOptions{AvecCreation});
  Grille()->OrdreCreation().clear();
  Grille()->SequenceCreation(1);
  ASSERT_EQ(Grille()->GetModeEdition(), 4) << "the grid fills its creation row";
  // The creation row is the last of the fixed rows: with two fixed rows, it is row 1.
  const int ligne = Grille()->GetFixedRows() - 1;
  struct Cas {
    Fin fin;
    TEtatSaisie etat;
    TypeToucheDeValidation touche;
  } cas[] = {
      {ClicAilleurs, esValidationParClickAilleurs, tvAucune},
      {Tabulation, esValidationParClavier, tvRetour},
  };
  // Neither case touches the text. In an ordinary cell the same click would cancel and Tab would
  // answer tvTabulationAvant; here the click validates and Tab comes back as tvRetour.
  for (const auto &c : cas) {
    Etape([&] {
      auto *champ = Champ<TChampsSaisieSimple>(Grille());
      ASSERT_NE(champ, nullptr);
      if (c.fin == ClicAilleurs)
        CliquerAilleurs();
      else
        outils::Touche(champ, Qt::Key_Tab);
    });
    QString texte = u"même"_s;
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_TRUE(EditerCelluleListe(Grille(), 1, ligne, {}, texte, touche)) << int(c.fin);
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), c.etat) << int(c.fin);
    EXPECT_EQ(touche, c.touche) << int(c.fin);
    EXPECT_EQ(texte, u"même"_s);
  }
}

TEST_F(SaisiesSurPlace, UnChampVideAvecAnnulerSiVideIgnoreEntree) {
  Etape([&] {
    auto *champ = Champ<TChampsSaisieSimple>(Grille());
    ASSERT_NE(champ, nullptr);
    champ->SetText(QString());
    outils::Touche(champ, Qt::Key_Return);
    // The state is read inside the step, right after the key: still esInit, so the first Enter
    // left the edit open. The second one, on "z", ends it.
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit) << "Enter on empty goes on";
    champ->SetText(u"z"_s);
    outils::Touche(champ, Qt::Key_Return);
  });
  QString texte = u"a"_s;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(EditerCelluleListe(Grille(), 1, 1, {}, texte, touche, nullptr, true));
  EXPECT_EQ(texte, u"z"_s);
  EXPECT_EQ(touche, tvRetour);
}

TEST_F(SaisiesSurPlace, LeFiltreRemplaceOuRetireLesCaracteresTapes) {
  // The filter changes the character in place, and a null QChar drops it. Typed "b" gives "B" and
  // "1" vanishes; adding "c2d" by program then gives "BCD".
  const TypeProcKeyOverride majuscules = [](QChar &k) { k = k.isDigit() ? QChar() : k.toUpper(); };
  Etape([&] {
    // The field is looked for in the list, not in its grid, since the list is the control handed
    // to SaisirTexteSurControle.
    auto *champ = Champ<TChampsSaisieSimple>(liste_);
    ASSERT_NE(champ, nullptr);
    outils::Touche(champ, Qt::Key_B, Qt::NoModifier, u"b"_s);
    outils::Touche(champ, Qt::Key_1, Qt::NoModifier, u"1"_s);
    // A text set by program goes through the filter too, the caret kept.
    champ->SetText(champ->GetText() + u"c2d"_s);
    outils::Touche(champ, Qt::Key_Return);
  });
  QString texte;
  TypeToucheDeValidation touche = tvAucune;
  ASSERT_TRUE(
      SaisirTexteSurControle(liste_, TRect(10, 10, 110, 30), 20, true, majuscules, texte, touche));
  EXPECT_EQ(texte, u"BCD"_s);
}

TEST_F(SaisiesSurPlace, UneExceptionPendantLaSaisieLAnnuleEtRemetToutEnPlace) {
  // Throws at the first character typed, that is from inside the edit's loop. The call must turn
  // this into a false answer and the esError state instead of letting it through.
  const TypeProcKeyOverride enEchec = [](QChar &) { throw std::runtime_error("filtre en échec"); };
  Etape([&] {
    auto *champ = Champ<TChampsSaisieSimple>(Grille());
    ASSERT_NE(champ, nullptr);
    outils::Touche(champ, Qt::Key_A, Qt::NoModifier, u"a"_s);
  });
  auto *gestionnaire = &app.OnException;
  QString texte = u"avant"_s;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(EditerCelluleListe(Grille(), 1, 1, enEchec, texte, touche));
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esError);
  EXPECT_EQ(texte, u"avant"_s);
  EXPECT_TRUE(fiche_->GetKeyPreview());
  EXPECT_EQ(Champ<TChampsSaisieSimple>(Grille()), nullptr);
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(exceptions.size(), 1) << "shown the way the application does";
  EXPECT_TRUE(exceptions.front().contains(u"filtre en échec"_s));
  // The application's own handler is back.
  app.OnException(std::runtime_error("après"));
  // The direct call adds a second entry to the one recorded during the edit, so the fixture's
  // handler is the one that answers again.
  EXPECT_EQ(exceptions.size(), 2);
  EXPECT_EQ(gestionnaire, &app.OnException);
}

TEST_F(SaisiesSurPlace, UneDureeHorsLimitesEstSignaleeEtLaSaisieReprend) {
  struct Cas {
    TypeOptionsSaisieDuree options;
    QString message;
  } cas[] = {
      {{}, u"La durée doit être comprise entre 0h00 et 24h00."_s},
      {{SD_TraitementHeure}, u"L'heure doit être comprise entre 0h00 et 24h00"_s},
  };
  for (const auto &c : cas) {
    messages_->Messages.clear();
    // Declared outside the step because the follow-up step, run after the first has returned, acts
    // on the same field.
    TChampsSaisieDuree *vu = nullptr;
    QString texteApresMessage;
    Etape([&] {
      vu = Champ<TChampsSaisieDuree>(liste_);
      ASSERT_NE(vu, nullptr);
      vu->SetText(u"25:00"_s);
      // Set before Enter is sent, since that key is what brings up the message.
      ApresMessage([&] {
        texteApresMessage = vu->GetText();
        // The hook refers to this iteration's locals, so it must not survive into the next one.
        messages_->ApresMessage = nullptr;
        outils::Touche(vu, Qt::Key_Escape);
      });
      outils::Touche(vu, Qt::Key_Return);
    });
    TypeToucheDeValidation touche = tvAucune;
    // Within the bounds of 0 and 1 day passed below, unlike the 25:00 typed in the step. It also
    // gives the text that comes back after the message: 8h00, or 08h00 with SD_TraitementHeure.
    TypeDuree duree = 8 * Heure;
    EXPECT_FALSE(
        SaisirDureeSurControle(liste_, TRect(10, 10, 110, 30), touche, 0, 1, 0, duree, c.options));
    ASSERT_EQ(messages_->Textes().size(), 1);
    EXPECT_EQ(messages_->Textes().front(), c.message);
    EXPECT_EQ(texteApresMessage, c.options.Contains(SD_TraitementHeure) ? u"08h00"_s : u"8h00"_s)
        << "editing goes on from the initial text";
    // An Escape leaves 0 here, not the initial 8h00, whereas a cancelled text edit keeps its text.
    EXPECT_EQ(duree, 0);
  }
}

TEST_F(SaisiesSurPlace, UneDureeValideeParTabulationRendSaValeur) {
  Etape([&] {
    auto *champ = Champ<TChampsSaisieDuree>(liste_);
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->GetAlignment(), taRightJustify);
    champ->SetText(u"1h15"_s);
    outils::Touche(champ, Qt::Key_Tab);
  });
  TypeToucheDeValidation touche = tvAucune;
  TypeDuree duree = 0;
  EXPECT_TRUE(SaisirDureeSurControle(liste_, TRect(10, 10, 110, 30), touche, 0, 1, 0, duree, {}));
  // 1h15 is 75 minutes, about 0.052 day; a tolerance is used because the value is a floating-point
  // fraction of a day.
  EXPECT_NEAR(duree, 75.0 / 1440, 1e-9);
  EXPECT_EQ(touche, tvTabulationAvant);
  EXPECT_TRUE(messages_->Textes().isEmpty());
}

TEST_F(SaisiesSurPlace, UneSaisieOuverteRefuseUneSaisieDeDuree) {
  // Starts at true so that the false checked below can only come from the refused call.
  bool seconde = true;
  Etape([&] {
    TypeToucheDeValidation t = tvAucune;
    TypeDuree d = 0;
    seconde = SaisirDureeSurControle(liste_, TRect(0, 0, 50, 20), t, 0, 1, 0, d, {});
  });
  QString texte = u"x"_s;
  TypeToucheDeValidation touche = tvAucune;
  // The step sends neither key nor click, yet this call returns, with the state of a cancelled
  // edit.
  SaisirTexteSurControle(liste_, TRect(10, 10, 110, 30), 0, true, {}, texte, touche);
  EXPECT_FALSE(seconde);
  EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esAnnulation)
      << "ended from outside with the text unchanged";
}

TEST_F(SaisiesSurPlace, LeTexteInitialDUneDureeSuitSesOptions) {
  struct Cas {
    TypeOptionsSaisieDuree options;
    // Both in days. With SD_EnSequence the text is their quotient: 110 minutes over 55 gives 2.00.
    // Without it, 90.4 minutes are shown to the nearest minute, 1h30, and in hundredths 90 minutes
    // are 1.5 hours.
    TypeDuree duree, sequence;
    QString texte;
  } cas[] = {
      {{}, 90.0 / 1440, 0, u"1h30"_s},
      {{}, 90.4 / 1440, 0, u"1h30"_s},
      {{SD_EnCentieme}, 90.0 / 1440, 0, u"1"_s + Times_SeparateurDecimal() + u"50"_s},
      {{SD_TraitementHeure}, 9.5 * Heure, 0, u"09h30"_s},
      {{SD_EnSequence}, 110.0 / 1440, 55.0 / 1440, u"2.00"_s},
      // A sequence shorter than half a minute does not count: minutes instead.
      {{SD_EnSequence}, 110.0 / 1440, 0.2 / 1440, u"1h50"_s},
      {{SD_AutoriserValeurIndefinie}, DureeIndefinie(), 0, QString()},
      {{}, DureeIndefinie(), 0, u"0h00"_s},
  };
  TFormatSettings &r = FormatSettings();
  const QChar ancien = r.DecimalSeparator;
  // The settings are global, so the separator is fixed for the literal "2.00" and put back after
  // the loop. The loop uses EXPECT alone, so a failing case still reaches that line.
  r.DecimalSeparator = u'.';
  for (const auto &c : cas) {
    // Built without owner or host: the text is computed without opening an edit.
    TChampsSaisieDuree champ(nullptr, 0, 1, c.sequence, c.options);
    EXPECT_EQ(champ.TexteInitial(c.duree), c.texte) << c.texte.toStdString();
  }
  r.DecimalSeparator = ancien;
}

TEST_F(SaisiesSurPlace, UnHoteLibereEnCoursDeSaisieLAnnuleSansRienToucher) {
  enum Saisie { Texte, Duree };
  enum Libere { LaListe, SaFiche };
  struct Cas {
    const char *nom;
    Saisie saisie;
    Libere libere;
  } cas[] = {
      {"texte, liste libérée", Texte, LaListe},
      {"durée, liste libérée", Duree, LaListe},
      {"texte, fiche libérée", Texte, SaFiche},
      {"durée, fiche libérée", Duree, SaFiche},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // A form of its own, so that freeing it leaves the fixture's.
    auto *fiche = new TForm(nullptr);
    fiche->SetBounds(60, 60, 300, 200);
    fiche->SetKeyPreview(true);
    auto *liste = new TQvSkinListe(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 280, 180);
    fiche->Show();
    outils_grille::AjouterColonnesGrille(liste->GetGrille(), 2);
    liste->GetGrille()->SetColCount(2);
    liste->GetGrille()->SetRowCount(3);
    // The host is destroyed while the edit call is still on the stack, so on its return that call
    // must not touch the field, the grid or the form.
    Etape([&] {
      ASSERT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esInit);
      if (c.libere == LaListe)
        delete liste;
      else
        delete fiche;
    });
    // touche and r start at the opposite of what is expected, so the checks prove that the call
    // wrote them. texte and duree must on the contrary come back as given, even the duration that
    // an Escape would set to 0.
    TypeToucheDeValidation touche = tvRetour;
    bool r = true;
    QString texte = u"ancien"_s;
    TypeDuree duree = 0.5;
    if (c.saisie == Texte)
      r = EditerCelluleListe(liste->GetGrille(), 1, 1, {}, texte, touche);
    else
      r = SaisirDureeSurControle(liste->GetGrille(), TRect(5, 5, 80, 25), touche, 0, 1, 0, duree,
                                 {});
    EXPECT_FALSE(r);
    EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esAnnulation);
    EXPECT_EQ(touche, tvAucune);
    EXPECT_EQ(texte, u"ancien"_s);
    EXPECT_EQ(duree, 0.5);
    EXPECT_TRUE(fiche_->GetKeyPreview()) << "the other form keeps its key preview";
    // In the other cases the step has already deleted the form: reading or deleting it here would
    // use freed memory.
    if (c.libere == LaListe) {
      EXPECT_TRUE(fiche->GetKeyPreview()) << "the host's form got its key preview back";
      delete fiche;
    }
    // A new edit opens as usual.
    Etape([&] {
      auto *champ = Champ<TChampsSaisieSimple>(Grille());
      ASSERT_NE(champ, nullptr);
      outils::Touche(champ, Qt::Key_Return);
    });
    QString autre = u"x"_s;
    // Succeeds only if the freed edit left no open state behind, since a second edit is refused
    // while one is open.
    EXPECT_TRUE(EditerCelluleListe(Grille(), 1, 1, {}, autre, touche));
  }
}

}  // namespace saisies_sur_place_test
