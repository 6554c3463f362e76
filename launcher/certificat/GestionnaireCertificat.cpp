#include "launcher/certificat/GestionnaireCertificat.h"

#include <QStringList>

#include "launcher/application/OptionsDozorevIzaergement.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/certstore/CertStore.h"
#include "platform/certstore/MiroirNss.h"
#include "security/certificats/Certificat.h"

RESOURCESTRING(GestionnaireCertificat_RS_CertificatAInstallerPerime,
               u"Le certificat à installer est périmé.");
RESOURCESTRING(GestionnaireCertificat_RS_InstallationCertificateImpossible,
               u"L'Installation du certificat à échouée.");
RESOURCESTRING(GestionnaireCertificat_RS_ErreurAccesClePrivee,
               u"Impossible d'accéder à la clé privée du certificat.");

namespace {

// The import into the current user's key set.
constexpr int GenreCleUtilisateur = 1;

bool AuthentificationClient(const ComPtr<ICertificat> &ACertificat) {
  return (ACertificat->GetUsagesEtendus() & USAGE_ETENDU_AUTHENTIFICATION_CLIENT) != 0;
}

// The e-mail addresses of the certificate's subject, read from the encoded name: the text form
// cannot tell an attribute from a value that merely looks like one.
QStringList AdressesEmail(const ComPtr<ICertificat> &ACertificat) {
  const PCCERT_CONTEXT contexte = ACertificat->GetContexte(false);
  return contexte ? certstore::AdressesEmailNom(contexte->SujetEncode()) : QStringList();
}

}  // namespace

TResultatRechercheCertificat TGestionnaireCertificat::RechercherCertificat(
    const QString &AEmetteur) {
  TResultatRechercheCertificat r;
  const Int64 maintenant = Horloge().HeureSystemeMs();
  Int64 finMax = 0;
  try {
    const ComPtr<IMagasinCertificats> magasin = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
    const QString motif = Format(QStringLiteral("E=%0:s@"), AEmetteur);
    for (const ComPtr<ICertificat> &c : magasin->GetCertificats()) {
      if (!c->GetNomSujet(CERT_X500_NAME_STR).contains(motif, Qt::CaseSensitive)) continue;
      // A personal certificate that happens to carry the number (an e-mail signing one) is
      // not the console's: only a client-authentication certificate can open it.
      if (!AuthentificationClient(c)) continue;
      if (!c->PossedeClePrivee()) continue;
      const Int64 fin = c->GetFinValidite();
      finMax = std::max(finMax, fin);
      if (fin >= maintenant) {
        r.Valide = true;
        r.Certificat = c;
        break;
      }
    }
  } catch (...) {
    // The search never raises: what was found so far stands.
  }
  r.TickcountAbsFinValidite = finMax;
  if (r.Valide) certstore::MettreAJourMiroirNss();
  return r;
}

ComPtr<ICertificat> TGestionnaireCertificat::InstallerCertificat(
    const TBytes &AFichierPfx, const TypeMotDePasseChiffre &AMotDePasse) {
  const ComPtr<IMagasinCertificats> importes =
      OuvrirMagasinPfx(AFichierPfx, AMotDePasse, GenreCleUtilisateur, false);
  const ComPtr<IMagasinCertificats> my = OuvrirMagasinSysteme(QStringLiteral("MY"), false);
  const Int64 maintenant = Horloge().HeureSystemeMs();
  ComPtr<ICertificat> installe;
  for (const ComPtr<ICertificat> &c : importes->GetCertificats()) {
    if (!AuthentificationClient(c)) continue;
    if (c->GetFinValidite() < maintenant)
      throw Exception(LoadResString(GestionnaireCertificat_RS_CertificatAInstallerPerime));
    installe = my->AjouterCertificat(c);
    break;
  }
  if (!installe)
    throw Exception(LoadResString(GestionnaireCertificat_RS_InstallationCertificateImpossible));

  QString champObjet;
  for (const QString &item : installe->GetNomSujet(CERT_X500_NAME_STR).split(u',')) {
    const qsizetype p = item.indexOf(QLatin1String("E="));
    if (p >= 0) {
      champObjet = item.mid(p);
      break;
    }
  }
  const bool clePrivee = installe->PossedeClePrivee();
  NettoyerCertificat(champObjet, my);
  certstore::MettreAJourMiroirNss();
  if (!clePrivee) {
    installe = nullptr;
    throw Exception(LoadResString(GestionnaireCertificat_RS_ErreurAccesClePrivee));
  }
  return installe;
}

Int64 TGestionnaireCertificat::NettoyerCertificat(const QString &AChampObjet,
                                                  const ComPtr<IMagasinCertificats> &AMagasin) {
  if (AChampObjet.isEmpty()) return 0;
  const TypeOptionsDozorevIzaergement &options = OptionsDozorevIzaergement();
  if (options.debug && !options.EffacerCertificatExpire) return 0;
  // "The same subject" is the same e-mail address, attribute against attribute: a text found
  // inside another address or another attribute would delete another person's certificate.
  const QStringList voulues = certstore::AdressesEmailNom(certstore::TexteVersNom(AChampObjet));
  if (voulues.isEmpty()) return 0;
  const Int64 maintenant = Horloge().HeureSystemeMs();
  for (const ComPtr<ICertificat> &c : AMagasin->GetCertificats()) {
    bool memeSujet = false;
    for (const QString &adresse : AdressesEmail(c))
      memeSujet = memeSujet || voulues.contains(adresse);
    if (!memeSujet) continue;
    if (c->GetFinValidite() >= maintenant && c->PossedeClePrivee()) continue;
    AMagasin->SupprimerCertificat(c);
  }
  return 0;
}
