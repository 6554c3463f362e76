// The skin service: the style chosen from the library options, the two colour-set lists with
// their names and their answers beyond the end, the sets of the keys reaching the skin data,
// and the colour-set change event of an event source.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>

#include "controls/fiches/QvSkinFrame.h"
#include "controls/skin/ImplGestionSkin.h"
#include "controls/skin/QvSkinData.h"
#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/fiches/Styles.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/TestEnv.h"

namespace gestion_skin_test {
// Only the four shades count, not the name: two sets named differently but with the same shades
// are equal here.
bool MemesCouleurs(const TJeuxCouleurs &A, const TJeuxCouleurs &B) {
  return A.CouleurClaire == B.CouleurClaire && A.CouleurMoyen == B.CouleurMoyen &&
         A.CouleurFoncee == B.CouleurFoncee && A.CouleurSombre == B.CouleurSombre;
}

class GestionSkin : public outils::TestFiches {
 protected:
  // The options and the current style belong to the whole program. Both go back to their defaults,
  // so that a dark or file style does not reach the next test.
  void TearDown() override {
    OptionsLibrairies().GestionThemesVCL = decltype(OptionsLibrairies().GestionThemesVCL)();
    TStyleManager::SetStyle(QStringLiteral("Windows"));
  }
  // The service as the applications hold it.
  static ComPtr<IGestionSkin> Creer(TGestionnaireInvocateursMultiples *ASource = nullptr) {
    // The leading :: is required: this static method has the same name as the global template and
    // would hide it.
    return ComPtr<IGestionSkin>(::Creer<TGestionSkin>(ASource));
  }
};

TEST_F(GestionSkin, LeStyleSuitLesOptionsDeLaBibliotheque) {
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/style.json");
  {
    // The inner block closes the file before any service is built, so the style is read from a
    // complete file.
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "#102030" is written red, green, blue, while a TColor keeps red in its low byte: the
    // expected window colour is therefore 0x302010.
    f.write(R"({"nom": "Essai fichier", "couleurs": {"clWindow": "#102030"}})");
  }
  auto &options = OptionsLibrairies().GestionThemesVCL;
  struct TCas {
    const char *Nom;
    bool Actif, Sombre, DepuisFichier;
    QString Attendu;
    TColor Fenetre;  // the window colour of the active palette
  };
  // The first case sets the dark and file options with the theme off, and the plain Windows style
  // must win. In "fichier" the file wins over the dark mode. The last case returns to the light
  // style, to show that no colour of the file's palette is left.
  for (const TCas &c :
       {TCas{"eteint", false, true, true, QStringLiteral("Windows"), 0xFFFFFF},
        TCas{"clair", true, false, false, NomStyleClair, 0xFFFFFF},
        TCas{"sombre", true, true, false, NomStyleSombre, 0x262525},
        TCas{"fichier", true, true, true, QStringLiteral("Essai fichier"), 0x302010},
        TCas{"clair encore", true, false, false, NomStyleClair, 0xFFFFFF}}) {
    SCOPED_TRACE(c.Nom);
    // Each case starts from the same style, so the name read below comes from this service and not
    // from the one before.
    TStyleManager::SetStyle(QStringLiteral("Windows"));
    options.themeactif = c.Actif;
    options.ModeSombre = c.Sombre;
    options.chargementdepuisfichier = c.DepuisFichier;
    options.fichier = fichier;
    // The style is applied during construction, so the options must be complete before this line;
    // changing them later is not tested here.
    ComPtr<IGestionSkin> service = Creer();
    EXPECT_EQ(StyleServices()->GetName(), c.Attendu);
    EXPECT_EQ(ColorToRGB(clWindow), c.Fenetre);
    EXPECT_NE(service->GetSkinData(0), nullptr) << "skin data exist whatever the style";
  }

  options.themeactif = true;
  options.chargementdepuisfichier = true;
  options.fichier = testenv::NouveauDossier() + QStringLiteral("/absent.json");
  EXPECT_THROW(Creer(), ECustomStyleException) << "an unloadable style fails the construction";
}

TEST_F(GestionSkin, LesListesSontNommeesTrieesEtRepondentAuDela) {
  OptionsLibrairies().GestionThemesVCL.themeactif = false;
  ComPtr<IGestionSkin> s = Creer();
  // The counts are asserted, not just expected, because the loops below read that many positions.
  ASSERT_EQ(s->GetNbJeuxCouleursA(), 14);
  ASSERT_EQ(s->GetNbJeuxCouleursB(), 6);
  QStringList nomsA, nomsB;
  for (int i = 0; i < 14; ++i) nomsA << s->GetNomJeuCouleursA(i);
  for (int i = 0; i < 6; ++i) nomsB << s->GetNomJeuCouleursB(i);
  EXPECT_EQ(nomsA, (QStringList{"Bleu", "Bleu canard", "Bleu océan", "Chocolat", "Citrouille",
                                "Emeraude", "Feuille", "Fraise", "Framboise", "Lavande",
                                "Mandarine", "Mûre", "Prune", "Taupe"}));
  EXPECT_EQ(nomsB, (QStringList{"Abricot", "Améthyste", "Grenat", "Jade", "Saphir", "Sarcelle"}));
  EXPECT_TRUE(s->GetNomJeuCouleursA(14).isEmpty());
  // Past the end the two lists answer differently: A gives the neutral set, B gives JeuCouleursB3,
  // the one named "Saphir". A negative position is an error in both.
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursA(14), JeuCouleursNeutre));
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursB(6), JeuCouleursB3));
  EXPECT_THROW(s->GetJeuCouleursA(-1), EListError);
  EXPECT_THROW(s->GetNomJeuCouleursB(-1), EListError);

  struct TCas {
    bool ListeA;
    QString Nom;
    bool Trouve;
    TJeuxCouleurs Attendu;
  };
  // Names match whatever their case, "taupe" finding "Taupe", but only within the list asked:
  // "Saphir" belongs to B and is not found in A.
  for (const TCas &c : {TCas{true, QStringLiteral("taupe"), true, {0xDDDAE4, 0xC2BECC, 0x797387}},
                        TCas{true, QStringLiteral("Feuille"), true, {0xC8E4DB, 0x93E8CD, 0x009A69}},
                        TCas{true, QStringLiteral("Lavande"), true, JeuCouleursA6},
                        TCas{false, QStringLiteral("SAPHIR"), true, JeuCouleursB3},
                        TCas{true, QString(), false, {}}, TCas{false, QString(), false, {}},
                        TCas{true, QStringLiteral("Saphir"), false, {}}}) {
    SCOPED_TRACE(c.Nom.toStdString());
    // Starting from the neutral set shows that a failed search also writes its result: the shades
    // must become those of an empty set, not stay neutral.
    TJeuxCouleurs trouve = JeuCouleursNeutre;
    EXPECT_EQ(
        c.ListeA ? s->ChercherJeuCouleursA(c.Nom, trouve) : s->ChercherJeuCouleursB(c.Nom, trouve),
        c.Trouve);
    // The rows written as literals give three shades, so the fourth, CouleurSombre, is left out of
    // the comparison.
    EXPECT_EQ(trouve.CouleurClaire, c.Attendu.CouleurClaire);
    EXPECT_EQ(trouve.CouleurMoyen, c.Attendu.CouleurMoyen);
    EXPECT_EQ(trouve.CouleurFoncee, c.Attendu.CouleurFoncee);
  }
  EXPECT_EQ(JeuCouleursA6.Nom(), QStringLiteral("Lavande"));
}

