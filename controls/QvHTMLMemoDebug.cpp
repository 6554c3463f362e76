/*
 * Rewrites HTML source for display or as a string literal, and places the debug windows. Both text
 * functions cut their input with Lignes, so they accept mixed line endings and join their output
 * with CR LF.
 */
#include "controls/QvHTMLMemoDebug.h"

#include <QStringList>

#include "controls/QvForm.h"
#include "drawing/QvDPI.h"
#include "html/QvHTMLUtils.h"

namespace {
constexpr int LargeurFicheDebug = 800;
constexpr int HauteurFicheDebug = 600;

QStringList Lignes(const QString &ATexte) {
  // CR LF goes first: were a lone CR replaced before it, each CR LF would give two breaks.
  QString t = ATexte;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return t.split(u'\n');
}
}  // namespace

QString IndenterSourceHtml(const QString &ASource) {
  QString t = ASource;
  t.remove(u'\t');
  t.replace(QStringLiteral(">"), QStringLiteral(">\n"));
  // Character 1 holds the place of "</", so the next pass on "<" leaves closing tags alone.
  t.replace(QStringLiteral("</"), QStringLiteral("\n\x01"));
  t.replace(QStringLiteral("<"), QStringLiteral("\n<"));
  t.replace(QChar(1), QStringLiteral("</"));
  QStringList resultat;
  int niveau = 0;
  for (const QString &brute : Lignes(t)) {
    const QString ligne = ReduireEspaces(brute.trimmed());
    if (ligne.isEmpty()) continue;
    int retrait;
    if (ligne.size() >= 2 && ligne.startsWith(QStringLiteral("</"))) {
      // The closing tag is placed before the level drops: a text x inside b inside p gives the
      // indents 0, 2, 4, 2, 0, the first closing tag taking 2 * 2 - 2 = 2.
      retrait = 2 * niveau - 2;
      --niveau;
    } else if (ligne.startsWith(u'<') && ligne.size() >= 2 && ligne[ligne.size() - 2] == u'/') {
      retrait = 2 * niveau;
    } else if (ligne.startsWith(u'<')) {
      retrait = 2 * niveau;
      ++niveau;
    } else {
      retrait = 2 * niveau;
    }
    // A closing tag without an opening one makes the level negative; the indent then stays at 0.
    resultat << QString(std::max(0, retrait), u' ') + ligne;
  }
  return resultat.join(QStringLiteral("\r\n"));
}

QString ConvertirEnLitteral(const QString &ATexte) {
  const QStringList lignes = Lignes(ATexte);
  QString resultat;
  for (int i = 0; i < lignes.size(); ++i)
    resultat += i == 0 ? QStringLiteral("  '%1'").arg(lignes[i])
                       : QStringLiteral("\r\n+ '%1'").arg(lignes[i]);
  return resultat + u';';
}

void PlacerFicheDebug(TRect &ARect, TQvCustomForm *AForm) {
  if (ARect.Width() > 0 || ARect.Height() > 0) {
    AForm->SetBounds(AForm->GetLeft(), AForm->GetTop(), ARect.Width(), ARect.Height());
    AForm->PlacerEn(ARect.TopLeft());
    return;
  }
  AForm->SetPosition(poMainFormCenter);
  AForm->SetBounds(AForm->GetLeft(), AForm->GetTop(), MettreALEchelle(LargeurFicheDebug),
                   MettreALEchelle(HauteurFicheDebug));
}
