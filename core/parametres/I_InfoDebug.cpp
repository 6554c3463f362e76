/*
 * Gathers debug texts by kind, fills the list of debug commands and formats rectangles and errors
 * for display.
 */
#include "core/parametres/I_InfoDebug.h"

#include <QRect>

#include "platform/base/Format.h"

void TypeDicoDebug::AppendOrSetValueDbg(TypeDebugGenerique ADbg, const QString &AValue) {
  // try_emplace leaves an existing text untouched, so the new one can be appended to it.
  const auto [it, ajoute] = try_emplace(ADbg, AValue);
  if (!ajoute) it->second += QStringLiteral("<br>") + AValue;
}

void TypeDicoDebug::MergeAndFreeDico(std::unique_ptr<TypeDicoDebug> &ANew) {
  if (!ANew) return;
  for (const auto &[genre, texte] : *ANew) AppendOrSetValueDbg(genre, texte);
  ANew.reset();
}

void TDbgCommandList::AddCommand(const QString &AName, TDbgCommand::TCmdProc AExecute, int ATag,
                                 QObject *AData) {
  // Event stays empty, and AData is kept as a bare pointer that the list never deletes.
  push_back(TDbgCommand{AName, std::move(AExecute), {}, ATag, AData});
}

QString RectangleEnChaine(const QRect &ARect) {
  // Left plus width, because QRect's right() is one less: left 10 and width 30 give 40, not 39.
  return Format(QStringLiteral("(%d,%d) (%d,%d)"), ARect.left(), ARect.top(),
                ARect.left() + ARect.width(), ARect.top() + ARect.height());
}

QString HtmlErreurDebug(const QString &AText) {
  return Format(QStringLiteral("<div style=\"color: red; font-weight: bold;\">%s</div>"), AText);
}
