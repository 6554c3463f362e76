/*
 * Reads and writes the SMTP configuration and the sender as child elements of an XML parameter
 * file. Both strategies get their file from Fichier(), which picks the application-level file or
 * the one in the common folder. Reading hands the file's root to a free function that starts from
 * a copy of the defaults and overlays what it finds, catching errors. Writing adds the element,
 * fills it field by field and ends in Sauver(), which raises on failure. The element names used by
 * a reader and its writer must stay identical, since nothing else ties the two sides together.
 */
#include "mail/parametres/StrategiesParametresSMTPXCFG.h"

#include "core/objets/QvTickCount.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "mail/parametres/StrategiesParametresSMTPRegistre.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/Dom.h"

// Sauver() replaces %s with the folder path, so a translation must keep that marker.
RESOURCESTRING(StrategiesParametresSMTPXCFG_RS_ErreurEcritureFichier,
               u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\n"
               u"Veuillez vérifier que vous avez les droits nécessaires sur le répertoire :\r\n%s");

namespace {

const QString ElementConfig = QStringLiteral("ConfigSMTP");
const QString ElementExpediteur = QStringLiteral("InfoExpediteur");
// Both readers fall back to this name, so a single older element can supply the configuration and
// the sender alike.
const QString ElementAncien = QStringLiteral("ParametresSMTP");
const QString SousDossierCommun = QStringLiteral("Commun");

// The element of that name under the root, else the older one.
TDomNode Element(const TDomNode &ARacine, const QString &ANom) {
  if (!ARacine) return TDomNode();
  // Names form the outer loop so that the current element wins wherever it stands: with
  // ParametresSMTP first and ConfigSMTP second under the root, ConfigSMTP is still the one
  // returned.
  for (const QString &nom : {ANom, ElementAncien})
    for (TDomNode n = ARacine.FirstChild(); n; n = n.NextSibling())
      if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == nom) return n;
  return TDomNode();
}

// Looks at direct children only and returns the first match, or a null node. Callers use that null
// to tell an absent element from an empty one.
TDomNode Fils(const TDomNode &AElement, const QString &ANom) {
  for (TDomNode n = AElement.FirstChild(); n; n = n.NextSibling())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == ANom) return n;
  return TDomNode();
}

// An absent element and an empty one both give an empty string; call Fils() where the difference
// matters.
QString TexteElement(const TDomNode &AElement, const QString &ANom) {
  const TDomNode n = Fils(AElement, ANom);
  return n ? n.Text() : QString();
}

// "TRUE" and "1" are true; an absent element, an empty one or a word such as "yes" is false,
// without any error.
bool Booleen(const TDomNode &AElement, const QString &ANom) {
  const QString t = TexteElement(AElement, ANom);
  return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1");
}

// Decimal only; anything else raises, which ends the reading of the element.
Int64 EntierElement(const TDomNode &AElement, const QString &ANom) {
  const TDomNode n = Fils(AElement, ANom);
  // Absent means 0, but an element that is present and empty goes on to the conversion, which
  // fails and raises.
  if (!n) return 0;
  bool ok = false;
  const Int64 v = n.Text().toLongLong(&ok);
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(n.Text().left(40)));
  return v;
}

// Leaves AValeur untouched when the element is absent, so the value the caller started with
// survives.
template <class T>
void ChiffreElement(const TDomNode &AElement, const QString &ANom, T &AValeur) {
  const TDomNode n = Fils(AElement, ANom);
  if (n) AValeur.SetValeurHexa(n.Text());
}

TDomNode AjouterFils(TDomNode AElement, const QString &ANom, const QString &AValeur) {
  TDomNode n = AElement.OwnerDocument().CreateElement(ANom);
  // An empty value still creates the element, just without text, and TexteElement() reads it back
  // as an empty string.
  if (!AValeur.isEmpty()) n.SetText(AValeur);
  AElement.AppendChild(n);
  return n;
}
void AjouterBool(TDomNode AElement, const QString &ANom, bool AValeur) {
  AjouterFils(AElement, ANom, AValeur ? QStringLiteral("true") : QStringLiteral("false"));
}

