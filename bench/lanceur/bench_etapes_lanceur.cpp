// The launcher's steps against the in-process hosting simulator, in a skinned form standing for
// the main form: each iteration walks the whole road of a user from the identification to the
// open console, and each step's time goes to its counter (milliseconds, mean per road). The polls'
// one-second pauses are on a manual clock moved to the next armed poll at each turn of the loop,
// so the counters hold the machine's own cost (add 1 s per poll for the real clock: 1 mail poll
// and 1 certificate poll in these scenarios).
// Target: each step's own cost under 100 ms (mean per road).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "bench/Cibles.h"

#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvSkinForm.h"
#include "controls/images/ImplGestionCacheImages.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/ImplInformationApplication.h"
#include "drawing/QvDrawControls.h"
#include "launcher/etats/Frame_ConfigurationConnexion_Qo.h"
#include "launcher/etats/Frame_InformationsInstallationCertificat.h"
#include "launcher/etats/Frame_LanceurDozorevIzaergement.h"
#include "launcher/etats/Frame_ModificationMotDePasse.h"
#include "launcher/etats/Frame_NumeroFactureQo.h"
#include "launcher/etats/GestionEtatApplicationQo.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "launcher/utilisateurs/ActionDifferee.h"
#include "network/http/ClientHttp.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"
#include "tools/hebergement/SimulateurHebergement.h"

namespace {

// Every box answers yes at once; the last text is kept for the error report.
class TMessagesBanc : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TMessagesBanc, TObjetInterfacable, IGestionMessageSimple);

 public:
  TMessagesBanc() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const QString &ATexte, const QString &, Byte, Word, TForm *, bool,
                          bool, bool, Byte) override {
    Dernier = ATexte;
    return ResultatMessageOui;
  }
  int32_t AfficherMessageAvecCase(bool, const QString &ATexte, const QString &, Byte, Word, TForm *,
                                  bool, bool, bool, Byte, bool &ACase) override {
    Dernier = ATexte;
    ACase = false;
    return ResultatMessageOui;
  }
  bool GetDrapeau() override { return false; }
  QString Dernier;
};

