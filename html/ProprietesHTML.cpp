// What the nodes of THtmlDocument take from their attributes, their styles and their ancestors.
#include <QBuffer>

#include <algorithm>
#include <cmath>

#include "core/donnees/FragmentSgml.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "html/QvDrawHTML.h"

namespace {
// Truncates toward zero, then clamps: 13.9 gives 13. NaN is caught first because clamp would let
// it through and its conversion to int is undefined.
int Borner(double AValeur) {
  if (std::isnan(AValeur)) return 0;
  return static_cast<int>(
      std::clamp(std::trunc(AValeur), double(-LimiteValeurHtml), double(LimiteValeurHtml)));
}

// A number of a style: its leading integer (held within the bounds) and the unit after its last
// digit.
struct TNombreHtml {
  bool Lu = false;
  int Valeur = 0;
  // Stays puNotDefined both for a bare number and for a unit that LireNombre does not know, such
  // as "em".
  TypeParamUnit Unite = puNotDefined;
};

// Value and unit are looked for from opposite ends: "1.5pt" gives 1, the digits before the point,
// and "pt", the text after the 5. The number must begin at the first character or right after a
// minus sign; a leading space or plus sign leaves Lu false.
TNombreHtml LireNombre(QStringView ATexte) {
  TNombreHtml r;
  qsizetype i = 0;
  bool negatif = false;
  if (i < ATexte.size() && ATexte[i] == u'-') {
    negatif = true;
    ++i;
  }
  int64_t v = 0;
  const qsizetype debut = i;
  while (i < ATexte.size() && ATexte[i] >= u'0' && ATexte[i] <= u'9') {
    // Clamping at each digit, not after the loop, keeps a very long run of digits from overflowing
    // v.
    v = std::min<int64_t>(v * 10 + (ATexte[i].unicode() - u'0'), LimiteValeurHtml);
    ++i;
  }
  // Without a digit, as in "auto" or a lone "-", the result stays unread and Valeur stays 0, which
  // some callers use without testing Lu.
  if (i == debut) return r;
  r.Lu = true;
  r.Valeur = static_cast<int>(negatif ? -v : v);
  qsizetype dernierChiffre = -1;
  for (qsizetype k = ATexte.size() - 1; k >= 0; --k) {
    if (ATexte[k] >= u'0' && ATexte[k] <= u'9') {
      dernierChiffre = k;
      break;
    }
  }
  const QStringView unite = ATexte.mid(dernierChiffre + 1).trimmed();
  if (unite == u"pt")
    r.Unite = puPt;
  else if (unite == u"px")
    r.Unite = puPx;
  else if (unite == u"%")
    r.Unite = puPerCent;
  return r;
}

// A length in pixels at the canvas ratio; a bare number counts as pixels when ANuAccepte.
bool LireLongueur(const TNombreHtml &ANombre, double ARatio, bool ANuAccepte, int &APixels) {
  if (!ANombre.Lu) return false;
  switch (ANombre.Unite) {
    case puPt:
      // A point is 1/72 inch and a pixel 1/96: at ratio 1, 12pt gives 12 * 96 / 72 = 16 pixels.
      APixels = Borner(ANombre.Valeur * ARatio * 96 / 72);
      return true;
    case puPx:
      APixels = Borner(ANombre.Valeur * ARatio);
      return true;
    case puNotDefined:
      if (!ANuAccepte) return false;
      // A bare number is taken as it stands, without the ratio.
      APixels = ANombre.Valeur;
      return true;
    default:
      // A percentage is no length here, so callers that accept one test for puPerCent before
      // calling.
      return false;
  }
}

QStringList Jetons(const QString &ATexte) {
  // Empty parts are skipped, so each token has at least one character; AppliquerBordure reads the
  // first one without a test.
  return ATexte.split(u' ', Qt::SkipEmptyParts);
}

// The sides a property of one side names.
TypeBorder CoteDe(int ADecalage) {
  // left, top, right, bottom in the property lists
  static constexpr TypeBorder Cotes[] = {bLeft, bTop, bRight, bBottom};
  // ADecalage must lie between 0 and 3: callers get it by subtracting the first enumerator of a
  // group of four from the property.
  return Cotes[ADecalage];
}

template <size_t N, class E>
void LireMotCle(const std::array<const char16_t *, N> &ATable, const QString &AValeur, E &AChamp) {
  // The index in the table is cast straight to the enumeration, so both must keep the same order.
  // A word that is not in the table leaves the field as it was.
  const int i = IndexTexteHtml(ATable, AValeur);
  if (i >= 0) AChamp = static_cast<E>(i);
}

// The sign is dropped and a text without a number counts as 0: "-3" gives 3, "abc" gives 0.
int ValeurAbsolue(const QString &AValeur) {
  const TNombreHtml n = LireNombre(AValeur);
  return n.Lu ? std::abs(n.Valeur) : 0;
}
}  // namespace

// --- attributes -------------------------------------------------------------------------------

