#include "mail/mime/ObjetMime.h"

#include "mail/mime/EncodageEnteteMime.h"

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");

bool EstBlanc(QChar c) {
  return c == u' ' || c == u'\t';
}

}  // namespace

QStringList PlierEntete(const QString &AEntete) {
  QStringList lignes;
  QString reste = AEntete;
  QString prefixe;
  for (;;) {
    qsizetype depuis = 0;
    qsizetype coupure = -1;
    for (;;) {
      const qsizetype p = reste.indexOf(QStringLiteral("; "), depuis);
      if (p < 0) break;
      if (p < 2 || !EstBlanc(reste[p - 1])) {
        coupure = p;
        break;
      }
      depuis = p + 1;
    }
    if (coupure < 0) {
      lignes.append(prefixe + reste);
      return lignes;
    }
    lignes.append(prefixe + reste.left(coupure + 1));
    reste = reste.mid(coupure + 2);
    prefixe = QStringLiteral("\t");
  }
}

TObjetMime::TObjetMime(const QString &ATypeMedia, const QString &ACodage) {
  FEntetes.Append(QStringLiteral("Content-Type: ") + ATypeMedia);
  if (!ACodage.isEmpty()) FEntetes.Append(QStringLiteral("Content-Transfer-Encoding: ") + ACodage);
}

TObjetMime::~TObjetMime() {
  Vider();
}

void TObjetMime::AjouterEntete(const QString &AEntete) {
  FEntetes.Append(AEntete);
}

TObjetMime *TObjetMime::AjouterSection(const QString &ATypeMedia, const QString &ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  return FSections.back().get();
}

void TObjetMime::Vider() {
  FSections.clear();
}

QString TObjetMime::EncoderEnBase64(const QByteArray &AContenu) {
  constexpr qsizetype Largeur = 76;
  const QByteArray b64 = AContenu.toBase64();
  const qsizetype lignes = (b64.size() + Largeur - 1) / Largeur;
  QString r;
  r.reserve(b64.size() + 2 * std::max<qsizetype>(0, lignes - 1));
  for (qsizetype d = 0; d < b64.size(); d += Largeur) {
    if (d > 0) r.append(FinDeLigne);
    r.append(QLatin1StringView(b64.constData() + d, std::min(Largeur, b64.size() - d)));
  }
  return r;
}

QString TObjetMime::EnChaine(const QStringList &AEntetesSuplementaires, bool AConteneur) const {
  return EnChaineAvecEntetesEncodees(AEntetesSuplementaires, {}, AConteneur);
}

QString TObjetMime::EnChaineAvecEntetesEncodees(const QStringList &AEntetesSuplementaires,
                                                const std::vector<bool> &ADejaEncodees,
                                                bool AConteneur) const {
  QString sortie;
  EcrireDans(sortie, AEntetesSuplementaires, ADejaEncodees, AConteneur);
  return sortie;
}

void TObjetMime::EcrireDans(QString &ASortie, const QStringList &AEntetesSuplementaires,
                            const std::vector<bool> &ADejaEncodees, bool AConteneur) const {
  if (FSections.size() == 1 && FReduireSiUneSeuleSection) {
    FSections.front()->EcrireDans(ASortie, AEntetesSuplementaires, ADejaEncodees, AConteneur);
    return;
  }
  auto ecrire = [&](const QString &AEntete, bool AEncodee) {
    for (const QString &ligne : PlierEntete(AEntete)) {
      ASortie.append(AEncodee ? ligne : TEncodageEnteteMime::EncoderEntete(ligne, false));
      ASortie.append(FinDeLigne);
    }
  };
  if (AConteneur) ecrire(QStringLiteral("MIME-Version: 1.0"), false);
  for (int32_t i = 0; i < FEntetes.Count(); ++i) ecrire(FEntetes[i], false);
  for (qsizetype i = 0; i < AEntetesSuplementaires.size(); ++i)
    ecrire(AEntetesSuplementaires[i],
           i < static_cast<qsizetype>(ADejaEncodees.size()) && ADejaEncodees[i]);
  if (!FSections.empty()) {
    if (AConteneur) {
      ASortie.append(FinDeLigne);
      ASortie.append(QStringLiteral("This is a multi-part message in MIME format."));
      ASortie.append(FinDeLigne);
    }
    for (const auto &section : FSections) {
      ASortie.append(FinDeLigne);
      ASortie.append(QStringLiteral("--"));
      ASortie.append(FSeparateur);
      ASortie.append(FinDeLigne);
      section->EcrireDans(ASortie, {}, {}, false);
    }
    ASortie.append(FinDeLigne);
    ASortie.append(QStringLiteral("--"));
    ASortie.append(FSeparateur);
    ASortie.append(QStringLiteral("--"));
    ASortie.append(FinDeLigne);
    return;
  }
  ASortie.append(FinDeLigne);
  // Leading and trailing characters up to the blank (code 32) are not written.
  qsizetype debut = 0, fin = FContenu.size();
  while (debut < fin && FContenu[debut].unicode() <= 32) ++debut;
  while (fin > debut && FContenu[fin - 1].unicode() <= 32) --fin;
  ASortie.append(QStringView(FContenu).mid(debut, fin - debut));
  ASortie.append(FinDeLigne);
}
