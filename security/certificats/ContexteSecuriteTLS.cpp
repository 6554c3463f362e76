/*
 * Drives a TLS connection as a state machine over three byte buffers: received, to send, and
 * decrypted. A credentials object performs each negotiation step, for a client or a server, on a
 * session that the context owns and passes in by reference. Incoming bytes go through Recevoir,
 * which decrypts them while connected and otherwise feeds them to EtapeNegociation; clear text
 * given to Chiffrer becomes records in the send buffer. FEtat decides which path applies, so a
 * change of state in the middle of a buffer redirects the bytes that remain. A failure while
 * encrypting or receiving abandons the context.
 */
#include "security/certificats/ContexteSecuriteTLS.h"

#include <algorithm>

#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

RESOURCESTRING(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D,
               u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel "
               u"n'est pas dans "
               u"l'état attendu (%d).");
RESOURCESTRING(ContexteSecuriteTLS_RS_EchecTLS_DS,
               u"Impossible de sécuriser l'échange avec TLS (0x%0:8x - %1:s)");
// Ends with a colon because NouvelleIdentification appends a space and the issuer name of the
// server's certificate.
RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientIntrouvable,
               u"Impossible de trouver un certificat client pour poursuivre l'échange TLS - "
               u"Autorité de certification :");
RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientCoteServeur,
               u"On ne gère pas encore côté serveur la présence d'un certificat client.");
RESOURCESTRING(ContexteSecuriteTLS_RS_InfosSuiteInaccessibles,
               u"Les informations sur la suite de chiffrement ne sont pas accessibles.");

namespace {

using namespace certstore;

// Room for AOctets more bytes at the end of ATableau, grown by half at least, so that a string
// of small additions between two reads of the array stays linear.
void PrevoirPlace(TBytes &ATableau, qsizetype AOctets) {
  const qsizetype besoin = ATableau.size() + AOctets;
  // With a capacity of 1000, a size of 900 and 200 bytes to add, the need is 1100 and 1500 is
  // reserved. Reserving just the need would reallocate on nearly every small addition.
  if (besoin > ATableau.capacity())
    ATableau.reserve(std::max(besoin, ATableau.capacity() + ATableau.capacity() / 2));
}

// The status is formatted as unsigned, so that failure codes, which have the high bit set, show as
// eight hexadecimal digits and not as a negative number.
[[noreturn]] void EchecTLS(SECURITY_STATUS AStatut) {
  throw Exception(Format(ContexteSecuriteTLS_RS_EchecTLS_DS, static_cast<uint32_t>(AStatut),
                         MessageStatut(AStatut)));
}

// Each protocol version has separate client and server bits, hence one mask function for each
// side.
constexpr DWORD ProtocolesClient(bool AAnciennes) {
  return SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT |
         (AAnciennes ? SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_1_CLIENT : 0);
}
constexpr DWORD ProtocolesServeur(bool AAnciennes) {
  return SP_PROT_TLS1_2_SERVER | SP_PROT_TLS1_3_SERVER |
         (AAnciennes ? SP_PROT_TLS1_0_SERVER | SP_PROT_TLS1_1_SERVER : 0);
}

PIdentifiantsTls AcquerirIdentifiants(bool AClient, const ComPtr<ICertificat> &ACertificat,
                                      DWORD AProtocoles) {
  SECURITY_STATUS statut = SEC_E_OK;
  PIdentifiantsTls r = TIdentifiantsTls::Creer(
      AClient, ACertificat ? ACertificat->GetContexte(false) : nullptr, AProtocoles, statut);
  // Raising here, during construction, means that no credentials object exists with a null
  // FIdentifiants, so the other methods use it without a test.
  if (!r) EchecTLS(statut);
  return r;
}

class TInfoIdentificationTLS : public TObjetInterfacable, public IInfoIdentificationTLS {
  INTERFACES_OBJET(TInfoIdentificationTLS, TObjetInterfacable, IInfoIdentificationTLS);

 public:
  TInfoIdentificationTLS(const ComPtr<ICertificat> &ACertificat, Cardinal ADrapeaux,
                         DWORD AProtocoles, bool AClient)
      : TObjetInterfacable(true),
        FCertificat(ACertificat),
        FDrapeauxContexte(ADrapeaux),
        FProtocoles(AProtocoles),
        FIdentifiants(AcquerirIdentifiants(AClient, ACertificat, AProtocoles)) {}

