/*
 * Turns a filled data record into the bytes of the XML report, and supplies the text conversions
 * that its callers and the builder share. Element and Attribut pass their values through
 * TexteXmlNettoye, so the builder can hand over raw strings. The two free texts are cut to length
 * before that cleaning. The functions keep no state: the same data gives the same document.
 */
#include "admin/rapports/DocumentRapportErreur.h"

#include <cstdlib>

#include "platform/base/Format.h"
#include "platform/xml/Dom.h"

RESOURCESTRING(DocumentRapportErreur_RS_RepetitionErreur_DS,
               u"Cette erreur est apparue %d fois depuis le %s");

namespace {
QString Booleen(bool AValeur) {
  return AValeur ? QStringLiteral("True") : QStringLiteral("False");
}

// An element with its text, or without text when the value is empty.
TDomNode Element(TDomDocument &ADocument, TDomNode &AParent, const QString &ANom,
                 const QString &ATexte = QString()) {
  // The node is attached before it gets its text, and the one returned is already in the tree, so
  // callers go on adding children and attributes through it.
  TDomNode e = AParent.AppendChild(ADocument.CreateElement(ANom));
  if (!ATexte.isEmpty()) e.SetText(TexteXmlNettoye(ATexte));
  return e;
}

// An empty value leaves the attribute out rather than writing it empty.
void Attribut(TDomNode &AElement, const QString &ANom, const QString &AValeur) {
  if (AValeur.isEmpty())
    AElement.RemoveAttribute(ANom);
  else
    AElement.SetAttribute(ANom, TexteXmlNettoye(AValeur));
}

// The comment's markup characters become blanks, as the endpoint has always received them.
QString CommentaireSansBalises(QString ATexte) {
  // One blank replaces one character, so a text already cut to the maximum length stays within it.
  for (QChar &c : ATexte)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  return ATexte;
}
}  // namespace

QString TexteXmlNettoye(const QString &ATexte) {
  QString r = ATexte;
  const qsizetype n = r.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = r.at(i).unicode();
    // A complete pair is kept and both halves are skipped. A lone half falls through to the test
    // below, where 0xD800 to 0xDFFF lies in neither range, and becomes a blank.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(r.at(i + 1).unicode())) {
      ++i;
      continue;
    }
    const bool valide = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                        (c >= 0xE000 && c <= 0xFFFD);
    // Replacing in place keeps the length, so n and i stay right throughout the loop.
    if (!valide) r[i] = u' ';
  }
  return r;
}

QString TexteRapportBorne(const QString &ATexte) {
  if (ATexte.size() <= LongueurMaxTexteRapport) return ATexte;
  // A cut through a pair leaves its first half as the last unit; dropping it gives 65535 units
  // instead of 65536.
  QString r = ATexte.left(LongueurMaxTexteRapport);
  // Half a pair would only become a blank: drop it instead.
  if (r.back().isHighSurrogate()) r.chop(1);
  return r;
}

QString CommentaireRapportErreur(const QString &ACommentaire, int ANombre,
                                 TDateTime ADatePremiere) {
  // A single occurrence returns before ADatePremiere is read, so callers may then pass 0 for it.
  if (ANombre <= 1) return ACommentaire;
  const QString repetition =
      Format(DocumentRapportErreur_RS_RepetitionErreur_DS, ANombre,
             FormatDateTime(QStringLiteral("dd/mm/yyyy \u00e0 hh:nn:ss"), ADatePremiere));
  // The comment is an argument of the format, not part of it, so a percent sign typed by the user
  // is kept as text.
  if (ACommentaire.isEmpty()) return repetition;
  return Format(QStringLiteral("%s (%s)"), ACommentaire, repetition);
}

