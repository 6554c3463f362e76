// Files dragged onto the skinned list from other programs: the list is the drop target of its
// window, so a drag over its grid or any child reaches it; it answers as a skinned panel does
// and veils, on the grid, the rectangle where the files would go.
#include "controls/panneaux/QvSkinPanel.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

namespace {

// AGestionnaire's answer (true without one) for the drag at a screen point, and the effect its
// cursor asks for (none when refused).
bool Accepter(TQvSkinListe *AListe, const TQvCustomSkinPanel::TFileDragAction &AGestionnaire,
              DWORD AKeyState, TPoint APoint, DWORD &AEffect) {
  TQvCustomSkinPanel::TDragCursor curseur = TQvCustomSkinPanel::dcCopy;
  const bool accepte =
      !AGestionnaire || AGestionnaire(AListe, TQvCustomSkinPanel::EtatTouchesDepot(AKeyState),
                                      AListe->ScreenToClient(APoint), curseur);
  AEffect = accepte ? TQvCustomSkinPanel::EffetDepot(curseur) : DROPEFFECT_NONE;
  return accepte;
}

}  // namespace

HRESULT TQvSkinListe::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvSkinListe, IDropTarget>(this, iid, obj);
}

HRESULT TQvSkinListe::DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint,
                                DWORD &AEffect) {
  FFichiersDepot = TQvCustomSkinPanel::FichiersExistants(ADataObj);
  FichierGlisseEntree();
  AEffect = DROPEFFECT_NONE;
  // A refused drag shows the no-drop pointer: nothing more of it reaches the list.
  const bool accepte =
      !FFichiersDepot.isEmpty() && Accepter(this, OnFileDragEnter, AKeyState, APoint, AEffect);
  return accepte ? S_OK : S_FALSE;
}

HRESULT TQvSkinListe::DragOver(DWORD AKeyState, TPoint APoint, DWORD &AEffect) {
  const bool accepte = Accepter(this, OnFileDragOver, AKeyState, APoint, AEffect);
  // The drop rectangle is the grid's: the point goes to the grid's coordinates.
  FichierGlisseSurvol(GetGrille()->ScreenToClient(APoint), accepte);
  return S_OK;
}

HRESULT TQvSkinListe::DragLeave() {
  if (OnFileDragLeave) OnFileDragLeave(this);
  FichierGlisseFin();
  return S_OK;
}

HRESULT TQvSkinListe::Drop(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint, DWORD &AEffect) {
  // The drag ends here: its veil goes whatever the handler answers.
  FichierGlisseFin();
  FFichiersDepot = TQvCustomSkinPanel::FichiersExistants(ADataObj);
  AEffect = DROPEFFECT_NONE;
  const bool accepte =
      !FFichiersDepot.isEmpty() && Accepter(this, OnFileDrop, AKeyState, APoint, AEffect);
  return accepte ? S_OK : S_FALSE;
}
