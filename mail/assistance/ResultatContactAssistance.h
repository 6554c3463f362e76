// The outcome of a support request sent to the maker's support-contact web service: whether it
// went, the message the user reads, and the attachments the service refused (a sorted set of
// tab + name + " : " + reason texts, listed under the message when the request went).
#pragma once
#include <QString>

#include "core/texte/Generics_Ensemble.h"
#include "platform/base/ResourceString.h"
#include "serialisation/resultats/Resultat.h"

DECLARE_RESOURCESTRING(GestionContactAssistance_RS_PieceJointeEnErreur);
DECLARE_RESOURCESTRING(GestionContactAssistance_RS_PiecesJointesEnErreur);

class TResultatContactAssistance : public TResultat {
 public:
  TResultatContactAssistance() : TResultat(true) {}

  void GetMessage(QString &AMessage) override;
  bool EstErreur() override { return FErreur; }

  // The client's operations.
  void AjouterPieceJointeRefusee(const QString &ANom, const QString &ARaison);
  void SetEchec(const QString &AMessage);
  void SetSucces(const QString &AMessage);

  const TypeEnsemble<QString> &GetPiecesJointesRefusees() const { return FRefusees; }

 private:
  bool FErreur = false;
  QString FMessage;
  TypeEnsemble<QString> FRefusees;
};
