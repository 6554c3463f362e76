/*
 * Collects HTML mails, gives each one its identifier, and sends them as one batch. The mails are
 * added first; EnvoyerTout then checks the parameters, asks the protection, has the mails
 * converted, empties the list and passes the result to the sending method. FMethodeEnvoiEMail is
 * also the mark that a send has begun. Identifiers rest on a stamp that is unique in the process,
 * followed by the mail's rank in the list.
 */
#include "mail/envoi/EnvoiCourriersHtml.h"

#include <atomic>

#include "core/objets/QvTickCount.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/systeme/InfoSysteme.h"
#include "serialisation/resultats/Resultat.h"
#include "serialisation/services/ProgressionAsync.h"

RESOURCESTRING(EnvoiCourriersHtml_RS_Reentrance, u"Erreur interne (réentrance)");
RESOURCESTRING(EnvoiCourriersHtml_RS_ParametresIncomplets,
               u"Les paramètres d'envoi des e-mails sont incomplets.");
RESOURCESTRING(EnvoiCourriersHtml_RS_AucunCourrier,
               u"Il n'y a aucun courrier électronique à envoyer.");
RESOURCESTRING(EnvoiCourriersHtml_RS_EnvoiAnnule,
               u"L'envoi de courriers électroniques à des adresses hors Velmo a été annulé.");

namespace {

// The last stamp given in this process, local time counted as if UTC.
std::atomic<qint64> gDerniereEstampille{0};

qint64 NouvelleEstampille() {
  const qint64 local =
      DateTimeVersHeureSystemeMs(true, HeureSystemeMsVersDateTime(false, HeureSystemeMs()));
  qint64 derniere = gDerniereEstampille.load();
  qint64 retenue = TEnvoiCourriersHtml::EstampilleSuivante(local, derniere);
  // A failed exchange puts the value another thread has just stored into derniere, so the stamp
  // must be worked out again from it; otherwise two objects could be given the same one.
  while (!gDerniereEstampille.compare_exchange_weak(derniere, retenue))
    retenue = TEnvoiCourriersHtml::EstampilleSuivante(local, derniere);
  return retenue;
}

// A character US-ASCII cannot carry becomes "?", as the encoding does.
QString EnUsAscii(const QString &ATexte) {
  QString r;
  r.reserve(ATexte.size());
  // Going through UCS-4 makes a surrogate pair count as one character, so it gives one "?" and not
  // two.
  for (char32_t c : ATexte.toUcs4()) r += c < 128 ? QChar(static_cast<char16_t>(c)) : u'?';
  return r;
}

QString NomCompletOrdinateur() {
  FIXED_INFO info{};
  ULONG taille = sizeof(info);
  // A failure is not raised: the name is left empty and the identifiers then end with "@".
  if (GetNetworkParams(&info, &taille) != 0) return {};
  QString nom = QString::fromUtf8(info.HostName);
  const QString domaine = QString::fromUtf8(info.DomainName);
  if (!domaine.isEmpty()) nom += u'.' + domaine;
  return nom;
}

}  // namespace

qint64 TEnvoiCourriersHtml::EstampilleSuivante(qint64 ALocalMs, qint64 ADerniere) {
  // Stamps strictly increase even if the clock stands still or goes back: after 1000, a local time
  // of 1000 gives 1001, and a local time of 990 then gives 1002.
  return ALocalMs > ADerniere ? ALocalMs : ADerniere + 1;
}

// The stamp is taken once per object and written as 17 digits, down to the millisecond. Blanks in
// the product name become "_" to keep the identifier in one piece.
TEnvoiCourriersHtml::TEnvoiCourriersHtml(const QString &ANomGeneriqueProduit,
                                         const QString &ANomProduitEtVersion,
                                         bool AInhiberCopieCourrier)
    : FPartieVariable(FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"),
                                     HeureSystemeMsVersDateTime(true, NouvelleEstampille()))),
      FNomMailer(ANomProduitEtVersion.isEmpty() ? ANomGeneriqueProduit : ANomProduitEtVersion),
      FSuffixeMessageId(u'.' + QString(ANomGeneriqueProduit).replace(u' ', u'_') + u'@' +
                        EnUsAscii(NomCompletOrdinateur())),
      FInhiberCopieCourrier(AInhiberCopieCourrier) {}