void THtmlContent::ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur) {
  NoterChangementStyle();
  switch (AAttribut) {
    case ahId:
      RaresModifiables().FId = AValeur;
      break;
    case ahTObject: {
      bool ok = false;
      // The number is read in hexadecimal, as NumeroNoeudHtml's is meant to be written. A text
      // that does not parse becomes 0, which ObjetNoeudHtml resolves to null.
      const uint64_t v = AValeur.toULongLong(&ok, 16);
      RaresModifiables().FNodeData = ok ? v : 0;
      break;
    }
    case ahBorder: {
      const TNombreHtml n = LireNombre(AValeur);
      // Zero, a negative number or no number leaves the present border alone; it does not remove
      // it. A positive one sets width, style and colour together on the four sides.
      if (n.Lu && n.Valeur > 0) {
        FBorderPixels.fill(Borner(n.Valeur * CanvasRatio()));
        FBorderStyles.fill(psSolid);
        RaresModifiables().FBorderColors.fill(CouleurBordure());
      }
      break;
    }
    case ahTitle:
      RaresModifiables().FTitle = AValeur;
      break;
    case ahClass:
      RaresModifiables().FNodeClass = AValeur;
      // The class name is stored before the handler runs, so the handler can already read it from
      // the node.
      if (FDocument && FDocument->OnDecodeClass) FDocument->OnDecodeClass(AValeur, this);
      break;
    case ahOnClick:
      RaresModifiables().FOnClick = AValeur;
      break;
    case ahOnMouseOver:
      RaresModifiables().FOnMouseOver = AValeur;
      break;
    case ahOnMouseOut:
      RaresModifiables().FOnMouseOut = AValeur;
      break;
    case ahHidden:
      FHidden = true;
      break;
    case ahOverrideFtSize:
      FOverrideFtSize = true;
      break;
    case ahTag: {
      bool ok = false;
      // Unlike "tobject", the tag is decimal and may be negative; a text that does not parse gives
      // 0.
      const qlonglong v = AValeur.toLongLong(&ok);
      RaresModifiables().FNodeTag = ok ? v : 0;
      break;
    }
    case ahResourceId:
      RaresModifiables().FResourceName = AValeur;
      break;
    default:
      break;
  }
}

// The common attributes are applied first, then those of blocks. Each switch ignores what it does
// not know, so an attribute may be handled by both.
void THtmlBlock::ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur) {
  THtmlContent::ApplyAttribute(AAttribut, AValeur);
  switch (AAttribut) {
    case ahType:
      // The same attribute is looked up in the word table of the list's kind; on other blocks it
      // does nothing.
      if (FBlockType == hbUl)
        LireMotCle(TexteUlAttribute, AValeur, FUlType);
      else if (FBlockType == hbOl)
        LireMotCle(TexteOlAttribute, AValeur, FOlType);
      break;
    case ahRowSpan:
    case ahColSpan: {
      // A span of 0 or 1 is stored as 0, so 0 is the one value for a cell that spans nothing more
      // than itself; "3" is stored as 3.
      const int v = ValeurAbsolue(AValeur);
      (AAttribut == ahRowSpan ? FRowSpan : FColSpan) = v <= 1 ? 0 : v;
      break;
    }
    case ahCellPadding:
      FCellPadding = ValeurAbsolue(AValeur);
      break;
    default:
      break;
  }
}

