// The glyphs of the icon font Glyvon by name: one constant per glyph, whose value is its code
// point, and the glyph name list the debug views use to name a code.
#pragma once
#include <QList>
#include <QString>

#include <memory>

// One UTF-16 code unit: the code point of a glyph of the icon font.
using TypeCodeChar = char16_t;

#define GLYVON(nom, code) inline constexpr TypeCodeChar nom = code;
#include "drawing/CodesGlyvon.inc"
#undef GLYVON

struct TElementCodeGlyvon {
  QString Nom;  // the constant's name, "C_icon_..."
  TypeCodeChar Code = 0;
};

// The glyph name list: the items in a fixed order, neither sorted nor checked for duplicates;
// a lookup takes the first item that matches.
class TListeCodesGlyvon {
 public:
  explicit TListeCodesGlyvon(QList<TElementCodeGlyvon> AElements)
      : FElements(std::move(AElements)) {}
  int Count() const { return static_cast<int>(FElements.size()); }
  const TElementCodeGlyvon &operator[](int AIndex) const { return FElements.at(AIndex); }
  // -1 when no item has that code or that name (names compared exactly).
  int IndexOfCode(TypeCodeChar ACode) const;
  int IndexOfName(const QString &ANom) const;

 private:
  QList<TElementCodeGlyvon> FElements;
};

// A new list of every glyph of the font (the caller owns it).
std::unique_ptr<TListeCodesGlyvon> ListeCodesGlyvon();