// Fills c in place and may raise halfway, at the port or the timeout, leaving the earlier fields
// already changed. LireConfigSmtpXcfg() relies on Confirmes not being touched here.
void LireElementsConfig(const TDomNode &E, TypeConfigSmtp &c) {
  c.NomServeur = TexteElement(E, QStringLiteral("NomServeur"));
  c.PortTcpServeur = static_cast<Word>(EntierElement(E, QStringLiteral("PortIpServeur")));
  c.AvecAuthentification = Booleen(E, QStringLiteral("AvecAuthentification"));
  if (Fils(E, QStringLiteral("IdentifiantChiffre"))) {
    ChiffreElement(E, QStringLiteral("IdentifiantChiffre"), c.Identifiant);
  } else {
    c.Identifiant = TypeLoginChiffre(QString());
    c.Identifiant.SetModeComparaison({});
  }
  // Stays false when the element has no GenreAuthentification; the OAuth fields then keep what c
  // already held, even if the file contains them.
  bool avecOAuth = false;
  if (Fils(E, QStringLiteral("GenreAuthentification")))
    avecOAuth = TexteEnGenreAuthentification(
        TexteElement(E, QStringLiteral("GenreAuthentification")), c.GenreAuthentification);
  if (Fils(E, QStringLiteral("MotDePasseChiffre")))
    ChiffreElement(E, QStringLiteral("MotDePasseChiffre"), c.MotDePasse);
  else
    c.MotDePasse = TypeMotDePasseChiffre(QString());
  if (avecOAuth) {
    TypeConfigOAuthSmtp &o = c.ConfigOAuth;
    TexteEnScenarioOAuth(TexteElement(E, QStringLiteral("Scenario")), o.Scenario);
    ChiffreElement(E, QStringLiteral("IdClient"), o.IdClient);
    ChiffreElement(E, QStringLiteral("SecretClient"), o.SecretClient);
    o.PointTermAutorisation = TexteElement(E, QStringLiteral("PointTermAutorisation"));
    o.PointTermJeton = TexteElement(E, QStringLiteral("PointTermJeton"));
    o.PointTermPeripherique = TexteElement(E, QStringLiteral("PointTermPeripherique"));
    o.Etendue = TexteElement(E, QStringLiteral("Etendue"));
    o.Pkce = Booleen(E, QStringLiteral("Pkce"));
    const TDomNode acces = Fils(E, QStringLiteral("JetonAcces"));
    // An access token without its Expiration attribute is ignored, together with the refresh
    // token. AvecJetons is set last, once the expiry and both tokens have been processed.
    if (acces && acces.HasAttribute(QStringLiteral("Expiration"))) {
      o.ExpirationJetonAcces = static_cast<Int64>(
          TexteUtcVersTickCount(acces.GetAttribute(QStringLiteral("Expiration"))));
      o.JetonAcces.SetValeurHexa(acces.Text());
      ChiffreElement(E, QStringLiteral("JetonActualisation"), o.JetonActualisation);
      o.AvecJetons = true;
    }
  }
  c.TLSImplicite = Booleen(E, QStringLiteral("TLSImplicite"));
  // The stored name differs from the field: IgnorerStartTls carries SansChiffrement, here and in
  // Ecrire().
  c.SansChiffrement = Booleen(E, QStringLiteral("IgnorerStartTls"));
  c.AccepterAnciennesVersionsTLS = Booleen(E, QStringLiteral("AccepterAnciennesVersionsTLS"));
  c.TimeOut = EntierElement(E, QStringLiteral("TimeOut"));
}

}  // namespace

TypeConfigSmtp LireConfigSmtpXcfg(const TDomNode &ARacine) {
  TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
  try {
    if (const TDomNode element = Element(ARacine, ElementConfig)) {
      LireElementsConfig(element, c);
      c.InitialiserValeursChiffrees();
      // Set only after everything above has succeeded. A TimeOut of "abc" raises in
      // EntierElement(), skips this line and leaves the configuration unconfirmed.
      c.Confirmes = true;
    }
  } catch (const std::exception &) {
  }
  // Reached with no element or after an interrupted read. The login and password are emptied so
  // that neither the defaults' nor a half-read pair is handed out; other fields read before the
  // error stay as they are.
  if (!c.Confirmes) {
    c.Identifiant = TypeLoginChiffre(QString());
    c.Identifiant.SetModeComparaison({});
    c.MotDePasse = TypeMotDePasseChiffre(QString());
  }
  // Repeated because the login and password may just have been replaced.
  c.InitialiserValeursChiffrees();
  return c;
}

