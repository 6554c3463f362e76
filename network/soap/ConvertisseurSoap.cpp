/*
 * Turns a method call into a SOAP 1.2 request and the server's answer back into a result or an
 * exception. Writing goes from the declared parameters through the type's kind to a byte writer
 * that escapes as it encodes; reading finds the Body, raises if it holds a Fault, checks the
 * operation's name, then fills the caller's result slot. Both directions rely on the same mapping
 * of types to kinds and on the registered classes with their property lists. Problems found here
 * are raised as EExceptionSoap, while a Fault sent by the server is raised as ERemotableException
 * or a registered class of its own.
 */
#include "network/soap/ConvertisseurSoap.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Utf8.h"
#include "platform/xml/Dom.h"
#include "platform/xml/LectureXml.h"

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
// Gives null for a missing type, a type that is not a class and a class without the attribute, so
// GenreType can use it as a plain test.
const TAttributObjetDistant *AttributObjet(const TTypeInfo *t) {
  if (!t || t->Kind != tkClass) return nullptr;
  return t->Attribut<TAttributObjetDistant>().get();
}

// Simple types are recognised by the identity of their type information, so only these exact types
// pass: another integer width, for example, is refused with an exception naming the type and the
// element. Request and result both go through here, which keeps the two directions in step.
TGenreValeurSoap GenreType(const TTypeInfo *t, const QString &AElement) {
  if (t == TypeInfo<QString>()) return TGenreValeurSoap::Texte;
  if (t == TypeInfo<int32_t>()) return TGenreValeurSoap::Entier;
  if (t == TypeInfo<bool>()) return TGenreValeurSoap::Booleen;
  if (t == TypeInfo<QByteArray>()) return TGenreValeurSoap::Octets;
  if (AttributObjet(t)) return TGenreValeurSoap::Objet;
  throw EExceptionSoap(
      Format(ConvertisseurSoap_RS_TypeNonGere_SS, t ? t->Nom : QString(), AElement));
}

// The request is written straight as UTF-8: the same bytes as QString::toUtf8 gives (a lone
// surrogate becomes '?'), without the UTF-16 text in between. The bytes go through a cursor into
// room made ahead, the array sized to what was written at the end.
class TEcrivainUtf8 {
 public:
  explicit TEcrivainUtf8(qsizetype AReserve) { Reserver(AReserve); }

  void Litteral(QByteArrayView ATexte) {
    Reserver(ATexte.size());
    std::memcpy(curseur_, ATexte.data(), static_cast<size_t>(ATexte.size()));
    curseur_ += ATexte.size();
  }
  // A name or a text known to need no escaping.
  void Texte(QStringView ATexte) { Ecrire<false, false>(ATexte); }
  // Element content: & < > escaped, a carriage return as a character reference so that it
  // survives the reader's line-end rule.
  void TexteEchappe(QStringView ATexte) { Ecrire<true, false>(ATexte); }
  // An attribute value between double quotes: the same, and the quote.
  void AttributEchappe(QStringView ATexte) { Ecrire<true, true>(ATexte); }
  // The longest value, -2147483648, takes 11 characters, so 12 bytes are enough and to_chars
  // cannot fail; its end pointer is the new cursor.
  void Entier(int32_t AValeur) {
    Reserver(12);
    curseur_ = std::to_chars(curseur_, curseur_ + 12, AValeur).ptr;
  }
  // Cuts off the room that was never written. Both pointers are then cleared because the array
  // they point into leaves with the caller; a later write would start again from nothing.
  QByteArray Prendre() {
    octets_.resize(curseur_ ? curseur_ - octets_.constData() : 0);
    curseur_ = fin_ = nullptr;
    return std::move(octets_);
  }

