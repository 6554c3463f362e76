#include "network/soap/ConvertisseurSoap.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/Dom.h"

RESOURCESTRING(ConvertisseurSoap_RS_ReponseIllisible_S,
               u"La réponse du serveur n'est pas un document XML lisible : %s");
RESOURCESTRING(ConvertisseurSoap_RS_PasUneEnveloppe,
               u"La réponse du serveur n'est pas une enveloppe SOAP 1.2.");
RESOURCESTRING(ConvertisseurSoap_RS_OperationInattendue_SS,
               u"La réponse du serveur ne répond pas à l'opération %s (élément reçu : %s).");
RESOURCESTRING(ConvertisseurSoap_RS_ValeurInvalide_SS,
               u"La valeur reçue pour l'élément %s n'est pas valide : « %s ».");
RESOURCESTRING(ConvertisseurSoap_RS_CaractereInterdit_S,
               u"Le texte du paramètre %s contient un caractère que XML ne peut pas transmettre.");
RESOURCESTRING(ConvertisseurSoap_RS_TypeNonGere_SS,
               u"Le type %s de l'élément %s ne peut pas être transmis par SOAP.");
RESOURCESTRING(ConvertisseurSoap_RS_ClasseInconnue_S,
               u"La classe %s n'est pas enregistrée auprès du registre SOAP.");

namespace {
const TAttributObjetDistant *AttributObjet(const TTypeInfo *t) {
  if (!t || t->Kind != tkClass) return nullptr;
  return t->Attribut<TAttributObjetDistant>().get();
}

TGenreValeurSoap GenreType(const TTypeInfo *t, const QString &AElement) {
  if (t == TypeInfo<QString>()) return TGenreValeurSoap::Texte;
  if (t == TypeInfo<int32_t>()) return TGenreValeurSoap::Entier;
  if (t == TypeInfo<bool>()) return TGenreValeurSoap::Booleen;
  if (t == TypeInfo<QByteArray>()) return TGenreValeurSoap::Octets;
  if (AttributObjet(t)) return TGenreValeurSoap::Objet;
  throw EExceptionSoap(
      Format(ConvertisseurSoap_RS_TypeNonGere_SS, t ? t->Nom : QString(), AElement));
}

void EcrireTexteEchappe(QString &s, const QString &ATexte) {
  for (const QChar c : ATexte) {
    switch (c.unicode()) {
      case u'&':
        s += QStringLiteral("&amp;");
        break;
      case u'<':
        s += QStringLiteral("&lt;");
        break;
      case u'>':
        s += QStringLiteral("&gt;");
        break;
      case u'\r':
        // A raw carriage return would come back as a line feed.
        s += QStringLiteral("&#xD;");
        break;
      default:
        s += c;
    }
  }
}

// The start tag of a simple value. A text made only of white space is marked as kept: the DOM
// rule that drops such text as layout would otherwise read it back empty.
QString OuvertureValeur(const QString &ANom, TGenreValeurSoap AGenre, const QVariant &AValeur) {
  QString ouverture = QStringLiteral("<") + ANom;
  if (AGenre == TGenreValeurSoap::Texte) {
    const QString texte = AValeur.toString();
    const bool blanc = !texte.isEmpty() && std::all_of(texte.begin(), texte.end(), [](QChar c) {
      return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    });
    if (blanc) ouverture += QStringLiteral(" xml:space=\"preserve\"");
  }
  return ouverture + QStringLiteral(">");
}

QVariant LireValeurFrame(TGenreValeurSoap AGenre, const void *AValeur) {
  switch (AGenre) {
    case TGenreValeurSoap::Texte:
      return *static_cast<const QString *>(AValeur);
    case TGenreValeurSoap::Entier:
      return QVariant::fromValue(*static_cast<const int32_t *>(AValeur));
    case TGenreValeurSoap::Booleen:
      return *static_cast<const bool *>(AValeur);
    case TGenreValeurSoap::Octets:
      return *static_cast<const QByteArray *>(AValeur);
    case TGenreValeurSoap::Objet:
      break;
  }
  return {};
}

void EcrireValeurSimple(QString &s, TGenreValeurSoap AGenre, const QVariant &AValeur,
                        const QString &ANom) {
  switch (AGenre) {
    case TGenreValeurSoap::Texte: {
      const QString texte = AValeur.toString();
      if (!TexteXmlValide(texte))
        throw EExceptionSoap(Format(ConvertisseurSoap_RS_CaractereInterdit_S, ANom));
      EcrireTexteEchappe(s, texte);
      break;
    }
    case TGenreValeurSoap::Entier:
      s += QString::number(AValeur.value<int32_t>());
      break;
    case TGenreValeurSoap::Booleen:
      s += AValeur.toBool() ? QStringLiteral("true") : QStringLiteral("false");
      break;
    case TGenreValeurSoap::Octets:
      s += QString::fromLatin1(AValeur.toByteArray().toBase64());
      break;
    case TGenreValeurSoap::Objet:
      break;
  }
}

void EcrireObjet(QString &s, const TClasseDistante &AClasse, const void *AObjet) {
  for (const TProprieteDistante &p : AClasse.Proprietes) {
    const QVariant valeur = p.Lire(AObjet);
    s += OuvertureValeur(p.Nom, p.Genre, valeur);
    EcrireValeurSimple(s, p.Genre, valeur, p.Nom);
    s += QStringLiteral("</") + p.Nom + QStringLiteral(">");
  }
}

void EcrireParametre(QString &s, const TParametreMethode &AParametre, const void *AValeur) {
  const TGenreValeurSoap genre = GenreType(AParametre.Type, AParametre.Nom);
  if (genre != TGenreValeurSoap::Objet) {
    const QVariant valeur = LireValeurFrame(genre, AValeur);
    s += OuvertureValeur(AParametre.Nom, genre, valeur);
    EcrireValeurSimple(s, genre, valeur, AParametre.Nom);
    s += QStringLiteral("</") + AParametre.Nom + QStringLiteral(">");
    return;
  }
  const TAttributObjetDistant *a = AttributObjet(AParametre.Type);
  const TRemotable *objet = a->Lire(AValeur);
  if (!objet) {
    s += QStringLiteral("<") + AParametre.Nom + QStringLiteral(" xsi:nil=\"true\"/>");
    return;
  }
  const TClasseDistante *classe = ClasseDistante(a->Type);
  if (!classe)
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_ClasseInconnue_S, AParametre.Type->Nom));
  s += QStringLiteral("<") + AParametre.Nom + QStringLiteral(">");
  EcrireObjet(s, *classe, classe->AdresseObjet(const_cast<TRemotable *>(objet)));
  s += QStringLiteral("</") + AParametre.Nom + QStringLiteral(">");
}

