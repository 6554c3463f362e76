// The special attachment of a support letter that grants the maker's support a temporary access
// to the user's database, and the chooser of the other persons it may be granted as. No
// implementation exists in this program; a caller that has them hands them to the letter.
#pragma once
#include "mail/assistance/I_PieceJointeCourrierAssistance.h"

class TCheckBox;
class TPopupMenu;
class TWinControl;

struct IPieceJointeInfosAccesBaseClient : IPieceJointeCourrierAssistance {
  DECLARE_IID(IPieceJointeCourrierAssistance, "{D5989AFA-46E3-423B-B792-E21B27A1CCE7}");
  virtual void SetNomExpediteur(const QString &ANom) = 0;
  virtual void SetDescription(const QString &ADescription) = 0;
  virtual void SetNombreJours(int ANombre) = 0;
  virtual void AutoriserAccesEnTantQueMoiMeme() = 0;
  virtual void RetirerAccesEnTantQueMoiMeme() = 0;
  virtual void AutoriserAccesAutresPersonnes() = 0;
  virtual void RetirerAccesAutresPersonnes() = 0;
  // Whether the user must attest the other persons' consent.
  virtual bool AttestationRequise() = 0;
};

struct ISelecteurUtilisateur : IInterface {
  DECLARE_IID(IInterface, "{6171B336-F39C-4C90-B710-065340C13DD4}");
  // Fills the menu of kinds of persons, the panel of chosen persons and the check box of the
  // access as oneself.
  virtual void Remplir(TPopupMenu *AMenu, TWinControl *APanneauPersonnes,
                       TCheckBox *ACaseMoiMeme) = 0;
};
