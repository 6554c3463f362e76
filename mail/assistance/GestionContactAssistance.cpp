/*
 * Sends a support letter to the contact web service in two stages: each attachment is uploaded in
 * chunks by PUT, then the letter itself is posted as JSON. The uploads come first because the
 * service's replies give the attachments the names and identifiers they carry when the letter is
 * serialised. Both stages go through Echanger, which opens the HTTP client at the first request
 * and reuses it, and they share the cookie kept from partial uploads. Refused attachments are
 * noted in the shared result without stopping the sending, whereas an exception abandons the rest
 * and turns the result into a failure.
 */
#include "mail/assistance/GestionContactAssistance.h"

#include <algorithm>

#include <QIODevice>

#include "core/systeme/InfosVelmo.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "mail/assistance/ReponsesAssistance.h"
#include "network/http/ClientHttp.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "serialisation/services/ProgressionAsync.h"

RESOURCESTRING(GestionContactAssistance_RS_EnvoiEnCours, u"Envoi de votre demande en cours");
RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulEnvoye,
               u"Votre demande a été envoyée avec succès.");
RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulRejete,
               u"Votre demande n'a pas pu être envoyée.");

const QString CleApiAssistance = QStringLiteral(
    "7C3A9F04E1B28D56A0F3C7E9142B6D8A05E7C1F93B4D26A8E0C5F71B3D9A4E62C08F5A1D7B3E9C46F2A0D8B5E13C7"
    "F9A6D04B2E8C1F5A37D9B0E");

using namespace Qt::StringLiterals;

namespace {

// The program's default HTTP time-outs, in ms (no resolve time-out).
constexpr int DelaiResolution = 0;
constexpr int DelaiConnexion = 60000;
constexpr int DelaiEnvoi = 30000;
constexpr int DelaiReception = 30000;

// The request names are appended directly to the address, so "sav" must become "sav/" to give
// "sav/Upload". An empty address stays empty, because Echanger recognises an unknown service by
// that.
QString AvecBarreFinale(const QString &AUrl) {
  if (AUrl.isEmpty() || AUrl.endsWith(u'/')) return AUrl;
  return AUrl + u'/';
}

// The address every request goes to: the test address when the option says so.
QString UrlEffective(const QString &AUrl) {
  const auto &options = OptionsCommunProduits().CourrierAssistance;
  // The test address takes precedence even over an address given by the caller. If it is empty the
  // result is empty too, with no fall back to the default one.
  if (options.urltestactive) return AvecBarreFinale(options.urltest);
  return AUrl.isEmpty() ? UrlAssistanceParDefaut() : AvecBarreFinale(AUrl);
}

// A header value becomes a line of the request: a line break in it would add a header of the
// sender's choice (a file name may hold one).
void VerifierValeurEntete(const QString &AValeur) {
  for (const QChar c : AValeur)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      throw Exception(
          QStringLiteral("Le nom de la pièce jointe « %1 » contient un caractère de contrôle.")
              .arg(QString(AValeur).replace(u'\r', u' ').replace(u'\n', u' ')));
}

// The progress bar counts in 32 bits while sizes are in 64: a file of 3,000,000,000 bytes gives
// 2,147,483,647, and the bar stays full once the position passes that value.
int32_t Borne32(qint64 AValeur) {
  return static_cast<int32_t>(std::clamp<qint64>(AValeur, 0, INT32_MAX));
}

}  // namespace

QString UrlAssistanceParDefaut() {
  try {
    // The default is the entry for France, whatever the distribution country of the program.
    return AvecBarreFinale(InfosVelmoDuPays(ChargerFichierInfosVelmo(), FRANCE).UrlAssistance);
  } catch (const Exception &) {
    // A malformed deployment file leaves the service without an address: the sending then says
    // so, rather than the letter's creation failing.
    return {};
  }
}

TGestionContactAssistance::TGestionContactAssistance(
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
    const QString &AUrl)
    : FSessionsHttp(ASessionsHttp), FAttente(AAttente), FUrl(UrlEffective(AUrl)) {}

TGestionContactAssistance::~TGestionContactAssistance() = default;