[[noreturn]] void ValeurInvalide(const QString &AElement, const QString &ATexte) {
  throw EExceptionSoap(Format(ConvertisseurSoap_RS_ValeurInvalide_SS, AElement, ATexte.left(100)));
}

QVariant LireValeurSimple(TGenreValeurSoap AGenre, const QString &ATexte, const QString &AElement) {
  switch (AGenre) {
    case TGenreValeurSoap::Texte:
      return ATexte;
    case TGenreValeurSoap::Entier: {
      bool ok = false;
      const int32_t v = ATexte.trimmed().toInt(&ok);
      if (!ok) ValeurInvalide(AElement, ATexte);
      return QVariant::fromValue(v);
    }
    case TGenreValeurSoap::Booleen: {
      const QString t = ATexte.trimmed();
      if (t == u"true" || t == u"1") return true;
      if (t == u"false" || t == u"0") return false;
      ValeurInvalide(AElement, ATexte);
    }
    case TGenreValeurSoap::Octets: {
      const auto r = QByteArray::fromBase64Encoding(
          ATexte.trimmed().toLatin1(),
          QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
      if (!r) ValeurInvalide(AElement, ATexte);
      return *r;
    }
    case TGenreValeurSoap::Objet:
      break;
  }
  return {};
}

bool EstNil(const TDomNode &AElement) {
  const QString nil =
      AElement.GetAttributeNS(QString::fromUtf16(EspaceNomsInstanceXsd), QStringLiteral("nil"));
  return nil == u"true" || nil == u"1";
}

// The first child element whose local name is ANom, whatever its namespace.
// Both answer nil for a nil parent: an answer may lack any element.
TDomNode Enfant(const TDomNode &AParent, const QString &ANom) {
  if (!AParent) return {};
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.LocalName() == ANom) return n;
  return {};
}