 private:
  // Guarantees ATaille writable bytes after the cursor. Growth at least doubles the array, so many
  // small writes cost few copies: with 1024 bytes of which 1000 are written, a request for 600
  // gives max(2048, 1600) = 2048. The written length is taken before resizing and both pointers
  // are rebuilt after it, since the array may have moved.
  void Reserver(qsizetype ATaille) {
    if (fin_ - curseur_ >= ATaille) return;
    const qsizetype ecrit = curseur_ ? curseur_ - octets_.constData() : 0;
    octets_.resize(std::max(2 * octets_.size(), ecrit + ATaille));
    curseur_ = octets_.data() + ecrit;
    fin_ = octets_.data() + octets_.size();
  }

  // The two flags are settled at compile time, so plain names pay nothing for the escaping tests.
  // Reserving the worst case once lets the loop write without checking for room.
  template <bool Echapper, bool Guillemet>
  void Ecrire(QStringView ATexte) {
    const qsizetype n = ATexte.size();
    // At most 6 bytes a unit ("&quot;"); a surrogate pair gives 4 for 2.
    Reserver(6 * n);
    // The loop advances this local copy and the member is updated only at the end; a call to
    // Reserver in between would leave the copy pointing into the old array.
    char *p = curseur_;
    const char16_t *s = ATexte.utf16();
    const char16_t *const fin = s + n;
    while (s < fin) {
      const char16_t c = *s++;
      if (c < 0x80) {
        if constexpr (Echapper) {
          const char *remplacement = nullptr;
          switch (c) {
            case u'&':
              remplacement = "&amp;";
              break;
            case u'<':
              remplacement = "&lt;";
              break;
            case u'>':
              remplacement = "&gt;";
              break;
            case u'\r':
              remplacement = "&#xD;";
              break;
            case u'"':
              // In element content a double quote needs no escape: the replacement stays null and
              // the character is written as it is.
              if constexpr (Guillemet) remplacement = "&quot;";
              break;
            default:
              break;
          }
          if (remplacement) {
            for (; *remplacement; ++remplacement) *p++ = *remplacement;
            continue;
          }
        }
        *p++ = static_cast<char>(c);
      } else if (!QChar::isSurrogate(c)) {
        p = EcrireUtf8(c, p);
      } else if (QChar::isHighSurrogate(c) && s < fin && QChar::isLowSurrogate(*s)) {
        // Consumes the second half of the pair too: D83D followed by DE00 is U+1F600 and gives the
        // four bytes F0 9F 98 80. A high surrogate followed by something else gives '?' alone, and
        // the next unit is then treated on its own.
        p = EcrireUtf8(QChar::surrogateToUcs4(c, *s++), p);
      } else {
        *p++ = '?';
      }
    }
    curseur_ = p;
  }

  QByteArray octets_;
  char *curseur_ = nullptr;
  char *fin_ = nullptr;
};

// A text made only of white space is marked as kept: the DOM rule that drops such text as layout
// would otherwise read it back empty.
bool SeulementBlancs(QStringView ATexte) {
  // The empty text must be excluded first, because all_of answers true on an empty range.
  return !ATexte.isEmpty() && std::all_of(ATexte.begin(), ATexte.end(), [](QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
  });
}

void EcrireTexte(TEcrivainUtf8 &AEcrivain, const QString &ANom, const QString &ATexte) {
  // Checked before the element is begun. XML 1.0 does not accept these characters even as
  // character references, so escaping could not save them.
  if (!TexteXmlValide(ATexte))
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_CaractereInterdit_S, ANom));
  AEcrivain.Litteral("<");
  AEcrivain.Texte(ANom);
  AEcrivain.Litteral(SeulementBlancs(ATexte) ? QByteArrayView(" xml:space=\"preserve\">")
                                             : QByteArrayView(">"));
  AEcrivain.TexteEchappe(ATexte);
}

