/*
 * Turns the maker's deployment file into the contact record of one distribution country.
 * ObtenirInfosVelmo drives the chain: ChargerFichierInfosVelmo reads the bytes,
 * LireFichierInfosVelmo checks them and makes typed entries, and InfosVelmoDuPays picks the fields
 * that country may fill. The readers in the unnamed namespace check each value as it leaves the
 * JSON, and the first bad one raises EInfosVelmo for the whole file, so a half-read result never
 * comes back. Nothing is cached here: each call with an application looks at the file again.
 */
#include "core/systeme/InfosVelmo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include "core/systeme/I_InformationApplication.h"
#include "platform/base/RacineMachine.h"

using namespace Qt::StringLiterals;

namespace {

// Since it never returns, a check can simply fall through to the code that relies on it, without
// an else or a return.
[[noreturn]] void Refuser(const QString &ARaison) {
  throw EInfosVelmo(u"Fichier des coordonnées Velmo refusé : "_s + ARaison);
}

// Counted in UTF-16 units, as QString::size does: 1024 units pass, 1025 are refused.
constexpr qsizetype TailleMaxTexte = 1024;

// The position is the numeric value of the country in TypePaysDistribution: LireFichierInfosVelmo
// casts the index found here straight to that type. A new country needs its name at the matching
// position.
const char *const NomsPays[] = {"FRANCE",    "ITALIE",     "BELGIQUE", "SUISSE", "PAYSBAS",
                                "ALLEMAGNE", "ANGLETERRE", "MAROC",    "CANADA", "USA"};

// Covers 0x00 to 0x1F, then 0x7F to 0x9F. The no-break space, 0xA0, is the first value above that
// range and passes.
bool EstControle(QChar c) {
  return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
}

// A missing member and a null one both give an empty text, because members are optional. Other
// types are refused rather than converted, so a telephone written as a bare number rejects the
// file.
QString Texte(const QJsonObject &AObjet, const QString &ANom) {
  const QJsonValue v = AObjet.value(ANom);
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isString()) Refuser(u"« %1 » doit être un texte"_s.arg(ANom));
  const QString s = v.toString();
  if (s.size() > TailleMaxTexte)
    Refuser(u"« %1 » dépasse %2 caractères"_s.arg(ANom).arg(TailleMaxTexte));
  // A label or a link cannot carry a line break or an escape: it would forge a header or a line.
  for (QChar c : s)
    if (EstControle(c)) Refuser(u"« %1 » contient un caractère de contrôle"_s.arg(ANom));
  return s;
}

// A DNS name or an IPv4 address with an optional port: it goes into a web address as it stands,
// so nothing that could change that address (a path, a user, a second host) gets in.
QString Hote(const QJsonObject &AObjet, const QString &ANom) {
  const QString h = Texte(AObjet, ANom);
  if (h.isEmpty()) return h;
  const qsizetype deuxPoints = h.indexOf(u':');
  // The cut is at the first colon, so in "a:1:2" the port part is "1:2", which is no number, and
  // "::1" leaves an empty name. Both are refused.
  const QString nom = deuxPoints < 0 ? h : h.left(deuxPoints);
  bool valide = !nom.isEmpty() && nom.size() <= 253 && !nom.startsWith(u'.') &&
                !nom.startsWith(u'-') && !nom.endsWith(u'.');
  for (QChar c : nom)
    if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.' ||
          c == u'-'))
      valide = false;
  if (deuxPoints >= 0) {
    const QString port = h.mid(deuxPoints + 1);
    bool ok = false;
    const int n = port.toInt(&ok);
    // The order matters: an empty port fails toInt, so ok is false and at(0) is never reached. The
    // digit test rejects "+80", which toInt would accept, and the length test rejects "000080".
    valide = valide && ok && n > 0 && n < 65536 && port.size() <= 5 && port.at(0).isDigit();
  }
  if (!valide) Refuser(u"« %1 » n'est pas un nom d'hôte"_s.arg(ANom));
  return h;
}

