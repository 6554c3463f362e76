// The table view of a skinned list: a separate form showing the object-store record of the row
// the user selects. What the form tells the list (an object picked), the handler of an open form
// and the process-wide factory that makes one. While the factory is unset the view never opens.
#pragma once
#include <cstdint>
#include <functional>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

class TForm;
class TQvSkinListe;
struct IInterfaceurListe;

struct IHandlerEventFicheVisuTableAff : IInterface {
  DECLARE_IID(IInterface, "{4F8A21C6-D93B-47E0-8B52-C61E0F7A3D98}");
  // The user picked the object: true when the list shows and selected it.
  virtual bool ObjetChoisi(uint32_t ANumero) = 0;
};

// The list's answer to its table view: the picked object's row becomes the only selected row.
class THandlerEventFicheVisuTableAff final : public TInterfacedObject,
                                             public IHandlerEventFicheVisuTableAff {
  INTERFACES_OBJET(THandlerEventFicheVisuTableAff, TInterfacedObject,
                   IHandlerEventFicheVisuTableAff);

 public:
  explicit THandlerEventFicheVisuTableAff(TQvSkinListe *AListe) : FListe(AListe) {}
  bool ObjetChoisi(uint32_t ANumero) override;

 private:
  TQvSkinListe *FListe;
};

struct IGestionFicheVisuTableAff : IInterface {
  DECLARE_IID(IInterface, "{D61B0A37-2E95-4C18-A7F4-93B8E5C20D61}");
  virtual TForm *GetFiche() = 0;
  virtual void AfficherObjet(uint32_t ANumero) = 0;
  virtual void AmenerDevant() = 0;
  // Run when the user closes the form; null detaches it.
  virtual void SetSurFermeture(std::function<void()> A) = 0;
  // Closes and frees the form.
  virtual void Liberer() = 0;
};

struct IFabriqueFicheVisuTableAff : IInterface {
  DECLARE_IID(IInterface, "{09C3E7B5-4A12-4F6D-B8E0-2D75A1C96F43}");
  // The form for the list at APosition (screen), the list's table-view flag, its skin data (the
  // list itself carries it), the handler and the data adapter.
  virtual ComPtr<IGestionFicheVisuTableAff> CreerFiche(
      TQvSkinListe *AListe, TPoint APosition, bool AVueTable,
      const ComPtr<IHandlerEventFicheVisuTableAff> &AHandler, IInterfaceurListe *AInterfaceur) = 0;
};

// Main thread only.
ComPtr<IFabriqueFicheVisuTableAff> &FabriqueFicheVisuTableAff();
