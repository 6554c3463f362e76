// The administration frame's changes to URL reservations and certificate bindings, each followed
// by a reload whatever its outcome.
#include <memory>

#include <QtEndian>

#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "admin/securite/DialoguesCertificats.h"
#include "admin/securite/EditeurSddl.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/crypto/ComptesWindows.h"
#include "security/certificats/TestCertificatServeur.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S,
               u"Confirmez-vous la suppression de la réservation du préfixe d'URL %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_ReservationSupprimee_S,
               u"La réservation du préfixe d'URL %s a été supprimée.");
RESOURCESTRING(FrameConfigAdminWindows_RS_HoteRequis,
               u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un "
               u"certificat.");
RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatHoteIncorrect_S,
               u"Ce certificat ne peut pas être utilisé pour identifier l'hôte %s.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonCreee, u"Liaison créée avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonsCreees, u"Liaisons créées avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS,
               u"Certificat %0:s introuvable dans le magasin de certificats %1:s de l'ordinateur "
               u"local");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S,
               u"Confirmez-vous la suppression de cette liaison avec le certificat %s ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonSupprimee_S,
               u"La liaison avec le certificat %s a été supprimée.");

namespace {
RESOURCESTRING(ReservationsLiaisons_RS_CreerLaLiaison, u"Créer la liaison ...");
RESOURCESTRING(ReservationsLiaisons_RS_CreerLesLiaisons, u"Créer les liaisons ...");
RESOURCESTRING(ReservationsLiaisons_RS_ImportCertificats, u"Import de certificats");

// Allows generic execute to the built-in Users group, which is the right DroitsReservation labels
// "Écouter"; delegating (generic write) is not granted.
const QString SddlReservationParDefaut = QStringLiteral("D:(A;;GX;;;BU)");
// Full access for Local System and Administrators, read access for Users. It is applied to the key
// container of the certificate chosen for a binding.
const QString SddlClePrivee = QStringLiteral("D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;BU)");
const QString MagasinPersonnel = QStringLiteral("MY");
constexpr TGUID AppIdLiaisons = TGUID::FromLiteral("{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}");

// The two rights of a reservation, both on the reservation itself.
const TypeDroitsEditablesSddl &DroitsReservation() {
  // Static because callers receive a reference, which must outlive the call.
  static const TypeDroitsEditablesSddl droits = {
      {nullptr, GENERIC_EXECUTE, u"Écouter", SI_ACCESS_GENERAL},
      {nullptr, GENERIC_WRITE, u"Déléguer", SI_ACCESS_GENERAL},
  };
  return droits;
}

void AdresseIpV4(TypeLiaisonCertificat &ALiaison, Word APort) {
  ALiaison.MasqueReseau = SOCKADDR_STORAGE{};
  auto *a = reinterpret_cast<SOCKADDR_IN *>(&ALiaison.MasqueReseau);
  a->sin_family = AF_INET;
  a->sin_port = qToBigEndian<uint16_t>(APort);
}

// Same as AdresseIpV4 with the IPv6 structure: the zeroed address is "::", and only the family and
// port are filled in.
void AdresseIpV6(TypeLiaisonCertificat &ALiaison, Word APort) {
  ALiaison.MasqueReseau = SOCKADDR_STORAGE{};
  auto *a = reinterpret_cast<SOCKADDR_IN6 *>(&ALiaison.MasqueReseau);
  a->sin6_family = AF_INET6;
  a->sin6_port = qToBigEndian<uint16_t>(APort);
}

// Two upper-case digits per byte, so a 20-byte SHA-1 gives 40 characters and the byte 0x0A is
// written "0A".
QString EnHexadecimal(const TypeEmpreinteSha1 &AEmpreinte) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char *>(AEmpreinte.data()), int(AEmpreinte.size()))
          .toHex()
          .toUpper());
}

}  // namespace

// ---- Changes and their reload ----

HWND TFrameConfigAdminWindows::HandleDialogues() {
  return GetHandle();
}

