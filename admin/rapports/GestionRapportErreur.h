// The error-report manager: which exceptions are dropped, which only get a message box and which
// get the report dialog, and the building and sending of one report (the listeners' information,
// the machine's facts, the comment with its repeat text). The graphical manager is the toolkit
// application's exception handler while it lives: it shows the message with the buttons
// "&Envoyer le rapport" and "Fermer", and the report button asks for a comment in the memo
// dialog before the report leaves. Main thread only.
#pragma once
#include <exception>
#include <vector>

#include "admin/rapports/I_GestionRapportErreur.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_InformationApplication.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/DateTime.h"
#include "platform/base/ResourceString.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

// "Une erreur est survenue"
DECLARE_RESOURCESTRING(GestionRapportErreur_RS_ErreurSurvenue);
// "Envoi du rapport d'erreur"
DECLARE_RESOURCESTRING(GestionRapportErreur_RS_CaptionMemo);
// "Complément d'informations"
DECLARE_RESOURCESTRING(GestionRapportErreur_RS_LibelleMemo);
// "Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur ..."
DECLARE_RESOURCESTRING(GestionRapportErreur_RS_IndicationMemo);

// An exception class as the manager's lists hold it: whether an exception is an instance of it
// or of one of its descendants.
using TClasseException = bool (*)(const std::exception &);
template <class E>
bool EstInstanceDe(const std::exception &AException) {
  return dynamic_cast<const E *>(&AException) != nullptr;
}
template <class E>
constexpr TClasseException ClasseException() {
  return &EstInstanceDe<E>;
}

// What ClasserException answers.
constexpr Byte ClasseExceptionRapport = 0;
constexpr Byte ClasseExceptionMessageSeul = 1;
constexpr Byte ClasseExceptionIgnoree = 2;

class TGestionRapportErreur : public TObjetInterfacable, public IGestionRapportErreur {
  INTERFACES_OBJET(TGestionRapportErreur, TObjetInterfacable, IGestionRapportErreur);

 public:
  // Copies the two lists, makes the listeners' invoker and becomes the toolkit application's
  // exception handler (when there is an application).
  TGestionRapportErreur(const ComPtr<IInformationApplication> &AInformationApplication,
                        const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                        const std::vector<TClasseException> &AClassesIgnorees,
                        const std::vector<TClasseException> &AClassesMessageSeul);
  // The application's exception handler back to nothing.
  ~TGestionRapportErreur() override;

  void AjouterEcouteur(const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) override;
  void EnleverEcouteur(const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) override;

  // ClasseExceptionMessageSeul when E is of a class of the message-only list (searched first),
  // else ClasseExceptionIgnoree when of the ignored list, else ClasseExceptionRapport.
  Byte ClasserException(const std::exception &E) const;

  // Builds and sends one report; nothing that fails here leaves it (no message, no report).
  // ADatePremiere is the first occurrence's local time, ADate this one's, ANombre the number of
  // occurrences; AAdresseCode the code address that raised the exception, when known.
  void EnvoyerRapportErreur(const QString &AClassName, const QString &AMessage,
                            TDateTime ADatePremiere, TDateTime ADate, int ANombre,
                            const QString &ACommentaire, const void *AAdresseCode = nullptr);

 protected:
  virtual void EnvoyerRapportException(const std::exception &E, const QString &ACommentaire,
                                       TDateTime ADate) = 0;

  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IInformationApplication> FInformationApplication;
  ComPtr<IInvocateurMultiple<IFournisseurInformationsRapportErreur>> FEcouteurs;
  std::vector<TClasseException> FClassesIgnorees;
  std::vector<TClasseException> FClassesMessageSeul;

 private:
  void InstallerGestionnaire();
};

class TGestionRapportErreurAppGraphique : public TGestionRapportErreur {
 public:
  TGestionRapportErreurAppGraphique(const ComPtr<IInformationApplication> &AInformationApplication,
                                    const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                                    const std::vector<TClasseException> &AClassesIgnorees,
                                    const std::vector<TClasseException> &AClassesMessageSeul);

  // Dropped, a message box, or the report dialog over the main form (modal). An exception that
  // arrives while the dialog is open gets a plain error box with its message: the exception
  // being reported stays the one the dialog shows. Turns the main loop.
  void TraiterException(TComponent *ASender, const std::exception &E) override;

  // The exception the dialog shows and the local time it arrived; nil and 0 when no dialog is up.
  const std::exception *GetExceptionCourante() const { return FExceptionCourante; }
  TDateTime GetDateErreur() const { return FDateErreur; }

 protected:
  void EnvoyerRapportException(const std::exception &E, const QString &ACommentaire,
                               TDateTime ADate) override;
  // The report button: the comment asked in the memo dialog (Enter types a new line), then the
  // report, with an empty comment when the memo is cancelled. Turns the main loop.
  void SurEnvoyerRapport(TComponent *ASender);

  const std::exception *FExceptionCourante = nullptr;
  TDateTime FDateErreur = 0;
};