  bool EstClient() override { return FIdentifiants->EstClient(); }

 protected:
  SECURITY_STATUS Appeler(std::unique_ptr<TSessionTls> &AContexte, const QString &ANomCible,
                          const TBytes &AEntree, int &AExtra, TBytes &ASortie) {
    // The session is created on the first call and reused afterwards. The credentials are passed
    // again to each Negocier, which lets EtapeNegociation replace the credentials object and
    // continue on the same session.
    if (!AContexte)
      AContexte = std::make_unique<TSessionTls>(FIdentifiants, ANomCible, FDrapeauxContexte);
    return AContexte->Negocier(FIdentifiants, FDrapeauxContexte, AEntree, AExtra, ASortie);
  }

  // The certificate, flags and protocols are kept after construction because
  // NouvelleIdentification needs them to decide whether a replacement is possible and to build it
  // with the same settings.
  ComPtr<ICertificat> FCertificat;
  Cardinal FDrapeauxContexte;
  DWORD FProtocoles;
  PIdentifiantsTls FIdentifiants;
};

class TInfoIdentificationTLSClient : public TInfoIdentificationTLS {
 public:
  TInfoIdentificationTLSClient(const QString &ANomCible, const ComPtr<ICertificat> &ACertificat,
                               Cardinal ADrapeaux, DWORD AProtocoles)
      : TInfoIdentificationTLS(ACertificat, ADrapeaux, AProtocoles, true), FNomCible(ANomCible) {}

  SECURITY_STATUS Negocier(std::unique_ptr<TSessionTls> &AContexte, const TBytes &AEntree,
                           int &AExtra, TBytes &ASortie) override {
    return Appeler(AContexte, FNomCible, AEntree, AExtra, ASortie);
  }

  void NouvelleIdentification(TSessionTls &AContexte,
                              ComPtr<IInfoIdentificationTLS> &AIdentification) override {
    // A certificate or the flag means that the choice was already made, so a further request
    // fails. Both replacements built below meet this condition, which limits the retry in
    // EtapeNegociation to one for each original credentials object.
    if (FCertificat || (FDrapeauxContexte & ISC_REQ_USE_SUPPLIED_CREDS)) {
      // Stays empty when the session has no peer certificate; the message then ends without a
      // name.
      QString autorite;
      if (PContexteCertificat serveur = AContexte.CertificatDistant())
        autorite = CertificatDepuisContexte(serveur, false)->GetNomEmetteur(CERT_X500_NAME_STR);
      throw Exception(LoadResString(ContexteSecuriteTLS_RS_CertificatClientIntrouvable) + u' ' +
                      autorite);
    }
    ComPtr<ICertificat> trouve;
    const QList<QByteArray> emetteurs = AContexte.EmetteursAcceptes();
    // Without a list of accepted issuers no search is made, and the negotiation goes on without a
    // client certificate.
    if (!emetteurs.isEmpty()) {
      if (PMagasin my = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false))
        if (PContexteCertificat c = ChercherChaineParEmetteurs(*my, emetteurs, "1.3.6.1.5.5.7.3.2"))
          trouve = CertificatDepuisContexte(c, false);
    }
    // When a certificate is found, the flags are unchanged. Otherwise ISC_REQ_USE_SUPPLIED_CREDS
    // is added, so the next step proceeds with the credentials as given, that is, with no
    // certificate.
    if (trouve)
      AIdentification = CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLSClient>(
          FNomCible, trouve, FDrapeauxContexte, FProtocoles);
    else
      AIdentification = CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLSClient>(
          FNomCible, nullptr, FDrapeauxContexte | ISC_REQ_USE_SUPPLIED_CREDS, FProtocoles);
  }

 private:
  QString FNomCible;
};

class TInfoIdentificationTLSServeur : public TInfoIdentificationTLS {
 public:
  using TInfoIdentificationTLS::TInfoIdentificationTLS;

  SECURITY_STATUS Negocier(std::unique_ptr<TSessionTls> &AContexte, const TBytes &AEntree,
                           int &AExtra, TBytes &ASortie) override {
    // A server has no target name to check, so the session is created with an empty one.
    return Appeler(AContexte, QString(), AEntree, AExtra, ASortie);
  }