// Runs the change at once and reloads on both outcomes, since a change that failed may still have
// altered something. The reload comes before the error message, so the lists behind the dialog are
// already up to date. The false result tells callers to skip their own success message and
// reselection.
bool TFrameConfigAdminWindows::ModifierPuisRecharger(const std::function<void()> &AModification) {
  try {
    AModification();
  } catch (const Exception &e) {
    Actualiser();
    MessageSimpleErreur(e.Message(), QString());
    return false;
  }
  Actualiser();
  return true;
}

// Both texts are built by the caller before the call, so the success message does not depend on
// the entry still being in the list after the reload. Any answer other than yes leaves without a
// reload.
void TFrameConfigAdminWindows::SupprimerApresConfirmation(const QString &AQuestion,
                                                          const std::function<void()> &ASuppression,
                                                          const QString &ASucces) {
  if (MessageSimpleConfirmation(AQuestion, QString()) != ResultatMessageOui) return;
  if (ModifierPuisRecharger(ASuppression)) MessageSimpleInformation(ASucces);
}

// ---- Reservations ----

bool TFrameConfigAdminWindows::SelectionnerReservation(const QString &APrefixe) {
  for (int i = 0; i < int(FReservations.size()); ++i) {
    const TypeReservationUrl &r = FReservations[size_t(i)];
    if (r.PrefixeUrl != APrefixe) continue;
    ListeReservations->ViderSelection();
    ListeReservations->AjouterLigneSelection(uint32_t(i + 1));
    // An https reservation also passes its port to the field that BtnCreerLiaisonsClick reads, so
    // the next binding is made for the same port.
    if (r.PrefixeUrlDecompose.Https) EdPortTcp->SetValue(r.PrefixeUrlDecompose.PortTcp);
    return true;
  }
  return false;
}

void TFrameConfigAdminWindows::CreerReservation(const QString &APrefixe) {
  if (!FAdministrateur) return;
  if (!ModifierPuisRecharger([&] {
        FAdminHttp->CreerReservation(
            TypeReservationUrl::Create(APrefixe, SddlReservationParDefaut));
      }))
    return;
  // The new entry can be found only once ModifierPuisRecharger has reloaded the list, hence the
  // selection after it and before the message.
  SelectionnerReservation(APrefixe);
  MessageSimpleInformation(Format(FrameConfigAdminWindows_RS_PrefixeReserve_S, APrefixe));
}

void TFrameConfigAdminWindows::EditerDroitsReservation(int AIndice) {
  if (!FAdministrateur) return;
  if (AIndice < 0 || AIndice >= int(FReservations.size())) return;
  // Taken by value: the reload inside ModifierPuisRecharger may replace the vector's contents, and
  // the prefix is still needed afterwards to reselect the line.
  const TypeReservationUrl reservation = FReservations[size_t(AIndice)];
  const bool reussi = ModifierPuisRecharger([&] {
    // The editor knows generic write and execute, not the reservation's "all": it sees both.
    QString sddl = reservation.Sddl;
    // For example "D:(A;;GA;;;BU)" is shown to the editor as "D:(A;;GXGW;;;BU)", so both boxes
    // appear as granted.
    sddl.replace(QStringLiteral("GA"), QStringLiteral("GXGW"));
    bool change = false;
    {
      // The editor is not counted: it lives for this edit only.
      const std::unique_ptr<TEditeurSddl, void (*)(TEditeurSddl *)> editeur(
          Creer<TEditeurSddl>(), [](TEditeurSddl *AEditeur) { AEditeur->Free(); });
      change =
          editeur->Editer(HandleDialogues(), reservation.PrefixeUrl, DroitsReservation(), sddl);
    }
    // Leaves the lambda only. The reservation is untouched, but this counts as a success, so the
    // list is still reloaded and the line selected again.
    if (!change) return;
    // The reverse of the replacement made before the edit: "GXGW" becomes "GA" again, while a lone
    // GX or GW stays as the user left it.
    sddl.replace(QStringLiteral("GXGW"), QStringLiteral("GA"));
    // The edited list asks for automatic inheritance, which a reservation does not carry.
    if (const qsizetype p = sddl.indexOf(QStringLiteral("D:AR")); p >= 0)
      sddl.replace(p, 4, QStringLiteral("D:"));
    // New rights are set by deleting the reservation and creating it again under the same prefix.
    // Both steps stay inside the lambda, so the reload shows the final state whichever of them
    // fails.
    FAdminHttp->SupprimerReservation(reservation);
    try {
      FAdminHttp->CreerReservation(TypeReservationUrl::Create(reservation.PrefixeUrl, sddl));
    } catch (const Exception &) {
      // The new rights were refused: the prefix keeps its former ones rather than being lost.
      try {
        FAdminHttp->CreerReservation(reservation);
      } catch (const Exception &) {
        // The first failure is the one worth telling.
      }
      // The inner handler has ended by now, so this rethrows the refusal of the new rights and not
      // a failure of the restoration. ModifierPuisRecharger then reloads and shows it.
      throw;
    }
  });
  if (reussi) SelectionnerReservation(reservation.PrefixeUrl);
}