// A simple value between its tags; AValeur points at the QString, int32_t, bool or QByteArray.
void EcrireValeurSimple(TEcrivainUtf8 &AEcrivain, const QString &ANom, TGenreValeurSoap AGenre,
                        const void *AValeur) {
  // Text writes its own opening tag because it may need the xml:space attribute; the closing tag
  // below is common to all kinds.
  if (AGenre == TGenreValeurSoap::Texte) {
    EcrireTexte(AEcrivain, ANom, *static_cast<const QString *>(AValeur));
  } else {
    AEcrivain.Litteral("<");
    AEcrivain.Texte(ANom);
    AEcrivain.Litteral(">");
    switch (AGenre) {
      case TGenreValeurSoap::Entier:
        AEcrivain.Entier(*static_cast<const int32_t *>(AValeur));
        break;
      case TGenreValeurSoap::Booleen:
        AEcrivain.Litteral(*static_cast<const bool *>(AValeur) ? "true" : "false");
        break;
      case TGenreValeurSoap::Octets:
        // The base64 alphabet has no character that XML would need escaped, so the encoded bytes
        // go out directly.
        AEcrivain.Litteral(static_cast<const QByteArray *>(AValeur)->toBase64());
        break;
      // Neither is reached from the callers: text took the branch above, and objects are handled
      // before this method is called.
      case TGenreValeurSoap::Texte:
      case TGenreValeurSoap::Objet:
        break;
    }
  }
  AEcrivain.Litteral("</");
  AEcrivain.Texte(ANom);
  AEcrivain.Litteral(">");
}

// Elements follow the order of the class's property list. Each value is first copied from the
// variant into a local of the exact type, because EcrireValeurSimple reads through an untyped
// pointer and trusts the kind given with it.
void EcrireObjet(TEcrivainUtf8 &AEcrivain, const TClasseDistante &AClasse, const void *AObjet) {
  for (const TProprieteDistante &p : AClasse.Proprietes) {
    const QVariant valeur = p.Lire(AObjet);
    switch (p.Genre) {
      case TGenreValeurSoap::Texte: {
        const QString texte = valeur.toString();
        EcrireValeurSimple(AEcrivain, p.Nom, p.Genre, &texte);
        break;
      }
      case TGenreValeurSoap::Entier: {
        const int32_t v = valeur.value<int32_t>();
        EcrireValeurSimple(AEcrivain, p.Nom, p.Genre, &v);
        break;
      }
      case TGenreValeurSoap::Booleen: {
        const bool v = valeur.toBool();
        EcrireValeurSimple(AEcrivain, p.Nom, p.Genre, &v);
        break;
      }
      case TGenreValeurSoap::Octets: {
        const QByteArray v = valeur.toByteArray();
        EcrireValeurSimple(AEcrivain, p.Nom, p.Genre, &v);
        break;
      }
      case TGenreValeurSoap::Objet:
        break;
    }
  }
}

void EcrireParametre(TEcrivainUtf8 &AEcrivain, const TParametreMethode &AParametre,
                     const void *AValeur) {
  const TGenreValeurSoap genre = GenreType(AParametre.Type, AParametre.Nom);
  if (genre != TGenreValeurSoap::Objet) {
    EcrireValeurSimple(AEcrivain, AParametre.Nom, genre, AValeur);
    return;
  }
  const TAttributObjetDistant *a = AttributObjet(AParametre.Type);
  const TRemotable *objet = a->Lire(AValeur);
  AEcrivain.Litteral("<");
  AEcrivain.Texte(AParametre.Nom);
  // A null object is still sent, as an empty element marked nil, so the server can tell it from an
  // omitted parameter. The xsi prefix used here is declared on the envelope by EcrireRequete.
  if (!objet) {
    AEcrivain.Litteral(" xsi:nil=\"true\"/>");
    return;
  }
  const TClasseDistante *classe = ClasseDistante(a->Type);
  if (!classe)
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_ClasseInconnue_S, AParametre.Type->Nom));
  AEcrivain.Litteral(">");
  // The const_cast only satisfies the signature of AdresseObjet; EcrireObjet takes the address as
  // const and reads the properties from it.
  EcrireObjet(AEcrivain, *classe, classe->AdresseObjet(const_cast<TRemotable *>(objet)));
  AEcrivain.Litteral("</");
  AEcrivain.Texte(AParametre.Nom);
  AEcrivain.Litteral(">");
}

