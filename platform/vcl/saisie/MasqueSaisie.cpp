/*
 * Turns a mask text into a row of positions and keeps, in a parallel row, the character entered at
 * each one. Lire builds both rows; the getters, setters and editing methods then walk them by the
 * same index, which is also the caret's place in the displayed text. Typing goes through Coller as
 * a one-character paste, and each character entered passes Accepter, the one place that forces
 * case and checks the class. A refused character comes back as a null QChar, the same value that
 * marks a blank position.
 */
#include "platform/vcl/saisie/MasqueSaisie.h"

#include <algorithm>

#include "platform/base/Format.h"

namespace {
// ASCII digits only; QChar::isDigit would also let in the digits of other scripts.
bool EstChiffre(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The mask's fields, split at the separators that no '\' escapes; false for a '\' that ends the
// mask.
bool DecouperChamps(const QString &AMasque, QStringList &AChamps) {
  QString champ;
  for (qsizetype i = 0; i < AMasque.size(); ++i) {
    const QChar c = AMasque[i];
    if (c == u'\\') {
      if (i + 1 >= AMasque.size()) return false;
      // The '\' stays in the field, because Lire reads the mask field again and must still see the
      // escape. So 0\;0;0;* splits into 0\;0 then 0 then *.
      champ += c;
      champ += AMasque[++i];
    } else if (c == u';') {
      AChamps << champ;
      champ.clear();
    } else {
      champ += c;
    }
  }
  // The last field has no separator after it. An empty mask therefore still gives one empty field,
  // and Lire can read champs[0] without a test.
  AChamps << champ;
  return true;
}
}  // namespace

bool TMasqueSaisie::Lire(const QString &AMasque, QString &AErreur) {
  QStringList champs;
  if (!DecouperChamps(AMasque, champs)) {
    AErreur = QStringLiteral("le caractère d'échappement \\ termine le masque");
    return false;
  }
  if (champs.size() > 3) {
    AErreur = QStringLiteral("plus de trois champs séparés par ;");
    return false;
  }
  bool garder = true;
  if (champs.size() > 1) {
    if (champs[1] == u"0")
      garder = false;
    else if (!champs[1].isEmpty() && champs[1] != u"1") {
      AErreur = QStringLiteral("le deuxième champ n'est ni 0 ni 1");
      return false;
    }
  }
  QChar blanc = u'_';
  if (champs.size() > 2 && !champs[2].isEmpty()) {
    if (champs[2].size() != 1 || !champs[2][0].isPrint()) {
      AErreur = QStringLiteral("le caractère blanc n'est pas un seul caractère visible");
      return false;
    }
    blanc = champs[2][0];
  }

  // The separators are copied into the positions here, so a later change of the regional settings
  // shows only once the mask is read again.
  const TFormatSettings &fs = FormatSettings();
  // Everything is built in locals and handed to the members at the end, so that no error return
  // leaves a half-read mask.
  std::vector<TPositionMasque> positions;
  bool enTete = false;
  TCasseMasque casse = TCasseMasque::Libre;
  const QString &m = champs[0];
  for (qsizetype i = 0; i < m.size(); ++i) {
    TPositionMasque p;
    // The case in force is stamped on each position: >L<L<>L gives an upper-case, a lower-case and
    // a free letter.
    p.Casse = casse;
    const QChar c = m[i];
    switch (c.unicode()) {
      case u'!':
        enTete = true;
        // Directives continue the loop rather than break from the switch, so they take up no
        // position.
        continue;
      case u'>':
        casse = TCasseMasque::Majuscules;
        continue;
      case u'<':
        if (i + 1 < m.size() && m[i + 1] == u'>') {
          casse = TCasseMasque::Libre;
          ++i;
        } else {
          casse = TCasseMasque::Minuscules;
        }
        continue;
      case u'\\':
        p.Litteral = m[++i];  // the split made sure a character follows
        break;
      case u'L':
      case u'l':
        p.Classe = TClasseMasque::Lettre;
        p.Requise = c == u'L';
        break;
      case u'A':
      case u'a':
        p.Classe = TClasseMasque::LettreOuChiffre;
        p.Requise = c == u'A';
        break;
      case u'C':
      case u'c':
        p.Classe = TClasseMasque::Quelconque;
        p.Requise = c == u'C';
        break;
      case u'0':
      case u'9':
        p.Classe = TClasseMasque::Chiffre;
        p.Requise = c == u'0';
        break;
      case u'#':
        p.Classe = TClasseMasque::Signe;
        break;
      case u':':
        p.Litteral = fs.TimeSeparator;
        break;
      case u'/':
        p.Litteral = fs.DateSeparator;
        break;
      default:
        p.Litteral = c;
        break;
    }
    // Tested before the push: the mask may hold exactly MaxPositions positions, and the next one
    // fails it.
    if (static_cast<int>(positions.size()) >= MaxPositions) {
      AErreur = Format(QStringLiteral("plus de %d positions"), MaxPositions);
      return false;
    }
    positions.push_back(p);
  }
  positions_ = std::move(positions);
  // Both rows must keep the same size, since every method indexes them together. A new mask drops
  // what was typed under the old one.
  valeurs_.assign(positions_.size(), QChar());
  garderLitteraux_ = garder;
  blancsEnTete_ = enTete;
  blanc_ = blanc;
  return true;
}

// AIndex must be a valid position: nothing is checked here, so callers test the end of the mask
// first. Case is forced before the class test, and what is returned is the converted character.
QChar TMasqueSaisie::Accepter(int AIndex, QChar ACaractere) const {
  const TPositionMasque &p = positions_[AIndex];
  QChar c = ACaractere;
  if (p.Casse == TCasseMasque::Majuscules) c = c.toUpper();
  if (p.Casse == TCasseMasque::Minuscules) c = c.toLower();
  bool accepte = false;
  switch (p.Classe) {
    case TClasseMasque::Litteral:
      break;
    case TClasseMasque::Lettre:
      accepte = c.isLetter();
      break;
    case TClasseMasque::LettreOuChiffre:
      accepte = c.isLetter() || EstChiffre(c);
      break;
    case TClasseMasque::Quelconque:
      accepte = c.isPrint();
      break;
    case TClasseMasque::Chiffre:
      accepte = EstChiffre(c);
      break;
    case TClasseMasque::Signe:
      accepte = EstChiffre(c) || c == u'+' || c == u'-';
      break;
  }
  return accepte ? c : QChar();
}

QString TMasqueSaisie::GetTexteEdition() const {
  QString t;
  t.reserve(GetNombrePositions());
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].Classe == TClasseMasque::Litteral)
      t += positions_[i].Litteral;
    else
      t += valeurs_[i].isNull() ? blanc_ : valeurs_[i];
  }
  return t;
}

