#include "controls/patience/QvGaugeInfinie.h"

#include <optional>

#include <QPainter>

#include "controls/images/BitmapChangeColor.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Graphique.h"

void DessinerImageJauge(QImage &AImage, QRgb AFond, const QImage &ABande, int APosition,
                        int ANbImage, int ACarre, int AEspacement, QRgb ACouleur) {
  AImage.fill(AFond);
  QPainter p(&AImage);
  if (ABande.isNull()) {
    // Each square as the platform fills a rectangle one pixel larger without outline.
    for (int i = 0; i < ANbImage; ++i)
      p.fillRect(QRect(i * (ACarre + AEspacement) + APosition, 0, ACarre, ACarre),
                 QColor::fromRgba(ACouleur));
  } else {
    p.drawImage(APosition, 0, ABande);
  }
}

// ---- TAnimationThread ----

TAnimationThread::TAnimationThread(TQvGaugeInfinie &AJauge, int AMarge)
    : FJauge(AJauge),
      FMarge(AMarge),
      FPremiereEcheance(Horloge().Echeance(TQvGaugeInfinie::IntervalleImageMs)) {
  Position = FMarge - FJauge.FNbImage * (FMarge + LargeurCarre);
}

TAnimationThread::~TAnimationThread() {
  Terminer();
  WaitFor();
}

void TAnimationThread::Terminer() {
  {
    TVerrou verrou(FVeille);
    FArret = true;
  }
  FReveil.notify_all();
  Terminate();
}

bool TAnimationThread::Dormir(uint64_t AEcheance) {
  THorloge &horloge = Horloge();
  TVerrouUnique verrou(FVeille);
  while (!FArret && horloge.TickCount() < AEcheance)
    horloge.AttendreJusqua(verrou.Natif(), FReveil, AEcheance);
  return !FArret;
}

void TAnimationThread::Execute() {
  // Each deadline is taken before the last frame is handed over (the first one by the creator,
  // whatever time the thread takes to start), so that whoever sees a frame and then moves a
  // manual clock by one interval always gets exactly the next one.
  uint64_t echeance = FPremiereEcheance;
  while (Dormir(echeance)) {
    HWND cible = nullptr;
    {
      TVerrouRecursif section(FJauge.FSection);
      if (GetTerminated()) break;
      try {
        if (FJauge.RendreImage(*this)) cible = Wnd;
      } catch (...) {
        // A frame that fails is skipped; the next one tries again.
      }
      echeance = Horloge().Echeance(TQvGaugeInfinie::IntervalleImageMs);
    }
    // One message at a time: frames drawn while the control has not shown the last one only
    // replace the image.
    if (cible && !FJauge.FImageEnAttente.exchange(true) &&
        !PostMessage(cible, TQvGaugeInfinie::MessageImagePrete, 0, 0))
      FJauge.FImageEnAttente = false;
  }
}

// ---- TQvGaugeInfinie ----

TQvGaugeInfinie::TQvGaugeInfinie(TComponent *AOwner) : TCustomControl(AOwner) {
  FEspacement = MettreALEchelle(2);
  SetBounds(GetLeft(), GetTop(), 100, 20);
  FLargeur = GetWidth();
  SetCouleur(0x0000FF);
  SetCouleurFond(0xFFFFFF);
  FPicture = std::make_unique<TBitmap>();
  TQvPngImage png;
  png.LoadFromResourceName(QStringLiteral("ImageJaugeInfinie"));
  png.InitTransparentBitmap(*FPicture, CouleurTransparente);
  FPicture->OnChange = [this](TGraphic *) { ConstruireBande(); };
  ConstruireBande();
  // Last, so that a failure above leaves no thread behind: paused from the start.
  FSection.lock();
  FPause = 1;
  FThread = std::make_unique<TAnimationThread>(*this, FEspacement);
  FThread->Start();
}

TQvGaugeInfinie::~TQvGaugeInfinie() {
  if (FThread && !FThread->GetTerminated()) {
    FThread->Terminer();
    if (FPause > 0) {
      FPause = 0;
      FSection.unlock();
    }
    FThread->WaitFor();
  }
  FThread.reset();
  FPicture.reset();
}

// The main thread keeps the section from Arreter to Demarrer, across calls, which the analysis does
// not follow: FPause says whether it holds it.
void TQvGaugeInfinie::Demarrer() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  if (!FThread || FPause == 0) return;
  // The window is the control's widget, which exists all along: reading it only marks it made.
  FThread->Wnd = GetHandle();
  FThread->HauteurCarre = FThread->LargeurCarre = GetHeight() - 2 * FEspacement;
  FLargeur = GetWidth();
  FPause = 0;
  FSection.unlock();
}

void TQvGaugeInfinie::Arreter() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  if (!FThread || FPause > 0) return;
  FSection.lock();  // waits for the frame in progress
  FPause = 1;
  FThread->Position = FEspacement;
  FThread->Wnd = nullptr;
  FImageValide = false;
  Invalidate();
}

bool TQvGaugeInfinie::EnMarche() const {
  TVerrouRecursif section(FSection);
  return FThread && FPause == 0;
}

int TQvGaugeInfinie::GetPositionAnimation() const {
  TVerrouRecursif section(FSection);
  return FThread ? FThread->Position : 0;
}

void TQvGaugeInfinie::SetCouleurFond(TColor AValeur) {
  TVerrouRecursif section(FSection);
  FCouleurFond = AValeur;
  FFondRgb = CouleurQt(AValeur).rgba();
  Invalidate();
}

void TQvGaugeInfinie::SetNbImage(int AValeur) {
  TVerrouRecursif section(FSection);
  if (AValeur == FNbImage) return;
  FNbImage = std::max(AValeur, 0);
  ConstruireBande();
}