TypeInfoExpediteurSmtp LireExpediteurXcfg(const TDomNode &ARacine) {
  TypeInfoExpediteurSmtp e = InfoExpediteurParDefaut.Dupliquer();
  try {
    if (const TDomNode E = Element(ARacine, ElementExpediteur)) {
      // Finding the element is enough to confirm the sender: the fields below are texts and
      // booleans, and an absent one simply becomes empty or false.
      e.Confirmes = true;
      e.NomEtAdresse =
          TypeNomEtAdresseEMail::Create(TexteElement(E, QStringLiteral("NomExpediteur")),
                                        TexteElement(E, QStringLiteral("AdresseExpediteur")));
      e.AdresseReponse = TexteElement(E, QStringLiteral("AdresseReponse"));
      e.ConserverUneCopie = Booleen(E, QStringLiteral("ConserverUneCopie"));
      e.AdresseDesCopies = TexteElement(E, QStringLiteral("AdresseDesCopies"));
      e.TousEnCopieCachee = Booleen(E, QStringLiteral("TousEnCopieCachee"));
      // The stored name ends in "Connectee" while the field ends in "Connecte"; Ecrire() uses the
      // same stored spelling, which existing files depend on.
      e.UtiliserIdentiteConnecte = Booleen(E, QStringLiteral("UtiliserIdentiteConnectee"));
    }
  } catch (const std::exception &) {
  }
  return e;
}

ComPtr<IPersistanceParametresApplicatif> TStrategieParametresSMTPXCFG::Fichier() {
  // With application scope there is no fallback to the common file: a missing list or entry gives
  // nullptr, which Lire() turns into the defaults and Ecrire() into no action.
  if (FInfosPortee && FInfosPortee->StockageParApplication()) {
    ComPtr<IPersistanceParametresApplicatif> fichier;
    if (FListe && FListe->TryGetPersistance(NDS_Application, fichier)) return fichier;
    return nullptr;
  }
  QString dossier;
  // OPTION_DOSSIER_CREER is passed for reads as well, since Lire() comes through here too.
  FDossierSpecial->CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_Societe, dossier,
                                            SousDossierCommun, OPTION_DOSSIER_CREER);
  // The file name is appended directly, so the path must end with exactly one separator.
  if (!dossier.endsWith(u'/')) dossier += u'/';
  return CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      dossier + QStringLiteral("Config.xcfg"), QStringLiteral("1"), nullptr);
}

void TStrategieParametresSMTPXCFG::Sauver(
    const ComPtr<IPersistanceParametresApplicatif> &AFichier) {
  if (AFichier->Sauver()) return;
  QString dossier;
  // Asked for again without the "Commun" subfolder and without the create option, because this
  // path only serves the message.
  FDossierSpecial->CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_Societe, dossier,
                                            QString(), 0);
  throw Exception(LoadResString(StrategiesParametresSMTPXCFG_RS_ErreurEcritureFichier)
                      .replace(u"%s"_qs, dossier));
}

void TStrategieConfigSMTPXCFG::Lire(TypeConfigSmtp &AConfig) {
  const ComPtr<IPersistanceParametresApplicatif> fichier = Fichier();
  // A null root is a valid argument: Element() returns a null node for it and the defaults come
  // back.
  AConfig = LireConfigSmtpXcfg(fichier ? fichier->GetRacine() : TDomNode());
}

