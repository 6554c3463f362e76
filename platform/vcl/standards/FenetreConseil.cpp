#include "platform/vcl/standards/FenetreConseil.h"

#include <QWidget>


void PreparerSurgissante(TWinControl &AControl) {
  QWidget *w = AControl.GetWidget();
  w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                    Qt::WindowDoesNotAcceptFocus);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_X11DoNotAcceptFocus);
}
