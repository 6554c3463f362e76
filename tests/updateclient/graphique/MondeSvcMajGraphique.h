// What the graphical update client's tests share: the simulator program as a child process (its
// JSON lines read in order), a recording simple-message handler that answers from a script, a
// toolkit application with its main form, the message-pumping wait, the manual clock, and a way
// to act on a modal dialog once it runs its loop.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/fiches/QvSkinForm.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/ImplInformationApplication.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "updateclient/graphique/ClientBasNiveauSvcMajGraphique.h"
#include "updateclient/graphique/ClientSvcMajGraphique.h"

namespace mondesvcmaj {

// The simulator program on the service's pipe of the test's runtime folder.
class TSimulateur {
 public:
  TSimulateur(const QString &AFichierScenario, const QByteArray &AScenario) {
    QFile f(AFichierScenario);
    if (!f.open(QIODevice::WriteOnly) || f.write(AScenario) != AScenario.size())
      throw std::runtime_error("scénario non écrit");
    f.close();
    processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus_.start(QStringLiteral(VELMO_SIMULATEUR_SVCMAJ),
                     {QStringLiteral("--scenario"), AFichierScenario});
    if (!processus_.waitForStarted(30000)) throw std::runtime_error("simulateur absent");
    if (!Ligne().startsWith("pret ")) throw std::runtime_error("simulateur pas prêt");
  }
  ~TSimulateur() {
    processus_.kill();
    processus_.waitForFinished(30000);
  }
  // The next line; the bound only ends a broken run.
  QByteArray Ligne() {
    while (!processus_.canReadLine())
      if (!processus_.waitForReadyRead(60000)) return {};
    return processus_.readLine().trimmed();
  }
  // Every line up to and with the first whose AChamp is AValeur (none when it never comes).
  std::vector<QJsonObject> Jusqua(const QString &AChamp, const QString &AValeur) {
    std::vector<QJsonObject> lignes;
    for (;;) {
      const QByteArray l = Ligne();
      if (l.isEmpty()) return lignes;
      lignes.push_back(QJsonDocument::fromJson(l).object());
      if (lignes.back().value(AChamp).toString() == AValeur) return lignes;
    }
  }

 private:
  QProcess processus_;
};

inline bool Contient(const std::vector<QJsonObject> &ALignes, const QString &AChamp,
                     const QString &AValeur) {
  for (const QJsonObject &o : ALignes)
    if (o.value(AChamp).toString() == AValeur) return true;
  return false;
}

inline QJsonObject Premiere(const std::vector<QJsonObject> &ALignes, const QString &AChamp,
                            const QString &AValeur) {
  for (const QJsonObject &o : ALignes)
    if (o.value(AChamp).toString() == AValeur) return o;
  return {};
}

struct TMessageVu {
  Byte Genre;
  QString Texte;
  friend bool operator==(const TMessageVu &, const TMessageVu &) = default;
};

inline void PrintTo(const TMessageVu &AMessage, std::ostream *AFlux) {
  *AFlux << int(AMessage.Genre) << ":" << AMessage.Texte.toStdString();
}

// The kind and text of every message the recorder kept, in order.
inline std::vector<TMessageVu> MessagesVus(
    const testmessages::TGestionMessageEnregistree &AMessages) {
  std::vector<TMessageVu> vus;
  for (const auto &m : AMessages.Messages) vus.push_back({m.Genre, m.Texte});
  return vus;
}

// The first visible dialog of kind T that runs its modal loop.
template <class T>
T *BoiteModale() {
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (auto *b = dynamic_cast<T *>(Screen().GetForms(i));
        b && b->GetVisible() && b->GetFormState().Contains(fsModal))
      return b;
  return nullptr;
}

// Runs AEtape on that dialog once it runs its loop (asked every 10 ms; the bound of a minute only
// ends a broken run). AVue tells whether it ran.
template <class T>
void QuandBoite(std::function<void(T *)> AEtape, std::shared_ptr<bool> AVue, int AEssais = 6000) {
  QTimer::singleShot(10, qApp, [=] {
    if (T *b = BoiteModale<T>()) {
      *AVue = true;
      try {
        AEtape(b);
      } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
      }
    } else if (AEssais > 0) {
      QuandBoite<T>(AEtape, AVue, AEssais - 1);
    }
  });
}

