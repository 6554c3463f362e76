// The launcher's main form offscreen: the distribution country's flag at the bottom right of the
// button panel (none for France, none when the picture is missing), the caption of the product
// variant, the commands of later subsystems through their hooks or, without one, "not available
// in this build" at the loop's exception handler, the hidden internal-use menu and its test
// exception.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "controls/images/ImplGestionCacheImages.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/skin/ImplGestionSkin.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/BarreOutils.h"
#include "platform/vcl/standards/ImageControle.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

using namespace Qt::StringLiterals;

// The launcher's compiled-in flags, which a test takes away and gives back.
int qInitResources_launcher_drapeaux();
int qCleanupResources_launcher_drapeaux();

namespace {

using TFiche = TFicheLanceurDozorevIzaergement;

class FicheLanceur : public ::testing::Test {
 protected:
  FicheLanceur() {
    app_.OnException = [this](const std::exception &e) { exceptions_ << MessageOf(e); };
  }
  void TearDown() override {
    TFiche::CommandesExternes() = {};
    if (information_)
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
          IInformationApplication::IID);
  }
  void Distribuer(TypePaysDistribution APays) {
    information_ = CreerInterface<IInformationApplication, TInformationApplicationLanceur>(
        PQV_DOZOREVIZAQO, false, APays);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IInformationApplication>(
        information_);
  }
  // A click on the item as the loop delivers it: what it raises goes to the loop's handler.
  void Cliquer(TMenuItem *AItem) {
    HWND f = AllocateHWnd([AItem](TMessage &) { AItem->Click(); });
    PostMessage(f, WM_USER, 0, 0);
    app_.ProcessMessages();
    DeallocateHWnd(f);
  }
  static TToolButton *BoutonDe(TToolBar *ABarre, TMenuItem *AItem) {
    for (int i = 0; i < ABarre->GetButtonCount(); ++i)
      if (ABarre->GetButtons(i)->GetMenuItem() == AItem) return ABarre->GetButtons(i);
    return nullptr;
  }

  TApplication app_;
  QStringList exceptions_;
  ComPtr<IInformationApplication> information_;
};

TEST_F(FicheLanceur, LeDrapeauDuPaysSeMontreEnBasADroiteSaufPourLaFranceOuSansImage) {
  // Every country but France has its flag; the last case takes the flags away.
  for (TypePaysDistribution pays :
       {ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC, CANADA, USA})
    EXPECT_TRUE(RessourceExiste(NomDrapeauPaysDistribution(pays), RT_RCDATA)) << int(pays);
  struct Cas {
    TypePaysDistribution pays;
    bool visible;
    bool sansDrapeaux = false;
  };
  for (const Cas &c :
       {Cas{FRANCE, false}, Cas{BELGIQUE, true}, Cas{USA, true}, Cas{BELGIQUE, false, true}}) {
    SCOPED_TRACE(CodePaysDistribution(c.pays).toStdString());
    if (c.sansDrapeaux) {
      qCleanupResources_launcher_drapeaux();
      ASSERT_FALSE(RessourceExiste(NomDrapeauPaysDistribution(c.pays), RT_RCDATA));
    }
    Distribuer(c.pays);
    TFiche fiche(nullptr);
    EXPECT_EQ(fiche.imgDrapeau->GetVisible(), c.visible);
    EXPECT_EQ(fiche.imgDrapeau->GetParent(), fiche.pnlBoutons);
    if (c.visible) {
      ASSERT_NE(fiche.imgDrapeau->GetPicture()->GetGraphic(), nullptr);
      EXPECT_EQ(fiche.imgDrapeau->GetWidth(), 18);
      EXPECT_EQ(fiche.imgDrapeau->GetHeight(), 12);
      // Inside the panel, against its right and bottom edges less the margin.
      const int droite =
          fiche.pnlBoutons->GetWidth() - fiche.imgDrapeau->GetLeft() - fiche.imgDrapeau->GetWidth();
      const int bas = fiche.pnlBoutons->GetHeight() - fiche.imgDrapeau->GetTop() -
                      fiche.imgDrapeau->GetHeight();
      EXPECT_GE(fiche.imgDrapeau->GetLeft(), 0);
      EXPECT_GE(fiche.imgDrapeau->GetTop(), 0);
      EXPECT_EQ(droite, fiche.pnlBoutons->GetMargins().GetLeft());
      EXPECT_EQ(bas, fiche.pnlBoutons->GetMargins().GetTop());
    }
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IInformationApplication::IID);
    information_ = nullptr;
    if (c.sansDrapeaux) qInitResources_launcher_drapeaux();
  }
  EXPECT_TRUE(exceptions_.isEmpty()) << exceptions_.join(u'\n').toStdString();
}