// The sign is written apart from the digits because dividing a negative offset would lose it below
// one hour: -1800 gives "-00:30", while -1800 / 3600 is just 0. 19800 gives "+05:30". Seconds
// beyond a whole minute are dropped.
QString TexteDateMachine(TDateTime ADate, int ADecalageUtcSecondes) {
  // The separators are quoted to be taken literally; "nn" is the minutes, since "mm" is the month.
  const QString date = FormatDateTime(QStringLiteral("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz"), ADate);
  if (ADecalageUtcSecondes == 0) return date + u'Z';
  const int ecart = std::abs(ADecalageUtcSecondes);
  return Format(QStringLiteral("%s%s%.2d:%.2d"), date,
                ADecalageUtcSecondes < 0 ? QStringLiteral("-") : QStringLiteral("+"), ecart / 3600,
                ecart % 3600 / 60);
}

// The offset is that of the given date, not of the present moment, so a summer date and a winter
// date may differ.
int DecalageUtcLocal(TDateTime ADateLocale) {
  return DateTimeToQDateTime(ADateLocale).offsetFromUtc();
}

QString TextePlateformeRapport(Byte APlateforme) {
  switch (APlateforme) {
    case 0:
      return QStringLiteral("32bit");
    case 1:
    case 2:
      return QStringLiteral("64bit");
    default:
      return QString();
  }
}

QByteArray ConstruireDocumentRapportErreur(const TypeDonneesRapportErreur &ADonnees) {
  TDomDocument document = TDomDocument::Creer();
  // The declaration is appended first because XML allows nothing before it.
  document.AppendChild(document.CreateProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  TDomNode racine = document.AppendChild(document.CreateElement(QStringLiteral("RapportErreur")));
  racine.SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));

  TDomNode identification = Element(document, racine, QStringLiteral("IdentificationErreur"));
  TDomNode produit = Element(document, identification, QStringLiteral("Produit"));
  Attribut(produit, QStringLiteral("NomProduit"), ADonnees.NomProduit);
  Attribut(produit, QStringLiteral("NomComposant"), ADonnees.NomComposant);
  Attribut(produit, QStringLiteral("PaysDistrib"), ADonnees.PaysDistrib);
  // The version writes itself into the product element, among the attributes set here.
  ADonnees.Version.SerialiserDansXml(produit);
  Attribut(produit, QStringLiteral("Plateforme"), TextePlateformeRapport(ADonnees.Plateforme));
  Element(document, produit, QStringLiteral("AdresseErreur"), ADonnees.AdresseErreur);

  TDomNode client = Element(document, racine, QStringLiteral("IdentificationClient"));
  Element(document, client, QStringLiteral("IdClient"), ADonnees.IdClient);
  Element(document, client, QStringLiteral("IdMachine"), ADonnees.IdMachine);
  Element(document, client, QStringLiteral("Os"), ADonnees.Os);

  Element(document, racine, QStringLiteral("ClassName"), ADonnees.ClassName);
  Element(document, racine, QStringLiteral("CauseTechnique"),
          TexteRapportBorne(ADonnees.CauseTechnique));
  // Cut first, then blanked, then cleaned by Element: the work is done on the bounded text, and
  // neither replacement lengthens it.
  Element(document, racine, QStringLiteral("Commentaire"),
          CommentaireSansBalises(TexteRapportBorne(ADonnees.Commentaire)));
  Element(document, racine, QStringLiteral("FormatDecimal"), ADonnees.FormatDecimal);
  Element(document, racine, QStringLiteral("DateMachine"),
          TexteDateMachine(ADonnees.Date, ADonnees.DecalageUtcSecondes));
  Element(document, racine, QStringLiteral("AffichageCourant"), ADonnees.AffichageCourant);
  Element(document, racine, QStringLiteral("Debug"), Booleen(ADonnees.Debug));
  Element(document, racine, QStringLiteral("DisqueDistant"), Booleen(ADonnees.DisqueDistant));
  Element(document, racine, QStringLiteral("Admin"), Booleen(ADonnees.Admin));
  return document.XmlUtf8();
}
