// The launcher's debug options: one record read directly by the web-service client, the user of
// the hosting console and the client-certificate manager, edited through its options wrapper
// (OptionsWrapperDozorevIzaergement.h). Each field carries its description (DeclOption) and the
// record its option-set name (DeclNomOptions) in the record's type information.
#pragma once
#include <cstdint>

#include <QString>

#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"
#include "platform/rtti/TypeInfo.h"

// Answers that stand for the three mail and password-rule requests of an administrator's
// activation code, which are then not sent.
struct TypeOptionsSimulerGeneMdp {
  bool Simuler = false;
  QString EmailUtilise;
  QString IdentifiantEnvoiMail;
  bool ForcerPersonnalisationMdP = false;
  QString ErreurCodeActivation;  // when not empty, the simulated mail result fails with it
  int32_t TailleMinMdp = 0;
  TypeOptionsGenerationMotDePasse OptionsMdp;
};

struct TypeOptionsDozorevIzaergement {
  // Enables the two address overrides, the double opening and the clean-up switch.
  bool debug = false;
  QString UrlWSInstallationHebergement;
  QString UrlWSUrlDozorevIzaergement;
  // With debug on, outdated certificates are cleaned up only when set; with debug off, always.
  bool EffacerCertificatExpire = true;
  bool DoublerUtilisationToken = false;
  bool NePasInstallerCertificat = false;
  TypeOptionsSimulerGeneMdp SimulerGeneMdp;
};

RTTI_DECLARER_TYPE(TypeOptionsSimulerGeneMdp);
RTTI_DECLARER_TYPE(TypeOptionsDozorevIzaergement);

// The defaults of every option.
const TypeOptionsDozorevIzaergement &OptionsDozorevIzaergementParDefaut();
// The live record of the process: a copy of the defaults until an option is changed.
TypeOptionsDozorevIzaergement &OptionsDozorevIzaergement();
