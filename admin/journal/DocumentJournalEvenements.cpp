#include "admin/journal/DocumentJournalEvenements.h"

#include <QDateTime>

#include <optional>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/Format.h"
#include "platform/base/HeureLocale.h"
#include "serialisation/formateurs/FSSerialisationXml.h"
#include "updateclient/evenements/I_AdminJournalEvenement.h"

namespace {

// A source that announces further parts for ever must not hold the viewer: past this many parts
// read for one page, the page ends and the next one starts at the next part.
constexpr int NbMaxPartiesParPage = 10000;

// The last child element of that name (nil when none).
TDomNode DernierEnfant(const TDomNode &AParent, std::string_view ANom) {
  if (!AParent) return {};
  for (TDomNode n = AParent.LastChild(); n; n = n.PreviousSibling())
    if (n.EstElementNomme(ANom)) return n;
  return {};
}

TDomNode PremierEnfant(const TDomNode &AParent, std::string_view ANom) {
  if (!AParent) return {};
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.EstElementNomme(ANom)) return n;
  return {};
}

std::vector<TDomNode> Enfants(const TDomNode &AParent, std::string_view ANom) {
  std::vector<TDomNode> r;
  if (!AParent) return r;
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.EstElementNomme(ANom)) r.push_back(n);
  return r;
}

// The document's ROOT element, nil when it has another or none.
TDomNode Racine(const TDomDocument &ADocument) {
  if (!ADocument) return {};
  const TDomNode e = ADocument.DocumentElement();
  return e && e.NodeName() == QLatin1StringView("ROOT") ? e : TDomNode();
}

bool PartieSuivanteAnnoncee(const TDomNode &ARacine) {
  const TDomNode s = PremierEnfant(ARacine, "JOURNALSUIVANT");
  return s && s.Text() == QLatin1StringView("true");
}

// The EVENT children of the part's first EVENTS element, in document order.
std::vector<TDomNode> EvenementsPartie(const TDomNode &ARacine) {
  return Enfants(PremierEnfant(ARacine, "EVENTS"), "EVENT");
}

