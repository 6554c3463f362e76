// A batch of HTML mails and its sending: the mails get identifiers and boundaries unique to the
// batch and to the computer, then EnvoyerTout checks the parameters, runs the send protection,
// converts the mails and hands them to the sending method, answering a result instead of raising.
#pragma once
#include <QString>

#include "mail/enregistrements/Type_ParametresEmail.h"
#include "mail/html/CourrierHtml.h"
#include "platform/base/ResourceString.h"

struct IResultat;
struct IProgression;
class TCustomTraceur;

DECLARE_RESOURCESTRING(EnvoiCourriersHtml_RS_Reentrance);
DECLARE_RESOURCESTRING(EnvoiCourriersHtml_RS_ParametresIncomplets);
DECLARE_RESOURCESTRING(EnvoiCourriersHtml_RS_AucunCourrier);
DECLARE_RESOURCESTRING(EnvoiCourriersHtml_RS_EnvoiAnnule);

class TEnvoiCourriersHtml {
 public:
  // The batch's stamp is taken from the clock service now; the computer's name from the network
  // parameters.
  TEnvoiCourriersHtml(const QString &ANomGeneriqueProduit, const QString &ANomProduitEtVersion,
                      bool AInhiberCopieCourrier);
  ~TEnvoiCourriersHtml();
  TEnvoiCourriersHtml(const TEnvoiCourriersHtml &) = delete;
  TEnvoiCourriersHtml &operator=(const TEnvoiCourriersHtml &) = delete;

  // A new mail of the class AClasse, owned by the batch.
  TCourrierHtml *AjouterCourrierDeClasse(TClasseCourrierHtml AClasse);
  TCourrierHtml *AjouterCourrierHtml();
  int GetNombreCourriersHtml() const { return static_cast<int>(FCourriers.size()); }

  // Sends the batch once: a second call raises the re-entrance error, every other failure is
  // an error result. With APourTest an empty batch still runs the SMTP session (a connection
  // and authentication test). Waits as the sending method does (the asynchronous method turns
  // the main loop).
  ComPtr<IResultat> EnvoyerTout(const TypeParametresEmail &AParametres, bool APourTest,
                                TCustomTraceur *ATraceur, bool APrioritaire,
                                const ComPtr<ICallbackEMail> &ACallback);

  const ComPtr<IProgression> &GetProgression() const { return FProgression; }
  void SetProgression(const ComPtr<IProgression> &AProgression) { FProgression = AProgression; }
  const QString &GetIdentifiantEnvoi() const { return FIdentifiantEnvoi; }
  void SetIdentifiantEnvoi(const QString &AIdentifiant) { FIdentifiantEnvoi = AIdentifiant; }

  // "yyyymmddhhnnsszzz", local time, of the batch's creation.
  const QString &GetPartieVariable() const { return FPartieVariable; }
  // "." + product name (blanks as "_") + "@" + the computer's full name in US-ASCII.
  const QString &GetSuffixeMessageId() const { return FSuffixeMessageId; }

  // The stamp of a batch created at ALocalMs (local time, milliseconds counted as if UTC),
  // after ADerniere: never equal to or before it, so that two batches of one process never share
  // Message-IDs even when the clock stands still or goes back.
  static qint64 EstampilleSuivante(qint64 ALocalMs, qint64 ADerniere);

 private:
  TypeListeCourriersHtml FCourriers;
  QString FPartieVariable;
  QString FNomMailer;
  QString FSuffixeMessageId;
  ComPtr<IMethodeEnvoiEMail> FMethodeEnvoiEMail;
  bool FInhiberCopieCourrier;
  ComPtr<IProgression> FProgression;
  QString FIdentifiantEnvoi;
};
