// The drawn controls the grid hosts, as a part of their own: their registration with the hooks
// the grid answers, the fifteen factories on the four surfaces, their placement in a cell, finding
// and removing them, the mouse they take before the cells, and the controls shown over the hot
// cell. Held by the grid's state and reached by TVelmoListe::Controles(); the sources:
// liste/ControlesListe.cpp, liste/FabriquesControles.cpp and liste/SurvolControlesListe.cpp. The
// grid keeps the hovered control (TVelmoListe::FControleSurvole) and the click relayed to the
// owner (the private step ClicControleDessine). Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "drawing/QvDrawControls.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/rtti/Classe.h"

class TAutoCloseListBoxAbstractLinker;
class TVelmoListe;

class TControlesGrille {
 public:
  explicit TControlesGrille(TVelmoListe &AGrille);
  ~TControlesGrille();
  TControlesGrille(const TControlesGrille &) = delete;
  TControlesGrille &operator=(const TControlesGrille &) = delete;

  // The registered controls, in registration order (the last one drawn over the others).
  const std::vector<ComPtr<TDrawControl>> &Liste() const { return FControles; }
  // Every control let go at once (the grid's end).
  void Vider() { FControles.clear(); }
  // Binds the control's may-paint, enabled, invalidate, scale and font hooks to the grid and
  // takes it into the owned list; answers its position there.
  int InscrireControle(TDrawControl *AControle);
  // A control of the owner's bottom rows or right columns: APoint moved by that area's origin.
  void PositionControle(TDrawControl *AControle, TPoint &APoint);
  // The side of a cell control given no size, by margin kind 0 to 3 (1, 3, 4 or 5 pixels off
  // each side of min(22, default row height) - 2), zoomed and at the DPI.
  int TailleControleDefaut(int AMarge) const;

