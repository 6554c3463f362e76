#include "platform/vcl/graphique/Polices.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/vcl/graphique/PolicesPartagees.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

namespace {

// The Windows metrics of a face, in font units (OpenType "OS/2" and "hhea" tables).
struct TMetriquesFace {
  int UnitesParEm = 0;
  int WinAscent = 0;
  int WinDescent = 0;
  int AscentHhea = 0;
  int DescentHhea = 0;
  int InterligneHhea = 0;
  int LargeurMoyenne = 0;
};

int LireU16(const QByteArray &t, qsizetype pos) {
  if (pos + 2 > t.size()) return 0;
  return (static_cast<uint8_t>(t[pos]) << 8) | static_cast<uint8_t>(t[pos + 1]);
}
int LireS16(const QByteArray &t, qsizetype pos) {
  return static_cast<int16_t>(LireU16(t, pos));
}

bool LireMetriquesFace(const QFont &APolice, TMetriquesFace &M) {
  const QRawFont brute = QRawFont::fromFont(APolice);
  if (!brute.isValid()) return false;
  const QByteArray os2 = brute.fontTable("OS/2");
  const QByteArray hhea = brute.fontTable("hhea");
  M.UnitesParEm = static_cast<int>(brute.unitsPerEm());
  if (os2.size() < 78 || M.UnitesParEm <= 0) return false;
  M.LargeurMoyenne = LireS16(os2, 2);
  M.WinAscent = LireU16(os2, 74);
  M.WinDescent = LireU16(os2, 76);
  if (hhea.size() >= 10) {
    M.AscentHhea = LireS16(hhea, 4);
    M.DescentHhea = LireS16(hhea, 6);
    M.InterligneHhea = LireS16(hhea, 8);
  }
  return M.WinAscent + M.WinDescent > 0;
}

// Font units to pixels at a size, rounded half up as the rasteriser's metrics are.
int EnPixels(int AUnites, int APpem, int AUnitesParEm) {
  return static_cast<int>(std::floor(static_cast<double>(AUnites) * APpem / AUnitesParEm + 0.5));
}

// A face with no height given draws at this size (the system always gives one).
constexpr int PpemParDefaut = 12;

std::shared_ptr<const TPoliceResolue> Resoudre(const QString &AFamille, int AHeight, bool AGras,
                                               bool AItalique) {
  auto r = std::make_shared<TPoliceResolue>();
  QFont f(AFamille);
  // The emoji of "Segoe UI Emoji" come from the colour emoji face, the rest from Noto Sans.
  if (AFamille == QStringLiteral("Noto Sans"))
    f.setFamilies(QStringList{AFamille, QStringLiteral("Noto Color Emoji")});
  f.setBold(AGras);
  f.setItalic(AItalique);
  f.setKerning(false);
  // The face's tables are the same at every size, so they are read from the size the text will
  // be drawn at: each size costs Qt a face of its own, matched anew through the whole system font
  // configuration, and a size kept for measuring alone would cost one more per face. A cell
  // height is taken for the em until the tables say otherwise, which holds for faces whose cell
  // is their em (the icon font).
  int ppem = std::max(AHeight < 0 ? -AHeight : AHeight > 0 ? AHeight : PpemParDefaut, 1);
  f.setPixelSize(ppem);
  TMetriquesFace face;
  const bool windows = LireMetriquesFace(f, face);
  if (AHeight > 0 && windows) {
    ppem = std::max(MulDiv(AHeight, face.UnitesParEm, face.WinAscent + face.WinDescent), 1);
    if (ppem != f.pixelSize()) f.setPixelSize(ppem);
  }
  TMetriquesTexte &m = r->Metriques;
  m.PixelsParEm = ppem;
  if (windows) {
    m.Ascent = EnPixels(face.WinAscent, ppem, face.UnitesParEm);
    m.Descent = EnPixels(face.WinDescent, ppem, face.UnitesParEm);
    const int hhea = face.AscentHhea - face.DescentHhea + face.InterligneHhea;
    m.ExternalLeading =
        std::max(0, EnPixels(hhea - face.WinAscent - face.WinDescent, ppem, face.UnitesParEm));
    m.AveCharWidth = EnPixels(face.LargeurMoyenne, ppem, face.UnitesParEm);
  } else {
    const QFontMetrics fm(f);
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.ExternalLeading = fm.leading();
    m.AveCharWidth = fm.averageCharWidth();
  }
  m.Height = m.Ascent + m.Descent;
  m.InternalLeading = std::max(0, m.Height - ppem);
  r->Police = f;
  r->Famille = AFamille;
  r->Hauteur = AHeight;
  r->Gras = AGras;
  r->Italique = AItalique;
  return r;
}

struct TCachePolices {
  TMutex Verrou;
  std::map<std::tuple<QString, int, int>, std::shared_ptr<const TPoliceResolue>> Entrees;
};
TCachePolices &Cache() {
  static TCachePolices cache;
  return cache;
}

}  // namespace