TEST_F(FicheLanceur, LeTitreDuProduitNommeSaPlateforme) {
  Distribuer(FRANCE);
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  EXPECT_TRUE(fiche.GetCaption().contains(u"(64bit)"_s)) << fiche.GetCaption().toStdString();
  EXPECT_TRUE(fiche.GetCaption().startsWith(information_->GetNomApplication()))
      << fiche.GetCaption().toStdString();
}

// What the window manager shows of the main window: its caption as the title, and a window that
// keeps its size (single border, system menu only: neither resized nor maximised).
TEST_F(FicheLanceur, LaFenetrePrincipalePorteSonTitreEtGardeSaTaille) {
  Distribuer(FRANCE);
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  fiche.Show();
  const QWidget *w = fiche.GetWidget();
  EXPECT_EQ(w->windowTitle(), fiche.GetCaption());
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_EQ(w->maximumSize(), QSize(fiche.GetWidth(), fiche.GetHeight()));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// On a monitor at 144 or 192 DPI (ecrans.json) the title's product picture and the flag keep
// their size on the screen with the form: each control and the picture it draws are the 96-DPI
// ones scaled, not a 96-DPI picture in the corner of a doubled control.
TEST_F(FicheLanceur, LesImagesDeLaFicheSuiventSonEchelleA144Et192Dpi) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  services.Ajouter<IGestionCacheImages>(
      CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
  Distribuer(BELGIQUE);
  struct TCas {
    int Dpi, Gauche;
  } const cas[] = {{96, 10}, {144, 4010}, {192, 6010}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Dpi);
    TFicheLanceurDozorevIzaergementQo fiche(nullptr);
    fiche.Show();
    QCoreApplication::processEvents();
    // Moved onto the monitor, as when the window lands there.
    fiche.SetLeft(c.Gauche);
    QCoreApplication::processEvents();
    ASSERT_EQ(fiche.GetCurrentPPI(), c.Dpi);
    const auto echelle = [&c](int v) { return MulDiv(v, c.Dpi, 96); };
    const struct {
      const char *Nom;
      TImage *Image;
      int Largeur, Hauteur;
    } images[] = {{"ImageClient", fiche.ImageClient, 47, 47},
                  {"imgDrapeau", fiche.imgDrapeau, 18, 12}};
    for (const auto &i : images) {
      SCOPED_TRACE(i.Nom);
      ASSERT_NE(i.Image->GetPicture()->GetGraphic(), nullptr);
      EXPECT_EQ(i.Image->GetWidth(), echelle(i.Largeur));
      EXPECT_EQ(i.Image->GetHeight(), echelle(i.Hauteur));
      const TRect dessin = i.Image->DestRect();
      EXPECT_EQ(dessin.Width(), echelle(i.Largeur));
      EXPECT_EQ(dessin.Height(), echelle(i.Hauteur));
      EXPECT_GE(dessin.Left, 0);
      EXPECT_GE(dessin.Top, 0);
    }
  }
  services.SupprimerExtension(IGestionCacheImages::IID);
  EXPECT_TRUE(exceptions_.isEmpty()) << exceptions_.join(u'\n').toStdString();
}