// The lists are put in name order when a position is first asked for: whatever the service is
// asked first, a position answers the sorted list's set.
TEST_F(GestionSkin, LaPremiereQuestionParPositionVoitLesListesTriees) {
  OptionsLibrairies().GestionThemesVCL.themeactif = false;
  const TJeuxCouleurs abricot = {0x9CD8FF, 0x0099FF, 0x002E4D, 0x001929};
  const TJeuxCouleurs bleu = {0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11};
  struct TCas {
    const char *Premiere;
    // Asked of a new service before any position is read, to vary which call comes first.
    std::function<void(IGestionSkin &)> Question;
  };
  // The first case does nothing, so GetJeuCouleursB(0) below is itself the first question. The
  // others ask for a count, a search and a name, and the positions read afterwards must not depend
  // on which came first.
  const TCas cas[] = {
      {"position", [](IGestionSkin &) {}},
      {"nombre", [](IGestionSkin &s) { (void)s.GetNbJeuxCouleursA(); }},
      {"recherche",
       [](IGestionSkin &s) {
         TJeuxCouleurs j;
         EXPECT_TRUE(s.ChercherJeuCouleursB(QStringLiteral("Jade"), j));
       }},
      {"nom B", [](IGestionSkin &s) { EXPECT_EQ(s.GetNomJeuCouleursB(0), u"Abricot"); }},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Premiere);
    // A new service for each case: one already questioned could have its lists sorted, and the
    // case would prove nothing.
    ComPtr<IGestionSkin> s = Creer();
    c.Question(*s);
    EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursB(0), abricot));
    // Both lists are read after each question, so a question about B alone must not leave A
    // unsorted.
    EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursA(0), bleu));
    EXPECT_EQ(s->GetNomJeuCouleursA(0), u"Bleu");
  }
}

