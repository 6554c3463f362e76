/*
 * Holds the French source texts of the grid's errors and of the error cell, and hands each out
 * through a function that loads its resource at the moment of the call. Callers never touch the
 * resource names, and no loaded text is kept here between two calls.
 */
#include "listgrid/grille/liste/TextesListe.h"

#include "platform/base/ResourceString.h"

RESOURCESTRING(VelmoListe_RS_SIndexOutOfRange, u"Index de grille hors limites");
RESOURCESTRING(VelmoListe_RS_STooManyDeleted, u"Trop de lignes ou colonnes supprimées");
RESOURCESTRING(VelmoListe_RS_SGridTooLarge, u"Grille trop grande pour l'opération");
RESOURCESTRING(VelmoListe_RS_IndiceHorsLimites, u"Indice de grille hors limites");

QString TexteIndexGrilleHorsLimites() {
  return LoadResString(VelmoListe_RS_SIndexOutOfRange);
}
QString TexteTropDeLignesSupprimees() {
  return LoadResString(VelmoListe_RS_STooManyDeleted);
}
QString TexteGrilleTropGrande() {
  return LoadResString(VelmoListe_RS_SGridTooLarge);
}
QString TexteIndiceGrilleHorsLimites() {
  return LoadResString(VelmoListe_RS_IndiceHorsLimites);
}

RESOURCESTRING(QvSkinListe_RS_ErrorLong, u"Erreur");
RESOURCESTRING(QvSkinListe_RS_ErrorShort, u"X");

QString TexteErreurLong() {
  return LoadResString(QvSkinListe_RS_ErrorLong);
}
QString TexteErreurCourt() {
  return LoadResString(QvSkinListe_RS_ErrorShort);
}
