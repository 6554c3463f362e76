/*
 * Sends one support request and checks what arrived at the other end. The contact data is read
 * first, then a mail is built around a log generated in memory, sent with a blocking call, and
 * looked up in the simulator's list of requests over its control port. The same bytes serve as the
 * attachment and as the source of the expected SHA-256, so the exit code rests on that comparison
 * as well as on the client's own result.
 */
#include "tools/demo/AssistanceDemo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/objets/AttenteBloquante.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "mail/assistance/GestionContactAssistance.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "security/certificats/Certificat.h"
#include "serialisation/services/ProgressionAsync.h"
#include "tools/demo/ClientDemo.h"
#include "tools/demo/SortieDemo.h"

namespace {

// A launcher's log of about 600 KiB: three chunks on the wire.
QByteArray JournalDemo() {
  QByteArray journal;
  // The size is tested before each append, so the log ends with a whole line and passes 614400
  // bytes by less than one line. The line number makes each line different: a chunk lost, repeated
  // or swapped changes the hash.
  for (int i = 0; journal.size() < 600 * 1024; ++i)
    journal += "ligne " + QByteArray::number(i) +
               " du journal du lanceur : connexion au service d'hebergement\n";
  return journal;
}

}  // namespace

int EnvoyerAssistanceDemo(const QString &AUrlControle) {
  const ComPtr<IInformationApplication> information =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              true, FRANCE);
  TypeInfosVelmo infos;
  ObtenirInfosVelmo(information, infos);
  if (infos.UrlAssistance.isEmpty())
    throw Exception(QStringLiteral("the maker's contact file names no support-contact host."));
  AfficherDemo(QStringLiteral("Support request through the support-contact client to %1 "
                              "(the maker's contact file)")
                   .arg(infos.UrlAssistance));

  TMailAssistance mail;
  mail.Expediteur = QStringLiteral("gestion@ecole.test");
  mail.Destinataire = infos.AdresseMailSAV[PQV_DOZOREVIZAQO];
  mail.ClientId = QStringLiteral("12345");
  mail.Produit = information->GetNomProduit();
  mail.Sujet = QStringLiteral("Démo : la console ne s'ouvre pas");
  mail.Description = QStringLiteral("<p>Bonjour,</p><p>le journal du lanceur est joint.</p>");
  const QByteArray journal = JournalDemo();
  QBuffer flux;
  flux.setData(journal);
  mail.AjouterFlux(QStringLiteral("journal-lanceur.txt"), flux);

  const ComPtr<ISessionsClientsHttp> sessions =
      CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(
          information,
          CreerInterface<IDossierSpecial, TDossierSpecial>(information, nullptr, nullptr), false);
  TGestionContactAssistance client(sessions, NouvelleAttenteBloquante());
  const ComPtr<IResultat> resultat = client.EnvoyerAttente(mail);
  QString message;
  resultat->GetMessage(message);
  AfficherDemo(QStringLiteral("  the client says: ") + message);
  // A refused request ends here, before the simulator's list is read, so that an earlier request
  // in it is not compared with this log.
  if (resultat->EstErreur()) return 1;

  // What the simulator assembled from the chunks, as its control port lists it.
  const QJsonArray demandes =
      QJsonDocument::fromJson(ObtenirDemo(AUrlControle + QStringLiteral("/demandes")).Corps)
          .array();
  // The last request listed is taken as the one just sent. An answer that is not a JSON array, or
  // is an empty one, gives no attachment.
  const QJsonArray pieces =
      demandes.isEmpty() ? QJsonArray() : demandes.last().toObject()[u"PiecesJointes"].toArray();
  const QString attendu =
      QString::fromLatin1(QCryptographicHash::hash(journal, QCryptographicHash::Sha256).toHex());
  const QJsonObject piece = pieces.isEmpty() ? QJsonObject() : pieces.first().toObject();
  // Without an attachment the listed hash is empty and never equals the 64 hexadecimal digits
  // expected, so the result is 1. The comparison is case-sensitive, and toHex writes lower case.
  const bool identique = piece[u"Sha256"].toString() == attendu;
  AfficherDemo(
      QStringLiteral("  the simulator holds \"%1\" for %2, %3 bytes, SHA-256 %4 (%5)")
          .arg(piece[u"Nom"].toString(),
               demandes.isEmpty() ? QString()
                                  : demandes.last().toObject()[u"AdresseDestinataire"].toString())
          .arg(piece[u"Taille"].toInteger())
          .arg(piece[u"Sha256"].toString(),
               identique ? QStringLiteral("the file sent") : QStringLiteral("NOT the file sent")));
  return identique ? 0 : 1;
}
