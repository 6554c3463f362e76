// Image lists: strips cut into images, masks and colour keys turned into transparency when
// drawn, indexes checked, copies independent; the drag image's hot spot and position.
#include <gtest/gtest.h>

#include <functional>

#include "platform/vcl/fiches/ImgList.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

using Lignes = std::vector<std::string>;

// A 32-bit bitmap drawn from lines of '.' white, 'R' red, 'B' blue, '#' black.
std::unique_ptr<TBitmap> Dessin(const Lignes &ALignes) {
  // The width comes from the first line, so there must be at least one line and the others should
  // have the same length.
  auto b = pixels::Bitmap32(static_cast<int>(ALignes[0].size()), static_cast<int>(ALignes.size()));
  for (size_t y = 0; y < ALignes.size(); ++y) {
    for (size_t x = 0; x < ALignes[y].size(); ++x) {
      const char c = ALignes[y][x];
      // Any character outside the three named colours, not just '.', gives white.
      b->GetCanvas()->SetPixel(static_cast<int>(x), static_cast<int>(y),
                               c == 'R'   ? clRed
                               : c == 'B' ? clBlue
                               : c == '#' ? clBlack
                                          : clWhite);
    }
  }
  return b;
}

// The image AIndex drawn on black, so that what is transparent shows as '#'.
Lignes DessineSurNoir(const TCustomImageList &AListe, int AIndex, bool AEnabled = true) {
  // The background has the size of one image of the list. A black pixel of an image could not be
  // told from a transparent one, which is why the strips below use no '#'.
  auto fond = Dessin(Lignes(static_cast<size_t>(AListe.GetHeight()),
                            std::string(static_cast<size_t>(AListe.GetWidth()), '#')));
  AListe.Draw(*fond->GetCanvas(), 0, 0, AIndex, AEnabled);
  return pixels::Lignes(*fond);
}

// Cut at a width of 2, the strip gives three images: {"R.", "RR"}, {"BB", ".B"} and {"..", "R."}.
// The expected drawings below follow from these.
const Lignes kBande = {"R.BB..", "RR.BR."};

// Each case adds to an empty 2 by 2 list, then states how many images result and how the one at
// index looks over black.
struct TCasAjout {
  const char *nom;
  std::function<int(TImageList &)> ajouter;
  int nombre;
  int index;
  Lignes attendu;
};

class AjoutImages : public testing::TestWithParam<TCasAjout> {};

TEST_P(AjoutImages, DecoupeLaBandeEtDessineLaTransparence) {
  const TCasAjout &c = GetParam();
  TImageList liste(2, 2);
  // Adding returns the index of the first new image, which is 0 in a list that was empty.
  EXPECT_EQ(c.ajouter(liste), 0);
  ASSERT_EQ(liste.GetCount(), c.nombre);
  EXPECT_EQ(DessineSurNoir(liste, c.index), c.attendu);
}

// A colour key turns its pixels to '#': with white, image 0 {"R.", "RR"} becomes {"R#", "RR"}, and
// with red it becomes {"#.", "##"}. Without a mask, white stays '.'.
INSTANTIATE_TEST_SUITE_P(
    ListeImages, AjoutImages,
    testing::Values(TCasAjout{"CouleurCleBlanchePremiere",
                              [](TImageList &l) { return l.AddMasked(*Dessin(kBande), clWhite); },
                              3,
                              0,
                              {"R#", "RR"}},
                    TCasAjout{"CouleurCleBlancheDerniere",
                              [](TImageList &l) { return l.AddMasked(*Dessin(kBande), clWhite); },
                              3,
                              2,
                              {"##", "R#"}},
                    TCasAjout{"CouleurCleRouge",
                              [](TImageList &l) { return l.AddMasked(*Dessin(kBande), clRed); },
                              3,
                              0,
                              {"#.", "##"}},
                    TCasAjout{"CouleurCleParDefautPixelEnBasAGauche",
                              [](TImageList &l) {
                                // clDefault takes the key from the bottom-left pixel of the strip,
                                // here blue. The first image {"B.", "BR"} loses its blue column
                                // and keeps its white pixel.
                                return l.AddMasked(*Dessin({"B.R.", "BR.."}), clDefault);
                              },
                              2,
                              0,
                              {"#.", "#R"}},
                    TCasAjout{"MasqueNonNoirTransparent",
                              [](TImageList &l) {
                                // Black in the mask keeps a pixel and white removes it. For image
                                // 1 the mask is {".#", "#."}, so {"BB", ".B"} becomes {"#B",
                                // ".#"}. The temporary mask lives only until Add returns.
                                return l.Add(*Dessin(kBande), Dessin({"#..#.#", "#.#..."}).get());
                              },
                              3,
                              1,
                              {"#B", ".#"}},
                    TCasAjout{"SansMasqueOpaque",
                              [](TImageList &l) { return l.Add(*Dessin(kBande), nullptr); },
                              3,
                              1,
                              {"BB", ".B"}},
                    TCasAjout{"AlphaDuBitmap",
                              [](TImageList &l) {
                                auto b = Dessin({"RB", "BR"});
                                // This asks for the bitmap's own alpha bytes to be used, which the
                                // two zeros written next depend on.
                                b->SetAlphaFormat(afDefined);
                                b->ScanLine(0)[3] = 0;  // alpha of (0, 0)
                                // Alpha is the fourth byte of a pixel, so x = 1 has it at 4 + 3 =
                                // 7.
                                b->ScanLine(1)[7] = 0;  // alpha of (1, 1)
                                return l.Add(*b, nullptr);
                              },
                              1,
                              0,
                              {"#B", "B#"}},
                    TCasAjout{"ImagePlusEtroiteCompleteeTransparente",
                              [](TImageList &l) {
                                // One column is narrower than the list's images, yet still makes
                                // one image; the missing column must be transparent and not white.
                                return l.Add(*Dessin({"R", "B"}), nullptr);
                              },
                              1,
                              0,
                              {"R#", "B#"}}),
    [](const testing::TestParamInfo<TCasAjout> &i) { return std::string(i.param.nom); });

