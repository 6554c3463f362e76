// The messages of the grid's errors, through the translation layer.
#pragma once
#include <QString>

QString TexteIndexGrilleHorsLimites();
QString TexteTropDeLignesSupprimees();
QString TexteGrilleTropGrande();
QString TexteIndiceGrilleHorsLimites();
// The error cell's word and its short form for a narrow cell.
QString TexteErreurLong();
QString TexteErreurCourt();
