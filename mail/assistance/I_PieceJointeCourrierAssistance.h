// An attachment offered with a support letter: the letter form shows it as a check box (when it
// is an ordinary one), and the letter sends those that are available and chosen.
#pragma once
#include <vector>

#include <QIODevice>
#include <QString>

#include "platform/base/Interface.h"

struct IPieceJointeCourrierAssistance : IInterface {
  DECLARE_IID(IInterface, "{2AF403BE-2F89-454F-AB1D-51F029C3070D}");
  virtual bool GetChoisie() = 0;
  virtual void SetChoisie(bool AValeur) = 0;
  // The form enables the check box with it.
  virtual bool GetDisponible() = 0;
  // False marks the special attachment of the database accesses, which has its own panel.
  virtual bool GetOrdinaire() = 0;
  // The text next to the check box.
  virtual QString GetLibelle() = 0;
  virtual QString GetNomFichier() = 0;
  // Writes the content at the stream's position; true on success.
  virtual bool EcrireContenu(QIODevice &AFlux) = 0;
};

using TypePiecesJointesCourrierAssistance = std::vector<ComPtr<IPieceJointeCourrierAssistance>>;
