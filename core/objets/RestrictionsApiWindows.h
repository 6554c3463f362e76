// The process-wide record of the Windows facilities that the running system lacks or handles
// differently. Evaluated once, early (application object's constructor, before the translation
// dictionary), then only read by the language, HTTP, TLS, crypto, certificate and drawing code.
//
// On Linux every facility is one of this project's stand-ins, and each flag states what that
// stand-in offers, so the code that reads the record takes the path the stand-in supports:
//
//   UrlEscapeAnsi                       false  URL escaping works on UTF-16 text through Qt
//   SansPreferencesLinguistiquesSysteme false  system languages from the locale environment
//   SansPreferencesLinguistiquesUtilisateur false  user languages from LANGUAGE/LC_*/LANG
//   SansPreferencesLinguistiquesProcessus true  Linux has no per-process language list: the
//                                              framework's own emulation keeps it
//   UtiliserVersionsTLSDuSysteme        false  the WinHTTP stand-in takes explicit TLS versions
//   WinhttpSansSupportTls1_3            false  libcurl over OpenSSL 3 speaks TLS 1.3
//   ParamProxyWinhttpSelonPlateforme    false  one proxy setting, no per-platform default
//   InformationsComplementairesUserAgent ""    the User-Agent names the platform itself
//   SansThemeZoneNCFenetres             true   window frames belong to the window manager
//   SansSupportITaskBarList234          true   no taskbar progress or overlay interface
//   SansSupportHttpApi                  false  the HTTP Server API stand-in (configuration file)
//   SansSupportSni                      false  that stand-in keeps host-name bindings
//   SansSupportDragImageList            false  the drag image list shows its image under the
//                                              pointer (a tool window that takes no input);
//                                              the per-action cursors are the fallback path
//   ServicesSansConsole                 false  the service stand-in manages its services
//   TactilePartiel                      false  Qt delivers touch input
//   BitmapScalerNonSupporte             false  images are scaled by QImage
//   SpellCheckerFactoryNonRecense       false  the spell checker service is present (hunspell)
//   SpellCheckerFactoryErreurCOM        false  set by the spell-checking code when it fails
//   SansSupportPseudoHandlesBCrypt      false  the crypto stand-in accepts the pseudo-handles
//   SansBCryptHash                      false  it offers the one-call hash
//   SansSupportCngOuverturePfx          false  PFX import into CNG keys is supported
//   SansSupportPropEtenduesOuverturePfx false  so are the extended properties on import
//   SansSupportCertificatEcc            false  EC keys are supported
//   SansSupportCertificatClientHttp     false  the WinHTTP stand-in sends client certificates
//   PeutCorrigerVersionWindows          false  there is no Windows version to correct
//   SansGDIPlus                         false  anti-aliased drawing through QPainter
//   OuvertureFichierAvecWineBrowser     false  files open with the desktop's handler
#pragma once
#include <QString>

struct TypeRestrictionsApiWindows {
  bool Definies = false;
  bool UrlEscapeAnsi = false;
  bool SansPreferencesLinguistiquesSysteme = false;
  bool SansPreferencesLinguistiquesUtilisateur = false;
  bool SansPreferencesLinguistiquesProcessus = false;
  bool UtiliserVersionsTLSDuSysteme = false;
  bool WinhttpSansSupportTls1_3 = false;
  bool ParamProxyWinhttpSelonPlateforme = false;
  QString InformationsComplementairesUserAgent;
  bool SansThemeZoneNCFenetres = false;
  bool SansSupportITaskBarList234 = false;
  bool SansSupportHttpApi = false;
  bool SansSupportSni = false;
  bool SansSupportDragImageList = false;
  bool ServicesSansConsole = false;
  bool TactilePartiel = false;
  bool BitmapScalerNonSupporte = false;
  bool SpellCheckerFactoryNonRecense = false;
  bool SpellCheckerFactoryErreurCOM = false;
  bool SansSupportPseudoHandlesBCrypt = false;
  bool SansBCryptHash = false;
  bool SansSupportCngOuverturePfx = false;
  bool SansSupportPropEtenduesOuverturePfx = false;
  bool SansSupportCertificatEcc = false;
  bool SansSupportCertificatClientHttp = false;
  bool PeutCorrigerVersionWindows = false;
  bool SansGDIPlus = false;
  bool OuvertureFichierAvecWineBrowser = false;
};

// What the evaluation looks at.
struct TypeSystemeHote {
  bool Linux = false;  // this project's stand-ins
  int Version = 0;     // Windows major x 10 + minor, 0 when unknown
  int Build = 0;
  bool SousWine = false;       // the system library exports "wine_get_host_version"
  QString NomSystemeHoteWine;  // the host system's name under Wine ("Darwin", "Linux")
  bool AvecGetSystemPreferredUILanguages = true;
  bool AvecGetUserPreferredUILanguages = true;
  bool AvecSetProcessPreferredUILanguages = true;
};

// The system this program runs on (Linux, with this project's stand-ins).
TypeSystemeHote SystemeHoteActuel();

// The flags for a given system (the Linux profile above, or the Windows and Wine rules).
TypeRestrictionsApiWindows CalculerRestrictionsApiWindows(const TypeSystemeHote &AHote);

// Evaluates the process record once; later calls do nothing. The overload with a host exists
// for tests; the program uses the plain one.
void EvaluerRestrictionsApiWindows();
void EvaluerRestrictionsApiWindows(const TypeSystemeHote &AHote);

// The process record (all false and empty until evaluated).
const TypeRestrictionsApiWindows &RestrictionsApiWindows();