// The digits of s[i, i + n) as a number, -1 when one of them is not a digit.
int Nombre(QStringView s, qsizetype i, qsizetype n) {
  int v = 0;
  for (qsizetype k = i; k < i + n; ++k) {
    const char16_t c = s[k].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// The instant of the form a log writes, "yyyy-MM-ddTHH:mm:ss", milliseconds ".zzz" or not, then
// "Z" or an offset "+HH:mm": milliseconds since 1970 UTC. False for any other text (a local time
// among them, whose reading has its own rules for the hour skipped at a change of time): the
// toolkit's reading takes those.
bool InstantIso(QStringView s, int64_t &AMsUtc) {
  const qsizetype n = s.size();
  if (n < 20 || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':')
    return false;
  int64_t jours = 0;  // since 1899-12-30
  const int heure = Nombre(s, 11, 2), minute = Nombre(s, 14, 2), seconde = Nombre(s, 17, 2);
  if (!EncoderJour(Nombre(s, 0, 4), Nombre(s, 5, 2), Nombre(s, 8, 2), jours) || heure < 0 ||
      heure > 23 || minute < 0 || minute > 59 || seconde < 0 || seconde > 59)
    return false;
  qsizetype i = 19;
  int ms = 0;
  if (s[i] == u'.') {
    if (n < i + 5 || (ms = Nombre(s, i + 1, 3)) < 0) return false;
    i += 4;
  }
  int decalage = 0;  // minutes ahead of UTC
  if (s[i] == u'Z') {
    ++i;
  } else if (s[i] == u'+' || s[i] == u'-') {
    if (n < i + 6 || s[i + 3] != u':') return false;
    const int h = Nombre(s, i + 1, 2), m = Nombre(s, i + 4, 2);
    if (h < 0 || m < 0 || m > 59 || h * 60 + m > 14 * 60) return false;
    decalage = (s[i] == u'+' ? 1 : -1) * (h * 60 + m);
    i += 6;
  } else {
    return false;
  }
  if (i != n) return false;
  AMsUtc = (((jours - UnixDateDelta) * 24 + heure) * 60 + minute - decalage) * 60000 +
           seconde * 1000 + ms;
  return true;
}

// The local date and time of an instant as a TDateTime, false when it falls outside the years
// 1 to 9999.
bool DateHeureLocale(int64_t AMsUtc, TDateTime &ADate) {
  constexpr int64_t Premier = -719162LL * MSecsPerDay;       // 0001-01-01
  constexpr int64_t ApresDernier = 2932897LL * MSecsPerDay;  // 10000-01-01
  int64_t ms = 0;
  if (!MsLocalesDepuisUtc(AMsUtc, ms) || ms < Premier || ms >= ApresDernier) return false;
  ADate = MSecsToDateTime(ms + UnixDateDelta * MSecsPerDay);
  return true;
}

// The text of a date as the log shows it: the user's short date and a long time, the format read
// again only when the settings' short date or separators change.
QString TexteDateHeure(TDateTime ADate) {
  struct TFormatCourant {
    QString court;
    QChar separateurDate, separateurHeure;
    std::optional<TFormatDateTimeLu> lu;
  };
  thread_local TFormatCourant f;
  const TFormatSettings &fs = FormatSettings();
  if (!f.lu || f.court != fs.ShortDateFormat || f.separateurDate != fs.DateSeparator ||
      f.separateurHeure != fs.TimeSeparator) {
    f.lu.emplace(fs.ShortDateFormat + QStringLiteral(" hh:nn:ss"), fs);
    f.court = fs.ShortDateFormat;
    f.separateurDate = fs.DateSeparator;
    f.separateurHeure = fs.TimeSeparator;
  }
  QString r;
  r.reserve(f.court.size() + 12);
  f.lu->Ajouter(r, ADate);
  return r;
}

// A DATE's trimmed text as a local date and time; invalid when it is not a dateTime.
QDateTime DateDuTexte(const QString &texte) {
  // A dateTime always has its time part; a date alone is not one.
  if (texte.isEmpty() || !texte.contains(u'T')) return QDateTime();
  QDateTime moment = QDateTime::fromString(texte, Qt::ISODateWithMs);
  if (!moment.isValid()) return QDateTime();
  // A time given with its zone is shown in the user's; one without is local already.
  if (moment.timeSpec() != Qt::LocalTime) moment = moment.toLocalTime();
  const QDate jour = moment.date();
  if (jour.year() < 1 || jour.year() > 9999) return QDateTime();
  return moment;
}

}  // namespace

QDateTime DateEvenement(const TDomNode &AEvenement) {
  const TDomNode d = DernierEnfant(AEvenement, "DATE");
  return DateDuTexte(d ? d.Text().trimmed() : QString());
}

QString TexteDateEvenement(const TDomNode &AEvenement) {
  const TDomNode d = DernierEnfant(AEvenement, "DATE");
  const QString texte = d ? d.Text().trimmed() : QString();
  if (texte.isEmpty()) return QString();
  // The form a log writes is read here and converted without a QDateTime, whose local time
  // reads the zone again at each call; anything else goes through the toolkit's reading.
  int64_t msUtc = 0;
  TDateTime date = 0;
  if (InstantIso(texte, msUtc) && DateHeureLocale(msUtc, date)) return TexteDateHeure(date);
  const QDateTime moment = DateDuTexte(texte);
  if (!moment.isValid()) return QStringLiteral("???");
  return TexteDateHeure(QDateTimeToDateTime(moment));
}

TypeNiveauEvenement NiveauEvenement(const TDomNode &AEvenement) {
  const TDomNode s = DernierEnfant(AEvenement, "STATUT");
  const QString texte = s ? s.Text() : QString();
  if (texte == QLatin1StringView("0")) return neInformation;
  if (texte == QLatin1StringView("1")) return neAvertissement;
  if (texte == QLatin1StringView("2")) return neErreur;
  return neAucun;
}

QString CategorieEvenement(const TDomNode &AEvenement) {
  const TDomNode c = DernierEnfant(AEvenement, "CATEGORIE");
  return c ? c.Text() : QString();
}

QString MessageEvenement(const TDomNode &AEvenement) {
  if (!AEvenement) return QString();
  try {
    if (const ComPtr<IEvenementJournal> e =
            Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(AEvenement))) {
      QString message;
      e->GetMessageEvenement(message);
      return message;
    }
  } catch (...) {
    // Not an event of the journal's classes, or one that cannot read itself: its MESSAGE says.
  }
  const TDomNode m = DernierEnfant(AEvenement, "MESSAGE");
  return m ? m.Text() : QString();
}

