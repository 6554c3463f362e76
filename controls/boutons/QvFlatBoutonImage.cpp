/*
 * Paints and runs a flat button showing a picture or a glyph, with an optional caption, which can
 * stay down in a group, repeat while held or open a menu. Input alters the FEtat set;
 * CalculerTypeImage reduces it to one look in FTypeImage and invalidates, and Paint then draws
 * background, image and caption in that order. Painting, sizing and the mouse test share the same
 * geometry methods, so what is drawn and what is hit agree. Buttons of a group keep no list of
 * each other: they speak through CM_BUTTONPRESSED, broadcast by the parent.
 */
#include "controls/boutons/QvFlatBoutonImage.h"

#include <algorithm>
#include <set>

#include "controls/outils/CurseursProgramme.h"
#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvPopupMenu.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {
// The buttons alive now: a release posted for a button that its owner freed meanwhile does
// nothing.
std::set<const TQvFlatBoutonImage *> &BoutonsVivants() {
  // Holds addresses only and owns nothing: the constructor inserts, the destructor erases. Being a
  // local static, it exists from the first button on.
  static std::set<const TQvFlatBoutonImage *> vivants;
  return vivants;
}

// The window that frees the buttons that asked for it: its message comes after the one being
// handled, so no button is freed while its own window handles a message.
constexpr uint32_t MessageLiberer = 1;
// Made at the first request and kept. The address is looked up before it is used as a button, so
// two requests for one button are harmless: the first deletes it, which erases it from the set,
// and the second finds nothing.
HWND FenetreLiberationBoutons() {
  static HWND fenetre = AllocateHWnd([](TMessage &m) {
    if (m.Msg != MessageLiberer) return;
    auto *bouton = reinterpret_cast<TQvFlatBoutonImage *>(m.WParam);
    if (BoutonsVivants().count(bouton)) delete bouton;
  });
  return fenetre;
}

// Whatever is not the PNG mode counts as a glyph here, the three dots included.
bool EstModeGlyvon(uint8_t AMode) {
  return AMode != ModeImagePng;
}

// The inset of a glyph inside its face by ratio (pixels at 96 DPI); the bold and dotted modes
// take 2 whatever the ratio.
int RetraitRatio(TypeGlyvonRatio ARatio, uint8_t AMode) {
  if (AMode != ModeImageGlyvon) return 2;
  return RetraitGlyvonRatio(ARatio);
}
}  // namespace

TQvFlatBoutonImage::TQvFlatBoutonImage(TComponent *AOwner) : TCustomControl(AOwner) {
  BoutonsVivants().insert(this);
  // The base's own automatic sizing stays off; FAutosize and AjusterTaille do that work here.
  TControl::SetAutoSize(false);
  SetTabStop(true);
  SetCursor(CurseurClic);
  InitialiserPoliceDefaut(GetFont());
  SetBounds(GetLeft(), GetTop(), 20, 20);
}

TQvFlatBoutonImage::~TQvFlatBoutonImage() {
  // Leaves the set first, so from here on a posted release no longer finds this button.
  BoutonsVivants().erase(this);
  if (OnAvantDestruction) {
    // The handler still sees a button with its members alive. An exception leaving a destructor
    // would end the program, hence the wrapper.
    AppelSansException([&] { OnAvantDestruction(this); }, TraiterExceptionEnCoursApplication);
  }
  ArreterRepetition();
  LibererImagesEtats();
}

HRESULT TQvFlatBoutonImage::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvFlatBoutonImage, IActionCmd>(this, iid, obj);
}

// Replaces any earlier handler and returns the button itself, so the caller can register and keep
// the component in one expression.
TComponent *TQvFlatBoutonImage::SetAvantDestruction(TNotifyEvent AEvenement) {
  OnAvantDestruction = std::move(AEvenement);
  return this;
}

TRect TQvFlatBoutonImage::GetRectEcran() {
  const TPoint p = ClientToScreen(TPoint(0, 0));
  return Bounds(p.X, p.Y, GetWidth(), GetHeight());
}

TPoint TQvFlatBoutonImage::GetPointBasGaucheEcran() {
  return ClientToScreen(TPoint(0, GetHeight()));
}

// --- State ---------------------------------------------------------------------------------

void TQvFlatBoutonImage::ChangerEtat(EnumEtatFBI ABit, bool AValeur) {
  // Only a real change reaches EtatModifie. The look is not recomputed here: callers make all
  // their changes, then call CalculerTypeImage once.
  if (FEtat.Contains(ABit) == AValeur) return;
  if (AValeur)
    FEtat.Include(ABit);
  else
    FEtat.Exclude(ABit);
  EtatModifie();
}

void TQvFlatBoutonImage::CalculerTypeImage() {
  // The order of the tests is the priority: disabled, then pressed, then hovered. Being down only
  // chooses between two variants of the last cases, so a down button gives FBITI_DownMouseOn under
  // the mouse but FBITI_Click while pressed.
  EnumFBITypeImage type;
  if (FEtat.Contains(FBIE_Disabled))
    type = FBITI_Disabled;
  else if (FEtat.Contains(FBIE_Pressed))
    type = FBITI_Click;
  else if (FEtat.Contains(FBIE_MouseOn))
    type = EstEnfonce() ? FBITI_DownMouseOn : FBITI_MouseOn;
  else
    type = EstEnfonce() ? FBITI_Down : FBITI_Normal;
  FTypeImage = type;
  if (FModeImage == ModeImagePng) ConstruireImageEtat(type);
  Invalidate();
}

