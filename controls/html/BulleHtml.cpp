/*
 * Shows HTML hints through an HTML document and leaves plain ones to the base window. CalcHintRect
 * measures, ActivateHint records which kind is shown, and Paint draws accordingly. Preparer serves
 * the first two and keeps the prepared document between them.
 */
#include "controls/html/BulleHtml.h"

#include <algorithm>

#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {
constexpr int LargeurDefautBulle = 300;
constexpr int HauteurMaxBulle = 4096;
constexpr int MargeBulle = 2;

// HTML hints anywhere in the program are drawn by this window once the application starts.
[[maybe_unused]] const bool GBulleHtmlChainee = (ChainerInitProc(&InstallerBulleHtml), true);
}  // namespace

THintWindowHtml::THintWindowHtml(TComponent *AOwner)
    : THintWindow(AOwner), FDocument(std::make_unique<THtmlDocument>()) {}

THintWindowHtml::~THintWindowHtml() = default;

bool THintWindowHtml::Preparer(const QString &AHint, int &ALargeur) {
  if (!EstTexteHtml(AHint)) return false;
  const QString source = EnleverMarqueurHtml(AHint, ALargeur, ALargeur);
  // The same text is not prepared again when ActivateHint follows CalcHintRect; a document that is
  // not ready is tried again.
  if (source != FSource || !FDocument->DocumentReady()) {
    FSource = source;
    FDocument->SetHTMLString(source);
    FDocument->PrepareDocument();
  }
  return FDocument->DocumentReady();
}

TRect THintWindowHtml::CalcHintRect(int AMaxWidth, const QString &AHint, void *AData) {
  int largeur = LargeurDefautBulle;
  if (!Preparer(AHint, largeur)) return THintWindow::CalcHintRect(AMaxWidth, AHint, AData);
  // A zero or negative AMaxWidth sets no limit.
  if (AMaxWidth > 0) largeur = std::min(largeur, AMaxWidth);
  // The bitmap only lends a canvas: doCalcSize asks for the size, so one pixel is enough.
  TBitmap mesure(1, 1);
  // Measured at the DPI the hint paints at.
  mesure.GetCanvas()->GetFont()->SetPixelsPerInch(GetCurrentPPI());
  TypeDrawErrors erreurs;
  const TRect r = FDocument->Draw(*mesure.GetCanvas(), TRect(0, 0, largeur, HauteurMaxBulle),
                                  TypeDrawOptions{doCalcSize}, erreurs);
  // The margin counts on both sides: a document measured at 180 by 40 gives a window of 184 by 44.
  // Paint takes the same margin off again.
  return TRect(0, 0, std::min(largeur, r.Right) + 2 * MargeBulle,
               std::min(HauteurMaxBulle, r.Bottom) + 2 * MargeBulle);
}

void THintWindowHtml::ActivateHint(const TRect &ARect, const QString &AHint) {
  int largeur = LargeurDefautBulle;
  // Set before the base call, because Paint chooses its drawing by FHtml.
  FHtml = Preparer(AHint, largeur);
  THintWindow::ActivateHint(ARect, AHint);
}

void THintWindowHtml::Paint() {
  if (!FHtml) {
    THintWindow::Paint();
    return;
  }
  TCanvas *c = GetCanvas();
  c->GetBrush()->SetColor(GetColor());
  c->FillRect(GetClientRect());
  TRect r = GetClientRect();
  r.Inflate(-MargeBulle, -MargeBulle);
  FDocument->SetColorBack(GetColor());
  TypeDrawErrors erreurs;
  FDocument->Draw(*c, r, TypeDrawOptions(), erreurs);
}

void InstallerBulleHtml() {
  // Without an Application object nothing is installed. The windows are made without an owner, so
  // whoever calls the factory must see to their release.
  if (Application) Application->HintWindowClass = [] { return new THintWindowHtml(nullptr); };
}
