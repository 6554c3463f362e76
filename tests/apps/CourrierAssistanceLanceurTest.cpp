// The support letter on the program's road: the launcher's HTTP sessions take the Internet
// check's addresses from the maker's contact file, so that a machine whose file points the check
// at the maker's site (the demo's, at its simulator) passes it without any public address; the
// form's checks keep their order, an empty letter being told its mandatory fields and a filled
// one reaching the maker.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <functional>

#include "application/I_SourceJournalEvenements.h"
#include "apps/SessionsClientsHttpLanceur.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/telephones/QvTelephones.h"
#include "core/objets/AttenteBloquante.h"
#include "core/systeme/InfosVelmo.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "mail/fiches/FicheChangementAdresseContact.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/mail/BancCourrierAssistance.h"
#include "tests/mail/BancFabricantCourrier.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace courrier_lanceur {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

TPoint Centre(TControl *c) {
  return TPoint(c->GetWidth() / 2, c->GetHeight() / 2);
}

void Taper(TWinControl *AFiche, const QString &ATexte) {
  for (QChar ch : ATexte) {
    const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
    outils::Touche(AFiche, cle, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
  }
}

// Runs AEtape at the first turn of the loop once the form refused to close (the connection
// check turns the loop while the form is closing); a form that closed instead fails the test.
void ApresRefus(TFicheEnvoiCourrierAssistance *AFiche, QPointer<QWidget> AFenetre,
                std::function<void()> AEtape) {
  outils::PendantBoucle([AFiche, AFenetre, AEtape] {
    if (!AFenetre || !AFiche->GetVisible()) {
      ADD_FAILURE() << "the empty letter closed its form";
      return;
    }
    if (AFiche->GetModalResult() != mrNone) return ApresRefus(AFiche, AFenetre, AEtape);
    AEtape();
  });
}

class TSourceVide final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceVide, TObjetInterfacable, ISourceJournalEvenements);

 public:
  TSourceVide() : TObjetInterfacable(true) {}
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t) override {
    return TDomDocument::ChargerOctets(QByteArray("<ROOT><EVENTS/></ROOT>"));
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
};

class CourrierAssistanceLanceur : public ::testing::Test {
 protected:
  CourrierAssistanceLanceur() { DefinirAdressesTestConfigClientsHttp({}); }
  ~CourrierAssistanceLanceur() override { DefinirAdressesTestConfigClientsHttp(avant_); }

  // The maker's contact file of the test's machine.
  static void EcrireFichier(const QByteArray &AContenu) {
    const QString chemin = CheminFichierInfosVelmo();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(AContenu);
  }

  TAdressesTestConfigClientsHttp avant_ = AdressesTestConfigClientsHttp();
  TBancCourrier banc;
  TBancFabricant fabricant;
};

TEST_F(CourrierAssistanceLanceur, LeFichierDuFabricantRemplaceLesAdressesQuIlNomme) {
  const TAdressesTestConfigClientsHttp programme;
  const struct {
    const char *nom;
    const char *fichier;  // nullptr: no file
    QString hote;
    QStringList adresses;
  } cas[] = {
      {"pas de fichier", nullptr, programme.HoteAdresseIntegree, programme.AdressesParDefaut},
      {"la page seule", R"({"HoteTestInternet": "127.0.0.1:8443"})", u"127.0.0.1:8443"_s,
       programme.AdressesParDefaut},
      {"aucune adresse publique",
       R"({"AdressesTestInternet": []})",
       programme.HoteAdresseIntegree,
       {}},
      {"les deux",
       R"({"HoteTestInternet": "site.test", "AdressesTestInternet": ["http://a.test/"]})",
       u"site.test"_s,
       {u"http://a.test/"_s}},
      // Refused as a whole: nothing of it is taken.
      {"fichier refusé", R"({"HoteTestInternet": "a.test", "AdressesTestInternet": ["ftp://b"]})",
       programme.HoteAdresseIntegree, programme.AdressesParDefaut},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    DefinirAdressesTestConfigClientsHttp(programme);
    QFile::remove(CheminFichierInfosVelmo());
    if (c.fichier) EcrireFichier(c.fichier);
    AppliquerAdressesTestInternet();
    EXPECT_EQ(AdressesTestConfigClientsHttp().HoteAdresseIntegree, c.hote);
    EXPECT_EQ(AdressesTestConfigClientsHttp().AdressesParDefaut, c.adresses);
  }
}