TEST(ListeImages, LesAjoutsSuivantsDonnentLeurPremierIndex) {
  TImageList liste(2, 2);
  EXPECT_EQ(liste.AddMasked(*Dessin(kBande), clWhite), 0);
  // Three images are already there, so the new one gets index 3.
  EXPECT_EQ(liste.Add(*Dessin({"BB", "BB"}), nullptr), 3);
  EXPECT_EQ(liste.GetCount(), 4);
  EXPECT_EQ(DessineSurNoir(liste, 3), (Lignes{"BB", "BB"}));
  TBitmap vide;
  // An empty bitmap is reported by -1, without an exception, and the list is left as it was.
  EXPECT_EQ(liste.Add(vide, nullptr), -1);
  EXPECT_EQ(liste.GetCount(), 4);
}

TEST(ListeImages, UnIndexHorsListeLeveUneErreurQuiLeNomme) {
  TImageList liste(2, 2);
  liste.AddMasked(*Dessin(kBande), clWhite);
  TBitmap b;
  // With three images the valid indexes are 0 to 2; these two lie just outside on either side.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    try {
      liste.GetBitmap(index, b);
      // Reached only when nothing was thrown, which would otherwise let the test pass without
      // checking the message.
      ADD_FAILURE() << "GetBitmap n'a pas levé";
    } catch (const EInvalidOperation &e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Index de liste d'images hors limites (%1)").arg(index));
    }
    EXPECT_THROW(liste.Delete(index), EInvalidOperation);
    // A control without an image passes -1: nothing is drawn.
    EXPECT_EQ(DessineSurNoir(liste, index), (Lignes{"##", "##"}));
  }
  // The refused deletions must not have removed anything.
  EXPECT_EQ(liste.GetCount(), 3);
  EXPECT_THROW(liste.SetSize(0, 2), EInvalidOperation);
}

TEST(ListeImages, DeleteDecaleLesSuivantsEtUneNouvelleTailleVide) {
  TImageList liste(2, 2);
  liste.AddMasked(*Dessin(kBande), clWhite);
  liste.Delete(0);
  ASSERT_EQ(liste.GetCount(), 2);
  // The former image 1 has moved to index 0, its white pixel still transparent.
  EXPECT_EQ(DessineSurNoir(liste, 0), (Lignes{"BB", "#B"}));
  // Stored images have the old size, so changing the width empties the list; callers must add
  // their images again.
  liste.SetWidth(3);
  EXPECT_EQ(liste.GetCount(), 0);
  liste.AddMasked(*Dessin(kBande), clWhite);
  // The same strip of 6 pixels now gives 6 / 3 = 2 images.
  EXPECT_EQ(liste.GetCount(), 2);
  liste.Clear();
  EXPECT_EQ(liste.GetCount(), 0);
}