int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  const int64_t p = static_cast<int64_t>(A) * B;
  const int64_t demi = (C > 0 ? C : -C) / 2;
  const int64_t q = ((p >= 0) == (C > 0)) ? (std::llabs(p) + demi) / std::llabs(C)
                                          : -((std::llabs(p) + demi) / std::llabs(C));
  return static_cast<int>(q);
}

QString FamilleSubstituee(const QString &ANom) {
  static const std::pair<const char16_t *, const char16_t *> Substitutions[] = {
      {u"Arial", u"Liberation Sans"},       {u"Small Fonts", u"Liberation Sans"},
      {u"Tahoma", u"Liberation Sans"},      {u"MS Sans Serif", u"Liberation Sans"},
      {u"Courier New", u"Liberation Mono"}, {u"Times New Roman", u"Liberation Serif"},
      {u"Segoe UI Emoji", u"Noto Sans"},
  };
  for (const auto &[windows, linux] : Substitutions) {
    if (ANom.compare(QString::fromUtf16(windows), Qt::CaseInsensitive) == 0)
      return QString::fromUtf16(linux);
  }
  return ANom;
}

std::shared_ptr<const TPoliceResolue> ResoudrePolice(const QString &AFamille, int AHeight,
                                                     bool AGras, bool AItalique) {
  TCachePolices &c = Cache();
  const auto cle = std::make_tuple(AFamille, AHeight, (AGras ? 1 : 0) | (AItalique ? 2 : 0));
  {
    TVerrou verrou(c.Verrou);
    if (auto it = c.Entrees.find(cle); it != c.Entrees.end()) return it->second;
  }
  auto r = Resoudre(AFamille, AHeight, AGras, AItalique);
  TVerrou verrou(c.Verrou);
  return c.Entrees.emplace(cle, std::move(r)).first->second;
}

TFont::TFont() : FName(QStringLiteral("Tahoma")), FHeight(-MulDiv(8, 96, 72)) {}
TFont::~TFont() = default;

void TFont::Modifie() {
  FResolue.reset();
  Changed();
}

void TFont::SetName(const QString &AValue) {
  if (AValue == FName || AValue.isEmpty()) return;
  FName = AValue;
  FFamille.clear();
  Modifie();
}

int TFont::GetSize() const {
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}
void TFont::SetSize(int AValue) {
  SetHeight(-MulDiv(AValue, FPixelsPerInch, 72));
}

void TFont::SetHeight(int AValue) {
  if (AValue == FHeight) return;
  FHeight = AValue;
  Modifie();
}

void TFont::SetStyle(TFontStyles AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  Modifie();
}

void TFont::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  Changed();
}

void TFont::SetCharset(TFontCharset AValue) {
  if (AValue == FCharset) return;
  FCharset = AValue;
  Changed();
}

void TFont::SetOrientation(int AValue) {
  if (AValue == FOrientation) return;
  FOrientation = AValue;
  Changed();
}

void TFont::SetPitch(TFontPitch AValue) {
  if (AValue == FPitch) return;
  FPitch = AValue;
  Changed();
}

void TFont::SetPixelsPerInch(int AValue) {
  if (AValue <= 0) return;
  FPixelsPerInch = AValue;
}

