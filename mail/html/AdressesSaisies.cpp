#include <QRegularExpression>

#include "core/texte/Chaine.h"
#include "mail/html/CourrierHtml.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(CourrierHtml_RS_AdresseMalFormee, u"L'adresse e-mail \"%s\" est mal formée.");

namespace {

// Dot-separated parts without blanks, "@" or dots, at least one dot after the "@". The end is the
// end of the text (\z): "$" would also let an address end with a line feed into a header.
bool EstAdresseValide(const QString &AAdresse) {
  static const QRegularExpression motif(
      QStringLiteral("^([^\\s@\\.]+\\.)*[^\\s@\\.]+@([^\\s@\\.]+\\.)+[^\\s@\\.]+\\z"));
  return motif.match(AAdresse).hasMatch();
}

}  // namespace

bool TCourrierHtml::TryConstruireNomsEtAdressesEMail(const QString &APrenom, const QString &ANom,
                                                     const QString &AEmail,
                                                     TypeNomsEtAdressesEMail &ANomsEtAdresses) {
  ANomsEtAdresses.clear();
  const QString prenom = Trim(APrenom), nom = Trim(ANom);
  QString affichage = prenom;
  if (!prenom.isEmpty() && !nom.isEmpty()) affichage += u' ';
  affichage += nom;

  QStringList adresses;
  QString collecte;
  bool dansGuillemets = false, dansChevrons = false;
  // An entry ends: its trimmed text, when any, must be an address.
  auto finirEntree = [&]() -> bool {
    const QString a = Trim(collecte);
    collecte.clear();
    if (a.isEmpty()) return true;
    if (!EstAdresseValide(a)) return false;
    adresses.append(a);
    return true;
  };
  for (const QChar c : AEmail) {
    if (c == u'"') {
      if (dansChevrons) return false;
      dansGuillemets = !dansGuillemets;
    } else if (dansGuillemets) {
      continue;
    } else if (c == u',' || c == u'/' || c == u';') {
      if (dansChevrons || !finirEntree()) return false;
    } else if (c == u'<') {
      if (dansChevrons) return false;
      dansChevrons = true;
      // Text before "<" in the same entry is a display name, dropped as a quoted one is.
      collecte.clear();
    } else if (c == u'>') {
      if (!dansChevrons) return false;
      dansChevrons = false;
      if (!EstAdresseValide(collecte)) return false;
      adresses.append(collecte);
      collecte.clear();
    } else {
      collecte.append(c);
    }
  }
  if (dansGuillemets || dansChevrons || !finirEntree()) return false;
  for (const QString &a : adresses)
    ANomsEtAdresses.append(TypeNomEtAdresseEMail::Create(affichage, a));
  return true;
}

TypeNomsEtAdressesEMail TCourrierHtml::ConstruireNomsEtAdressesEMail(const QString &APrenom,
                                                                     const QString &ANom,
                                                                     const QString &AEmail) {
  TypeNomsEtAdressesEMail r;
  if (!TryConstruireNomsEtAdressesEMail(APrenom, ANom, AEmail, r))
    throw Exception(Format(LoadResString(CourrierHtml_RS_AdresseMalFormee), AEmail));
  return r;
}
