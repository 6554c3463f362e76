/*
 * Scans the bytes of an XML text once, forwards, to find one child of the root and its attributes.
 * LireElementSansDocument drives a cursor class whose methods each consume one construct, and it
 * tracks the open elements in a fixed array. The first construct that is not accepted ends the
 * scan as Incertain, so the cursor never has to go back. Attributes are collected aside and handed
 * over only once the last byte has been checked. Names are views into the caller's bytes, which
 * must stay alive during the call.
 */
#include "core/parametres/LectureSansDocument.h"

#include <cstring>

namespace {

// Beyond these the parser's own limits or costs could differ: the document decides.
constexpr int ProfondeurMaxSansDocument = 64;
constexpr int AttributsMaxSansDocument = 64;
// Exactly 1048576 bytes is still read; one byte more is uncertain.
constexpr qsizetype TailleMaxSansDocument = qsizetype{1} << 20;

bool EstBlancXml(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters XML 1.0 allows: no control character but tab, LF and CR, no surrogate, and
// neither U+FFFE nor U+FFFF.
bool EstCaractereXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

class TLecteurSansDocument {
 public:
  explicit TLecteurSansDocument(QByteArrayView AOctets)
      : p_(AOctets.data()), fin_(AOctets.data() + AOctets.size()) {}

  bool Fin() const { return p_ >= fin_; }
  // Looks without moving. The remaining length is compared first, so nothing is read past the end.
  bool Voit(const char *ATexte) const {
    const auto n = static_cast<qsizetype>(std::strlen(ATexte));
    return fin_ - p_ >= n && std::memcmp(p_, ATexte, static_cast<size_t>(n)) == 0;
  }
  bool VoitCar(char c) const { return p_ < fin_ && *p_ == c; }
  // Does not check the end: callers move only over bytes that Voit or VoitCar has just matched.
  void Avancer(qsizetype n) { p_ += n; }
  // True when at least one white space was passed.
  bool Blancs() {
    const char *debut = p_;
    while (p_ < fin_ && EstBlancXml(*p_)) ++p_;
    return p_ != debut;
  }

  // An ASCII name without prefix: nothing of the namespaces to check.
  bool Nom(QByteArrayView &ANom) {
    const auto debut = [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    const auto suite = [&](char c) {
      return debut(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    if (p_ >= fin_ || !debut(*p_)) return false;
    const char *d = p_++;
    while (p_ < fin_ && suite(*p_)) ++p_;
    // The name ends at the first other character. "a:b" yields "a", and the caller then meets ':'
    // where it accepts only a blank, '=' or the end of the tag, so it gives up.
    ANom = QByteArrayView(d, p_ - d);
    return true;
  }

  // One character, its UTF-8 form checked (shortest form, no surrogate) and allowed in XML.
  bool Caractere(char32_t &c) {
    // Needs at least one byte left, which both callers check first. The cursor moves only on
    // success.
    const auto b = static_cast<unsigned char>(*p_);
    int suite;
    char32_t minimum;
    if (b < 0x80) {
      c = b, suite = 0, minimum = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, suite = 1, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, suite = 2, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, suite = 3, minimum = 0x10000;
    } else {
      return false;
    }
    if (fin_ - p_ <= suite) return false;
    for (int i = 1; i <= suite; ++i) {
      const auto s = static_cast<unsigned char>(p_[i]);
      if ((s & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts at 3, then 3 * 64 + 0x29 gives 0xE9.
      c = (c << 6) | (s & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte form
    // must reach.
    if (c < minimum || !EstCaractereXml(c)) return false;
    p_ += suite + 1;
    return true;
  }

  // A reference, after its '&': a predefined entity or a character reference.
  bool Reference(char32_t &c) {
    static const struct {
      const char *nom;
      char valeur;
    } entites[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto &e : entites) {
      // The names include their ';', so an entity without it is not recognised.
      if (Voit(e.nom)) {
        Avancer(static_cast<qsizetype>(std::strlen(e.nom)));
        c = static_cast<char32_t>(e.valeur);
        return true;
      }
    }
    if (!VoitCar('#')) return false;
    Avancer(1);
    const bool hexa = VoitCar('x');
    if (hexa) Avancer(1);
    char32_t v = 0;
    int chiffres = 0;
    for (; p_ < fin_ && *p_ != ';'; ++p_) {
      const char k = *p_;
      int d;
      if (k >= '0' && k <= '9')
        d = k - '0';
      else if (hexa && k >= 'a' && k <= 'f')
        d = k - 'a' + 10;
      else if (hexa && k >= 'A' && k <= 'F')
        d = k - 'A' + 10;
      else
        return false;
      v = v * (hexa ? 16 : 10) + static_cast<char32_t>(d);
      // Checked at every digit, so v stays far from overflowing 32 bits. The digit limit also
      // counts leading zeros: nine digits are uncertain even for a small value.
      if (v > 0x10FFFF || ++chiffres > 8) return false;
    }
    // Refuses a missing ';', an empty number and a character XML forbids, such as the one "&#0;"
    // names.
    if (p_ >= fin_ || chiffres == 0 || !EstCaractereXml(v)) return false;
    ++p_;
    c = v;
    return true;
  }

  // A quoted value, normalised as a parser without document type does: a line end (CR LF or a
  // lone CR) and each white space become one space; a reference's character stays as it is.
  // AValeur null: checked only.
  bool Valeur(QString *AValeur) {
    if (p_ >= fin_ || (*p_ != '"' && *p_ != '\'')) return false;
    const char guillemet = *p_++;
    for (;;) {
      // A raw '<' is forbidden in a value; "&lt;" goes through Reference and is accepted.
      if (p_ >= fin_ || *p_ == '<') return false;
      if (*p_ == guillemet) {
        ++p_;
        return true;
      }
      char32_t c;
      if (*p_ == '&') {
        ++p_;
        if (!Reference(c)) return false;
      } else {
        if (!Caractere(c)) return false;
        // The LF of a CR LF pair is swallowed here, so the pair gives one space and not two. Being
        // in this branch, the replacement spares references: "&#10;" remains a line feed.
        if (c == '\r' && VoitCar('\n')) ++p_;
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
      }
      if (AValeur) {
        // QString holds UTF-16, so a character above U+FFFF takes two units: U+1F600 becomes D83D
        // DE00.
        if (c >= 0x10000) {
          AValeur->append(QChar::highSurrogate(c));
          AValeur->append(QChar::lowSurrogate(c));
        } else {
          AValeur->append(QChar(static_cast<char16_t>(c)));
        }
      }
    }
  }

  // Character data up to the next '<': characters and references, never "]]>".
  bool Texte() {
    // Reaching the end of the bytes also answers true; the caller then fails to find its '<'.
    while (p_ < fin_ && *p_ != '<') {
      if (Voit("]]>")) return false;
      char32_t c;
      if (*p_ == '&') {
        ++p_;
        if (!Reference(c)) return false;
      } else if (!Caractere(c)) {
        return false;
      }
    }
    return true;
  }

  // The declaration after "<?xml": version 1.0, then optionally the UTF-8 encoding.
  bool Declaration() {
    // The two flags impose the order and forbid repeats: version first, then encoding, each once.
    // Any other entry, such as standalone, makes the file uncertain.
    bool version = false, encodage = false;
    for (;;) {
      const bool blanc = Blancs();
      if (Voit("?>")) {
        Avancer(2);
        return version;
      }
      QByteArrayView nom;
      // The blank is required before each entry but not before "?>". It also rules out a longer
      // instruction name that merely begins with "xml".
      if (!blanc || !Nom(nom)) return false;
      Blancs();
      if (!VoitCar('=')) return false;
      Avancer(1);
      Blancs();
      QString valeur;
      if (!Valeur(&valeur)) return false;
      if (nom == "version" && !version && valeur == u"1.0") {
        version = true;
      } else if (nom == "encoding" && version && !encodage &&
                 valeur.compare(u"UTF-8", Qt::CaseInsensitive) == 0) {
        encodage = true;
      } else {
        return false;
      }
    }
  }

 private:
  const char *p_;
  const char *fin_;
};

}  // namespace

TLectureSansDocument LireElementSansDocument(QByteArrayView AOctets, QLatin1StringView ARacine,
                                             QStringView AElement, TAttributsXml &AAttributs) {
  AAttributs.clear();
  if (AOctets.size() > TailleMaxSansDocument) return TLectureSansDocument::Incertain;
  TLecteurSansDocument l(AOctets);
  if (l.Voit("\xEF\xBB\xBF")) l.Avancer(3);
  if (l.Voit("<?xml")) {
    l.Avancer(5);
    if (!l.Declaration()) return TLectureSansDocument::Incertain;
  }
  l.Blancs();
  TAttributsXml trouves;
  bool trouve = false, racineLue = false;
  QByteArrayView ouverts[ProfondeurMaxSansDocument];
  int profondeur = 0;
  for (;;) {
    // Depth 0 occurs both before the root and after it closes; racineLue tells them apart. After
    // the root only white space may remain, so a second root or trailing text is uncertain.
    if (racineLue && profondeur == 0) {
      l.Blancs();
      if (!l.Fin()) return TLectureSansDocument::Incertain;
      AAttributs = std::move(trouves);
      return trouve ? TLectureSansDocument::Trouve : TLectureSansDocument::Absent;
    }
    // Text is accepted only inside an element. Before the root, the blanks skipped above are all
    // that may precede '<'.
    if (profondeur > 0 && !l.Texte()) return TLectureSansDocument::Incertain;
    if (!l.VoitCar('<')) return TLectureSansDocument::Incertain;
    l.Avancer(1);
    QByteArrayView nom;
    if (l.VoitCar('/')) {
      l.Avancer(1);
      // A closing tag must name the innermost open element, case included.
      if (profondeur == 0 || !l.Nom(nom) || nom != ouverts[profondeur - 1])
        return TLectureSansDocument::Incertain;
      l.Blancs();
      if (!l.VoitCar('>')) return TLectureSansDocument::Incertain;
      l.Avancer(1);
      --profondeur;
      continue;
    }
    // Comments, instructions, CDATA and document types start otherwise: uncertain.
    if (!l.Nom(nom)) return TLectureSansDocument::Incertain;
    if (profondeur == 0 &&
        QLatin1StringView(nom.data(), nom.size()).compare(ARacine, Qt::CaseInsensitive) != 0)
      return TLectureSansDocument::Incertain;
    // Only the first match at depth 1 counts: with <ROOT><A X="1"/><A X="2"/></ROOT>, "A" gives X
    // = 1. An empty AElement matches no name, which lets Charger use this function purely to check
    // a file.
    const bool cible =
        profondeur == 1 && !trouve && QLatin1StringView(nom.data(), nom.size()) == AElement;
    QByteArrayView noms[AttributsMaxSansDocument];
    int nombre = 0;
    for (;;) {
      const bool blanc = l.Blancs();
      if (l.VoitCar('>') || l.Voit("/>")) break;
      QByteArrayView attribut;
      // The count is tested before the name is stored, which keeps the index inside noms: a 65th
      // attribute is uncertain.
      if (!blanc || !l.Nom(attribut) || nombre == AttributsMaxSansDocument)
        return TLectureSansDocument::Incertain;
      for (int i = 0; i < nombre; ++i)
        if (noms[i] == attribut) return TLectureSansDocument::Incertain;
      noms[nombre++] = attribut;
      l.Blancs();
      if (!l.VoitCar('=')) return TLectureSansDocument::Incertain;
      l.Avancer(1);
      l.Blancs();
      QString valeur;
      // Values of other elements are checked just as strictly, but no string is built for them.
      if (!l.Valeur(cible ? &valeur : nullptr)) return TLectureSansDocument::Incertain;
      if (cible)
        trouves.append({QString::fromLatin1(attribut.data(), attribut.size()), std::move(valeur)});
    }
    trouve = trouve || cible;
    racineLue = true;
    // An empty element never joins the open ones. For <ROOT/> the depth stays 0 and the next turn
    // goes straight to the end check.
    if (l.Voit("/>")) {
      l.Avancer(2);
      continue;
    }
    l.Avancer(1);
    // Tested before writing to ouverts: 64 elements may be open at once, and a self-closing one
    // inside the 64th still passes.
    if (profondeur == ProfondeurMaxSansDocument) return TLectureSansDocument::Incertain;
    ouverts[profondeur++] = nom;
  }
}

QString ValeurAttribut(const TAttributsXml &AAttributs, QStringView ANom) {
  // Case counts, and the first match wins. An attribute that is present but empty cannot be told
  // from an absent one.
  for (const auto &[nom, valeur] : AAttributs)
    if (nom == ANom) return valeur;
  return {};
}