// Gives a complete header line with its line break, or nothing at all, so callers can append it to
// their headers without testing for a cookie.
QString TGestionContactAssistance::EnteteCookie() const {
  return FCookie.isEmpty() ? QString() : Format(u"Cookie: %0:s"_s, FCookie) + u"\r\n"_s;
}

TGestionContactAssistance::TypeReponse TGestionContactAssistance::Echanger(
    const QString &AMethode, const QString &AAdresse, const QString &AEntetes,
    const QByteArray &ACorps) {
  if (FUrl.isEmpty())
    throw Exception(QStringLiteral("L'adresse du service d'assistance n'est pas connue."));
  if (!FClientHttp) {
    if (!FSessionsHttp) throw Exception(QStringLiteral("Aucune session HTTP pour la requête."));
    FUrl = UrlEffective(FUrl);
    const TypeUrlDecomposee base(FUrl);
    FClientHttp =
        std::make_unique<TClientHttp>(FSessionsHttp->GetSession(), base.NomServeur, base.PortTcp);
  }
  // Only the path and the HTTPS flag come from AAdresse; server and port were fixed from FUrl when
  // the client was created. AAdresse must therefore be an address under FUrl.
  const TypeUrlDecomposee url(AAdresse);
  TRequeteHttp requete(FClientHttp.get(), FAttente, AMethode, url.ParamUrl + url.ExtraInfo,
                       url.Https, false, QStringLiteral("HTTP/1.1"));
  requete.AffecterTimeOuts(DelaiResolution, DelaiConnexion, DelaiEnvoi, DelaiReception);
  requete.SetTailleMaxReponse(TailleMaxReponseAssistance);
  requete.Executer(ACorps, AEntetes);
  TypeReponse r;
  // A status that is not a number reads as 0, so it cannot be mistaken for the 206 that Uploader
  // looks for.
  r.Statut = requete.LireEntete(WINHTTP_QUERY_STATUS_CODE).toInt();
  r.TexteStatut = requete.LireEntete(WINHTTP_QUERY_STATUS_TEXT);
  r.Corps = requete.GetReponse();
  r.SetCookie = requete.LireSetCookie();
  return r;
}

void TGestionContactAssistance::Uploader(TPieceJointeAssistance &APieceJointe) {
  QIODevice *flux = APieceJointe.GetFluxFichier();
  // A copy, taken before the service may rename the attachment: the headers, the progress text and
  // the refusals keep the user's file name.
  const QString nom = APieceJointe.GetNomFichier();
  const qint64 taille = APieceJointe.GetTaille();
  VerifierValeurEntete(nom);
  const QString adresse = FUrl + u"Upload"_s;
  // Sending starts where the stream stands, so it must be handed over rewound; at its end, or with
  // an empty file, no request is made. The stream must also be random-access, since a sequential
  // QIODevice reports position 0 throughout.
  qint64 position = flux->pos();
  while (position < taille) {
    if (FProgression) {
      FProgression->SetTexteInfo(nom);
      FProgression->SetMax(Borne32(taille));
      FProgression->SetValeur(Borne32(position));
    }
    const QByteArray morceau =
        flux->read(std::min(TailleMorceauUploadAssistance, taille - position));
    // A file that ends before its announced size would otherwise be asked for the same missing
    // bytes for ever.
    if (morceau.isEmpty())
      throw Exception(
          QStringLiteral(
              "Le fichier « %1 » s'est terminé avant sa taille annoncée (%2 octets sur %3).")
              .arg(nom)
              .arg(position)
              .arg(taille));
    QString entetes = u"Content-Type: application/octet-stream\r\n"_s + u"Api-Key: "_s +
                      CleApiAssistance + u"\r\n"_s + u"X-Upload-Content-Name: "_s + nom + u"\r\n"_s;
    // A file that fits in one chunk goes without a range. Otherwise both bounds are inclusive,
    // hence the - 1: with 1000-byte chunks, a 2500-byte file ends with "bytes 2000-2499/2500".
    if (morceau.size() != taille)
      entetes += Format(u"Content-Range: bytes %0:d-%1:d/%2:d"_s, position,
                        position + morceau.size() - 1, taille) +
                 u"\r\n"_s;
    entetes += EnteteCookie();
    const TypeReponse reponse = Echanger(u"PUT"_s, adresse, entetes, morceau);
    // 206 means the service has stored this part and expects more. Its cookie is sent back with
    // the following requests; the other replies carry the verdict on the attachment.
    if (reponse.Statut == 206) {
      FCookie = CookieAssistance(reponse.SetCookie);
    } else {
      const TypeReponseUploadAssistance lue = StatutHttpReussi(reponse.Statut)
                                                  ? LireReponseUploadAssistance(reponse.Corps)
                                                  : TypeReponseUploadAssistance();
      switch (lue.Etat) {
        case TEtatPieceJointeAssistance::Refusee:
          FResultat->AjouterPieceJointeRefusee(nom, {});
          break;
        case TEtatPieceJointeAssistance::Infectee:
          FResultat->AjouterPieceJointeRefusee(nom, lue.NomInfection);
          break;
        case TEtatPieceJointeAssistance::Recue:
          // The service's name and identifier are taken together or not at all, so an attachment
          // never mixes a new name with a missing identifier.
          if (!lue.NomFichier.isEmpty() && !lue.IdentifiantFichier.isEmpty()) {
            APieceJointe.SetNomFichier(lue.NomFichier);
            APieceJointe.SetIdentifiant(lue.IdentifiantFichier);
          }
          break;
      }
    }
    position = flux->pos();
  }
}

