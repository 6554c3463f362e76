/*
 * Checks the spelling of a text with hunspell and reports each fault with its place and the
 * correction it calls for. The constructor opens one dictionary and settles how words are
 * converted to its encoding. From then on a word goes through Encoder into a byte buffer, which
 * hunspell reads, and suggestions come back through Decoder. Verifier cuts the text into words and
 * tests them in order, a repeated word before an unknown one. The buffer, the word list and the
 * converter are reused from call to call without a lock, so one checker must not serve two threads
 * at once.
 */
#include "platform/orthographe/Correcteur.h"

#include <cstring>
#include <string>

#include <hunspell.h>
#include <unicode/ucnv.h>

#include <QFile>

#include "platform/base/Utf8.h"
#include "platform/orthographe/DecoupageMots.h"
#include "platform/orthographe/Erreurs.h"

namespace {
// hunspell looks at no more of a word than this; suggesting for a longer one only costs time.
constexpr int LongueurMaxMotSuggestions = 100;

struct TFermerConvertisseur {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using TConvertisseur = std::unique_ptr<UConverter, TFermerConvertisseur>;

// unique_ptr skips the deleter for a null pointer, so Hunspell_destroy runs only for a handle that
// was really created.
struct TDetruireHunspell {
  void operator()(Hunhandle *h) const { Hunspell_destroy(h); }
};
using THunspell = std::unique_ptr<Hunhandle, TDetruireHunspell>;

// The list hunspell made for a word's suggestions, given back to it whatever happens.
class TSuggestionsHunspell {
 public:
  // The handle must outlive this object, because the destructor gives the list back through it.
  TSuggestionsHunspell(Hunhandle *AHunspell, const char *AMot)
      : hunspell_(AHunspell), nombre_(Hunspell_suggest(AHunspell, &liste_, AMot)) {}
  ~TSuggestionsHunspell() {
    if (liste_) Hunspell_free_list(hunspell_, &liste_, nombre_);
  }
  // A copy would hold the same list and free it a second time.
  TSuggestionsHunspell(const TSuggestionsHunspell &) = delete;
  TSuggestionsHunspell &operator=(const TSuggestionsHunspell &) = delete;

  int Nombre() const { return liste_ ? nombre_ : 0; }
  const char *operator[](int i) const { return liste_[i]; }

 private:
  Hunhandle *hunspell_;
  // Must stay declared before nombre_: members are initialised in this order, and a null written
  // after Hunspell_suggest had filled the pointer would lose the list.
  char **liste_ = nullptr;
  int nombre_;
};

// Opens the file only to prove it can be read; it is closed again on return, and a failure carries
// the system's reason in the exception.
void VerifierLisible(const QString &AChemin) {
  QFile f(AChemin);
  if (!f.open(QIODevice::ReadOnly))
    throw EOrthographe(
        QStringLiteral("Dictionnaire illisible : %1 (%2)").arg(AChemin, f.errorString()));
}

// UTF-16 to UTF-8 into a buffer kept between words; false on a lone surrogate, which no
// dictionary word holds.
bool VersUtf8(QStringView AMot, std::string &ASortie) {
  ASortie.clear();
  const qsizetype n = AMot.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = AMot[i].unicode();
    if (c < 0x80) {
      ASortie.push_back(char(c));
      continue;
    }
    if (QChar::isSurrogate(c)) {
      if (!QChar::isHighSurrogate(c) || i + 1 >= n || !AMot[i + 1].isLowSurrogate()) return false;
      // Joins the pair and steps over its low half: D83D DE00 becomes U+1F600, written as four
      // bytes.
      c = QChar::surrogateToUcs4(char16_t(c), AMot[++i].unicode());
    }
    char octets[4];
    ASortie.append(octets, EcrireUtf8(c, octets));
  }
  return true;
}

// True when only white space, and at least one character of it, parts two words that are equal
// without regard to case. In "Le le" the gap runs from 2 to 3 and the words match; "le, le" fails
// on the comma, and words that touch are no repetition.
bool RepetitionSeparee(const QString &ATexte, const TMotTexte &APrecedent, const TMotTexte &AMot) {
  const int debutEcart = APrecedent.Debut + APrecedent.Longueur;
  if (AMot.Debut == debutEcart) return false;
  for (int i = debutEcart; i < AMot.Debut; ++i)
    if (!ATexte[i].isSpace()) return false;
  return QStringView(ATexte)
             .mid(APrecedent.Debut, APrecedent.Longueur)
             .compare(QStringView(ATexte).mid(AMot.Debut, AMot.Longueur), Qt::CaseInsensitive) == 0;
}
}  // namespace