void TFont::Assign(const TFont &Source) {
  if (&Source == this) return;
  FName = Source.FName;
  FFamille = Source.FFamille;
  if (FResolutionDeLaSource) FPixelsPerInch = Source.FPixelsPerInch;
  // The height in pixels follows this font's resolution, so the size in points is kept.
  FHeight = Source.FPixelsPerInch == FPixelsPerInch
                ? Source.FHeight
                : MulDiv(Source.FHeight, FPixelsPerInch, Source.FPixelsPerInch);
  FStyle = Source.FStyle;
  FColor = Source.FColor;
  FCharset = Source.FCharset;
  FOrientation = Source.FOrientation;
  FPitch = Source.FPitch;
  FResolue.reset();
  Changed();
}

const QFont &TFont::PoliceQt() const {
  if (!FResolue) {
    if (FFamille.isEmpty()) FFamille = FamilleSubstituee(FName);
    const bool gras = FStyle.Contains(fsBold);
    const bool italique = FStyle.Contains(fsItalic);
    if (const uint32_t g = GenerationFaces(); g != FGenerationRecentes) {
      FGenerationRecentes = g;
      for (auto &r : FRecentes) r.reset();
    }
    auto *fin = std::end(FRecentes);
    auto *it = std::find_if(std::begin(FRecentes), fin, [&](const auto &r) {
      return r && r->Hauteur == FHeight && r->Gras == gras && r->Italique == italique &&
             r->Famille == FFamille;
    });
    if (it == fin) {
      it = fin - 1;
      *it = ResoudrePolice(FFamille, FHeight, gras, italique);
    }
    // The most recent first.
    std::rotate(std::begin(FRecentes), it, it + 1);
    FResolue = FRecentes[0];
    FPoliceQt = FResolue->Police;
    // Set only when they differ from the face's, which then stays shared, not copied.
    if (FPoliceQt.underline() != FStyle.Contains(fsUnderline))
      FPoliceQt.setUnderline(FStyle.Contains(fsUnderline));
    if (FPoliceQt.strikeOut() != FStyle.Contains(fsStrikeOut))
      FPoliceQt.setStrikeOut(FStyle.Contains(fsStrikeOut));
  }
  return FPoliceQt;
}

const TMetriquesTexte &TFont::Metriques() const {
  PoliceQt();
  return FResolue->Metriques;
}

namespace {
std::atomic<uint32_t> FacesChangees{0};
}  // namespace

uint32_t GenerationFaces() {
  return FacesChangees.load(std::memory_order_relaxed);
}

HANDLE AddFontMemResourceEx(const void *pbFont, uint32_t cbFont, void * /*pdv*/,
                            uint32_t *pcFonts) {
  if (pcFonts) *pcFonts = 0;
  if (!pbFont || cbFont == 0) return nullptr;
  // The caller may free its buffer at once.
  return AjouterPoliceMemoirePartagee(
      QByteArray(static_cast<const char *>(pbFont), static_cast<qsizetype>(cbFont)), pcFonts);
}

HANDLE AjouterPoliceMemoirePartagee(const QByteArray &AOctets, uint32_t *pcFonts) {
  if (pcFonts) *pcFonts = 0;
  if (AOctets.isEmpty()) return nullptr;
  const int id = QFontDatabase::addApplicationFontFromData(AOctets);
  if (id < 0) return nullptr;
  {
    // A face may now answer for a name that fell back to another one before.
    TVerrou verrou(Cache().Verrou);
    Cache().Entrees.clear();
    FacesChangees.fetch_add(1);
  }
  if (pcFonts) *pcFonts = static_cast<uint32_t>(QFontDatabase::applicationFontFamilies(id).size());
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(id) + 1);
}

bool RemoveFontMemResourceEx(HANDLE h) {
  const intptr_t id = reinterpret_cast<intptr_t>(h) - 1;
  if (!h || !QFontDatabase::removeApplicationFont(static_cast<int>(id))) return false;
  TVerrou verrou(Cache().Verrou);
  Cache().Entrees.clear();
  FacesChangees.fetch_add(1);
  return true;
}
