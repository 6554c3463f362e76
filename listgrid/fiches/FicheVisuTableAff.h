// The program's table view of a skinned list: a small skinned form beside the list showing the
// store record of the selected row, one line "field : value" per field, with an entry where the
// user types an object's number to have the list select it; its handler and the factory the
// start-up step puts in the list's process-wide slot. Main thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "controls/fiches/QvSkinForm.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/skinliste/VisuTableAff.h"
#include "platform/base/ResourceString.h"

class TEdit;
class TLabel;
class TListBox;
class TQvButton;

DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_Titre);
// "Article %d"
DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_Article_D);
DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_Selectionner);
DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_NumeroInvalide);
DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_ObjetAbsent);
DECLARE_RESOURCESTRING(FicheVisuTableAff_RS_ArticleInexistant);

class TFicheVisuTableAff : public TQvSkinForm {
 public:
  // AInterfaceur: the list's adapter (may be null); its store gives the records.
  TFicheVisuTableAff(TComponent *AOwner, const ComPtr<IHandlerEventFicheVisuTableAff> &AHandler,
                     IInterfaceurListe *AInterfaceur);
  // The record of article ANumero, or the line saying it does not exist.
  void AfficherObjet(uint32_t ANumero);
  // The number typed handed to the list; the message line says why nothing was selected.
  void ChoisirNumero();
  uint32_t GetObjetAffiche() const { return FObjetAffiche; }

  TListBox *Champs = nullptr;
  TEdit *EditNumero = nullptr;
  TQvButton *BtnSelectionner = nullptr;
  TLabel *LabelMessage = nullptr;
  // Run when the user closes the form.
  std::function<void()> SurFermeture;

 private:
  ComPtr<IHandlerEventFicheVisuTableAff> FHandler;
  IInterfaceurListe *FInterfaceur;  // the list's, which closes the view before it lets it go
  uint32_t FObjetAffiche = 0;
};

class TGestionFicheVisuTableAff final : public TInterfacedObject, public IGestionFicheVisuTableAff {
  INTERFACES_OBJET(TGestionFicheVisuTableAff, TInterfacedObject, IGestionFicheVisuTableAff);

 public:
  explicit TGestionFicheVisuTableAff(TFicheVisuTableAff *AFiche) : FFiche(AFiche) {}
  // Releases the form when Liberer was not called.
  ~TGestionFicheVisuTableAff() override;
  TForm *GetFiche() override { return FFiche; }
  void AfficherObjet(uint32_t ANumero) override;
  void AmenerDevant() override;
  void SetSurFermeture(std::function<void()> A) override;
  // The form goes once the message being handled returns (it may be its own close).
  void Liberer() override;

 private:
  TFicheVisuTableAff *FFiche;
};

class TFabriqueFicheVisuTableAff final : public TInterfacedObject,
                                         public IFabriqueFicheVisuTableAff {
  INTERFACES_OBJET(TFabriqueFicheVisuTableAff, TInterfacedObject, IFabriqueFicheVisuTableAff);

 public:
  // The form at APosition, shown.
  ComPtr<IGestionFicheVisuTableAff> CreerFiche(
      TQvSkinListe *AListe, TPoint APosition, bool AVueTable,
      const ComPtr<IHandlerEventFicheVisuTableAff> &AHandler,
      IInterfaceurListe *AInterfaceur) override;
};

// Fills the list's factory slot with TFabriqueFicheVisuTableAff unless something fills it
// already.
void EnregistrerFabriqueFicheVisuTableAff();
