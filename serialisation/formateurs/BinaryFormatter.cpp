/*
 * Moves typed values to and from a QIODevice as raw bytes, WriteBuffer and ReadBuffer turning a
 * short transfer into an exception. Variable-size values start with a 32-bit count, which a reader
 * passes to VerifierNombreLu before it sizes memory by it. Write and Read pick a form from the
 * type information, call themselves for array elements and leave the remaining kinds to
 * TCustomFormateur, which comes back through the virtual methods. Short texts and names pass
 * through the one scratch buffer FTampon, so its content holds only until the next of them. Values
 * must be read in the order they were written.
 */
#include "serialisation/formateurs/BinaryFormatter.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QIODevice>

#include "core/texte/Encodage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Utf8.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/formateurs/PartageOctets.h"

RESOURCESTRING(BinaryFormatter_RS_ErreurEcritureFlux, u"Erreur d'écriture dans le flux");
RESOURCESTRING(BinaryFormatter_RS_ErreurLectureFlux, u"Erreur de lecture du flux");
RESOURCESTRING(BinaryFormatter_RS_TableauSansTypes_S,
               u"Les éléments d'un tableau de type %s n'ont pas d'informations de type à "
               u"l'exécution");
RESOURCESTRING(BinaryFormatter_RS_FluxTropGrand_D,
               u"Les éléments de plus de %d Go ne sont pas gérés.");

namespace {
// One MiB a step: a copy holds one step in memory, whatever total was announced.
constexpr int64_t TailleMorceau = 1048576;
// A stream's length travels as a uint32_t, so 4 GiB (4294967296 bytes) is the first size that no
// longer fits.
constexpr int64_t GigaOctetsMax = 4;

[[noreturn]] void ErreurLecture() {
  throw EReadError(LoadResString(BinaryFormatter_RS_ErreurLectureFlux));
}
[[noreturn]] void ErreurEcriture() {
  throw EWriteError(LoadResString(BinaryFormatter_RS_ErreurEcritureFlux));
}

// Widens without sign, by storage size: a stored byte 0xFF gives 255, not -1. Sizes other than 1
// and 2 are read as four bytes.
int64_t LireOrdinal(const void *valeur, std::size_t taille) {
  switch (taille) {
    case 1:
      return *static_cast<const uint8_t *>(valeur);
    case 2:
      return *static_cast<const uint16_t *>(valeur);
    default:
      return *static_cast<const uint32_t *>(valeur);
  }
}

// The casts keep only the low bits, so the caller must have brought v into the type's range first,
// as Read does.
void EcrireOrdinal(void *valeur, std::size_t taille, int64_t v) {
  switch (taille) {
    case 1:
      *static_cast<uint8_t *>(valeur) = static_cast<uint8_t>(v);
      return;
    case 2:
      *static_cast<uint16_t *>(valeur) = static_cast<uint16_t>(v);
      return;
    default:
      *static_cast<uint32_t *>(valeur) = static_cast<uint32_t>(v);
  }
}

// The texts that the binary formatter encodes in its kept buffer: at most three bytes a
// character.
constexpr qsizetype CaracteresTexteCourt = 1024;

// UTF-8 of a text written from sortie on, whose room is three bytes a character; answers the
// end, or nil at the first surrogate (left to the encoding, for its handling of lone ones).
char *EncoderUtf8SansSubstituts(const QString &texte, char *sortie) {
  const auto *p = reinterpret_cast<const char16_t *>(texte.utf16());
  const char16_t *const fin = p + texte.size();
  auto *o = reinterpret_cast<uint8_t *>(sortie);
  while (p != fin) {
    // Runs of ASCII, four characters at a time.
    for (uint64_t quatre; fin - p >= 4; p += 4, o += 4) {
      // Copied rather than dereferenced as a uint64_t, because the characters are only aligned for
      // two bytes.
      std::memcpy(&quatre, p, sizeof quatre);
      // Each 16-bit lane keeps its bits 7 to 15, so the result is zero only when all four
      // characters are below 0x80. An "é" (0x00E9) leaves 0x0080 and ends the run.
      if (quatre & 0xFF80FF80FF80FF80u) break;
      o[0] = static_cast<uint8_t>(p[0]);
      o[1] = static_cast<uint8_t>(p[1]);
      o[2] = static_cast<uint8_t>(p[2]);
      o[3] = static_cast<uint8_t>(p[3]);
    }
    // The run may have consumed the text exactly; without this test the next line would read past
    // its end.
    if (p == fin) break;
    // One character goes the slow way, then the fast run is tried again. "abcdé" takes one step of
    // four, then this line for "é" (two bytes). The last one to three characters of a text also
    // pass here, ASCII or not.
    const char16_t u = *p++;
    if (QChar::isSurrogate(u)) return nullptr;
    o = reinterpret_cast<uint8_t *>(EcrireUtf8(u, reinterpret_cast<char *>(o)));
  }
  return reinterpret_cast<char *>(o);
}

// The bytes of a set on the wire: from its lowest element's byte to its highest one's.
struct TOctetsEnsemble {
  // For elements 10 to 20, premier is 8 and nombre is (20 - 8) / 8 + 1 = 2: two bytes travel, and
  // bit 0 stands for ordinal 8.
  explicit TOctetsEnsemble(const TTypeInfo *ensemble)
      : element(ensemble->TypeElement),
        premier(element->MinValue / 8 * 8),
        nombre((element->MaxValue - premier) / 8 + 1) {}
  // The byte rounding leaves bits that stand for no element. With elements 10 to 20, bits 0 and 1
  // (8 and 9) and bits 13 and up (21 and more) are out of range.
  bool HorsPlage(int64_t bit) const {
    return bit + premier < element->MinValue || bit + premier > element->MaxValue;
  }
  // Members are initialised in this order, and each initialiser uses the ones before it, so the
  // order must stay.
  const TTypeInfo *element;
  int64_t premier;
  int64_t nombre;
};
}  // namespace