// Without a group there is no lasting down state, so the call does nothing. Going down tells the
// group, which makes the others rise; going up tells nobody, so this way a group can end with no
// button down.
void TQvFlatBoutonImage::SetEnfonce(bool AValeur) {
  if (FGroupIndex == 0) return;
  if (AValeur) {
    ChangerEtat(FBIE_Down, true);
    CalculerTypeImage();
    NotifierGroupe();
  } else {
    ChangerEtat(FBIE_Down, false);
    CalculerTypeImage();
  }
}

// While busy, Paint shows the down look without touching FEtat, and MouseDown marks the click to
// be swallowed.
void TQvFlatBoutonImage::SetOccupe(bool AValeur) {
  FOccupe = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::NotifierGroupe() {
  // A button outside any group has nobody to tell: the other ungrouped buttons must not take
  // its AllowAllUp.
  if (FGroupIndex == 0 || !GetParent()) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = static_cast<WPARAM>(FGroupIndex);
  // The cast to TControl * matters: GroupeNotifie reads the address back as that type before its
  // dynamic_cast.
  m.LParam = reinterpret_cast<LPARAM>(static_cast<TControl *>(this));
  GetParent()->Broadcast(m);
}

void TQvFlatBoutonImage::GroupeNotifie(TMessage &Message) {
  if (GetComponentState().Contains(csDesigning)) return;
  if (Message.WParam != static_cast<WPARAM>(FGroupIndex) || FGroupIndex == 0) return;
  auto *emetteur = dynamic_cast<TQvFlatBoutonImage *>(reinterpret_cast<TControl *>(Message.LParam));
  if (!emetteur || emetteur == this) return;
  // With A down and B clicked in the same group, A receives B's message, sees both down and rises.
  // It does not broadcast in turn, so the exchange stops there.
  if (emetteur->EstEnfonce() && EstEnfonce()) {
    ChangerEtat(FBIE_Down, false);
    CalculerTypeImage();
  }
  // Written to the field, not through SetAllowAllUp, which would broadcast again.
  FAllowAllUp = emetteur->FAllowAllUp;
}

// --- Images --------------------------------------------------------------------------------

void TQvFlatBoutonImage::LibererImagesEtats() {
  // Only the derived pictures go; FImageSource stays, so they can be built again.
  for (auto &image : FImagesEtats) image.reset();
}

void TQvFlatBoutonImage::ConstruireImageEtat(EnumFBITypeImage AType) {
  if (!FImageSource) {
    // The placeholder strip stands for a picture that could not be had.
    FImageSource = std::make_unique<TQvPngImage>();
    TGestionPngImage::GenericPngLoadFromRessError(FImageSource.get(), 20);
  }
  // With six states the picture is kept under its own type; otherwise the one picture is kept
  // under FBITI_Normal, which is where ImageEtat looks for it.
  const bool six = FButtonStates == bs6Etats;
  TGestionPngImage::AddOrUpdateState(FImagesEtats, FImageSource.get(), six ? 6 : 1,
                                     six ? AType : FBITI_Normal);
}

void TQvFlatBoutonImage::ConstruireImagesEtats() {
  LibererImagesEtats();
  if (FModeImage != ModeImagePng) return;
  // The normal picture is built along with the current one because TailleImage falls back on it
  // when the current state has none.
  ConstruireImageEtat(FBITI_Normal);
  ConstruireImageEtat(FTypeImage);
}

void TQvFlatBoutonImage::ChargerImageRessource(const QString &ANom) {
  FCaractere.Reset();
  FCaractereEnfonce.Reset();
  FModeImage = ModeImagePng;
  if (ANom == FNomRessource && FImageSource) return;
  FNomRessource = ANom;
  // Loaded into a local first, so FImageSource is replaced only by a finished picture. A failed
  // load starts again from a new object and takes the placeholder, and the exception stops here.
  auto image = std::make_unique<TQvPngImage>();
  try {
    image->LoadFromResourceNameNoDPI(ANom);
  } catch (const Exception &) {
    image = std::make_unique<TQvPngImage>();
    TGestionPngImage::GenericPngLoadFromRessError(image.get(), 20);
  }
  FImageSource = std::move(image);
  ConstruireImagesEtats();
  AjusterTaille();
  Invalidate();
}

void TQvFlatBoutonImage::AffecterImage(const TQvPngImage *AImage, bool ACopier) {
  LibererImagesEtats();
  if (AImage && ACopier) {
    // The state images are scaled to the DPI from the source: a picture handed already at the
    // DPI (the named-image cache's) is taken back at its 96-DPI size, else it is scaled twice.
    FImageSource.reset(AImage->CloneNoDPI());
    FModeImage = ModeImagePng;
    // AjusterTaille measures the state pictures, so one must exist before it; CalculerTypeImage
    // below builds the one for the current look.
    ConstruireImageEtat(FBITI_Normal);
    AjusterTaille();
  }
  CalculerTypeImage();
}

// Null as long as ConstruireImageEtat has not filled that slot; callers test for it.
const TQvPngImage *TQvFlatBoutonImage::ImageEtat(EnumFBITypeImage AType) const {
  return FImagesEtats[FButtonStates == bs6Etats ? AType : FBITI_Normal].get();
}

void TQvFlatBoutonImage::SetCaractereGlyvon(TypeCodeChar ACode, TColor ACouleur) {
  TypeInfoChar info;
  info.CreateBasic(ACode, ACouleur, efsNormal, FGlyvonRatio);
  SetCaractere(info);
}

void TQvFlatBoutonImage::SetCaracteresGlyvon(const TypeInfoChar &ACaractere,
                                             const TypeInfoChar &ACaractereEnfonce) {
  // Gives a copy of the glyph now on show, so the one taken before the change can be compared with
  // the one after. Changing the pressed glyph of a button that is up therefore causes no repaint.
  const auto visible = [this] {
    return EstEnfonce() && FCaractereEnfonce.Initialized() ? FCaractereEnfonce : FCaractere;
  };
  const TypeInfoChar avant = visible();
  FCaractere = ACaractere;
  FCaractereEnfonce = ACaractereEnfonce;
  // Giving a glyph leaves the PNG mode; the other glyph modes, such as bold, are kept.
  if (FModeImage == ModeImagePng) {
    FModeImage = ModeImageGlyvon;
    LibererImagesEtats();
    Invalidate();
  } else if (!(visible() == avant)) {
    Invalidate();
  }
  AjusterTaille();
}

void TQvFlatBoutonImage::SetCaractere(const TypeInfoChar &ACaractere) {
  // The empty second glyph also clears a pressed glyph set earlier.
  SetCaracteresGlyvon(ACaractere, TypeInfoChar());
}

void TQvFlatBoutonImage::AffecterPopupMenu(TQvPopupMenu *AMenu) {
  // The old menu must forget this button before the pointer changes. Registering with the new one
  // brings the opRemove notice by which Notification clears FMenuPopup, so a menu freed first
  // leaves no dangling pointer.
  if (FMenuPopup) FMenuPopup->RemoveFreeNotification(this);
  FMenuPopup = AMenu;
  if (FMenuPopup) FMenuPopup->FreeNotification(this);
  // A default glyph, given only when there is none. A button in the PNG mode without a glyph
  // leaves that mode here.
  if (!FCaractere.Initialized()) SetCaractereGlyvon(0xF107, clNone);
}

void TQvFlatBoutonImage::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FMenuPopup) FMenuPopup = nullptr;
}

