// The owner's side of a copy: the text on the clipboard and its message over the grid.
#include <QChar>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/classes/Clipbrd.h"

void TQvCustomSkinListe::CopierTexteAvecMessage(const QString &ATexte, const QString &AMessage,
                                                int AGlyphe) {
  if (ATexte.isEmpty()) return;
  Clipboard()->SetAsText(ATexte);
  // The icon-font glyph leads the message, as the toast draws it in the program's icon font.
  QString message = QString(QChar(static_cast<char16_t>(AGlyphe)));
  message += QLatin1Char(' ');
  message += AMessage;
  if (FGrille) FGrille->AfficherToastGrille(0, message);
}
