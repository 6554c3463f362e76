/*
 * Gives text access to the clipboard through one shared object that holds no data of its own.
 */
#include "platform/vcl/classes/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
QClipboard *PressePapiers() {
  // The cast gives null without an application or with a console one; reads then answer empty text
  // or false, and writes do nothing.
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
             ? QGuiApplication::clipboard()
             : nullptr;
}
}  // namespace

QString TClipboard::GetAsText() const {
  QClipboard *c = PressePapiers();
  return c ? c->text() : QString();
}

void TClipboard::SetAsText(const QString &AValeur) {
  if (QClipboard *c = PressePapiers()) c->setText(AValeur);
}

bool TClipboard::HasText() const {
  QClipboard *c = PressePapiers();
  const QMimeData *d = c ? c->mimeData() : nullptr;
  return d && d->hasText();
}

void TClipboard::Clear() {
  if (QClipboard *c = PressePapiers()) c->clear();
}

TClipboard *Clipboard() {
  static TClipboard presse;
  return &presse;
}