TEST(ListeImages, GetBitmapGardeLaTransparenceEnAlpha) {
  TImageList liste(2, 2);
  liste.AddMasked(*Dessin(kBande), clWhite);
  TBitmap b;
  // The target needs 32 bits per pixel to have room for the alpha checked below.
  b.SetPixelFormat(pf32bit);
  liste.GetBitmap(0, b);
  ASSERT_EQ(b.GetWidth(), 2);
  ASSERT_EQ(b.GetHeight(), 2);
  // Pixel (1, 0) was white, the key, so it comes back with alpha 0, while the red ones are fully
  // opaque.
  EXPECT_EQ(qAlpha(b.Image().pixel(1, 0)), 0);
  EXPECT_EQ(b.Image().pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(b.Image().pixel(1, 1), qRgba(255, 0, 0, 255));
}

TEST(ListeImages, UneImageDesactiveeEstGriseeSaTransparenceGardee) {
  TImageList liste(2, 2);
  liste.AddMasked(*Dessin(kBande), clWhite);
  auto fond = Dessin({"##", "##"});
  liste.Draw(*fond->GetCanvas(), 0, 0, 0, false);
  const QRgb rouge = fond->Image().pixel(0, 0);
  // Equal channels mean grey; the check above zero then makes sure the image remains visible on
  // black.
  EXPECT_EQ(qRed(rouge), qGreen(rouge));
  EXPECT_EQ(qGreen(rouge), qBlue(rouge));
  EXPECT_GT(qRed(rouge), 0);
  EXPECT_EQ(fond->Image().pixel(1, 0) & 0xFFFFFFu, 0u) << "le transparent reste transparent";
}

TEST(ListeImages, UneCopieEstIndependante) {
  auto source = Dessin(kBande);
  TImageList liste(2, 2);
  liste.AddMasked(*source, clWhite);
  source->GetCanvas()->SetPixel(0, 0, clBlue);  // the list keeps its own pixels
  TImageList copie(liste);
  TImageList assignee(4, 4);
  // The target starts at 4 by 4 and must take the source's image size along with its pictures.
  assignee.Assign(liste);
  // Each list is changed after copying: one image removed here, one added to the copy. The counts
  // 2, 4 and 3 show that none of them shares its contents with another.
  liste.Delete(0);
  copie.Add(*Dessin({"BB", "BB"}), nullptr);
  EXPECT_EQ(liste.GetCount(), 2);
  EXPECT_EQ(copie.GetCount(), 4);
  EXPECT_EQ(assignee.GetCount(), 3);
  EXPECT_EQ(assignee.GetWidth(), 2);
  EXPECT_EQ(DessineSurNoir(copie, 0), (Lignes{"R#", "RR"}));
  EXPECT_EQ(DessineSurNoir(assignee, 0), (Lignes{"R#", "RR"}));
}

TEST(ListeImagesGlisser, LePointChaudEtLaPositionSontGardes) {
  TDragImageList liste(2, 2);
  // A drag can start only once SetDragImage has accepted an image.
  EXPECT_FALSE(liste.BeginDrag(nullptr, 0, 0)) << "pas d'image de glisser";
  liste.AddMasked(*Dessin(kBande), clWhite);
  EXPECT_FALSE(liste.SetDragImage(3, 1, 1));
  ASSERT_TRUE(liste.SetDragImage(1, 1, 2));
  EXPECT_EQ(liste.GetDragImageIndex(), 1);
  EXPECT_EQ(liste.GetHotSpot().X, 1);
  EXPECT_EQ(liste.GetHotSpot().Y, 2);
  // A refused index changes neither coordinate, so the earlier hot spot (1, 2) is still the one
  // used for the drag below.
  EXPECT_FALSE(liste.SetDragImage(-1, 5, 5));
  EXPECT_EQ(liste.GetHotSpot().X, 1) << "un index refusé garde le point chaud";

  // Moving has no effect before BeginDrag, and again after EndDrag; both report it by returning
  // false.
  EXPECT_FALSE(liste.DragMove(3, 3));
  ASSERT_TRUE(liste.BeginDrag(nullptr, 10, 20));
  EXPECT_TRUE(liste.GetDragging());
  // A second start is refused while a drag is running.
  EXPECT_FALSE(liste.BeginDrag(nullptr, 0, 0));
  EXPECT_TRUE(liste.DragMove(15, 25));
  EXPECT_EQ(liste.PositionGlisse().X, 15);
  EXPECT_EQ(liste.PositionGlisse().Y, 25);
  // The rectangle is the position less the hot spot, (15 - 1, 25 - 2) = (14, 23), extended by the
  // 2 by 2 image to (16, 25).
  EXPECT_EQ(liste.RectangleGlisse(), Rect(14, 23, 16, 25));
  EXPECT_TRUE(liste.EndDrag());
  EXPECT_FALSE(liste.GetDragging());
  EXPECT_FALSE(liste.EndDrag());
  EXPECT_FALSE(liste.DragMove(1, 1));

  // The hot spot outlives the end of the drag and is carried over to a copy.
  TDragImageList copie(liste);
  EXPECT_EQ(copie.GetHotSpot().Y, 2);
}

}  // namespace