void TFrameConfigAdminWindows::SupprimerReservation(int AIndice) {
  if (!FAdministrateur) return;
  if (AIndice < 0 || AIndice >= int(FReservations.size())) return;
  // A copy, because the lambda and the two texts use it while the list may be reloaded.
  const TypeReservationUrl reservation = FReservations[size_t(AIndice)];
  SupprimerApresConfirmation(
      Format(FrameConfigAdminWindows_RS_ConfirmerSuppressionReservation_S, reservation.PrefixeUrl),
      [&] { FAdminHttp->SupprimerReservation(reservation); },
      Format(FrameConfigAdminWindows_RS_ReservationSupprimee_S, reservation.PrefixeUrl));
}

void TFrameConfigAdminWindows::ListeReservationsSurSuppression() {
  if (ListeReservations->GetNbLignesSelectionnees() > 0)
    SupprimerReservation(int(ListeReservations->GetLigneSelectionnee(1)) - 1);
}

// ---- Bindings ----

void TFrameConfigAdminWindows::SurChangementTypesLiaisons() {
  edHote->SetEnabled(cbHote->GetChecked() && cbHote->GetEnabled());
  // The count goes from 0 to 3. The singular caption is kept for exactly one box; with none
  // checked the caption is plural and the button is disabled.
  const int coches =
      int(cbHote->GetChecked()) + int(cbDefautIpV4->GetChecked()) + int(cbDefautIpV6->GetChecked());
  BtnCreerLiaisons->SetCaption(coches == 1
                                   ? LoadResString(ReservationsLiaisons_RS_CreerLaLiaison)
                                   : LoadResString(ReservationsLiaisons_RS_CreerLesLiaisons));
  BtnCreerLiaisons->SetEnabled(coches > 0 && FAdministrateur);
}

// Works in two stages. Until the model is ready, a failure only shows its message, as no binding
// exists yet. Once creation has begun, the inner handler reloads before passing the failure on,
// because earlier bindings may remain: if the host binding succeeds and the IPv4 one fails, the
// first is kept and must appear in the list.
void TFrameConfigAdminWindows::BtnCreerLiaisonsClick() {
  if (!FAdministrateur) return;
  int creees = 0;
  try {
    const Word port = Word(EdPortTcp->GetValue());
    const QString hote = edHote->GetText().trimmed();
    if (cbHote->GetChecked() && hote.isEmpty())
      throw Exception(LoadResString(FrameConfigAdminWindows_RS_HoteRequis));
    const ComPtr<IMagasinCertificats> magasin = OuvrirMagasinSysteme(MagasinPersonnel, true);
    const ComPtr<ICertificat> certificat = ChoisirCertificat(magasin, HandleDialogues());
    // No certificate was chosen: leaves without a message, a change or a reload.
    if (!certificat) return;
    VerifierCertificatServeur(certificat);
    try {
      certificat->SetDroitsConteneurCle(SddlClePrivee);
    } catch (const Exception &) {
      // The key may already be readable by the service's account: the bindings go on.
    }
    // Holds what the bindings have in common. Each one starts from its own copy, so the host name
    // set for the first does not leak into the default IPv4 and IPv6 bindings.
    TypeLiaisonCertificat modele;
    certificat->GetEmpreinteSha1(modele.Sha1Certificat);
    modele.NomMagasin = MagasinPersonnel;
    modele.AppId = AppIdLiaisons;
    try {
      if (cbHote->GetChecked()) {
        try {
          // Tested before the binding is created. Whatever the failure, its text is replaced by
          // one naming the host.
          TesterEchangesTLSCertificat(hote, certificat);
        } catch (const Exception &) {
          throw Exception(Format(FrameConfigAdminWindows_RS_CertificatHoteIncorrect_S, hote));
        }
        TypeLiaisonCertificat l = modele;
        AdresseIpV4(l, port);
        l.Hote = hote.toLower();
        FAdminHttp->CreerLiaisonCertificat(l);
        ++creees;
      }
      if (cbDefautIpV4->GetChecked()) {
        TypeLiaisonCertificat l = modele;
        AdresseIpV4(l, port);
        FAdminHttp->CreerLiaisonCertificat(l);
        ++creees;
      }
      if (cbDefautIpV6->GetChecked()) {
        TypeLiaisonCertificat l = modele;
        AdresseIpV6(l, port);
        FAdminHttp->CreerLiaisonCertificat(l);
        ++creees;
      }
    } catch (const Exception &) {
      Actualiser();
      // Goes to the outer handler, which shows the message after the reload just made.
      throw;
    }
  } catch (const Exception &e) {
    MessageSimpleErreur(e.Message(), QString());
    return;
  }
  Actualiser();
  MessageSimpleInformation(creees == 1 ? LoadResString(FrameConfigAdminWindows_RS_LiaisonCreee)
                                       : LoadResString(FrameConfigAdminWindows_RS_LiaisonsCreees));
}