// As for blocks, the base class goes first. An attribute handled on both levels, such as ahClass
// or ahResourceId, has therefore already stored its text when the switch below acts on it.
void THtmlInLine::ApplyAttribute(TypeAttributHtml AAttribut, const QString &AValeur) {
  THtmlContent::ApplyAttribute(AAttribut, AValeur);
  switch (AAttribut) {
    case ahHref:
      if (FInLineType != hiA) break;
      FURL = DesechapperSgml(AValeur, false);
      if (!FURL.isEmpty()) {
        // The link takes the style of the FUrlType known so far; a class attribute read later
        // calls StyleLienHtml again with its own type. The colour for a target starting with "#"
        // is set after this call because the call is handed the same colour field.
        StyleLienHtml(FUrlType, FFontStyles, FColors[fcsFont]);
        if (FURL.startsWith(u'#')) FColors[fcsFont] = CouleurTexteInactifDocument();
      }
      break;
    case ahClass:
      if (FInLineType != hiA) break;
      // On a link the class also selects the kind of URL, on top of being kept as the node's class
      // by the base method.
      FUrlType = TypeUrlDepuisTexte(AValeur);
      StyleLienHtml(FUrlType, FFontStyles, FColors[fcsFont]);
      break;
    case ahType:
      if (FInLineType != hiInput) break;
      if (const int i = IndexTexteHtml(TexteInputAttribute, AValeur.toLower()); i >= 0) {
        FInputType = static_cast<TypeInputAttribute>(i);
        // A recognised input type aligns the node to the right only while no alignment has been
        // set, so one given earlier is kept.
        if (FHAlign == haInherit) FHAlign = haRight;
      }
      break;
    case ahValue:
      RaresModifiables().FValue = AValeur;
      break;
    case ahName:
      RaresModifiables().FName = AValeur;
      break;
    case ahChecked:
      FChecked = true;
      break;
    case ahDisabled:
      FDisabled = true;
      break;
    case ahDown:
      FDown = true;
      break;
    case ahReadOnly:
      FReadOnly = true;
      break;
    case ahRows:
      RaresModifiables().FRows = ValeurAbsolue(AValeur);
      break;
    case ahCols:
      RaresModifiables().FCols = ValeurAbsolue(AValeur);
      break;
    case ahMaxLength:
      RaresModifiables().FMaxLength = ValeurAbsolue(AValeur);
      break;
    case ahSize:
      RaresModifiables().FSize = ValeurAbsolue(AValeur);
      break;
    case ahSrc:
      if (FInLineType == hiImg) DecoderImageSrc(AValeur);
      break;
    case ahResourceId:
      // The base method has only kept the name; the picture itself is loaded here, for images
      // alone.
      if (FInLineType == hiImg) ChargerImageRessource(AValeur);
      break;
    case ahGlyvonCode:
      // Only the first UTF-16 unit of the text counts; an empty text gives code 0.
      RaresModifiables().FInfoChar.FCodeChar = AValeur.isEmpty() ? 0 : AValeur[0].unicode();
      break;
    case ahGlyvonSup:
      LireSuperpositionGlyvon(AValeur, RaresModifiables().FInfoChar.FSuperposition);
      break;
    case ahGlyvonSupClr:
      LireCouleurGlyvon(AValeur, RaresModifiables().FInfoChar.SuperposClr);
      break;
    case ahGlyvonSupTxt:
      RaresModifiables().FInfoChar.FSuperpositionText = AValeur;
      break;
    default:
      break;
  }
}

// Takes a picture embedded in the attribute's text: the prefix that matches chooses the reader,
// and what follows it is decoded from base64. A source with no known prefix, such as a file path,
// leaves the node unchanged.
void THtmlInLine::DecoderImageSrc(const QString &AValeur) {
  QString src = AValeur;
  // Line breaks go first, since one inside the prefix would defeat the comparison below.
  src.remove(u'\r');
  src.remove(u'\n');
  int format = -1;
  for (size_t i = 0; i < PrefixesImageHtml.size(); ++i) {
    if (src.startsWith(QStringView(PrefixesImageHtml[i]))) {
      format = static_cast<int>(i);
      break;
    }
  }
  if (format < 0) return;
  const QByteArray octets = QByteArray::fromBase64(
      src.mid(qsizetype(std::char_traits<char16_t>::length(PrefixesImageHtml[format]))).toLatin1());
  // Every picture goes through the image readers (and their allocation limit); metafiles have
  // no reader here and are dropped like any picture that fails to load.
  QBuffer flux;
  flux.setData(octets);
  if (!flux.open(QIODevice::ReadOnly)) return;
  try {
    // The index in PrefixesImageHtml chooses the reader: 4 is loaded as a TBitmap, lower ones as a
    // TWICImage, and higher ones match neither branch. Reordering that table changes which reader
    // is used.
    if (format == 4) {
      auto b = std::make_unique<TBitmap>();
      b->LoadFromStream(flux);
      b->SetTransparent(true);
      // The picture moves into the node only once it is loaded and has a size; if the reader
      // throws, the local pointer frees it and the node keeps what it had.
      if (b->GetWidth() > 0 && b->GetHeight() > 0) RaresModifiables().FBitmap = std::move(b);
    } else if (format < 4) {
      auto w = std::make_unique<TWICImage>();
      w->LoadFromStream(flux);
      if (w->GetWidth() > 0 && w->GetHeight() > 0) RaresModifiables().FWicImage = std::move(w);
    }
  } catch (const std::exception &) {
    // A picture that fails to load is dropped; the node then takes no room.
  }
}

// --- styles -----------------------------------------------------------------------------------

