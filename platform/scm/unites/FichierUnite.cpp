/*
 * Converts systemd unit files between three forms: the bytes on disk, an ordered list of section,
 * key and value entries, and a service definition. Reading goes from Lire to DepuisFichier,
 * writing from EnFichier to Ecrire. The entry list holds values exactly as they stand in the file;
 * escapes are added and removed only at the definition step, so a caller that takes a value
 * straight from the list still sees them. Anything refused leaves as an Exception, and no partly
 * filled result is returned.
 */
#include "platform/scm/unites/FichierUnite.h"

#include <QStringDecoder>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/RacineMachine.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(FichierUnite_RS_LigneIncorrecte_DS, u"Fichier d'unité incorrect (ligne %d) : %s");
RESOURCESTRING(FichierUnite_RS_TropGrand, u"Fichier d'unité trop grand");
RESOURCESTRING(FichierUnite_RS_PasUtf8, u"Fichier d'unité illisible (UTF-8 attendu)");
RESOURCESTRING(FichierUnite_RS_ValeurIncorrecte_SS, u"Valeur incorrecte pour %s : %s");

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Unit = QStringLiteral("Unit");
const QString Service = QStringLiteral("Service");
const QString Install = QStringLiteral("Install");

// ALigne counts from 1. The quoted text is cut to 200 characters so that a huge line cannot fill
// the message.
[[noreturn]] void LigneIncorrecte(int ALigne, const QString &ATexte) {
  throw Exception(Format(FichierUnite_RS_LigneIncorrecte_DS, ALigne, ATexte.left(200)));
}

bool CleValide(const QString &ACle) {
  if (ACle.isEmpty()) return false;
  for (QChar c : ACle) {
    const char16_t u = c.unicode();
    if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
          u == u'-' || u == u'_'))
      return false;
  }
  return true;
}

// Testing the first character refuses forms toULongLong would accept, such as "+5". 4294967295
// passes and 4294967296 is refused rather than truncated by the cast.
DWORD LireNombre(const QString &ACle, const QString &AValeur) {
  bool ok = false;
  const qulonglong v = AValeur.toULongLong(&ok, 10);
  if (!ok || v > 0xFFFFFFFFull || AValeur.isEmpty() || !AValeur.front().isDigit())
    throw Exception(Format(FichierUnite_RS_ValeurIncorrecte_SS, ACle, AValeur.left(200)));
  return static_cast<DWORD>(v);
}

// A duration in seconds, as systemd reads it: a bare number, or one followed by "s".
DWORD LireSecondes(const QString &ACle, const QString &AValeur) {
  // "5s" and "5" both give 5; "5min", "5ms" and a lone "s" are refused by LireNombre.
  return LireNombre(ACle, AValeur.endsWith(u's') ? AValeur.chopped(1) : AValeur);
}

void Verifier(const QString &ACle, const QString &AValeur) {
  if (!ValeurUniteEcrivable(AValeur))
    throw Exception(Format(FichierUnite_RS_ValeurIncorrecte_SS, ACle, AValeur.left(200)));
}

}  // namespace

TFichierUnite TFichierUnite::Lire(const QByteArray &AOctets) {
  if (AOctets.size() > TailleMaximale) throw Exception(FichierUnite_RS_TropGrand);
  // Stateless makes a sequence cut short at the end of the bytes an error, instead of being held
  // back for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texte = utf8(AOctets);
  if (utf8.hasError()) throw Exception(FichierUnite_RS_PasUtf8);
  TFichierUnite r;
  QString section;
  const QStringList lignes = texte.split(u'\n');
  for (qsizetype i = 0; i < lignes.size(); ++i) {
    // Taken before continuation lines are joined, so an error names the line where the assignment
    // begins.
    const int numero = int(i + 1);
    QString ligne = lignes[i].trimmed();
    // Tested before the continuation loop: a comment ending in "\" does not swallow the line after
    // it.
    if (ligne.startsWith(u'#') || ligne.startsWith(u';')) continue;
    while (ligne.endsWith(u'\\')) {
      // The last line has nothing to go on with: its "\" is dropped, as systemd drops it.
      ligne.chop(1);
      // Advancing i here also keeps the outer loop from reading the joined line again. "K=a\",
      // "b\", "c" becomes "K=a b c", one turn for each "\".
      if (i + 1 < lignes.size()) ligne += u' ' + lignes[++i].trimmed();
      ligne = ligne.trimmed();
    }
    if (ligne.isEmpty()) continue;
    if (ligne.startsWith(u'[')) {
      // The size test refuses "[]", whose empty name would look like being outside any section.
      if (!ligne.endsWith(u']') || ligne.size() < 3) LigneIncorrecte(numero, ligne);
      section = ligne.mid(1, ligne.size() - 2);
      if (section.contains(u'[') || section.contains(u']')) LigneIncorrecte(numero, ligne);
      // A section opened twice is listed once, so Ecrire gathers its lines under the first header.
      if (!r.FSections.contains(section)) r.FSections << section;
      continue;
    }
    // Only the first "=" separates: "ExecStart=/bin/a --x=1" keeps "/bin/a --x=1" as its value.
    const qsizetype egal = ligne.indexOf(u'=');
    if (section.isEmpty() || egal < 0) LigneIncorrecte(numero, ligne);
    const QString cle = ligne.left(egal).trimmed();
    if (!CleValide(cle)) LigneIncorrecte(numero, ligne);
    r.FLignes.push_back({section, cle, ligne.mid(egal + 1).trimmed()});
  }
  return r;
}

