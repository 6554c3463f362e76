// The language choice form in this process: the list with the running language selected, the
// "Valider" button following the selection, what validating records in the user's hive and says,
// cancelling that records nothing, and a hive that cannot be written. The road through a real
// program started twice is in tests/apps (ChoixLangueLanceurTest.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "admin/langues/ChoixLangue.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace choix_langue_test {

using namespace Qt::StringLiterals;
using testmessages::TGestionMessageEnregistree;

TypeDefinitionLangue Langue(uint16_t AId, const QString &ADescription, bool AActif) {
  TypeDefinitionLangue d;
  d.IdLangue = AId;
  d.Description = ADescription;
  d.Actif = AActif;
  return d;
}

class ChoixLangue : public outils::TestFiches {
 protected:
  void SetUp() override {
    // The boxes go through the program's simple messages; the toolkit's own box would be a
    // fault, which this records too.
    app.FonctionMessageBox = [this](const QString &ATexte, const QString &, unsigned) {
      boitesToolkit_ << ATexte;
      return IDOK;
    };
    messages_ = ComPtr<TGestionMessageEnregistree>(Creer<TGestionMessageEnregistree>());
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                ComPtr<IGestionMessageSimple>(messages_.get())));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
        CreerInterface<IInformationApplication, TInformationApplication>(
            u"ABC"_s, Byte(0), FRANCE, Byte(1), TypeVersion{1, 0, 0, 1}, GAI_Monoposte,
            PQV_DOZOREVIZAQO));
    Effacer();
  }
  void TearDown() override {
    EXPECT_TRUE(boitesToolkit_.isEmpty()) << boitesToolkit_.join(u'\n').toStdString();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
    Effacer();
  }
  static void Effacer() {
    TRegistry r(KEY_ALL_ACCESS);
    r.SetRootKey(HKEY_CURRENT_USER);
    if (r.OpenKey(u"\\Software\\Velmo\\Locales"_s, false)) r.DeleteValue(NomFichierProgramme());
  }
  // The language recorded for this program, 0 when none.
  static uint16_t Enregistree() {
    uint16_t l = 0;
    return LireLangueDuRegistre(false, NomFichierProgramme(), l) ? l : 0;
  }
  // Shows AFiche modally with AEtape run on it once it is up; its result.
  TModalResult Montrer(TFicheChoixLangue &AFiche, std::function<void()> AEtape) {
    outils::PendantBoucle([this, &AFiche, AEtape = std::move(AEtape)] {
      AEtape();
      if (AFiche.GetModalResult() == mrNone) AFiche.SetModalResult(mrAbort);
    });
    return AFiche.ShowModal();
  }
  const TypeDefinitionsLangues langues_{Langue(1036, u"Français"_s, false),
                                        Langue(1033, u"English"_s, true),
                                        Langue(1031, u"Deutsch"_s, false)};
  ComPtr<TGestionMessageEnregistree> messages_;
  QStringList boitesToolkit_;
};

