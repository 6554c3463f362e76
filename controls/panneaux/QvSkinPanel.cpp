/*
 * Runs a captioned, skinned panel by hooking the toolkit's message, paint and drag calls. WndProc
 * offers each message to FCommun first, then loads a missing skin before an erase and raises the
 * pre-resize event before the toolkit handles the new size. The drop-target calls write FRectDrag
 * and FDragAccepte, and Paint later turns them into the veil, so changing that state must go with
 * an Invalidate. FFichiers is refilled on entry and again on drop, and handlers read it through
 * GetFichiers.
 */
#include "controls/panneaux/QvSkinPanel.h"

#include <QFileInfo>

#include "controls/skin/QvSkinData.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Entrees.h"

namespace {
// From the drag's own key state: the keyboard's noted state may be stale while another program
// has the input.
TShiftState EtatTouchesEnShift(DWORD AKeyState) {
  TShiftState etat;
  // The bits are tested one by one, so they combine: MK_CONTROL with MK_LBUTTON gives ssCtrl and
  // ssLeft together.
  if (AKeyState & MK_SHIFT) etat.Include(ssShift);
  if (AKeyState & MK_CONTROL) etat.Include(ssCtrl);
  if (AKeyState & MK_ALT) etat.Include(ssAlt);
  if (AKeyState & MK_LBUTTON) etat.Include(ssLeft);
  if (AKeyState & MK_RBUTTON) etat.Include(ssRight);
  if (AKeyState & MK_MBUTTON) etat.Include(ssMiddle);
  return etat;
}

// Copy is both the answer for dcCopy and the fallback for a value outside the enumeration.
DWORD EffetDuCurseur(TQvCustomSkinPanel::TDragCursor ACursor) {
  switch (ACursor) {
    case TQvCustomSkinPanel::dcLink:
      return DROPEFFECT_LINK;
    case TQvCustomSkinPanel::dcMove:
      return DROPEFFECT_MOVE;
    case TQvCustomSkinPanel::dcCopy:
      break;
  }
  return DROPEFFECT_COPY;
}
}  // namespace

TQvCustomSkinPanel::TQvCustomSkinPanel(TComponent *AOwner) : TCustomPanel(AOwner) {
  FQvSkinInformations = std::make_unique<TQvCustomSkinnable>(this);
  // The holder calls back through this lambda, so a subclass that overrides
  // SurInitialisationSkinData is reached too.
  FQvSkinInformations->SetOnInitialiseSkinData(
      [this](TQvSkinData *ASkinData) { SurInitialisationSkinData(ASkinData); });
  FTransmetteurActivation = std::make_unique<TQvTransmetteurActivation>(this);
  PreparerStyleControle(this, StylesAucun);
  InitialiserPoliceDefaut(GetFont());
  SetColor(CouleurFondFiche());
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetBevelWidth(1);
  SetBorderStyle(bsNone);
  SetBorderWidth(0);
  SetParentFont(false);
  SetShowCaption(false);
  // Comes after SetColor so that following the parent has the last word over the colour just
  // given.
  SetParentColor(true);
  // The default font is the panel's starting font, not a change of the user's.
  FCaptionFormat = pcfDefault;
  // The starting size is noted so that a first position message that leaves it unchanged raises no
  // pre-resize event.
  FTailleConnue = TSize{GetWidth(), GetHeight()};
}

// The order is explicit because FToast is declared before the holder and the relay, and members
// left to themselves would be destroyed in reverse, the toast last.
TQvCustomSkinPanel::~TQvCustomSkinPanel() {
  FToast = nullptr;
  FQvSkinInformations.reset();
  FTransmetteurActivation.reset();
}

// One table answers for the interfaces of all the bases; the two delegates each have a narrower
// QueryInterface, which this one overrides.
HRESULT TQvCustomSkinPanel::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvCustomSkinPanel, ICommandesDebug, IInfoDebug, IDropTarget,
                             ITransmetteurActivable, ISkinnable>(this, iid, obj);
}