struct TCorrecteurOrthographe::TEtat {
  QString langue;
  THunspell hunspell;
  // Null for a dictionary in UTF-8, the usual case, converted without ICU.
  TConvertisseur convertisseur;
  TDecoupeurMots decoupeur;
  std::string tampon;
  std::vector<TMotTexte> mots;

  explicit TEtat(const QString &ALangue) : langue(ALangue), decoupeur(ALangue) {}

  // Leaves the word in tampon in the dictionary's encoding. After false the content of tampon is
  // not to be used, so callers test the result before they read it.
  bool Encoder(QStringView AMot) {
    // No dictionary word holds a NUL, and hunspell's C functions would take it for the word's
    // end: such a word is unknown, in any encoding.
    if (AMot.contains(QChar(u'\0'))) return false;
    if (!convertisseur) return VersUtf8(AMot, tampon);
    UErrorCode statut = U_ZERO_ERROR;
    // Four bytes for each UTF-16 unit and four to spare: a word of 5 units gets 24. A result that
    // still did not fit would be an ICU failure, hence false, not a truncated word.
    tampon.resize(size_t(AMot.size()) * 4 + 4);
    const int32_t n = ucnv_fromUChars(convertisseur.get(), tampon.data(), int32_t(tampon.size()),
                                      reinterpret_cast<const UChar *>(AMot.utf16()),
                                      int32_t(AMot.size()), &statut);
    if (U_FAILURE(statut)) return false;
    // Cuts the buffer to the bytes written, so that c_str() ends right after the word.
    tampon.resize(size_t(n));
    return true;
  }

  QString Decoder(const char *AOctets) {
    if (!convertisseur) return QString::fromUtf8(AOctets);
    const int32_t longueur = int32_t(std::strlen(AOctets));
    QString s(qsizetype(longueur) * 2 + 2, Qt::Uninitialized);
    UErrorCode statut = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(convertisseur.get(), reinterpret_cast<UChar *>(s.data()),
                                    int32_t(s.size()), AOctets, longueur, &statut);
    // The null string returned here is what Suggestions drops from its list.
    if (U_FAILURE(statut)) return QString();
    s.truncate(n);
    return s;
  }

  bool Correct(QStringView AMot) {
    return Encoder(AMot) && Hunspell_spell(hunspell.get(), tampon.c_str()) != 0;
  }
};

// An exception from this body still destroys etat_, already built, and with it the handle and the
// converter opened so far.
TCorrecteurOrthographe::TCorrecteurOrthographe(const TLangueOrthographe &ALangue)
    : etat_(std::make_unique<TEtat>(ALangue.Tag)) {
  // hunspell takes a missing file for an empty dictionary, which would call every word wrong.
  VerifierLisible(ALangue.CheminAff);
  VerifierLisible(ALangue.CheminDic);
  try {
    etat_->hunspell.reset(Hunspell_create(QFile::encodeName(ALangue.CheminAff).constData(),
                                          QFile::encodeName(ALangue.CheminDic).constData()));
  } catch (const EOSError &e) {
    // hunspell comes with the first checker; without it no language can be checked, as with a
    // dictionary that cannot be loaded.
    throw EOrthographe(
        QStringLiteral("Dictionnaire %1 inutilisable : %2").arg(ALangue.Tag, e.Message()));
  }
  if (!etat_->hunspell)
    throw EOrthographe(QStringLiteral("Dictionnaire %1 inutilisable").arg(ALangue.Tag));
  const char *encodageHunspell = Hunspell_get_dic_encoding(etat_->hunspell.get());
  const std::string encodage = encodageHunspell ? encodageHunspell : "";
  if (encodage != "UTF-8") {
    UErrorCode statut = U_ZERO_ERROR;
    etat_->convertisseur.reset(ucnv_open(encodage.c_str(), &statut));
    if (U_FAILURE(statut) || !etat_->convertisseur)
      throw EOrthographe(QStringLiteral("Codage du dictionnaire %1 inconnu : %2")
                             .arg(ALangue.Tag, QString::fromStdString(encodage)));
    // A character the encoding lacks stops the conversion rather than becoming a '?' that
    // hunspell might know.
    ucnv_setFromUCallBack(etat_->convertisseur.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                          nullptr, &statut);
    // ICU functions do nothing when the status passed in is already a failure, so the single test
    // below covers both calls.
    ucnv_setToUCallBack(etat_->convertisseur.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &statut);
    if (U_FAILURE(statut))
      throw EOrthographe(QStringLiteral("Codage du dictionnaire %1 inutilisable : %2")
                             .arg(ALangue.Tag, QString::fromStdString(encodage)));
  }
}

