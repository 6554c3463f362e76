#include <gtest/gtest.h>

#include <QString>

#include "platform/base/TamponTexte.h"

using namespace Qt::StringLiterals;

namespace {
// Whatever the pieces' lengths against the buffer's room (empty, one character, the room left,
// one more, longer than the whole buffer, reserved places), the string gets the characters a
// plain append gives, in order, after what it held; the string read mid-way holds all gathered.
TEST(TamponTexte, LaChaineRecoitCeQuUnAjoutDirectDonnerait) {
  const int n = TTamponTexte::Taille;
  const int longueurs[] = {0, 1, n - 1, 1, 1, n, n + 1, 3 * n + 7, 2, n - 3, 0, 5};
  QString cible = u"avant"_s;
  QString attendu = cible;
  TTamponTexte tampon(cible);
  char16_t lettre = u'a';
  for (const int longueur : longueurs) {
    const QString piece(longueur, QChar(lettre));
    lettre = lettre == u'z' ? u'a' : static_cast<char16_t>(lettre + 1);
    tampon.Ajouter(piece);
    tampon.Ajouter(u'|');
    attendu += piece + u'|';
    // A reserved place, only what is kept counting.
    char16_t *place = tampon.Place(4);
    place[0] = u'<';
    place[1] = u'>';
    place[2] = u'!';
    tampon.Avancer(2);
    attendu += u"<>"_s;
  }
  EXPECT_EQ(tampon.Cible(), attendu);
  tampon.Ajouter(u"fin"_s);
  tampon.Vider();
  tampon.Vider();
  EXPECT_EQ(cible, attendu + u"fin"_s);
}
}  // namespace