void TQvCustomSkinPanel::SetCaption(const QString &AValue) {
  TCustomPanel::SetCaption(QString());
  // A value equal to the name leaves the former caption in place: with the name Panel1 and the
  // caption Total, setting Panel1 keeps Total. An unnamed panel skips this test, so an empty text
  // can still clear its caption.
  if (!GetName().isEmpty() && AValue == GetName()) return;
  if (AValue == FCaption) return;
  FCaption = AValue;
  Invalidate();
}

void TQvCustomSkinPanel::SetCaptionFormat(TypePCaptionFormat AValue) {
  FCaptionFormat = AValue;
  Invalidate();
}

void TQvCustomSkinPanel::SetEnabled(bool AValue) {
  TCustomPanel::SetEnabled(AValue);
  if (FGestionActivation && FTransmetteurActivation)
    FTransmetteurActivation->MAJActivationDesDescandants(AValue);
}

void TQvCustomSkinPanel::SetParent(TWinControl *AParent) {
  TCustomPanel::SetParent(AParent);
  // Runs after the toolkit's call, because the search for a skin starts from the parent that has
  // just been set.
  InitSkinAuParentage(this, FQvSkinInformations.get());
}

void TQvCustomSkinPanel::VerifierSkin() {
  // Called at each background erase, so once the holder is initialised it costs only this test.
  if (FQvSkinInformations && !FQvSkinInformations->IsInitialized()) FQvSkinInformations->Init();
}

void TQvCustomSkinPanel::SurInitialisationSkinData(TQvSkinData *ASkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}

void TQvCustomSkinPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  // The toolkit may destroy and make the window again during the panel's life; the flag keeps
  // ApresCreationFenetre from running a second time.
  if (FFenetreCreee) return;
  FFenetreCreee = true;
  GetCanvas()->SetFont(*GetFont());
  ApresCreationFenetre();
}

void TQvCustomSkinPanel::ChangeScale(int M, int D) {
  FMiseAEchelle = true;
  // The flag is lowered on leaving the scope, even by an exception; left up, later font changes
  // would no longer mark the caption format as customised.
  const auto fin = ALaSortie([this] { FMiseAEchelle = false; });
  TCustomPanel::ChangeScale(M, D);
}

void TQvCustomSkinPanel::Paint() {
  TCustomPanel::Paint();
  TCanvas &c = *GetCanvas();
  if (GetShowCaption()) {
    // A customised format draws in the panel's font as it is now.
    c.SetFont(*GetFont());
    DessinerShowCaption(c, GetColor(), GetClientRect(), FRectCaption, FCaptionFormat,
                        GetVerticalAlignment(), GetAlignment(), FCaption);
  } else {
    // Without this, GetRectCaption would go on giving the place of a caption that is no longer
    // drawn.
    FRectCaption = TRect();
  }
  // The handler draws over the caption, and the veil comes last so that it covers both.
  if (OnPaint) OnPaint(this);
  // The veil of a drag over the panel: green when it would be taken, red when not.
  if (!FRectDrag.IsEmpty()) DessinerVoileCouleur(c, FRectDrag, FDragAccepte ? 1 : 0);
}

void TQvCustomSkinPanel::WndProc(TMessage &Message) {
  // A message that FCommun takes stops here: neither the toolkit nor ApresMessage sees it.
  if (FCommun.AvantMessage(Message)) return;
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      // A font set from outside becomes the caption's, except while ChangeScale is running, when
      // the change is only one of scale.
      if (!FMiseAEchelle) FCaptionFormat = pcfCustomized;
      break;
    case WM_ERASEBKGND:
      VerifierSkin();
      break;
    case WM_WINDOWPOSCHANGED: {
      // Before the children are laid out again for the new size.
      const TSize taille{GetWidth(), GetHeight()};
      // This message also comes for moves and changes of stacking order. A panel known as 200 by
      // 100 that is only moved raises nothing. The new size is noted before the event, and also
      // during loading, when the event is withheld.
      if (taille != FTailleConnue) {
        FTailleConnue = taille;
        if (!GetComponentState().Contains(csLoading)) DoPreResize();
      }
      break;
    }
    default:
      break;
  }
  TCustomPanel::WndProc(Message);
  FCommun.ApresMessage(Message);
}

void TQvCustomSkinPanel::Resize() {
  TCustomPanel::Resize();
  // FCommun holds the callback to DoPostResize given at its construction, so the post-resize event
  // goes through it and not straight from here. Before the window exists nothing is signalled.
  if (HandleAllocated()) FCommun.TailleChangee();
}

