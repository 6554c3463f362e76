/*
 * Joins and checks path text and works out the program folder, with "/" as the separator
 * throughout. The program folder is derived from the module's path by InitDepuisDossier, kept in
 * function-local statics, and read from there by DossierBin and DossierBinPlateforme. The folders
 * handed out end with "/", so a file name can be appended directly.
 */
#include "core/texte/QvPath.h"

#include <mutex>

#include <QDir>
#include <QFileInfo>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"

RESOURCESTRING(QvPath_RS_CaracteresInterdits_S, u"%0:s contient des caractères interdits.");

namespace {

QString AvecSeparateurFinal(const QString &ADossier) {
  if (ADossier.isEmpty() || ADossier.endsWith(u'/')) return ADossier;
  return ADossier + u'/';
}

}  // namespace

void TypeNomEtPlateformeDossierBin::Init(bool AExePrincipal) {
  // The libraries are static: the module holding this code is the program itself.
  InitDepuisDossier(QFileInfo(CheminModule()).absolutePath());
}

// Cuts the path from the right and stops at the first part that does not match, leaving the plain
// folder with empty platform and configuration. "/opt/app/bin/Release/win32" is first cut to
// "/opt/app/bin/Release/", then to "/opt/app/bin/", which gives "Release" and "win32".
void TypeNomEtPlateformeDossierBin::InitDepuisDossier(const QString &ADossier) {
  Nom = AvecSeparateurFinal(ADossier);
  Plateforme.clear();
  Configuration.clear();
  static const QString kPlateforme = QStringLiteral("/win32/");
  if (!Nom.endsWith(kPlateforme, Qt::CaseInsensitive)) return;
  // ".../bin/<Configuration>/win32/": the configuration folder lies between bin and win32.
  const QString dossierConfiguration = Nom.left(Nom.size() - kPlateforme.size() + 1);
  // Starting at size - 2 skips the final "/", so the slash found is the one before the
  // configuration name.
  const qsizetype p = dossierConfiguration.lastIndexOf(u'/', dossierConfiguration.size() - 2);
  if (p < 0) return;
  const QString dossierBin = dossierConfiguration.left(p + 1);
  if (!dossierBin.endsWith(QStringLiteral("/bin/"), Qt::CaseInsensitive)) return;
  Configuration = dossierConfiguration.mid(p + 1, dossierConfiguration.size() - p - 2);
  Plateforme = Nom.mid(Nom.size() - kPlateforme.size() + 1, kPlateforme.size() - 2);
  // Nom must change last: the platform is cut out of its full text, in the letter case the folder
  // has.
  Nom = dossierBin;
}

bool TPath::EstAbsolu(const QString &APath) {
  return APath.startsWith(u'/');
}

QString TPath::Make(const QString &ADirectory, const QString &AFileName, bool AExpand) {
  QString r = (ADirectory.isEmpty() || EstAbsolu(AFileName))
                  ? AFileName
                  : AvecSeparateurFinal(ADirectory) + AFileName;
  if (AExpand && !r.isEmpty()) {
    // cleanPath drops a final "/", so it is noted here and put back afterwards.
    const bool finalSep = r.endsWith(u'/');
    r = QDir::cleanPath(QDir::current().absoluteFilePath(r));
    if (finalSep) r = AvecSeparateurFinal(r);
  }
  return r;
}

bool TPath::ContientCaracteresInterdits(const QString &AChemin) {
  for (QChar c : AChemin)
    if (c.unicode() < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'|') return true;
  return false;
}

QString TPath::Combine(const QStringList &AChemins) {
  qsizetype debut = 0;
  for (qsizetype i = 0; i < AChemins.size(); ++i) {
    const QString &e = AChemins[i];
    if (e.isEmpty()) continue;
    // Elements that a later absolute one discards are checked as well. For "a", "/b", "", "c" the
    // start moves to "/b" and the result is "/b/c".
    if (ContientCaracteresInterdits(e))
      throw EArgumentException(Format(QvPath_RS_CaracteresInterdits_S, e));
    if (EstAbsolu(e)) debut = i;
  }
  QString r;
  for (qsizetype i = debut; i < AChemins.size(); ++i) {
    const QString &e = AChemins[i];
    if (e.isEmpty()) continue;
    if (!r.isEmpty() && !r.endsWith(u'/')) r += u'/';
    r += e;
  }
  return r;
}

bool TPath::Exists(const QString &APath) {
  return !APath.isEmpty() && QFileInfo::exists(APath);
}

QString TPath::SubstituerVariablesDEnvironnement(const QString &APath) {
  QString r;
  qsizetype i = 0;
  // Inserted values are not scanned again, since the search runs on APath alone. In "100%%HOME%"
  // the empty name between the first two signs keeps one "%", then the second sign opens HOME.
  while (i < APath.size()) {
    const qsizetype debut = APath.indexOf(u'%', i);
    const qsizetype fin = debut < 0 ? -1 : APath.indexOf(u'%', debut + 1);
    if (fin < 0) {
      r += QStringView(APath).sliced(i);
      break;
    }
    r += QStringView(APath).sliced(i, debut - i);
    const QString nom = APath.mid(debut + 1, fin - debut - 1);
    const QByteArray n8 = nom.toLocal8Bit();
    if (!nom.isEmpty() && qEnvironmentVariableIsSet(n8.constData())) {
      r += qEnvironmentVariable(n8.constData());
      i = fin + 1;
    } else {
      // Left as written; the closing "%" may open the next name.
      r += QStringView(APath).sliced(debut, fin - debut);
      i = fin;
    }
  }
  return r;
}

QString TPath::DossierTemporaire() {
  return AvecSeparateurFinal(QDir::tempPath());
}

const TypeNomEtPlateformeDossierBin &TPath::NomEtPlateformeDossierBin(bool AExePrincipal) {
  // The returned references stay valid because these are statics; call_once makes concurrent first
  // callers wait for a finished Init.
  static TypeNomEtPlateformeDossierBin exe, module;
  static std::once_flag onceExe, onceModule;
  if (AExePrincipal) {
    std::call_once(onceExe, [] { exe.Init(true); });
    return exe;
  }
  std::call_once(onceModule, [] { module.Init(false); });
  return module;
}

QString TPath::DossierBin(bool AExePrincipal) {
  return NomEtPlateformeDossierBin(AExePrincipal).Nom;
}

QString TPath::DossierBinPlateforme(const QString &ASousDossier, bool AExePrincipal) {
  const TypeNomEtPlateformeDossierBin &d = NomEtPlateformeDossierBin(AExePrincipal);
  QString r = d.Nom + ASousDossier + u'/';
  if (!d.Plateforme.isEmpty()) r += d.Plateforme + u'/';
  return r;
}
