/*
 * Replaces a language module file when its MD5 differs from the one published beside it on a web
 * server. One downloader, built from the full address, first fetches the checksum and then, unless
 * the local file already matches it, the module itself. A single flag carries the outcome: it
 * decides whether to download and becomes the return value. The registration function hands this
 * routine to the module code as a function pointer.
 */
#include "network/http/MiseAJourModuleRessources.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "core/objets/AttenteBloquante.h"
#include "core/texte/Traceur.h"
#include "core/traduction/ModuleDeRessources.h"
#include "network/http/ClientHttp.h"
#include "security/chiffrement/Hachage.h"
#include "security/chiffrement/Hexa.h"

namespace {

void Tracer(TCustomTraceur *ATraceur, const QString &ALigne) {
  if (ATraceur) ATraceur->TracerChaine(ALigne);
}

struct TReponse {
  QString Statut;
  QByteArray Corps;
};

class TTelechargeur {
 public:
  // FHttps is set first because the default port depends on it: an https address without a port
  // gets 443, while one that names port 8443 keeps it.
  explicit TTelechargeur(const QUrl &AUrl)
      : FHttps(AUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0),
        FSession(InfoSession()),
        FClient(&FSession, AUrl.host(),
                Word(AUrl.port(FHttps ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT))),
        FAttente(NouvelleAttenteBloquante()) {
    if (!AUrl.userName().isEmpty()) {
      // The system's ANSI code page of the original; Latin-1 here.
      const QByteArray identite = (AUrl.userName() + u':' + AUrl.password()).toLatin1();
      FEntetes = QStringLiteral("Authorization: Basic ") + QString::fromLatin1(identite.toBase64());
    }
  }

  // Makes a new request on the shared client for each call. The status is returned as text and not
  // judged here, so the caller compares it with 200.
  TReponse Obtenir(const QString &AChemin) {
    TRequeteHttp requete(&FClient, FAttente, QStringLiteral("GET"), AChemin, FHttps, false,
                         QStringLiteral("HTTP/1.1"));
    requete.Executer({}, FEntetes);
    return {requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), requete.GetReponse()};
  }

 private:
  static TypeInfoCreationSessionClientsHttp InfoSession() {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = QStringLiteral("MiseAJourModuleDeRessources");
    info.UtiliserVersionsTLSDuSysteme = true;
    return info;
  }

  bool FHttps;
  // Declared before FClient, which receives its address: the session must be built first and
  // destroyed last.
  TSessionClientsHttp FSession;
  TClientHttp FClient;
  ComPtr<IAttente> FAttente;
  QString FEntetes;
};

QString Md5(const QByteArray &AOctets) {
  return OctetsEnHexa(CalculerEmpreinte(BCRYPT_MD5_ALG_HANDLE, AOctets));
}

}  // namespace

bool MettreAJourModuleDeRessources(const QString &ANomFichier, const QString &AAdresseBase,
                                   TCustomTraceur *ATraceur) {
  const QString nomCourt = QFileInfo(ANomFichier).fileName();
  const QString adresse = AAdresseBase + nomCourt;
  Tracer(ATraceur,
         QStringLiteral("Mise à jour de ") + ANomFichier + QStringLiteral(" depuis ") + adresse);
  const QUrl url(adresse);
  TTelechargeur telechargeur(url);
  const QString chemin = url.path(QUrl::FullyEncoded) +
                         (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString());

  // The ".md5" is asked even when there is no local file: it also checks the download.
  const TReponse md5 = telechargeur.Obtenir(chemin + QStringLiteral(".md5"));
  // Without a 200 for the checksum, the local file is not read, and the module is fetched and
  // accepted on its own status alone.
  const bool md5Servi = md5.Statut == QLatin1String("200");
  const QString md5Attendu = QString::fromLatin1(md5.Corps).trimmed();
  bool aJour = false;
  QFile local(ANomFichier);
  if (md5Servi && local.exists() && local.open(QIODevice::ReadOnly)) {
    aJour = Md5(local.readAll()).compare(md5Attendu, Qt::CaseInsensitive) == 0;
    local.close();
    Tracer(ATraceur,
           ANomFichier + (aJour ? QStringLiteral(" MD5 OK, pas de MAJ")
                                : QStringLiteral(" MD5 invalide, mise à jour nécessaire")));
  }
  if (!aJour) {
    const TReponse module = telechargeur.Obtenir(chemin);
    if (module.Statut == QLatin1String("200") &&
        (!md5Servi || Md5(module.Corps).compare(md5Attendu, Qt::CaseInsensitive) == 0)) {
      // Written beside the old module and renamed over it only once complete.
      QSaveFile nouveau(ANomFichier);
      // The order counts: a failed open or a short write skips commit, and QSaveFile then drops
      // its temporary file and leaves the old module untouched.
      aJour = nouveau.open(QIODevice::WriteOnly) &&
              nouveau.write(module.Corps) == module.Corps.size() && nouveau.commit();
    }
  }
  Tracer(ATraceur, aJour ? ANomFichier + QStringLiteral(" est à jour")
                         : QStringLiteral("Échec de la mise à jour de ") + ANomFichier);
  return aJour;
}

void EnregistrerMiseAJourModuleDeRessources() {
  SetMiseAJourModuleDeRessources(&MettreAJourModuleDeRessources);
}
