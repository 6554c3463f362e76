/*
 * Enciphers bytes by XOR with a stream of 16-bit words derived from four key bytes, so one routine
 * works both ways. Encryption draws the key, puts it in clear ahead of the padded data and
 * enciphers the rest; decryption takes the key back from there and uses the padding to detect bad
 * input. A separate reader handles the unpadded UTF-16 form. Constants, step order and table size
 * all shape the stream, so changing one makes existing values unreadable.
 */
#include "security/chiffrement/ChiffrementVelmo.h"

#include <cstring>

#include <QSysInfo>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/NombreAleatoire.h"

RESOURCESTRING(ChiffrementVelmo_RS_TailleImpaire,
               u"La mémoire tampon de chiffrement doit être de taille paire");
RESOURCESTRING(ChiffrementVelmo_RS_ErreurDechiffrement, u"Erreur de déchiffrement.");

namespace {

// The initial words of the key schedule, in the order W0, W3, W1, W4. Changing them makes every
// stored secret unreadable.
constexpr uint16_t ConstantesInitiales[4] = {0x6A3D, 0xB417, 0x2E9C, 0xD581};

constexpr int TailleTable = 146;
constexpr int TailleBloc = 16;
constexpr int TaillePrefixe = 4;

// Two generators share one step function: W[0] to W[2] produce the table's words, W[3] to W[5]
// choose which word comes out next. An instance serves one buffer, since its state moves on with
// each word.
class TEtatChiffrement {
 public:
  explicit TEtatChiffrement(const uint8_t ACle[4]) {
    W[0] = ConstantesInitiales[0];
    W[3] = ConstantesInitiales[1];
    W[1] = ConstantesInitiales[2];
    W[4] = ConstantesInitiales[3];
    // W[2] and W[5] are counters that grow by one at each step using them.
    W[2] = 0;
    W[5] = 1;
    for (int k = 0; k < TaillePrefixe; ++k) {
      const uint16_t c = ACle[k];
      // Each step changes its three words first; the sum then goes into the named word.
      uint16_t r = Pas(W[0], W[1], W[2]);
      W[0] = static_cast<uint16_t>(r + c);
      // The four steps mix words of both generators but all advance W[2]. After the four key bytes
      // W[2] is therefore 16, while W[5] is still 1.
      r = Pas(W[0], W[4], W[2]);
      W[3] = static_cast<uint16_t>(r + c);
      r = Pas(W[3], W[1], W[2]);
      W[1] = static_cast<uint16_t>(r + c);
      r = Pas(W[3], W[4], W[2]);
      W[4] = static_cast<uint16_t>(r + c);
    }
    for (uint16_t &t : Table) t = Pas(W[0], W[1], W[2]);
  }

  uint16_t Suivant() {
    // The chosen word is read before its slot is refilled; reversing these steps would change the
    // stream.
    const int i = Pas(W[3], W[4], W[5]) % TailleTable;
    const uint16_t sortie = Table[i];
    Table[i] = Pas(W[0], W[1], W[2]);
    return sortie;
  }

 private:
  // Changes all three arguments, so the sum is taken first. With B=1, P=2 and Q=3 the sum 6 has
  // its bytes swapped to 0x0600; B becomes 2, Q becomes 4, and P and the result are 0x0600.
  static uint16_t Pas(uint16_t &B, uint16_t &P, uint16_t &Q) {
    uint16_t r = static_cast<uint16_t>(B + P + Q);
    B = P;
    Q = static_cast<uint16_t>(Q + 1);
    r = static_cast<uint16_t>(r << 8 | r >> 8);
    P = r;
    return r;
  }

  uint16_t W[6];
  uint16_t Table[TailleTable];
};

}  // namespace

