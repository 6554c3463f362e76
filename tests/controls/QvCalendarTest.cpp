// The month calendar and the date edit, with the manual clock fixing today and the French
// regional settings: the grid's first day, the HTML of a month, the typing rules and their
// messages, the range on the edit, the drop-down's first date, its place near the bottom of the
// work area, its cancellation by a key, a click on a refused day, and the pixels of the selected
// day and of today.
#include "controls/calendrier/QvCalendar.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "drawing/QvDrawingZone.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace qv_calendar_test {

// Checks the calendar at three levels: the bare rule that finds a grid's first day, the month
// calendar's HTML, clicks and pixels, and the date edit with its drop-down. The first test needs
// no window; the others share a fixture that puts a form on screen under a fixed clock and French
// settings. Typed digits go through the form to the focused edit, which either takes the date and
// reports it by its events or keeps the old date and explains itself in GetErreur. Handlers are
// mostly attached after the initial SetDate, so that they count only what the test then does.
TEST(RegleCalendrier, LaGrilleCommenceAuPremierJourDeLaSemaineQuiContientLePremier) {
  struct Cas {
    const char *nom;
    TDateTime date;
    TbsDaysOfWeek premier;
    TDateTime attendu;
  };
  // The expected day is reached by stepping back from the 1st to the nearest chosen weekday, by 0
  // to 6 days. A Sunday 1st with Monday first goes back 6 days, to 26 August; a Monday 1st with
  // Wednesday first goes back 5, to 26 June.
  const Cas cas[] = {
      // 1 September 2024 is a Sunday.
      {"1er un dimanche, lundi en tête", EncodeDate(2024, 9, 15), Mon, EncodeDate(2024, 8, 26)},
      {"1er un dimanche, dimanche en tête", EncodeDate(2024, 9, 15), Sun, EncodeDate(2024, 9, 1)},
      // 1 July 2024 is a Monday.
      {"1er un lundi, lundi en tête", EncodeDate(2024, 7, 31), Mon, EncodeDate(2024, 7, 1)},
      {"1er un lundi, mercredi en tête", EncodeDate(2024, 7, 2), Wed, EncodeDate(2024, 6, 26)},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(PremierJourGrille(c.date, c.premier), JourEntier(c.attendu));
  }
}