QString MessageSurUneLigne(const QString &AMessage) {
  QString r = AMessage;
  r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  r.replace(u'\r', u' ');
  r.replace(u'\n', u' ');
  return r;
}

TypePageJournal ChargerPageJournal(ISourceJournalEvenements &ASource,
                                   std::span<const QString> ACategories,
                                   std::span<const TypeChampDescripteur> ADescripteurs,
                                   std::vector<int32_t> &ADebutsPages, int APage) {
  TypePageJournal page;
  if (ADebutsPages.empty()) ADebutsPages.push_back(0);
  if (APage < 0 || APage >= int(ADebutsPages.size())) return page;
  int32_t i = ADebutsPages[size_t(APage)];
  TDomNode racine;
  try {
    page.Document = ADescripteurs.empty() ? ASource.ChargerPartieJournal(ACategories, i)
                                          : ASource.ExtraireJournal(ADescripteurs);
    racine = Racine(page.Document);
  } catch (...) {
    racine = TDomNode();
  }
  if (!racine) {
    page.Document = TDomDocument();
    ADebutsPages.resize(size_t(APage) + 1);
    return page;
  }
  // The parts in the order they were read; the page shows the first part's events first, each
  // part from its last event up, so the document order is the parts' reversed.
  std::vector<std::vector<TDomNode>> parties{EvenementsPartie(racine)};
  const bool debutSuivantConnu = APage + 1 < int(ADebutsPages.size());
  const int32_t debutSuivant = debutSuivantConnu ? ADebutsPages[size_t(APage) + 1] : 0;
  std::vector<TDomDocument> gardes;
  size_t n = parties.front().size();
  size_t m = 0;
  int lues = 1;
  int32_t suivante = -1;
  TDomNode derniere = racine;
  while (ADescripteurs.empty() && PartieSuivanteAnnoncee(derniere)) {
    if (lues >= NbMaxPartiesParPage) {
      suivante = i + 1;
      break;
    }
    ++i;
    ++lues;
    TDomDocument partie;
    TDomNode racinePartie;
    try {
      partie = ASource.ChargerPartieJournal(ACategories, i);
      racinePartie = Racine(partie);
    } catch (...) {
      // The parts read so far stay shown; the page ends here, without a next one.
      racinePartie = TDomNode();
    }
    if (!racinePartie) break;
    std::vector<TDomNode> evenements = EvenementsPartie(racinePartie);
    m = evenements.size();
    if (debutSuivantConnu ? i >= debutSuivant : n + m > size_t(NbMaxEvenementsPage)) {
      if (m > 0) suivante = i;
      break;
    }
    if (m > 0) {
      gardes.push_back(partie);
      parties.push_back(std::move(evenements));
    }
    n += m;
    m = 0;
    derniere = racinePartie;
  }
  ADebutsPages.resize(size_t(APage) + (suivante >= 0 ? 2 : 1));
  if (suivante >= 0) ADebutsPages.back() = suivante;
  page.Evenements.reserve(n);
  for (auto p = parties.rbegin(); p != parties.rend(); ++p)
    page.Evenements.insert(page.Evenements.end(), p->begin(), p->end());
  page.Parties = std::move(gardes);
  return page;
}