// Must run after the uploads, since AMail is serialised here. Nothing is returned: EnvoyerAttente
// takes a normal return as success, so a rejection has to reach it as an exception.
void TGestionContactAssistance::PosterDemande(const TMailAssistance &AMail) {
  const QByteArray corps = TJSONUtilitaire::ToStr(AMail.JSONValue().get()).toUtf8();
  const QString entetes = u"Content-Type: application/json; charset=utf-8\r\n"_s + u"Api-Key: "_s +
                          CleApiAssistance + u"\r\n"_s + EnteteCookie();
  const TypeReponse reponse = Echanger(u"POST"_s, FUrl + u"Mail"_s, entetes, corps);
  VerifierReponseDemandeAssistance(reponse.Statut, reponse.TexteStatut, reponse.Corps);
}

ComPtr<IResultat> TGestionContactAssistance::EnvoyerAttente(TMailAssistance &AMail) {
  // The bar leaves its endless mode only when there are attachment bytes to count; a letter
  // without any keeps the mode it had.
  if (FProgression && AMail.GetTailleTotale() > 0) {
    TQvPatienceOptions options = FProgression->GetOptions();
    options.Exclude(QvPOInfinie);
    FProgression->SetOptions(options);
    FProgression->SetMin(0);
    FProgression->SetMax(Borne32(AMail.GetTailleTotale()));
    FProgression->SetTitre(LoadResString(GestionContactAssistance_RS_EnvoiEnCours));
  }
  // A new result for each sending, so refusals from an earlier letter do not reappear. Uploader
  // adds to it through FResultat while the local pointer serves here.
  FResultat = ComPtr<TResultatContactAssistance>(Creer<TResultatContactAssistance>());
  const ComPtr<TResultatContactAssistance> resultat = FResultat;
  try {
    for (const auto &[nom, pieceJointe] : AMail.ListePJ()) {
      // Releases the stream at the end of each iteration, also when Uploader throws, so that
      // attachments already handled do not stay open during the rest of the sending.
      const auto liberer = ALaSortie([&piece = pieceJointe] { piece->LibererFlux(); });
      Uploader(*pieceJointe);
    }
    PosterDemande(AMail);
    resultat->SetSucces(LoadResString(GestionContactAssistance_RS_CourrierSeulEnvoye));
  } catch (const Exception &e) {
    resultat->SetEchec(LoadResString(GestionContactAssistance_RS_CourrierSeulRejete) + u"\r\n"_s +
                       e.Message());
  } catch (const std::exception &e) {
    // The letter only knows a result: a failure of the library below must not escape it either.
    resultat->SetEchec(LoadResString(GestionContactAssistance_RS_CourrierSeulRejete) + u"\r\n"_s +
                       QString::fromLocal8Bit(e.what()));
  }
  return ComPtr<IResultat>(static_cast<IResultat *>(resultat.get()));
}