void ChiffrerDechiffrerTampon(const uint8_t ACle[4], void *ATampon, qsizetype ATaille) {
  // Checked before any byte changes, because each word of the stream covers two bytes. A size of
  // zero is accepted and does nothing.
  if (ATaille % 2 != 0 || ATaille < 0)
    throw ERangeError(LoadResString(ChiffrementVelmo_RS_TailleImpaire));
  TEtatChiffrement etat(ACle);
  auto *p = static_cast<uint8_t *>(ATampon);
  for (qsizetype i = 0; i < ATaille; i += 2) {
    const uint16_t k = etat.Suivant();
    // The low byte goes first, by shifts, so the result does not depend on the machine's byte
    // order.
    p[i] ^= static_cast<uint8_t>(k);
    p[i + 1] ^= static_cast<uint8_t>(k >> 8);
  }
}

QByteArray ChiffrerOctets(const QByteArray &AClair) {
  const qsizetype l = AClair.size();
  // A full block is added when the length is already a multiple of 16: 5 bytes give 16 with 11 of
  // padding, 16 bytes give 32 with 16 of padding.
  const qsizetype p = (l / TailleBloc + 1) * TailleBloc;
  const auto remplissage = static_cast<char>(p - l);
  // The whole array starts as padding; the prefix and the text then overwrite their parts and
  // leave the padding at the end.
  QByteArray res(TaillePrefixe + p, remplissage);
  const uint32_t prefixe = NombreAleatoire();
  auto *o = reinterpret_cast<uint8_t *>(res.data());
  for (int i = 0; i < TaillePrefixe; ++i) o[i] = static_cast<uint8_t>(prefixe >> (8 * i));
  if (l) std::memcpy(o + TaillePrefixe, AClair.constData(), static_cast<size_t>(l));
  // The prefix stays in clear, as decryption needs it for the key.
  ChiffrerDechiffrerTampon(o, o + TaillePrefixe, p);
  return res;
}

QByteArray ChiffrerTexte(const QString &AClair) {
  return ChiffrerOctets(AClair.toUtf8());
}

// The two arguments must be different objects, because the result is cleared before the input is
// read.
bool DechiffrerOctets(const QByteArray &AChiffre, QByteArray &AClair) {
  AClair.clear();
  const qsizetype n = AChiffre.size() - TaillePrefixe;
  // The smallest accepted input is 20 bytes: the prefix and one block, which is what an empty text
  // gives.
  if (n <= 0 || n % TailleBloc != 0) return false;
  QByteArray donnees(AChiffre.constData() + TaillePrefixe, n);
  auto *d = reinterpret_cast<uint8_t *>(donnees.data());
  ChiffrerDechiffrerTampon(reinterpret_cast<const uint8_t *>(AChiffre.constData()), d, n);
  const int b = d[n - 1];
  if (b < 1 || b > TailleBloc || b > n) return false;
  // Every padding byte is checked, not only the last: a wrong key or damaged bytes then almost
  // never pass for a valid text.
  for (qsizetype i = n - b; i < n; ++i)
    if (d[i] != b) return false;
  donnees.truncate(n - b);
  AClair = std::move(donnees);
  return true;
}

bool DechiffrerTexte(const QByteArray &AChiffre, QString &AClair) {
  AClair.clear();
  QByteArray octets;
  if (!DechiffrerOctets(AChiffre, octets)) return false;
  // Bytes that are not valid UTF-8 become replacement characters and the call still returns true.
  AClair = QString::fromUtf8(octets);
  return true;
}

QString DechiffrerEnChaine(const void *AChiffre, qsizetype ATaille) {
  const qsizetype n = ATaille - TaillePrefixe;
  // At least one UTF-16 character is needed, so 6 bytes is the minimum.
  if (!AChiffre || n <= 0 || n % 2 != 0) return QString();
  const auto *src = static_cast<const uint8_t *>(AChiffre);
  QString res(n / 2, Qt::Uninitialized);
  std::memcpy(res.data(), src + TaillePrefixe, static_cast<size_t>(n));
  ChiffrerDechiffrerTampon(src, res.data(), n);
  // The characters were stored little-endian.
  if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
    for (QChar &c : res) c = QChar(static_cast<char16_t>(c.unicode() << 8 | c.unicode() >> 8));
  }
  // Without a NUL, the whole text is kept.
  const qsizetype nul = res.indexOf(QChar(u'\0'));
  if (nul >= 0) res.truncate(nul);
  return res;
}
