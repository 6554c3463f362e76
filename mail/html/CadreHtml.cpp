/*
 * Produces the date text of a mail header and the HTML that goes around a mail's content;
 * DebutHTML leaves the html and body elements open, so FinHTML has to follow the content.
 */
#include <QDateTime>

#include "core/donnees/FragmentSgml.h"
#include "mail/html/CourrierHtml.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"

QString TCourrierHtml::GetDateRfc822() {
  // English names whatever the system language, as RFC 822 requires. Qt numbers days from 1
  // (Monday) and months from 1, hence the index less one below.
  static const char *const Jours[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char *const Mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime local =
      QDateTime::fromMSecsSinceEpoch(Horloge().HeureSystemeMs() - Ms1601A1970, Qt::LocalTime);
  const QDate d = local.date();
  const QTime t = local.time();
  QString r =
      Format(QStringLiteral("%0:s, %1:.2d %2:s %3:.4d %4:.2d:%5:.2d:%6:.2d"),
             QString::fromLatin1(Jours[d.dayOfWeek() - 1]), d.day(),
             QString::fromLatin1(Mois[d.month() - 1]), d.year(), t.hour(), t.minute(), t.second());
  // The bias is UTC minus local time, in minutes, at that very instant.
  const int biais = -local.offsetFromUtc() / 60;
  // Two hours ahead of UTC gives a bias of -120, written " +0200"; three and a half hours behind
  // gives 210, written " -0330". A zero bias takes the plus sign.
  const int absolu = biais <= 0 ? -biais : biais;
  r += biais <= 0 ? QStringLiteral(" +") : QStringLiteral(" -");
  r += Format(QStringLiteral("%0:.2d%1:.2d"), absolu / 60, absolu % 60);
  return r;
}

QString TCourrierHtml::DebutHTML(const QString &AObjet) {
  const QString fin = QStringLiteral("\r\n");
  // The subject is escaped because a "<" or "&" in it would otherwise be read as markup.
  return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">") + fin +
         QStringLiteral("<html>") + fin + QStringLiteral("  <head>") + fin +
         QStringLiteral("    <meta http-equiv=\"Content-Type\"") + fin +
         QStringLiteral("          content=\"text/html; charset=us-ascii\">") + fin +
         QStringLiteral("    <title>") + EchapperSgml(AObjet, false) + QStringLiteral("</title>") +
         fin + QStringLiteral("  </head>") + fin + QStringLiteral("  <body>") + fin;
}

QString TCourrierHtml::FinHTML() {
  return QStringLiteral("  </body>\r\n</html>");
}