QString TMasqueSaisie::GetTexte() const {
  QString t;
  t.reserve(GetNombrePositions());
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].Classe == TClasseMasque::Litteral) {
      if (garderLitteraux_) t += positions_[i].Litteral;
    } else {
      t += valeurs_[i].isNull() ? QChar(u' ') : valeurs_[i];
    }
  }
  return t;
}

void TMasqueSaisie::Vider() {
  valeurs_.assign(positions_.size(), QChar());
}

// Relies on the edit text having one character per position, as GetTexteEdition writes it; a
// shorter text leaves the rest blank and a longer one is cut.
void TMasqueSaisie::SetTexteEdition(const QString &ATexte) {
  Vider();
  const int n = std::min(GetNombrePositions(), static_cast<int>(ATexte.size()));
  for (int i = 0; i < n; ++i) {
    const QChar c = ATexte[i];
    if (positions_[i].Classe != TClasseMasque::Litteral && c != blanc_ && c != u' ')
      valeurs_[i] = Accepter(i, c);
  }
}

void TMasqueSaisie::SetTexte(const QString &ATexte) {
  Vider();
  const int n = GetNombrePositions();
  const auto placer = [this](int i, QChar c) {
    if (c != u' ') valeurs_[i] = Accepter(i, c);
  };
  qsizetype k = 0;
  if (!garderLitteraux_) {
    // Here k advances only on input positions, and for a space too, so a blank written by GetTexte
    // keeps its place.
    for (int i = 0; i < n && k < ATexte.size(); ++i)
      if (positions_[i].Classe != TClasseMasque::Litteral) placer(i, ATexte[k++]);
    return;
  }
  int i = 0;
  while (i < n) {
    if (positions_[i].Classe == TClasseMasque::Litteral) {
      // A literal the text lacks is passed over without consuming anything, so the characters
      // remain for the next group.
      if (k < ATexte.size() && ATexte[k] == positions_[i].Litteral) ++k;
      ++i;
      continue;
    }
    int fin = i;
    while (fin < n && positions_[fin].Classe != TClasseMasque::Litteral) ++fin;
    const QChar litteral = fin < n ? positions_[fin].Litteral : QChar();
    QString groupe;
    while (k < ATexte.size() && groupe.size() < fin - i &&
           (litteral.isNull() || ATexte[k] != litteral))
      groupe += ATexte[k++];
    // What passes the group's room up to its literal is not for the next group.
    if (!litteral.isNull() && groupe.size() == fin - i) {
      // With mask 00-00 and text 123-45, the first group takes 12, the 3 is skipped up to the '-',
      // and 45 fills the second group. When the literal is not found, k stays where it is.
      const qsizetype suivant = ATexte.indexOf(litteral, k);
      if (suivant >= 0) k = suivant;
    }
    // With '!', a group of three positions that receives 12 starts one position later and leaves
    // its first one blank.
    const int decalage = blancsEnTete_ ? fin - i - static_cast<int>(groupe.size()) : 0;
    for (int j = 0; j < groupe.size(); ++j) placer(i + decalage + j, groupe[j]);
    i = fin;
  }
}