  // The factories (liste/FabriquesControles.cpp). Each answers nil, registering nothing, for a
  // surface the grid does not have.
  TDrawButton *CreerBoutonImage(const QString &AName, const QString &AImage,
                                TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                const QString &AHint);
  TDrawGroupButtons *CreerBoutonsGroupes(const QString &AName, TypeDrawCtrlKind ASurface,
                                         TDrawClickEvent AOnClick);
  TDrawZoneRects *CreerZonesRects(TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick);
  // Every combo shares the grid's drop-down list, made on first use.
  TDrawCombobox *CreerComboBox(const QString &AName, const QString &AHint,
                               TypeDrawCtrlKind ASurface, TDrawComboChangeEvent AOnChange);
  TDrawButton *CreerBoutonCodes(const QString &AName, TypeCodeChar ACode, TypeDrawCtrlKind ASurface,
                                int ALargeur, int AHauteur, TDrawClickEvent AOnClick,
                                const QString &AHint, TypeCodeChar ACodeBas);
  TDrawButton *CreerBoutonCode(const QString &AName, TypeCodeChar ACode, TypeDrawCtrlKind ASurface,
                               int ALargeur, int AHauteur, TDrawClickEvent AOnClick,
                               const QString &AHint);
  // A width or height of 0 is the default side of margin kind 1.
  TDrawButton *CreerBouton(const QString &AName, const TypeInfoChar &ACaractere,
                           TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                           TDrawClickEvent AOnClick, const QString &AHint,
                           const TypeInfoChar &ACaractereBas);
  TDrawButton *CreerBoutonCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                    TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                    TDrawClickEvent AOnClick, const QString &AHint);
  TDrawButton *CreerBoutonPoints(const QString &AName, const QString &AHint,
                                 TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick);
  TDrawCheckbox *CreerCaseACocher(const QString &AName, const QString &ALibelle,
                                  TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                  const QString &AHint);
  // The grid keeps each radio group exclusive.
  TDrawRadioButton *CreerBoutonRadio(const QString &AName, const QString &ALibelle,
                                     TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                     int AGroupe, const QString &AHint);
  TDrawToggleSwitch *CreerInterrupteur(const QString &AName, const QString &ATexteActif,
                                       TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                       const QString &AHint, const QString &ATexteInactif);
  TDrawImage *CreerImageRessource(const QString &AName, const QString &AImage,
                                  TypeDrawCtrlKind ASurface, const QString &AHint);
  TDrawImage *CreerImageCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                  TypeDrawCtrlKind ASurface, int AHauteur, const QString &AHint);
  TTransparentZoneClick *CreerZoneClic(const QString &AName, const QString &AHint,
                                       TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick);

  TypeDrawCtrlKind SurfaceDeControle(TDrawControl *AControle);
  // Sizes and moves a control into a cell and shows it; AAlignVertical 1 bottom, 2 centre;
  // AAlignHorizontal 1 right, 2 centre; otherwise top and left.
  void PlacerControleDessine(TDrawControl *AControle, const TRect &ARectCellule, TRect &ARect,
                             int AAlignVertical, bool AAvecMarge, int AAlignHorizontal);
  // The cell painter's part for a control in a cell: placed, then drawn on the drawing canvas.
  void DessinerControleCellule(TDrawControl *AControle, const TRect &ARect, int AAlignVertical,
                               int AAlignHorizontal);
  // The first registered control of that class or a descendant with that name.
  TDrawControl *ChercherControleDessine(const QString &AName, TClass AClasse);
  TDrawButton *ChercherBoutonDessine(const QString &AName);
  // Neither hovered nor pressed any more, then out of the list (which may free it).
  void SupprimerControleDessine(TDrawControl *AControle);
  void SupprimerControlesDeClasse(TClass AClasse);
  void SupprimerControlesDessines();
  bool ListeDeroulanteOuverte();
  TAutoCloseListBoxAbstractLinker *GetListeDeroulante() const { return FListeDeroulante.get(); }

  // The mouse handlers' part: the enabled visible control under the point takes a left press
  // (answers whether a control was there, for any button), the move (hover and the active look;
  // while pressed, only the pressed control over it) and the release, which clicks it
  // (the grid's ClicControleDessine) when it was pressed and is still under the point. Only
  // the grid's own controls count: the owner's bottom rows and right columns place theirs
  // elsewhere.
  bool SourisEnfonceeControle(TMouseButton AButton, TShiftState AShift, int X, int Y);
  void SourisDeplaceeControle(TShiftState AShift, int X, int Y);
  bool SourisRelacheeControle(TMouseButton AButton, TShiftState AShift, int X, int Y);
  TDrawControl *ControleDessineEn(int X, int Y);
  // The control a left press holds until the release; none between presses.
  TDrawControl *ControleCapture() const { return FControleCapture; }
  void OublierCapture() { FControleCapture = nullptr; }

  // The hover of the controls (liste/SurvolControlesListe.cpp).
  // The last registered hosted control of the grid whose placement has its bit in AMasque (1
  // cells, 2 over the hot cell), visible and holding the point; none otherwise.
  TDrawControl *ControleSousPoint(int X, int Y, uint8_t AMasque);
  // Every visible control shown over the hot cell and inside the client area takes its hot
  // state for the point: the one under it is hot, the others not, and all are drawn again.
  void PlacerControlesSurvol(TShiftState AShift, int X, int Y);
  // The controls shown over the hot cell are hidden; the hot column may show its buttons in the
  // cell. The overlay bits that follow: 2 when the column showed some, 1 when any control shown
  // over the cells is visible.
  uint8_t MontrerControlesSurvol(TListCoord ACellule, const TRect &ACelluleRect);
  void MasquerControlesSurvol();
  // The visible controls shown over the hot cell drawn on the window, the hot one active.
  void DessinerControlesSurvol();

 private:
  // A control of class T on the surface's canvases, named, hinted, registered; nil for a
  // surface the grid does not have.
  template <class T>
  T *NouveauControle(TypeDrawCtrlKind ASurface, const QString &AName, const QString &AHint);
  // The drop-down list, made on first use.
  TAutoCloseListBoxAbstractLinker &ListeDeroulante();
  // The tests make the drop-down list without a combo (liste/CrochetsTestsListe.h).
  friend struct TCrochetsTestsListe;

  TVelmoListe &FGrille;
  // The drop-down list every combo shares; it outlives the controls, which point at it.
  std::unique_ptr<TAutoCloseListBoxAbstractLinker> FListeDeroulante;
  std::vector<ComPtr<TDrawControl>> FControles;
  TDrawControl *FControleCapture = nullptr;
};