TEST_F(CourrierAssistanceLanceur, VideLaLettreDitLesChampsObligatoiresRemplieElleArrive) {
  // As the demo writes it: the check fetches the maker simulator's page, and nothing else.
  const QUrl service(fabricant.simulateur->UrlAssistance());
  EcrireFichier(QJsonDocument(QJsonObject{{u"HoteTestInternet"_s,
                                           service.host() + u':' + QString::number(service.port())},
                                          {u"AdressesTestInternet"_s, QJsonArray()}})
                    .toJson());
  AppliquerAdressesTestInternet();
  const ComPtr<ISessionsClientsHttp> sessions = bancsessions::NouveauServiceSessions();

  QStringList messagesVide;
  bool videRestee = false;
  outils::PendantBoucle([&] {
    auto *f = dynamic_cast<TFicheEnvoiCourrierAssistance *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    // This machine's maker data has no support address: the user gives one.
    outils::PendantBoucle([] {
      auto *d = dynamic_cast<TFicheChangementAdresseContact *>(Screen().GetActiveForm());
      ASSERT_NE(d, nullptr);
      d->edtEmailContact->SetText(u"sav@velmo.test"_s);
      outils::Clic(d->btnOk, Centre(d->btnOk));
    });
    const TPoint p = Centre(f->LabelAdresseDestinataire);
    const Qt::KeyboardModifiers mods = Qt::ShiftModifier | Qt::ControlModifier;
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
      outils::Souris(f->LabelAdresseDestinataire, t, p, Qt::LeftButton, mods);

    // Sent empty: the check passes on the loopback, and the fields are what is missing.
    banc.messages->Messages.clear();
    outils::Clic(f->BtnValider, Centre(f->BtnValider));
    ApresRefus(f, QPointer<QWidget>(f->GetWidget()), [&, f] {
      messagesVide = banc.messages->Textes();
      videRestee = f->GetVisible();
      outils::Clic(f->EditNom, Centre(f->EditNom));
      Taper(f, u"Jeanne Martin"_s);
      outils::Clic(f->EditEmail, Centre(f->EditEmail));
      Taper(f, u"jeanne@ecole.test"_s);
      outils::Clic(f->MemoDescription, Centre(f->MemoDescription));
      Taper(f, u"Rien ne s affiche"_s);
      f->PanelTelephone->GetLigne(TGTFixe)->SetNumero(u"0123456789"_s);
      outils::Clic(f->BtnValider, Centre(f->BtnValider));
    });
  });
  TypePiecesJointesCourrierAssistance pieces{
      CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(
          CreerInterface<ISourceJournalEvenements, TSourceVide>())};
  const bool envoye =
      TCourrierAssistanceUtile::Lancer(banc.Information(), sessions, NouvelleAttenteBloquante(),
                                       nullptr, nullptr, pieces, objSansBaseJointe);

  EXPECT_TRUE(videRestee);
  EXPECT_EQ(messagesVide, QStringList{u"Un des champs obligatoires n'est pas rempli."_s});
  ASSERT_TRUE(envoye) << banc.messages->Textes().join(u'|').toStdString();
  const QJsonArray demandes = fabricant.Demandes();
  ASSERT_EQ(demandes.size(), 1);
  EXPECT_EQ(demandes[0].toObject()[u"AdresseExpediteur"_s].toString(), u"jeanne@ecole.test"_s);
}

}  // namespace courrier_lanceur