void TQvCustomSkinPanel::DoPreResize() {
  if (OnPreResize) OnPreResize(this);
}

void TQvCustomSkinPanel::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  // The caption is placed from the client rectangle, so a new size calls for a full redraw.
  if (GetShowCaption()) Invalidate();
}

void TQvCustomSkinPanel::AfficherToast(int ACode, const QString &AMessage, bool AFlag) {
  // The toast is kept once made. While there is no provider FToast stays null, so the next call
  // asks again; hiding or querying never creates one.
  if (!FToast) {
    ComPtr<IFournisseurToast> fournisseur = FournisseurToast();
    if (fournisseur) FToast = fournisseur->CreerToast(this);
  }
  if (FToast) FToast->Afficher(ACode, AMessage, AFlag);
}

void TQvCustomSkinPanel::MasquerToast() {
  if (FToast) FToast->Masquer();
}

bool TQvCustomSkinPanel::ToastVisible() {
  return FToast && FToast->EstVisible();
}

std::unique_ptr<TDbgCommandList> TQvCustomSkinPanel::GetCommandesDebug() {
  auto liste = std::make_unique<TDbgCommandList>();
  // Both commands share this handler and differ by their tag: 1 shows the caption, 0 hides it. It
  // captures the panel, so the list must not be run after the panel is gone.
  auto montrer = [this](const TDbgCommand &ACmd) { SetShowCaption(ACmd.Tag > 0); };
  liste->AddCommand(QStringLiteral("ShowCaption := True"), montrer, 1, nullptr);
  liste->AddCommand(QStringLiteral("ShowCaption := False"), montrer, 0, nullptr);
  return liste;
}

std::unique_ptr<TypeDicoDebug> TQvCustomSkinPanel::GetInfosDebug() {
  auto dico = std::make_unique<TypeDicoDebug>();
  // The holder is tested before its data, so the colour set's name is read only when both exist.
  if (!FQvSkinInformations)
    dico->AppendOrSetValueDbg(dgErreur, HtmlErreurDebug(QStringLiteral("QvSkinInformations NIL")));
  else if (!FQvSkinInformations->GetQvSkinData())
    dico->AppendOrSetValueDbg(dgErreur,
                              HtmlErreurDebug(QStringLiteral("QvSkinInformations.QvSkinData NIL")));
  else
    dico->AppendOrSetValueDbg(dgInfos,
                              Format(QStringLiteral("<div>JeuCouleur: %s</div>"),
                                     FQvSkinInformations->GetQvSkinData()->GetJeuCouleurs().Nom()));
  if (GetShowCaption())
    dico->AppendOrSetValueDbg(
        dgInfos, QStringLiteral("LabelRect: ") + RectangleEnChaine(FRectCaption.VersQt()));
  return dico;
}

// ---- Drop target ----

QStringList TQvCustomSkinPanel::FichiersExistants(IDataObject *ADataObj) {
  // Stays empty for a null data object or one without a file list. Folders and names that no
  // longer exist are dropped: two files and a folder give two names.
  QStringList fichiers;
  if (!ADataObj || !ADataObj->QueryGetData(CF_HDROP)) return fichiers;
  for (const QString &nom : ADataObj->DragQueryFiles())
    if (QFileInfo(nom).isFile()) fichiers.append(nom);
  return fichiers;
}

TShiftState TQvCustomSkinPanel::EtatTouchesDepot(DWORD AKeyState) {
  return EtatTouchesEnShift(AKeyState);
}

DWORD TQvCustomSkinPanel::EffetDepot(TDragCursor ACursor) {
  return EffetDuCurseur(ACursor);
}

void TQvCustomSkinPanel::CollecterFichiers(IDataObject *ADataObj) {
  FFichiers = FichiersExistants(ADataObj);
}

void TQvCustomSkinPanel::EffacerRectDrag() {
  // Without a veil there is nothing to repaint, so repeated calls cost nothing.
  if (FRectDrag.IsEmpty()) return;
  FRectDrag = TRect();
  Invalidate();
}

