// Header lines holding characters outside 7-bit ASCII written with RFC 2047 encoded words (UTF-8,
// "Q" encoding): the line is cut into runs of blanks and non-blanks, the runs that need it are
// marked, neighbouring marked runs are joined when that makes the line shorter or when only
// blanks separate them (a reader would drop those), and the marking is written, so that an
// RFC 2047 reader gets back the text as it was. Encoded words longer than 75 characters are cut at
// character boundaries, and a line that would pass 998 octets is folded, so that no written header
// line breaks the mail limits.
#pragma once
#include <vector>

#include <QByteArray>
#include <QString>

// Whether no character of the text is above 127: US-ASCII carries it as it is.
bool EstSeptBits(QStringView ATexte);

// One run of a header line.
struct TypeMorceauEnteteMime {
  QByteArray Valeur;         // UTF-8 bytes
  QByteArray ValeurEncodee;  // the same in Q form
  bool ContientUnCaractereEtendu = false;
  bool ContientUnGuillemet = false;    // only looked for when quotes must stay paired
  bool ContientUneParenthese = false;  // same condition
  int32_t TailleValeur = 0;
  int32_t TailleValeurEncodee = 0;

  static TypeMorceauEnteteMime Create(const QByteArray &AValeur, bool AGuillemetsAparies);
};
using TypeMorceauxEnteteMime = std::vector<TypeMorceauEnteteMime>;
// Which runs are written as encoded words.
using TypeMarquageMime = std::vector<bool>;

class TEncodageEnteteMime {
 public:
  // The line unchanged when no character is above 127; otherwise the encoded line.
  static QString EncoderEntete(const QString &AEntete, bool AGuillemetsAparies);
  // The whole text as encoded words, its blanks inside them (a display name: a phrase where a
  // plain word could hold a comma or another special), each word of at most 75 characters and
  // the words after the first on lines of their own.
  static QString EncoderMots(const QString &ATexte);

  // The steps, public for the tests that hold the search to its exhaustive definition.
  static TypeMorceauxEnteteMime Decouper(const QByteArray &AOctets, bool AGuillemetsAparies);
  // The runs holding an extended byte or text shaped like the opening of an encoded word ("=?"),
  // with the quote rule applied.
  static TypeMarquageMime MarquageInitial(const TypeMorceauxEnteteMime &AMorceaux);
  // When a marked run holds a double quote, every run holding a quote or a parenthesis is marked.
  static void AppliquerRegleGuillemets(const TypeMorceauxEnteteMime &AMorceaux,
                                       TypeMarquageMime &AMarquage);
  // The length of the line the marking writes.
  static int64_t Cout(const TypeMorceauxEnteteMime &AMorceaux, const TypeMarquageMime &AMarquage);
  // The marking the search over the gaps ends with: of all markings reachable by filling gaps
  // (a gap holding a quote bringing the quote rule), the cheapest, and among equally cheap ones
  // the first that a depth-first walk of the gaps from left to right meets. Linear in the length
  // of the line.
  static TypeMarquageMime MarquageOptimal(const TypeMorceauxEnteteMime &AMorceaux,
                                          const TypeMarquageMime &ADepart);
  // The marking fills gap AIndice (runs [debut, fin) between two marked runs).
  struct TypeLacune {
    int Debut;
    int Fin;
  };
  static std::vector<TypeLacune> Lacunes(const TypeMarquageMime &AMarquage);
  static TypeMarquageMime Combler(const TypeMorceauxEnteteMime &AMorceaux,
                                  const TypeMarquageMime &AMarquage, const TypeLacune &ALacune);
  // Marks every gap made of blanks only: a reader drops the blanks between two encoded words,
  // so they are written inside the word to be read back. Applied to the search's result.
  static void JoindreBlancsEntreMots(const TypeMorceauxEnteteMime &AMorceaux,
                                     TypeMarquageMime &AMarquage);
  // The line as the marking writes it, without any length limit.
  static QByteArray Ecrire(const TypeMorceauxEnteteMime &AMorceaux,
                           const TypeMarquageMime &AMarquage);
};
