// Where the parameter-file kind of store keeps the SMTP configuration and the sender: elements
// "ConfigSMTP" and "InfoExpediteur" of a parameter file ("Config.xcfg" of the "Commun" folder,
// or the application-level file when the scope asks for it). The older element
// "ParametresSMTP" is still read, never written. Secrets are stored in their hexadecimal
// ciphered form only.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "mail/parametres/I_StockageParametresInternet.h"

class TResourceString;
extern const TResourceString StrategiesParametresSMTPXCFG_RS_ErreurEcritureFichier;

// What both strategies share: finding the parameter file of each operation.
class TStrategieParametresSMTPXCFG : public TObjetInterfacable {
 public:
  TStrategieParametresSMTPXCFG(const ComPtr<IInfosPorteeStockageParametresMessagerie> &AInfosPortee,
                               const ComPtr<IListePersistanceParametresApplicatif> &AListe,
                               const ComPtr<IDossierSpecial> &ADossierSpecial)
      : TObjetInterfacable(true),
        FInfosPortee(AInfosPortee),
        FListe(AListe),
        FDossierSpecial(ADossierSpecial) {}

 protected:
  // Nil when the scope asks for the application-level file and the list has none. The "Commun"
  // file is loaded afresh each time, so another process's change is always seen.
  ComPtr<IPersistanceParametresApplicatif> Fichier();
  // Raises the write-error message naming the common data folder when the save fails.
  void Sauver(const ComPtr<IPersistanceParametresApplicatif> &AFichier);

 private:
  ComPtr<IInfosPorteeStockageParametresMessagerie> FInfosPortee;
  ComPtr<IListePersistanceParametresApplicatif> FListe;
  ComPtr<IDossierSpecial> FDossierSpecial;
};

class TStrategieConfigSMTPXCFG final : public TStrategieParametresSMTPXCFG,
                                       public IStrategieConfigSmtp {
  INTERFACES_OBJET(TStrategieConfigSMTPXCFG, TStrategieParametresSMTPXCFG, IStrategieConfigSmtp);

 public:
  using TStrategieParametresSMTPXCFG::TStrategieParametresSMTPXCFG;
  void Lire(TypeConfigSmtp &AConfig) override;
  void Ecrire(const TypeConfigSmtp &AConfig) override;
};

class TStrategieComptesExpediteurXCFG final : public TStrategieParametresSMTPXCFG,
                                              public IStrategieComptesExpediteur {
  INTERFACES_OBJET(TStrategieComptesExpediteurXCFG, TStrategieParametresSMTPXCFG,
                   IStrategieComptesExpediteur);

 public:
  using TStrategieParametresSMTPXCFG::TStrategieParametresSMTPXCFG;
  void Lire(TypeComptesExpediteur &AComptes) override;
  void Ecrire(const TypeComptesExpediteur &AComptes) override;
};

class TDomNode;
// The readers of the file's elements under its root, "ConfigSMTP" / "InfoExpediteur" or the
// older "ParametresSMTP": the configuration (Confirmes true when an element was found and read
// whole) and the sender. Never raise: what cannot be read keeps the defaults.
TypeConfigSmtp LireConfigSmtpXcfg(const TDomNode &ARacine);
TypeInfoExpediteurSmtp LireExpediteurXcfg(const TDomNode &ARacine);
