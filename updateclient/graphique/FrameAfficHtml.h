// The page an update could not use, shown to the user: when the update service receives a page
// instead of the file it expected (as a rule a proxy's refusal), the update client shows that
// page in a resizable dialog under an explanation and the error line, so that the user or an
// administrator sees what the proxy answered. The page is shown as HTML text only: the viewer
// runs no script and fetches nothing (its pictures come only from the text itself), and a link
// is handed to the desktop only for http, https and mailto. Main thread only.
#pragma once
#include <QString>

#include "controls/fiches/QvSkinFrame.h"
#include "platform/base/ResourceString.h"

class TQvHTMLViewer;
class TQvLabel;

DECLARE_RESOURCESTRING(FrameAfficHtml_RS_Erreur);

class TFrameAfficHtml : public TQvSkinFrame {
 public:
  // 520 x 274: the two lines at the top, the page under them. Build it with CreerSkinFrame.
  explicit TFrameAfficHtml(TComponent *AOwner);

  void SetExplication(const QString &ATexte);
  // "Erreur :", a blank, then ATexte.
  void SetMessageErreur(const QString &ATexte);
  // The viewer takes the frame's alignment, then shows AHtml as its text.
  void SetHtml(const QString &AHtml);

  TQvLabel *ExplicationErreurComp = nullptr;
  TQvLabel *MessageErreurComp = nullptr;
  TQvHTMLViewer *HTMLViewer = nullptr;
};

// The dialog over the topmost visible form, captioned ATitre, with only its close button,
// resizable and sized to the frame; freed on every path. Turns the main loop.
void AfficherErreurHtmlMaj(const QString &ATitre, const QString &AExplication, const QString &AHtml,
                           const QString &AMessage);