class QvCalendar : public outils::TestFiches {
 protected:
  QvCalendar() {
    FormatSettings() = TFormatSettings::French();
    // Today: Monday 15 January 2024, at noon (UTC) so that any time zone keeps the day.
    horloge_.FixerHeureSystemeMs(13348540800000 + (14 * 24 + 12) * 3600000LL);
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    fiche_->Show();
  }
  ~QvCalendar() override {
    // The form and the controls it owns go while the manual clock and the French settings are
    // still in place; the members themselves are destroyed only after this body.
    fiche_.reset();
    FormatSettings() = sauvegarde_;
  }
  TQvMonthCalendar *Calendrier() {
    auto *c = new TQvMonthCalendar(fiche_.get());
    c->SetParent(fiche_.get());
    c->SetLeft(10);
    c->SetTop(10);
    return c;
  }
  TQvEditDateCalendar *Edit(int haut = 10) {
    auto *e = new TQvEditDateCalendar(fiche_.get());
    e->SetParent(fiche_.get());
    e->SetBounds(10, haut, 150, 20);
    return e;
  }
  // Sends one key per character to the form, so the edit must have the focus first. The character
  // code serves as the key code, which holds for digits because Qt gives them their ASCII values.
  void Taper(const QString &texte) {
    for (QChar ch : texte) outils::Touche(fiche_.get(), ch.unicode(), Qt::NoModifier, QString(ch));
  }
  static TPoint Centre(const TRect &r) {
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  THorlogeManuelle horloge_;
  // Declared after the clock it refers to, so that it is destroyed before it.
  TRemplacementHorloge remplacement_{horloge_};
  // Member initialisers run before the constructor's body, so this copy holds the settings from
  // before the switch to French.
  TFormatSettings sauvegarde_ = FormatSettings();
  std::unique_ptr<TForm> fiche_;
};

TEST_F(QvCalendar, LeHtmlDUnMoisFixeEstLeTexteAttendu) {
  TQvMonthCalendar *cal = Calendrier();
  cal->SetTodayDefault(false);
  cal->AjouterJourInterdit(Sat);
  cal->SetDate(EncodeDate(2024, 1, 17));
  const QString html = cal->GetHtml();
  const int inactif = static_cast<int>(ColorToRGB(CouleurTexte(false)));
  const QString entete =
      u"<table style=\"width: 100%; text-align: center;\"><tr>"
      u"<td style=\"color: black;\">lun.</td><td style=\"color: black;\">mar.</td>"
      u"<td style=\"color: black;\">mer.</td><td style=\"color: black;\">jeu.</td>"
      u"<td style=\"color: black;\">ven.</td><td style=\"color: %1;\">sam.</td>"
      u"<td style=\"color: black;\">dim.</td></tr><tr>"_s.arg(inactif);
  EXPECT_TRUE(html.startsWith(entete)) << html.left(entete.size()).toStdString();
  EXPECT_TRUE(html.endsWith(u"</tr></table>"_s));
  // One row for the day names and six for the weeks, hence 6 x 7 = 42 day cells, even when the
  // month would fit in five weeks.
  EXPECT_EQ(html.count(u"<tr>"_s), 7);
  EXPECT_EQ(html.count(u"<td id="_s), 42);
  // Cuts out one day's cell, from its id to its closing tag, whose length is the 5. The id is the
  // whole day number, and the closing quote in the pattern keeps it from matching the start of a
  // longer number.
  const auto cellule = [&](int a, int m, int j) {
    const QString id = u"<td id=\"%1\""_s.arg(JourEntier(EncodeDate(a, m, j)));
    const qsizetype debut = html.indexOf(id);
    return html.mid(debut, html.indexOf(u"</td>"_s, debut) + 5 - debut);
  };
  const QString gris = CouleurVersHtml(static_cast<TColor>(ColorToRGB(clGrayText)));
  const QString inactifCss = CouleurVersHtml(static_cast<TColor>(ColorToRGB(CouleurTexte(false))));
  // January 2024 begins on a Monday: the grid is 1 January .. 11 February.
  EXPECT_TRUE(cellule(2024, 2, 11).startsWith(u"<td id="_s)) << "the 42nd day";
  EXPECT_EQ(cellule(2024, 1, 10),
            u"<td id=\"%1\" border=\"0\" style=\" text-decoration:none; font-weight: normal; "
            u"font-style: normal;\"><div style=\"margin: 1px;\">10</div></td>"_s.arg(
                JourEntier(EncodeDate(2024, 1, 10))));
  EXPECT_EQ(
      cellule(2024, 1, 15),
      u"<td id=\"%1\" border=\"0\" style=\"border: 1px %2 solid; text-decoration:none; "
      u"font-weight: normal; font-style: normal;\"><div style=\"margin: 1px;\">15</div></td>"_s
          .arg(JourEntier(EncodeDate(2024, 1, 15)))
          .arg(gris))
      << "today is framed grey";
  EXPECT_EQ(cellule(2024, 1, 13),
            u"<td id=\"%1\" border=\"0\" style=\"color: %2; text-decoration:none; font-weight: "
            u"normal; font-style: normal;\"><div style=\"margin: 1px;\">13</div></td>"_s
                .arg(JourEntier(EncodeDate(2024, 1, 13)))
                .arg(inactifCss))
      << "a Saturday is refused";
  EXPECT_EQ(
      cellule(2024, 2, 1),
      u"<td id=\"%1\" border=\"0\" style=\"color: %2; font-weight:normal; font-style:italic;\">"
      u"<div style=\"margin: 1px;\">1</div></td>"_s.arg(JourEntier(EncodeDate(2024, 2, 1)))
          .arg(gris))
      << "a day of the next month";
  // Only the two colours and the day's text are looked for here, so the rest of the selected
  // cell's style is left open.
  const QString selection = cellule(2024, 1, 17);
  EXPECT_TRUE(selection.contains(
      u"color: %1;"_s.arg(CouleurVersHtml(static_cast<TColor>(ColorToRGB(clHighlightText))))));
  EXPECT_TRUE(selection.contains(u"<div style=\"margin: 1px; background-color:%1;\">17</div>"_s.arg(
      CouleurVersHtml(static_cast<TColor>(ColorToRGB(clHighlight))))));
}

TEST_F(QvCalendar, UnClicSurUnJourRefuseNeFaitRien) {
  TQvMonthCalendar *cal = Calendrier();
  cal->SetTodayDefault(false);
  cal->SetDate(EncodeDate(2024, 1, 17));
  cal->AjouterDateInterdite(EncodeDate(2024, 1, 22));
  // Everything is painted before the rectangles are asked for, and the first is asserted not to be
  // empty: a click that landed nowhere would also leave the count at 0 and prove nothing.
  fiche_->Repaint();
  cal->GetZone()->Repaint();
  int clics = 0;
  cal->OnNumberClick = [&](TComponent *) { ++clics; };
  const TRect refuse = cal->RectJour(EncodeDate(2024, 1, 22));
  ASSERT_FALSE(refuse.IsEmpty());
  outils::Clic(cal->GetZone(), Centre(refuse));
  EXPECT_EQ(clics, 0);
  EXPECT_EQ(cal->GetDate(), EncodeDate(2024, 1, 17));
  // The counterpart of the refused click: the next day, clicked the same way, must be taken, which
  // shows that the refusal came from the date.
  const TRect permis = cal->RectJour(EncodeDate(2024, 1, 23));
  outils::Clic(cal->GetZone(), Centre(permis));
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(cal->GetDate(), EncodeDate(2024, 1, 23));
}

TEST_F(QvCalendar, LeJourChoisiALaCouleurDeSelectionEtAujourdhuiUnCadreGris) {
  TQvMonthCalendar *cal = Calendrier();
  cal->SetTodayDefault(false);
  cal->SetDate(EncodeDate(2024, 1, 17));
  cal->GetZone()->Repaint();
  const QImage image = cal->GetZone()->GetTampon()->Image().convertToFormat(QImage::Format_RGB32);
  // Compares the summed differences of the three channels, so blended or slightly altered pixels
  // still count. Differences of 10, 10 and 10 make 30 and pass; 20, 10 and 10 make 40 and do not.
  const auto proche = [](QRgb p, TColor c) {
    const QColor q = CouleurQt(c), r(p);
    return std::abs(q.red() - r.red()) + std::abs(q.green() - r.green()) +
               std::abs(q.blue() - r.blue()) <
           40;
  };
  const TRect choisi = cal->RectJour(EncodeDate(2024, 1, 17));
  ASSERT_FALSE(choisi.IsEmpty());
  int surligne = 0;
  for (int y = choisi.Top; y < choisi.Bottom; ++y)
    for (int x = choisi.Left; x < choisi.Right; ++x)
      if (proche(image.pixel(x, y), clHighlight)) ++surligne;
  EXPECT_GT(surligne, choisi.Width() * choisi.Height() / 4);
  const TRect aujourdhui = cal->RectJour(EncodeDate(2024, 1, 15));
  // Counts grey pixels on the two top and two bottom rows, so a frame drawn one pixel further in
  // is still found. One full line gives about the width, well above the half required. The test on
  // y keeps the reading inside the image.
  int cadre = 0;
  for (int x = aujourdhui.Left; x < aujourdhui.Right; ++x)
    for (int y : {aujourdhui.Top, aujourdhui.Top + 1, aujourdhui.Bottom - 1, aujourdhui.Bottom - 2})
      if (y >= 0 && y < image.height() && proche(image.pixel(x, y), clGrayText)) ++cadre;
  EXPECT_GT(cadre, aujourdhui.Width() / 2) << "today's frame";
}

TEST_F(QvCalendar, UnJourDeLaSemaineInterditTapeEnEntierMontreSonNomEtGardeLaDate) {
  TQvEditDateCalendar *e = Edit();
  e->AjouterJourInterdit(Sat);
  e->SetDate(EncodeDate(2024, 1, 17));
  int changements = 0;
  e->OnDateChange = [&](TComponent *) { ++changements; };
  e->SetFocus();
  e->SelectAll();
  // The digits replace the selected text and the separators are not typed. The date is complete
  // and exists, so it is refused for its weekday alone, and the handler must not be called.
  Taper(u"13012024"_s);  // a Saturday
  EXPECT_EQ(e->GetErreur(), u"Ce jour de la semaine (samedi) n'est pas autorisé"_s);
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 1, 17));
  EXPECT_EQ(changements, 0);
}

