// The error report's document (ConstruireDocumentRapportErreur) built from texts nobody controls:
// an exception's class name and message, the user's comment and a listener's value. Property:
// the document always parses back with libxml2, every text reads back as the cleaned value it was
// given (characters XML 1.0 cannot carry as blanks, the comment's markup as blanks, the comment
// and the technical cause bounded), and the two bounded texts never exceed their bound.
#include "admin/rapports/DocumentRapportErreur.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/xml/Dom.h"

namespace {
// The input cut into four texts at each pair of zero bytes, read as raw UTF-16 so that lone
// surrogates and every control character reach the builder. A first byte repeats the message to
// reach the bound without a large input.
QStringList Textes(const uint8_t *donnees, size_t taille) {
  QStringList textes;
  QString courant;
  for (size_t i = 0; i + 1 < taille; i += 2) {
    const char16_t c = static_cast<char16_t>(donnees[i] | (donnees[i + 1] << 8));
    if (c == 0 && textes.size() < 3) {
      textes << courant;
      courant.clear();
    } else {
      courant += QChar(c);
    }
  }
  textes << courant;
  while (textes.size() < 4) textes << QString();
  return textes;
}

// A value as a reader gets it back from the document's UTF-8: the conversion drops a leading
// U+FEFF, which the document itself carries.
QString Relu(const QString &ATexte) {
  return QString::fromUtf8(ATexte.toUtf8());
}

QString SansBalises(QString ATexte) {
  for (QChar &c : ATexte)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  return ATexte;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QStringList t = Textes(donnees, taille);
  TypeDonneesRapportErreur d;
  d.ClassName = t[0];
  d.CauseTechnique = t[1];
  // A long message is what the bound is for: the first byte asks for it to be repeated.
  if (taille > 0 && (donnees[0] & 0x80) && !d.CauseTechnique.isEmpty())
    d.CauseTechnique =
        d.CauseTechnique.repeated(LongueurMaxTexteRapport / d.CauseTechnique.size() + 2);
  d.Commentaire = t[2];
  d.AffichageCourant = t[3];
  d.NomProduit = t[0].left(20);
  d.Version = TypeVersion{1, 2, 3, 4};
  d.Plateforme = 1;
  const QByteArray octets = ConstruireDocumentRapportErreur(d);

  TDomDocument doc;
  try {
    doc = TDomDocument::ChargerOctetsAvecBlancs(octets);
  } catch (const std::exception &e) {
    fuzz::Violation("le document se relit", MessageOf(e));
  }
  const auto texte = [&](const char *chemin) {
    const TDomNode n = doc.SelectNode(QString::fromLatin1(chemin));
    if (n.EstNul()) fuzz::Violation("chaque élément est présent", QString::fromLatin1(chemin));
    return n.Text();
  };
  const QString cause = texte("/RapportErreur/CauseTechnique");
  const QString commentaire = texte("/RapportErreur/Commentaire");
  fuzz::Verifier(cause.size() <= LongueurMaxTexteRapport, "la cause reste bornée");
  fuzz::Verifier(commentaire.size() <= LongueurMaxTexteRapport, "le commentaire reste borné");
  fuzz::Verifier(cause == Relu(TexteXmlNettoye(TexteRapportBorne(d.CauseTechnique))),
                 "la cause se relit nettoyée");
  fuzz::Verifier(
      commentaire == Relu(SansBalises(TexteXmlNettoye(TexteRapportBorne(d.Commentaire)))),
      "le commentaire se relit nettoyé");
  fuzz::Verifier(texte("/RapportErreur/ClassName") == Relu(TexteXmlNettoye(d.ClassName)),
                 "le nom de classe se relit nettoyé");
  fuzz::Verifier(
      texte("/RapportErreur/AffichageCourant") == Relu(TexteXmlNettoye(d.AffichageCourant)),
      "la valeur d'un écouteur se relit nettoyée");
  const TDomNode produit = doc.SelectNode(QStringLiteral("//Produit"));
  fuzz::Verifier(produit.HasAttribute(QStringLiteral("NomProduit")) == !d.NomProduit.isEmpty(),
                 "un attribut vide est laissé de côté");
  return 0;
}
