#include "admin/journal/DocumentJournalEvenements.h"

#include <QDateTime>

#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "serialisation/formateurs/FSSerialisationXml.h"
#include "updateclient/evenements/I_AdminJournalEvenement.h"

namespace {

// A source that announces further parts for ever must not hold the viewer: past this many parts
// read for one page, the page ends and the next one starts at the next part.
constexpr int NbMaxPartiesParPage = 10000;

// The last child element of that name (nil when none).
TDomNode DernierEnfant(const TDomNode &AParent, const QString &ANom) {
  if (!AParent) return {};
  for (TDomNode n = AParent.LastChild(); n; n = n.PreviousSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == ANom) return n;
  return {};
}

TDomNode PremierEnfant(const TDomNode &AParent, const QString &ANom) {
  if (!AParent) return {};
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == ANom) return n;
  return {};
}

std::vector<TDomNode> Enfants(const TDomNode &AParent, const QString &ANom) {
  std::vector<TDomNode> r;
  if (!AParent) return r;
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == ANom) r.push_back(n);
  return r;
}

// The document's ROOT element, nil when it has another or none.
TDomNode Racine(const TDomDocument &ADocument) {
  if (!ADocument) return {};
  const TDomNode e = ADocument.DocumentElement();
  return e && e.NodeName() == QLatin1StringView("ROOT") ? e : TDomNode();
}

bool PartieSuivanteAnnoncee(const TDomNode &ARacine) {
  const TDomNode s = PremierEnfant(ARacine, QStringLiteral("JOURNALSUIVANT"));
  return s && s.Text() == QLatin1StringView("true");
}

// The EVENT children of the part's first EVENTS element, in document order.
std::vector<TDomNode> EvenementsPartie(const TDomNode &ARacine) {
  return Enfants(PremierEnfant(ARacine, QStringLiteral("EVENTS")), QStringLiteral("EVENT"));
}

}  // namespace

QDateTime DateEvenement(const TDomNode &AEvenement) {
  const TDomNode d = DernierEnfant(AEvenement, QStringLiteral("DATE"));
  const QString texte = d ? d.Text().trimmed() : QString();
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

QString TexteDateEvenement(const TDomNode &AEvenement) {
  const TDomNode d = DernierEnfant(AEvenement, QStringLiteral("DATE"));
  if (!d || d.Text().trimmed().isEmpty()) return QString();
  const QDateTime moment = DateEvenement(AEvenement);
  if (!moment.isValid()) return QStringLiteral("???");
  return FormatDateTime(FormatSettings().ShortDateFormat + QStringLiteral(" hh:nn:ss"),
                        QDateTimeToDateTime(moment));
}

TypeNiveauEvenement NiveauEvenement(const TDomNode &AEvenement) {
  const TDomNode s = DernierEnfant(AEvenement, QStringLiteral("STATUT"));
  const QString texte = s ? s.Text() : QString();
  if (texte == QLatin1StringView("0")) return neInformation;
  if (texte == QLatin1StringView("1")) return neAvertissement;
  if (texte == QLatin1StringView("2")) return neErreur;
  return neAucun;
}

QString CategorieEvenement(const TDomNode &AEvenement) {
  const TDomNode c = DernierEnfant(AEvenement, QStringLiteral("CATEGORIE"));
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
  const TDomNode m = DernierEnfant(AEvenement, QStringLiteral("MESSAGE"));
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
