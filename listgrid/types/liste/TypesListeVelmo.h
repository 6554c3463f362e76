// The vocabulary every part of the list grid shares: the coordinate of a cell, the grid's option
// and state enumerations, the signatures of its events and its exception class. The records of a
// cell and of a group row have their own headers (cellules/InfosCellule.h, liste/InfoCumul.h).
#pragma once
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Geometrie.h"

// A cell of the grid: column and row, both from 0. Kept in lists of selected cells, so it stays
// two 32-bit integers.
struct TListCoord {
  int32_t X = 0;
  int32_t Y = 0;

  static constexpr TListCoord Create(int32_t AX, int32_t AY) { return TListCoord{AX, AY}; }
  friend constexpr bool operator==(const TListCoord &A, const TListCoord &B) {
    return A.X == B.X && A.Y == B.Y;
  }
  friend constexpr bool operator!=(const TListCoord &A, const TListCoord &B) { return !(A == B); }
};
static_assert(sizeof(TListCoord) == 8);

enum TListOption : uint8_t {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goCellSelect,
  goThumbTracking,
};
DECLARER_BORNES_ENUM(TListOption, goFixedVertLine, goThumbTracking);
using TListOptions = TSet<TListOption>;

enum TEdTOption : uint8_t {
  AvecMultiSelec,
  AvecDragMulti,
  AvecCreation,
  AvecSuppression,
  AvecModification,
  SansSelection,
  AvecDragDrop,
  AvecSelectionFixedCol,
};
DECLARER_BORNES_ENUM(TEdTOption, AvecMultiSelec, AvecSelectionFixedCol);
using TEdTOptions = TSet<TEdTOption>;

enum TEdTDrawState : uint8_t {
  gdSelected,
  gdFixed,
  gdAlternate1,
  gdAlternate2,
  gdNotEditable,
  gdDeactivate,
};
DECLARER_BORNES_ENUM(TEdTDrawState, gdSelected, gdDeactivate);
using TListEdTDrawState = TSet<TEdTDrawState>;

enum TypeActionEdition : uint8_t { aeDblClick, aeClick, aeAucune };
enum TypeCellSelectKind : uint8_t { ctkRow, ctkCol, ctkCell, ctkNoSelection };
enum TypeSelectRectDrawing : uint8_t { srdCellOverlay, srdLeftColOverlay, srdLeftColFixedDraw };
enum TypeDrawCtrlKind : uint8_t {
  dckInnerCells,
  dckInnerCellsOverlay,
  dckFixedBottomCells,
  dckFixedRightCells,
};
enum TDropTargetInfo : uint8_t { dtiExchangePos, dtiReceiveDrop, dtiOuterDrop };
enum TPicTextPosition : uint8_t {
  ptpLeftPicCenterTxt,
  ptpRightPicCenterTxt,
  ptpCenterPicLeftTxt,
  ptpCenterPicRightTxt,
};
// How a phone cell groups its digits when painted: as typed, or two by two.
enum TypeFormatTel : uint8_t { ftNone, ft2par2 };
// What a cell's text is asked for: the grid's own use, the statistics, the search parser, the
// CSV export.
enum TypeInfoCellExport : uint8_t { iceDefault, iceStat, iceParseur, iceCsv };
// The only button a group row can carry.
enum TypeBoutonCumul : uint8_t { bcPlus };

// The drag object of the grid's rows; its unit comes later in this folder.
class TDragControlVelmo;

// The grid's events, the sending control first.
using TMovedEvent = std::function<void(TComponent *Sender, int FromIndex, int ToIndex)>;
using TCountEvent = std::function<void(TComponent *Sender)>;
using TTopLeftEvent =
    std::function<void(TComponent *Sender, TListCoord OldTopLeft, TListCoord NewTopLeft)>;
using TSelectCellEvent = std::function<void(TComponent *Sender, int Col, int Row, bool &CanSelect)>;
using TEdTDrawCellEvent = std::function<void(TComponent *Sender, int Col, int Row,
                                             const TRect &Rect, TListEdTDrawState State)>;
using TSizeEvent = std::function<void(TComponent *Sender, int Numero)>;
using TKeyDownEvent = std::function<void(TComponent *Sender, uint16_t &Key, TShiftState Shift)>;
using TDragInfosEvent =
    std::function<void(TComponent *Sender, TDragControlVelmo *ADragInfos, TDragState AState,
                       TListCoord AOrigin, TListCoord ADestination)>;
using TDropInfosEvent =
    std::function<void(TComponent *Sender, TDragControlVelmo *ADragInfos,
                       TDropTargetInfo ATargetInfo, TListCoord AOrigin, TListCoord ADestination)>;
using TDragCreateEvent = std::function<bool(TComponent *Sender, TListCoord AOrigin,
                                            TDragControlVelmo *&ACustomDragCtrl)>;
using TOnCalcColWidth =
    std::function<void(TComponent *Sender, int ACol, int &AColWidth, bool &AAccept)>;
using TRequeteEvent = std::function<bool(TComponent *Sender, TListCoord Cellule)>;
using TCreationEvent = std::function<bool(TComponent *Sender)>;
using TParseurEvent = std::function<int(TComponent *Sender, const QString &Chaine)>;
using TChaineEvent = std::function<QString(TComponent *Sender, int ACol, int ARow)>;
using TDeploiementEvent = std::function<void(TComponent *Sender, bool ADeployer)>;
using TProcBoutonClick = std::function<void(TComponent *Sender, uint32_t ANumero,
                                            TypeBoutonCumul ABouton, const TRect &ABoundsRect)>;
using TFuncBoutonHint = std::function<QString(uint32_t ANumero, TypeBoutonCumul ABouton)>;
using TAutoriserSizeEvent = std::function<void(TComponent *Sender, int ACol, bool &AAccept)>;
using TAutoriserMoveEvent = std::function<bool(TComponent *Sender, int ACol, int APosColDest)>;
using TSurAccederHintEvent = std::function<QString(TComponent *Sender, int AColonne, int ALigne,
                                                   const QString &ANomCol, int &ALargeurSup)>;
using TSurForcerHintEvent =
    std::function<bool(TComponent *Sender, int ANumLigne, const QString &ANomCol)>;

// The grid's exception: a message only, the texts are the grid's.
DECLARE_EXCEPTION(EInvalidListOperation, Exception);
