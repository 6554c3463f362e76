// The program's statistics form of a skinned list's spreadsheet mode: a small skinned form
// beside the list showing the count of the selected cells and, over the numeric ones, their
// count, sum, mean, minimum and maximum, read from the list's statistics source; its handler and
// the factory the start-up step puts in the list's process-wide slot. Main thread only.
#pragma once
#include <array>
#include <memory>

#include "controls/fiches/QvSkinForm.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/skinliste/FicheStatistiquesListe.h"
#include "platform/base/ResourceString.h"

class TLabel;

DECLARE_RESOURCESTRING(FicheStatistiques_RS_Titre);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Cellules);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Nombre);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Somme);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Moyenne);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Minimum);
DECLARE_RESOURCESTRING(FicheStatistiques_RS_Maximum);

class TFicheStatistiques : public TQvSkinForm {
 public:
  // The figures, in the order shown.
  enum TypeChiffre { scCellules, scNombre, scSomme, scMoyenne, scMinimum, scMaximum, scFin };

  explicit TFicheStatistiques(TComponent *AOwner);
  // Every figure back to "-".
  void Vider();
  // The figures of the source's last computation: "-" for the numeric ones without a number.
  void Afficher(IDataSourceListe *ASource);
  QString Valeur(TypeChiffre AChiffre) const;

 private:
  std::array<TLabel *, scFin> FValeurs{};
};

class TGestionFicheStatistiques final : public TInterfacedObject, public IGestionFicheStatistiques {
  INTERFACES_OBJET(TGestionFicheStatistiques, TInterfacedObject, IGestionFicheStatistiques);

 public:
  explicit TGestionFicheStatistiques(IDataSourceListe *ASource);
  // The form goes once the message being handled returns: the list drops its handler from the
  // form's own hiding.
  ~TGestionFicheStatistiques() override;
  TForm *GetFiche() override { return FFiche; }
  void Reinitialiser() override;
  void Rafraichir() override;

 private:
  TFicheStatistiques *FFiche;
  IDataSourceListe *FSource;  // the list's, which outlives the handler
};

class TFabriqueFicheStatistiques final : public TInterfacedObject,
                                         public IFabriqueFicheStatistiques {
  INTERFACES_OBJET(TFabriqueFicheStatistiques, TInterfacedObject, IFabriqueFicheStatistiques);

 public:
  ComPtr<IGestionFicheStatistiques> CreerFiche(TQvSkinListe *AListe,
                                               IDataSourceListe *ASource) override;
};

// Fills the list's factory slot with TFabriqueFicheStatistiques unless something fills it
// already.
void EnregistrerFabriqueFicheStatistiques();