// Defined here, where TEtat is complete, since destroying etat_ needs the whole type.
TCorrecteurOrthographe::~TCorrecteurOrthographe() = default;

const QString &TCorrecteurOrthographe::Langue() const {
  return etat_->langue;
}

bool TCorrecteurOrthographe::Correct(const QString &AMot) {
  return etat_->Correct(AMot);
}

QStringList TCorrecteurOrthographe::Suggestions(const QString &AMot) {
  QStringList resultat;
  // The length is counted in UTF-16 units: 100 is still accepted, 101 gives an empty list. Encoder
  // comes last because it fills the buffer that hunspell reads next.
  if (AMot.isEmpty() || AMot.size() > LongueurMaxMotSuggestions || !etat_->Encoder(AMot))
    return resultat;
  const TSuggestionsHunspell suggestions(etat_->hunspell.get(), etat_->tampon.c_str());
  for (int i = 0; i < suggestions.Nombre(); ++i) {
    const QString suggestion = etat_->Decoder(suggestions[i]);
    if (!suggestion.isEmpty()) resultat.append(suggestion);
  }
  return resultat;
}

// A word that is empty or that the dictionary's encoding cannot express is ignored without a sign
// to the caller. The addition lives in the loaded dictionary and goes with this checker.
void TCorrecteurOrthographe::AjouterMot(const QString &AMot) {
  if (AMot.isEmpty() || !etat_->Encoder(AMot)) return;
  Hunspell_add(etat_->hunspell.get(), etat_->tampon.c_str());
}

void TCorrecteurOrthographe::RetirerMot(const QString &AMot) {
  if (AMot.isEmpty() || !etat_->Encoder(AMot)) return;
  Hunspell_remove(etat_->hunspell.get(), etat_->tampon.c_str());
}

std::vector<TFauteOrthographe> TCorrecteurOrthographe::Verifier(const QString &ATexte) {
  std::vector<TFauteOrthographe> fautes;
  etat_->decoupeur.Mots(ATexte, etat_->mots);
  // The reference stays valid through the loop because Correct changes only tampon.
  const std::vector<TMotTexte> &mots = etat_->mots;
  for (size_t i = 0; i < mots.size(); ++i) {
    const TMotTexte &mot = mots[i];
    int action = CORRECTIVE_ACTION_NONE;
    // Repetition is tested first, so a misspelt word typed twice gets suggestions at its first
    // place and deletion at its second. In "le le le" the second and third are both marked, each
    // being compared with the word just before it; the second is reported at 3 with length 2.
    if (i > 0 && RepetitionSeparee(ATexte, mots[i - 1], mot))
      action = CORRECTIVE_ACTION_DELETE;
    else if (!etat_->Correct(QStringView(ATexte).mid(mot.Debut, mot.Longueur)))
      action = CORRECTIVE_ACTION_GET_SUGGESTIONS;
    if (action != CORRECTIVE_ACTION_NONE)
      fautes.push_back({mot.Debut, mot.Longueur, ATexte.mid(mot.Debut, mot.Longueur), action});
  }
  return fautes;
}
