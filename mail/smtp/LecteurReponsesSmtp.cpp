/*
 * Bytes gather in one buffer; each call takes a line off its front, decodes it and counts it
 * toward the reply under way. The final line of a reply resets those counts, while passing a bound
 * empties the whole reader before the exception leaves.
 */
#include "mail/smtp/LecteurReponsesSmtp.h"

#include "mail/smtp/ClientSmtp.h"
#include "platform/base/Exceptions.h"

namespace smtp {

namespace {
// How much of a refused reply the report shows.
constexpr qsizetype TailleDebutCite = 256;
}  // namespace

void TLecteurReponsesSmtp::Vider() {
  FDonnees.clear();
  FLignesReponse = 0;
  FTailleReponse = 0;
  FDebutReponse.clear();
}

void TLecteurReponsesSmtp::Refuser(const QByteArray &ADebut) {
  // The quotation is put together before Vider, which erases FDebutReponse.
  QByteArray debut = FDebutReponse + ADebut;
  Vider();
  debut.truncate(TailleDebutCite);
  QString cite = Decoder(debut, TEncodage::UsAscii);
  for (QChar &c : cite)
    if (c.unicode() < 0x20 && c != u'\r' && c != u'\n') c = u'?';
  throw Exception(LoadResString(ClientSmtp_RS_EchecEchange) + QStringLiteral("\r\n") + cite +
                  QStringLiteral("..."));
}

bool TLecteurReponsesSmtp::LigneSuivante(TEncodage AEncodage, QString &ALigne) {
  const qsizetype fin = FDonnees.indexOf("\r\n");
  if (fin < 0) {
    // A CR at the very end may still be followed by its LF: it does not count yet.
    const qsizetype attendus = FDonnees.endsWith('\r') ? FDonnees.size() - 1 : FDonnees.size();
    if (attendus > TailleMaxLigne) Refuser(FDonnees.left(TailleDebutCite));
    return false;
  }
  // Here fin is the line's length without CR LF: 4096 octets pass, 4097 are refused.
  if (fin + 2 > TailleMaxLigne + 2) Refuser(FDonnees.left(TailleDebutCite));
  const QByteArray ligne = FDonnees.left(fin + 2);
  FDonnees.remove(0, fin + 2);
  ALigne = Decoder(ligne, AEncodage);
  if (FDebutReponse.size() < TailleDebutCite) FDebutReponse += ligne.left(TailleDebutCite);
  ++FLignesReponse;
  FTailleReponse += ligne.size();
  // FDebutReponse already holds the start of this reply, so the refusal has nothing to add to it.
  if (FLignesReponse > NbMaxLignesReponse || FTailleReponse > TailleMaxReponse) Refuser({});
  if (!EstLigneContinuation(ALigne)) {
    FLignesReponse = 0;
    FTailleReponse = 0;
    FDebutReponse.clear();
  }
  return true;
}

}  // namespace smtp
