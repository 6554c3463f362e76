/*
 * Presents the event log as an XML attachment: the source is asked for its document only when the
 * content is written, so the letter gets the log as it stands then. A missing source, an empty
 * document or an exception all come back as false.
 */
#include "mail/assistance/PieceJointeJournalEvenement.h"

#include <QByteArray>

#include "platform/base/Exceptions.h"

RESOURCESTRING(PieceJointeJournalEvenement_RS_LeJournalDEvenements, u"le journal d'évènements");
RESOURCESTRING(PieceJointeJournalEvenement_RS_FichierJournalEvenements, u"JournalEvenements");

TPieceJointeJournalEvenement::TPieceJointeJournalEvenement(
    const ComPtr<ISourceJournalEvenements> &ASource)
    : TObjetInterfacable(true), FSource(ASource) {}

QString TPieceJointeJournalEvenement::GetLibelle() {
  return LoadResString(PieceJointeJournalEvenement_RS_LeJournalDEvenements);
}

QString TPieceJointeJournalEvenement::GetNomFichier() {
  return LoadResString(PieceJointeJournalEvenement_RS_FichierJournalEvenements) +
         QStringLiteral(".xml");
}

bool TPieceJointeJournalEvenement::EcrireContenu(QIODevice &AFlux) {
  try {
    if (!FSource) return false;
    const TDomDocument document = FSource->ChargerPartieJournal({}, 0);
    if (!document) return false;
    // Whole before written: a failure half way leaves the stream untouched.
    const QByteArray xml = document.XmlUtf8();
    // A short write counts as a failure too, though some bytes may then have reached the stream.
    return AFlux.write(xml) == xml.size();
  } catch (const Exception &) {
    return false;
  } catch (const std::exception &) {
    return false;
  }
}
