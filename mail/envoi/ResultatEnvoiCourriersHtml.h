// The result of a batch of HTML mails: how many went, how many failed and to whom, and the text
// the user reads at the end of a sending. An error when some mail failed, and also when the
// session failed before any mail went: a connection test sends none, and its refused login or
// lost connection must not read as a working connection.
#pragma once
#include <QString>

#include "core/texte/Generics_Ensemble.h"
#include "mail/enregistrements/I_EnvoiEMail.h"
#include "platform/base/ResourceString.h"
#include "serialisation/resultats/Resultat.h"

DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Total_D);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_UneCopie_D);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Copies_D);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Echecs_DD);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Succes);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_UnDestinataire_S);
DECLARE_RESOURCESTRING(ResultatEnvoiCourriersHtml_RS_Destinataires);

class TResultatEnvoiCourriersHtml : public TResultat, public IResultatEnvoiCourriersHtml {
  INTERFACES_OBJET(TResultatEnvoiCourriersHtml, TResultat, IResultatEnvoiCourriersHtml);

 public:
  TResultatEnvoiCourriersHtml() = default;

  // "Envoi d'e-mails : <total>", the copies line, then the outcome and the recipients concerned.
  void GetMessage(QString &AMessage) override;
  bool EstErreur() override { return FNombreEchecs > 0 || SessionEchoueeSansEnvoi(); }

  int32_t GetNombreEnvoyes() override { return FNombreEnvoyes; }
  int32_t GetNombreEchecs() override { return FNombreEchecs; }
  void AjouterDestinataire(const QString &ADestinataire) override {
    FDestinatairesConcernes.Add(ADestinataire);
  }

  int32_t FNombreEnvoyes = 0;
  int32_t FNombreEchecs = 0;
  TypeEnsemble<QString> FDestinatairesConcernes;
  // Every mail of the batch went with its kept copy: half the total are copies.
  bool FAvecCopies = false;
  // The SMTP session reported an error of its own (connection, greeting, login, ...).
  bool FSessionEchouee = false;

 private:
  // A session that failed after mails went keeps its outcome: those mails were delivered.
  bool SessionEchoueeSansEnvoi() const { return FSessionEchouee && FNombreEnvoyes == 0; }
};