TEnvoiCourriersHtml::~TEnvoiCourriersHtml() = default;

TCourrierHtml *TEnvoiCourriersHtml::AjouterCourrierDeClasse(TClasseCourrierHtml AClasse) {
  // The rank is the list's size before the addition, so the first mail gets 0 after the stamp.
  const QString texte = FPartieVariable + QString::number(FCourriers.size());
  std::unique_ptr<TCourrierHtml> courrier =
      TCourrierHtml::Create(AClasse, QStringLiteral("NouvelleSection") + texte);
  courrier->SetNomMailer(FNomMailer);
  courrier->SetIdentifiant(texte + FSuffixeMessageId);
  FCourriers.push_back(std::move(courrier));
  // The list keeps ownership. The pointer survives later additions, since only the unique_ptr can
  // move, but it dies when EnvoyerTout clears the list.
  return FCourriers.back().get();
}

TCourrierHtml *TEnvoiCourriersHtml::AjouterCourrierHtml() {
  return AjouterCourrierDeClasse(TCourrierHtml::Classe());
}

ComPtr<IResultat> TEnvoiCourriersHtml::EnvoyerTout(const TypeParametresEmail &AParametres,
                                                   bool APourTest, TCustomTraceur *ATraceur,
                                                   bool APrioritaire,
                                                   const ComPtr<ICallbackEMail> &ACallback) {
  // Thrown outside the try, this reaches the caller as an exception, while an Exception raised
  // further down comes back as an error result.
  if (FMethodeEnvoiEMail) throw Exception(LoadResString(EnvoiCourriersHtml_RS_Reentrance));
  try {
    if (AParametres.ParametresIncomplets())
      return TErreur::Creer(LoadResString(EnvoiCourriersHtml_RS_ParametresIncomplets));
    FMethodeEnvoiEMail = AParametres.MethodeEnvoiEMail;
    const ComPtr<IConvertisseurEMail> convertisseur = AParametres.ConvertisseurEMail;
    const ComPtr<IProtectionEnvoi> protection = AParametres.ProtectionEnvoi;
    // A test may go on with no mail at all.
    if (FCourriers.empty() && !APourTest)
      return TErreur::Creer(LoadResString(EnvoiCourriersHtml_RS_AucunCourrier));
    if (protection) {
      bool autorise = false;
      protection->SetCourriers(&FCourriers);
      {
        // The protection borrows the list only while it decides; it is taken back even when
        // Autoriser throws, before the mails are converted and destroyed.
        const auto retirer = ALaSortie([&] { protection->SetCourriers(nullptr); });
        autorise = protection->Autoriser();
      }
      if (!autorise) return TErreur::Creer(LoadResString(EnvoiCourriersHtml_RS_EnvoiAnnule));
    }
    TypeNomEtAdresseEMail expediteur;
    FMethodeEnvoiEMail->GetExpediteur(expediteur);
    TypeCourriersSmtp courriers;
    // Without a converter nothing could be sent: the incomplete-parameters test let it through
    // only when the method alone is set, which the manager never builds.
    if (!convertisseur)
      return TErreur::Creer(LoadResString(EnvoiCourriersHtml_RS_ParametresIncomplets));
    convertisseur->Convertir(FCourriers, expediteur, FInhiberCopieCourrier, courriers);
    // The SMTP mails now hold all that is sent, so the HTML ones can go; if the conversion throws,
    // the list is not cleared.
    FCourriers.clear();
    // The maximum is the last index, kept copies included: 3 mails with their copies make 6, hence
    // 5.
    if (FProgression) FProgression->SetMax(static_cast<int32_t>(courriers.size()) - 1);
    FMethodeEnvoiEMail->SetProgression(FProgression);
    FMethodeEnvoiEMail->SetTraceur(ATraceur);
    ComPtr<IResultat> resultat;
    FMethodeEnvoiEMail->Envoyer(courriers, ACallback, APrioritaire, resultat);
    return resultat;
  } catch (const Exception &e) {
    return TErreur::Creer(e.Message());
  }
}