TBinaryFormatter::TBinaryFormatter(QIODevice *AFlux, bool ALibererFlux)
    : TCustomFormateur(TEncoding::UTF8(), ALibererFlux, AFlux) {}

int64_t TBinaryFormatter::OctetsRestants() {
  QIODevice *flux = GetFlux();
  if (flux->isSequential()) return -1;
  // A position beyond the end counts as nothing left, so that a negative answer keeps its one
  // meaning, a length that is not known.
  return std::max<int64_t>(0, flux->size() - flux->pos());
}

void TBinaryFormatter::VerifierNombreLu(int64_t ANombre, int64_t AOctetsParElement) {
  if (ANombre < 0) ErreurLecture();
  const int64_t restants = OctetsRestants();
  // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 10 bytes
  // left and 4 per element, 2 elements pass and 3 are refused. A sequential stream gets the sign
  // check only.
  if (restants >= 0 && ANombre > restants / AOctetsParElement) ErreurLecture();
}

void TBinaryFormatter::WriteBuffer(const void *ABuffer, int64_t ACount) {
  if (ACount <= 0) return;
  if (GetFlux()->write(static_cast<const char *>(ABuffer), ACount) != ACount) ErreurEcriture();
}

// A shorter answer than asked raises without a second attempt. The bytes obtained by then are
// consumed and may already sit in ABuffer, so callers that must keep a value intact read into a
// local first.
void TBinaryFormatter::ReadBuffer(void *ABuffer, int64_t ACount) {
  if (ACount <= 0) return;
  if (GetFlux()->read(static_cast<char *>(ABuffer), ACount) != ACount) ErreurLecture();
}

