// The form listing the temporary accesses to the user's database granted to the maker's
// support, from which the user revokes some: the manager fills the list, the user deletes rows,
// and validation hands the table back to the manager, revoked records marked supprime. Main
// thread only.
#pragma once
#include <memory>

#include "controls/fiches/QvSkinForm.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "mail/fiches/I_GestionnaireListeTokenSAV.h"
#include "mail/fiches/TableAffTokenSAV.h"

class TAction;
class TActionList;
class TPopupMenu;
class TQvButton;
class TQvSkinListe;

DECLARE_RESOURCESTRING(Fiche_ListeTokenSAV_RS_TitreListeTokenSAV);
DECLARE_RESOURCESTRING(Fiche_ListeTokenSAV_RS_SupprimerSelection);

class TFicheListeTokenSAV;

// A column of the list: its kind, the table and the form it reads.
class TInfoColonneToken : public TInfoColonne {
 public:
  TInfoColonneToken(const QString &ANom, const QString &ATitre, TypeColonneListe AType,
                    TTableAffTokenSAV *ATableAff, TFicheListeTokenSAV *AFiche);
  // The kind, names or end of validity of article ANumero.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &AState,
                    TypeInfosCell &AInfosCell) override;
  TypeColonneListe FType;
  TTableAffTokenSAV *FTableAff;
  TFicheListeTokenSAV *FFiche;
};

class TFicheListeTokenSAV : public TQvSkinForm {
 public:
  explicit TFicheListeTokenSAV(TComponent *AOwner);
  ~TFicheListeTokenSAV() override;

  // Called before the form is shown.
  void DefinirGestionnaire(const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaire);
  // Hands the table to the manager; the caller runs it after an OK result.
  void AppliquerModifications();
  // Marks the selected rows' records supprime and hides them.
  void SupprimerSelection();
  // Sorts by the column of that name (one of the four), in the list's direction.
  void TrierSur(const QString &ANomColonne, int32_t ASens);
  // Sorts, shows as many rows as the index holds, and enables "&Annuler" once something changed.
  void Actualiser();

  TTableAffTokenSAV *GetTable() const { return FTable.get(); }

  TQvSkinListe *ListeTokenSAV = nullptr;
  TQvButton *BtnValider = nullptr;
  TQvButton *BtnAnnuler = nullptr;
  TActionList *ActionList = nullptr;
  TAction *ActionSupprimerSelection = nullptr;
  TPopupMenu *MenuListe = nullptr;

 private:
  void QvSkinFormShow();

  std::unique_ptr<TTableAffTokenSAV> FTable;
  ComPtr<IGestionnaireListeTokenSAV> FGestionnaire;
};