  void NouvelleIdentification(TSessionTls &, ComPtr<IInfoIdentificationTLS> &) override {
    throw Exception(LoadResString(ContexteSecuriteTLS_RS_CertificatClientCoteServeur));
  }
};

class TContexteSecuriteTLS : public TObjetInterfacable, public IContexteSecuriteTLS {
  INTERFACES_OBJET(TContexteSecuriteTLS, TObjetInterfacable, IContexteSecuriteTLS);

 public:
  explicit TContexteSecuriteTLS(const ComPtr<IInfoIdentificationTLS> &AIdentification)
      : TObjetInterfacable(true), FIdentification(AIdentification) {}

  Byte Etat() override { return FEtat; }

  void Demarrer() override {
    // A closed context can be started again, but an abandoned one cannot.
    VerifierEtat({ETAT_TLS_NOUVEAU, ETAT_TLS_FERME});
    FEtat = ETAT_TLS_NEGOCIATION;
    // Dropping the old session makes the next Negocier create a new one. On the server side it
    // stays null until the first received bytes reach EtapeNegociation.
    FContexte.reset();
    if (!FIdentification->EstClient()) return;  // a server waits for the client's first bytes
    int extra = 0;
    TBytes sortie;
    const SECURITY_STATUS statut = FIdentification->Negocier(FContexte, {}, extra, sortie);
    if (statut == SEC_E_OK)
      NegociationTerminee();
    else if (statut != SEC_I_CONTINUE_NEEDED)
      EchecTLS(statut);
    FDonneesAEnvoyer += sortie;
  }

  void Fermer() override {
    // During negotiation this check cannot succeed, so it serves to raise the state error. In the
    // other states that are not connected, the next line makes closing a no-op.
    if (FEtat == ETAT_TLS_NEGOCIATION) VerifierEtat({ETAT_TLS_CONNECTE});
    if (FEtat != ETAT_TLS_CONNECTE) return;
    FEtat = ETAT_TLS_FERMETURE;
    SECURITY_STATUS statut = FContexte->AppliquerFermeture();
    // The session has no orderly close to offer, so the context is dropped along with the bytes
    // still waiting to be sent.
    if (statut == SEC_E_UNSUPPORTED_FUNCTION) {
      Abandonner();
      return;
    }
    if (statut != SEC_E_OK) EchecTLS(statut);
    int extra = 0;
    TBytes sortie;
    // Once the close is applied, a negotiation step with empty input yields the closing bytes. If
    // it asks to continue, the state stays ETAT_TLS_FERMETURE until the peer's bytes complete the
    // close through EtapeNegociation.
    statut = FIdentification->Negocier(FContexte, {}, extra, sortie);
    if (statut == SEC_E_OK)
      FermetureTerminee();
    else if (statut != SEC_I_CONTINUE_NEEDED)
      EchecTLS(statut);
    FDonneesAEnvoyer += sortie;
  }

  // FDonneesDechiffrees is left alone, so text decrypted before the failure can still be read.
  void Abandonner() override {
    FEtat = ETAT_TLS_ABANDONNE;
    FContexte.reset();
    FDonneesRecues.clear();
    FDonneesAEnvoyer.clear();
  }

  void Chiffrer(const TBytes &AClair) override {
    VerifierEtat({ETAT_TLS_CONNECTE});
    // Armed after the state check: calling in the wrong state raises but leaves the context as it
    // was. A failure past this point may leave part of the message in the send buffer, and
    // Abandonner clears it.
    auto abandonner = ALaSortie([this] { Abandonner(); });
    // The records are written straight after the bytes already waiting to be sent, in room
    // made once for all of them.
    const qsizetype m = FTailles.MessageMax;
    const QByteArrayView clair(AClair);
    // The record count is rounded up. With MessageMax at 16384, 40000 bytes give (40000 + 16383) /
    // 16384 = 3 records, of 16384, 16384 and 7232 bytes, each with its header and trailer. Empty
    // input gives no record.
    PrevoirPlace(FDonneesAEnvoyer,
                 clair.size() + ((clair.size() + m - 1) / m) * (FTailles.Entete + FTailles.Fin));
    for (qsizetype debut = 0; debut < clair.size(); debut += m) {
      const SECURITY_STATUS statut = FContexte->Chiffrer(
          clair.sliced(debut, std::min(m, clair.size() - debut)), FDonneesAEnvoyer);
      if (statut != SEC_E_OK) EchecTLS(statut);
    }
    abandonner.release();
  }

