// The process-wide factory slots of the HTML debuggers (the source editor and the tree view)
// that the HTML viewer offers when they are filled; nothing fills them here. Main thread only.
#pragma once
#include <functional>

class TComponent;
class TWinControl;

// Makes a debugger window for an HTML text (owned by AOwner).
using TFabriqueDebogueurHtml = std::function<TWinControl *(TComponent *AOwner)>;

TFabriqueDebogueurHtml &FabriqueDebogueurHtmlMemo();
TFabriqueDebogueurHtml &FabriqueDebogueurHtmlArbre();
