// The event-log viewer's reading of the parts a source hands it: the input is split at each byte
// 0x1E into the parts of a log (ROOT, EVENTS, EVENT with DATE, STATUT, CATEGORIE, MESSAGE or a
// serialised event, JOURNALSUIVANT), and every page is loaded as the viewer pages through it.
// Property: nothing raises out of the reader; a page holds what its parts hold, the next page
// starts after this one's first part, and every field of every event reads: a date is empty,
// "???" or a date and time, a level is one of the four, a message is text.
#include <QList>

#include "admin/journal/DocumentJournalEvenements.h"
#include "core/objets/ObjetInterfacable.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Exceptions.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/evenements/EvenementsSvcMaj.h"

namespace {

constexpr char Separateur = '\x1e';

class TSourceFuzz final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceFuzz, TObjetInterfacable, ISourceJournalEvenements);

 public:
  explicit TSourceFuzz(QList<QByteArray> AParties)
      : TObjetInterfacable(true), FParties(std::move(AParties)) {}
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
    ++Lues;
    if (APartie < 0 || APartie >= FParties.size()) return TDomDocument::Creer();
    return TDomDocument::ChargerOctets(FParties[APartie]);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
  int Lues = 0;

 private:
  QList<QByteArray> FParties;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  EnregistrerErreursEtEvenementsSvcMaj();
  fuzz::EcrireGrainesSiDemande([](const QString &ADossier) {
    const QByteArray evenement =
        "<EVENT><DATE>2026-12-01T10:00:00+01:00</DATE><STATUT>1</STATUT><CATEGORIE>a</CATEGORIE>"
        "<CATEGORIE>HIST</CATEGORIE><MESSAGE>un&#13;&#10;deux</MESSAGE></EVENT>";
    fuzz::EcrireGraine(ADossier, QStringLiteral("simple"),
                       "<ROOT><EVENTS>" + evenement + evenement +
                           "</EVENTS><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>" + Separateur +
                           "<ROOT><EVENTS>" + evenement + "</EVENTS></ROOT>");
    fuzz::EcrireGraine(ADossier, QStringLiteral("serialise"),
                       "<ROOT><EVENTS><EVENT metainfo=\"TEvenementSvcMajConnexion\"><DATE>bad"
                       "</DATE><STATUT>7</STATUT><MESSAGE>m</MESSAGE></EVENT></EVENTS></ROOT>");
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AOctets, size_t ATaille) {
  if (ATaille > 64 * 1024) return 0;
  const QList<QByteArray> parties = fuzz::Octets(AOctets, ATaille).split(Separateur);
  auto *objet = Creer<TSourceFuzz>(parties);
  const ComPtr<ISourceJournalEvenements> source(static_cast<ISourceJournalEvenements *>(objet));
  std::vector<int32_t> debuts{0};
  for (int page = 0; page < int(debuts.size()) && page < 16; ++page) {
    TypePageJournal p;
    try {
      p = ChargerPageJournal(*source, {}, {}, debuts, page);
    } catch (const std::exception &e) {
      fuzz::Violation("une page se charge sans lever", MessageOf(e));
    }
    fuzz::Verifier(int(debuts.size()) >= page + 1, "la page chargée reste connue");
    if (int(debuts.size()) > page + 1)
      fuzz::Verifier(debuts[size_t(page) + 1] > debuts[size_t(page)],
                     "la page suivante commence après celle-ci");
    if (!p.Document) fuzz::Verifier(p.Evenements.empty(), "une page illisible est vide");
    for (const TDomNode &e : p.Evenements) {
      const QString date = TexteDateEvenement(e);
      fuzz::Verifier(date.isEmpty() || date == QLatin1StringView("???") || date.size() >= 14,
                     "une date se lit ou se dit illisible", date);
      const TypeNiveauEvenement niveau = NiveauEvenement(e);
      fuzz::Verifier(niveau >= neAucun && niveau <= neErreur, "un niveau est connu");
      (void)CategorieEvenement(e);
      const QString ligne = MessageSurUneLigne(MessageEvenement(e));
      fuzz::Verifier(!ligne.contains(u'\n') && !ligne.contains(u'\r'),
                     "le message tient sur une ligne");
    }
  }
  return 0;
}
