/*
 * Builds the name table of the icon font's glyphs and searches it from the first item, by code or
 * by name.
 */
#include "drawing/CodesGlyvon.h"

int TListeCodesGlyvon::IndexOfCode(TypeCodeChar ACode) const {
  for (int i = 0; i < Count(); ++i)
    if (FElements[i].Code == ACode) return i;
  return -1;
}

int TListeCodesGlyvon::IndexOfName(const QString &ANom) const {
  for (int i = 0; i < Count(); ++i)
    if (FElements[i].Nom == ANom) return i;
  return -1;
}

std::unique_ptr<TListeCodesGlyvon> ListeCodesGlyvon() {
  struct Glyphe {
    const char *nom;
    TypeCodeChar code;
  };
  // Expands the same entries that declare the header's constants, so names and codes cannot drift
  // apart.
  static constexpr Glyphe glyphes[] = {
#define GLYVON(nom, code) {#nom, code},
#include "drawing/CodesGlyvon.inc"
#undef GLYVON
  };
  QList<TElementCodeGlyvon> elements;
  elements.reserve(std::size(glyphes));
  for (const Glyphe &g : glyphes) elements.append({QString::fromLatin1(g.nom), g.code});
  return std::make_unique<TListeCodesGlyvon>(std::move(elements));
}