TEST_F(QvCalendar, LesRefusDeLaSaisieDonnentLeurRaison) {
  TQvEditDateCalendar *e = Edit();
  e->SetDateMin(EncodeDate(2024, 1, 1));
  e->SetDateMax(EncodeDate(2024, 12, 31));
  e->AjouterDateInterdite(EncodeDate(2024, 5, 1));
  struct Cas {
    QString frappe, erreur;
  };
  // One reason per row: a forbidden date inside the range, a date past the maximum, a day that
  // does not exist, then an accepted date that clears the message. The accepted row has to stay
  // last, since the date checked after the loop is the one it leaves.
  const Cas cas[] = {
      {u"01052024"_s, u"Cette date ne fait pas partie des dates autorisées"_s},
      {u"01052025"_s, u"La date doit être comprise entre 01/01/2024 et 31/12/2024"_s},
      {u"31022024"_s, u"Ce format de date n'est pas valide"_s},
      {u"02052024"_s, QString()},
  };
  e->SetFocus();
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.frappe.toStdString());
    e->SelectAll();
    Taper(c.frappe);
    EXPECT_EQ(e->GetErreur(), c.erreur);
  }
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 5, 2));
}

TEST_F(QvCalendar, UneAnneeADeuxChiffresNEstPasPrise) {
  TQvEditDateCalendar *e = Edit();
  e->SetDate(EncodeDate(2024, 1, 17));
  int changements = 0;
  e->OnDateChange = [&](TComponent *) { ++changements; };
  e->SetFocus();
  e->SelectAll();
  // Reads as 12/03/20 so far. Taking it as a year would report a date the user is still typing;
  // the two digits that follow complete 2024 and cause the single change.
  Taper(u"120320"_s);
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 1, 17));
  EXPECT_EQ(changements, 0);
  EXPECT_EQ(e->GetErreur(), QString()) << "a valid date whose year is being typed";
  Taper(u"24"_s);
  EXPECT_EQ(changements, 1);
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 3, 12));
}