// Comments and blank lines of a file that was read are gone, since Lire does not store them.
// Values go out unescaped and unchecked, so they must have passed ValeurUniteEcrivable beforehand:
// a line feed in one would start another line.
QByteArray TFichierUnite::Ecrire() const {
  QString texte;
  for (const QString &section : FSections) {
    if (!texte.isEmpty()) texte += u'\n';
    texte += u'[' + section + u"]\n"_s;
    for (const TLigne &l : FLignes)
      if (l.Section == section) texte += l.Cle + u'=' + l.Valeur + u'\n';
  }
  return texte.toUtf8();
}

QString TFichierUnite::Valeur(const QString &ASection, const QString &ACle) const {
  // Searched from the end so that the last assignment wins. A missing key and an empty value both
  // read as empty; Contient tells them apart.
  for (auto it = FLignes.rbegin(); it != FLignes.rend(); ++it)
    if (it->Section == ASection && it->Cle == ACle) return it->Valeur;
  return QString();
}

QStringList TFichierUnite::Valeurs(const QString &ASection, const QString &ACle) const {
  QStringList r;
  for (const TLigne &l : FLignes)
    if (l.Section == ASection && l.Cle == ACle) r << l.Valeur;
  return r;
}

bool TFichierUnite::Contient(const QString &ASection, const QString &ACle) const {
  for (const TLigne &l : FLignes)
    if (l.Section == ASection && l.Cle == ACle) return true;
  return false;
}

void TFichierUnite::Ajouter(const QString &ASection, const QString &ACle, const QString &AValeur) {
  if (!FSections.contains(ASection)) FSections << ASection;
  FLignes.push_back({ASection, ACle, AValeur});
}

void TFichierUnite::Supprimer(const QString &ASection, const QString &ACle) {
  // The section name stays in FSections, so its header is still written even when no line remains.
  std::erase_if(FLignes, [&](const TLigne &l) { return l.Section == ASection && l.Cle == ACle; });
}

bool ValeurUniteEcrivable(const QString &AValeur) {
  for (QChar c : AValeur)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
        c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
      return false;
  // A trailing "\" would join the next line, and blanks at either end are lost on reading.
  return !AValeur.endsWith(u'\\') && AValeur == AValeur.trimmed();
}

bool NomServiceValide(const QString &ANom) {
  // The characters allowed below leave out "/", so the name cannot lead to another folder, and
  // "@", which systemd uses for template units.
  if (ANom.isEmpty() || ANom.size() > 256 || ANom.front() == u'.' || ANom.front() == u'-')
    return false;
  for (QChar c : ANom) {
    const char16_t u = c.unicode();
    if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
          u == u':' || u == u'_' || u == u'.' || u == u'-'))
      return false;
  }
  return true;
}

QString EchapperSpecificateurs(const QString &ATexte) {
  QString r = ATexte;
  return r.replace(u'%', u"%%"_s);
}

QString LireSpecificateurs(const QString &ATexte) {
  QString r = ATexte;
  // Pairs are taken from left to right: "%%%%" gives "%%", while a single "%" stays as it is.
  return r.replace(u"%%"_s, u"%"_s);
}

