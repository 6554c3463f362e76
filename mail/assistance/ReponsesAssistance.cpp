#include "mail/assistance/ReponsesAssistance.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "core/parametres/JSONUtilitaire.h"
#include "mail/enregistrements/TexteServeur.h"
#include "platform/base/Format.h"

RESOURCESTRING(GestionContactAssistance_RS_ConnexionBddAssistanceImpossible,
               u"Impossible de se connecter à la base de données assistance");
RESOURCESTRING(GestionContactAssistance_RS_EnvoiMailImpossible_S,
               u"Impossible d'envoyer le courrier à l'adresse %0:s");

namespace {

std::unique_ptr<TJSONObject> Objet(const QByteArray &ACorps) {
  if (ACorps.size() > TailleMaxReponseAssistance) return nullptr;
  return TJSONUtilitaire::Parse(QString::fromUtf8(ACorps));
}

// A missing member and one that is not a 32-bit integer read alike: absent.
bool Entier(const TJSONObject *AObjet, const char *ANom, int32_t &AValeur) {
  return TJSONUtilitaire::GetInteger(AObjet, QString::fromLatin1(ANom), AValeur);
}

QString Texte(const TJSONObject *AObjet, const char *ANom) {
  QString v;
  TJSONUtilitaire::GetString(AObjet, QString::fromLatin1(ANom), v);
  return v;
}

// A text the user is shown: the service must not choose what the next line of the box says.
QString TexteAffiche(const TJSONObject *AObjet, const char *ANom) {
  return TexteServeurSurUneLigne(Texte(AObjet, ANom));
}

}  // namespace

bool StatutHttpReussi(int AStatutHttp) {
  return AStatutHttp >= 200 && AStatutHttp < 300;
}

TypeReponseUploadAssistance LireReponseUploadAssistance(const QByteArray &ACorps) {
  TypeReponseUploadAssistance r;
  const std::unique_ptr<TJSONObject> o = Objet(ACorps);
  int32_t statut = -1;
  if (!o || !Entier(o.get(), "Statut", statut) || statut != 0) return r;
  int32_t upload = 0;
  const bool avecUpload = o->contains("UploadStatus");
  if (avecUpload && !Entier(o.get(), "UploadStatus", upload)) upload = -1;
  if (upload == 1) {
    r.Etat = TEtatPieceJointeAssistance::Infectee;
    r.NomInfection = TexteAffiche(o.get(), "NomInfection");
  } else if (upload == 0) {
    r.Etat = TEtatPieceJointeAssistance::Recue;
    const QString nom = Texte(o.get(), "NomFichier");
    const QString identifiant = Texte(o.get(), "IdentifiantFichier");
    if (!nom.isEmpty() && !identifiant.isEmpty()) {
      r.NomFichier = nom;
      r.IdentifiantFichier = identifiant;
    }
  }
  return r;
}

void VerifierReponseDemandeAssistance(int AStatutHttp, const QString &ATexteStatut,
                                      const QByteArray &ACorps) {
  // The service's own refusal names its reason: it goes first, whatever the status.
  const std::unique_ptr<TJSONObject> o = Objet(ACorps);
  int32_t statut = 0;
  if (o && Entier(o.get(), "Statut", statut)) {
    switch (statut) {
      case 1:
        throw Exception(TexteAffiche(o.get(), "Exception"));
      case 2:
        throw Exception(
            LoadResString(GestionContactAssistance_RS_ConnexionBddAssistanceImpossible));
      case 3:
      case 4:
      case 5:
        throw Exception(Format(GestionContactAssistance_RS_EnvoiMailImpossible_S,
                               TexteAffiche(o.get(), "Adresse")));
      default:
        break;
    }
  }
  // Otherwise a status other than 2xx is a failure whatever the body: an error page may be a
  // JSON object too ({"message":"Internal Server Error"}), and the request is then lost.
  if (!StatutHttpReussi(AStatutHttp))
    throw Exception(QStringLiteral("HTTP %1 %2")
                        .arg(AStatutHttp)
                        .arg(TexteServeurSurUneLigne(ATexteStatut, 200))
                        .trimmed());
}

QString CookieAssistance(const QString &ASetCookie) {
  if (ASetCookie.size() > 4096) return {};
  for (QChar c : ASetCookie)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  return ASetCookie;
}
