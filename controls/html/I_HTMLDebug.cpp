/*
 * Each slot is a local static, made empty at the first call and returned by reference, so all
 * callers share one object.
 */
#include "controls/html/I_HTMLDebug.h"

TFabriqueDebogueurHtml &FabriqueDebogueurHtmlMemo() {
  static TFabriqueDebogueurHtml fabrique;
  return fabrique;
}

TFabriqueDebogueurHtml &FabriqueDebogueurHtmlArbre() {
  static TFabriqueDebogueurHtml fabrique;
  return fabrique;
}

TFabriqueSourceHtml &FabriqueSourceHtml() {
  static TFabriqueSourceHtml fabrique;
  return fabrique;
}

TRect &RectangleFicheDebug() {
  static TRect rectangle;
  return rectangle;
}