constexpr qsizetype NombreMaxAdressesTest = 16;

// Web addresses the program fetches as they stand: http or https, a host, nothing that is not
// an address.
std::optional<QStringList> AdressesTest(const QJsonObject &AObjet, const QString &ANom) {
  const QJsonValue v = AObjet.value(ANom);
  // Absent differs from an empty list: absent returns no value, while [] returns a list with
  // nothing in it, and the caller can tell them apart.
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isArray()) Refuser(u"« %1 » doit être une liste"_s.arg(ANom));
  const QJsonArray tableau = v.toArray();
  if (tableau.size() > NombreMaxAdressesTest)
    Refuser(u"« %1 » a plus de %2 adresses"_s.arg(ANom).arg(NombreMaxAdressesTest));
  QStringList adresses;
  for (const QJsonValue &e : tableau) {
    // Wraps the element in a one-member object so that Texte applies its type, length and
    // control-character checks. A null element becomes an empty text, which the URL test below
    // then refuses.
    const QString a = Texte(QJsonObject{{ANom, e}}, ANom);
    const QUrl url(a, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
      Refuser(u"« %1 » contient « %2 », qui n'est pas une adresse web"_s.arg(ANom, a.left(64)));
    adresses << a;
  }
  return adresses;
}

// An empty host gives an empty address instead of a scheme and path with no host between them.
QString UrlHttps(const QString &AHote, const QString &AChemin) {
  return AHote.isEmpty() ? QString() : u"https://"_s + AHote + AChemin;
}

enum class TMails { Toutes, Principales, KaldaSeule };
enum class THoteAssistance { Aucun, Principal, Second };
enum class TCheminIntervention { Aucun, Francais, Italien };

// One row of the country rules: which parts of the record a country fills and whose host its
// addresses use. LignePays supplies the row and InfosVelmoDuPays applies it.
struct TLignePays {
  bool AvecAdresse1;
  TMails Mails;
  THoteAssistance Assistance;
  TCheminIntervention Intervention;
};

// Which field each country fills; the values come from the file.
TLignePays LignePays(TypePaysDistribution APays) {
  switch (APays) {
    case FRANCE:
      return {false, TMails::Toutes, THoteAssistance::Principal, TCheminIntervention::Francais};
    case ITALIE:
      return {true, TMails::Principales, THoteAssistance::Second, TCheminIntervention::Italien};
    case BELGIQUE:
    case PAYSBAS:
      return {true, TMails::Principales, THoteAssistance::Aucun, TCheminIntervention::Aucun};
    case CANADA:
      return {true, TMails::KaldaSeule, THoteAssistance::Aucun, TCheminIntervention::Aucun};
    case USA:
      return {false, TMails::Principales, THoteAssistance::Principal,
              TCheminIntervention::Francais};
    // Any value without a case of its own lands here, so InfosVelmoDuPays turns away values past
    // the end of NomsPays before it asks for a row.
    default:  // SUISSE, ALLEMAGNE, ANGLETERRE, MAROC
      return {true, TMails::Principales, THoteAssistance::Principal, TCheminIntervention::Francais};
  }
}

}  // namespace

QString CheminFichierInfosVelmo() {
  return RacineMachine() + u"/etc/velmo/infos-velmo.json"_s;
}