namespace {
// "border" and "outline" and their one-side forms: width, style and colour in any order.
void AppliquerBordure(const QString &AValeur, double ARatio, bool AUnCote, int32_t &ALargeur,
                      TPenStyle &AStyle, TColor &ACouleur) {
  // Three passes give each token one role: the first that starts with a digit is the width, the
  // first other one that reads as a style is the style, and the first remaining one that reads as
  // a colour is the colour. At ratio 1, "solid 2px red" and "2px red solid" both give 2, solid and
  // red.
  const QStringList jetons = Jetons(AValeur);
  int iLargeur = -1;
  for (int i = 0; i < jetons.size(); ++i) {
    if (jetons[i][0].isDigit()) {
      iLargeur = i;
      break;
    }
  }
  // Without a width, as in "none", the form for all sides clears the border, while the form for
  // one side returns with that side untouched.
  if (iLargeur < 0) {
    if (AUnCote) return;
    ALargeur = 0;
    AStyle = psClear;
    ACouleur = clNone;
    return;
  }
  int largeur = 0;
  // The width needs "px" or "pt". When it is refused, the form for all sides falls back to 0 and
  // the form for one side keeps its former width; style and colour are still set below.
  if (!LireLongueur(LireNombre(jetons[iLargeur]), ARatio, false, largeur)) {
    if (!AUnCote) ALargeur = 0;
  } else {
    ALargeur = largeur;
  }
  int iStyle = -1;
  TPenStyle style = psSolid;
  for (int i = 0; i < jetons.size(); ++i) {
    if (i != iLargeur && LireStyleBordure(jetons[i], style)) {
      iStyle = i;
      break;
    }
  }
  // A width without a style gives a solid line, and without a colour the default border colour.
  AStyle = iStyle < 0 ? psSolid : style;
  TColor couleur = CouleurBordure();
  for (int i = 0; i < jetons.size(); ++i) {
    TColor c = clNone;
    if (i != iLargeur && i != iStyle && LireCouleurHtml(jetons[i], clNone, c)) {
      couleur = c;
      break;
    }
  }
  ACouleur = couleur;
}

// "margin", "padding", "border-width", "outline-width": top, right, bottom, left.
void AppliquerQuatreCotes(const QString &AValeur, double ARatio, TQuatreCotes &APixels,
                          TQuatreCotes *APourCents) {
  // A single value serves the four sides. Otherwise values go by position and the loop stops at
  // the first missing one, leaving the sides after it as they were.
  const QStringList jetons = Jetons(AValeur);
  if (jetons.isEmpty()) return;
  static constexpr TypeBorder Ordre[] = {bTop, bRight, bBottom, bLeft};
  for (int i = 0; i < 4; ++i) {
    const QString &jeton =
        jetons.size() == 1 ? jetons[0] : (i < jetons.size() ? jetons[i] : QString());
    if (jeton.isEmpty()) break;
    const TNombreHtml n = LireNombre(jeton);
    int px = 0;
    // Percentages are kept apart from pixels and change no pixel value; a caller that passes no
    // array for them, as the width properties do, has them ignored.
    if (n.Lu && n.Unite == puPerCent) {
      if (APourCents) (*APourCents)[Ordre[i]] = n.Valeur;
    } else if (LireLongueur(n, ARatio, true, px)) {
      APixels[Ordre[i]] = px;
    }
  }
}
}  // namespace

// The font: family, size, style, weight and decoration.
bool THtmlContent::AppliquerStylePolice(TypeProprieteStyleHtml APropriete, const QString &AValeur) {
  // True means that the property belongs to this group, even when its value was refused; false
  // lets ApplyStyleProperty try the next group.
  const double ratio = CanvasRatio();
  switch (APropriete) {
    case psFontFamily: {
      QString nom = AValeur;
      // Single quotes are dropped and the first family of the list is kept: "'Arial', sans-serif"
      // gives "Arial".
      nom.remove(u'\'');
      FFontName = nom.section(u',', 0, 0);
      break;
    }
    case psFontSize: {
      // Inheritance must come first: the relative words below add to FDeltaFtSize, which has to
      // hold the ancestors' step by then. Under a parent at 2, the word at index 8 gives 3;
      // without this call it would give 1, and InheritStyles would not correct it because it fills
      // only a step of 0.
      InheritStyles();
      const int motCle = IndexTexteHtml(TexteFontSize, AValeur);
      if (motCle >= 0 && motCle <= 6) {
        // The first seven words are absolute steps from -2 to 4, the word at index 2 being step 0.
        // The next two move the present step by one down or up.
        FDeltaFtSize = motCle - 2;
      } else if (motCle == 7 || motCle == 8) {
        FDeltaFtSize += motCle == 7 ? -1 : 1;
      } else if (motCle < 0) {
        const TNombreHtml n = LireNombre(AValeur);
        // Points are stored as given and pixels are scaled by the ratio, so FFontSize means
        // nothing without FFontSizeUnit. Another unit, or no number, resets the size to 0, the
        // value InheritStyles treats as unset.
        if (n.Lu && n.Unite == puPt) {
          FFontSize = n.Valeur;
          FFontSizeUnit = puPt;
        } else if (n.Lu && n.Unite == puPx) {
          FFontSize = Borner(n.Valeur * ratio);
          FFontSizeUnit = puPx;
        } else {
          FFontSize = 0;
          FFontSizeUnit = puNotDefined;
        }
      }
      break;
    }
    case psFontStyle: {
      const int i = IndexTexteHtml(TexteFontStyle, AValeur);
      if (i < 0) break;
      FFontStyle = static_cast<TypeFontStyle>(i);
      // The word for inheriting leaves the italic flag alone, and InheritStyles can still add it
      // from an ancestor; the remaining words remove it.
      if (FFontStyle == ftsItalic || FFontStyle == ftsOblique)
        FFontStyles.Include(fsItalic);
      else if (FFontStyle != ftsInherit)
        FFontStyles.Exclude(fsItalic);
      break;
    }
    case psFontWeight: {
      const int i = IndexTexteHtml(TexteFontWeight, AValeur);
      // fwSize marks a numeric weight and is not accepted as a word. Numbers above 400 are bold:
      // 500 and 700 set the flag, 400 clears it.
      if (i >= 0 && i != fwSize) {
        FFontWeight = static_cast<TypeFontWeight>(i);
        if (FFontWeight == fwBold || FFontWeight == fwBolder)
          FFontStyles.Include(fsBold);
        else if (FFontWeight != fwInherit)
          FFontStyles.Exclude(fsBold);
      } else if (const TNombreHtml n = LireNombre(AValeur); n.Lu) {
        FFontWeight = fwSize;
        if (n.Valeur > 400)
          FFontStyles.Include(fsBold);
        else
          FFontStyles.Exclude(fsBold);
      }
      break;
    }
    case psTextDecoration: {
      const int i = IndexTexteHtml(TexteTextDecoration, AValeur);
      if (i < 0) break;
      // tdInherit stays in the set as a marker that lets InheritStyles go on looking among the
      // ancestors. A word other than this one removes the marker and so ends that search.
      if (i == tdInherit) {
        FTextDecoration.Include(tdInherit);
        break;
      }
      FTextDecoration.Exclude(tdInherit);
      // Underline and strike-out add up over successive declarations; the remaining words clear
      // both.
      if (i == tdUnderline) {
        FFontStyles.Include(fsUnderline);
        FTextDecoration.Include(tdUnderline);
      } else if (i == tdLineThrough) {
        FFontStyles.Include(fsStrikeOut);
        FTextDecoration.Include(tdLineThrough);
      } else {
        FFontStyles.Exclude(fsUnderline);
        FFontStyles.Exclude(fsStrikeOut);
        FTextDecoration.Exclude(tdUnderline);
        FTextDecoration.Exclude(tdLineThrough);
      }
      break;
    }
    default:
      return false;
  }
  return true;
}