// Quotes and blanks are left alone, as they still group and separate arguments: "a\b 5%" becomes
// "a\\b 5%%".
QString ExecStartDepuisCheminBinaire(const QString &ACheminBinaire) {
  QString r;
  for (QChar c : ACheminBinaire) {
    if (c == u'\\' || c == u'%') r += c;
    r += c;
  }
  return r;
}

QString CheminBinaireDepuisExecStart(const QString &AExecStart) {
  QString r;
  for (qsizetype i = 0; i < AExecStart.size(); ++i) {
    const QChar c = AExecStart[i];
    // Skips the first of two equal characters, so four "\" give two. A "\" or "%" that is not
    // doubled is kept.
    if ((c == u'\\' || c == u'%') && i + 1 < AExecStart.size() && AExecStart[i + 1] == c) ++i;
    r += c;
  }
  return r;
}

QStringList ArgumentsExecStart(const QString &AExecStart) {
  QStringList r;
  QString courant;
  // Records that a word has begun even if it holds no character yet: without it the empty argument
  // in 'a "" b' would be lost.
  bool dansMot = false;
  QChar guillemet;
  for (qsizetype i = 0; i < AExecStart.size(); ++i) {
    const QChar c = AExecStart[i];
    // Tested before the quotes, so "\" also works inside both kinds: an escaped quote joins the
    // word without closing the group.
    if (c == u'\\') {
      if (i + 1 >= AExecStart.size())
        throw Exception(
            Format(FichierUnite_RS_ValeurIncorrecte_SS, u"ExecStart"_s, AExecStart.left(200)));
      courant += AExecStart[++i];
      dansMot = true;
    } else if (c == u'%' && i + 1 < AExecStart.size() && AExecStart[i + 1] == u'%') {
      courant += c;
      ++i;
      dansMot = true;
    } else if (!guillemet.isNull()) {
      // Only the quote that opened the group closes it; the other kind is ordinary text. A closing
      // quote does not end the word: 'a"b c"d' is the single argument "ab cd".
      if (c == guillemet)
        guillemet = QChar();
      else
        courant += c;
    } else if (c == u'"' || c == u'\'') {
      guillemet = c;
      dansMot = true;
    } else if (c == u' ' || c == u'\t') {
      if (dansMot) r << courant;
      courant.clear();
      dansMot = false;
    } else {
      courant += c;
      dansMot = true;
    }
  }
  if (!guillemet.isNull())
    throw Exception(
        Format(FichierUnite_RS_ValeurIncorrecte_SS, u"ExecStart"_s, AExecStart.left(200)));
  // The last word has no blank after it to push it into the list.
  if (dansMot) r << courant;
  return r;
}

TFichierUnite TDefinitionService::EnFichier() const {
  Verifier(u"Description"_s, Titre);
  Verifier(u"X-Velmo-Description"_s, Description);
  Verifier(u"ExecStart"_s, CheminBinaire);
  Verifier(u"User"_s, Compte);
  // A command line systemd could not split would make the unit unreadable afterwards.
  ArgumentsExecStart(ExecStartDepuisCheminBinaire(CheminBinaire));
  TFichierUnite f;
  f.Ajouter(Unit, u"Description"_s, EchapperSpecificateurs(Titre));
  f.Ajouter(Unit, u"X-Velmo-Description"_s, EchapperSpecificateurs(Description));
  QStringList unites;
  for (const QString &d : Dependances) {
    // The names are joined with blanks below, so one containing a blank would read back as two
    // units.
    if (!NomServiceValide(d))
      throw Exception(Format(FichierUnite_RS_ValeurIncorrecte_SS, u"Requires"_s, d.left(200)));
    unites << d + u".service"_s;
  }
  if (!unites.isEmpty()) {
    f.Ajouter(Unit, u"Requires"_s, unites.join(u' '));
    // Requires alone sets no order; After makes systemd wait for the dependencies before starting
    // this service.
    f.Ajouter(Unit, u"After"_s, unites.join(u' '));
  }
  if (RedemarrageSurEchec) {
    // systemd reads the start limits from the Unit section, whereas Restart and RestartSec belong
    // to Service.
    f.Ajouter(Unit, u"StartLimitIntervalSec"_s, QString::number(PeriodeRemiseAZeroS));
    f.Ajouter(Unit, u"StartLimitBurst"_s, QString::number(NombreRedemarrages));
  }
  // With notify, systemd holds the unit as activating until the process reports that it is ready.
  f.Ajouter(Service, u"Type"_s, u"notify"_s);
  f.Ajouter(Service, u"ExecStart"_s, ExecStartDepuisCheminBinaire(CheminBinaire));
  if (!Compte.isEmpty()) f.Ajouter(Service, u"User"_s, EchapperSpecificateurs(Compte));
  if (RedemarrageSurEchec) {
    f.Ajouter(Service, u"Restart"_s, u"on-failure"_s);
    f.Ajouter(Service, u"RestartSec"_s, QString::number(DelaiRedemarrageS));
  }
  // Zero writes no line, and DepuisFichier leaves zero for a missing one, so the default survives
  // a round trip.
  if (DelaiDemarrageS) f.Ajouter(Service, u"TimeoutStartSec"_s, QString::number(DelaiDemarrageS));
  if (DelaiArretS) f.Ajouter(Service, u"TimeoutStopSec"_s, QString::number(DelaiArretS));
  f.Ajouter(Install, u"WantedBy"_s, u"multi-user.target"_s);
  return f;
}

