// The program's edits: the default text's pixels, the refused-key and paste tips and their end,
// the right button held and released (also by dragging away or by time), the password shown
// while held, Enter and the form's default button, the fixed height at two DPIs, the button's
// room after its glyph or the DPI changed, the triple click, and the masked edit over both
// regional date masks.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QLineEdit>

#include "controls/saisies/QvComCtrls.h"
#include "controls/saisies/QvInfoTypeWindow.h"
#include "core/objets/QvTickCount.h"
#include "drawing/DateFormat.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_com_ctrls_test {
class QvComCtrls : public outils::TestFiches {
 protected:
  QvComCtrls() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
  }
  template <class T>
  T *Ajouter(int haut = 10) {
    auto *c = new T(fiche_.get());
    c->SetParent(fiche_.get());
    c->SetBounds(10, haut, 150, 20);
    return c;
  }
  void Taper(const QString &texte, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (QChar ch : texte) {
      const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
      outils::Touche(fiche_.get(), cle, mods, QString(ch));
    }
  }
  // The pixels of the edit's client area as they show.
  static QImage Client(TQvCustomEdit *e) { return e->GetEditeurNatif()->grab().toImage(); }
  // Pixels close to the colour right of x = 20, where a one-letter text does not reach: the
  // default text's anti-aliased glyphs come near its colour, not always on it.
  static bool ContientCouleur(const QImage &image, TColor couleur) {
    const QColor cible = CouleurQt(couleur);
    int proches = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 20; x < image.width(); ++x) {
        const QColor p(image.pixel(x, y));
        if (std::abs(p.red() - cible.red()) + std::abs(p.green() - cible.green()) +
                std::abs(p.blue() - cible.blue()) <
            40)
          ++proches;
      }
    return proches >= 10;
  }
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvComCtrls, LeTexteParDefautGrisSAfficheSurLeChampVideEtSEffaceALaFrappe) {
  auto *e = Ajouter<TQvEdit>();
  e->SetTexteParDefaut(QStringLiteral("Rechercher"));
  fiche_->Show();
  e->SetFocus();
  const TColor gris = CouleurTexte(false);
  EXPECT_TRUE(ContientCouleur(Client(e), gris));
  Taper(QStringLiteral("a"));
  EXPECT_EQ(e->GetText(), QStringLiteral("a"));
  EXPECT_FALSE(ContientCouleur(Client(e), gris));
  outils::Touche(fiche_.get(), Qt::Key_Backspace);
  EXPECT_TRUE(e->GetText().isEmpty());
  EXPECT_TRUE(ContientCouleur(Client(e), gris));
}

// The rows of an image where some pixel is far from the background colour (sampled at the
// right end of the middle row, where no text reaches): the text's ink, top and bottom.
std::pair<int, int> LignesEncrees(const QImage &AImage) {
  const QColor fond(AImage.pixel(AImage.width() - 3, AImage.height() / 2));
  int haut = -1, bas = -1;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width() - 6; ++x) {
      const QColor p(AImage.pixel(x, y));
      if (std::abs(p.red() - fond.red()) + std::abs(p.green() - fond.green()) +
              std::abs(p.blue() - fond.blue()) >
          120) {
        if (haut < 0) haut = y;
        bas = y;
        break;
      }
    }
  return {haut, bas};
}

// An empty edit shows its default text as its typed text will show: at the edit's DPI (as high
// as the same words typed) and on their line, over the edit's own colour (a display-only edit
// its owner shows in the window colour stays in that colour while empty).
TEST_F(QvComCtrls, LeTexteParDefautSeDessineCommeLeTexteTapeSurLaCouleurDuChamp) {
  const QString mots = QStringLiteral("(pas de serveur proxy)");
  const struct {
    int gauche;  // the form's place: the screens right of the first are at 144 and 192 DPI
    int dpi;
    TColor couleur;
  } cas[] = {{40, 96, clWindow},
             {40, 96, CouleurFondSaisie(true)},
             {1400, 144, clWindow},
             {3300, 192, clWindow}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, couleur " << std::hex << c.couleur);
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 400, 200);
    auto *e = Ajouter<TQvEdit>();
    e->SetReadOnly(true);
    e->SetStyleElements(e->GetStyleElements() - TStyleElements{seClient});
    e->SetColor(c.couleur);
    e->SetTexteParDefaut(mots);
    fiche_->Show();
    fiche_->SetBounds(c.gauche, 40, 400, 200);
    ASSERT_EQ(e->GetCurrentPPI(), c.dpi);
    const QImage vide = Client(e);
    EXPECT_EQ(QColor(vide.pixel(vide.width() - 3, vide.height() / 2)), CouleurQt(c.couleur))
        << "the edit's colour";
    e->SetText(mots);
    const auto [hautTape, basTape] = LignesEncrees(Client(e));
    e->SetText(QString());
    const auto [haut, bas] = LignesEncrees(Client(e));
    ASSERT_GE(hautTape, 0);
    ASSERT_GE(haut, 0) << "the default text shows";
    EXPECT_GE(10 * (bas - haut + 1), 8 * (basTape - hautTape + 1)) << "at the edit's DPI";
    EXPECT_LE(std::abs((haut + bas) - (hautTape + basTape)), 2) << "on the typed text's line";
  }
}

