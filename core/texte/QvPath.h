// File paths. On this platform a path is absolute when it starts with "/" (where the original
// looks for a drive or a UNC part), and folders end with "/" where the original ends them with a
// backslash.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/ResourceString.h"

// "%0:s contient des caractères interdits."
DECLARE_RESOURCESTRING(QvPath_RS_CaracteresInterdits_S);

// The program folder and its platform layout.
struct TypeNomEtPlateformeDossierBin {
  QString Nom;            // the folder, with its trailing "/"
  QString Plateforme;     // "win32" or empty
  QString Configuration;  // the build configuration folder, or empty

  // From the running executable (AExePrincipal) or from the module holding this code.
  void Init(bool AExePrincipal);
  // The rule itself, from the folder that holds the executable: ".../bin/<Configuration>/win32/"
  // (case-insensitive) gives ".../bin/" with that platform and configuration.
  void InitDepuisDossier(const QString &ADossier);
};

class TPath {
 public:
  TPath() = delete;

  static bool EstAbsolu(const QString &APath);
  // AFileName alone when ADirectory is empty or AFileName is absolute; otherwise ADirectory, "/"
  // and AFileName; made absolute against the current folder when AExpand.
  static QString Make(const QString &ADirectory, const QString &AFileName, bool AExpand = false);
  // Joins the non-empty elements with one "/", from the last absolute element on. An element
  // holding a forbidden character raises EArgumentException.
  static QString Combine(const QStringList &AChemins);
  // The forbidden characters: the double quotation mark, "<", ">", "|" and U+0000 to U+001F.
  static bool ContientCaracteresInterdits(const QString &AChemin);
  static bool Exists(const QString &APath);
  // %VARIABLE% replaced by the environment's value (an unknown variable stays as written).
  static QString SubstituerVariablesDEnvironnement(const QString &APath);
  // The user's temporary folder, with its trailing "/".
  static QString DossierTemporaire();
  // The program folder (computed once per kind).
  static QString DossierBin(bool AExePrincipal = true);
  static const TypeNomEtPlateformeDossierBin &NomEtPlateformeDossierBin(bool AExePrincipal = true);
  // Program folder + ASousDossier + "/", then the platform and "/" when there is one.
  static QString DossierBinPlateforme(const QString &ASousDossier, bool AExePrincipal = true);
};