// --- Properties ----------------------------------------------------------------------------

void TQvFlatBoutonImage::Repeindre() {
  Invalidate();
}

void TQvFlatBoutonImage::SetFaceColor(TColor AValeur) {
  FFaceColor = AValeur;
  SetColor(AValeur);
  Repeindre();
}

void TQvFlatBoutonImage::SetCaptionLayout(TypeFlatTextLayout AValeur) {
  FCaptionLayout = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::SetButtonStates(TypeButtonStates AValeur) {
  FButtonStates = AValeur;
  // The number of states decides which slot holds a picture, so the pictures are built anew.
  ConstruireImagesEtats();
  Repeindre();
}

void TQvFlatBoutonImage::SetCaptionLineCount(int AValeur) {
  FCaptionLineCount = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::SetGlyvonRatio(TypeGlyvonRatio AValeur) {
  FGlyvonRatio = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::SetFaceStyle(TypeFaceStyle AValeur) {
  FFaceStyle = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::SetDrawButtonFace(bool AValeur) {
  FDrawButtonFace = AValeur;
  Repeindre();
}

void TQvFlatBoutonImage::SetAllowAllUp(bool AValeur) {
  // An unchanged value returns before the broadcast; a new one is carried to the whole group,
  // since each receiver copies it.
  if (FAllowAllUp == AValeur) return;
  FAllowAllUp = AValeur;
  NotifierGroupe();
}

void TQvFlatBoutonImage::SetAutoSize(bool AValeur) {
  FAutosize = AValeur;
  if (AValeur) AjusterTaille();
}

void TQvFlatBoutonImage::SetAutoRepeat(bool AValeur) {
  FAutoRepeat = AValeur;
  // Stops a repeat already running; otherwise its next tick would start the timer again.
  if (!AValeur) ArreterRepetition();
}

void TQvFlatBoutonImage::SetModeImage(uint8_t AValeur) {
  FModeImage = AValeur;
  ConstruireImagesEtats();
  AjusterTaille();
  Repeindre();
}

void TQvFlatBoutonImage::SetCouleurInversee(bool AValeur) {
  FCouleurInversee = AValeur;
  Repeindre();
}

// --- Geometry ------------------------------------------------------------------------------

bool TQvFlatBoutonImage::CaptionVisible() const {
  // VCL gives a control its component name as initial caption, so a caption equal to the name
  // counts as none.
  return !GetCaption().isEmpty() && GetCaption() != GetName();
}

int TQvFlatBoutonImage::Marge() const {
  // Three cases: 3 pixels scaled to the DPI for a picture or a caption below, a tenth of the
  // shorter side for a glyph beside its caption (120 x 30 gives 3), and 1 pixel for a glyph alone.
  const bool caption = CaptionVisible();
  if (FModeImage == ModeImagePng || (caption && FCaptionLayout == ftlBottom))
    return MettreALEchelleDPI(3, GetCurrentPPI());
  if (caption) return std::min(GetWidth(), GetHeight()) / 10;
  return 1;
}

TSize TQvFlatBoutonImage::TailleImage() const {
  if (FModeImage == ModeImagePng) {
    // The current look's picture may not be built yet, hence the fallback; with neither, the size
    // is 0 x 0. A glyph has no size of its own and counts as a square of 20 at 96 DPI, 30 at 144.
    const TQvPngImage *image = ImageEtat(FTypeImage);
    if (!image) image = ImageEtat(FBITI_Normal);
    return image ? TSize{image->GetWidth(), image->GetHeight()} : TSize{0, 0};
  }
  const int cote = MettreALEchelleDPI(20, GetCurrentPPI());
  return TSize{cote, cote};
}

void TQvFlatBoutonImage::MargesCotes(int &AGauche, int &ADroite) const {
  const int base = FModeImage == ModeImagePng ? Marge() : TailleImage().cy / 10;
  AGauche = ADroite = base;
  if (FFaceStyle != fsRounded) return;
  // On the rounded face the outer content must clear the curved ends, so those sides take a
  // quarter of the height. With the caption on the right and a height of 40, the left margin
  // becomes 10 while the right one keeps its base value.
  const int quart = GetHeight() / 4;
  if (FCaptionLayout == ftlBottom || FCaptionLayout == ftlRight) AGauche = quart;
  if (FCaptionLayout == ftlBottom || FCaptionLayout == ftlLeft) ADroite = quart;
}

int TQvFlatBoutonImage::HauteurBlocCaption() const {
  TFont *police = const_cast<TQvFlatBoutonImage *>(this)->GetFont();
  // Counted in lines of a "0", not from the caption, so the block has the same height whatever the
  // text.
  return MesurerTexte(police, QStringLiteral("0"), GetCurrentPPI()).cy * FCaptionLineCount;
}

bool TQvFlatBoutonImage::AutoSizeApplicable() const {
  if (!FAutosize || GetComponentState().Contains(csReading)) return false;
  // With a caption, the size follows the text only when it is one line beside the image. A wrapped
  // caption, or one below, needs a width chosen by the owner.
  return !CaptionVisible() || (FCaptionLineCount == 1 && FCaptionLayout != ftlBottom);
}

void TQvFlatBoutonImage::AjusterTaille() {
  // A hidden button is not sized; CM_VISIBLECHANGED makes up for it when it is shown.
  if (!GetVisible() || GetAlign() == alClient || !AutoSizeApplicable()) return;
  TSize taille = TailleImage();
  if (CaptionVisible()) {
    int gauche, droite;
    MargesCotes(gauche, droite);
    const TSize texte = MesurerTexte(GetFont(), GetCaption(), GetCurrentPPI());
    const int marge = Marge();
    // At 96 DPI, a 20 x 20 glyph button on the rectangular face with a caption 60 wide becomes 20
    // + 2 + 2 + 60 + 2 = 86 wide.
    taille.cx += gauche + marge + texte.cx + droite;
    if (FModeImage == ModeImagePng)
      taille.cy = std::max(2 * marge + texte.cy, taille.cy + 2 * marge);
  } else if (FDrawButtonFace) {
    taille.cx = taille.cy = std::max(taille.cx, taille.cy);
  }
  // An aligned button sets only the dimension its alignment leaves free; the parent decides the
  // other.
  switch (GetAlign()) {
    case alTop:
    case alBottom:
      SetHeight(taille.cy);
      break;
    case alLeft:
    case alRight:
      SetWidth(taille.cx);
      break;
    default:
      SetBounds(GetLeft(), GetTop(), taille.cx, taille.cy);
      break;
  }
}

TRect TQvFlatBoutonImage::RectFace() const {
  const TRect client = GetClientRect();
  // A glyph alone keeps a square face when alignment stretches its button: a client area of 20 x
  // 60 gives a face of 20 x 20 at the top left.
  if (EstModeGlyvon(FModeImage) && FAutosize && FDrawButtonFace && !CaptionVisible() &&
      client.Width() != client.Height()) {
    const int cote = std::min(client.Width(), client.Height());
    return Bounds(client.Left, client.Top, cote, cote);
  }
  return client;
}

TRect TQvFlatBoutonImage::RectImage() const {
  const TRect face = RectFace();
  const int largeur = GetWidth(), hauteur = GetHeight();
  const int marge = Marge();
  const bool glyphe = EstModeGlyvon(FModeImage);
  if (!CaptionVisible()) {
    if (!glyphe) return face;
    const int retrait =
        FDrawButtonFace || FGlyvonRatio != rNormal
            ? MettreALEchelleDPI(RetraitRatio(FGlyvonRatio, FModeImage), GetCurrentPPI())
            : marge;
    TRect r = face;
    r.Inflate(-retrait, -retrait);
    return r;
  }
  if (FCaptionLayout != ftlBottom) {
    int gauche, droite;
    MargesCotes(gauche, droite);
    TRect r;
    if (!glyphe) {
      const TSize image = TailleImage();
      r = Bounds(gauche, (hauteur - image.cy) / 2, image.cx, image.cy);
    } else {
      // The glyph takes a square as high as the margins allow. At 96 DPI a 120 x 30 button has a
      // margin of 3, so the side is 24 and the square runs from x = 2 to 26.
      const int cote = std::max(0, std::min(largeur, hauteur) - 2 * marge);
      r = Bounds(gauche, (hauteur - cote) / 2, cote, cote);
    }
    // The place is computed for an image on the left, then mirrored: 2 to 26 in a width of 120
    // becomes 94 to 118.
    if (FCaptionLayout == ftlLeft) r = Rect(largeur - r.Right, r.Top, largeur - r.Left, r.Bottom);
    return r;
  }
  const int bloc = HauteurBlocCaption();
  if (!glyphe) {
    const TSize image = TailleImage();
    return Bounds((largeur - image.cx) / 2, (hauteur - marge - bloc - image.cy) / 2, image.cx,
                  image.cy);
  }
  // Too low for two equal blocks: the caption keeps its height and the glyph gets the rest. With a
  // margin of 3, a caption block of 16 and a height of 40, the glyph runs from 3 to 18.
  if ((hauteur - 3 * marge) / 2 < bloc)
    return Rect(marge, marge, largeur - marge, hauteur - 2 * marge - bloc);
  const int place = hauteur - 3 * marge - bloc;
  const int grand = static_cast<int>(1.2 * bloc);
  // Never taller than the room left above the caption.
  const int h = place >= grand ? bloc : std::min(grand, place);
  // Centres glyph and caption as one block. With the same margin and block but a height of 60, the
  // room of 35 exceeds 19, so h is 16 and the glyph runs from 9 to 25.
  const int haut = std::max(marge, (hauteur - h - bloc - 3 * marge) / 2);
  return Rect(marge, haut, largeur - marge, haut + h);
}

// --- Input ---------------------------------------------------------------------------------

void TQvFlatBoutonImage::SurvolDepuisCurseur() {
  // Reads the real cursor position, because MouseDown cleared the hover flag and the pointer may
  // have left the button during the press.
  const TPoint p = ScreenToClient(GetCursorPos());
  ChangerEtat(FBIE_MouseOn, GetClientRect().Contains(p));
}

void TQvFlatBoutonImage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A picture button that is already down shows no press, so its look stays as it is.
  if (Button == mbLeft && GetEnabled() && !(EstEnfonce() && FModeImage == ModeImagePng)) {
    ChangerEtat(FBIE_Pressed, true);
    ChangerEtat(FBIE_MouseOn, false);
    // Decided at the press: the click is swallowed even if the button stops being busy before it
    // comes.
    if (FOccupe) FIgnorerClic = true;
    CalculerTypeImage();
  }
  if (Button == mbLeft) {
    FCompteRepetition = 0;
    // Starts nothing unless FAutoRepeat is set.
    DemarrerRepetition();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TQvFlatBoutonImage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ChangerEtat(FBIE_Pressed, false);
  if (Button == mbLeft) {
    SurvolDepuisCurseur();
    ArreterRepetition();
    FCompteRepetition = 0;
  }
  CalculerTypeImage();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TQvFlatBoutonImage::MouseMove(TShiftState Shift, int X, int Y) {
  const bool surImage = RectImage().Contains(TPoint(X, Y));
  // Acts only when the pointer crosses the image's edge, not on each move. The flag is what Click
  // later consults; the look is recomputed here only if the image has its own click handler.
  if (surImage != FEtat.Contains(FBIE_MouseOnImage)) {
    ChangerEtat(FBIE_MouseOnImage, surImage);
    if (OnImageClick) CalculerTypeImage();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TQvFlatBoutonImage::KeyDown(Word &Key, TShiftState Shift) {
  if ((Key == VK_RETURN || Key == VK_SPACE) && GetEnabled()) Click();
  TCustomControl::KeyDown(Key, Shift);
}

void TQvFlatBoutonImage::DemarrerRepetition() {
  const TComponentState etat = GetComponentState();
  // The widget exists as long as the control: no window to wait for.
  if (!FAutoRepeat || FTimerRepetition != 0 || etat.Contains(csReading) ||
      etat.Contains(csDestroying) || etat.Contains(csDesigning))
    return;
  // Goes through the tests above, so a timer already running is not started twice.
  FTimerRepetition = SetTimer(GetHandle(), IdTimerRepetition, PeriodeRepetitionMs);
}

void TQvFlatBoutonImage::ArreterRepetition() {
  // The window handle is asked for only when a timer runs, which matters to the destructor too.
  if (FTimerRepetition == 0) return;
  KillTimer(GetHandle(), IdTimerRepetition);
  FTimerRepetition = 0;
}

void TQvFlatBoutonImage::TickRepetition() {
  // A tick of a timer already stopped (queued before the stop) is no repeat.
  if (FTimerRepetition == 0) return;
  // Stopped before Click and started again after it, so no ticks come while a slow handler or a
  // dialog it opens is running.
  ArreterRepetition();
  const bool boutonBas = GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0;
  if (boutonBas && GetClientRect().Contains(ScreenToClient(GetCursorPos()))) {
    ++FCompteRepetition;
    // The first two ticks only count; the third is the first to click, which sets a delay of three
    // periods before the repeat begins.
    if (FCompteRepetition > 2) Click();
    FTimerRepetition = SetTimer(GetHandle(), IdTimerRepetition, PeriodeRepetitionMs);
    return;
  }
  // If the button is still held but the pointer has left, the repeat ends and the pressed flag
  // waits for MouseUp.
  if (!boutonBas) ChangerEtat(FBIE_Pressed, false);
  SurvolDepuisCurseur();
  CalculerTypeImage();
}

void TQvFlatBoutonImage::Click() {
  // Outside a group a click leaves nothing down. In a group it puts the button down, and a second
  // click raises it only if FAllowAllUp is set; otherwise the button stays down.
  if (FGroupIndex == 0)
    ChangerEtat(FBIE_Down, false);
  else if (!EstEnfonce())
    ChangerEtat(FBIE_Down, true);
  else if (FAllowAllUp)
    ChangerEtat(FBIE_Down, false);
  CalculerTypeImage();
  // The group is settled before any handler runs, so OnClick sees the final states.
  NotifierGroupe();
  // A swallowed click has still changed the down state above; only the handlers and the menu are
  // skipped.
  if (FIgnorerClic) {
    FIgnorerClic = false;
    return;
  }
  TCustomControl::Click();
  // The image's own handler and the menu need the pointer over the image; a click on the caption
  // stops here.
  if (!FEtat.Contains(FBIE_MouseOnImage)) return;
  if (OnImageClick) OnImageClick(this);
  if (FMenuPopup) {
    const TPoint p = GetPointBasGaucheEcran();
    FMenuPopup->Popup(p.X, p.Y);
  }
}

bool TQvFlatBoutonImage::CadreFocusVisible() {
  return !FEtat.Contains(FBIE_Pressed) && FFaceStyle == fsRect && GetTabStop();
}

bool TQvFlatBoutonImage::DoCustomBkg(EnumFBITypeImage AType) {
  // True means the owner's handler has drawn the background, and PeindreFond then leaves out the
  // face.
  if (!OnCustomBkg) return false;
  OnCustomBkg(this, GetCanvas(), AType);
  return true;
}

void TQvFlatBoutonImage::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  if (FModeImage == ModeImagePng && FImagesEtats[FTypeImage]) {
    // The old picture has the former scale, so it is dropped and built again from the source once
    // the base has applied the change.
    FImagesEtats[FTypeImage].reset();
    ConstruireImageEtat(FTypeImage);
  }
  AjusterTaille();
}

void TQvFlatBoutonImage::WndProc(TMessage &Message) {
  const bool conception = GetComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press gives the focus first; a button that cannot take it ignores the press.
      if (!conception && !Focused() && !DonnerLeFocus(this)) return;
      break;
    case WM_TIMER:
      if (Message.WParam == IdTimerRepetition) {
        TickRepetition();
        return;
      }
      break;
    case CM_MOUSEENTER:
      if (!conception) {
        ChangerEtat(FBIE_MouseOn, true);
        CalculerTypeImage();
      }
      break;
    case CM_MOUSELEAVE:
      if (!conception) {
        ChangerEtat(FBIE_MouseOn, false);
        ChangerEtat(FBIE_MouseOnImage, false);
        CalculerTypeImage();
      }
      break;
    case CM_ENTER:
    case CM_EXIT:
      if (!conception && !GetComponentState().Contains(csLoading) && CadreFocusVisible())
        Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      // The set is replaced whole, not edited: hover, press and down are lost at each change, so a
      // button enabled again starts up and not hovered.
      FEtat = GetEnabled() ? TEtatFBI{FBIE_Enabled} : TEtatFBI{FBIE_Disabled};
      EtatModifie();
      CalculerTypeImage();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::WndProc(Message);
      if (GetVisible()) AjusterTaille();
      return;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      AjusterTaille();
      return;
    case CM_TEXTCHANGED:
      TCustomControl::WndProc(Message);
      AjusterTaille();
      Invalidate();
      return;
    case CM_BUTTONPRESSED:
      GroupeNotifie(Message);
      return;
    case CM_HINTSHOW:
      // While busy the hint is left as it came. A down button without its own text falls back on
      // the normal one, and OnHint comes last so that it can change the result.
      if (auto *info = reinterpret_cast<THintInfo *>(Message.LParam); info && !FOccupe) {
        if (EstEnfonce() && !HintEnfonce.isEmpty())
          info->HintStr = HintEnfonce;
        else if (!HintNormal.isEmpty())
          info->HintStr = HintNormal;
        if (OnHint) OnHint(*info);
      }
      break;
    case WM_ERASEBKGND:
      if (!EffacerFond()) {
        // Tells Windows that the background is done, so it is not erased before Paint covers it.
        Message.Result = 1;
        return;
      }
      break;
    case MessageLiberationBouton:
      PostMessage(FenetreLiberationBoutons(), MessageLiberer, reinterpret_cast<WPARAM>(this), 0);
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// --- Painting ------------------------------------------------------------------------------

void TQvFlatBoutonImage::PeindreFond(TCanvas &ACanvas, EnumFBITypeImage AType,
                                     TColor ACouleurTexte) {
  const bool glyphe = EstModeGlyvon(FModeImage);
  const TColor couleurEnfonce =
      FCaractereEnfonce.Initialized() ? FCaractereEnfonce.FontColor : clNone;
  // The custom handler is asked first, even when no face is to be drawn, because the test is
  // evaluated from the left.
  if (DoCustomBkg(AType) || !FDrawButtonFace) {
    if (glyphe) {
      DessinerFondBouton(ACanvas, GetClientRect(), AType, couleurEnfonce, ACouleurTexte, FFaceColor,
                         false);
    } else if (ModeSombre() || FFaceColor != clNone) {
      ACanvas.GetBrush()->SetColor(ModeSombre() ? CouleurFondGrise() : FFaceColor);
      ACanvas.FillRect(GetClientRect());
    }
    return;
  }
  const TRect face = RectFace();
  if (FFaceStyle == fsRect) {
    DessinerFondBouton(ACanvas, face, AType, couleurEnfonce, ACouleurTexte, FFaceColor, true);
    return;
  }
  // The round shapes stand on the parent's background.
  ACanvas.GetBrush()->SetStyle(bsSolid);
  // The corners outside a rounded shape are not covered by it, so the whole client area first
  // takes the parent's colour.
  ACanvas.GetBrush()->SetColor(GetParent() ? GetParent()->GetColor() : GetColor());
  ACanvas.FillRect(GetClientRect());
  ACanvas.GetFont()->SetColor(ACouleurTexte);
  const TColor fond = FFaceColor == clNone ? CouleurFondFenetre() : FFaceColor;
  ACanvas.GetBrush()->SetColor(GetEnabled() ? fond : EclaircirCouleur(fond, 80));
  const bool contour = AType == FBITI_Click || AType == FBITI_Down || AType == FBITI_MouseOn;
  if (contour) {
    ACanvas.GetPen()->SetStyle(psSolid);
    ACanvas.GetPen()->SetWidth(2);
    ACanvas.GetPen()->SetColor(CouleurBordureSaisie());
  } else {
    ACanvas.GetPen()->SetStyle(psClear);
  }
  if (FFaceStyle == fsRoundRect)
    DessinerRectangleArrondiGdiPlus(ACanvas, face, 255, 10);
  else
    DessinerPilule(ACanvas, face, 255);
  // Puts the pen back to a thin solid line for whatever is drawn next on the same canvas.
  ACanvas.GetPen()->SetWidth(1);
  ACanvas.GetPen()->SetStyle(psSolid);
}

TRect TQvFlatBoutonImage::PlaceImage(const TRect &AZone, int ALargeur, int AHauteur) const {
  // Alone, the picture stands in the middle of its button, whatever size the owner gave the
  // button (at its corner it ran into the face's border).
  if (!CaptionVisible())
    return Bounds(AZone.Left + (AZone.Width() - ALargeur) / 2,
                  AZone.Top + (AZone.Height() - AHauteur) / 2, ALargeur, AHauteur);
  // Beside a caption the picture stands against the outer side of its zone; above one it is
  // centred across the width. The top is the zone's in both cases.
  int x = AZone.Left;
  if (FCaptionLayout == ftlBottom)
    x = AZone.Left + (AZone.Width() - ALargeur) / 2;
  else if (FCaptionLayout == ftlLeft)
    x = AZone.Right - ALargeur;
  return Bounds(x, AZone.Top, ALargeur, AHauteur);
}

TRect TQvFlatBoutonImage::RectImageDessinee() const {
  // Only a picture has a drawn rectangle of its own; a glyph, or a picture without size, gives an
  // empty one.
  if (FModeImage != ModeImagePng) return TRect();
  const TSize taille = TailleImage();
  if (taille.cx <= 0 || taille.cy <= 0) return TRect();
  return PlaceImage(RectImage(), taille.cx, taille.cy);
}

void TQvFlatBoutonImage::PeindreImage(TCanvas &ACanvas, EnumFBITypeImage AType) {
  const TRect zone = RectImage();
  if (FModeImage == ModeImagePng) {
    // When the image has its own action, it stays normal until the pointer is over the image
    // itself, which shows that this part is clicked separately.
    const bool imageNormale = (OnImageClick || FMenuPopup) && !FEtat.Contains(FBIE_MouseOnImage);
    const EnumFBITypeImage type = imageNormale ? FBITI_Normal : AType;
    // CalculerTypeImage built the picture for FTypeImage, but the type drawn here can differ, when
    // busy or for a separate image, so it is made sure of first.
    ConstruireImageEtat(type);
    TQvPngImage *image = FImagesEtats[FButtonStates == bs6Etats ? type : FBITI_Normal].get();
    if (!image) return;
    image->Draw(ACanvas, PlaceImage(zone, image->GetWidth(), image->GetHeight()), 255);
    return;
  }
  if (GetEnabled() && FEtat.Contains(FBIE_MouseOnImage) &&
      (FDrawButtonFace || CaptionVisible() || FMenuPopup) && FCaractereEnfonce.Initialized())
    ACanvas.GetFont()->SetColor(FCaractereEnfonce.FontColor);
  if (FModeImage == ModeImageTroisPoints) {
    DessinerTroisPoints(ACanvas, zone, MettreALEchelleDPI(4, GetCurrentPPI()),
                        ACanvas.GetFont()->GetColor());
    return;
  }
  const bool enfonce = EstEnfonce() && FCaractereEnfonce.Initialized();
  // A copy: the colour and state set below serve this painting only and do not alter the stored
  // glyph.
  TypeInfoChar info = enfonce ? FCaractereEnfonce : FCaractere;
  if (!info.Initialized()) return;
  if (enfonce && info.SuperposClr == fcNone) info.SuperposClr = fcBaseColor;
  info.FontColor = ACanvas.GetFont()->GetColor();
  if (!GetEnabled())
    info.PictoState = efsDisabled;
  else if (AType == FBITI_Click || AType == FBITI_Down || AType == FBITI_DownMouseOn)
    info.PictoState = efsDown;
  else
    info.PictoState = efsNormal;
  // Bold is set or removed explicitly because the canvas font keeps its style from one drawing to
  // the next.
  TFontStyles style = ACanvas.GetFont()->GetStyle();
  if (FModeImage == ModeImageGlyvonGras)
    style.Include(fsBold);
  else
    style.Exclude(fsBold);
  ACanvas.GetFont()->SetStyle(style);
  TRect place;
  DessinerCaractereGlyvon(ACanvas, zone, info, place, clNone, taVerticalCenter, taCenter);
}

void TQvFlatBoutonImage::PeindreCaption(TCanvas &ACanvas, TColor ACouleurTexte) {
  if (!CaptionVisible()) return;
  // PeindreImage may have changed the canvas font's colour and weight, so the button's own font is
  // put back first.
  ACanvas.SetFont(*GetFont());
  ACanvas.GetFont()->SetColor(GetEnabled() ? ACouleurTexte : CouleurTexte(false));
  ACanvas.GetBrush()->SetStyle(bsClear);
  const TRect image = RectImage();
  int gauche, droite;
  MargesCotes(gauche, droite);
  const int marge = Marge();
  TRect zone;
  UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
  if (FCaptionLayout == ftlBottom) {
    zone = Rect(gauche, image.Bottom + marge, GetWidth() - droite, GetHeight() - marge);
    format |= DT_CENTER | DT_WORDBREAK;
  } else {
    const int ligne = HauteurBlocCaption();
    const int haut = (GetHeight() - ligne) / 2;
    if (FCaptionLayout == ftlRight) {
      // The text starts one margin after the image: in the 120 x 30 example at 96 DPI, from 26 + 3
      // = 29 to 120 - 2 = 118.
      zone = Rect(image.Right + marge, haut, GetWidth() - droite, haut + ligne);
      format |= DT_LEFT;
    } else {
      zone = Rect(gauche, haut, image.Left - marge, haut + ligne);
      format |= DT_RIGHT;
    }
    // DT_VCENTER works only together with DT_SINGLELINE; several lines rely on the zone, which is
    // already centred.
    format |= FCaptionLineCount == 1 ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
  }
  DrawText(ACanvas, GetCaption(), zone, format);
  ACanvas.GetBrush()->SetStyle(bsSolid);
}

void TQvFlatBoutonImage::Paint() {
  TCanvas &canvas = *GetCanvas();
  const EnumFBITypeImage type = FOccupe ? FBITI_Down : FTypeImage;
  TColor couleurTexte = FCaractere.FontColor;
  // Inverted colours write in white on the normal and disabled looks and in the face colour on the
  // others.
  if (FCouleurInversee)
    couleurTexte = type == FBITI_Normal || type == FBITI_Disabled ? clWhite : FFaceColor;
  canvas.GetFont()->SetColor(couleurTexte);
  PeindreFond(canvas, type, couleurTexte);
  // Read between the two calls: the background drawing may have changed the text colour, and the
  // image drawing may change it again for itself.
  const TColor couleurCaption = canvas.GetFont()->GetColor();
  PeindreImage(canvas, type);
  PeindreCaption(canvas, couleurCaption);
  if (Focused() && CadreFocusVisible() && !GetComponentState().Contains(csDesigning)) {
    canvas.GetBrush()->SetColor(clHighlight);
    canvas.FrameRect(RectFace());
  }
  // Comes last, so the owner's drawing lies over everything else.
  if (OnPaint) OnPaint(this);
}
