// The process-wide factory slots of the HTML debuggers (the source editor and the tree view)
// that the HTML viewer offers when they are filled; nothing fills them here. Main thread only.
#pragma once
#include <functional>

#include <QString>

#include "platform/vcl/Geometrie.h"

class TComponent;
class TWinControl;

// Makes a debugger window for an HTML text (owned by AOwner).
using TFabriqueDebogueurHtml = std::function<TWinControl *(TComponent *AOwner)>;

TFabriqueDebogueurHtml &FabriqueDebogueurHtmlMemo();
TFabriqueDebogueurHtml &FabriqueDebogueurHtmlArbre();

// The source hook of the HTML viewer: shows an HTML text with a callback taking the edited text
// back (empty: the text is only shown), placed at RectangleFicheDebug. The source debugger fills
// it when it is registered.
using TApplicationSourceHtml = std::function<void(const QString &AHtml)>;
using TFabriqueSourceHtml =
    std::function<void(const QString &AHtml, const TApplicationSourceHtml &AOnApply)>;
TFabriqueSourceHtml &FabriqueSourceHtml();
// Where the debug windows were last left (empty: centred on the main form at first).
TRect &RectangleFicheDebug();