// The text's alignment, colours, shadow, overflow and white space.
bool THtmlContent::AppliquerStyleTexte(TypeProprieteStyleHtml APropriete, const QString &AValeur) {
  switch (APropriete) {
    case psTextAlign:
      LireMotCle(TexteHAlignment, AValeur, FHAlign);
      break;
    case psVerticalAlign:
      LireMotCle(TexteVAlignment, AValeur, FVAlign);
      break;
    case psColor:
      LireCouleurHtml(AValeur, CouleurTexteDocument(), FColors[fcsFont]);
      break;
    case psBackgroundColor:
      LireCouleurHtml(AValeur, clNone, FColors[fcsBkg]);
      break;
    case psTextShadow: {
      // The word "none" anywhere in the value turns the shadow off. SetOff differs from
      // NotDefined, so it also keeps an ancestor's shadow from being inherited.
      if (AValeur.contains(QStringLiteral("none"))) {
        FShadow = SetOff;
        break;
      }
      FShadow = SetOn;
      const QStringList jetons = Jetons(AValeur);
      TChampsRares &r = RaresModifiables();
      // Tokens go by position: horizontal offset, vertical offset, colour. Offsets keep just their
      // leading integer, with neither unit nor ratio applied, and a token without a number gives
      // 0.
      if (jetons.size() > 0) r.FShadowCx = LireNombre(jetons[0]).Valeur;
      if (jetons.size() > 1) r.FShadowCy = LireNombre(jetons[1]).Valeur;
      if (jetons.size() > 2) LireCouleurHtml(jetons[2], r.FShadowColor, r.FShadowColor);
      break;
    }
    case psOverflow:
      LireMotCle(TexteOverflowAttribute, AValeur, FOverflow);
      break;
    case psTextOverflow:
      LireMotCle(TexteTxtOverflowAttr, AValeur, FTextOverflow);
      break;
    case psWhiteSpace:
      LireMotCle(TexteWhiteSpace, AValeur, FWhiteSpace);
      break;
    default:
      return false;
  }
  return true;
}

