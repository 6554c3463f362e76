// The program's column customisation dialog: a skinned form listing a list's columns, each with
// a check box (shown or not), the up and down buttons that order them, the optional button that
// gives the widths back their defaults, and OK / Cancel; and the start-up step that puts it in
// the process-wide slot the skinned list calls. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "controls/fiches/QvSkinForm.h"
#include "listgrid/skinliste/PersonnalisationColonnes.h"
#include "platform/base/ResourceString.h"

class TPanel;
class TQvButton;
class TQvCheckBox;
class TScrollBox;

DECLARE_RESOURCESTRING(FichePersonnalisationColonnes_RS_Monter);
DECLARE_RESOURCESTRING(FichePersonnalisationColonnes_RS_Descendre);
DECLARE_RESOURCESTRING(FichePersonnalisationColonnes_RS_LargeursParDefaut);
DECLARE_RESOURCESTRING(FichePersonnalisationColonnes_RS_OK);
DECLARE_RESOURCESTRING(FichePersonnalisationColonnes_RS_Annuler);

class TFichePersonnalisationColonnes : public TQvSkinForm {
 public:
  // The columns in the order given; those marked Cachee are not listed but keep their place
  // and their visibility in the result.
  TFichePersonnalisationColonnes(TComponent *AOwner,
                                 const TParametresPersonnalisation &AParametres);

  // Every column in the chosen order, each shown or not.
  std::vector<std::pair<QString, bool>> Resultat() const;
  // The listed columns (not the hidden ones), in their current order.
  int NombreLignes() const { return static_cast<int>(FLignes.size()); }
  TQvCheckBox *Case(int ALigne) const;
  // The listed column the up and down buttons move (-1: none).
  int GetCourante() const { return FCourante; }
  void SetCourante(int ALigne);
  // The current column one place up (-1) or down (+1), past neither a fixed column nor the ends.
  void Deplacer(int ASens);

  TScrollBox *Colonnes = nullptr;
  TQvButton *BtnMonter = nullptr;
  TQvButton *BtnDescendre = nullptr;
  TQvButton *BtnLargeurs = nullptr;  // null without a reset action
  TQvButton *BtnOK = nullptr;
  TQvButton *BtnAnnuler = nullptr;

 private:
  struct TEntree {
    TypeDescriptifColonne Descriptif;
    TQvCheckBox *Case = nullptr;  // null for a column not listed
  };
  // The entries' index of listed line ALigne.
  int IndexDeLigne(int ALigne) const { return FLignes[static_cast<size_t>(ALigne)]; }
  void Placer();
  void MettreAJourBoutons();

  std::vector<TEntree> FEntrees;
  // Indexes into FEntrees of the listed columns, in display order.
  std::vector<int> FLignes;
  int FCourante = -1;
};

// The dialog the slot gives: the form above, run modally.
class TDialoguePersonnalisationColonnes final : public IDialoguePersonnalisationColonnes {
 public:
  explicit TDialoguePersonnalisationColonnes(TComponent *AFiche) : FFiche(AFiche) {}
  // Turns the main loop.
  bool Executer(const TParametresPersonnalisation &AParametres,
                TResultatPersonnalisation &AResultat) override;

 private:
  TComponent *FFiche;
};

// Fills the slot with TDialoguePersonnalisationColonnes unless something fills it already.
void EnregistrerDialoguePersonnalisationColonnes();
