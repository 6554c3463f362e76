/*
 * Carries the parts of TGraphic that do not depend on the image format. Files and compiled-in
 * resources are opened as devices and handed to the virtual LoadFromStream or SaveToStream, where
 * the derived class does the decoding or encoding. A separate helper paints a decoded QImage
 * through the canvas's painter.
 */
#include "platform/vcl/graphique/Graphique.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Canvas.h"

RESOURCESTRING(Graphics_RS_OuvertureImpossible_SS, u"Impossible d'ouvrir le fichier \"%s\". %s");
RESOURCESTRING(Graphics_RS_CreationImpossible_SS, u"Impossible de créer le fichier \"%s\". %s");

void TGraphic::SetTransparent(bool AValue) {
  if (AValue == FTransparent) return;
  FTransparent = AValue;
  Changed();
}

void TGraphic::LoadFromFile(const QString &AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(Format(Graphics_RS_OuvertureImpossible_SS, AFileName, f.errorString()));
  LoadFromStream(f);
}

void TGraphic::SaveToFile(const QString &AFileName) const {
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(Format(Graphics_RS_CreationImpossible_SS, AFileName, f.errorString()));
  SaveToStream(f);
  // QFile buffers writes, so a full disk may show only here; the destructor's close could not
  // report it.
  if (!f.flush())
    throw EWriteError(Format(Graphics_RS_CreationImpossible_SS, AFileName, f.errorString()));
}

void TGraphic::LoadFromResourceName(const QString &AName) {
  // The virtual call lets a derived class choose the resource type searched.
  TResourceStream flux(AName, TypeRessource());
  LoadFromStream(flux);
}

QString TGraphic::TypeRessource() const {
  return RT_RCDATA;
}

void DessinerImageQt(TCanvas &ACanvas, const TRect &ARect, const QImage &AImage, uint8_t AOpacity) {
  QPainter *p = ACanvas.PeintrePret();
  if (!p || AImage.isNull() || ARect.IsEmpty()) return;
  p->save();
  // Maps 0..255 to Qt's 0..1: 128 gives about 0.5.
  p->setOpacity(AOpacity / 255.0);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), AImage);
  p->restore();
}