TEST_F(QvCalendar, UneDateMaxSousLaDateMinDeplaceLaDateMin) {
  TQvEditDateCalendar *e = Edit();
  e->SetDateMin(EncodeDate(2024, 6, 1));
  e->SetDate(EncodeDate(2024, 6, 10));
  int changements = 0;
  e->OnDateChange = [&](TComponent *) { ++changements; };
  // The new maximum wins over the older minimum of 1 June, which comes down to 1 May. The range is
  // then that one day, and the date of 10 June is brought back into it.
  e->SetDateMax(EncodeDate(2024, 5, 1));
  EXPECT_EQ(e->GetDateMin(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 5, 1)) << "the date follows the range";
  EXPECT_EQ(changements, 0) << "without OnDateChange";
}

// 0 is no bound: clearing one bound keeps the other, for the values and for what typing accepts.
TEST_F(QvCalendar, EffacerUneBorneGardeLAutre) {
  struct Cas {
    const char *nom;
    bool effacerMax;
    TDateTime min, max;
    QString accepte, refuse;
  };
  const Cas cas[] = {
      {"max effacée", true, EncodeDate(2024, 1, 1), 0, u"01022025"_s, u"01012020"_s},
      {"min effacée", false, 0, EncodeDate(2024, 12, 31), u"01011990"_s, u"01022025"_s},
  };
  TQvEditDateCalendar *e = Edit();
  e->SetFocus();
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The edit is shared by both rows, so both bounds are set again before one is cleared;
    // otherwise the second row would start without the maximum removed by the first.
    e->SetDateMin(EncodeDate(2024, 1, 1));
    e->SetDateMax(EncodeDate(2024, 12, 31));
    if (c.effacerMax)
      e->SetDateMax(0);
    else
      e->SetDateMin(0);
    EXPECT_EQ(e->GetDateMin(), c.min);
    EXPECT_EQ(e->GetDateMax(), c.max);
    e->SelectAll();
    Taper(c.accepte);
    EXPECT_EQ(e->GetErreur(), QString()) << e->GetText().toStdString();
    e->SelectAll();
    Taper(c.refuse);
    EXPECT_TRUE(e->GetErreur().startsWith(u"La date doit être comprise entre"_s))
        << e->GetErreur().toStdString();
  }
}

