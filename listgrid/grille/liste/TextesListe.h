// The messages of the grid's errors, through the translation layer.
#pragma once
#include <QString>

QString TexteIndexGrilleHorsLimites();
QString TexteTropDeLignesSupprimees();
QString TexteGrilleTropGrande();
QString TexteIndiceGrilleHorsLimites();