QByteArray TBinaryFormatter::LireOctets(int64_t ANombre) {
  VerifierNombreLu(ANombre, 1);
  // Bytes that end a buffer (a byte array closing a call's parameters or result) share the
  // buffer's bytes instead of being copied out of it.
  if (auto *tampon = qobject_cast<QBuffer *>(GetFlux());
      tampon && tampon->isReadable() && ANombre > 0) {
    const int64_t position = tampon->pos();
    // In a 100-byte buffer at position 60, asking for 40 bytes takes this path, while asking for
    // 30 is copied below.
    if (position + ANombre == tampon->size()) {
      QByteArray fin = FinPartagee(tampon->buffer(), position);
      // Nothing was read from the device, so its position is moved by hand to where a read would
      // have left it.
      if (!tampon->seek(position + ANombre)) ErreurLecture();
      return fin;
    }
  }
  QByteArray octets;
  // The count has been checked against the bytes left, so allocating it whole is bounded by what
  // the stream holds.
  if (OctetsRestants() >= 0) {
    octets.resize(ANombre);
    ReadBuffer(octets.data(), ANombre);
    return octets;
  }
  // An announced 3 MiB arrives in three steps. If the stream dries up during the first, ReadBuffer
  // raises with only 1 MiB allocated.
  while (octets.size() < ANombre) {
    const int64_t debut = octets.size();
    const int64_t morceau = std::min(ANombre - debut, TailleMorceau);
    octets.resize(debut + morceau);
    ReadBuffer(octets.data() + debut, morceau);
  }
  return octets;
}

void TBinaryFormatter::WriteBoolean(bool AValeur) {
  Ecrire<uint8_t>(AValeur ? 1 : 0);
}

bool TBinaryFormatter::ReadBoolean() {
  // Any non-zero byte reads as true, although WriteBoolean only produces 0 and 1.
  return Lire<uint8_t>() != 0;
}

void TBinaryFormatter::WriteBytes(const TBytes &AValeur) {
  // An empty array is thus four zero bytes and nothing more.
  WriteInteger(static_cast<int32_t>(AValeur.size()));
  WriteBuffer(AValeur.constData(), AValeur.size());
}

void TBinaryFormatter::ReadBytes(TBytes &AValeur) {
  // A negative or excessive count raises inside LireOctets, before the assignment, and leaves
  // AValeur as it was.
  AValeur = LireOctets(ReadInteger());
}

bool TBinaryFormatter::EncodageUtf8() {
  const TEncoding *e = GetEncodage();
  // 65001 is the code page number of UTF-8.
  return e && e->CodePage() == 65001;
}

void TBinaryFormatter::WriteString(const QString &AValeur) {
  // Most texts are short and free of surrogates: their length and bytes go into the kept buffer
  // and out in one write. The others go through the encoding, whose bytes are the same.
  if (AValeur.size() <= CaracteresTexteCourt && EncodageUtf8()) {
    // Room for the length and the worst case, 4 + 1024 * 3 = 3076 bytes for the longest short
    // text. The encoder checks no bounds and relies on it.
    FTampon.resize(4 + AValeur.size() * 3);
    char *const debut = FTampon.data();
    if (const char *fin = EncoderUtf8SansSubstituts(AValeur, debut + 4)) {
      // The byte count is known only once the text is encoded, so the four bytes kept in front are
      // filled last. For "é" it is 2, and six bytes go out.
      const auto longueur = static_cast<int32_t>(fin - (debut + 4));
      std::memcpy(debut, &longueur, sizeof longueur);
      WriteBuffer(debut, 4 + longueur);
      return;
    }
  }
  // Whatever an abandoned encoding left in FTampon is ignored: nothing of it has reached the
  // stream.
  WriteBytes(GetEncodage()->GetBytes(AValeur));
}

void TBinaryFormatter::ReadString(QString &AValeur) {
  if (!EncodageUtf8()) {
    TBytes octets;
    ReadBytes(octets);
    AValeur = GetEncodage()->GetString(octets);
    return;
  }
  const int32_t longueur = ReadInteger();
  if (!LireTexteCourt(longueur)) {
    AValeur = QString::fromUtf8(LireOctets(longueur));
    return;
  }
  // Only the short path can meet a length of zero, which gives a null QString.
  AValeur = longueur == 0 ? QString() : QString::fromUtf8(FTampon.constData(), longueur);
}