// Optional blanks never count, and a mask without positions gives -1, hence is valid.
int TMasqueSaisie::PremiereInvalide() const {
  for (size_t i = 0; i < positions_.size(); ++i)
    if (positions_[i].Classe != TClasseMasque::Litteral && positions_[i].Requise &&
        valeurs_[i].isNull())
      return static_cast<int>(i);
  return -1;
}

// No bounds are checked, so callers clamp the range first. Literals inside it are unaffected,
// their value being null already.
void TMasqueSaisie::Blanchir(int ADebut, int ALongueur) {
  for (int i = ADebut; i < ADebut + ALongueur; ++i) valeurs_[i] = QChar();
}

// May return the number of positions when only literals remain; callers must test for that before
// indexing.
int TMasqueSaisie::SauterLitteraux(int APosition) const {
  while (APosition < GetNombrePositions() &&
         positions_[APosition].Classe == TClasseMasque::Litteral)
    ++APosition;
  return APosition;
}

namespace {
int ProchainLitteral(const std::vector<TPositionMasque> &APositions, int APosition) {
  while (APosition < static_cast<int>(APositions.size()) &&
         APositions[APosition].Classe != TClasseMasque::Litteral)
    ++APosition;
  return APosition;
}
}  // namespace

// AFin is the index of the literal that closes the group. Under !90-00, typing 7 then '-' moves
// the 7 from position 0 to position 1, next to the literal. Blanks between typed characters are
// closed up as well.
void TMasqueSaisie::AlignerGroupe(int AFin) {
  if (!blancsEnTete_) return;
  int debut = AFin;
  while (debut > 0 && positions_[debut - 1].Classe != TClasseMasque::Litteral) --debut;
  QString tapes;
  for (int i = debut; i < AFin; ++i)
    if (!valeurs_[i].isNull()) tapes += valeurs_[i];
  const int depart = AFin - static_cast<int>(tapes.size());
  // Only when every character fits the position it moves to, in that position's case.
  QString places;
  for (int j = 0; j < tapes.size(); ++j) {
    const QChar c = Accepter(depart + j, tapes[j]);
    if (c.isNull()) return;
    places += c;
  }
  // Blanking has to wait until all characters are collected and accepted: old and new places
  // overlap, and a refusal must leave the group as it was.
  Blanchir(debut, AFin - debut);
  for (int j = 0; j < places.size(); ++j) valeurs_[depart + j] = places[j];
}