TEST_F(QvCalendar, AvecTodayDefaultEtUneDateMinFutureLeCalendrierSOuvreSurLaDateMin) {
  TQvEditDateCalendar *e = Edit();
  e->SetDateMin(EncodeDate(2024, 3, 4));
  e->SetTodayDefault(true);
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 3, 4)) << "today moved to the nearer bound";
  e->OuvrirCalendrier();
  ASSERT_NE(e->GetCalendrier(), nullptr);
  EXPECT_EQ(e->GetCalendrier()->GetDate(), EncodeDate(2024, 3, 4));
}

TEST_F(QvCalendar, PresDuBasDeLaZoneDeTravailLeCalendrierSOuvreAuDessus) {
  const TRect zone = Screen().MonitorFromPoint(TPoint(100, 100)).WorkareaRect;
  // The form ends 20 pixels above the bottom of the work area and the edit sits 40 below the top
  // of its client area, which leaves too little room for the calendar underneath.
  fiche_->SetBounds(40, zone.Bottom - 120, 400, 100);
  TQvEditDateCalendar *e = Edit(40);
  e->OuvrirCalendrier();
  TQvPopupMonthCalendar *cal = e->GetCalendrier();
  ASSERT_NE(cal, nullptr);
  const TPoint coin = e->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(cal->GetTop() + cal->GetHeight(), coin.Y);
  EXPECT_LE(cal->GetLeft() + cal->GetWidth(), zone.Right);

  int annulations = 0, fermetures = 0;
  e->OnCancel = [&](TComponent *) { ++annulations; };
  e->OnCloseUp = [&](TComponent *) { ++fermetures; };
  const TDateTime avant = e->GetDate();
  // The key goes to the edit, not to the calendar, and still cancels the drop-down. The calendar
  // is hidden at once but freed later, so cal may be read only until the messages are processed
  // below.
  outils::Touche(e, Qt::Key_Left);
  EXPECT_EQ(annulations, 1);
  EXPECT_EQ(fermetures, 1);
  EXPECT_FALSE(cal->GetVisible());
  EXPECT_EQ(e->GetDate(), avant);
  EXPECT_TRUE(TournerJusqua([&] { return e->GetCalendrier() == nullptr; }))
      << "freed through a posted message";
}
}  // namespace qv_calendar_test

namespace qv_calendar_test {
TEST_F(QvCalendar, OnDateChangingDecideEtQuitterAvecUnTexteRefuseRemetLaDate) {
  TQvEditDateCalendar *e = Edit();
  auto *autre = new TQvEditDateCalendar(fiche_.get());
  autre->SetParent(fiche_.get());
  autre->SetBounds(10, 60, 150, 20);
  e->SetDate(EncodeDate(2024, 1, 17));
  TDateTime ancienne = 0;
  // ANew is passed by reference, so the handler's value is the one taken: 15 February typed
  // becomes 16 February. A zero is left alone, since adding 1 would turn the absence of a date
  // into a real day.
  e->OnDateChanging = [&](TComponent *, TDateTime AOld, TDateTime &ANew) {
    if (ANew == 0) return;
    ancienne = AOld;
    ANew = ANew + 1;  // the owner moves the date it is given
  };
  e->SetFocus();
  e->SelectAll();
  Taper(u"15022024"_s);
  EXPECT_EQ(ancienne, EncodeDate(2024, 1, 17));
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 2, 16));
  EXPECT_EQ(e->GetText(), u"16/02/2024"_s) << "the text shows the date taken";
  e->SelectAll();
  Taper(u"3102"_s);  // 31/02: no such day
  EXPECT_EQ(e->GetErreur(), u"Ce format de date n'est pas valide"_s);
  // Moving the focus makes the edit give up the unfinished text and show its last accepted date
  // again.
  autre->SetFocus();
  EXPECT_EQ(e->GetText(), u"16/02/2024"_s) << "leaving restores the date's text";
  EXPECT_EQ(e->GetDate(), EncodeDate(2024, 2, 16));
}
}  // namespace qv_calendar_test