TEST_F(GestionSkin, LesClesDonnentLeursJeuxAuxDonneesDeSkin) {
  OptionsLibrairies().GestionThemesVCL.themeactif = false;
  ComPtr<IGestionSkin> s = Creer();
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleurs(0), JeuCouleursA3));
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleurs(1), JeuCouleursNeutre));
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursSkin(0), JeuCouleursA3));
  // Only keys 0 and 1 exist at the start; any other key is refused until a set is given to it.
  EXPECT_THROW(s->GetJeuCouleurs(2), EListError);
  EXPECT_THROW(s->GetSkinData(2), EListError);
  EXPECT_TRUE(s->GetJeuCouleursCourant().Nom().isEmpty());

  TForm fiche(nullptr);
  auto *frame = CreerSkinFrame<TQvSkinFrame>(&fiche);
  s->AppliquerSkin(frame, 1);
  // The frame holds the service's own skin data object for key 1, not a copy, which is why the
  // change of set below reaches it without a new call to AppliquerSkin.
  ASSERT_EQ(frame->GetQvSkinData(), s->GetSkinData(1));
  const TJeuxCouleurs b1 = s->GetJeuCouleursB(2);
  s->SetJeuCouleurs(1, b1);
  EXPECT_TRUE(MemesCouleurs(frame->GetQvSkinData()->GetJeuCouleurs(), b1));
  // Writing is more tolerant than reading: key 7 has no skin data, yet its set is stored and read
  // back, whereas reading the unset key 2 throws.
  s->SetJeuCouleurs(7, b1);
  EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleurs(7), b1)) << "a key without skin data is kept";
}

TEST_F(GestionSkin, UneSourceDEvenementsChangeLeJeuDuSkin1JusquALaDestruction) {
  OptionsLibrairies().GestionThemesVCL.themeactif = false;
  // Declared outside the inner block so that it outlives the service, which unsubscribes from it
  // when destroyed.
  TGestionnaireInvocateursMultiples source(geiAbandonner);
  auto invocateur = source.GetInvocateur<TJeuCouleursFenetreChangeEvent>();
  TJeuCouleursFenetreChangeEvent diffuseur;
  // The diffuser is filled in by reference; calling it like a function sends the event to the
  // subscribers of the invoker.
  invocateur->GetDiffuseur(diffuseur);
  {
    // Building the service with a source subscribes it once, and the end of this block destroys
    // it.
    ComPtr<IGestionSkin> s = Creer(&source);
    EXPECT_EQ(invocateur->NombreAbonnes(), 1);
    diffuseur(JeuCouleursB3);
    // The event replaces the set of skin 1 alone, which was neutral until then.
    EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursSkin(1), JeuCouleursB3));
    EXPECT_TRUE(MemesCouleurs(s->GetJeuCouleursSkin(0), JeuCouleursA3)) << "skin 0 keeps its set";
  }
  // The count back at 0 shows that the destroyed service left no subscription that a later event
  // could call.
  EXPECT_EQ(invocateur->NombreAbonnes(), 0);
}
}  // namespace gestion_skin_test
