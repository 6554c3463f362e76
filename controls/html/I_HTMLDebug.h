// The process-wide factory slots of the HTML debuggers (the source editor and the tree view)
// that the HTML viewer offers when they are filled, and what the source editor offers to its
// suggestion list and to its users (IHTMLMemoDebug). Main thread only.
#pragma once
#include <functional>

#include <QString>

#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

class TComponent;
class TWinControl;

// Makes a debugger window for an HTML text (owned by AOwner).
using TFabriqueDebogueurHtml = std::function<TWinControl *(TComponent *AOwner)>;

TFabriqueDebogueurHtml &FabriqueDebogueurHtmlMemo();
TFabriqueDebogueurHtml &FabriqueDebogueurHtmlArbre();

// The source hook of the HTML viewer: shows an HTML text with a callback taking the edited text
// back (empty: the text is only shown), placed at RectangleFicheDebug. The source debugger fills
// it at the application's start-up.
using TApplicationSourceHtml = std::function<void(const QString &AHtml)>;
using TFabriqueSourceHtml =
    std::function<void(const QString &AHtml, const TApplicationSourceHtml &AOnApply)>;
TFabriqueSourceHtml &FabriqueSourceHtml();
// Where the debug windows were last left (empty: centred on the main form at first).
TRect &RectangleFicheDebug();

// The HTML source editor (QvHTMLMemoDebug.h).
struct IHTMLMemoDebug : IInterface {
  DECLARE_IID(IInterface, "{9B870640-D837-4F84-99FE-58C6053ABB33}");
  // Puts the chosen suggestion in place of the word being completed.
  virtual void InsererSuggestion(const QString &AText) = 0;
  // Edits AHtml in a modal window placed at ARect (empty: centred on the main form), which
  // receives the window's last bounds; AOnApply (may be empty) takes the edited text. True when
  // the window was left with OK. Turns the main loop.
  virtual bool EditerSourceHtml(const QString &AHtml, TRect &ARect,
                                const TApplicationSourceHtml &AOnApply) = 0;
};