// The box: sizes, borders, outline, margins and paddings.
bool THtmlContent::AppliquerStyleBoite(TypeProprieteStyleHtml APropriete, const QString &AValeur) {
  const double ratio = CanvasRatio();
  switch (APropriete) {
    case psWidth:
    case psHeight: {
      const TNombreHtml n = LireNombre(AValeur);
      int px = 0;
      const bool largeur = APropriete == psWidth;
      // A percentage and a length go to separate fields and neither clears the other; for a table,
      // the layout looks at the percentage first. A bare number is refused, so "50" changes
      // nothing, and signs are dropped.
      if (n.Lu && n.Unite == puPerCent)
        (largeur ? FWidthPerCent : FHeightPerCent) = std::abs(n.Valeur);
      else if (LireLongueur(n, ratio, false, px))
        (largeur ? FWidth : FHeight) = std::abs(px);
      break;
    }
    case psBorderWidth:
      AppliquerQuatreCotes(AValeur, ratio, FBorderPixels, nullptr);
      break;
    case psOutlineWidth:
      ModifierChampRare(&TChampsRares::FOutlinePixels, [&](TBorderPixels &AContour) {
        AppliquerQuatreCotes(AValeur, ratio, AContour, nullptr);
      });
      break;
    case psMargin:
    case psPadding: {
      const bool marge = APropriete == psMargin;
      // One declaration may mix units: at ratio 1, "10px 5%" puts 10 in the top pixel value and 5
      // in the right percentage during the same pass.
      ModifierChampRare(marge ? &TChampsRares::FMarginsPerCent : &TChampsRares::FPaddingsPerCent,
                        [&](TQuatreCotes &APourCents) {
                          AppliquerQuatreCotes(AValeur, ratio, marge ? FMargins : FPaddings,
                                               &APourCents);
                        });
      break;
    }
    case psBorderStyle:
    case psOutlineStyle: {
      TPenStyle style = psSolid;
      // The whole value is read as a single style for the four sides; one that is not recognised
      // leaves the styles unchanged.
      if (LireStyleBordure(AValeur, style))
        (APropriete == psBorderStyle ? FBorderStyles : RaresModifiables().FOutlineStyles)
            .fill(style);
      break;
    }
    case psBorderColor:
      LireCouleursBordure(AValeur, CouleurBordure(), RaresModifiables().FBorderColors);
      break;
    case psOutlineColor:
      LireCouleursBordure(AValeur, CouleurBordure(), RaresModifiables().FOutlineColors);
      break;
    case psBorderRadius: {
      int px = 0;
      if (LireLongueur(LireNombre(AValeur), ratio, true, px)) RaresModifiables().FBorderRadius = px;
      break;
    }
    case psMarginLeft:
    case psMarginTop:
    case psMarginRight:
    case psMarginBottom:
    case psPaddingLeft:
    case psPaddingTop:
    case psPaddingRight:
    case psPaddingBottom: {
      // This relies on the enumeration's order: the four margins come before the four paddings,
      // each group as left, top, right, bottom. psMarginTop less psMarginLeft is 1, which CoteDe
      // turns into bTop.
      const bool marge = APropriete <= psMarginBottom;
      const TypeBorder cote = CoteDe(APropriete - (marge ? psMarginLeft : psPaddingLeft));
      const TNombreHtml n = LireNombre(AValeur);
      int px = 0;
      if (n.Lu && n.Unite == puPerCent)
        (marge ? RaresModifiables().FMarginsPerCent : RaresModifiables().FPaddingsPerCent)[cote] =
            n.Valeur;
      else if (LireLongueur(n, ratio, true, px))
        (marge ? FMargins : FPaddings)[cote] = px;
      break;
    }
    case psBorder:
    case psOutline: {
      const bool bordure = APropriete == psBorder;
      int32_t largeur = 0;
      TPenStyle style = psClear;
      TColor couleur = clNone;
      // The result goes through locals and is then copied to the four sides, so a value without a
      // width, such as "none", wipes a border set before.
      AppliquerBordure(AValeur, ratio, false, largeur, style, couleur);
      TChampsRares &r = RaresModifiables();
      (bordure ? FBorderPixels : r.FOutlinePixels).fill(largeur);
      (bordure ? FBorderStyles : r.FOutlineStyles).fill(style);
      (bordure ? r.FBorderColors : r.FOutlineColors).fill(couleur);
      break;
    }
    case psBorderLeft:
    case psBorderTop:
    case psBorderRight:
    case psBorderBottom: {
      const TypeBorder cote = CoteDe(APropriete - psBorderLeft);
      // The side's own fields are passed, so whatever AppliquerBordure does not set keeps its
      // earlier value.
      AppliquerBordure(AValeur, ratio, true, FBorderPixels[cote], FBorderStyles[cote],
                       RaresModifiables().FBorderColors[cote]);
      break;
    }
    default:
      return false;
  }
  return true;
}

void THtmlContent::ApplyStyleProperty(TypeProprieteStyleHtml APropriete, const QString &AValeur) {
  NoterChangementStyle();
  // The properties of blocks only are none of these: nothing here.
  if (AppliquerStylePolice(APropriete, AValeur)) return;
  if (AppliquerStyleTexte(APropriete, AValeur)) return;
  AppliquerStyleBoite(APropriete, AValeur);
}