TDefinitionService TDefinitionService::DepuisFichier(const TFichierUnite &AFichier) {
  TDefinitionService d;
  d.Titre = LireSpecificateurs(AFichier.Valeur(Unit, u"Description"_s));
  d.Description = LireSpecificateurs(AFichier.Valeur(Unit, u"X-Velmo-Description"_s));
  const QString execStart = AFichier.Valeur(Service, u"ExecStart"_s);
  ArgumentsExecStart(execStart);  // refuses what systemd could not start either
  d.CheminBinaire = CheminBinaireDepuisExecStart(execStart);
  // Requires may appear on several lines, each naming several units; chopped(8) removes the length
  // of ".service".
  for (const QString &ligne : AFichier.Valeurs(Unit, u"Requires"_s))
    for (const QString &unite : ligne.split(u' ', Qt::SkipEmptyParts))
      d.Dependances << (unite.endsWith(u".service") ? unite.chopped(8) : unite);
  d.Compte = LireSpecificateurs(AFichier.Valeur(Service, u"User"_s));
  // Another policy, such as "always", reads as no restart, and its delays are not looked at.
  d.RedemarrageSurEchec = AFichier.Valeur(Service, u"Restart"_s) == u"on-failure";
  if (d.RedemarrageSurEchec) {
    // Once the policy is on-failure, all three numbers must be present: a missing key reads as
    // empty, which LireNombre refuses.
    d.DelaiRedemarrageS = LireSecondes(u"RestartSec"_s, AFichier.Valeur(Service, u"RestartSec"_s));
    d.NombreRedemarrages =
        LireNombre(u"StartLimitBurst"_s, AFichier.Valeur(Unit, u"StartLimitBurst"_s));
    d.PeriodeRemiseAZeroS =
        LireSecondes(u"StartLimitIntervalSec"_s, AFichier.Valeur(Unit, u"StartLimitIntervalSec"_s));
  }
  // Testing presence first lets a missing time-out keep zero, while a line with an empty value is
  // still refused.
  if (AFichier.Contient(Service, u"TimeoutStartSec"_s))
    d.DelaiDemarrageS =
        LireSecondes(u"TimeoutStartSec"_s, AFichier.Valeur(Service, u"TimeoutStartSec"_s));
  if (AFichier.Contient(Service, u"TimeoutStopSec"_s))
    d.DelaiArretS =
        LireSecondes(u"TimeoutStopSec"_s, AFichier.Valeur(Service, u"TimeoutStopSec"_s));
  return d;
}

// ANomService is not checked here and goes into the Unit value as given, so the caller must pass a
// valid service name.
TFichierUnite FichierMinuterieDifferee(const QString &ANomService) {
  TFichierUnite f;
  f.Ajouter(Unit, u"Description"_s, EchapperSpecificateurs(ANomService));
  f.Ajouter(u"Timer"_s, u"OnBootSec"_s, u"120"_s);
  f.Ajouter(u"Timer"_s, u"Unit"_s, ANomService + u".service"_s);
  f.Ajouter(Install, u"WantedBy"_s, u"timers.target"_s);
  return f;
}

QString DossierUnitesSysteme() {
  return RacineMachine() + u"/etc/systemd/system"_s;
}