void TStrategieConfigSMTPXCFG::Ecrire(const TypeConfigSmtp &AConfig) {
  const ComPtr<IPersistanceParametresApplicatif> fichier = Fichier();
  if (!fichier) return;
  TDomNode E;
  // E is an output: AjouterNoeud() supplies the node that the lines below fill.
  fichier->AjouterNoeud(ElementConfig, 1, E, true);
  const TypeConfigOAuthSmtp &o = AConfig.ConfigOAuth;
  AjouterFils(E, QStringLiteral("NomServeur"), AConfig.NomServeur);
  AjouterFils(E, QStringLiteral("PortIpServeur"), QString::number(AConfig.PortTcpServeur));
  AjouterBool(E, QStringLiteral("AvecAuthentification"), AConfig.AvecAuthentification);
  AjouterFils(E, QStringLiteral("IdentifiantChiffre"), AConfig.Identifiant.GetValeurHexa());
  AjouterFils(E, QStringLiteral("GenreAuthentification"),
              GenreAuthentificationEnTexte(AConfig.GenreAuthentification));
  AjouterFils(E, QStringLiteral("MotDePasseChiffre"), AConfig.MotDePasse.GetValeurHexa());
  // The OAuth settings are written whatever the authentication kind, though LireElementsConfig()
  // reads them back only when the kind's text is recognised as OAuth.
  AjouterFils(E, QStringLiteral("Scenario"), ScenarioOAuthEnTexte(o.Scenario));
  AjouterFils(E, QStringLiteral("IdClient"), o.IdClient.GetValeurHexa());
  AjouterFils(E, QStringLiteral("SecretClient"), o.SecretClient.GetValeurHexa());
  AjouterFils(E, QStringLiteral("PointTermAutorisation"), o.PointTermAutorisation);
  AjouterFils(E, QStringLiteral("PointTermJeton"), o.PointTermJeton);
  AjouterFils(E, QStringLiteral("PointTermPeripherique"), o.PointTermPeripherique);
  AjouterFils(E, QStringLiteral("Etendue"), o.Etendue);
  AjouterBool(E, QStringLiteral("Pkce"), o.Pkce);
  // Without tokens neither element is written, so the reader does not set AvecJetons.
  if (o.AvecJetons) {
    TDomNode acces = AjouterFils(E, QStringLiteral("JetonAcces"), o.JetonAcces.GetValeurHexa());
    // The reader requires this attribute. The expiry is clamped at 0 before the unsigned cast, as
    // -1 would otherwise become 18446744073709551615, an expiry that is never reached.
    acces.SetAttribute(
        QStringLiteral("Expiration"),
        TickCountVersTexteUtc(static_cast<UInt64>(std::max<Int64>(0, o.ExpirationJetonAcces))));
    AjouterFils(E, QStringLiteral("JetonActualisation"), o.JetonActualisation.GetValeurHexa());
  }
  // A configuration without encryption must never come back as one with implicit TLS.
  AjouterBool(E, QStringLiteral("TLSImplicite"), AConfig.TLSImplicite && !AConfig.SansChiffrement);
  // If both flags are set in AConfig, the file receives TLSImplicite false and IgnorerStartTls
  // true.
  AjouterBool(E, QStringLiteral("IgnorerStartTls"), AConfig.SansChiffrement);
  AjouterBool(E, QStringLiteral("AccepterAnciennesVersionsTLS"),
              AConfig.AccepterAnciennesVersionsTLS);
  AjouterFils(E, QStringLiteral("TimeOut"), QString::number(AConfig.TimeOut));
  Sauver(fichier);
}

void TStrategieComptesExpediteurXCFG::Lire(TypeComptesExpediteur &AComptes) {
  const ComPtr<IPersistanceParametresApplicatif> fichier = Fichier();
  AComptes = ComptesAutourDe(LireExpediteurXcfg(fichier ? fichier->GetRacine() : TDomNode()));
}

void TStrategieComptesExpediteurXCFG::Ecrire(const TypeComptesExpediteur &AComptes) {
  const ComPtr<IPersistanceParametresApplicatif> fichier = Fichier();
  if (!fichier) return;
  // The element holds one sender, so any others in AComptes are not stored.
  const TypeInfoExpediteurSmtp e = ExpediteurAStocker(AComptes);
  TDomNode E;
  fichier->AjouterNoeud(ElementExpediteur, 1, E, true);
  AjouterFils(E, QStringLiteral("NomExpediteur"), e.NomEtAdresse.Nom);
  AjouterFils(E, QStringLiteral("AdresseExpediteur"), e.NomEtAdresse.Adresse);
  AjouterFils(E, QStringLiteral("AdresseReponse"), e.AdresseReponse);
  AjouterBool(E, QStringLiteral("ConserverUneCopie"), e.ConserverUneCopie);
  AjouterFils(E, QStringLiteral("AdresseDesCopies"), e.AdresseDesCopies);
  AjouterBool(E, QStringLiteral("TousEnCopieCachee"), e.TousEnCopieCachee);
  AjouterBool(E, QStringLiteral("UtiliserIdentiteConnectee"), e.UtiliserIdentiteConnecte);
  Sauver(fichier);
}