// Properties of blocks are dealt with here and go no further; the others are handed to the base
// class.
void THtmlBlock::ApplyStyleProperty(TypeProprieteStyleHtml APropriete, const QString &AValeur) {
  NoterChangementStyle();
  switch (APropriete) {
    case psLineHeight: {
      // Three forms are tried in turn: "150%" is a percentage, "20px" a length, and "1.5" a
      // factor. LireNombre reads a bare 1 from the last; as bare numbers are refused as lengths,
      // it falls through to the full parse, where a decimal comma is accepted too. Each form fills
      // its own field and leaves the other two alone.
      const TNombreHtml n = LireNombre(AValeur);
      int px = 0;
      if (n.Lu && n.Unite == puPerCent) {
        RaresModifiables().FLineHeightPerCent = n.Valeur;
      } else if (LireLongueur(n, CanvasRatio(), false, px)) {
        FLineHeight = px;
      } else {
        QString t = AValeur.trimmed();
        t.replace(u',', u'.');
        bool ok = false;
        const double facteur = t.toDouble(&ok);
        if (ok && std::isfinite(facteur))
          RaresModifiables().FLineHeightFactor =
              std::clamp(facteur, -double(LimiteValeurHtml), double(LimiteValeurHtml));
      }
      break;
    }
    case psListStyleType:
      LireMotCle(TexteUlAttribute, AValeur, FUlType);
      break;
    case psTransform: {
      const qsizetype p = AValeur.indexOf(QStringLiteral("rotate("));
      if (p < 0) break;
      // The offset 7 is the length of "rotate(". The remainder keeps the sign, and a value without
      // a number leaves the angle as it was.
      const TNombreHtml n = LireNombre(QStringView(AValeur).mid(p + 7, 3));
      if (n.Lu) FTextAngle = n.Valeur % 360;
      break;
    }
    default:
      THtmlContent::ApplyStyleProperty(APropriete, AValeur);
  }
}

// --- inheritance ------------------------------------------------------------------------------

void THtmlContent::InheritStyles() {
  if (FStylesInherited) return;
  FStylesInherited = true;
  // True once the search for a height to refer to is over; a node without a percentage height has
  // nothing to search for.
  bool aHauteurRef = FHeightPerCent == 0;
  const bool couleurHeritee = InheritsFontColor();
  // The walk runs once per node over up to the nesting bound's ancestors: it stays on plain
  // field reads.
  for (THtmlContent *a = FParent; a; a = a->FParent) {
    if (FFontSize == 0 && a->FFontSize > 0) {
      FFontSize = a->FFontSize;
      FFontSizeUnit = a->FFontSizeUnit;
    }
    if (FDeltaFtSize == 0) FDeltaFtSize = a->FDeltaFtSize;
    // Bold is gathered from the ancestors' flags until one of them has a weight of its own, which
    // ends the search. The flag is read before the weight is copied, so that this last ancestor's
    // bold is still taken.
    if (FFontWeight == fwInherit) {
      if (a->FFontStyles.Contains(fsBold)) FFontStyles.Include(fsBold);
      if (a->FFontWeight != fwInherit) FFontWeight = a->FFontWeight;
    }
    if (FFontStyle == ftsInherit) {
      if (a->FFontStyles.Contains(fsItalic)) FFontStyles.Include(fsItalic);
      if (a->FFontStyle != ftsInherit) FFontStyle = a->FFontStyle;
    }
    // Lines add up from one ancestor to the next until one without the marker is met; copying its
    // set removes the marker here and stops the search.
    if (FTextDecoration.Contains(tdInherit)) {
      if (a->FFontStyles.Contains(fsUnderline)) FFontStyles.Include(fsUnderline);
      if (a->FFontStyles.Contains(fsStrikeOut)) FFontStyles.Include(fsStrikeOut);
      if (!a->FTextDecoration.Contains(tdInherit)) FTextDecoration = a->FTextDecoration;
    }
    if (FOlType == Numeric) FOlType = a->FOlType;
    if (FUlType == ulNone) FUlType = a->FUlType;
    if (FFontName.isEmpty() && !a->FFontName.isEmpty()) FFontName = a->FFontName;
    // Offsets and colour come along with the state, from the same ancestor, so a shadow is never
    // mixed from two of them.
    if (FShadow == NotDefined && a->FShadow != NotDefined) {
      FShadow = a->FShadow;
      TChampsRares &r = RaresModifiables();
      const TChampsRares &ra = a->Rares();
      r.FShadowCx = ra.FShadowCx;
      r.FShadowCy = ra.FShadowCy;
      r.FShadowColor = ra.FShadowColor;
    }
    if (!FOverrideFtSize) FOverrideFtSize = a->FOverrideFtSize;
    if (FOverflow == oaInherit) FOverflow = a->FOverflow;
    if (FTextOverflow == toaInherit) FTextOverflow = a->FTextOverflow;
    if (FWhiteSpace == whsInherit) FWhiteSpace = a->FWhiteSpace;
    if (couleurHeritee && FColors[fcsFont] == clNone) FColors[fcsFont] = a->FColors[fcsFont];
    // FEstBloc tells which of the two classes the ancestor is, and so which cast is valid.
    if (a->FEstBloc) {
      const TypeHtmlBlock type = static_cast<THtmlBlock *>(a)->FBlockType;
      // A header cell makes its content bold even when a nearer node has set another weight.
      if (type == hbTh) FFontStyles.Include(fsBold);
      // A table met before any ancestor with a height ends the search and drops the percentage.
      // This test comes before the one on FHeight, so the table's own height is not used as the
      // reference.
      if (!aHauteurRef && type == hbTable) {
        aHauteurRef = true;
        FHeightPerCent = 0;
      }
    } else {
      const TypeHtmlInLine type = static_cast<THtmlInLine *>(a)->FInLineType;
      if (type == hiSub || type == hiSup) {
        // Each subscript or superscript above the node lowers its size by one step.
        --FDeltaFtSize;
        FDeltaFtSizeSubSup = true;
      } else if (type == hiPre) {
        FPreStyle = true;
      }
    }
    if (!aHauteurRef && a->FHeight > 0) {
      aHauteurRef = true;
      FHeightRef = a;
    }
  }
  // Without an ancestor of known height the percentage has no base, so it is dropped.
  if (!aHauteurRef) FHeightPerCent = 0;

  // An inline node without a background takes the nearest one among its inline ancestors and stops
  // at the first block. A hiGlyvon node looks past blocks, but still takes the colour of inline
  // ancestors only.
  if (!FEstBloc && FColors[fcsBkg] == clNone) {
    const bool aTraversBlocs = THtmlDocument::TestInLineType(this, {hiGlyvon});
    for (THtmlContent *a = FParent; a && (aTraversBlocs || !a->FEstBloc); a = a->FParent) {
      if (!a->FEstBloc && a->FColors[fcsBkg] != clNone) {
        FColors[fcsBkg] = a->FColors[fcsBkg];
        break;
      }
    }
  }
  if (THtmlDocument::TestBlockType(this, {hbTable, hbTr, hbTd, hbTh})) {
    // For parts of a table the walk starts at the node itself, so its own colour comes first, then
    // the row's, then the table's. It ends at the nearest table, and an enclosing table's colour
    // does not show through.
    TColor fond = clNone;
    for (THtmlContent *a = this; a; a = a->FParent) {
      if (THtmlDocument::TestBlockType(a, {hbTd, hbTh})) {
        if (a->FColors[fcsBkg] != clNone) {
          fond = a->FColors[fcsBkg];
          break;
        }
        if (a == this && THtmlDocument::TestBlockType(a, {hbTh})) {
          // The grey of a header cell is a fallback: the walk goes on, and a coloured row or table
          // found above replaces it.
          fond = CouleurFondGrise();
          FColors[fcsFont] = CouleurTexte(true);
        }
      } else if (THtmlDocument::TestBlockType(a, {hbTr}) && a->FColors[fcsBkg] != clNone) {
        fond = a->FColors[fcsBkg];
        break;
      } else if (THtmlDocument::TestBlockType(a, {hbTable})) {
        if (a->FColors[fcsBkg] != clNone) fond = a->FColors[fcsBkg];
        static_cast<THtmlBlock *>(this)->FCellPadding = static_cast<THtmlBlock *>(a)->FCellPadding;
        break;
      }
    }
    FColors[fcsBkg] = fond;
  }
}

