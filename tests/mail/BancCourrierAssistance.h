// The bench of the support-letter tests: a temporary registry hive, a data-folder service over a
// folder of the test, fixed application information, the toolkit's application, and the simple
// messages recorded instead of shown.
#pragma once
#include <memory>

#include <QDir>
#include <QStringList>

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "mail/enregistrements/Type_EMail.h"
#include "platform/vcl/boucle/Forms.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace banccourrierassistance {

// "Kalda" of the maker, France, version 2026.3.1.7.
class TInformationCourrier : public TInformationApplication {
 public:
  TInformationCourrier()
      : TInformationApplication(QStringLiteral("KAL"), 0, FRANCE, 1, TypeVersion{2026, 3, 1, 7},
                                GAI_Monoposte, PQV_NONASSIGNE) {}
  QString GetNomProduit() override { return QStringLiteral("Kalda"); }
  QString GetNomApplication() override { return QStringLiteral("Kalda Ecole"); }
  QString GetCodeProduit() override { return QStringLiteral("KAL"); }
  QString GetAnneeVersion() override { return QStringLiteral("2026"); }
};

// Complete parameters of the sender "jeanne@ecole.test" for a server without TLS.
inline TypeParametresSmtp ParametresSmtpEssai(const QString &AServeur, int APort) {
  TypeParametresSmtp p;
  // Works on a duplicate of the shared default, so the changes below stay in this account.
  TypeInfoExpediteurSmtp compte = InfoExpediteurParDefaut.Dupliquer();
  compte.NomEtAdresse =
      TypeNomEtAdresseEMail::Create(QStringLiteral("Jeanne"), QStringLiteral("jeanne@ecole.test"));
  compte.Confirmes = true;
  p.ComptesExpediteur.InfoExpediteurs << compte;
  // The account in use is designated by its address, so this text has to stay the same as the one
  // given to the account above.
  p.ComptesExpediteur.CompteUtilise = QStringLiteral("jeanne@ecole.test");
  p.ConfigSmtp = ConfigSmtpParDefaut.Dupliquer();
  p.ConfigSmtp.NomServeur = AServeur;
  // The cast narrows without a check, so APort has to be a real TCP port number.
  p.ConfigSmtp.PortTcpServeur = static_cast<Word>(APort);
  p.ConfigSmtp.Confirmes = true;
  p.ConfigSmtp.TimeOut = 10000;
  p.ConfigSmtp.SansChiffrement = true;
  p.ConfigSmtp.InitialiserValeursChiffrees();
  return p;
}

// Every folder asked for is the test's temporary root (AVide: no folder at all).
class TDossiersCourrier final : public TObjetInterfacable, public IDossierSpecial {
  INTERFACES_OBJET(TDossiersCourrier, TObjetInterfacable, IDossierSpecial);

 public:
  explicit TDossiersCourrier(QString ARacine)
      : TObjetInterfacable(true), FRacine(std::move(ARacine)) {}
  // Ignores the folder, level and options: the path is the root, a slash and the sub-path, so
  // "/tmp/t" and "Courrier" give "/tmp/t/Courrier". An empty root gives an empty path, not
  // "/Courrier".
  void CheminDossierApplication(int, TypeNiveauDossierSpecial, QString &AChemin,
                                const QString &ASousChemin, Byte) override {
    AChemin = FRacine.isEmpty() ? QString() : FRacine + u'/' + ASousChemin;
  }
  void CheminDossier(const QString &, int ARacine, QString &AChemin, const QString &ASousChemin,
                     Byte AOptions, TypeNiveauDossierSpecial ANiveau) override {
    CheminDossierApplication(ARacine, ANiveau, AChemin, ASousChemin, AOptions);
  }
  QString CheminDossierDonnees(const ComPtr<IContexteExecution> &) override { return FRacine; }
  QString GetDossierTravail() override { return FRacine; }
  // A new working folder is ignored, so GetDossierTravail keeps answering the root.
  void SetDossierTravail(const QString &) override {}

 private:
  QString FRacine;
};

// Registers a service for the life of the object.
template <class I>
class TServiceInstalle {
 public:
  // The dictionary is a singleton and the destructor removes by IID, not by pointer, so keep one
  // live object per interface at a time.
  explicit TServiceInstalle(const ComPtr<I> &AService) {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<I>(AService);
  }
  ~TServiceInstalle() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(I::IID);
  }
  // A copy would remove the same registration a second time when destroyed.
  TServiceInstalle(const TServiceInstalle &) = delete;
  TServiceInstalle &operator=(const TServiceInstalle &) = delete;
};

// Members are built in declaration order and that order matters here: temporaire is read to build
// dossiers, and messages to build pile, so neither may move below its user.
class TBancCourrier {
 public:
  TBancCourrier()
      : ruche(testenv::NouveauDossier(QStringLiteral("ruche"))),
        temporaire(testenv::NouveauDossier(QStringLiteral("temp"))),
        messages(Creer<testmessages::TGestionMessageEnregistree>()),
        dossiers(CreerInterface<IDossierSpecial, TDossiersCourrier>(temporaire)),
        pile(CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            ComPtr<IGestionMessageSimple>(messages.get()))) {
    // Every box is acknowledged as shown, questions too.
    messages->Reponse = 1;
    // Set before the application is created, so that it starts with the test's hive already in
    // place.
    variableRuche.emplace("VELMO_REGISTRY_USER_DIR", ruche);
    app = std::make_unique<TApplication>();
    app->OnIdle = [](bool &) {};
  }
  // The application goes first, while its hive variable is still set; the two services are
  // unregistered after this body, when the members are destroyed.
  ~TBancCourrier() {
    app.reset();
    variableRuche.reset();
  }

  ComPtr<IInformationApplication> Information() const {
    return CreerInterface<IInformationApplication, TInformationCourrier>();
  }

  QString ruche, temporaire;
  // Kept under its concrete type so that a test can read the records and change Reponse; pile is
  // given the same object through its interface.
  ComPtr<testmessages::TGestionMessageEnregistree> messages;
  TServiceInstalle<IDossierSpecial> dossiers;
  TServiceInstalle<IPileGestionMessageSimple> pile;
  std::optional<testenv::TVariableEnvironnement> variableRuche;
  std::unique_ptr<TApplication> app;
};

}  // namespace banccourrierassistance