TypeFichierInfosVelmo LireFichierInfosVelmo(const QByteArray &AJson) {
  // Tested before parsing, so an oversized text costs no JSON work.
  if (AJson.size() > TailleMaxFichierInfosVelmo) Refuser(u"plus de 64 Kio"_s);
  QJsonParseError erreur{};
  const QJsonDocument document = QJsonDocument::fromJson(AJson, &erreur);
  if (erreur.error != QJsonParseError::NoError) Refuser(erreur.errorString());
  if (!document.isObject()) Refuser(u"un objet JSON est attendu"_s);
  const QJsonObject racine = document.object();
  TypeFichierInfosVelmo r;
  r.AdresseRapportsErreurs = Texte(racine, u"AdresseRapportsErreurs"_s);
  if (!r.AdresseRapportsErreurs.isEmpty() &&
      !r.AdresseRapportsErreurs.startsWith(u"https://"_s, Qt::CaseInsensitive))
    Refuser(u"« AdresseRapportsErreurs » doit être une adresse https"_s);
  r.HoteTestInternet = Hote(racine, u"HoteTestInternet"_s);
  r.AdressesTestInternet = AdressesTest(racine, u"AdressesTestInternet"_s);
  const QJsonValue pays = racine.value(u"Pays"_s);
  // Only an absent member ends the reading here. A null "Pays" goes on to the next test and is
  // refused, unlike a null text member.
  if (pays.isUndefined()) return r;
  if (!pays.isObject()) Refuser(u"« Pays » doit être un objet"_s);
  const QJsonObject tous = pays.toObject();
  for (auto it = tous.begin(); it != tous.end(); ++it) {
    // Linear, case-sensitive search: "ITALIE" stops at n = 1, while "Italie" runs to n = 10, the
    // size of the table, and is refused.
    int n = 0;
    while (n < static_cast<int>(std::size(NomsPays)) && it.key() != QLatin1String(NomsPays[n])) ++n;
    if (n == static_cast<int>(std::size(NomsPays)))
      Refuser(u"pays inconnu « %1 »"_s.arg(it.key().left(64)));
    if (!it.value().isObject()) Refuser(u"« %1 » doit être un objet"_s.arg(it.key()));
    const QJsonObject o = it.value().toObject();
    // Members are fetched by name, so one that is not listed here is ignored without an error,
    // whereas an unknown country rejects the file.
    TypeEntreeInfosVelmo e;
    e.Nom = Texte(o, u"Nom"_s);
    e.Adresse1 = Texte(o, u"Adresse1"_s);
    e.Adresse2 = Texte(o, u"Adresse2"_s);
    e.SiteWEB = Texte(o, u"SiteWEB"_s);
    e.Telephone = Texte(o, u"Telephone"_s);
    e.Fax = Texte(o, u"Fax"_s);
    e.SiteWEBML = Texte(o, u"SiteWEBML"_s);
    e.AdresseMailSAV = Texte(o, u"AdresseMailSAV"_s);
    e.AdresseMailSAVPrimaire = Texte(o, u"AdresseMailSAVPrimaire"_s);
    e.HoteAssistance = Hote(o, u"HoteAssistance"_s);
    e.HoteIntervention = Hote(o, u"HoteIntervention"_s);
    r.Pays[static_cast<TypePaysDistribution>(n)] = e;
  }
  return r;
}

TypeFichierInfosVelmo ChargerFichierInfosVelmo() {
  QFile f(CheminFichierInfosVelmo());
  if (!f.exists()) return {};
  if (!f.open(QIODevice::ReadOnly))
    throw EInfosVelmo(u"Fichier des coordonnées Velmo illisible : "_s + f.fileName());
  // Asks for one byte over the limit: a larger file yields 65537 bytes, which the size check
  // refuses, without loading the rest of it.
  return LireFichierInfosVelmo(f.read(TailleMaxFichierInfosVelmo + 1));
}