bool TBinaryFormatter::LireTexteCourt(int32_t ALongueur) {
  // The bound is 3072 bytes, the most a short text can take when written. A negative length also
  // passes this test and is then refused by VerifierNombreLu, before the resize.
  if (ALongueur > 3 * CaracteresTexteCourt) return false;
  VerifierNombreLu(ALongueur, 1);
  FTampon.resize(ALongueur);
  ReadBuffer(FTampon.data(), ALongueur);
  return true;
}

void TBinaryFormatter::LireNomMetaInfo(QString &ANom) {
  if (!EncodageUtf8()) return TCustomFormateur::LireNomMetaInfo(ANom);
  const int32_t longueur = ReadInteger();
  if (!LireTexteCourt(longueur)) {
    ANom = QString::fromUtf8(LireOctets(longueur));
    return;
  }
  for (const TNomDecode &n : FNomsDecodes) {
    // Compared as bytes, so a known name costs no decoding and shares its text. An entry not yet
    // used is empty: an empty name matches it and gets its null text, as decoding would give.
    if (n.Utf8 != FTampon) continue;
    ANom = n.Texte;
    return;
  }
  ANom = longueur == 0 ? QString() : QString::fromUtf8(FTampon.constData(), longueur);
  TNomDecode &n = FNomsDecodes[FProchainNomDecode];
  // The entries are replaced in turn, whatever their use: the ninth distinct name takes the place
  // of the first.
  FProchainNomDecode = (FProchainNomDecode + 1) % FNomsDecodes.size();
  // A copy of its own: sharing FTampon's bytes would make the next read copy them out.
  n.Utf8 = QByteArray(FTampon.constData(), FTampon.size());
  n.Texte = ANom;
}

void TBinaryFormatter::WriteGuid(const TGUID &AValeur) {
  Ecrire(AValeur.D1);
  Ecrire(AValeur.D2);
  Ecrire(AValeur.D3);
  WriteBuffer(AValeur.D4, sizeof AValeur.D4);
}

void TBinaryFormatter::ReadGuid(TGUID &AValeur) {
  // Filled apart and assigned at the end, so a stream that stops midway leaves AValeur untouched.
  TGUID g;
  g.D1 = Lire<uint32_t>();
  g.D2 = Lire<uint16_t>();
  g.D3 = Lire<uint16_t>();
  ReadBuffer(g.D4, sizeof g.D4);
  AValeur = g;
}

void TBinaryFormatter::Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) {
  if (AOptions & OptionParNom) return TCustomFormateur::Write(AValeur, AOptions, ATypeInfo);
  switch (ATypeInfo->Kind) {
    case tkEnumeration: {
      const int64_t v = LireOrdinal(AValeur, ATypeInfo->Taille);
      // Checked before the write, so a refused value leaves no bytes in the stream.
      if (v < ATypeInfo->MinValue || v > ATypeInfo->MaxValue)
        throw ERangeError(LoadResString(BinaryFormatter_RS_ErreurEcritureFlux));
      WriteInteger(static_cast<int32_t>(v));
      return;
    }
    case tkSet: {
      // The inherited Write then raises, since it cannot name the elements either.
      if (!ATypeInfo->TypeElement) break;
      const TOctetsEnsemble e(ATypeInfo);
      const auto *octets = static_cast<const uint8_t *>(AValeur);
      // Goes over the whole variable, not just the bytes that travel. A set of 4 bytes with
      // elements 10 to 20 sends 2, and this loop makes sure the other 2 hold no bit that would be
      // lost silently.
      for (int64_t bit = 0; bit < static_cast<int64_t>(ATypeInfo->Taille) * 8; ++bit)
        if (((octets[bit / 8] >> (bit % 8)) & 1) && e.HorsPlage(bit))
          throw ERangeError(LoadResString(BinaryFormatter_RS_ErreurEcritureFlux));
      WriteBuffer(octets, e.nombre);
      return;
    }
    case tkDynArray: {
      if (!ATypeInfo->TypeElement)
        throw Exception(Format(BinaryFormatter_RS_TableauSansTypes_S, ATypeInfo->Nom));
      const std::ptrdiff_t longueur = ATypeInfo->Operations.Longueur(AValeur);
      // The count is out before any element, so an element refused later leaves a partial array in
      // the stream.
      WriteInteger(static_cast<int32_t>(longueur));
      for (std::ptrdiff_t i = 0; i < longueur; ++i)
        Write(ATypeInfo->Operations.ElementLu(AValeur, i), AOptions, ATypeInfo->TypeElement);
      return;
    }
    default:
      break;
  }
  TCustomFormateur::Write(AValeur, AOptions, ATypeInfo);
}

