// The event log offered as an attachment of a support letter: the event-log viewer creates one
// over its event source and hands it to the letter, chosen at creation.
#pragma once
#include "application/I_SourceJournalEvenements.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/assistance/I_PieceJointeCourrierAssistance.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(PieceJointeJournalEvenement_RS_LeJournalDEvenements);
DECLARE_RESOURCESTRING(PieceJointeJournalEvenement_RS_FichierJournalEvenements);

class TPieceJointeJournalEvenement : public TObjetInterfacable,
                                     public IPieceJointeCourrierAssistance {
  INTERFACES_OBJET(TPieceJointeJournalEvenement, TObjetInterfacable,
                   IPieceJointeCourrierAssistance);

 public:
  explicit TPieceJointeJournalEvenement(const ComPtr<ISourceJournalEvenements> &ASource);

  bool GetChoisie() override { return FChoisie; }
  void SetChoisie(bool AValeur) override { FChoisie = AValeur; }
  bool GetDisponible() override { return true; }
  bool GetOrdinaire() override { return true; }
  QString GetLibelle() override;
  QString GetNomFichier() override;
  // The current part of the log, every category, as the DOM writes it; false with nothing
  // written when the source or the writing fails.
  bool EcrireContenu(QIODevice &AFlux) override;

 private:
  ComPtr<ISourceJournalEvenements> FSource;
  bool FChoisie = true;
};