  void LireDonneesDechiffrees(TBytes &AClair) override {
    AClair = FDonneesDechiffrees;
    FDonneesDechiffrees.clear();
  }

  // Returns false when more bytes are needed to go on, which is not an error. An exception from
  // any step below abandons the context before it reaches the caller. Non-empty input in a state
  // that is neither connected, negotiating nor closing ends that way too.
  bool AjouterDonneesRecues(const TBytes &ADonnees) override {
    auto abandonner = ALaSortie([this] { Abandonner(); });
    const bool reponse = Recevoir(QByteArrayView(ADonnees));
    abandonner.release();
    return reponse;
  }

  void LireDonneesAEnvoyer(TBytes &ADonnees) override {
    ADonnees = FDonneesAEnvoyer;
    FDonneesAEnvoyer.clear();
  }

  void InfosChiffrement(bool &AObsolete, QString &ATexte) override {
    // The session exists only between the start of the negotiation and the close, so asking
    // outside that span raises too.
    if (!FContexte || !FContexte->NegociationTerminee()) EchecTLS(SEC_E_INVALID_HANDLE);
    const DWORD p = FContexte->Protocole();
    AObsolete = false;
    if (p & (SP_PROT_TLS1_0_CLIENT | SP_PROT_TLS1_0_SERVER)) {
      ATexte = QStringLiteral("TLS 1.0");
      AObsolete = true;
    } else if (p & (SP_PROT_TLS1_1_CLIENT | SP_PROT_TLS1_1_SERVER)) {
      ATexte = QStringLiteral("TLS 1.1");
      AObsolete = true;
    } else if (p & (SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_2_SERVER)) {
      ATexte = QStringLiteral("TLS 1.2");
    } else if (p & (SP_PROT_TLS1_3_CLIENT | SP_PROT_TLS1_3_SERVER)) {
      ATexte = QStringLiteral("TLS 1.3");
    } else {
      // An unrecognised protocol is shown as its raw value and reported as obsolete.
      ATexte = Format(QStringLiteral("0x%.8x"), p);
      AObsolete = true;
    }
    ATexte += QStringLiteral(", ");
    QString nom;
    Word numero = 0;
    // The suite follows the protocol, with its number on four hexadecimal digits: 0x1301 gives "
    // (0x1301)" after the name.
    if (FContexte->InfosSuite(nom, numero))
      ATexte += nom + Format(QStringLiteral(" (0x%.4x)"), static_cast<uint32_t>(numero));
    else
      ATexte += LoadResString(ContexteSecuriteTLS_RS_InfosSuiteInaccessibles);
  }

 private:
  bool Recevoir(QByteArrayView suite) {
    if (FEtat == ETAT_TLS_CONNECTE && !FDonneesRecues.isEmpty()) {
      // A record begun in an earlier call takes only the bytes it lacks; the rest is read
      // where it lies.
      while (!suite.isEmpty()) {
        // The missing count is asked for again after each append, since it can change once more of
        // the record is present. Zero means nothing more is needed, and leaving then is what
        // prevents an endless loop.
        const qsizetype n = std::min<qsizetype>(
            certstore::OctetsManquantsEnregistrement(FDonneesRecues), suite.size());
        if (n == 0) break;
        FDonneesRecues.append(suite.first(n));
        suite = suite.sliced(n);
      }
      const bool reponse = Traiter();
      // The peer's close ends the stream: what follows it in the read is dropped, as it is
      // when the close comes whole.
      if (suite.isEmpty() || FEtat == ETAT_TLS_FERME) return reponse;
    }
    // Tested again because Traiter may have emptied the buffer or left the connected state.
    // Decrypting in place is right only when no earlier bytes wait, since they must be processed
    // first.
    if (FEtat == ETAT_TLS_CONNECTE && FDonneesRecues.isEmpty()) return DechiffrerSurPlace(suite);
    FDonneesRecues.append(suite);
    return Traiter();
  }

  void VerifierEtat(std::initializer_list<Byte> AEtats) const {
    for (Byte e : AEtats)
      if (e == FEtat && FEtat <= 7) return;
    throw Exception(Format(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D, static_cast<int>(FEtat)));
  }