// A file that cannot be opened gives an empty array, just as an empty file does, so the caller
// sees no difference between the two.
QByteArray LireFichier(const QString &AChemin) {
  QFile f(AChemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The simulator, its authority trusted, its addresses in the deployment file, and the services
// the steps use, for the whole program.
struct TBancEtapes {
  // The members below are built before this body runs, so the HTTP session, the clock and its
  // replacement already exist when the test environment is initialised.
  TBancEtapes() {
    testenv::Initialiser();
    simhebergement::TOptionsSimulateur options;
    options.DossierEtat = testenv::NouveauDossier(QStringLiteral("benchetapes"));
    simulateur = std::make_unique<simhebergement::TSimulateurHebergement>(options);
    const QString dossier = options.DossierEtat;
    const QByteArray ca = LireFichier(simulateur->FichierAutorite());
    // The authority is declared in two places: to the WinHttp layer as the raw bytes of its file,
    // and to the machine's trust as a certificate rebuilt from that file and the ca.key kept in
    // the state folder.
    WinHttpDefinirAutoritesSupplementaires(ca);
    testhttp::FaireConfianceMachine(
        testpki::TAutorite::Charger(ca, LireFichier(dossier + QStringLiteral("/ca.key")))
            .Certificat());
    TDeploiementHebergement d;
    // Only the origin is wanted here: the path and the query are dropped, while the scheme, the
    // host and the port stay.
    const QString installation = QUrl(simulateur->UrlInstallation())
                                     .adjusted(QUrl::RemovePath | QUrl::RemoveQuery)
                                     .toString();
    const QString console =
        QUrl(simulateur->UrlConsole()).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
    d.OrigineInstallation = {installation, QString(), installation};
    d.OrigineUrlConsole = {console, QString(), console};
    // Opening a QFile for writing does not create missing folders, so the path is made first;
    // mkpath also succeeds when it already exists.
    QDir().mkpath(QFileInfo(FichierDeploiementHebergement()).absolutePath());
    QFile f(FichierDeploiementHebergement());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(EcrireDeploiementHebergement(d));
    f.close();

    TDictionnaireExtensions &services =
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    // This raw pointer owns nothing; it is kept beside the reference given to the message stack so
    // that Mesurer can read Dernier.
    messages = Creer<TMessagesBanc>();
    services.Ajouter<IPileGestionMessageSimple>(
        CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            ComPtr<IGestionMessageSimple>(messages)));
    services.Ajouter<IGestionCacheImages>(
        CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
    horloge.FixerHeureSystemeMs(THorlogeSysteme().HeureSystemeMs());
    // Stands in for the passing of time. With the clock at 5000 and a poll armed for 6000, the
    // next tick moves the clock by 1000 and the poll is due at once. The timer fires only while
    // events are processed, so a step that waits must keep the event loop turning.
    QObject::connect(&pas, &QTimer::timeout, [this] {
      const uint64_t echeance = TActionDifferee::ProchaineEcheanceArmee();
      // Nothing moves when no poll is armed or when the deadline has been reached. The second test
      // also protects the unsigned subtraction, which would wrap to a huge jump for a deadline in
      // the past.
      if (echeance != EcheanceInfinie && echeance > horloge.TickCount())
        horloge.Avancer(echeance - horloge.TickCount());
    });
    pas.start(1);
  }

  std::unique_ptr<simhebergement::TSimulateurHebergement> simulateur;
  TMessagesBanc *messages = nullptr;
  TSessionClientsHttp session{[] {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = QStringLiteral("Velmo bench (Linux 64 bits)");
    // No proxy is used, so the machine's own proxy settings do not enter the measured calls.
    info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
    return info;
  }()};
  ComPtr<IAttente> attente = NouvelleAttenteApplicationVcl();
  THorlogeManuelle horloge;
  // Built from horloge, hence declared after it: members are constructed in declaration order and
  // destroyed in reverse, so the replacement goes before the clock it was given.
  TRemplacementHorloge remplacement{horloge};
  // Answers success to every request to open something on the desktop and starts nothing, so the
  // console step does not include the launch of a browser.
  TRemplacementOuvreurBureau ouvreur{[](const QString &) { return true; }};
  QTimer pas;
};

std::unique_ptr<TBancEtapes> GBanc;

// Built on the first call, which must come after the QApplication since the bench holds a running
// QTimer. Both roads call it before their loop to keep this set-up out of the timed iterations.
TBancEtapes &Banc() {
  if (!GBanc) GBanc = std::make_unique<TBancEtapes>();
  return *GBanc;
}

// One road: a fresh "MY", a fresh application and main form, the state machine in state 1.
class TRoute {
 public:
  // Building and destroying a road happen inside the benchmark's iteration, so they weigh on its
  // total time, but not on the step counters, which Mesurer fills around the step alone.
  explicit TRoute(const char *AScenario) {
    Banc().simulateur->RemplacerScenario(simhebergement::LireScenario(AScenario));
    qputenv("VELMO_CERTSTORE_USER_DIR",
            testenv::NouveauDossier(QStringLiteral("my")).toLocal8Bit());
    application_ = std::make_unique<TApplication>();
    fiche_ = new TQvSkinForm(nullptr);
    fiche_->SetBounds(10, 10, 420, 400);
    application_->SetMainForm(fiche_);
    fiche_->Show();
    auto *info =
        Creer<TInformationApplication>(QStringLiteral("ABC"), MODE_ENVIRONNEMENT_FIXE, FRANCE, 1,
                                       TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE);
    machine_ = Creer<TGestionEtatApplicationQo>(
        fiche_, &Banc().session, Banc().attente,
        ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info)));
    // This reference keeps the state machine alive; machine_ is only a borrowed pointer to the
    // same object, for the methods of the concrete class.
    etats_ = ComPtr<IGestionEtatApplication>(machine_);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter<IGestionEtatApplication>(
        etats_);
  }
  // Undone in reverse order: the machine leaves the services and loses this road's reference
  // before its form is deleted, and the application goes last. The form was created without an
  // owner, so it is deleted here.
  ~TRoute() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IGestionEtatApplication::IID);
    etats_ = nullptr;
    delete fiche_;
    application_.reset();
  }
  TFrameLanceurDozorevIzaergement *Hote() {
    return static_cast<TFrameLanceurDozorevIzaergement *>(machine_->GetFrame().get());
  }
  template <class T>
  T *Etape() {
    // Gives null when the current step is of another type, so each call follows a Mesurer that has
    // confirmed the state.
    return dynamic_cast<T *>(Hote()->GetFrameCourante());
  }
  // Milliseconds of AEtape; false when it did not reach AEtat.
  bool Mesurer(benchmark::State &AState, const char *ACompteur, TEtatLanceur AEtat,
               const std::function<void()> &AEtape) {
    QElapsedTimer chrono;
    chrono.start();
    AEtape();
    // Added up over the roads, before the state is checked; the division by the number of roads
    // comes from the flag set after the loop.
    AState.counters[ACompteur] += static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    // The state is read as soon as AEtape returns, so a step that finishes later must wait for its
    // own end inside AEtape.
    const TEtatLanceur etat = machine_->GetEtat();
    if (etat == AEtat) return true;
    // SkipWithError does not leave the benchmark loop by itself, which is why each caller returns
    // on false.
    AState.SkipWithError((std::string(ACompteur) + " : état " +
                          std::to_string(static_cast<int>(etat)) +
                          ", dernier message : " + Banc().messages->Dernier.toStdString())
                             .c_str());
    return false;
  }
  // What the idle step does after the typing, then the click.
  void Valider() {
    MettreAJourActionsInactivite();
    Hote()->btnAction->Click();
  }
  QString DernierCode() {
    // The code comes from the last mail of the simulator's list. With no mail, the chain yields
    // undefined, then an empty object, then an empty string.
    const QJsonArray courrier = QJsonDocument::fromJson(Banc().simulateur->Courrier()).array();
    return courrier.last().toObject()[QStringLiteral("Code")].toString();
  }

  TGestionEtatApplicationQo *machine_ = nullptr;
  ComPtr<IGestionEtatApplication> etats_;

 private:
  std::unique_ptr<TApplication> application_;
  TQvSkinForm *fiche_ = nullptr;
};