TDomNode PremierElement(const TDomNode &AParent) {
  if (!AParent) return {};
  for (TDomNode n = AParent.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element) return n;
  return {};
}

void LireProprietes(const TClasseDistante &AClasse, const TDomNode &AElement, void *AObjet) {
  for (const TProprieteDistante &p : AClasse.Proprietes) {
    const TDomNode e = Enfant(AElement, p.Nom);
    if (!e || EstNil(e)) continue;
    p.Ecrire(AObjet, LireValeurSimple(p.Genre, e.Text(), p.Nom));
  }
}

void LireResultat(const TTypeInfo *AType, const TDomNode &AElement, const QString &ANom,
                  void *AEmplacement) {
  const TGenreValeurSoap genre = GenreType(AType, ANom);
  const bool absent = !AElement || EstNil(AElement);
  switch (genre) {
    case TGenreValeurSoap::Texte:
      *static_cast<QString *>(AEmplacement) = absent ? QString() : AElement.Text();
      return;
    case TGenreValeurSoap::Entier:
      *static_cast<int32_t *>(AEmplacement) =
          absent ? 0 : LireValeurSimple(genre, AElement.Text(), ANom).value<int32_t>();
      return;
    case TGenreValeurSoap::Booleen:
      *static_cast<bool *>(AEmplacement) =
          absent ? false : LireValeurSimple(genre, AElement.Text(), ANom).toBool();
      return;
    case TGenreValeurSoap::Octets:
      *static_cast<QByteArray *>(AEmplacement) =
          absent ? QByteArray() : LireValeurSimple(genre, AElement.Text(), ANom).toByteArray();
      return;
    case TGenreValeurSoap::Objet:
      break;
  }
  const TAttributObjetDistant *a = AttributObjet(AType);
  if (absent) {
    a->Affecter(AEmplacement, nullptr);
    return;
  }
  const TClasseDistante *classe = ClasseDistante(a->Type);
  if (!classe) throw EExceptionSoap(Format(ConvertisseurSoap_RS_ClasseInconnue_S, AType->Nom));
  std::unique_ptr<TRemotable> objet(classe->CreerObjet());
  LireProprietes(*classe, AElement, classe->AdresseObjet(objet.get()));
  a->Affecter(AEmplacement, objet.release());
}

TDomDocument ChargerReponse(const QByteArray &AReponse) {
  try {
    // A string value made only of spaces is a value: it must not vanish as layout would.
    return TDomDocument::ChargerOctetsAvecBlancs(AReponse);
  } catch (const EDOMError &e) {
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_ReponseIllisible_S, e.Message()));
  }
}

TDomNode CorpsEnveloppe(const TDomDocument &ADocument) {
  const QString soap = QString::fromUtf16(EspaceNomsSoap12);
  const TDomNode racine = ADocument.DocumentElement();
  if (!racine || racine.LocalName() != u"Envelope" || racine.NamespaceURI() != soap)
    throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
  for (TDomNode n = racine.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.LocalName() == u"Body" &&
        n.NamespaceURI() == soap)
      return n;
  throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
}

bool EstFaute(const TDomNode &AElement) {
  return AElement && AElement.LocalName() == u"Fault" &&
         AElement.NamespaceURI() == QString::fromUtf16(EspaceNomsSoap12);
}

