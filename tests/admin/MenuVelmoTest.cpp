// The internal-use menu: when the machine's registry shows it, what filling it adds (separators,
// actions in their order, the environments when the application allows changing them), the
// environment actions checked from the application and writing their choice back, and the items
// that free their actions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "admin/menus/MenuVelmo.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "platform/registry/Registry.h"

namespace menu_velmo_test {

using namespace Qt::StringLiterals;

// Path below HKEY_LOCAL_MACHINE, shared by EcrireMachine and CleMachineExiste. What is written
// here outlives the objects that wrote it, so a test that touches it has to delete it again before
// it ends.
const QString CleUsageInterne = u"\\Software\\Velmo\\UsageInterne"_s;

// The machine's value "MenuVelmo": none (the key absent), a text, or a 32-bit integer.
struct TValeurMachine {
  // False means an absent key, and EcrireMachine then ignores the two other fields. True with both
  // of them empty gives a key that exists but lacks the value.
  bool Cle = false;
  std::optional<QString> Texte;
  std::optional<int> Entier;
};

// The key is deleted before anything is written, so that a value left by the preceding case,
// perhaps of another type, can't show through. A failed assertion leaves this helper but not the
// test that called it.
void EcrireMachine(const TValeurMachine &AValeur) {
  TRegistry r(KEY_ALL_ACCESS);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  r.DeleteKey(CleUsageInterne);
  if (!AValeur.Cle) return;
  ASSERT_TRUE(r.OpenKey(CleUsageInterne, true)) << r.GetLastErrorMsg().toStdString();
  if (AValeur.Texte) r.WriteString(u"MenuVelmo"_s, *AValeur.Texte);
  if (AValeur.Entier) r.WriteInteger(u"MenuVelmo"_s, *AValeur.Entier);
}

// Read access is enough here: asking must not create the key whose absence the visibility test
// checks.
bool CleMachineExiste() {
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  return r.KeyExists(CleUsageInterne);
}

// The captions of the items from the top, "-" for a separator.
QStringList Legendes(const TMenuItem &AMenu) {
  QStringList r;
  for (int i = 0; i < AMenu.GetCount(); ++i) r << AMenu.GetItems(i)->GetCaption();
  return r;
}

// Each call builds a new object. That is how a test checks a choice was written back: information
// created after the change can't have it from the object that was changed.
ComPtr<IInformationApplication> Information(Byte AMode) {
  return CreerInterface<IInformationApplication, TInformationApplication>(
      u"ABC"_s, AMode, FRANCE, Byte(1), TypeVersion{1, 0, 0, 1}, GAI_Monoposte, PQV_DOZOREVIZAQO);
}

// Starts from the defaults so that the registry check is the one setting that differs. Building
// the structure changes nothing by itself: the caller has to install it with
// TRemplacementOptionsCommunProduits.
TypeOptionsCommunProduits Options(bool AVerifRegistre) {
  TypeOptionsCommunProduits o = OptionsCommunProduitsParDefaut;
  o.VerifRegistreMenuVelmo = AVerifRegistre;
  return o;
}

const QString Dev = u"Environnement Développement"_s;
const QString PreProd = u"Environnement PréProduction"_s;
const QString Prod = u"Environnement Production"_s;

// With the option off, the menu shows even without the key. With it on, the text must be exactly
// "1": " 1" and "1 " are hidden like "0" and "true", so the value is neither trimmed nor read as a
// boolean.
TEST(MenuVelmo, LaVisibiliteSuitLOptionPuisLaValeurExacteDeLaMachine) {
  struct Cas {
    const char *nom;
    bool verifRegistre;
    TValeurMachine valeur;
    bool visible;
  } cas[] = {
      {"option coupée, sans clé", false, {}, true},
      {"sans clé", true, {}, false},
      {"clé sans valeur", true, {true, std::nullopt, std::nullopt}, false},
      {"\"1\"", true, {true, u"1"_s, std::nullopt}, true},
      {"\"true\"", true, {true, u"true"_s, std::nullopt}, false},
      {"\" 1\"", true, {true, u" 1"_s, std::nullopt}, false},
      {"\"1 \"", true, {true, u"1 "_s, std::nullopt}, false},
      {"\"0\"", true, {true, u"0"_s, std::nullopt}, false},
      // Not a text: hidden, and the main form that asks is still created.
      {"entier 1", true, {true, std::nullopt, 1}, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    EcrireMachine(c.valeur);
    // Installed before Configurer and still alive for EstVisible, since both have to see the same
    // setting for their answers to agree.
    TRemplacementOptionsCommunProduits options(Options(c.verifRegistre));
    TMenuItem menu(nullptr);
    auto *existant = new TMenuItem(&menu);
    existant->SetCaption(u"Options debug"_s);
    menu.Add(existant);
    // Starts as the opposite of the expected value, so the comparison below can't pass on a result
    // that was never assigned.
    bool resultat = !c.visible;
    ASSERT_NO_THROW(
        resultat = TMenuVelmo::Configurer(&menu, Information(MODE_ENVIRONNEMENT_REGISTRE), {}));
    EXPECT_EQ(TMenuVelmo::EstVisible(), c.visible);
    EXPECT_EQ(resultat, c.visible);
    // Hidden: the menu is left as it was.
    EXPECT_EQ(Legendes(menu), c.visible
                                  ? (QStringList{Dev, PreProd, Prod, u"-"_s, u"Options debug"_s})
                                  : QStringList{u"Options debug"_s});
    // Only read: a missing key stays missing.
    EXPECT_EQ(CleMachineExiste(), c.valeur.Cle);
  }
  // Leaves the machine without the key for whatever runs next.
  EcrireMachine({});
}

// Additions go above what the menu already held. Actions come with a separator above them, even
// when nothing stands higher: A1 on an empty menu gives "-", A1. A second separator parts them
// from existing items. Environments appear when information is given and its mode isn't the fixed
// one.
TEST(MenuVelmo, LeRemplissageSuitLesActionsEtLesElementsPresents) {
  TRemplacementOptionsCommunProduits options(Options(false));
  struct Cas {
    const char *nom;
    bool existant;
    QStringList actions;
    Byte mode;
    // False passes a null pointer, for which no environment item is expected although the mode
    // would allow them.
    bool information;
    QStringList attendu;
  } cas[] = {
      {"menu vide, sans action, environnement fixe", false, {}, MODE_ENVIRONNEMENT_FIXE, true, {}},
      {"menu vide, sans action, sans information",
       false,
       {},
       MODE_ENVIRONNEMENT_REGISTRE,
       false,
       {}},
      {"menu vide, sans action",
       false,
       {},
       MODE_ENVIRONNEMENT_REGISTRE,
       true,
       {Dev, PreProd, Prod}},
      {"actions dans leur ordre",
       true,
       {u"A1"_s, u"A2"_s},
       MODE_ENVIRONNEMENT_FIXE,
       true,
       {u"-"_s, u"A1"_s, u"A2"_s, u"-"_s, u"Existant"_s}},
      {"tout",
       true,
       {u"A1"_s, u"A2"_s},
       MODE_ENVIRONNEMENT_VARIABLE,
       true,
       {Dev, PreProd, Prod, u"-"_s, u"A1"_s, u"A2"_s, u"-"_s, u"Existant"_s}},
      {"actions sur un menu vide",
       false,
       {u"A1"_s},
       MODE_ENVIRONNEMENT_FIXE,
       true,
       {u"-"_s, u"A1"_s}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TMenuItem menu(nullptr);
    if (c.existant) {
      auto *e = new TMenuItem(&menu);
      e->SetCaption(u"Existant"_s);
      menu.Add(e);
    }
    std::vector<TActionMenuVelmo *> actions;
    for (const QString &a : c.actions) actions.push_back(new TActionMenuVelmo(&menu, a));
    EXPECT_TRUE(TMenuVelmo::Configurer(
        &menu, c.information ? Information(c.mode) : ComPtr<IInformationApplication>(), actions));
    EXPECT_EQ(Legendes(menu), c.attendu);
    // Each action's item is bound to it.
    for (TActionMenuVelmo *a : actions) {
      // Searching by caption finds the right item because the action captions within a case
      // differ.
      TMenuItem *e = menu.Find(a->GetCaption());
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->GetAction(), a);
      EXPECT_NE(dynamic_cast<TMenuItemVelmo *>(e), nullptr);
    }
  }
}

TEST(MenuVelmo, LEnvironnementChoisiEstRecopieEtSeulCochee) {
  TRemplacementOptionsCommunProduits options(Options(false));
  const ComPtr<IInformationApplication> information = Information(MODE_ENVIRONNEMENT_REGISTRE);
  // The starting environment is set explicitly, since information in this mode begins with
  // whatever choice was last written back.
  information->SetEnvironnementDeploiement(ENVIRONNEMENT_PRODUCTION);
  TMenuItem menu(nullptr);
  ASSERT_TRUE(TMenuVelmo::Configurer(&menu, information, {}));
  ASSERT_EQ(Legendes(menu), (QStringList{Dev, PreProd, Prod}));
  // What the menu does as it opens: each action updates, each item follows its action.
  const auto mettreAJour = [&] {
    // Update runs before the check mark is read, so the result reflects the present environment.
    // Collecting a list instead of stopping at the first match makes two items checked at once
    // show up as a failure.
    QStringList cochees;
    for (int i = 0; i < menu.GetCount(); ++i) {
      menu.GetItems(i)->GetAction()->Update();
      if (menu.GetItems(i)->GetChecked()) cochees << menu.GetItems(i)->GetCaption();
    }
    return cochees;
  };
  EXPECT_EQ(mettreAJour(), QStringList{Prod});
  menu.Find(PreProd)->Click();
  EXPECT_EQ(information->GetEnvironnementDeploiement(), ENVIRONNEMENT_STAGING);
  EXPECT_EQ(mettreAJour(), QStringList{PreProd});
  // Written back: a new reading of the application's information starts in it.
  EXPECT_EQ(Information(MODE_ENVIRONNEMENT_REGISTRE)->GetEnvironnementDeploiement(),
            ENVIRONNEMENT_STAGING);
  menu.Find(Dev)->Click();
  EXPECT_EQ(mettreAJour(), QStringList{Dev});
  EXPECT_EQ(Information(MODE_ENVIRONNEMENT_REGISTRE)->GetEnvironnementDeploiement(),
            ENVIRONNEMENT_DEVELOPPEMENT);
  // The choice outlives this test's objects, so it is put back to production.
  information->SetEnvironnementDeploiement(ENVIRONNEMENT_PRODUCTION);
}

// Tells of its own destruction through a flag, since a freed object can't be questioned. It keeps
// a reference, so the flag must live at least as long as the action.
class TActionTemoin : public TActionMenuVelmo {
 public:
  TActionTemoin(TComponent *AOwner, bool &ALibere)
      : TActionMenuVelmo(AOwner, u"Témoin"_s), libere_(ALibere) {}
  ~TActionTemoin() override { libere_ = true; }

 private:
  bool &libere_;
};

TEST(MenuVelmo, LElementLibereSonActionEtLaisseLesAutres) {
  TMenuItem menu(nullptr);
  // Declared after the menu, these flags end before it does. Both witness actions must therefore
  // be gone by the end of the test, or the menu that owns them would free them too late.
  bool liberee = false, autreLiberee = false;
  auto *action = new TActionTemoin(&menu, liberee);
  auto *autre = new TActionTemoin(&menu, autreLiberee);
  TMenuVelmo::AjouterMenuAction(&menu, action);
  TMenuVelmo::AjouterMenuAction(&menu, autre);
  TMenuVelmo::AjouterSeparateur(&menu);
  ASSERT_EQ(Legendes(menu), (QStringList{u"-"_s, u"Témoin"_s, u"Témoin"_s}));
  // Each addition goes to the top, so the item added first, the one bound to action, is now at
  // index 2 and the one for autre at index 1.
  delete menu.GetItems(2);
  EXPECT_TRUE(liberee);
  EXPECT_FALSE(autreLiberee);
  // The item at index 1 is still attached: freeing its neighbour, which has the same caption,
  // didn't unhook it.
  EXPECT_EQ(autre->GetClientCount(), 1);
  // The action freed first (its owner going): the item forgets it and frees nothing twice.
  delete autre;
  EXPECT_TRUE(autreLiberee);
  EXPECT_EQ(menu.GetItems(1)->GetAction(), nullptr);
  delete menu.GetItems(1);
  EXPECT_EQ(Legendes(menu), QStringList{u"-"_s});
}

}  // namespace menu_velmo_test
