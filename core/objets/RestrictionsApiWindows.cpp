/*
 * Turns a description of the host system into a set of flags and keeps one such set for the whole
 * process. CalculerRestrictionsApiWindows starts from a default record and hands it to one of
 * three profiles: Linux, Wine or Windows. EvaluerRestrictionsApiWindows stores the result. Reading
 * takes no lock, so the evaluation must come before other threads read the record.
 */
#include "core/objets/RestrictionsApiWindows.h"

#include <mutex>

namespace {
TypeRestrictionsApiWindows Restrictions;
std::once_flag RestrictionsEvaluees;

void ProfilLinux(TypeRestrictionsApiWindows &r) {
  r.SansPreferencesLinguistiquesProcessus = true;
  r.SansThemeZoneNCFenetres = true;
  r.SansSupportITaskBarList234 = true;
}

void ProfilWine(const TypeSystemeHote &h, TypeRestrictionsApiWindows &r) {
  r.UrlEscapeAnsi = true;
  r.UtiliserVersionsTLSDuSysteme = true;
  r.InformationsComplementairesUserAgent = QStringLiteral("WINE");
  r.SansThemeZoneNCFenetres = true;
  r.SansSupportITaskBarList234 = true;
  r.SansSupportHttpApi = true;
  r.BitmapScalerNonSupporte = true;
  r.SpellCheckerFactoryNonRecense = true;
  r.SansGDIPlus = true;
  r.OuvertureFichierAvecWineBrowser = true;
  if (h.NomSystemeHoteWine == QStringLiteral("Darwin")) {
    r.SansSupportDragImageList = true;
    r.ServicesSansConsole = true;
  }
  r.SansPreferencesLinguistiquesSysteme = true;
  r.SansPreferencesLinguistiquesUtilisateur = true;
  r.SansPreferencesLinguistiquesProcessus = true;
  r.SansSupportPseudoHandlesBCrypt = true;
  r.SansSupportCngOuverturePfx = true;
  r.SansSupportPropEtenduesOuverturePfx = true;
  r.SansSupportCertificatEcc = true;
  r.SansSupportCertificatClientHttp = true;
  r.PeutCorrigerVersionWindows = true;
}

void ProfilWindows(const TypeSystemeHote &h, TypeRestrictionsApiWindows &r) {
  // Version 0, meaning unknown, passes this test and those below 100 too, so an unidentified
  // Windows is treated like the oldest ones.
  if (h.Version < 62) {
    r.UrlEscapeAnsi = true;
    r.ParamProxyWinhttpSelonPlateforme = true;
    r.SansSupportSni = true;
    r.TactilePartiel = true;
  }
  // Version 100 with build 17763 sets the flag, build 18362 does not, and version 61 sets it
  // whatever its build.
  if (h.Version < 100 || (h.Version == 100 && h.Build < 18362)) r.WinhttpSansSupportTls1_3 = true;
  r.SansPreferencesLinguistiquesSysteme = !h.AvecGetSystemPreferredUILanguages;
  r.SansPreferencesLinguistiquesUtilisateur = !h.AvecGetUserPreferredUILanguages;
  r.SansPreferencesLinguistiquesProcessus = !h.AvecSetProcessPreferredUILanguages;
  if (h.Version < 100) {
    r.SansSupportPseudoHandlesBCrypt = true;
    r.SansBCryptHash = true;
    r.SansSupportCngOuverturePfx = true;
  }
}
}  // namespace

TypeSystemeHote SystemeHoteActuel() {
  TypeSystemeHote h;
  h.Linux = true;
  return h;
}

TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypeSystemeHote &AHote) {
  TypeRestrictionsApiWindows r;
  r.Definies = true;
  // Linux is tested first, so it wins over SousWine and its Version of 0 is never looked at.
  if (AHote.Linux)
    ProfilLinux(r);
  else if (AHote.SousWine)
    ProfilWine(AHote, r);
  else
    ProfilWindows(AHote, r);
  return r;
}

void EvaluerRestrictionsApiWindows() {
  EvaluerRestrictionsApiWindows(SystemeHoteActuel());
}

void EvaluerRestrictionsApiWindows(const TypeSystemeHote &AHote) {
  // The first host fixes the record: a later call with another one changes nothing, and concurrent
  // callers wait here until it is filled.
  std::call_once(RestrictionsEvaluees,
                 [&] { Restrictions = CalculerRestrictionsApiWindows(AHote); });
}

const TypeRestrictionsApiWindows &RestrictionsApiWindows() {
  return Restrictions;
}