[[noreturn]] void LeverFaute(const TDomNode &AFaute) {
  const TDomNode code = Enfant(Enfant(AFaute, QStringLiteral("Code")), QStringLiteral("Value"));
  const TDomNode raison = Enfant(Enfant(AFaute, QStringLiteral("Reason")), QStringLiteral("Text"));
  const TDomNode role = Enfant(AFaute, QStringLiteral("Role"));
  const TDomNode detail = PremierElement(Enfant(AFaute, QStringLiteral("Detail")));
  std::unique_ptr<ERemotableException> faute;
  if (detail) {
    if (const TClasseDistante *classe = ClasseDistante(detail.LocalName(), detail.NamespaceURI());
        classe && classe->CreerFaute) {
      faute = classe->CreerFaute();
      LireProprietes(*classe, detail, classe->AdresseFaute(faute.get()));
    }
  }
  if (!faute) faute = std::make_unique<ERemotableException>();
  faute->SetMessage(raison ? raison.Text() : QString());
  faute->FaultCode = code ? code.Text().trimmed() : QString();
  faute->FaultActor = role ? role.Text().trimmed() : QString();
  faute->Lever();
  // Lever raises in every class; the compiler cannot see it through the virtual call.
  throw EExceptionSoap(faute->Message());
}
}  // namespace

bool TexteXmlValide(const QString &ATexte) {
  const qsizetype n = ATexte.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = ATexte[i].unicode();
    if (c < 0x20) {
      if (c != u'\t' && c != u'\n' && c != u'\r') return false;
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= n || !QChar::isLowSurrogate(ATexte[i + 1].unicode())) return false;
      ++i;
    } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
      return false;
    }
  }
  return true;
}

QByteArray TConvertisseurSoapDom::EcrireRequete(const TInfoInterfaceSoap &AInterface,
                                                const TInfoMethodeSoap &AMethode,
                                                void *const *ACadre) const {
  QString s;
  if (!FOptions.Contains(ocSansDeclaration)) {
    s += QStringLiteral("<?xml version=\"1.0\" encoding=\"");
    s += AInterface.Encodage.isEmpty() ? QStringLiteral("UTF-8") : AInterface.Encodage;
    s += QStringLiteral("\"?>");
  }
  s += QStringLiteral("<soap:Envelope xmlns:soap=\"") + QString::fromUtf16(EspaceNomsSoap12) +
       QStringLiteral("\" xmlns:xsi=\"") + QString::fromUtf16(EspaceNomsInstanceXsd) +
       QStringLiteral("\"><soap:Body><NS1:") + AMethode.NomExterne +
       QStringLiteral(" xmlns:NS1=\"");
  EcrireTexteEchappe(s, AInterface.EspaceNoms);
  s += QStringLiteral("\">");
  const std::vector<TParametreMethode> &parametres = AMethode.Declaration->Parametres;
  for (std::size_t i = 0; i < parametres.size(); ++i)
    EcrireParametre(s, parametres[i], ACadre[i + 1]);
  s += QStringLiteral("</NS1:") + AMethode.NomExterne +
       QStringLiteral("></soap:Body></soap:Envelope>");
  return s.toUtf8();
}

void TConvertisseurSoapDom::LireReponse(const TInfoInterfaceSoap &AInterface,
                                        const TInfoMethodeSoap &AMethode,
                                        const QByteArray &AReponse, void *const *ACadre) const {
  const TDomDocument document = ChargerReponse(AReponse);
  const TDomNode corps = CorpsEnveloppe(document);
  const TDomNode operation = PremierElement(corps);
  if (EstFaute(operation)) LeverFaute(operation);
  const QString attendu = AMethode.NomExterne + QStringLiteral("Response");
  if (!operation || operation.LocalName() != attendu ||
      (!FOptions.Contains(ocEspaceNomsReponseLibre) &&
       operation.NamespaceURI() != AInterface.EspaceNoms))
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_OperationInattendue_SS, AMethode.NomExterne,
                                operation ? operation.NodeName() : QString()));
  const TTypeInfo *resultat = AMethode.Declaration->Resultat;
  if (!resultat) return;
  LireResultat(resultat, Enfant(operation, AMethode.NomRetour), AMethode.NomRetour, ACadre[0]);
}

void LeverFauteSoap(const TDomDocument &ADocument) {
  const TDomNode operation = PremierElement(CorpsEnveloppe(ADocument));
  if (!EstFaute(operation))
    throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
  LeverFaute(operation);
}