void RouteGestionnaire(benchmark::State &state) {
  Banc();
  for (auto _ : state) {
    // The number and password declared here must match those typed below.
    TRoute r(R"({"Gestionnaires": [{"Numero": "12345", "Email": "", "MotDePasse": "G-2026"}],
                 "InterrogationsAvantCertificat": 1})");
    if (!r.Mesurer(state, "1_etat1_ms", TEtatLanceur::Identification,
                   [&] { r.etats_->ChangerEtat(TEtatLanceur::Identification); }))
      return;
    auto *id = r.Etape<TFrameConfigurationConnexionQo>();
    id->EditNumeroHebergement->SetText(QStringLiteral("12345"));
    id->EditMdpHebergement->SetText(QStringLiteral("G-2026"));
    if (!r.Mesurer(state, "2_identification_ms", TEtatLanceur::NumeroFacture, [&] { r.Valider(); }))
      return;
    auto *facture = r.Etape<TFrameNumeroFactureQo>();
    // The state stays the same across this step, so the check only shows that the road has not
    // left it. The code typed next is read from the simulator's mail.
    if (!r.Mesurer(state, "3_lien_facture_ms", TEtatLanceur::NumeroFacture,
                   [&] { facture->btnPasNumFactureClick(); }))
      return;
    facture->EditNumeroFacture->SetText(r.DernierCode());
    if (!r.Mesurer(state, "4_certificat_ms", TEtatLanceur::CertificatInstalle,
                   [&] { r.Valider(); }))
      return;
    if (!r.Mesurer(state, "5_console_ms", TEtatLanceur::CertificatInstalle, [&] { r.Valider(); }))
      return;
  }
  // kAvgIterations divides each sum by the iterations: ten roads adding up to 300 ms are reported
  // as 30 ms.
  for (auto &[nom, compteur] : state.counters) compteur.flags = benchmark::Counter::kAvgIterations;
}