  void NegociationTerminee() {
    // Callers must set ETAT_TLS_NEGOCIATION before coming here, as the renegotiation branch of
    // Dechiffrer does.
    VerifierEtat({ETAT_TLS_NEGOCIATION});
    const TTaillesFlux t = FContexte->TaillesFlux();
    // A zero MessageMax would make Chiffrer divide by zero, so the connected state is never
    // entered with one.
    if (!t.MessageMax) EchecTLS(SEC_E_INTERNAL_ERROR);
    FTailles = t;
    FEtat = ETAT_TLS_CONNECTE;
  }

  // The send buffer is kept, so the last closing bytes can still be read after the session is
  // gone.
  void FermetureTerminee() {
    FEtat = ETAT_TLS_FERME;
    FContexte.reset();
  }

  // Repeats until the buffer is empty or a step needs more input. The state is read again on each
  // turn, because one buffer can hold the end of a handshake followed by application records.
  bool Traiter() {
    for (;;) {
      if (FDonneesRecues.isEmpty()) return true;
      bool reponse;
      if (FEtat == ETAT_TLS_CONNECTE) {
        qsizetype consommes = 0;
        // Dechiffrer works on a view of FDonneesRecues, so nothing it calls may modify that
        // buffer; the used bytes are removed only after it returns.
        reponse = Dechiffrer(FDonneesRecues, consommes);
        FDonneesRecues.remove(0, consommes);
      } else {
        reponse = EtapeNegociation();
      }
      if (!reponse) return false;
    }
  }

  // The received bytes decrypted in the caller's buffer, without a copy: only what is left (the
  // start of a record not complete yet, or what follows a change of state) is kept.
  bool DechiffrerSurPlace(QByteArrayView AOctets) {
    qsizetype consommes = 0;
    const bool reponse = Dechiffrer(AOctets, consommes);
    if (consommes == AOctets.size()) return reponse;
    FDonneesRecues = AOctets.sliced(consommes).toByteArray();
    // If still connected, what remains is an incomplete record and must wait. After a change of
    // state it belongs to the negotiation and is processed at once.
    return FEtat == ETAT_TLS_CONNECTE ? reponse : Traiter();
  }

  // Decrypts the records at the start of AOctets one after the other while connected, the clear
  // bytes appended to FDonneesDechiffrees; false only when the last one is not complete yet.
  // AConsommes: the bytes used (all of them after the peer's close, which drops what follows).
  bool Dechiffrer(QByteArrayView AOctets, qsizetype &AConsommes) {
    // A record's clear text is never longer than the record: room for all of them at once, and
    // for the one record's room the session reads into.
    PrevoirPlace(FDonneesDechiffrees, AOctets.size() + FTailles.MessageMax);
    qsizetype pos = 0;
    bool reponse = true;
    while (pos < AOctets.size() && FEtat == ETAT_TLS_CONNECTE) {
      int extra = 0;
      const SECURITY_STATUS statut =
          FContexte->Dechiffrer(AOctets.sliced(pos), FDonneesDechiffrees, extra);
      // Leaves pos at the start of the incomplete record, so those bytes are not counted as used
      // and the caller keeps them.
      if (statut == SEC_E_INCOMPLETE_MESSAGE) {
        reponse = false;
        break;
      }
      switch (statut) {
        case SEC_E_OK:
          break;
        case SEC_I_CONTEXT_EXPIRED:
          // This destroys the session, hence the immediate return.
          FermetureTerminee();
          AConsommes = AOctets.size();
          return true;
        case SEC_I_RENEGOTIATE: {
          // Set first because NegociationTerminee requires it. If the step completes at once, the
          // state is connected again and the loop goes on; otherwise the loop stops and the
          // remaining bytes go to EtapeNegociation.
          FEtat = ETAT_TLS_NEGOCIATION;
          TBytes sortie;
          int extraNeg = 0;
          const SECURITY_STATUS s = FIdentification->Negocier(FContexte, {}, extraNeg, sortie);
          if (s == SEC_E_OK)
            NegociationTerminee();
          else if (s != SEC_I_CONTINUE_NEEDED)
            EchecTLS(s);
          FDonneesAEnvoyer += sortie;
          break;
        }
        default:
          EchecTLS(statut);
      }
      // The session reports what is left as a count from the end. With 500 bytes in AOctets and an
      // extra of 100, the next record starts at 400, wherever the current one began.
      pos = extra > 0 ? AOctets.size() - extra : AOctets.size();
    }
    AConsommes = pos;
    return reponse;
  }