void TBinaryFormatter::Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) {
  if (AOptions & OptionParNom) return TCustomFormateur::Read(AValeur, AOptions, ATypeInfo);
  const bool tolerante = AOptions & OptionTolerante;
  switch (ATypeInfo->Kind) {
    case tkEnumeration: {
      int64_t v = ReadInteger();
      // With values 0 to 3, a 7 becomes 0 for a tolerant read and raises otherwise. Its four bytes
      // are consumed in both cases.
      if (v < ATypeInfo->MinValue || v > ATypeInfo->MaxValue) {
        if (!tolerante) throw ERangeError(LoadResString(BinaryFormatter_RS_ErreurLectureFlux));
        v = ATypeInfo->MinValue;
      }
      EcrireOrdinal(AValeur, ATypeInfo->Taille, v);
      return;
    }
    case tkSet: {
      if (!ATypeInfo->TypeElement) break;
      const TOctetsEnsemble e(ATypeInfo);
      auto *octets = static_cast<uint8_t *>(AValeur);
      uint8_t lus[32] = {};
      // Bounds the read into lus and the copy into the variable below, neither of which checks
      // sizes again.
      if (e.nombre > static_cast<int64_t>(sizeof lus) ||
          e.nombre > static_cast<int64_t>(ATypeInfo->Taille))
        ErreurLecture();
      ReadBuffer(lus, e.nombre);
      for (int64_t bit = 0; bit < e.nombre * 8; ++bit) {
        if (!((lus[bit / 8] >> (bit % 8)) & 1) || !e.HorsPlage(bit)) continue;
        if (!tolerante) throw ERangeError(LoadResString(BinaryFormatter_RS_ErreurLectureFlux));
        // A tolerant read drops the unknown element and keeps the rest. With elements 10 to 20,
        // bit 13 (ordinal 21) is bit 5 of the second byte.
        lus[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
      }
      // Assigned only once it is sound: a refused set leaves the variable as it was.
      std::memset(octets, 0, ATypeInfo->Taille);
      std::memcpy(octets, lus, static_cast<std::size_t>(e.nombre));
      return;
    }
    case tkDynArray: {
      if (!ATypeInfo->TypeElement)
        throw Exception(Format(BinaryFormatter_RS_TableauSansTypes_S, ATypeInfo->Nom));
      const int32_t longueur = ReadInteger();
      // Every element takes at least one byte on the wire.
      VerifierNombreLu(longueur, 1);
      if (OctetsRestants() >= 0) {
        // Sized once, since the count is no larger than the bytes left. An element that fails to
        // read leaves the array at this full length.
        ATypeInfo->Operations.Redimensionner(AValeur, longueur);
        for (int32_t i = 0; i < longueur; ++i)
          Read(ATypeInfo->Operations.Element(AValeur, i), AOptions, ATypeInfo->TypeElement);
        return;
      }
      // A stream that cannot tell its length: the array grows with what was really read.
      ATypeInfo->Operations.Redimensionner(AValeur, 0);
      for (int32_t i = 0; i < longueur; ++i) {
        // A count of a million with nothing behind it makes one element before the read raises.
        // The element's address is asked for again after each step, because growth may move the
        // array.
        ATypeInfo->Operations.Redimensionner(AValeur, i + 1);
        Read(ATypeInfo->Operations.Element(AValeur, i), AOptions, ATypeInfo->TypeElement);
      }
      return;
    }
    default:
      break;
  }
  TCustomFormateur::Read(AValeur, AOptions, ATypeInfo);
}

void TBinaryFormatter::EcrireFlux(QIODevice *AFlux) {
  const int64_t taille = AFlux->size();
  // The limit itself is refused: 4294967295 bytes is the largest stream that passes.
  if (taille >= GigaOctetsMax * 1024 * 1024 * 1024)
    throw Exception(Format(BinaryFormatter_RS_FluxTropGrand_D, static_cast<int>(GigaOctetsMax)));
  WriteLongWord(static_cast<uint32_t>(taille));
  if (taille == 0) return;
  // The copy covers the whole source, wherever its position was. An empty source is left unmoved,
  // having returned above.
  if (!AFlux->seek(0)) ErreurEcriture();
  QByteArray morceau;
  for (int64_t copie = 0; copie < taille;) {
    morceau = AFlux->read(std::min(taille - copie, TailleMorceau));
    // The source gave less than the size already sent. Going on would make the reader take what
    // follows for the missing bytes.
    if (morceau.isEmpty()) ErreurEcriture();
    WriteBuffer(morceau.constData(), morceau.size());
    // Advances by what was really read, so a source that answers in smaller pieces still works.
    copie += morceau.size();
  }
}

void TBinaryFormatter::LireFlux(QIODevice *AFlux) {
  const int64_t taille = ReadLongWord();
  // An empty stream leaves the target as it is. Otherwise the bytes go in at the target's current
  // position, which is not rewound.
  if (taille == 0) return;
  VerifierNombreLu(taille, 1);
  QByteArray morceau;
  for (int64_t copie = 0; copie < taille;) {
    const int64_t n = std::min(taille - copie, TailleMorceau);
    morceau.resize(n);
    ReadBuffer(morceau.data(), n);
    // Reported as a write error, since it is the target that failed.
    if (AFlux->write(morceau) != n) ErreurEcriture();
    copie += n;
  }
}

bool TBinaryFormatter::LireOctetsSiEgaux(const TBytes &AOctets) {
  // Peeked, not read: a mismatch leaves the stream where it was, sequential ones included.
  const int64_t attendu = 4 + AOctets.size();
  const int64_t restants = OctetsRestants();
  if (restants >= 0 && restants < attendu) return false;
  int32_t nombre = static_cast<int32_t>(AOctets.size());
  // Builds what WriteBytes would have written, so one comparison covers count and content: the
  // bytes 1 and 2 give 02 00 00 00 01 02.
  QByteArray voulu(reinterpret_cast<const char *>(&nombre), 4);
  voulu += AOctets;
  // A peek that returns fewer bytes than asked compares as different, which covers streams whose
  // length is unknown.
  if (GetFlux()->peek(attendu) != voulu) return false;
  GetFlux()->skip(attendu);
  return true;
}

bool TBinaryFormatter::LireChaineSiEgale(const QString &AChaine) {
  // Compares encoded bytes, so a match needs the text to have been written in this formatter's
  // encoding.
  return LireOctetsSiEgaux(GetEncodage()->GetBytes(AChaine));
}

bool TBinaryFormatter::LireEntierSiEgal(int32_t AValeur) {
  const QByteArray voulu(reinterpret_cast<const char *>(&AValeur), 4);
  // Fewer than four bytes at hand is a mismatch, not an error, and leaves the position unchanged.
  if (GetFlux()->peek(4) != voulu) return false;
  GetFlux()->skip(4);
  return true;
}