// The toolkit's application with a shown main form, the message-pumping wait and the recorder
// on the message stack, for one case; everything goes at its end.
class TMonde {
 public:
  explicit TMonde(const QString &ADossier) : dossier_(ADossier) {
    TServicesApplication::Finaliser();
    vcl_ = std::make_unique<TApplication>();
    // The communication services run in the idle step, as under the application object.
    BrancherServicesApplication(*vcl_);
    fiche_ = new TQvSkinForm(nullptr);
    fiche_->SetBounds(10, 10, 420, 300);
    vcl_->SetMainForm(fiche_);
    fiche_->Show();
    messagesObjet_ = Creer<testmessages::TGestionMessageEnregistree>();
    messagesObjet_->Drapeau = true;
    messages_ = ComPtr<IGestionMessageSimple>(static_cast<IGestionMessageSimple *>(messagesObjet_));
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(messages_));
  }
  ~TMonde() {
    clients_.clear();
    TServicesApplication::Arreter();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
    delete fiche_;
    vcl_.reset();
    TServicesApplication::Finaliser();
  }
  TMonde(const TMonde &) = delete;
  TMonde &operator=(const TMonde &) = delete;

  static ComPtr<IInformationApplication> Information(const TypeVersion &AVersion) {
    auto *info = Creer<TInformationApplication>(QStringLiteral("DOZ"), 0, CANADA, 1, AVersion,
                                                GAI_ProfZq, PQV_DOZOREVIZAQO);
    return ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info));
  }
  // A new graphical client with its own parameter file (stored parameters would replace the
  // defaults given). Connects at once.
  ComPtr<IClientSvcMajPrincipal> Client(const TypeVersion &APropre,
                                        const TypeParamClientSvcMajV1 &ADefauts) {
    auto *bas = Creer<TClientBasNiveauSvcMajGraphique>(Information(APropre), ADefauts, nullptr,
                                                       FichierParametres(), attente_);
    const ComPtr<IClientBasNiveauSvcMaj> b(static_cast<IClientBasNiveauSvcMaj *>(bas));
    auto client = CreerInterface<IClientSvcMajPrincipal, TClientSvcMajGraphiquePrincipal>(b);
    clients_.push_back(ComPtr<IInterface>(client));
    return client;
  }
  // A plain client of the same program, standing for another instance.
  ComPtr<IClientBasNiveauSvcMaj> AutreInstance(const TypeVersion &APropre) {
    auto *bas = Creer<TClientBasNiveauSvcMaj>(Information(APropre), true, nullptr, nullptr,
                                              TypeParamClientSvcMajV1{}, nullptr,
                                              FichierParametres(), attente_);
    const ComPtr<IClientBasNiveauSvcMaj> b(static_cast<IClientBasNiveauSvcMaj *>(bas));
    clients_.push_back(ComPtr<IInterface>(b));
    return b;
  }
  std::vector<TMessageVu> Messages() const { return MessagesVus(*messagesObjet_); }
  void OublierMessages() { messagesObjet_->Messages.clear(); }
  TQvSkinForm *Fiche() const { return fiche_; }
  TApplication &Vcl() { return *vcl_; }

 private:
  ComPtr<IPersistanceParametresApplicatifPartages> FichierParametres() {
    return CreerInterface<IPersistanceParametresApplicatifPartages,
                          TPersistanceParametresApplicatif>(
        dossier_ + QStringLiteral("/parametres%1.xcfg").arg(++Fichiers()), QStringLiteral("1"),
        nullptr);
  }

  // Counted over the whole process: a case must not read the file of an earlier one.
  static int &Fichiers() {
    static int n = 0;
    return n;
  }

  QString dossier_;
  std::unique_ptr<TApplication> vcl_;
  TQvSkinForm *fiche_ = nullptr;
  ComPtr<IAttente> attente_ = NouvelleAttenteApplicationVcl();
  testmessages::TGestionMessageEnregistree *messagesObjet_ = nullptr;
  ComPtr<IGestionMessageSimple> messages_;
  std::vector<ComPtr<IInterface>> clients_;
};

}  // namespace mondesvcmaj
