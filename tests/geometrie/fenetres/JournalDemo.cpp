/*
 * Serves a made-up event journal as XML documents, built in memory from fixed texts. The factory
 * sets the number of events; each request for a part then works out every event's date, status,
 * category and message from its index alone, and parses the assembled text into the document it
 * returns.
 */
#include "tests/geometrie/fenetres/JournalDemo.h"

#include <QDateTime>
#include <QStringList>

#include "platform/base/Exceptions.h"

using namespace Qt::StringLiterals;

namespace fenetres {
namespace {

const QStringList Messages = {
    u"Recherche d'une version plus récente sur le serveur de mise à jour : aucune version plus "
    u"récente n'est disponible pour ce poste."_s,
    u"Téléchargement de la version 2026.3.1 (418 Mo) interrompu : le serveur mandataire "
    u"« proxy.etablissement.fr:3128 » a refusé la connexion. Nouvelle tentative dans 30 minutes."_s,
    u"La version 2026.3.1 a été téléchargée et vérifiée ; elle sera installée à la prochaine "
    u"fermeture de la console d'hébergement."_s,
    u"Impossible d'écrire dans le dossier d'installation : l'accès est refusé."_s,
    u"Démarrage du service de mise à jour de Velmo."_s,
};
const QStringList Categories = {u"HIST"_s, u"MAJ"_s, u"TELECHARGEMENT"_s, u"SERVICE"_s};

QString Echappe(QString ATexte) {
  // The ampersand goes first: replaced later, it would turn the "&lt;" already made from "<" into
  // "&amp;lt;".
  return ATexte.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// Two parts: the older events first, the current part last (part 0).
class TJournalDemo final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TJournalDemo, TObjetInterfacable, ISourceJournalEvenements);

 public:
  explicit TJournalDemo(int ANombre) : TObjetInterfacable(true), nombre_(ANombre) {}

  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
    // A part other than 0 or 1 gets a document with no events rather than an exception.
    if (APartie < 0 || APartie > 1) return TDomDocument::Creer();
    const int moitie = nombre_ / 2;
    // With 5 events, part 1 holds indexes 0 and 1 and part 0 holds 2 to 4, so an odd count leaves
    // the extra event in part 0.
    const int debut = APartie == 0 ? moitie : 0, fin = APartie == 0 ? nombre_ : moitie;
    const QDateTime origine(QDate(2026, 11, 2), QTime(7, 45, 12));
    QString xml = u"<ROOT><EVENTS>"_s;
    // Each event falls 3 hours 37 seconds after the one before. Status 2 is tested before 1, so
    // index 31, which meets both conditions, gets 2. Five messages against four categories make
    // the pairs repeat every 20 events.
    for (int i = debut; i < fin; ++i)
      xml +=
          u"<EVENT><DATE>%1</DATE><STATUT>%2</STATUT><CATEGORIE>%3</CATEGORIE>"
          u"<MESSAGE>%4</MESSAGE></EVENT>"_s
              .arg(origine.addSecs(qint64(i) * 3 * 3600 + i * 37).toString(Qt::ISODate))
              .arg(i % 7 == 3   ? 2
                   : i % 5 == 1 ? 1
                                : 0)
              .arg(Categories[i % Categories.size()], Echappe(Messages[i % Messages.size()]));
    xml += u"</EVENTS>"_s;
    // Part 1 goes without this element, as no older part follows it.
    if (APartie == 0) xml += u"<JOURNALSUIVANT>true</JOURNALSUIVANT>"_s;
    return TDomDocument::ChargerXml(xml + u"</ROOT>"_s);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override {
    throw Exception(u"Extraction sur ce journal non disponible"_s);
  }

 private:
  int nombre_;
};

}  // namespace

ComPtr<ISourceJournalEvenements> CreerJournalDemo(int ANombre) {
  return CreerInterface<ISourceJournalEvenements, TJournalDemo>(ANombre);
}

}  // namespace fenetres
