// The glue of the password-change step: a rules viewer listing the rules without marks, and the
// check of each keystroke that redraws the viewer with a mark per rule.
#pragma once
#include <QString>
#include <QStringList>

#include "launcher/motdepasse/Codage.h"
#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"
#include "launcher/motdepasse/ViewerContraintesMotDePasse.h"

class TWinControl;

class TUtilitaireMotDePasseFrame {
 public:
  TUtilitaireMotDePasseFrame() = delete;
  // The rows shown: the length when the minimum is above 0 (initial list) or not 0 (updates), one
  // row per option bit, Login when forbidden texts are given, NouveauMDP when the current
  // password is forbidden.
  static TLignesAAfficher LignesAffichees(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                          bool AAvecInterdits, bool AMotDePasseActuelInterdit,
                                          bool AListeInitiale);
  // Whether each rule is satisfied after a check.
  static TEtatsLignesContraintes EtatsLignesContraintes(const TEchecsVerification &AEchecs,
                                                        bool AEgalMotDePasseActuel);
  // A viewer owned by and inside AParent, listing the rules, all unmarked.
  static TViewerContraintesMDP *CreateViewerInitialiseSansCoches(
      TWinControl *AParent, int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
      bool AAvecInterdits, bool AMotDePasseActuelInterdit);
  // Checks the password, redraws the viewer with the marks and answers the check.
  static bool VerifContraintesUpdateFrame(int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
                                          const QString &AMotDePasse, const QStringList &AInterdits,
                                          bool AMotDePasseActuelInterdit,
                                          bool AEgalMotDePasseActuel,
                                          TViewerContraintesMDP *AViewer);
};