TEST_F(QvComCtrls, UneLettreDansUnChampEnLectureSeuleAfficheLeConseil) {
  struct Cas {
    int cle;
    Qt::KeyboardModifiers mods;
    QString texte;
    bool conseil;
  };
  const Cas cas[] = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true},
      {Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false},
      {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), false},
      {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false},
      {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), false},
  };
  auto *e = Ajouter<TQvEdit>();
  auto *autre = Ajouter<TQvEdit>(50);
  e->SetText(QStringLiteral("fixe"));
  e->SetReadOnly(true);
  EXPECT_EQ(e->GetColor(), CouleurFondSaisie(true));
  fiche_->Show();
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte.toStdString());
    e->SetFocus();
    outils::Touche(fiche_.get(), c.cle, c.mods, c.texte);
    ASSERT_EQ(e->GetInfoBulle() != nullptr, c.conseil);
    if (c.conseil) {
      EXPECT_EQ(e->GetInfoBulle()->GetCaption(),
                QStringLiteral("Ce champ ne peut pas être modifié"));
    }
    autre->SetFocus();  // leaving ends the tip
    EXPECT_EQ(e->GetInfoBulle(), nullptr);
  }
  EXPECT_EQ(e->GetText(), QStringLiteral("fixe"));
}

TEST_F(QvComCtrls, CollerAuDelaDeLaLongueurMaximaleLeDitEtLaisseLeCollageAuChampNatif) {
  auto *e = Ajouter<TQvEdit>();
  e->SetMaxLength(8);
  e->SetText(QStringLiteral("12345"));
  fiche_->Show();
  e->SetFocus();
  e->SetSelStart(5);
  Clipboard()->SetAsText(QStringLiteral("abcdefghij"));
  outils::Touche(fiche_.get(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  ASSERT_NE(e->GetInfoBulle(), nullptr);
  EXPECT_EQ(e->GetInfoBulle()->GetCaption(),
            QStringLiteral("Le nombre de caractères étant limité, seuls les 8 premiers ont été "
                           "pris en compte"));
  EXPECT_EQ(e->GetText(), QStringLiteral("12345abc"));
}

TEST_F(QvComCtrls, LeConseilSeFermeApresCinquanteTopsOuAuTopQuiSuitUnDeplacementDeLaFiche) {
  auto *e = Ajouter<TQvEdit>();
  fiche_->Show();
  e->SetFocus();
  for (bool deplacer : {false, true}) {
    SCOPED_TRACE(deplacer);
    e->AfficherInfoBulle(QStringLiteral("Pourquoi"));
    ASSERT_NE(e->GetInfoBulle(), nullptr);
    EXPECT_TRUE(e->GetInfoBulle()->GetShowing());
    if (deplacer) {
      e->Perform(WM_TIMER, 1);
      ASSERT_NE(e->GetInfoBulle(), nullptr) << "a tick without a move keeps it";
      fiche_->SetLeft(fiche_->GetLeft() + 30);
      e->Perform(WM_TIMER, 1);
      EXPECT_EQ(e->GetInfoBulle(), nullptr);
    } else {
      for (int i = 0; i < 49; ++i) e->Perform(WM_TIMER, 1);
      ASSERT_NE(e->GetInfoBulle(), nullptr);
      e->Perform(WM_TIMER, 1);
      EXPECT_EQ(e->GetInfoBulle(), nullptr);
    }
    EXPECT_EQ(e->GetEtatsTemporises(), 0);
  }
}

TEST_F(QvComCtrls, LeBoutonTenuSeRelacheEnSEloignantOuAuBoutDeCinquanteTops) {
  auto *e = Ajouter<TQvEdit>();
  e->SetBoutonGlyvon(QString(QChar(0xF002)), clNone);
  fiche_->Show();
  const TRect rb = e->GetRectBouton();
  ASSERT_FALSE(rb.IsEmpty());
  EXPECT_EQ(rb.Right, e->GetWidth() - 2);
  EXPECT_EQ(e->GetClientWidth() + 2, rb.Left) << "the client area ends where the button starts";
  EXPECT_EQ(e->GetEditeurNatif()->width(), e->GetClientWidth());
  for (bool eloigner : {true, false}) {
    SCOPED_TRACE(eloigner);
    int enfonce = 0, relache = 0;
    e->OnButtonDown = [&](TComponent *) { ++enfonce; };
    e->OnButtonUp = [&](TComponent *) { ++relache; };
    // The press lands in the non-client area (client coordinates of the edit, shifted by the
    // border); the private message arrives through the loop.
    const TPoint centre((rb.Left + rb.Right) / 2 - 2, (rb.Top + rb.Bottom) / 2 - 2);
    outils::Souris(e, QEvent::MouseButtonPress, centre);
    ASSERT_TRUE(TournerJusqua([&] { return enfonce == 1; }));
    EXPECT_EQ(e->GetEtatsTemporises(), 2);
    if (eloigner) {
      const TPoint ecran = e->ClientToScreen(centre);
      SetCursorPos(ecran.X + 40, ecran.Y);
      e->Perform(WM_TIMER, 1);
    } else {
      for (int i = 0; i < 49; ++i) e->Perform(WM_TIMER, 1);
      EXPECT_EQ(relache, 0);
      e->Perform(WM_TIMER, 1);
    }
    EXPECT_EQ(relache, 1);
    EXPECT_EQ(e->GetEtatsTemporises(), 0);
    // The release that follows does not tell it again.
    outils::Souris(e, QEvent::MouseButtonRelease, centre);
    PasInactif();
    app.TraiterMessage(nullptr);
    EXPECT_EQ(relache, 1);
  }
}

TEST_F(QvComCtrls, LeMotDePasseSeMontreEnClairPendantQueLeBoutonEstTenu) {
  auto *e = Ajouter<TQvEditPassword>();
  fiche_->Show();
  e->SetFocus();
  Taper(QStringLiteral("secret"));
  auto *natif = static_cast<QLineEdit *>(e->GetEditeurNatif());
  EXPECT_EQ(natif->echoMode(), QLineEdit::Password);
  e->Perform(TQvEdit::MsgBoutonEnfonce);
  EXPECT_EQ(natif->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(e->GetSelStart(), 6);
  e->Perform(TQvEdit::MsgBoutonRelache);
  EXPECT_EQ(natif->echoMode(), QLineEdit::Password);
  EXPECT_EQ(e->GetPasswordChar(), QChar(u'*'));
  // Mode 1 clears.
  e->SetModeBouton(1);
  e->Perform(TQvEdit::MsgBoutonEnfonce);
  e->Perform(TQvEdit::MsgBoutonRelache);
  EXPECT_TRUE(e->GetText().isEmpty());
}

TEST_F(QvComCtrls, OnModalResultDecideSiEntreePresseLeBoutonParDefaut) {
  auto *e = Ajouter<TQvEdit>();
  auto *bouton = new TButton(fiche_.get());
  bouton->SetParent(fiche_.get());
  bouton->SetBounds(200, 10, 80, 25);
  bouton->SetDefault(true);
  int clics = 0, sorties = 0;
  bouton->OnClick = [&](TComponent *) { ++clics; };
  e->OnExit = [&](TComponent *) { ++sorties; };
  fiche_->Show();
  struct Cas {
    TModalResult reponse;
    int clics;
    int sorties;
  };
  for (const Cas c : {Cas{0, 0, 0}, Cas{1, 1, 1}, Cas{2, 1, 0}}) {
    SCOPED_TRACE(c.reponse);
    clics = sorties = 0;
    e->OnModalResult = [&](TComponent *, TModalResult &r) { r = c.reponse; };
    e->SetFocus();
    outils::Touche(fiche_.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(clics, c.clics);
    EXPECT_EQ(sorties, c.sorties);
  }
}

TEST_F(QvComCtrls, LaHauteurResteCelleDuChampALEchelleDuDpi) {
  auto *e = Ajouter<TQvEdit>();
  fiche_->Show();
  e->SetHeight(40);
  EXPECT_EQ(e->GetHeight(), 20);
  fiche_->SetBounds(1400, 40, 400, 200);
  ASSERT_EQ(e->GetCurrentPPI(), 144);
  EXPECT_EQ(e->GetHeight(), 30);
  e->SetHeight(40);
  EXPECT_EQ(e->GetHeight(), 30);
}

// The room the button takes (the edit's width less its client width) is the one a new edit
// measures for the same glyph at the same DPI, after the glyph or the DPI changed.
TEST_F(QvComCtrls, LaPlaceDuBoutonSuitSonGlyvonEtLeDpi) {
  const QString etroit = QStringLiteral("i"), large = QString(QChar(0xF002));
  const auto place = [](TQvEdit *e) { return e->GetWidth() - e->GetClientWidth(); };
  auto *e = Ajouter<TQvEdit>(10);
  auto *temoin = Ajouter<TQvEdit>(40);
  fiche_->Show();
  e->SetBoutonGlyvon(etroit, clNone);
  temoin->SetBoutonGlyvon(large, clNone);
  const int placeEtroite = place(e);
  ASSERT_NE(placeEtroite, place(temoin)) << "the two glyphs need different room";
  e->SetBoutonGlyvon(large, clNone);
  EXPECT_EQ(place(e), place(temoin));
  e->SetBoutonGlyvon(etroit, clNone);
  EXPECT_EQ(place(e), placeEtroite);

  const int place96 = place(temoin);
  fiche_->SetBounds(1400, 40, 400, 200);
  ASSERT_EQ(temoin->GetCurrentPPI(), 144);
  auto *nouveau = Ajouter<TQvEdit>(70);
  nouveau->SetBoutonGlyvon(large, clNone);
  ASSERT_EQ(nouveau->GetCurrentPPI(), 144);
  ASSERT_NE(place(nouveau), place96) << "the glyph needs other room at 144 DPI";
  EXPECT_EQ(place(temoin), place(nouveau));
}

TEST_F(QvComCtrls, UnTripleClicChoisitToutLeTexte) {
  THorlogeManuelle horloge;
  const TRemplacementHorloge remplacement(horloge);
  auto *e = Ajouter<TQvEdit>();
  e->SetText(QStringLiteral("un deux trois"));
  fiche_->Show();
  outils::DoubleClic(e, TPoint(10, 5));
  EXPECT_LT(e->GetSelLength(), 13) << "the double click chose a word";
  horloge.Avancer(GetDoubleClickTime() / 2);
  outils::Clic(e, TPoint(10, 5));
  EXPECT_EQ(e->GetSelLength(), 13);
}

TEST_F(QvComCtrls, LesMasquesDeDateRegionauxSuiventLaFrappe) {
  TFormatSettings &fs = FormatSettings();
  const TFormatSettings avant = fs;
  struct Cas {
    QString format;
    QChar separateur;
    QString frappe;
    QString texteEdition;
    QString texte;
    bool valide;
  };
  const Cas cas[] = {
      {QStringLiteral("dd/MM/yyyy"), u'/', QStringLiteral("05032024"), QStringLiteral("05/03/2024"),
       QStringLiteral("05/03/2024"), true},
      // A typed separator ends the day early: with '!' it keeps its digit last.
      {QStringLiteral("dd/MM/yyyy"), u'/', QStringLiteral("5/3/2024"), QStringLiteral("05/03/2024"),
       QStringLiteral(" 5/ 3/2024"), true},
      {QStringLiteral("dd/MM/yyyy"), u'/', QStringLiteral("0503"), QStringLiteral("05/03/0000"),
       QStringLiteral("05/03/    "), false},
      {QStringLiteral("yyyy-MM-dd"), u'-', QStringLiteral("20240305"), QStringLiteral("2024-03-05"),
       QStringLiteral("2024-03-05"), true},
      // The separator typed right after the caret passed it is taken without a move; the last
      // group has no separator to end it.
      {QStringLiteral("yyyy-MM-dd"), u'-', QStringLiteral("2024-3-5"), QStringLiteral("2024-03-50"),
       QStringLiteral("2024- 3-5 "), false},
      {QStringLiteral("yyyy-MM-dd"), u'-', QStringLiteral("20x24"), QStringLiteral("2024-00-00"),
       QStringLiteral("2024-  -  "), false},
  };
  fiche_->Show();
  for (const Cas &c : cas) {
    SCOPED_TRACE((c.format + QStringLiteral(" ") + c.frappe).toStdString());
    fs.ShortDateFormat = c.format;
    fs.DateSeparator = c.separateur;
    QString format, masque, vide;
    MasquesDateCourte(format, masque, vide);
    auto *e = Ajouter<TQvEditMask>();
    e->SetEditMask(masque);
    EXPECT_EQ(e->GetEditText(), vide);
    e->SetFocus();
    Taper(c.frappe);
    EXPECT_EQ(e->GetEditText(), c.texteEdition);
    EXPECT_EQ(e->GetText(), c.texte);
    EXPECT_EQ(e->GetMasque().EstValide(), c.valide);
    // The program's handler decides; its preset answer is false.
    bool preset = true;
    e->OnValidateEdit = [&](TComponent *, bool &v) { preset = v; };
    EXPECT_THROW(e->ValidateEdit(), EMasqueSaisie);
    EXPECT_FALSE(preset);
    delete e;
  }
  fs = avant;
}
}  // namespace qv_com_ctrls_test
