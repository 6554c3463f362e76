// TDossierSpecial: the data folders of the running program. Its roots come from the machine
// registry's override table when it has them:
//   machine-wide data  override, else $VELMO_COMMON_APPDATA_DIR, else $VELMO_MACHINE_ROOT/var/lib
//                      (/var/lib when unset)
//   documents          override, else $XDG_DOCUMENTS_DIR, else the XDG documents folder
//   temporary          $TMPDIR, else /tmp
// and each folder gets one level per maker ("Velmo"), product code, application folder and
// version, then the country code, a sub-path and the value of the switch "instance" as asked
// (a folder name: a value with a path separator, a control character, or "." or "..", raises
// ImplDossierSpecial_RS_InstanceIncorrecte_S and no folder is made).
// The machine-wide root is used only where this user can write: when its "Velmo" level cannot be
// made or written, or a level under it cannot be created (made by another user), the user's own
// data folder ($XDG_DATA_HOME, else ~/.local/share) takes its place, with a trace line
// ("velmo.dossiers"), so that an ordinary user's program starts on any machine.
#pragma once
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"

class TResourceString;
// "Impossible de créer le répertoire %s"
extern const TResourceString ImplDossierSpecial_RS_CreationRepertoire_S;
// "La valeur « %s » du paramètre -instance n'est pas un nom de dossier : ..."
extern const TResourceString ImplDossierSpecial_RS_InstanceIncorrecte_S;

// The override table of the machine registry, and the names the folder service reads in it.
extern const QString
    CleSurchargeRepertoiresWindows;             // "SOFTWARE\Velmo\SurchargeRepertoiresWindows"
extern const QString SurchargeDonneesCommunes;  // "CSIDL_COMMON_APPDATA"
extern const QString SurchargeDocuments;        // "CSIDL_MYDOCUMENTS"

// The system's folders behind the roots, without trailing separator.
QString DossierDonneesCommunesSysteme();
// ARacine when its maker's level ("Velmo") exists there or can be made, and this process can
// write into it; otherwise the user's own data folder (platform/base/DonneesUtilisateur.h), with
// a trace line naming both.
QString RacineDonneesUtilisable(const QString &ARacine);
QString DossierDocumentsUtilisateur();
QString DossierTemporaireRacine();

// The private folder of one installed program (its option files): data root + "Velmo",
// "_Interne", "Applications" and the program path without extension, every separator turned
// into "#" ("/opt/Prog/App" gives "#opt#Prog#App"). AChemin empty: the running program.
QString CheminDossierInterneApplication(const QString &AChemin = QString());

class TDossierSpecial : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES_OBJET(TDossierSpecial, TObjetInterfacable, IDossierSpecial);

 public:
  TDossierSpecial(const ComPtr<IInformationApplication> &AInformation,
                  const ComPtr<ISurchargeRepertoiresWindows> &ASurcharges,
                  const ComPtr<IContexteExecution> &AContexte);

  void CheminDossierApplication(int ARacine, TypeNiveauDossierSpecial ANiveau, QString &AChemin,
                                const QString &ASousChemin, Byte AOptions) override;
  void CheminDossier(const QString &ANomApplication, int ARacine, QString &AChemin,
                     const QString &ASousChemin, Byte AOptions,
                     TypeNiveauDossierSpecial ANiveau) override;
  QString CheminDossierDonnees(const ComPtr<IContexteExecution> &AContexte) override;
  QString GetDossierTravail() override;
  void SetDossierTravail(const QString &AChemin) override;

  const QString &GetDossierDonneesCommunes() const { return FDossierDonneesCommunes; }
  const QString &GetDossierDocuments() const { return FDossierDocuments; }

 private:
  ComPtr<IInformationApplication> FInformation;
  QString FDossierTravail;
  QString FDossierDonneesCommunes;
  QString FDossierDocuments;
};