// Quotes at most the first 100 characters, so a huge received value does not end up whole in the
// message. Being noreturn, it lets callers go on without a return after it.
[[noreturn]] void ValeurInvalide(const QString &AElement, const QString &ATexte) {
  throw EExceptionSoap(Format(ConvertisseurSoap_RS_ValeurInvalide_SS, AElement, ATexte.left(100)));
}

QVariant LireValeurSimple(TGenreValeurSoap AGenre, const QString &ATexte, const QString &AElement) {
  switch (AGenre) {
    case TGenreValeurSoap::Texte:
      return ATexte;
    case TGenreValeurSoap::Entier: {
      bool ok = false;
      // Surrounding white space is accepted, but an empty text, trailing letters or a value out of
      // range, such as 2147483648, fails the conversion and raises.
      const int32_t v = ATexte.trimmed().toInt(&ok);
      if (!ok) ValeurInvalide(AElement, ATexte);
      return QVariant::fromValue(v);
    }
    case TGenreValeurSoap::Booleen: {
      const QString t = ATexte.trimmed();
      // These four spellings are the ones XML Schema gives a boolean; the comparison is
      // case-sensitive, so "True" raises.
      if (t == u"true" || t == u"1") return true;
      if (t == u"false" || t == u"0") return false;
      ValeurInvalide(AElement, ATexte);
    }
    case TGenreValeurSoap::Octets: {
      // Decoding is strict: a character outside the base64 alphabet makes the whole value invalid,
      // where Qt's default would skip it and return altered bytes.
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

// The XML Schema instance namespace, as the parser hands names: UTF-8.
constexpr char EspaceNomsInstanceXsdUtf8[] = "http://www.w3.org/2001/XMLSchema-instance";

// The attribute is an XML Schema boolean, hence "1" beside "true". It is looked up by namespace,
// so the prefix chosen by the server does not matter.
bool EstNil(const TElementXmlLu &AElement) {
  const QString nil = AElement.AttributNS(EspaceNomsInstanceXsdUtf8, "nil");
  return nil == u"true" || nil == u"1";
}

// Driven by the class's properties and not by the received elements, so elements the class does
// not know are ignored. An absent or nil element leaves the property as the object's creation set
// it.
void LireProprietes(const TClasseDistante &AClasse, const TElementXmlLu &AElement, void *AObjet) {
  for (const TProprieteDistante &p : AClasse.Proprietes) {
    const TElementXmlLu e = AElement.Enfant(p.Nom);
    if (!e || EstNil(e)) continue;
    p.Ecrire(AObjet, LireValeurSimple(p.Genre, e.Texte(), p.Nom));
  }
}

// AEmplacement must point at a variable of exactly the type AType describes. A missing or nil
// element is no error: it gives an empty text, 0, false, empty bytes or a null object.
void LireResultat(const TTypeInfo *AType, const TElementXmlLu &AElement, const QString &ANom,
                  void *AEmplacement) {
  const TGenreValeurSoap genre = GenreType(AType, ANom);
  const bool absent = !AElement || EstNil(AElement);
  switch (genre) {
    case TGenreValeurSoap::Texte:
      *static_cast<QString *>(AEmplacement) = absent ? QString() : AElement.Texte();
      return;
    case TGenreValeurSoap::Entier:
      *static_cast<int32_t *>(AEmplacement) =
          absent ? 0 : LireValeurSimple(genre, AElement.Texte(), ANom).value<int32_t>();
      return;
    case TGenreValeurSoap::Booleen:
      *static_cast<bool *>(AEmplacement) =
          absent ? false : LireValeurSimple(genre, AElement.Texte(), ANom).toBool();
      return;
    case TGenreValeurSoap::Octets:
      *static_cast<QByteArray *>(AEmplacement) =
          absent ? QByteArray() : LireValeurSimple(genre, AElement.Texte(), ANom).toByteArray();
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
  // The object stays owned here until all its properties are read, so an invalid value that raises
  // midway frees it and leaves the destination unassigned. Only a complete object is released to
  // Affecter.
  std::unique_ptr<TRemotable> objet(classe->CreerObjet());
  LireProprietes(*classe, AElement, classe->AdresseObjet(objet.get()));
  a->Affecter(AEmplacement, objet.release());
}

// The answer is read in one pass over the parser's tree: the same parser and loading rules as the
// DOM (a string value made only of spaces is a value, kept), without a DOM handle per node.
TDocumentXmlLu ChargerReponse(const QByteArray &AReponse) {
  // Translates the parser's error so that callers see an unreadable answer as the same exception
  // type as the other protocol errors.
  try {
    return TDocumentXmlLu::ChargerOctetsAvecBlancs(AReponse);
  } catch (const EDOMError &e) {
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_ReponseIllisible_S, e.Message()));
  }
}

TElementXmlLu CorpsEnveloppe(const TElementXmlLu &ARacine) {
  const QStringView soap(EspaceNomsSoap12);
  if (!ARacine || !ARacine.NomLocalEst(u"Envelope") || !ARacine.EspaceNomsEst(soap))
    throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
  for (TElementXmlLu e = ARacine.PremierElement(); e; e = e.ElementSuivant())
    if (e.NomLocalEst(u"Body") && e.EspaceNomsEst(soap)) return e;
  throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
}

// An empty Body gives a null element, which is not a fault; LireReponse then rejects it as an
// unexpected operation.
bool EstFaute(const TElementXmlLu &AElement) {
  return AElement && AElement.NomLocalEst(u"Fault") &&
         AElement.EspaceNomsEst(QStringView(EspaceNomsSoap12));
}

[[noreturn]] void LeverFaute(const TElementXmlLu &AFaute) {
  const TElementXmlLu code = AFaute.Enfant(u"Code").Enfant(u"Value");
  const TElementXmlLu raison = AFaute.Enfant(u"Reason").Enfant(u"Text");
  const TElementXmlLu role = AFaute.Enfant(u"Role");
  // The first element inside Detail identifies the kind of fault: its local name and namespace are
  // looked up among the registered classes.
  const TElementXmlLu detail = AFaute.Enfant(u"Detail").PremierElement();
  std::unique_ptr<ERemotableException> faute;
  if (detail) {
    // A registered class that has no CreerFaute is an ordinary data class and cannot be raised;
    // the plain ERemotableException below then takes its place.
    if (const TClasseDistante *classe = ClasseDistante(detail.NomLocal(), detail.EspaceNoms());
        classe && classe->CreerFaute) {
      faute = classe->CreerFaute();
      LireProprietes(*classe, detail, classe->AdresseFaute(faute.get()));
    }
  }
  if (!faute) faute = std::make_unique<ERemotableException>();
  // Set after the properties of the detail have been read, so the reason, code and role of the
  // envelope prevail over anything those properties wrote.
  faute->SetMessage(raison ? raison.Texte() : QString());
  faute->FaultCode = code ? code.Texte().trimmed() : QString();
  faute->FaultActor = role ? role.Texte().trimmed() : QString();
  // Raised through the virtual method so that handlers catch the registered class; throwing the
  // dereferenced pointer would copy only its base part.
  faute->Lever();
  // Lever raises in every class; the compiler cannot see it through the virtual call.
  throw EExceptionSoap(faute->Message());
}
}  // namespace

// Accepts tab, line feed and carriage return among the control characters, and surrogates only in
// proper pairs; FFFE and FFFF are refused. An empty text is valid.
bool TexteXmlValide(const QString &ATexte) {
  const qsizetype n = ATexte.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = ATexte[i].unicode();
    if (c < 0x20) {
      if (c != u'\t' && c != u'\n' && c != u'\r') return false;
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= n || !QChar::isLowSurrogate(ATexte[i + 1].unicode())) return false;
      // Steps over the low half already checked; otherwise the next turn would take it for a lone
      // surrogate and refuse a valid pair.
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
  TEcrivainUtf8 e(1024);
  if (!FOptions.Contains(ocSansDeclaration)) {
    e.Litteral("<?xml version=\"1.0\" encoding=\"");
    if (AInterface.Encodage.isEmpty())
      e.Litteral("UTF-8");
    else
      e.Texte(AInterface.Encodage);
    e.Litteral("\"?>");
  }
  e.Litteral("<soap:Envelope xmlns:soap=\"");
  e.Texte(QStringView(EspaceNomsSoap12));
  e.Litteral("\" xmlns:xsi=\"");
  e.Texte(QStringView(EspaceNomsInstanceXsd));
  e.Litteral("\"><soap:Body><NS1:");
  e.Texte(AMethode.NomExterne);
  e.Litteral(" xmlns:NS1=\"");
  // The namespace is the interface's own text inside a quoted attribute, so it is escaped:
  // "urn:a?x=1&y=2" is written with "&amp;".
  e.AttributEchappe(AInterface.EspaceNoms);
  e.Litteral("\">");
  const std::vector<TParametreMethode> &parametres = AMethode.Declaration->Parametres;
  // Slot 0 of ACadre belongs to the result, so parameter i is read from slot i + 1: the first
  // argument is in ACadre[1]. The frame must therefore hold one slot more than there are
  // parameters.
  for (std::size_t i = 0; i < parametres.size(); ++i)
    EcrireParametre(e, parametres[i], ACadre[i + 1]);
  e.Litteral("</NS1:");
  e.Texte(AMethode.NomExterne);
  e.Litteral("></soap:Body></soap:Envelope>");
  return e.Prendre();
}

void TConvertisseurSoapDom::LireReponse(const TInfoInterfaceSoap &AInterface,
                                        const TInfoMethodeSoap &AMethode,
                                        const QByteArray &AReponse, void *const *ACadre) const {
  const TDocumentXmlLu document = ChargerReponse(AReponse);
  const TElementXmlLu operation = CorpsEnveloppe(document.Racine()).PremierElement();
  // Must come before the name check, which a Fault would fail, hiding the server's reason behind
  // an unexpected-operation error.
  if (EstFaute(operation)) LeverFaute(operation);
  // An operation called "Lire" must be answered by an element called "LireResponse". The
  // ocEspaceNomsReponseLibre option waives only the namespace test; the name is required in both
  // cases.
  const QString nomAttendu = AMethode.NomExterne + QStringLiteral("Response");
  if (!operation || !operation.NomLocalEst(nomAttendu) ||
      (!FOptions.Contains(ocEspaceNomsReponseLibre) &&
       !operation.EspaceNomsEst(AInterface.EspaceNoms)))
    throw EExceptionSoap(Format(ConvertisseurSoap_RS_OperationInattendue_SS, AMethode.NomExterne,
                                operation ? operation.NomQualifie() : QString()));
  const TTypeInfo *resultat = AMethode.Declaration->Resultat;
  // A method without a result is finished once the answer's name is accepted, and ACadre[0] is not
  // touched.
  if (!resultat) return;
  LireResultat(resultat, operation.Enfant(AMethode.NomRetour), AMethode.NomRetour, ACadre[0]);
}

// For an answer already loaded as a DOM document. It does not return normally: a Fault is raised
// as its exception, and a document without one raises the not-an-envelope error.
void LeverFauteSoap(const TDomDocument &ADocument) {
  const TElementXmlLu operation =
      CorpsEnveloppe(TElementXmlLu(ADocument.DocumentElement())).PremierElement();
  if (!EstFaute(operation))
    throw EExceptionSoap(LoadResString(ConvertisseurSoap_RS_PasUneEnveloppe));
  LeverFaute(operation);
}