// F10 opens "Configuration" from the keyboard, as on every desktop; and once its menu closes,
// with the pointer gone elsewhere meanwhile, the button is drawn as the others again.
TEST_F(FicheLanceur, F10OuvreLaConfigurationEtLeBoutonSEteintQuandLeMenuSeFerme) {
  Distribuer(FRANCE);
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  fiche.Show();
  TToolBar *barre = fiche.itlbrMenuPrincipal;
  TToolButton *configuration = nullptr;
  for (int i = 0; i < barre->GetButtonCount() && !configuration; ++i)
    if (barre->GetButtons(i)->GetCaption() == u"Configuration"_s)
      configuration = barre->GetButtons(i);
  ASSERT_NE(configuration, nullptr);
  const TPoint centre(configuration->GetLeft() + configuration->GetWidth() / 2,
                      configuration->GetHeight() / 2);
  const auto fond = [&] { return barre->GetWidget()->grab().toImage().pixel(centre.X, 2); };
  const QRgb eteint = fond();
  // The pointer on the button lights it.
  outils::Souris(barre, QEvent::MouseMove, centre);
  ASSERT_TRUE(configuration->EstChaud());
  ASSERT_NE(fond(), eteint);
  QStringList elements;
  QTimer::singleShot(0, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction *a : menu->actions())
      if (!a->isSeparator()) elements << a->text();
    // The pointer leaves while the menu holds it.
    SetCursorPos(fiche.GetLeft() + 5, fiche.GetTop() + fiche.GetHeight() - 5);
    menu->close();
  });
  outils::Touche(&fiche, Qt::Key_F10);
  ASSERT_FALSE(elements.isEmpty()) << "F10 opened the menu";
  EXPECT_EQ(elements.front(), u"Configuration HTTP..."_s);
  EXPECT_FALSE(configuration->EstChaud());
  EXPECT_FALSE(configuration->EstEnfonce());
  EXPECT_EQ(fond(), eteint) << "drawn as before the pointer came";
}

// The tool bar as the program shows it, whose skin has chosen no colour set yet: the button is
// filled with a colour of the skin and keeps its caption readable, off, under the pointer and
// pressed (never a caption the colour of its fill).
TEST_F(FicheLanceur, LeBoutonDeLaBarreResteLisible) {
  Distribuer(FRANCE);
  auto &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  services.Ajouter<IGestionSkin>(CreerInterface<IGestionSkin, TGestionSkin>());
  TFicheLanceurDozorevIzaergementQo fiche(nullptr);
  fiche.Show();
  TToolBar *barre = fiche.itlbrMenuPrincipal;
  TToolButton *configuration = BoutonDe(barre, fiche.CmdConfiguration);
  ASSERT_NE(configuration, nullptr);
  const TRect r = configuration->GetBoundsRect();
  const TPoint centre((r.Left + r.Right) / 2, r.Height() / 2);
  // The fill at the button's top edge, and how many pixels of the button stand out of it (the
  // caption's).
  const auto releve = [&] {
    const QImage image = barre->GetWidget()->grab().toImage();
    const QColor fond(image.pixel(centre.X, 2));
    int encre = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QColor c(image.pixel(x, y));
        if (std::abs(c.red() - fond.red()) + std::abs(c.green() - fond.green()) +
                std::abs(c.blue() - fond.blue()) >
            150)
          ++encre;
      }
    return std::pair{fond, encre};
  };
  const auto eteint = releve();
  struct TCas {
    const char *Nom;
    QEvent::Type Evenement;
  } const cas[] = {{"sous le pointeur", QEvent::MouseMove}, {"enfoncé", QEvent::MouseButtonPress}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    outils::Souris(barre, c.Evenement, centre);
    const auto [fond, encre] = releve();
    EXPECT_NE(fond.rgb(), eteint.first.rgb()) << "the state shows";
    EXPECT_GT(fond.lightness(), 40) << "never black";
    EXPECT_GE(encre, eteint.second / 2) << "the caption stays readable";
  }
  EXPECT_GE(eteint.second, 20);
  outils::Souris(barre, QEvent::MouseButtonRelease, TPoint(-5, -5));
  services.SupprimerExtension(IGestionSkin::IID);
  EXPECT_TRUE(exceptions_.isEmpty()) << exceptions_.join(u'\n').toStdString();
}