TEST_F(ChoixLangue, LaListeMontreLaLangueActiveEtValiderSuitLaSelection) {
  struct Cas {
    const char *nom;
    TypeDefinitionsLangues langues;
    int selection;
  } cas[] = {
      {"anglais actif", langues_, 1},
      {"aucune active",
       {Langue(1036, u"Français"_s, false), Langue(1033, u"English"_s, false)},
       -1},
      {"aucune langue", {}, -1},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TFicheChoixLangue fiche(nullptr, c.langues);
    EXPECT_EQ(fiche.GetCaption(), u"Choix de la langue de l'application"_s);
    EXPECT_EQ(fiche.BtnValider->GetCaption(), u"&Valider"_s);
    EXPECT_EQ(fiche.BtnAnnuler->GetCaption(), u"&Annuler"_s);
    EXPECT_EQ(fiche.LabelExplication->GetCaption(),
              u"Choisissez la langue dans laquelle vous souhaitez exécuter "_s +
                  fiche.GetNomApplication());
    EXPECT_FALSE(fiche.GetNomApplication().isEmpty());
    // The explanation, then the list's and the buttons' panels, fill the form.
    EXPECT_EQ(fiche.GetClientHeight(),
              fiche.LabelExplication->GetTop() + fiche.LabelExplication->GetHeight() +
                  fiche.LabelExplication->GetMargins().GetBottom() +
                  fiche.PanelLangues->GetHeight() + fiche.PanelBoutons->GetHeight());
    ASSERT_EQ(fiche.CBLangues->GetItems()->GetCount(), static_cast<int>(c.langues.size()));
    for (size_t i = 0; i < c.langues.size(); ++i)
      EXPECT_EQ(fiche.CBLangues->GetItems()->Get(static_cast<int>(i)), c.langues[i].Description);
    EXPECT_EQ(fiche.CBLangues->GetItemIndex(), c.selection);
    EXPECT_EQ(fiche.BtnValider->GetEnabled(), c.selection >= 0);
    // The user picks the first language: "Valider" is enabled exactly then.
    outils::Touche(fiche.CBLangues, Qt::Key_Up);
    EXPECT_EQ(fiche.BtnValider->GetEnabled(), !c.langues.empty());
    if (!c.langues.empty()) {
      ASSERT_NE(fiche.LangueChoisie(), nullptr);
      EXPECT_EQ(fiche.LangueChoisie()->GetDefinition().IdLangue, c.langues.front().IdLangue);
    }
  }
}

TEST_F(ChoixLangue, ValiderEnregistrePourLeProchainDemarrageEtAnnulerRien) {
  {
    TFicheChoixLangue fiche(nullptr, langues_);
    EXPECT_EQ(Montrer(fiche, [&] { fiche.BtnAnnuler->Click(); }), mrCancel);
    EXPECT_EQ(Enregistree(), 0);
    EXPECT_TRUE(messages_->Messages.empty());
  }
  {
    TFicheChoixLangue fiche(nullptr, langues_);
    EXPECT_EQ(Montrer(fiche,
                      [&] {
                        outils::Touche(fiche.CBLangues, Qt::Key_Down);
                        fiche.BtnValider->Click();
                      }),
              mrOk);
    EXPECT_EQ(Enregistree(), 1031);
    ASSERT_EQ(messages_->Messages.size(), 1u);
    const TGestionMessageEnregistree::TMessage &m = messages_->Messages[0];
    EXPECT_EQ(m.Texte,
              u"La langue \"Deutsch\" sera prise en compte au prochain démarrage de "
              u"l'application."_s);
    EXPECT_TRUE(m.Titre.isEmpty());
    EXPECT_EQ(m.Genre, GenreMessageInformation);
    EXPECT_TRUE(m.Afficher);
  }
  // The running language does not change: the list still marks the one given as active.
  TFicheChoixLangue fiche(nullptr, langues_);
  EXPECT_EQ(fiche.CBLangues->GetItemIndex(), 1);
}

// A user hive that cannot be written: nothing is recorded, and the user is told so instead of
// being promised the language at the next start.
TEST_F(ChoixLangue, UneRucheNonInscriptibleNeFaitPasCroireAuChangement) {
  const QString fichier = testenv::NouveauDossier(u"ruche"_s) + u"/fichier"_s;
  {
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  std::optional<testenv::TVariableEnvironnement> ruche(std::in_place, "VELMO_REGISTRY_USER_DIR",
                                                       (fichier + u"/velmo"_s).toUtf8());
  TFicheChoixLangue fiche(nullptr, langues_);
  const TModalResult resultat = Montrer(fiche, [&] { fiche.BtnValider->Click(); });
  // The test's own hive again, to read what was recorded.
  ruche.reset();
  EXPECT_EQ(resultat, mrOk);
  ASSERT_EQ(messages_->Messages.size(), 1u);
  const TGestionMessageEnregistree::TMessage &m = messages_->Messages[0];
  EXPECT_TRUE(m.Texte.startsWith(u"La langue \"English\" n'a pas pu être enregistrée"_s))
      << m.Texte.toStdString();
  EXPECT_EQ(m.Genre, GenreMessageErreur);
  EXPECT_EQ(Enregistree(), 0);
}

}  // namespace choix_langue_test