void TQvGaugeInfinie::SetCouleur(TColor AValeur) {
  TVerrouRecursif section(FSection);
  const bool change = AValeur != FCouleur;
  FCouleur = AValeur;
  FCouleurRgb = CouleurQt(AValeur).rgba();
  if (change && FChangeCouleurPicture && FPicture && !FPicture->GetEmpty()) RecolorerPicture();
}

void TQvGaugeInfinie::SetChangeCouleurPicture(bool AValeur) {
  TVerrouRecursif section(FSection);
  const bool change = AValeur != FChangeCouleurPicture;
  FChangeCouleurPicture = AValeur;
  if (change && FPicture && !FPicture->GetEmpty()) RecolorerPicture();
}

void TQvGaugeInfinie::RecolorerPicture() {
  const TColor dominante = TUtilitairesCouleur::CouleurDominante(*FPicture);
  const TColor cible = static_cast<TColor>(ColorToRGB(FCouleur));
  if (dominante == cible) return;
  TBitmapChangeColor changeur;
  changeur.AjouterCouleursEnCorrespondance(dominante, cible);
  changeur.ChangeImage(*FPicture);
  ConstruireBande();
}

void TQvGaugeInfinie::ConstruireBande() {
  TVerrouRecursif section(FSection);
  if (!FPicture || FPicture->GetEmpty() || FNbImage <= 0) {
    FBande = QImage();
    return;
  }
  const int carre = GetHeight() - 2 * FEspacement;
  if (carre <= 0) {
    FBande = QImage();
    return;
  }
  const int largeur = carre * FNbImage + FEspacement * (FNbImage - 1);
  QImage bande(largeur, carre, QImage::Format_ARGB32);
  bande.fill(Qt::white);
  {
    const QImage picture = FPicture->ImageADessiner();
    QPainter p(&bande);
    for (int i = 0; i < FNbImage; ++i)
      p.drawImage(QRect(i * (carre + FEspacement), 0, carre, carre), picture);
  }
  // What is left of the key colour is not drawn.
  const QRgb cle = CouleurQt(CouleurTransparente).rgb();
  for (int y = 0; y < bande.height(); ++y) {
    auto *ligne = reinterpret_cast<QRgb *>(bande.scanLine(y));
    for (int x = 0; x < largeur; ++x)
      if (ligne[x] == cle) ligne[x] = 0;
  }
  FBande = bande.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect TQvGaugeInfinie::RectangleAnimation() const {
  return QRect(FEspacement, FEspacement, FImage.width(), FImage.height());
}

bool TQvGaugeInfinie::RendreImage(TAnimationThread &AThread) {
  const int marge = FEspacement;
  AThread.Position += marge / 2;
  bool rendue = false;
  const int largeur = FLargeur - 2 * marge;
  const int hauteur = AThread.HauteurCarre;
  if (AThread.Wnd && largeur > 0 && hauteur > 0) {
    if (FImage.width() != largeur || FImage.height() != hauteur)
      FImage = QImage(largeur, hauteur, QImage::Format_ARGB32_Premultiplied);
    DessinerImageJauge(FImage, FFondRgb, FBande, AThread.Position, FNbImage, AThread.LargeurCarre,
                       marge, FCouleurRgb);
    FImageValide = true;
    rendue = true;
  }
  if (AThread.Position >= FLargeur - marge)
    AThread.Position = marge - FNbImage * (marge + AThread.LargeurCarre);
  return rendue;
}

void TQvGaugeInfinie::Paint() {
  TVerrouRecursif section(FSection);
  // A box that cannot be painted now is painted by the next paint.
  AppelSansException([&] {
    TCanvas &canvas = *GetCanvas();
    canvas.GetPen()->SetStyle(psSolid);
    canvas.GetPen()->SetColor(JeuCouleursNeutre.CouleurMoyen);
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.GetBrush()->SetColor(FCouleurFond);
    const TRect r = GetClientRect();
    canvas.Rectangle(r);
    const int l = r.Width();
    const int h = r.Height();
    const TPoint coins[4][2] = {{{1, 1}, {2, 2}},
                                {{1, h - 2}, {2, h - 1}},
                                {{l - 2, 1}, {l - 1, 2}},
                                {{l - 2, h - 2}, {l - 1, h - 1}}};
    for (const auto &trait : coins) {
      canvas.MoveTo(trait[0].X, trait[0].Y);
      canvas.LineTo(trait[1].X, trait[1].Y);
    }
    if (FImageValide) DessinerImageQt(canvas, TRect(RectangleAnimation()), FImage, 255);
  });
}

void TQvGaugeInfinie::WndProc(TMessage &Message) {
  std::optional<TVerrouRecursif> section;
  if (FThread && !FThread->GetTerminated()) section.emplace(FSection);
  if (Message.Msg == MessageImagePrete) {
    FImageEnAttente = false;
    if (FImageValide) InvalidateRect(TRect(RectangleAnimation()));
    return;
  }
  TCustomControl::WndProc(Message);
  if (Message.Msg == CM_SHOWINGCHANGED && FStartAuto) {
    if (GetShowing())
      Demarrer();
    else
      Arreter();
  }
}

void TQvGaugeInfinie::DestroyWnd() {
  if (EnMarche()) Arreter();
  TCustomControl::DestroyWnd();
}

void TQvGaugeInfinie::Resize() {
  {
    TVerrouRecursif section(FSection);
    const bool hauteurChangee = FBande.isNull() || FBande.height() != GetHeight() - 2 * FEspacement;
    FLargeur = GetWidth();
    if (hauteurChangee && FPicture) ConstruireBande();
  }
  TCustomControl::Resize();
}