  bool EtapeNegociation() {
    VerifierEtat({ETAT_TLS_NEGOCIATION, ETAT_TLS_FERMETURE});
    for (;;) {
      int extra = 0;
      TBytes sortie;
      const SECURITY_STATUS statut =
          FIdentification->Negocier(FContexte, FDonneesRecues, extra, sortie);
      // Nothing was consumed, so the buffer stays whole and the same bytes are presented again
      // with the next ones.
      if (statut == SEC_E_INCOMPLETE_MESSAGE) return false;
      // Trimmed before the status is handled, so that a retry with new credentials does not
      // present consumed bytes again. With 120 bytes and an extra of 20, the last 20 remain.
      if (extra > 0)
        FDonneesRecues = FDonneesRecues.right(extra);
      else
        FDonneesRecues.clear();
      switch (statut) {
        case SEC_E_OK:
          FDonneesAEnvoyer += sortie;
          if (FEtat == ETAT_TLS_NEGOCIATION)
            NegociationTerminee();
          else if (FEtat == ETAT_TLS_FERMETURE)
            FermetureTerminee();
          return true;
        case SEC_I_CONTINUE_NEEDED: {
          // Leftover input gives true, which makes Traiter take another step. The send buffer is
          // tested before this step's output is added to it.
          const bool reponse = !FDonneesRecues.isEmpty() || !FDonneesAEnvoyer.isEmpty();
          FDonneesAEnvoyer += sortie;
          return reponse;
        }
        case SEC_I_CONTEXT_EXPIRED:
          // An expired context is accepted only as the answer to a close begun here; during
          // negotiation it raises.
          VerifierEtat({ETAT_TLS_FERMETURE});
          FermetureTerminee();
          return true;
        case SEC_I_INCOMPLETE_CREDENTIALS: {
          FDonneesAEnvoyer += sortie;
          ComPtr<IInfoIdentificationTLS> nouvelle;
          // Raises for a server, or when the client has no other credentials to try. Otherwise the
          // new object takes over on the same session, and the loop negotiates again with the
          // input that remains.
          FIdentification->NouvelleIdentification(*FContexte, nouvelle);
          FIdentification = nouvelle;
          continue;
        }
        default:
          // The alert the stand-in produced is not sent: the context is aborted anyway.
          EchecTLS(statut);
      }
    }
  }

  ComPtr<IInfoIdentificationTLS> FIdentification;
  Byte FEtat = ETAT_TLS_NOUVEAU;
  std::unique_ptr<TSessionTls> FContexte;
  // Filled when a negotiation completes, and read only while connected.
  TTaillesFlux FTailles;
  TBytes FDonneesRecues;
  TBytes FDonneesAEnvoyer;
  TBytes FDonneesDechiffrees;
};

}  // namespace

void CreerInfoIdentificationTLSClient(const QString &ANomServeur, bool AAnciennesVersions,
                                      const ComPtr<ICertificat> &ACertificat,
                                      ComPtr<IInfoIdentificationTLS> &AIdentification,
                                      Cardinal AFlags) {
  AIdentification = CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLSClient>(
      ANomServeur, ACertificat, AFlags, ProtocolesClient(AAnciennesVersions));
}

void CreerInfoIdentificationTLSServeur(const ComPtr<ICertificat> &ACertificat,
                                       bool AAnciennesVersions, Cardinal AFlags,
                                       ComPtr<IInfoIdentificationTLS> &AIdentification) {
  // The server class inherits the base constructor, so the client flag is passed explicitly. It is
  // what EstClient reports, and Demarrer relies on it to wait for the client's first bytes.
  AIdentification = CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLSServeur>(
      ACertificat, AFlags, ProtocolesServeur(AAnciennesVersions), false);
}

void CreerContexteSecuriteTLS(const ComPtr<IInfoIdentificationTLS> &AIdentification,
                              ComPtr<IContexteSecuriteTLS> &AContexte) {
  AContexte = CreerInterface<IContexteSecuriteTLS, TContexteSecuriteTLS>(AIdentification);
}
