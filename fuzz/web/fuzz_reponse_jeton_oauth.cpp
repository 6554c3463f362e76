// The reading of a token endpoint's answer (LireReponseJetonOAuth). The first byte chooses the
// status (a few usual ones, or the next bytes up to a zero), the next text up to a newline is the
// Content-Type, the rest is the body. Properties: the reader returns (never raises); an accepted
// answer has a non-empty access token and a lifetime within ten years, so the expiry computed
// from it cannot overflow; a refused one has a reason of bounded length without line breaks, line
// or paragraph separators, control characters or half a surrogate pair. The Content-Type text
// read as a Retry-After gives the default wait or one within its bounds.
#include "fuzz/EnvironnementFuzz.h"
#include "mail/oauth/ReponseJetonOAuth.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  QByteArray reste = fuzz::Octets(donnees + 1, taille - 1);
  static const char *const statuts[] = {"200", "400", "401", "500", "200 ", "2000"};
  QString statut;
  if (donnees[0] < 6 * 40) {
    statut = QString::fromLatin1(statuts[donnees[0] % 6]);
  } else {
    const qsizetype zero = reste.indexOf('\0');
    statut = QString::fromUtf8(reste.left(zero < 0 ? 0 : zero));
    reste = reste.mid(zero < 0 ? 0 : zero + 1);
  }
  const qsizetype ligne = reste.indexOf('\n');
  const QString type = QString::fromUtf8(reste.left(ligne < 0 ? 0 : ligne));
  const QByteArray corps = reste.mid(ligne < 0 ? 0 : ligne + 1);

  constexpr Int64 Defaut = 600000;
  const Int64 delai = DelaiNouvelleTentativeJetonOAuth(type, 13348540800000, Defaut);
  fuzz::Verifier(delai == Defaut || (delai >= DelaiMinNouvelleTentativeJetonOAuthMs &&
                                     delai <= DelaiMaxNouvelleTentativeJetonOAuthMs),
                 "le délai avant un nouvel essai reste dans ses bornes", QString::number(delai));
  if (RefusTemporaireJetonOAuth(statut))
    fuzz::Verifier(statut.size() == 3, "un refus temporaire a un statut de trois chiffres", statut);

  const TypeReponseJetonOAuth lue = LireReponseJetonOAuth(statut, type, corps);
  if (lue.Acceptee) {
    fuzz::Verifier(!lue.JetonAcces.isEmpty(), "un jeton accepté n'est pas vide");
    fuzz::Verifier(
        lue.ExpireDansSecondes >= 0 && lue.ExpireDansSecondes <= DureeMaxJetonOAuthSecondes,
        "une durée acceptée reste dans ses bornes");
    fuzz::Verifier(statut == QStringLiteral("200"), "seul le statut 200 est accepté", statut);
    fuzz::Verifier(corps.size() <= TailleMaxReponseJetonOAuth,
                   "une réponse trop grosse est refusée");
  } else {
    fuzz::Verifier(!lue.MotifRefus.isEmpty(), "un refus a son motif");
    fuzz::Verifier(lue.MotifRefus.size() <= 3 * LongueurMaxMotifOAuth + 200, "le motif reste court",
                   lue.MotifRefus.left(80));
    fuzz::Verifier(!lue.MotifRefus.contains(u'\n') && !lue.MotifRefus.contains(u'\r'),
                   "le motif tient sur une ligne");
    for (qsizetype i = 0; i < lue.MotifRefus.size(); ++i) {
      const QChar c = lue.MotifRefus[i];
      if (c.isHighSurrogate() && i + 1 < lue.MotifRefus.size() &&
          lue.MotifRefus[i + 1].isLowSurrogate()) {
        ++i;
        continue;
      }
      const QChar::Category k = c.category();
      fuzz::Verifier(!c.isSurrogate() && k != QChar::Other_Control && k != QChar::Separator_Line &&
                         k != QChar::Separator_Paragraph,
                     "le motif n'a ni séparateur, ni contrôle, ni demi-caractère",
                     QString::number(c.unicode(), 16));
    }
  }
  return 0;
}