void TFrameConfigAdminWindows::AfficherCertificatLiaison(int AIndice) {
  if (AIndice < 0 || AIndice >= int(FLiaisons.size())) return;
  // A reference is enough here: nothing in this method reloads the list. Viewing changes nothing
  // either, so administrator rights are not required.
  const TypeLiaisonCertificat &l = FLiaisons[size_t(AIndice)];
  try {
    const ComPtr<ICertificat> certificat = l.GetCertificat();
    // The binding holds only a thumbprint and a store name, so it can outlive its certificate. An
    // empty store name is shown as the personal store.
    if (!certificat) {
      MessageSimpleErreur(Format(FrameConfigAdminWindows_RS_CertificatIntrouvable_SS,
                                 EnHexadecimal(l.Sha1Certificat),
                                 l.NomMagasin.isEmpty() ? MagasinPersonnel : l.NomMagasin),
                          QString());
      return;
    }
    AfficherCertificat(certificat, HandleDialogues());
  } catch (const Exception &e) {
    MessageSimpleErreur(e.Message(), QString());
  }
}

void TFrameConfigAdminWindows::SupprimerLiaison(int AIndice) {
  if (!FAdministrateur) return;
  if (AIndice < 0 || AIndice >= int(FLiaisons.size())) return;
  // Copied for the same reason as in SupprimerReservation: the reload takes place before the
  // success message.
  const TypeLiaisonCertificat liaison = FLiaisons[size_t(AIndice)];
  SupprimerApresConfirmation(
      Format(FrameConfigAdminWindows_RS_ConfirmerSuppressionLiaison_S, liaison.ObjetCertificat),
      [&] { FAdminHttp->SupprimerLiaisonCertificat(liaison); },
      Format(FrameConfigAdminWindows_RS_LiaisonSupprimee_S, liaison.ObjetCertificat));
}

void TFrameConfigAdminWindows::ListeLiaisonsSurSuppression() {
  if (ListeLiaisons->GetNbLignesSelectionnees() > 0)
    SupprimerLiaison(int(ListeLiaisons->GetLigneSelectionnee(1)) - 1);
}

void TFrameConfigAdminWindows::BtnAssistantImportCertificatsClick() {
  if (!FAdministrateur) return;
  try {
    // The store is opened within the try block, so a failure to open it is reported like a failure
    // of the assistant.
    AssistantImportCertificats(HandleDialogues(),
                               LoadResString(ReservationsLiaisons_RS_ImportCertificats),
                               OuvrirMagasinSysteme(MagasinPersonnel, true), true);
  } catch (const Exception &e) {
    MessageSimpleErreur(e.Message(), QString());
  }
}