HRESULT TQvCustomSkinPanel::DragEnter(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint,
                                      DWORD &AEffect) {
  CollecterFichiers(ADataObj);
  if (FFichiers.isEmpty()) {
    FDragAccepte = false;
    AEffect = DROPEFFECT_NONE;
    return S_FALSE;
  }
  TDragCursor curseur = dcCopy;
  // FRectDrag is not set here: the veil first appears with DragOver.
  FDragAccepte = DoFileDragEnter(EtatTouchesEnShift(AKeyState), ScreenToClient(APoint), curseur);
  // A refused drag shows the no-drop pointer, so it cannot be dropped here.
  AEffect = FDragAccepte ? EffetDuCurseur(curseur) : DROPEFFECT_NONE;
  return FDragAccepte ? S_OK : S_FALSE;
}

HRESULT TQvCustomSkinPanel::DragOver(DWORD AKeyState, TPoint APoint, DWORD &AEffect) {
  const TPoint point = ScreenToClient(APoint);
  bool retour = true;
  TDragCursor curseur = dcCopy;
  const bool accepte = DoFileDragOver(EtatTouchesEnShift(AKeyState), point, retour, curseur);
  if (retour) {
    // The whole panel is proposed and OnFileCustomDrag may narrow it, for instance to one row; a
    // rectangle it leaves empty shows no veil.
    TRect candidat = Rect(0, 0, GetWidth(), GetHeight());
    if (OnFileCustomDrag) OnFileCustomDrag(this, point, candidat);
    // OLE repeats this call even while the mouse is still, so only a change repaints. On a 300 by
    // 80 panel the first call stores (0, 0, 300, 80) and the following ones, with the same answer,
    // draw nothing.
    if (candidat != FRectDrag || accepte != FDragAccepte) {
      FRectDrag = candidat;
      FDragAccepte = accepte;
      Invalidate();
    }
  } else {
    EffacerRectDrag();
    // Only the veil's state is cleared; the pointer below still follows the handler's answer.
    FDragAccepte = false;
  }
  AEffect = accepte ? EffetDuCurseur(curseur) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TQvCustomSkinPanel::DragLeave() {
  // The handler's answer is not used: the veil goes in either case, and FFichiers keeps the last
  // list.
  DoFileDragLeave();
  EffacerRectDrag();
  return S_OK;
}

HRESULT TQvCustomSkinPanel::Drop(IDataObject *ADataObj, DWORD AKeyState, TPoint APoint,
                                 DWORD &AEffect) {
  // The drag ends here: its veil goes.
  EffacerRectDrag();
  // The list is taken again from the dropped object before the handler is asked, because
  // OnFileDrop receives no file names and must read them with GetFichiers.
  CollecterFichiers(ADataObj);
  if (FFichiers.isEmpty()) {
    AEffect = DROPEFFECT_NONE;
    return S_FALSE;
  }
  TDragCursor curseur = dcCopy;
  const bool accepte = DoFileDrop(EtatTouchesEnShift(AKeyState), ScreenToClient(APoint), curseur);
  AEffect = accepte ? EffetDuCurseur(curseur) : DROPEFFECT_NONE;
  return accepte ? S_OK : S_FALSE;
}

bool TQvCustomSkinPanel::DoFileDragEnter(const TShiftState &AShift, const TPoint &APoint,
                                         TDragCursor &ACursor) {
  return OnFileDragEnter ? OnFileDragEnter(this, AShift, APoint, ACursor) : true;
}

bool TQvCustomSkinPanel::DoFileDrop(const TShiftState &AShift, const TPoint &APoint,
                                    TDragCursor &ACursor) {
  return OnFileDrop ? OnFileDrop(this, AShift, APoint, ACursor) : true;
}

bool TQvCustomSkinPanel::DoFileDragOver(const TShiftState &AShift, const TPoint &APoint,
                                        bool & /*AFeedback*/, TDragCursor &ACursor) {
  // The feedback flag is left as it came, so the veil is shown unless a subclass overrides this
  // method and clears it.
  return OnFileDragOver ? OnFileDragOver(this, AShift, APoint, ACursor) : true;
}

bool TQvCustomSkinPanel::DoFileDragLeave() {
  return OnFileDragLeave ? OnFileDragLeave(this) : true;
}
