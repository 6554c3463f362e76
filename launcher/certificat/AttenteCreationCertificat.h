// The end condition of the wait for a new client certificate: the certificate or an error
// arrives through the poll's notification, or the user cancels, or the wait is ended from
// outside, or a minute passes on the clock.
#pragma once
#include <cstdint>

#include <QString>

#include "core/objets/I_Attente.h"
#include "launcher/certificat/I_NotificationResultatCreationCertificat.h"
#include "platform/base/ResourceString.h"
#include "serialisation/services/ProgressionAsync.h"

DECLARE_RESOURCESTRING(AttenteCreationCertificat_RS_InterruptionAttente);
DECLARE_RESOURCESTRING(AttenteCreationCertificat_RS_Timeout);

// How the wait ended.
enum TStatutAttenteCertificat : uint8_t {
  sacTimeout,     // 0
  sacCertificat,  // 1
  sacErreur,      // 2
  sacFinExterne,  // 3
  sacAnnulation   // 4
};

constexpr uint64_t DelaiCreationCertificatMs = 60000;

class TAttenteCreationCertificat : public TObjetInterfacable,
                                   public INotifResultatCreationCertificat,
                                   public IConditionFinDAttente {
  INTERFACES_OBJET(TAttenteCreationCertificat, TObjetInterfacable, INotifResultatCreationCertificat,
                   IConditionFinDAttente);

 public:
  // The deadline is a minute from now; AProgression is the cancellable wait form.
  explicit TAttenteCreationCertificat(const ComPtr<IProgression> &AProgression);

  void SurReception(const TBytes &ACertificat, const TypeMotDePasseChiffre &AMotDePasse) override;
  void SurErreur(const QString &AMessage, const QString &ATitre) override;
  // AForcer: the wait is being ended from outside.
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;

  TStatutAttenteCertificat GetStatut() const { return FStatut; }
  bool GetTermine() const { return FTermine; }
  const QString &GetTitre() const { return FTitre; }
  const QString &GetMessage() const { return FMessage; }
  const TBytes &GetCertificat() const { return FCertificat; }
  const TypeMotDePasseChiffre &GetMotDePasse() const { return FMotDePasse; }
  uint64_t GetEcheance() const { return FEcheance; }

 private:
  void Terminer(TStatutAttenteCertificat AStatut, const QString &AMessage);

  uint64_t FEcheance;
  ComPtr<IProgression> FProgression;
  bool FTermine = false;
  TStatutAttenteCertificat FStatut = sacTimeout;
  QString FTitre, FMessage;
  TBytes FCertificat;
  TypeMotDePasseChiffre FMotDePasse;
};