bool TMasqueSaisie::LitteralPasse(int APosition, QChar ACaractere) const {
  return APosition > 0 && APosition <= GetNombrePositions() &&
         positions_[APosition - 1].Classe == TClasseMasque::Litteral &&
         positions_[APosition - 1].Litteral == ACaractere;
}

int TMasqueSaisie::Frapper(int ADebut, int ALongueur, QChar ACaractere, bool &ARefuse) {
  const int debut = std::clamp(ADebut, 0, GetNombrePositions());
  // The literal the caret just passed over, typed as well: taken where it is.
  const int q = SauterLitteraux(debut);
  // The next input position has priority: with mask 0-# and the caret after the '-', a typed '-'
  // is stored as the sign rather than taken as the literal again.
  if (ALongueur <= 0 && LitteralPasse(debut, ACaractere) &&
      (q >= GetNombrePositions() || Accepter(q, ACaractere).isNull())) {
    ARefuse = false;
    return debut;
  }
  // A character taken or a literal jumped always moves the caret past the start.
  const int p = Coller(debut, ALongueur, QString(ACaractere));
  ARefuse = p == debut;
  return p;
}

int TMasqueSaisie::Effacer(int ADebut, int ALongueur, bool AArriere) {
  const int n = GetNombrePositions();
  const int debut = std::clamp(ADebut, 0, n);
  const int longueur = std::clamp(ALongueur, 0, n - debut);
  if (longueur > 0) {
    Blanchir(debut, longueur);
    return debut;
  }
  if (AArriere) {
    // Backspace steps back over literals to the nearest input position and leaves the caret on it;
    // with only literals before, nothing changes.
    int q = debut - 1;
    while (q >= 0 && positions_[q].Classe == TClasseMasque::Litteral) --q;
    if (q < 0) return debut;
    valeurs_[q] = QChar();
    return q;
  }
  const int q = SauterLitteraux(debut);
  if (q >= n) return debut;
  valeurs_[q] = QChar();
  // Delete moves the caret past the position it blanked, so repeated presses clear successive
  // positions instead of the same one; nothing shifts left.
  return q + 1;
}

int TMasqueSaisie::Coller(int ADebut, int ALongueur, const QString &ATexte) {
  const int n = GetNombrePositions();
  const int debut = std::clamp(ADebut, 0, n);
  Blanchir(debut, std::clamp(ALongueur, 0, n - debut));
  // The next input position and the next literal are found again only when the caret moves, so
  // a long text of refused characters costs one look at each of them.
  int p = debut;
  int q = SauterLitteraux(p);
  int l = ProchainLitteral(positions_, p);
  for (const QChar c : ATexte) {
    if (q >= n && l >= n) break;
    if (q < n) {
      // Input is tried before literals, so a character that is both, such as '-' at a '#'
      // position, is entered.
      if (const QChar v = Accepter(q, c); !v.isNull()) {
        valeurs_[q] = v;
        p = SauterLitteraux(q + 1);
        q = SauterLitteraux(p);
        l = ProchainLitteral(positions_, p);
        continue;
      }
    }
    // Filling a group already carries the caret past its literal. Pasting 12-34 into 00-00 puts p
    // at 3 after the 2, and the '-' is then consumed here without moving anything.
    if (LitteralPasse(p, c)) continue;
    if (l < n && positions_[l].Litteral == c) {
      // The group must be aligned before the caret leaves it, as this jump is the sign that its
      // typing is finished.
      AlignerGroupe(l);
      p = SauterLitteraux(l + 1);
      q = SauterLitteraux(p);
      l = ProchainLitteral(positions_, p);
    }
  }
  return p;
}
