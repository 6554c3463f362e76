#include "listgrid/types/cellules/InfosCellule.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "drawing/DateFormat.h"
#include "drawing/QvDrawControls.h"
#include "html/QvDrawHTML.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/types/cellules/AjoutTexteCellule.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"
#include "platform/base/Format.h"

// --- Pictures -----------------------------------------------------------------------------------

TElementInfo TElementInfo::CreatePng(const QString &AResName, const QString &AHint,
                                     TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkPng;
  r.FText = AResName;
  r.FHint = AHint;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateGlyvon(const TypeInfoChar &AInfoChar, TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkGlyvon;
  r.FInfoChar = AInfoChar;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateShapeText(const TShapeInfos &AInfoShape,
                                           TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkShapeTxt;
  r.FInfoShape = AInfoShape;
  r.FVAlign = AVAlign;
  return r;
}

TElementInfo TElementInfo::CreateShapeGlyvon(const TShapeInfos &AInfoShape,
                                             const TypeInfoChar &AInfoChar) {
  TElementInfo r;
  r.FKind = pkShapeEF;
  r.FInfoShape = AInfoShape;
  r.FInfoChar = AInfoChar;
  return r;
}

TElementInfo TElementInfo::CreateDrawControl(TDrawControl *ADrawCtrl, TVerticalAlignment AVAlign) {
  TElementInfo r;
  r.FKind = pkDrawCtrl;
  r.FDrawCtrl = ADrawCtrl;
  r.FVAlign = AVAlign;
  return r;
}

void TElementInfo::SetInfoChar(const TypeInfoChar &AInfoChar) {
  if (FKind == pkGlyvon || FKind == pkShapeEF) FInfoChar = AInfoChar;
}

// --- Constructors ------------------------------------------------------------------------------

namespace {

TypeInfosCell Cellule(TypeDrawCell AKind, TAlignment AHAlign) {
  TypeInfosCell r;
  r.DebuterDescription(AKind, AHAlign);
  return r;
}

}  // namespace

TypeInfosCell TypeInfosCell::CreateStd(const QString &ATexte, TAlignment ATxtAlign,
                                       const QString &AHint) {
  TypeInfosCell r;
  r.RemplirStd(ATexte, ATxtAlign, AHint);
  return r;
}

TypeInfosCell TypeInfosCell::CreateNombre(double AValue, int32_t APrecision) {
  TypeInfosCell r;
  r.RemplirNombre(AValue, APrecision);
  return r;
}

TypeInfosCell TypeInfosCell::CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat) {
  TypeInfosCell r;
  r.RemplirDate(ADate, AFormat);
  return r;
}

TypeInfosCell TypeInfosCell::CreateTime(TDateTime ATime) {
  TypeInfosCell r = Cellule(dwTime, taRightJustify);
  r.FValue = ATime;
  return r;
}

TypeInfosCell TypeInfosCell::CreateDuree(TypeDuree ADuree, ComPtr<IOutilDureeCP> AIOutilDuree) {
  TypeInfosCell r = Cellule(dwDuree, taRightJustify);
  r.FValue = ADuree;
  r.FIOutilDuree = std::move(AIOutilDuree);
  r.FAvecFormatDuree = false;
  return r;
}

TypeInfosCell TypeInfosCell::CreateDureeAvecFormat(TypeDuree ADuree,
                                                   ComPtr<IOutilDureeCP> AIOutilDuree,
                                                   TypeFormatDureeEnChaine AFormat) {
  TypeInfosCell r = CreateDuree(ADuree, std::move(AIOutilDuree));
  r.FFormatDuree = AFormat;
  r.FAvecFormatDuree = true;
  return r;
}

TypeInfosCell TypeInfosCell::CreateImage(const QString &ANomRessource, TAlignment APicHAlign,
                                         const QString &AHint, TVerticalAlignment APicVAlign,
                                         const QString &ATexte, TAlignment ATxtHAlign) {
  TypeInfosCell r;
  r.RemplirImage(ANomRessource, APicHAlign, AHint, APicVAlign, ATexte, ATxtHAlign);
  return r;
}

void TypeInfosCell::RemplirImage(const QString &ANomRessource, TAlignment APicHAlign,
                                 const QString &AHint, TVerticalAlignment APicVAlign,
                                 const QString &ATexte, TAlignment ATxtHAlign) {
  DebuterDescription(dwImage, ATxtHAlign);
  FTexte = ATexte;
  FNomRes = ANomRessource;
  FSingleElementInfo = TElementInfo::CreatePng(ANomRessource, AHint, APicVAlign);
  FSinglePicHAlign = APicHAlign;
  FVAlign = APicVAlign;
}

TypeInfosCell TypeInfosCell::CreateGlyvonInfos(const TypeInfoChar &AInfoChar, TAlignment APicHAlign,
                                               TVerticalAlignment APicVAlign, const QString &ATexte,
                                               TAlignment ATxtHAlign) {
  TypeInfosCell r = Cellule(dwGlyvon, ATxtHAlign);
  r.FTexte = ATexte;
  r.FSingleElementInfo = TElementInfo::CreateGlyvon(AInfoChar, APicVAlign);
  r.FSinglePicHAlign = APicHAlign;
  r.FVAlign = APicVAlign;
  return r;
}

TypeInfosCell TypeInfosCell::CreateShapeText(const TShapeInfos &AInfoShape, TAlignment APicHAlign,
                                             TVerticalAlignment APicVAlign, const QString &ATexte,
                                             TAlignment ATxtHAlign) {
  TypeInfosCell r = Cellule(dwShapeTxt, ATxtHAlign);
  r.FTexte = ATexte;
  r.FSingleElementInfo = TElementInfo::CreateShapeText(AInfoShape, APicVAlign);
  r.FSinglePicHAlign = APicHAlign;
  r.FVAlign = APicVAlign;
  return r;
}

TypeInfosCell TypeInfosCell::CreateHtmlStd(const QString &AHTML) {
  TypeInfosCell r;
  r.FDrawCell = dwHtml;
  r.FTexte = AHTML;
  r.FVAlign = taVerticalCenter;
  return r;
}

TypeInfosCell TypeInfosCell::CreateHtmlCache(THtmlDocument *ADoc) {
  TypeInfosCell r;
  r.FDrawCell = dwHtml;
  r.FHtmlDoc = ADoc;
  r.FVAlign = taVerticalCenter;
  return r;
}

TypeInfosCell TypeInfosCell::CreateValTexte(double AValue, const QString &ASuffix,
                                            const QString &AOrigin, int32_t APrecision) {
  TypeInfosCell r = CreateNombre(AValue, APrecision);
  r.FDrawCell = dwValTexte;
  r.FSuffix = ASuffix;
  r.FTexte = AOrigin;
  return r;
}

TypeInfosCell TypeInfosCell::CreateTotal(double ATotal, TypeTotalStyle AStyle) {
  TypeInfosCell r = Cellule(dwTotal, taRightJustify);
  r.FValue = ATotal;
  r.FTotalStyle = AStyle;
  return r;
}

TypeInfosCell TypeInfosCell::CreateCoche(TypeCocheSelec ACoche, bool AFille) {
  TypeInfosCell r = Cellule(dwCoche, taCenter);
  r.FTypeCoche = ACoche;
  r.FCocheFille = AFille;
  return r;
}

TypeInfosCell TypeInfosCell::CreateTel(const QString &AInd, const QString &ATelNum,
                                       TypeFormatTel AFormat) {
  TypeInfosCell r = Cellule(dwTel, taLeftJustify);
  r.FPrefix = AInd;
  r.FTexte = ATelNum;
  r.FFormatTel = AFormat;
  return r;
}

TypeInfosCell TypeInfosCell::CreateMail(const QString &AMail) {
  TypeInfosCell r = Cellule(dwMail, taLeftJustify);
  r.FTexte = AMail;
  return r;
}

TypeInfosCell TypeInfosCell::CreateLink(const QString &ALink, TLinkProc ALinkProc) {
  TypeInfosCell r = Cellule(dwLink, taLeftJustify);
  r.FTexte = ALink;
  if (ALinkProc) r.FLinkProc = std::move(ALinkProc);
  return r;
}

TypeInfosCell TypeInfosCell::CreateDrawControl(TDrawControl *ADC, TAlignment AHAlign,
                                               TVerticalAlignment AVAlign) {
  TypeInfosCell r = Cellule(dwDrawCtrl, AHAlign);
  r.FSingleElementInfo = TElementInfo::CreateDrawControl(ADC, AVAlign);
  r.FSinglePicHAlign = AHAlign;
  r.FVAlign = AVAlign;
  return r;
}

// --- Other operations --------------------------------------------------------------------------

void TypeInfosCell::AddElementsToCell(const TElementInfos &AElementInfos, TAlignment AHAlign) {
  TElementInfos &cible = (AHAlign == taLeftJustify    ? FLeftElementInfos
                          : AHAlign == taRightJustify ? FRightElementInfos
                                                      : FCenterElementInfos)
                             .Modifier();
  cible.insert(cible.end(), AElementInfos.begin(), AElementInfos.end());
  if (FDrawCell == dwDefault) FDrawCell = dwCustom;
}

void TypeInfosCell::DefaultInfoCell(const TRect &ARect, const TPoint &APos) {
  ReinitialiserCellule(*this);
  FCellRect = ARect;
  FCellPos = APos;
  FVAlign = taVerticalCenter;
}

void TypeInfosCell::ConvertToStat() {
  FTotalStyle = tsDarkTotal;
  FVAlign = taVerticalCenter;
  Alterne = false;
  NonEditable = false;
  ColSpan = 0;
  switch (FDrawCell) {
    case dwNombre:
    case dwValTexte:
      FTxtHAlign = taRightJustify;
      FFontColor = clBlack;
      break;
    case dwDate:
    case dwTime:
    case dwDuree:
      FTxtHAlign = taLeftJustify;
      FFontColor = clBlack;
      break;
    case dwMail:
    case dwLink:
      FFontStyle.Include(fsUnderline);
      FFontColor = CouleurLienStat;
      FTxtHAlign = taLeftJustify;
      break;
    default:
      break;
  }
}

void TypeInfosCell::SetFontStyle(TFontStyles AStyle) {
  if (FDrawCell == dwTel || FDrawCell == dwMail || FDrawCell == dwLink) return;
  FFontStyle = AStyle;
}

void TypeInfosCell::SetSingleElementInfo(const TElementInfo &AElementInfo) {
  if (FDrawCell == dwImage || FDrawCell == dwGlyvon || FDrawCell == dwDrawCtrl)
    FSingleElementInfo = AElementInfo;
}

// --- Texts -------------------------------------------------------------------------------------

namespace {
// The most characters EcrireNombreDecimal writes: a sign, 16 digits and the separator.
constexpr int LongueurNombreDecimal = 18;

// What Format's "%.*f" gives (FloatToStrF, fixed) for the numbers most cells hold, written from
// the right straight into ASortie (room for LongueurNombreDecimal characters): its length, or -1
// for any other number, left to EcrireNombreGeneral. A column of a million numbers is written at
// each copy or export.
//
// That text, in units of its last decimal, is Y rounded half up, Y being the value cut to its 15
// significant digits and scaled by the decimals. S, the value scaled in a double, gives it for two
// kinds of values:
// - S whole and below 10^15 (a decimal of at most 15 digits, an amount, a quantity): the value
//   lies within half a unit of S's last digit, far less than half a unit of its 15th significant
//   digit, so Y is S and nothing is left to round;
// - S whose fraction lies clearly off the half: the cut to 15 digits moves the value by at most
//   half a unit of its 15th digit (below S x 0.5e-14) and the scaling by one rounding (below
//   S x 1.2e-16), so a fraction farther than S x 1e-14 from the half is on the same side of it in
//   Y, and S rounded half up is Y rounded half up. Only values within that hair of the half go to
//   the general road: a decimal ending in 5 one place past the decimals, such as 1.005 to two,
//   which the 15 digits make a true half.
// Rounding the value itself to the decimals (a fixed conversion of its binary value) would write
// 1.005 as "1.00" where the cells have always written "1.01".
int EcrireNombreDecimal(char16_t *ASortie, double AValue, int ADecimales, char16_t ASeparateur) {
  static constexpr double Puissances[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr uint64_t Dizaines[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL};
  if (ADecimales > 15) return -1;
  const double echelle = std::fabs(AValue) * Puissances[ADecimales];
  // Also false for a value that is not finite.
  if (!(echelle < 1e15)) return -1;
  const double entiere = std::trunc(echelle);
  uint64_t entier = static_cast<uint64_t>(entiere);
  if (echelle != entiere) {
    // Exact: the fraction's bits are the scaled value's own. From 5 x 10^13 on the hair covers
    // every fraction, so the carry never reaches 10^15.
    const double fraction = echelle - entiere;
    if (!(std::fabs(fraction - 0.5) > echelle * 1e-14)) return -1;
    if (fraction > 0.5) ++entier;
  }
  // N's digits, at least one before the decimals: from its bits (1233 / 4096 is just under
  // log10(2)), one comparison deciding between the two counts they allow.
  const int estimes = (std::bit_width(entier) * 1233) >> 12;
  const int chiffres = std::max(estimes + (entier >= Dizaines[estimes] ? 1 : 0), ADecimales + 1);
  const bool signe = entier != 0 && std::signbit(AValue);
  const int longueur = (signe ? 1 : 0) + chiffres + (ADecimales > 0 ? 1 : 0);
  char16_t *p = ASortie + longueur;
  for (int i = 0; i < ADecimales; ++i) {
    *--p = static_cast<char16_t>(u'0' + entier % 10);
    entier /= 10;
  }
  if (ADecimales > 0) *--p = ASeparateur;
  // The whole part's digits two at a time (half the divisions).
  static constexpr char Paires[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (entier >= 100) {
    const auto paire = static_cast<size_t>(entier % 100) * 2;
    entier /= 100;
    *--p = static_cast<char16_t>(Paires[paire + 1]);
    *--p = static_cast<char16_t>(Paires[paire]);
  }
  if (entier >= 10) {
    *--p = static_cast<char16_t>(Paires[entier * 2 + 1]);
    *--p = static_cast<char16_t>(Paires[entier * 2]);
  } else {
    *--p = static_cast<char16_t>(u'0' + entier);
  }
  if (signe) *--p = u'-';
  return longueur;
}

// Any other number cell's text (ADecimales from 0 to 18) written into ASortie (room for 340
// characters), answering its length, or -1 when only the general formatter can write it (not
// finite, or no scientific form): what Format's "%.*f" gives (FloatToStrF, fixed), the value's
// 15 significant digits, rounded half away from zero to the decimals, laid out.
int EcrireNombreGeneral(char16_t *ASortie, double AValue, int ADecimales,
                        const TFormatSettings &ASettings) {
  if (!std::isfinite(AValue)) return -1;
  int n = 0;
  // From chiffres[debut], nombre significant digits; chiffres[0] takes a carry into a new digit.
  char chiffres[17] = {};
  int debut = 1, nombre = 1, exposant = 0;
  bool zero = AValue == 0;
  if (zero) {
    chiffres[1] = '0';
  } else {
    char texte[32];
    const auto [fin, ec] = std::to_chars(texte, texte + sizeof texte, std::fabs(AValue),
                                         std::chars_format::scientific, 14);
    if (ec != std::errc()) return -1;
    // d.dddddddddddddde[+-]x
    nombre = 0;
    const char *c = texte;
    for (; c < fin && *c != 'e'; ++c)
      if (*c != '.') chiffres[1 + nombre++] = *c;
    int e = 0;
    const bool negatif = c + 1 < fin && c[1] == '-';
    for (const char *x = c + 2; x < fin; ++x) e = e * 10 + (*x - '0');
    exposant = (negatif ? -e : e) + 1;
    const int garder = exposant + ADecimales;
    if (garder < 0) {
      zero = true;
    } else if (garder < nombre) {
      const bool arrondiHaut = chiffres[debut + garder] >= '5';
      nombre = garder;
      if (arrondiHaut) {
        int i = debut + nombre - 1;
        while (i >= debut && chiffres[i] == '9') chiffres[i--] = '0';
        if (i < debut) {
          chiffres[--debut] = '1';
          ++nombre;
          ++exposant;
        } else {
          ++chiffres[i];
        }
      }
      if (nombre == 0) zero = true;
    }
  }
  bool toutZero = true;
  for (int i = 0; !zero && i < nombre; ++i) toutZero = toutZero && chiffres[debut + i] == '0';
  // Sign, up to 309 integer digits, the separator and 18 decimals.
  if (!zero && !toutZero && std::signbit(AValue)) ASortie[n++] = u'-';
  const auto chiffre = [&](int AIndex) -> char16_t {
    return zero || AIndex < 0 || AIndex >= nombre ? u'0' : char16_t(chiffres[debut + AIndex]);
  };
  if (zero || exposant <= 0) {
    ASortie[n++] = u'0';
  } else {
    for (int i = 0; i < exposant; ++i) ASortie[n++] = chiffre(i);
  }
  if (ADecimales > 0) {
    ASortie[n++] = ASettings.DecimalSeparator.unicode();
    for (int i = 0; i < ADecimales; ++i) ASortie[n++] = chiffre(exposant + i);
  }
  return n;
}

// What neither writer takes.
QString TexteNombreFormate(double AValue, int ADecimales, const TFormatSettings &ASettings) {
  return FloatToStrF(AValue, TFloatFormat::ffFixed, 18, ADecimales, ASettings);
}
}  // namespace

QString TexteNombreCellule(double AValue, int32_t APrecision, const TFormatSettings &ASettings) {
  const int decimales = std::clamp(APrecision, 0, 18);
  char16_t sortie[340];
  int n = EcrireNombreDecimal(sortie, AValue, decimales, ASettings.DecimalSeparator.unicode());
  if (n < 0) n = EcrireNombreGeneral(sortie, AValue, decimales, ASettings);
  if (n < 0) return TexteNombreFormate(AValue, decimales, ASettings);
  return QString(reinterpret_cast<const QChar *>(sortie), n);
}

void AjouterNombreCellule(QString &ALigne, double AValue, int32_t APrecision,
                          const TFormatSettings &ASettings) {
  TTamponTexte sortie(ALigne);
  AjouterNombreCellule(sortie, AValue, APrecision, ASettings);
  sortie.Vider();
}

void AjouterNombreCellule(TTamponTexte &ASortie, double AValue, int32_t APrecision,
                          const TFormatSettings &ASettings) {
  // Most numbers are written straight into the gathered characters.
  const int decimales = std::clamp(APrecision, 0, 18);
  const int decimal = EcrireNombreDecimal(ASortie.Place(LongueurNombreDecimal), AValue, decimales,
                                          ASettings.DecimalSeparator.unicode());
  if (decimal >= 0) {
    ASortie.Avancer(decimal);
    return;
  }
  char16_t sortie[340];
  const int n = EcrireNombreGeneral(sortie, AValue, decimales, ASettings);
  if (n < 0)
    ASortie.Ajouter(TexteNombreFormate(AValue, decimales, ASettings));
  else
    ASortie.Ajouter(QStringView(sortie, n));
}

bool EstDateHeureRepresentable(double AValeur) {
  return AValeur > DateHeureMin && AValeur < DateHeureMax;
}

namespace {

QString TexteElements(const TElementInfos &AElements, TypeInfoCellExport AType) {
  if (AType == iceDefault || AType == iceParseur) return QString();
  QString r;
  for (const TElementInfo &e : AElements) {
    switch (e.FKind) {
      case pkGlyvon:
      case pkShapeEF:
        r += u' ';
        r += AType == iceStat ? e.FInfoChar.CharsString() : e.FInfoChar.HintCommentaire;
        break;
      case pkShapeTxt:
        if (AType == iceStat) {
          r += u' ';
          r += e.FInfoShape.FHint;
        } else {
          if (!e.FInfoShape.FText.isEmpty()) r += QStringLiteral(" [") + e.FInfoShape.FText + u']';
          if (!e.FInfoShape.FHint.isEmpty()) r += u' ' + e.FInfoShape.FHint;
        }
        break;
      case pkPng:
        if (AType == iceStat) {
          r += u' ';
          r += e.FText;
        } else {
          r += e.FHint;
        }
        break;
      case pkEmpty:
      case pkDrawCtrl:
        break;
    }
  }
  return r;
}

// What a drawn control shows, for the statistics: the pressed buttons of a group, a box's mark,
// a combo's choice, a switch's side.
QString TexteControle(TDrawControl *AControle) {
  if (!AControle) return QString();
  if (auto *groupe = dynamic_cast<TDrawGroupButtons *>(AControle)) {
    QString r;
    for (int i = 0; i < groupe->NombreBoutons(); ++i)
      if (groupe->GetChecked(i)) r += groupe->GetCaption(i);
    return u'[' + r + u']';
  }
  if (auto *radio = dynamic_cast<TDrawRadioButton *>(AControle))
    return radio->GetChecked() ? QStringLiteral("●") : QStringLiteral("○");
  if (auto *caseACocher = dynamic_cast<TDrawCheckbox *>(AControle))
    return caseACocher->GetChecked() ? QStringLiteral("□") : QStringLiteral("■");
  if (auto *combo = dynamic_cast<TDrawCombobox *>(AControle)) return combo->GetTexte();
  if (auto *interrupteur = dynamic_cast<TDrawToggleSwitch *>(AControle))
    return interrupteur->GetChecked() ? interrupteur->GetLibelleDroite()
                                      : interrupteur->GetLibelleGauche();
  return QString();
}

}  // namespace

QString TypeInfosCell::ToString(TypeInfoCellExport AType) {
  return ToString(AType, FormatSettings());
}

QString TypeInfosCell::ToString(TypeInfoCellExport AType, const TFormatSettings &ASettings) {
  if (!FToString.isEmpty()) return FToString;
  QString principal;
  if (AType == iceCsv && !CustomExportCSV->isEmpty()) {
    principal = *CustomExportCSV;
  } else {
    switch (FDrawCell) {
      case dwTexte:
      case dwMail:
      case dwLink:
        principal = FTexte;
        break;
      case dwNombre:
        principal = TexteNombreCellule(FValue, FPrecision, ASettings);
        break;
      // A date, time or duration beyond the years 1 to 9999 has no text: the formatters would
      // refuse it, and a cell's text never fails.
      case dwDate:
        if (FValue > 0 && EstDateHeureRepresentable(FValue))
          principal = FormaterDateHeure(FDateFormat, FValue);
        break;
      case dwTime:
        if (EstDateHeureRepresentable(FValue)) principal = HeureEnChaineHHNN(FValue);
        break;
      case dwDuree:
        if (!FIOutilDuree) {
          if (EstDateHeureRepresentable(FValue)) principal = DureeEnHeuresMinutes(FValue);
        } else if (FAvecFormatDuree) {
          principal = FIOutilDuree->DureeEnChaineFormat(FValue, FFormatDuree);
        } else {
          principal = FIOutilDuree->DureeEnChaine(FValue);
        }
        break;
      case dwImage:
      case dwShapeTxt:
      case dwGlyvon: {
        const QString element = TexteElements({*FSingleElementInfo}, AType);
        principal = FTxtHAlign == taLeftJustify ? FTexte + element : element + FTexte;
        break;
      }
      case dwHtml:
        if (AType == iceCsv) principal = FTexte;
        break;
      case dwCoche:
        if (AType == iceStat) {
          switch (FTypeCoche) {
            case csCocheVerteAvecCadre:
            case csCocheVerteInactiveAvecCadre:
              principal = QStringLiteral("[X]");
              break;
            case csCocheGriseAvecCadre:
            case csCocheGriseInactiveAvecCadre:
              principal = QStringLiteral("[/]");
              break;
            default:
              principal = QStringLiteral(" ");
              break;
          }
        }
        break;
      case dwValTexte:
        if (!FTexte.isEmpty()) {
          principal = FTexte;
        } else {
          principal = TexteNombreCellule(FValue, FPrecision, ASettings);
          if (!FSuffix.isEmpty()) principal += u' ' + FSuffix;
        }
        break;
      case dwTel:
        principal = u'(' + FPrefix + QStringLiteral(") ") + FTexte;
        break;
      case dwDrawCtrl:
        if (AType == iceStat) principal = TexteControle(FSingleElementInfo->FDrawCtrl);
        break;
      case dwDefault:
      case dwTotal:
      case dwCustom:
        break;
    }
  }
  if (FLeftElementInfos->empty() && FCenterElementInfos->empty() && FRightElementInfos->empty())
    FToString = std::move(principal);
  else
    FToString = TexteElements(*FLeftElementInfos, AType) + principal +
                TexteElements(*FCenterElementInfos, AType) +
                TexteElements(*FRightElementInfos, AType);
  return FToString;
}

QString TypeInfosCell::ToHint() {
  if (FDrawCell != dwHtml) return ToString(iceDefault);
  const QString html = FHtmlDoc ? FHtmlDoc->HTMLString() : FTexte;
  if (html.isEmpty()) return QString();
  return QString::fromUtf16(MarqueurHtml) + html;
}
