/*
 * Posts one error report over HTTP from a separate thread and ignores what becomes of it. The
 * constructor keeps the facts about the product and the error address, and Envoyer receives those
 * about the machine and the exception; ConstruireDocument joins the two into the XML bytes. The
 * destination is looked up at each sending, and an empty one means that nothing is sent. The
 * request's outcome ends in TraiterReponse, which discards it.
 */
#include "admin/rapports/ServiceRapportErreur.h"

#include <QLoggingCategory>
#include <QUrl>

#include "core/systeme/InfosVelmo.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "mail/threadsecondaire/ThreadRequeteHttp.h"

namespace {
// A trace for whoever asks for it (QT_LOGGING_RULES="velmo.rapports.info=true").
Q_LOGGING_CATEGORY(lcRapports, "velmo.rapports", QtWarningMsg)

// The answer is never read: a page of any size is not worth holding.
constexpr qint64 TailleMaxReponseRapport = 64 * 1024;
}  // namespace

// The charset must agree with the document, which is built as UTF-8 bytes.
const QString TServiceRapportErreur::EnteteContenu =
    QStringLiteral("Content-Type: application/xml; charset=\"utf-8\"");

// An active test address wins and is returned as it stands, without reading the deployment file.
// Otherwise the address is composed from that file. An empty result, for an unreadable file or an
// unusable value, tells the caller not to send.
QString AdresseEnvoiRapportErreur() {
  const TypeOptionsCommunProduits &options = OptionsCommunProduits();
  if (options.RapportErreurTest.urlactive) return options.RapportErreurTest.url;
  TypeFichierInfosVelmo fichier;
  try {
    fichier = ChargerFichierInfosVelmo();
  } catch (const std::exception &e) {
    qCInfo(lcRapports) << "fichier de déploiement illisible :" << MessageOf(e);
    return QString();
  }
  // A value without a scheme, such as a bare server name, parses as a relative path with an empty
  // host, so the host test rejects it.
  const QUrl origine(fichier.AdresseRapportsErreurs);
  if (fichier.AdresseRapportsErreurs.isEmpty() || !origine.isValid() || origine.host().isEmpty())
    return QString();
  // Only the origin is taken from the file: the path is the endpoint's.
  QUrl adresse;
  // A path, query or user name in the file's value is left behind. When it has no port, port()
  // gives -1, which setPort takes as no port.
  adresse.setScheme(origine.scheme());
  adresse.setHost(origine.host());
  adresse.setPort(origine.port());
  adresse.setPath(CheminRapportErreur);
  return adresse.toString();
}

// Country, component and product are three strings side by side, in the reverse of the fields'
// order: swapping two of them at a call would compile and mislabel the report.
TServiceRapportErreur::TServiceRapportErreur(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                                             const QString &AAdresseErreur, Byte APlateforme,
                                             const TypeVersion &AVersion,
                                             const QString &APaysDistrib,
                                             const QString &ANomComposant,
                                             const QString &ANomProduit)
    : FNomProduit(ANomProduit),
      FNomComposant(ANomComposant),
      FPaysDistrib(APaysDistrib),
      FVersion(AVersion),
      FAdresseErreur(AAdresseErreur),
      FPlateforme(APlateforme),
      FSessionsHttp(ASessionsHttp) {
  // Counts the living instances; the destructor takes this one off again.
  ++GNombreVivants;
}

TServiceRapportErreur::~TServiceRapportErreur() {
  --GNombreVivants;
}

QByteArray TServiceRapportErreur::ConstruireDocument(
    const QString &AIdClient, const QString &AIdMachine, bool ADisqueDistant, bool AAdmin,
    const QString &ACommentaire, const QString &AFormatDecimal, const QString &AAffichageCourant,
    const QString &ACauseTechnique, const QString &AClassName, const QString &AOs,
    TDateTime ADate) const {
  TypeDonneesRapportErreur d;
  d.NomProduit = FNomProduit;
  d.NomComposant = FNomComposant;
  d.PaysDistrib = FPaysDistrib;
  d.Version = FVersion;
  d.Plateforme = FPlateforme;
  d.AdresseErreur = FAdresseErreur;
  d.IdClient = AIdClient;
  d.IdMachine = AIdMachine;
  d.Os = AOs;
  d.ClassName = AClassName;
  d.CauseTechnique = ACauseTechnique;
  d.Commentaire = ACommentaire;
  d.FormatDecimal = AFormatDecimal;
  d.Date = ADate;
  // The offset is worked out from the error's own date, so the two always describe the same
  // moment.
  d.DecalageUtcSecondes = DecalageUtcLocal(ADate);
  d.AffichageCourant = AAffichageCourant;
  // Read when the document is built, not when the service was created.
  d.Debug = OptionsCommunProduits().debug;
  d.DisqueDistant = ADisqueDistant;
  d.Admin = AAdmin;
  return ConstruireDocumentRapportErreur(d);
}

void TServiceRapportErreur::Envoyer(const QString &AIdClient, const QString &AIdMachine,
                                    bool ADisqueDistant, bool AAdmin, const QString &ACommentaire,
                                    const QString &AFormatDecimal, const QString &AAffichageCourant,
                                    const QString &ACauseTechnique, const QString &AClassName,
                                    const QString &AOs, TDateTime ADate) {
  // The document is complete before the thread exists, so the thread works on finished bytes and
  // not on the caller's data.
  const QByteArray document = ConstruireDocument(AIdClient, AIdMachine, ADisqueDistant, AAdmin,
                                                 ACommentaire, AFormatDecimal, AAffichageCourant,
                                                 ACauseTechnique, AClassName, AOs, ADate);
  const QString adresse = AdresseEnvoiRapportErreur();
  if (adresse.isEmpty()) {
    qCInfo(lcRapports) << "rapport d'erreur non envoyé : aucune adresse";
    return;
  }
  auto thread = std::make_unique<TThreadRequeteHttp>(FSessionsHttp, adresse, QStringLiteral("POST"),
                                                     EnteteContenu, document, DelaiResolution,
                                                     DelaiConnexion, DelaiEnvoi, DelaiReception);
  // The limit has to be set before Lancer, which takes over ownership; the thread must not be
  // touched through this pointer afterwards.
  thread->SetTailleMaxReponse(TailleMaxReponseRapport);
  Lancer(std::move(thread));
}

// Neither the answer nor a failed request is passed on; clearing the pointer gives up this
// reference to the exception without rethrowing it.
void TServiceRapportErreur::TraiterReponse(const QByteArray &, const QString &,
                                           std::exception_ptr AException) {
  AException = nullptr;
}