void RouteAdministrateur(benchmark::State &state) {
  Banc();
  for (auto _ : state) {
    TRoute r(R"({"ReglesMotDePasse": {"TailleMin": 10, "Options": 3},
                 "EnvoiMail": {"InterrogationsAvantEnvoi": 1}, "InterrogationsAvantCertificat": 1})");
    if (!r.Mesurer(state, "1_etat1_ms", TEtatLanceur::Identification,
                   [&] { r.etats_->ChangerEtat(TEtatLanceur::Identification); }))
      return;
    auto *id = r.Etape<TFrameConfigurationConnexionQo>();
    id->rbAdministrateur->SetChecked(true);
    id->EditNumeroHebergement->SetText(QStringLiteral("12345"));
    id->EditIdentifiantAdmin->SetText(QStringLiteral("admin"));
    id->EditMdpAdmin->SetText(QStringLiteral("Provisoire-1"));
    // The password step asks the rules as it is made.
    if (!r.Mesurer(state, "2_identification_et_regles_ms", TEtatLanceur::ChangementMotDePasse,
                   [&] { r.Valider(); }))
      return;
    auto *mdp = r.Etape<TFrameModificationMotDePasse>();
    // Twelve characters, above the scenario's minimum of 10, and repeated identically in the
    // confirmation.
    mdp->EditNouveauMdp->SetText(QStringLiteral("Nouveau-2026"));
    mdp->EditConfirmationMdp->SetText(QStringLiteral("Nouveau-2026"));
    if (!r.Mesurer(state, "3_mot_de_passe_ms", TEtatLanceur::CodeActivation, [&] { r.Valider(); }))
      return;
    auto *code = r.Etape<TFrameInformationsInstallationCertificat>();
    if (!r.Mesurer(state, "4_courrier_ms", TEtatLanceur::CodeActivation, [&] {
          // The code field becoming enabled marks the end of the wait. WaitForMoreEvents sleeps
          // between events, and the bench's 1 ms timer keeps waking it and advances the clock to
          // the mail poll.
          while (!code->EditCodeActivation->GetEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }))
      return;
    code->EditCodeActivation->SetText(r.DernierCode());
    if (!r.Mesurer(state, "5_certificat_ms", TEtatLanceur::CertificatInstalle,
                   [&] { r.Valider(); }))
      return;
    if (!r.Mesurer(state, "6_console_ms", TEtatLanceur::CertificatInstalle, [&] { r.Valider(); }))
      return;
  }
  for (auto &[nom, compteur] : state.counters) compteur.flags = benchmark::Counter::kAvgIterations;
}

}  // namespace

// Each step's counter, milliseconds per road.
[[maybe_unused]] const int GCibles = [] {
  // Runs before main, during static initialisation. The names must stay identical to those passed
  // to Mesurer, as they tie each target to its counter.
  for (const char *etape : {"1_etat1_ms", "2_identification_ms", "3_lien_facture_ms",
                            "4_certificat_ms", "5_console_ms"})
    cibles::Valeur({"RouteGestionnaire", etape}, 100, "ms");
  for (const char *etape : {"1_etat1_ms", "2_identification_et_regles_ms", "3_mot_de_passe_ms",
                            "4_courrier_ms", "5_certificat_ms", "6_console_ms"})
    cibles::Valeur({"RouteAdministrateur", etape}, 100, "ms");
  return 0;
}();

// Real time is used so that time spent asleep in the event loop counts too.
BENCHMARK(RouteGestionnaire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(RouteAdministrateur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char **argv) {
  // Set before the QApplication is built, because Qt chooses its platform plugin at that moment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt is shown the program name only, so the benchmark options in argv are left for
  // ExecuterBancs.
  int argcQt = 1;
  QApplication app(argcQt, argv);
  const int code = cibles::ExecuterBancs(argc, argv);
  // The bench is destroyed while the QApplication still lives and before the test environment
  // closes; left to static destruction, it would outlast both.
  GBanc.reset();
  testenv::Terminer();
  return code;
}