// Tries three sources in order: the image cache, a JPEG resource, then a bitmap resource. The
// first that yields a picture that is not empty wins, and each has its own try block so that a
// failure in one still lets the next be tried.
void THtmlInLine::ChargerImageRessource(const QString &ANom) {
  // A missing picture (or image-cache service) is no picture: the node takes no room.
  try {
    if (TQvPngImage *cache = ChercherImageCache(ANom); cache && !cache->GetEmpty()) {
      if (FDocument && FDocument->PrintMode()) {
        // For printing, the node gets a bitmap prepared with the document's background colour, or
        // the default background when the document has none.
        const TColor fond = FDocument->FColors[fcsBkg] != clNone ? FDocument->FColors[fcsBkg]
                                                                 : FDocument->CouleurFondDefaut();
        auto bitmap = std::make_unique<TBitmap>();
        cache->InitTransparentBitmap(*bitmap, fond);
        RaresModifiables().FBitmap = std::move(bitmap);
      } else {
        // The cache keeps its picture: the node owns a copy.
        auto png = std::make_unique<TQvPngImage>();
        png->Assign(*cache);
        RaresModifiables().FPngImage = std::move(png);
      }
      return;
    }
  } catch (const std::exception &) {
  }
  try {
    // The returned pointer is owned from here on; a null or empty picture is released and the
    // bitmap is tried next.
    std::unique_ptr<TJPEGImage> jpeg(ChargerJpegRessource(ANom));
    if (jpeg && !jpeg->GetEmpty()) {
      RaresModifiables().FJpegImage = std::move(jpeg);
      return;
    }
  } catch (const std::exception &) {
  }
  try {
    std::unique_ptr<TBitmap> bitmap(ChargerBitmapRessource(ANom));
    if (bitmap && !bitmap->GetEmpty()) RaresModifiables().FBitmap = std::move(bitmap);
  } catch (const std::exception &) {
  }
}
