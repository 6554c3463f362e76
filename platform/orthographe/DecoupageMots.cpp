/*
 * Splits a text into words with an ICU word-break iterator, opened once for the language and
 * pointed again at each new text. Mots walks the boundaries in pairs and reports only the
 * stretches ICU marks as letters. ICU failures become EOrthographe.
 */
#include "platform/orthographe/DecoupageMots.h"

#include <unicode/ubrk.h>

#include "platform/orthographe/Erreurs.h"

namespace {
struct TFermerIterateur {
  void operator()(UBreakIterator *i) const { ubrk_close(i); }
};

[[noreturn]] void EchecIcu(UErrorCode AStatut) {
  throw EOrthographe(QStringLiteral("ICU : découpage en mots impossible (%1)")
                         .arg(QString::fromLatin1(u_errorName(AStatut))));
}
}  // namespace

struct TDecoupeurMots::TEtat {
  std::unique_ptr<UBreakIterator, TFermerIterateur> iterateur;
};

TDecoupeurMots::TDecoupeurMots(const QString &ALangue) : etat_(std::make_unique<TEtat>()) {
  QByteArray locale = ALangue.toLatin1();
  // ICU writes its locale ids with underscores: "fr-FR" becomes "fr_FR".
  locale.replace('-', '_');
  UErrorCode statut = U_ZERO_ERROR;
  etat_->iterateur.reset(ubrk_open(UBRK_WORD, locale.constData(), nullptr, 0, &statut));
  // Falling back to other rules for an unknown language is a warning in ICU, which U_FAILURE lets
  // through.
  if (U_FAILURE(statut) || !etat_->iterateur) EchecIcu(statut);
}

TDecoupeurMots::~TDecoupeurMots() = default;

void TDecoupeurMots::Mots(const QString &ATexte, std::vector<TMotTexte> &AMots) {
  AMots.clear();
  if (ATexte.isEmpty()) return;
  UBreakIterator *it = etat_->iterateur.get();
  UErrorCode statut = U_ZERO_ERROR;
  ubrk_setText(it, reinterpret_cast<const UChar *>(ATexte.utf16()), int32_t(ATexte.size()),
               &statut);
  if (U_FAILURE(statut)) EchecIcu(statut);
  int32_t debut = ubrk_first(it);
  for (int32_t fin = ubrk_next(it); fin != UBRK_DONE; debut = fin, fin = ubrk_next(it)) {
    // The status describes the stretch ending at fin: "Le 12 mai" breaks at 0, 2, 3, 5, 6 and 9,
    // and gives {0, 2} and {6, 3}.
    const int32_t genre = ubrk_getRuleStatus(it);
    if (genre >= UBRK_WORD_LETTER && genre < UBRK_WORD_LETTER_LIMIT)
      AMots.push_back({int(debut), int(fin - debut)});
  }
  // The iterator keeps a pointer to the text: it must not outlive this call.
  static const UChar vide[1] = {0};
  // Static, since the iterator still points at this buffer between calls.
  ubrk_setText(it, vide, 0, &statut);
}