TEST_F(FicheLanceur, LaBarreReprendLeMenuSansLeMenuInterne) {
  Distribuer(FRANCE);
  for (bool interne : {false, true}) {
    SCOPED_TRACE(interne);
    TFiche::CommandesExternes().MenuVelmo = [interne](TFiche &) { return interne; };
    TFiche fiche(nullptr);
    TToolButton *configuration = BoutonDe(fiche.itlbrMenuPrincipal, fiche.CmdConfiguration);
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(configuration->GetVisible());
    TToolButton *menuInterne = BoutonDe(fiche.itlbrMenuPrincipal, fiche.CmdMenuVelmo);
    ASSERT_NE(menuInterne, nullptr);
    EXPECT_EQ(menuInterne->GetVisible(), interne);
    EXPECT_EQ(fiche.CmdMenuVelmo->GetVisible(), interne);
  }
  // Without a hook the internal-use menu stays hidden.
  TFiche::CommandesExternes() = {};
  TFiche fiche(nullptr);
  EXPECT_FALSE(fiche.CmdMenuVelmo->GetVisible());
}

// A command the program gave nothing for is a disabled item, never a click that answers with a
// placeholder; one it gave is reached with the form.
TEST_F(FicheLanceur, ChaqueCommandePasseParSonCrochetOuResteDesactivee) {
  Distribuer(FRANCE);
  using TCrochet = std::function<void(TFiche &)> TFiche::TCommandesExternes::*;
  struct Cas {
    const char *nom;
    TMenuItem *TFiche::*element;
    TCrochet crochet;
  };
  const Cas cas[] = {
      {"ConfigurationHttp", &TFiche::CmdConfigHttp, &TFiche::TCommandesExternes::ConfigurationHttp},
      {"Langues", &TFiche::CmdLangues, &TFiche::TCommandesExternes::Langues},
      {"MiseAJour", &TFiche::CmdMiseAJour, &TFiche::TCommandesExternes::MiseAJour},
      {"OptionsDebug", &TFiche::CmdOptionsDebug, &TFiche::TCommandesExternes::OptionsDebug},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TFiche *recue = nullptr;
    TFiche::CommandesExternes() = {};
    {
      TFiche vide(nullptr);
      EXPECT_FALSE((vide.*c.element)->GetEnabled());
      exceptions_.clear();
      Cliquer(vide.*c.element);
      EXPECT_TRUE(exceptions_.isEmpty()) << exceptions_.join(u'\n').toStdString();
    }

    TFiche::CommandesExternes().*c.crochet = [&recue](TFiche &AFiche) { recue = &AFiche; };
    TFiche fiche(nullptr);
    EXPECT_TRUE((fiche.*c.element)->GetEnabled());
    exceptions_.clear();
    Cliquer(fiche.*c.element);
    EXPECT_TRUE(exceptions_.isEmpty()) << exceptions_.join(u'\n').toStdString();
    EXPECT_EQ(recue, &fiche);
  }
  TFiche::CommandesExternes() = {};
  EXPECT_EQ(TFiche(nullptr).CmdMiseAJour->GetCaption(), u"Mise à jour ..."_s);
}

TEST_F(FicheLanceur, LExceptionDeTestAtteintLeGestionnaireDeLaBoucle) {
  Distribuer(FRANCE);
  TFiche fiche(nullptr);
  Cliquer(fiche.CmdDeclencherException);
  EXPECT_EQ(exceptions_, QStringList{MessageExceptionTestMenuVelmo()});
}

}  // namespace
