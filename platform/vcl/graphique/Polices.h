// Fonts of the toolkit: TFont (name, size or height at its pixels per inch, style, colour,
// charset, orientation), the faces that stand for the Windows ones, the Windows text cell of a
// face (ascent and descent from its own Windows metrics, rounded as GDI rounds them), and fonts
// registered from memory.
#pragma once
#include <cstdint>
#include <memory>

#include <QFont>
#include <QHashFunctions>
#include <QString>

#include "platform/base/Set.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/ObjetGraphique.h"

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
DECLARER_BORNES_ENUM(TFontStyle, fsBold, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
constexpr TFontStyle fsBold = TFontStyle::fsBold;
constexpr TFontStyle fsItalic = TFontStyle::fsItalic;
constexpr TFontStyle fsUnderline = TFontStyle::fsUnderline;
constexpr TFontStyle fsStrikeOut = TFontStyle::fsStrikeOut;

enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;

// The Windows text cell of a face at a height: Height = Ascent + Descent; InternalLeading is
// the part of the cell above the character height.
struct TMetriquesTexte {
  int Ascent = 0;
  int Descent = 0;
  int Height = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int PixelsParEm = 0;
};

// A face at a height: the Qt font that draws it (pixel size = the characters' em height) and
// its Windows cell.
struct TPoliceResolue {
  QFont Police;
  TMetriquesTexte Metriques;
  // What it was resolved from.
  QString Famille;
  int Hauteur = 0;
  bool Gras = false, Italique = false;
};

// What a resolved face was resolved from, as a key of the memos of measured texts: a text
// measures alike in two faces with equal keys. The numbers are compared before the family.
struct TIdentiteFace {
  QString Famille;
  int Hauteur = 0;
  bool Gras = false, Italique = false;
  static TIdentiteFace De(const TPoliceResolue &AFace) {
    return {AFace.Famille, AFace.Hauteur, AFace.Gras, AFace.Italique};
  }
  bool operator==(const TIdentiteFace &B) const {
    return Hauteur == B.Hauteur && Gras == B.Gras && Italique == B.Italique && Famille == B.Famille;
  }
};
inline size_t qHash(const TIdentiteFace &AFace, size_t ASeed = 0) noexcept {
  return qHashMulti(ASeed, AFace.Famille, AFace.Hauteur, int(AFace.Gras) * 2 + int(AFace.Italique));
}

// The family that draws a Windows face name: "Arial" and "Small Fonts" are Liberation Sans,
// "Courier New" Liberation Mono, "Times New Roman" Liberation Serif; other names as they are.
QString FamilleSubstituee(const QString &ANom);

// MulDiv as Windows computes it: A * B / C rounded half away from zero, -1 when C is 0.
int MulDiv(int A, int B, int C);

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;

  const QString &GetName() const { return FName; }
  void SetName(const QString &AValue);
  // Points at PixelsPerInch: -MulDiv(Height, 72, PixelsPerInch).
  int GetSize() const;
  void SetSize(int AValue);
  // Pixels: negative is the character height (em), positive the cell height.
  int GetHeight() const { return FHeight; }
  void SetHeight(int AValue);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles AValue);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset AValue);
  // Tenths of a degree, counter-clockwise.
  int GetOrientation() const { return FOrientation; }
  void SetOrientation(int AValue);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch AValue);
  // The resolution Size is read at; changing it keeps the height in pixels.
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int AValue);
  // Whether Assign takes the source's resolution with its height (a bitmap's canvas, which no
  // screen gives a resolution: a control's font drawn there keeps the control's size) rather
  // than converting the height to this font's resolution.
  void SetResolutionDeLaSource(bool AValue) { FResolutionDeLaSource = AValue; }

  void Assign(const TFont &Source);

  // The Qt font that draws this one (pixel size = characters' em height) and its cell.
  const QFont &PoliceQt() const;
  const TMetriquesTexte &Metriques() const;
  // The face PoliceQt draws with, shared by every font of the same family, height and weight
  // while no face is registered or removed: two fonts draw alike when it and the decorations
  // (underline, strike-out) are the same.
  const std::shared_ptr<const TPoliceResolue> &Face() const {
    PoliceQt();
    return FResolue;
  }

 private:
  void Modifie();

  QString FName;
  int FHeight;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  int FOrientation = 0;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 96;
  bool FResolutionDeLaSource = false;
  // Resolved on first use after each change.
  mutable std::shared_ptr<const TPoliceResolue> FResolue;
  mutable QFont FPoliceQt;
  // The family FName stands for, found again only when the name changes (fonts are resolved
  // again at every change of size or style).
  mutable QString FFamille;
  // The faces this font used last, found again without the shared cache's lock when a text
  // switches between a few styles; forgotten when a face is registered or removed.
  mutable std::shared_ptr<const TPoliceResolue> FRecentes[4];
  mutable uint32_t FGenerationRecentes = 0;
};

// The cell of a Qt font's face at a height in the toolkit's meaning (see TFont::GetHeight),
// with the Qt font of that size. Cached per face, height and style; any thread.
std::shared_ptr<const TPoliceResolue> ResoudrePolice(const QString &AFamille, int AHeight,
                                                     bool AGras, bool AItalique);

// Counts the changes of the registered faces: what was measured before a change may have been
// measured in a face that no longer answers for its name.
uint32_t GenerationFaces();

// Registers the faces of a font file held in memory for this process. Answers a handle (0 on
// failure) and the number of faces in *pcFonts.
using HANDLE = void *;
HANDLE AddFontMemResourceEx(const void *pbFont, uint32_t cbFont, void *pdv, uint32_t *pcFonts);
bool RemoveFontMemResourceEx(HANDLE h);
