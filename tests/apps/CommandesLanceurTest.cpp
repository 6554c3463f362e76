// The launcher's main form with the program's commands: the internal-use menu on the tool bar only
// when the machine's registry says "1", filled above its own entries when it shows.
#include <gtest/gtest.h>

#include <optional>

#include <QStringList>

#include "admin/options/QvFicParametrageVelmo.h"
#include "apps/CommandesLanceur.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/registry/Registry.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/BarreOutils.h"

namespace commandes_lanceur_test {

using namespace Qt::StringLiterals;

// Finds the button by the identity of its menu item, not by caption, and returns null when the bar
// has none; callers assert on that before using it.
TToolButton *BoutonDe(TToolBar *ABarre, TMenuItem *AItem) {
  for (int i = 0; i < ABarre->GetButtonCount(); ++i)
    if (ABarre->GetButtons(i)->GetMenuItem() == AItem) return ABarre->GetButtons(i);
  return nullptr;
}

// Deletes the key first so that nothing from the previous case remains; with no value it stops
// there, which gives the "no key" case. A failed ASSERT_TRUE leaves this helper but not the
// calling test.
void EcrireMenuVelmo(const std::optional<QString> &AValeur) {
  TRegistry r(KEY_ALL_ACCESS);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  r.DeleteKey(u"\\Software\\Velmo\\UsageInterne"_s);
  if (!AValeur) return;
  ASSERT_TRUE(r.OpenKey(u"\\Software\\Velmo\\UsageInterne"_s, true));
  r.WriteString(u"MenuVelmo"_s, *AValeur);
}

TEST(CommandesLanceur, LeMenuInterneNeParaitSurLaBarreQueSiLaMachineDit1) {
  TApplication application;
  const ComPtr<IInformationApplication> information =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              false, FRANCE);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
      information);
  InscrireCommandesLanceur();
  EXPECT_TRUE(TFicheLanceurDozorevIzaergement::CommandesExternes().Langues);
  struct Cas {
    const char *nom;
    std::optional<QString> valeur;
    // The value must be exactly "1": with a leading space, " 1" keeps the button hidden just as
    // "0" or a missing key does.
    bool visible;
  } cas[] = {
      {"sans clé", std::nullopt, false},
      {"\"0\"", u"0"_s, false},
      {"\" 1\"", u" 1"_s, false},
      {"\"1\"", u"1"_s, true},
  };
  ASSERT_TRUE(OptionsCommunProduits().VerifRegistreMenuVelmo);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Written before the form is built, because the button's visibility is read straight after
    // construction. A new form for each case also keeps added menu entries from piling up.
    EcrireMenuVelmo(c.valeur);
    TFicheLanceurDozorevIzaergementQo fiche(nullptr);
    TToolButton *bouton = BoutonDe(fiche.itlbrMenuPrincipal, fiche.CmdMenuVelmo);
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(bouton->GetVisible(), c.visible);
    QStringList elements;
    for (int i = 0; i < fiche.CmdMenuVelmo->GetCount(); ++i)
      elements << fiche.CmdMenuVelmo->GetItems(i)->GetCaption();
    QStringList attendus{u"Options debug"_s, u"Déclencher exception"_s};
    // Shown: a separator above the form's own entries, and the environments above it when the
    // application lets them change.
    if (c.visible) {
      // Built from the bottom up: the separator goes above the two fixed entries, then the three
      // environments above it. A visible menu thus has three entries, or six when the environment
      // can be changed.
      attendus.prepend(u"-"_s);
      if (information->EnvironnementConfigurable())
        attendus = QStringList{u"Environnement Développement"_s, u"Environnement PréProduction"_s,
                               u"Environnement Production"_s} +
                   attendus;
    }
    EXPECT_EQ(elements, attendus);
  }
  // The registry key, the external commands and the registered information object all outlive this
  // test, so each is undone for the tests that follow.
  EcrireMenuVelmo(std::nullopt);
  TFicheLanceurDozorevIzaergement::CommandesExternes() = {};
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
      IInformationApplication::IID);
}

TEST(CommandesLanceur, OptionsDebugOuvreLEditeurNonModalSurLesOptionsDuLanceur) {
  TApplication application;
  InscrireCommandesLanceur();
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  fiche.CmdOptionsDebug->Click();
  // The click returns no form, so the editor is looked for among the open forms by its type.
  TQvFicheParametrageVelmo *editeur = nullptr;
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (auto *f = dynamic_cast<TQvFicheParametrageVelmo *>(Screen().GetForms(i))) editeur = f;
  ASSERT_NE(editeur, nullptr);
  EXPECT_TRUE(editeur->GetVisible()) << "shown without waiting";
  EXPECT_TRUE(editeur->FImmediat);
  EXPECT_EQ(editeur->GetCaption(), u"Options dynamiques"_s);
  EXPECT_TRUE(editeur->BtnDemo->GetVisible());
  // Asserted rather than expected, since the next line indexes the first wrapper.
  ASSERT_EQ(editeur->GetWrappers().size(), 1u);
  EXPECT_EQ(editeur->GetWrappers()[0]->ClassName(), u"TOptionsWrapperDozorevIzaergement"_s);
  EXPECT_GT(editeur->GetTable()->NombreOptions(), 0);
  // The editor is not modal and is still open here, so the test destroys it itself before the
  // launcher form and the application go out of scope.
  delete editeur;
  TFicheLanceurDozorevIzaergement::CommandesExternes() = {};
}

}  // namespace commandes_lanceur_test