TypeInfosVelmo InfosVelmoDuPays(const TypeFichierInfosVelmo &AFichier, TypePaysDistribution APays) {
  TypeInfosVelmo r;
  if (static_cast<int>(APays) >= static_cast<int>(std::size(NomsPays))) return r;
  // A country missing from the file gives an entry of empty texts, so the code below needs no test
  // for absence.
  auto entree = [&](TypePaysDistribution APaysEntree) {
    const auto it = AFichier.Pays.find(APaysEntree);
    return it == AFichier.Pays.end() ? TypeEntreeInfosVelmo{} : it->second;
  };
  const TypeEntreeInfosVelmo propre = entree(APays);
  // The maker's own services and legal page are those of its French entry; the Italian branch
  // has its own.
  const TypeEntreeInfosVelmo fabricant = entree(FRANCE);
  const TypeEntreeInfosVelmo italie = entree(ITALIE);
  const TLignePays ligne = LignePays(APays);

  r.Nom = propre.Nom;
  // For FRANCE and USA the row leaves this field empty, even when the file gives a value.
  if (ligne.AvecAdresse1) r.Adresse1 = propre.Adresse1;
  r.Adresse2 = propre.Adresse2;
  r.SiteWEB = propre.SiteWEB;
  r.Telephone = propre.Telephone;
  r.Fax = propre.Fax;
  r.SiteWEBML = APays == ITALIE ? italie.SiteWEBML : fabricant.SiteWEBML;

  // The product's numeric value is the array index, so it must stay below NombreProduitsVelmo.
  auto mail = [&](TypeProduitVelmo AProduit, const QString &AAdresse) {
    r.AdresseMailSAV[AProduit] = AAdresse;
  };
  // Products that a branch does not name keep an empty address: for CANADA only PQV_KALDA gets
  // one.
  switch (ligne.Mails) {
    case TMails::Toutes:
      for (TypeProduitVelmo p :
           {PQV_ORLANCE, PQV_SCRIVANE, PQV_KALDA, PQV_CONSOLE_ORLANCE, PQV_CONSOLE_SCRIVANE,
            PQV_CONSOLE_SCRIVANE_PRIMAIRE, PQV_CONSOLE_KALDA})
        mail(p, propre.AdresseMailSAV);
      // The one use of AdresseMailSAVPrimaire. FRANCE alone has the Toutes row, so the value has
      // no effect in another country's entry.
      mail(PQV_SCRIVANE_PRIMAIRE, propre.AdresseMailSAVPrimaire);
      break;
    case TMails::Principales:
      for (TypeProduitVelmo p : {PQV_ORLANCE, PQV_SCRIVANE, PQV_KALDA, PQV_CONSOLE_ORLANCE,
                                 PQV_CONSOLE_SCRIVANE, PQV_CONSOLE_KALDA})
        mail(p, propre.AdresseMailSAV);
      break;
    case TMails::KaldaSeule:
      mail(PQV_KALDA, propre.AdresseMailSAV);
      break;
  }

  // The host comes from the French or Italian entry, not from the country's own: SUISSE gets the
  // French host, and a HoteAssistance in its own entry is not used.
  switch (ligne.Assistance) {
    case THoteAssistance::Principal:
      r.UrlAssistance = UrlHttps(fabricant.HoteAssistance, u"/assistance/v1/"_s);
      break;
    case THoteAssistance::Second:
      r.UrlAssistance = UrlHttps(italie.HoteAssistance, u"/assistance/v1/"_s);
      break;
    case THoteAssistance::Aucun:
      break;
  }
  switch (ligne.Intervention) {
    case TCheminIntervention::Francais:
      r.UrlServiceWebRGPD =
          UrlHttps(fabricant.HoteIntervention, u"/FR/InterventionSAVClient.asmx"_s);
      break;
    case TCheminIntervention::Italien:
      r.UrlServiceWebRGPD = UrlHttps(italie.HoteIntervention, u"/IT/InterventionSAVClient.asmx"_s);
      break;
    case TCheminIntervention::Aucun:
      break;
  }
  return r;
}

void ObtenirInfosVelmo(const ComPtr<IInformationApplication> &AInformationApplication,
                       TypeInfosVelmo &AInfos) {
  // Cleared first, so the caller holds an empty record, not an earlier one, when there is no
  // application or when loading throws.
  AInfos = TypeInfosVelmo();
  if (!AInformationApplication) return;
  AInfos =
      InfosVelmoDuPays(ChargerFichierInfosVelmo(), AInformationApplication->GetPaysDistribution());
}
