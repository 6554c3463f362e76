// The Windows administration frame offscreen, driven as a user would: a machine root with its
// HTTP Server API file, a machine "MY" store holding a server certificate of the test PKI, the
// service manager simulator on a private bus with the test service program as the services, a
// recording message handler and the elevation seam on or off.
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <QtEndian>

#include "admin/configwindows/DemandesServicesWindows.h"
#include "admin/configwindows/FichesConfigAdminWindows.h"
#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "admin/configwindows/LancementConfigAdminWindows.h"
#include "admin/services/ServiceControlManager.h"
#include "application/I_ClientSvcMaj.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/panneaux/QvGroupBox.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Horloge.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/standards/Onglets.h"
#include "tests/admin/BusServicesPrive.h"
#include "tests/admin/OutilsDialogues.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/security/certificats/PkiEssais.h"
#include "tests/support/ClientSvcMajInerte.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Essai = QStringLiteral(VELMO_SERVICE_ESSAI);

SERVICE_STATUS_PROCESS Status(const QString &AIdent) {
  SERVICE_STATUS_PROCESS s{};
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_CONNECT);
  SC_HANDLE h = g ? OpenService(g, AIdent, SERVICE_QUERY_STATUS) : nullptr;
  if (!h || !QueryServiceStatusEx(h, s)) s = SERVICE_STATUS_PROCESS{};
  if (h) CloseServiceHandle(h);
  if (g) CloseServiceHandle(g);
  return s;
}

bool EnAttente(DWORD AEtat) {
  return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6;
}

// The wait of the state changes: each turn waits (in real time, bounded) until none of the
// test's services is in a pending state, then moves the manual clock by a second.
class TAttenteServices final : public TObjetInterfacable, public IAttente {
  INTERFACES_OBJET(TAttenteServices, TObjetInterfacable, IAttente);

 public:
  TAttenteServices(THorlogeManuelle &AHorloge, QStringList AIdents)
      : TObjetInterfacable(true), FHorloge(AHorloge), FIdents(std::move(AIdents)) {}
  void Reveiller() override {}
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    for (int i = 0; i < 6000; ++i) {
      bool attente = false;
      for (const QString &id : FIdents) attente = attente || EnAttente(Status(id).dwCurrentState);
      if (!attente) break;
      ::usleep(5000);
    }
    FHorloge.Avancer(1000);
    while (!ACondition->EstAtteinte(false, false)) FHorloge.Avancer(1);
  }
  bool EstEnAttente() override { return false; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}

 private:
  THorlogeManuelle &FHorloge;
  QStringList FIdents;
};

bool Installer(const QString &AIdent, const QString &ATitre, const QString &AMode) {
  return TServiceControlManager::InstallerServiceNT(AIdent, ATitre, u"Description de "_s + AIdent,
                                                    Essai, AMode, QString(), QString(), {}, true,
                                                    false);
}

QString FichierHttpSys() {
  return QString::fromLocal8Bit(qgetenv("VELMO_MACHINE_ROOT")) +
         u"/etc/velmo/httpsys/configuration.json"_s;
}

QByteArray LireFichier(const QString &AChemin) {
  QFile f(AChemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FrameConfigAdmin : public outils::TestFiches {
 protected:
  explicit FrameConfigAdmin(bool AEleve = true) : eleve_(AEleve) {
    messages_ = Creer<testmessages::TGestionMessageEnregistree>();
    // Only confirmations take the test's answer; the other boxes are acknowledged.
    messages_->Repondre =
        [m = messages_](const testmessages::TGestionMessageEnregistree::TMessage &AMessage) {
          return AMessage.Genre == GenreMessageConfirmation && !AMessage.AvecCase ? m->Reponse : 1;
        };
    refMessages_ = messages_;
    auto pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(refMessages_);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(pile);
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(20, 20, 900, 560);
  }
  ~FrameConfigAdmin() override {
    fiche_.reset();
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }

  // Two reservations whose rights take one and three lines.
  static void ReserverUnEtTrois() {
    TAdminConfigHttp admin;
    admin.CreerReservation(TypeReservationUrl::Create(u"http://+:81/un/"_s, u"D:(A;;GX;;;WD)"_s));
    admin.CreerReservation(TypeReservationUrl::Create(u"https://+:9443/trois/"_s,
                                                      u"D:(A;;GX;;;WD)(A;;GX;;;BA)(D;;GA;;;BG)"_s));
  }

  // The frame in its shown form, configured with the parameter; the loop turned until the
  // posted message had its chance to show.
  bool Ouvrir(const TypeParamConfigAdminWindows &AParam, const QStringList &AIdents = {}) {
    frame_ = CreerSkinFrame<TFrameConfigAdminWindows>(fiche_.get());
    frame_->SetParent(fiche_.get());
    fiche_->Show();
    // The service waits run on the manual clock; the certificate checks keep the real one.
    if (!AIdents.isEmpty()) remplacementHorloge_.emplace(horloge_);
    attente_ = CreerInterface<IAttente, TAttenteServices>(horloge_, AIdents);
    const bool r = frame_->Configurer(AParam, nullptr, attente_);
    Tourner();
    return r;
  }
  void Tourner() {
    for (int i = 0; i < 5; ++i) app.ProcessMessages();
  }
  static TypeParamConfigAdminWindows Param(TypeAffichagesConfigAdminWindows AAffichages) {
    TypeParamConfigAdminWindows p;
    p.Affichages = AAffichages;
    return p;
  }
  QStringList Prefixes() const {
    QStringList r;
    for (const TypeReservationUrl &x : frame_->Reservations()) r << x.PrefixeUrl;
    return r;
  }
  // The server certificate in the machine's personal store, its authority trusted.
  void CertificatServeur() {
    essais::Ajouter(u"ROOT"_s, true, essais::Pki().ca.Certificat());
    essais::Ajouter(u"MY"_s, true, essais::Pki().serveur);
  }
  // The certificate chooser picks the first certificate.
  static void ChoisirPremierCertificat() {
    outils::PendantDialogue(u"ChoixCertificat"_s, [](QDialog &d) {
      auto *liste = outils::Enfant<QTreeWidget>(d, u"Certificats"_s);
      ASSERT_GT(liste->topLevelItemCount(), 0);
      liste->setCurrentItem(liste->topLevelItem(0));
      outils::Enfant<QPushButton>(d, u"OK"_s)->click();
    });
  }

  // The caption the drag of a data row shows, read while the drag runs: pressed on the row, moved
  // past the click tolerance with the button held, released where it started (inside the grid,
  // so nothing is deleted).
  static QString TitreGlisse(TQvSkinListe *AListe, int AIndice) {
    TVelmoListe *g = AListe->GetGrille();
    const TRect r = g->CellRect(0, AListe->GetFixedRows() + AIndice, false);
    const TPoint depart = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    auto souris = [g](QEvent::Type AType, TPoint AP, Qt::MouseButtons ATenus) {
      auto [w, local] = outils::Cible(g, AP);
      QMouseEvent e(AType, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                    AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, ATenus,
                    Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    souris(QEvent::MouseButtonPress, depart, Qt::LeftButton);
    souris(QEvent::MouseMove, Point(depart.X + 12, depart.Y), Qt::LeftButton);
    const QString titre =
        g->Dragging() && g->GetObjetGlisser() ? g->GetObjetGlisser()->Title : QString();
    souris(QEvent::MouseButtonRelease, depart, Qt::NoButton);
    return titre;
  }

  // The test's own certificate stores, no system bundle.
  testenv::TVariableEnvironnement magasinsUtilisateur_{"VELMO_CERTSTORE_USER_DIR",
                                                       testenv::NouveauDossier(u"user"_s)};
  testenv::TVariableEnvironnement magasinsMachine_{"VELMO_CERTSTORE_MACHINE_DIR",
                                                   testenv::NouveauDossier(u"machine"_s)};
  testenv::TVariableEnvironnement lotSysteme_{"VELMO_CERTSTORE_SYSTEM_BUNDLE", ""};
  TRemplacementProcessusEleve eleve_;
  THorlogeManuelle horloge_;
  std::optional<TRemplacementHorloge> remplacementHorloge_;
  testmessages::TGestionMessageEnregistree *messages_ = nullptr;
  ComPtr<IGestionMessageSimple> refMessages_;
  std::unique_ptr<TForm> fiche_;
  TFrameConfigAdminWindows *frame_ = nullptr;
  ComPtr<IAttente> attente_;
};

class FrameConfigAdminNonEleve : public FrameConfigAdmin {
 protected:
  FrameConfigAdminNonEleve() : FrameConfigAdmin(false) {}
};

const TypeAffichagesConfigAdminWindows TousOnglets{cawServeurHttp, cawServices};

}  // namespace

// Without elevation nothing can be changed, and the frame says so once the window runs.
TEST_F(FrameConfigAdminNonEleve, LeCadreNonEleveNeFaitQueMontrer) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  EXPECT_FALSE(frame_->EstAdministrateur());
  EXPECT_TRUE(frame_->ListeReservations->GetEdTOptions().Empty());
  EXPECT_EQ(frame_->ListeReservations->GetFixedRows(), 1) << "no creation row";
  EXPECT_FALSE(frame_->BtnAssistantImportCertificats->GetEnabled());
  EXPECT_FALSE(frame_->EdPortTcp->GetEnabled());
  EXPECT_EQ(frame_->ListeLiaisons->GetEdTOptions(), TEdTOptions{AvecModification});
  EXPECT_FALSE(frame_->BtnCreerLiaisons->GetEnabled());
  EXPECT_EQ(frame_->MenuServices->GetItems()->GetCount(), 0) << "no service menu";
  EXPECT_EQ(messages_->Textes(),
            QStringList{u"Il faut être administrateur Windows pour modifier ces paramètres, vous "
                        u"ne pourrez que les consulter."_s});
}

// A parameter that shows nothing still does what it asks; of the two notices it posts, only the
// first is shown.
TEST_F(FrameConfigAdmin, SansOngletLesDemandesSontFaitesEtSeulLePremierMessageEstMontre) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Installer(u"SrvP"_s, u"Param"_s, u"pret"_s));
  const QString dossier = testenv::NouveauDossier(u"config"_s) + u"/a/b"_s;
  TypeParamConfigAdminWindows p;
  p.DossierConfig = dossier;
  p.UrlAReserver = u"http://+:8123/velmo/"_s;
  p.ServiceWindows.Action = GASW_Demarrage;
  p.ServiceWindows.Identifiant = u"SrvP"_s;
  EXPECT_FALSE(Ouvrir(p, {u"SrvP"_s}));
  EXPECT_TRUE(QDir(dossier).exists());
  EXPECT_TRUE(frame_->AdminHttp().PrefixeUrlDejaReserve(u"http://+:8123/velmo/"_s));
  EXPECT_EQ(Status(u"SrvP"_s).dwCurrentState, 4u) << "the service was started";
  EXPECT_EQ(messages_->Textes(), QStringList{u"Les droits sur le dossier \""_s + dossier +
                                             u"\" ont été modifiés avec succès"_s})
      << "the reservation's notice is dropped";
  EXPECT_TRUE(frame_->Reservations().empty()) << "hidden tabs show no rows";
}

// A failure is never dropped for a success posted before it: the rights on the folder were
// changed, then the reservation failed; the failure is shown first, the success after it.
TEST_F(FrameConfigAdmin, UnEchecApresUnSuccesEstMontreEnPremier) {
  const QString dossier = testenv::NouveauDossier(u"config"_s) + u"/a"_s;
  TypeParamConfigAdminWindows p;
  p.DossierConfig = dossier;
  p.UrlAReserver = u"ftp://+:21/velmo/"_s;  // no prefix the HTTP server can reserve
  // The failed reservation brings the reservations into view: there is something to show.
  EXPECT_TRUE(Ouvrir(p));
  const QString succes =
      u"Les droits sur le dossier \""_s + dossier + u"\" ont été modifiés avec succès"_s;
  const QStringList textes = messages_->Textes();
  ASSERT_EQ(textes.size(), 2) << textes.join(u'|').toStdString();
  EXPECT_NE(textes[0], succes);
  EXPECT_EQ(messages_->Messages[0].Genre, GenreMessageErreur) << textes[0].toStdString();
  EXPECT_EQ(textes[1], succes);
  EXPECT_TRUE(frame_->MessageEnAttente().isEmpty());
}

// The whole life of a reservation: typed on the creation row and validated by Enter, its rights
// widened in the editor, then deleted after the question.
TEST_F(FrameConfigAdmin, UneReservationCreeeEditeePuisSupprimee) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  ASSERT_TRUE(messages_->Textes().isEmpty()) << messages_->Textes().join(u'|').toStdString();
  TVelmoListe *grille = frame_->ListeReservations->GetGrille();
  auto *colonne = dynamic_cast<TInfoColonneReservation *>(
      frame_->ListeReservations->GetColonneParNom(u"PrefixeUrl"_s));
  ASSERT_NE(colonne, nullptr);
  outils::PendantBoucle([&] {
    TChampsSaisieSimple *champ = nullptr;
    for (int i = 0; i < grille->GetComponentCount() && !champ; ++i)
      champ = dynamic_cast<TChampsSaisieSimple *>(grille->GetComponents(i));
    ASSERT_NE(champ, nullptr);
    EXPECT_EQ(champ->GetText(), u"http://+:80/"_s);
    champ->SetText(u"https://+:8443/velmo/"_s);
    outils::Touche(champ, Qt::Key_Return);
  });
  TypeToucheDeValidation touche = tvAucune;
  bool continuer = true;
  colonne->AppliquerProcedureEdition(0, frame_->ListeReservations->GetFixedRows() - 1, touche,
                                     continuer);
  ASSERT_EQ(Prefixes(), QStringList{u"https://+:8443/velmo/"_s});
  EXPECT_EQ(frame_->Reservations()[0].Sddl, u"D:(A;;GX;;;BU)"_s);
  EXPECT_EQ(messages_->Textes().value(0),
            u"Le préfixe d'URL https://+:8443/velmo/ est maintenant réservé"_s);
  EXPECT_EQ(frame_->ListeReservations->GetLigneSelectionnee(1), 1u);
  EXPECT_EQ(int(frame_->EdPortTcp->GetValue()), 8443);

  outils::PendantDialogue(u"DialogueDroits"_s, [](QDialog &d) {
    auto *comptes = outils::Enfant<QListWidget>(d, u"Comptes"_s);
    const auto trouves = comptes->findItems(u"Utilisateurs"_s, Qt::MatchExactly);
    ASSERT_EQ(trouves.size(), 1);
    comptes->setCurrentItem(trouves.first());
    outils::Enfant<QCheckBox>(d, u"Autoriser:Déléguer"_s)->click();
    d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
  });
  frame_->EditerDroitsReservation(0);
  ASSERT_EQ(frame_->Reservations().size(), 1u);
  EXPECT_EQ(frame_->Reservations()[0].Sddl, u"D:(A;;GA;;;BU)"_s)
      << "execute and write together are the reservation's all";
  EXPECT_TRUE(LireFichier(FichierHttpSys()).contains("D:(A;;GA;;;BU)"));

  messages_->Messages.clear();
  messages_->Reponse = 7;
  frame_->SupprimerReservation(0);
  EXPECT_EQ(Prefixes().size(), 1) << "refused: kept";
  messages_->Reponse = ResultatMessageOui;
  frame_->SupprimerReservation(0);
  EXPECT_TRUE(Prefixes().isEmpty());
  EXPECT_EQ(
      messages_->Textes(),
      (QStringList{u"Confirmez-vous la suppression de la réservation du préfixe d'URL "
                   u"https://+:8443/velmo/ ?"_s,
                   u"Confirmez-vous la suppression de la réservation du préfixe d'URL "
                   u"https://+:8443/velmo/ ?"_s,
                   u"La réservation du préfixe d'URL https://+:8443/velmo/ a été supprimée."_s}));
  EXPECT_FALSE(frame_->AdminHttp().PrefixeUrlDejaReserve(u"https://+:8443/velmo/"_s));
}

// A rights text of three lines makes its row three rows high; a prefix asked that is already
// reserved is selected, its HTTPS port ready for the bindings.
TEST_F(FrameConfigAdmin, HauteurDesLignesEtPrefixeDejaReserve) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ReserverUnEtTrois();
  TypeParamConfigAdminWindows p = Param(TousOnglets);
  p.UrlAReserver = u"https://+:9443/trois/"_s;
  p.FiltreReservations = u"/tro"_s;
  ASSERT_TRUE(Ouvrir(p));
  ASSERT_EQ(Prefixes(), (QStringList{u"https://+:9443/trois/"_s, u"http://+:81/un/"_s}));
  EXPECT_EQ(frame_->DroitsReservations()[0].count(u"\r\n"_s), 2);
  const int premiere = frame_->ListeReservations->GetFixedRows();
  const int hauteur = frame_->ListeReservations->GetDefaultRowHeight();
  EXPECT_EQ(frame_->ListeReservations->GetRowHeights(premiere), 3 * hauteur);
  EXPECT_EQ(frame_->ListeReservations->GetRowHeights(premiere + 1), hauteur);
  EXPECT_EQ(frame_->ListeReservations->GetLigneSelectionnee(1), 1u);
  EXPECT_EQ(int(frame_->EdPortTcp->GetValue()), 9443);
  EXPECT_TRUE(frame_->ReservationFiltree(0));
  EXPECT_FALSE(frame_->ReservationFiltree(1));
  // A dragged reservation shows its prefix (the drawn cells give the grid no text of their own).
  EXPECT_EQ(TitreGlisse(frame_->ListeReservations, 1), u"http://+:81/un/"_s);
  EXPECT_EQ(Prefixes().size(), 2) << "released inside the list: nothing deleted";
  EXPECT_EQ(messages_->Textes(),
            QStringList{u"Le préfixe d'URL https://+:9443/trois/ est déjà réservé."_s});
  EXPECT_TRUE(frame_->LabelExplicationReservations->GetCaption().contains(
      u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"/tro\"."_s));
  outils::Capturer(*fiche_->GetWidget(), u"config_admin_reservations"_s);
}

// The reservation list's columns share its width: every prefix and every line of rights is seen
// whole, where the columns left at their first 100 pixels cut them in a list eight times wider.
TEST_F(FrameConfigAdmin, LesColonnesDesReservationsMontrentLeursTextesEntiers) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ReserverUnEtTrois();
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  TQvSkinListe *l = frame_->ListeReservations;
  TVelmoListe *g = l->GetGrille();
  QStringList droits;
  for (const QString &d : frame_->DroitsReservations()) droits << d.split(u"\r\n"_s);
  ASSERT_GE(droits.size(), 4);
  const struct {
    const char *Colonne;
    int Rang;
    QStringList Textes;
  } cas[] = {{"prefix", 0, Prefixes()}, {"rights", 1, droits}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Colonne);
    for (const QString &t : c.Textes)
      EXPECT_GT(l->GetColWidths(c.Rang), MesurerTexte(g->GetFont(), t, g->GetCurrentPPI()).cx)
          << t.toStdString();
  }
  EXPECT_GE(l->GetLargeurTotaleColonnes(), l->GetClientWidth() * 9 / 10)
      << "the columns take the list's width";
}

// F5 gives every row the height of the rights it now shows: a row that took the place of a
// taller one gets the default height back, and a row that grew gets its own.
TEST_F(FrameConfigAdmin, LeRechargementRefaitLaHauteurDesLignes) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ReserverUnEtTrois();
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  ASSERT_EQ(Prefixes(), (QStringList{u"https://+:9443/trois/"_s, u"http://+:81/un/"_s}));
  {
    TAdminConfigHttp admin;
    admin.SupprimerReservation(TypeReservationUrl::Create(u"https://+:9443/trois/"_s, QString()));
    admin.CreerReservation(
        TypeReservationUrl::Create(u"http://+:82/deux/"_s, u"D:(A;;GX;;;WD)(A;;GX;;;BA)"_s));
  }
  EXPECT_TRUE(frame_->TraiterTouche(116, {}));
  ASSERT_EQ(Prefixes(), (QStringList{u"http://+:81/un/"_s, u"http://+:82/deux/"_s}));
  ASSERT_EQ(frame_->DroitsReservations()[1].count(u"\r\n"_s), 1);
  const int premiere = frame_->ListeReservations->GetFixedRows();
  const int hauteur = frame_->ListeReservations->GetDefaultRowHeight();
  EXPECT_EQ(frame_->ListeReservations->GetRowHeights(premiere), hauteur);
  EXPECT_EQ(frame_->ListeReservations->GetRowHeights(premiere + 1), 2 * hauteur);
}

// The creation row's caption "Réserver un nouveau préfixe d'URL" shows on its band: in the text
// colour on a light band (the list's own), and in the colour that stands out on a dark one (a
// bare grid's band is black unless its owner says otherwise, which hid a caption of the same
// colour).
TEST_F(FrameConfigAdmin, LaLigneDeCreationMontreSonLibelle) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  TVelmoListe *grille = frame_->ListeReservations->GetGrille();
  ASSERT_EQ(grille->GetLibelleCreationLong(), u"Réserver un nouveau préfixe d'URL"_s);
  const struct {
    const char *nom;
    TColor bande;
    bool texteClair;
  } cas[] = {{"bande de la liste", grille->GetCouleurLigneCreation(), false},
             {"bande noire", TColor(0), true},
             {"bande blanche", TColor(0xFFFFFF), false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    grille->SetCouleurLigneCreation(c.bande);
    grille->Repaint();
    const QImage image = grille->CopieSurface();
    const int creation = frame_->ListeReservations->GetFixedRows() - 1;
    const TRect ligne = grille->CellRect(0, creation, false);
    const int droite = grille->CellRect(grille->GetColCount() - 1, creation, false).Right;
    const QColor bande = image.pixelColor(ligne.Left + 1, ligne.Top + 1);
    // The glyphs' cores: far from the band, on the side of the caption's colour.
    int clairs = 0, sombres = 0;
    for (int y = ligne.Top + 1; y < ligne.Bottom - 1; ++y)
      for (int x = ligne.Left + 1; x < droite - 1; ++x) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.lightness() - bande.lightness()) < 120) continue;
        (p.lightness() > bande.lightness() ? clairs : sombres)++;
      }
    EXPECT_GT(c.texteClair ? clairs : sombres, 20) << "the caption is painted";
    EXPECT_EQ(c.texteClair ? sombres : clairs, 0);
  }
}

// Creating bindings from the chosen certificate: the one asked for, or none when the host is one
// the certificate cannot serve; deletion after the question.
TEST_F(FrameConfigAdmin, LiaisonsCreeesEtRefusees) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  CertificatServeur();
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  frame_->EdPortTcp->SetValue(8444);
  struct Cas {
    const char *nom;
    bool hote, v4, v6;
    QString nomHote;
    QString message;
    size_t liaisons;
  } const cas[] = {
      {"IPv6 seule", false, false, true, QString(), u"Liaison créée avec succès"_s, 1},
      {"hôte que le certificat ne sert pas", true, true, false, u"ailleurs.velmo.test"_s,
       u"Ce certificat ne peut pas être utilisé pour identifier l'hôte ailleurs.velmo.test."_s, 1},
      {"hôte vide", true, false, false, u"  "_s,
       u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un "
       u"certificat."_s,
       1},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    messages_->Messages.clear();
    frame_->cbHote->SetChecked(c.hote);
    frame_->edHote->SetText(c.nomHote);
    frame_->cbDefautIpV4->SetChecked(c.v4);
    frame_->cbDefautIpV6->SetChecked(c.v6);
    frame_->SurChangementTypesLiaisons();
    if (!c.nomHote.trimmed().isEmpty() || !c.hote) ChoisirPremierCertificat();
    frame_->BtnCreerLiaisonsClick();
    EXPECT_EQ(messages_->Textes(), QStringList{c.message});
    EXPECT_EQ(frame_->Liaisons().size(), c.liaisons);
  }
  EXPECT_EQ(frame_->BtnCreerLiaisons->GetCaption(), u"Créer la liaison ..."_s);
  ASSERT_EQ(frame_->Liaisons().size(), 1u);
  EXPECT_EQ(frame_->Liaisons()[0].StrPortTcp, u"8444"_s);
  EXPECT_TRUE(frame_->ListeLiaisonsSurAccederInfoFantome(0).contains(u":8444 ↔ "_s));

  frame_->Onglets->SetActivePage(frame_->OngletLiaisons);
  Tourner();
  // A dragged binding shows its address, its port and its certificate.
  const TypeLiaisonCertificat &liaison = frame_->Liaisons()[0];
  EXPECT_EQ(TitreGlisse(frame_->ListeLiaisons, 0),
            liaison.StrHote + u":8444 ↔ "_s + liaison.ObjetCertificat);
  EXPECT_EQ(frame_->Liaisons().size(), 1u);
  outils::Capturer(*fiche_->GetWidget(), u"config_admin_liaisons"_s);
  messages_->Messages.clear();
  frame_->SupprimerLiaison(0);
  EXPECT_TRUE(frame_->Liaisons().empty());
  ASSERT_EQ(messages_->Textes().size(), 2);
  EXPECT_TRUE(messages_->Textes()[1].startsWith(u"La liaison avec le certificat "_s));
}

// Bindings listed together, two in the personal store, one in another and one whose certificate
// is nowhere, each name the certificate of their own hash, as reading it alone does.
TEST_F(FrameConfigAdmin, ChaqueLiaisonNommeSonPropreCertificat) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  const struct {
    ComPtr<ICertificat> certificat;
    QString magasin;
  } cas[] = {
      {essais::Ajouter(u"MY"_s, true, essais::Pki().serveur), u"MY"_s},
      {essais::Ajouter(u"MY"_s, true, essais::Pki().client), QString()},
      {essais::Ajouter(u"ROOT"_s, true, essais::Pki().ca.Certificat()), u"ROOT"_s},
      {nullptr, u"MY"_s},
  };
  {
    TAdminConfigHttp admin;
    uint16_t port = 9001;
    for (const auto &c : cas) {
      TypeLiaisonCertificat l;
      auto *a = reinterpret_cast<SOCKADDR_IN *>(&l.MasqueReseau);
      a->sin_family = AF_INET;
      a->sin_port = qToBigEndian<uint16_t>(port++);
      if (c.certificat)
        c.certificat->GetEmpreinteSha1(l.Sha1Certificat);
      else
        l.Sha1Certificat.fill(0x5A);
      l.NomMagasin = c.magasin;
      admin.CreerLiaisonCertificat(l);
    }
  }
  ASSERT_TRUE(Ouvrir(Param(TousOnglets)));
  ASSERT_EQ(frame_->Liaisons().size(), std::size(cas));
  for (const TypeLiaisonCertificat &l : frame_->Liaisons()) {
    SCOPED_TRACE(l.StrPortTcp.toStdString());
    TypeLiaisonCertificat seule = l;
    seule.ObjetCertificat.clear();
    seule.MajChampsCalcules();
    EXPECT_EQ(l.ObjetCertificat, seule.ObjetCertificat);
    const auto &c = cas[l.StrPortTcp.toInt() - 9001];
    if (c.certificat)
      EXPECT_EQ(l.ObjetCertificat, c.certificat->GetNomSujet(CERT_SIMPLE_NAME_STR));
    else
      EXPECT_TRUE(l.ObjetCertificat.startsWith(u"Certificat introuvable"_s));
  }
}

// Closing is refused while the reserved HTTPS port has no valid binding, unless the user insists;
// refused, the bindings tab shows with the port.
TEST_F(FrameConfigAdmin, LaFermetureVerifieLesLiaisonsDuPortReserve) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  TypeParamConfigAdminWindows p = Param(TousOnglets);
  p.UrlAReserver = u"https://+:8555/velmo/"_s;
  ASSERT_TRUE(Ouvrir(p));
  frame_->EdPortTcp->SetValue(443);
  frame_->Onglets->SetActivePage(frame_->OngletServices);
  messages_->Messages.clear();
  messages_->Reponse = 7;
  EXPECT_FALSE(frame_->PeutFermer());
  ASSERT_EQ(messages_->Textes().size(), 1);
  EXPECT_TRUE(
      messages_->Textes()[0].endsWith(u"\r\nSouhaitez-vous malgré tout fermer cette fenêtre ?"_s));
  EXPECT_EQ(frame_->Onglets->GetActivePage(), frame_->OngletLiaisons);
  EXPECT_EQ(int(frame_->EdPortTcp->GetValue()), 8555);
  messages_->Reponse = ResultatMessageOui;
  EXPECT_TRUE(frame_->PeutFermer());
}

// Three stopped services started together when the second fails: the third is left alone; F5
// keeps the selection; the state cells are drawn in their state's colour.
TEST_F(FrameConfigAdmin, LesServicesLancesSArretentAuPremierEchec) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Installer(u"SvcA"_s, u"A"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"SvcB"_s, u"B"_s, u"echec"_s));
  ASSERT_TRUE(Installer(u"SvcC"_s, u"C"_s, u"pret"_s));
  ASSERT_TRUE(Ouvrir(Param({cawServices}), {u"SvcA"_s, u"SvcB"_s, u"SvcC"_s}));
  ASSERT_EQ(frame_->Services().size(), 3u);
  EXPECT_FALSE(frame_->OngletReservations->GetTabVisible());
  EXPECT_EQ(frame_->Onglets->GetActivePage(), frame_->OngletServices);
  EXPECT_GT(frame_->MenuServices->GetItems()->GetCount(), 0) << "the actions fill the menu";
  for (uint32_t i = 1; i <= 3; ++i) frame_->ListeServices->AjouterLigneSelection(i);
  frame_->ListeServicesSurSelection();
  EXPECT_EQ(frame_->EditExecutable->GetText(), u"3 services sélectionnés"_s);
  EXPECT_FALSE(frame_->EditExecutable->GetEnabled());
  frame_->ActionLancerService->Update();
  EXPECT_TRUE(frame_->ActionLancerService->GetEnabled());
  EXPECT_EQ(frame_->ActionLancerService->GetCaption(), u"Lancer les services"_s);
  frame_->ActionArreterService->Update();
  EXPECT_FALSE(frame_->ActionArreterService->GetEnabled());

  frame_->ActionLancerService->Execute();
  EXPECT_EQ(Status(u"SvcA"_s).dwCurrentState, 4u);
  EXPECT_EQ(Status(u"SvcB"_s).dwCurrentState, 1u);
  EXPECT_EQ(Status(u"SvcC"_s).dwCurrentState, 1u) << "untouched after the failure";
  EXPECT_EQ(messages_->Textes(),
            (QStringList{u"Voulez-vous vraiment démarrer les services ?"_s,
                         u"L'application associée au service Velmo - B est en cours de mise à "
                         u"jour.\r\n\r\nVeuillez patienter"_s}));
  EXPECT_EQ(frame_->ListeServices->GetNbLignesSelectionnees(), 3) << "kept by the reloads";

  frame_->ListeServices->ViderSelection();
  frame_->ListeServices->AjouterLigneSelection(3);
  frame_->ListeServicesSurSelection();
  EXPECT_TRUE(frame_->TraiterTouche(116, {}));
  ASSERT_EQ(frame_->ListeServices->GetNbLignesSelectionnees(), 1);
  EXPECT_EQ(frame_->ListeServices->GetLigneSelectionnee(1), 3u);
  EXPECT_EQ(frame_->EditExecutable->GetText(), frame_->Services()[2].Executable);
  EXPECT_EQ(frame_->LabelContenuDescription->GetCaption(), u"Description de SvcC"_s);
  frame_->ListeServices->ViderSelection();
  Tourner();

  // The state cells: running in green, stopped in red.
  TVelmoListe *grille = frame_->ListeServices->GetGrille();
  grille->Repaint();
  const QImage image = grille->GetWidget()->grab().toImage();
  const int premiere = frame_->ListeServices->GetFixedRows();
  // Whether the text of the state cell has pixels of that hue (the glyphs' edges are blended
  // with the background, their cores are not).
  auto contient = [&](int ALigne, TColor ACouleur) {
    const TRect r = grille->CellRect(2, premiere + ALigne, false);
    const bool vert = ACouleur == clGreen;
    const qreal echelle = image.devicePixelRatio();
    for (int y = int(r.Top * echelle); y < int(r.Bottom * echelle) && y < image.height(); ++y)
      for (int x = int(r.Left * echelle); x < int(r.Right * echelle) && x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int principal = vert ? c.green() : c.red();
        const int autre = vert ? std::max(c.red(), c.blue()) : std::max(c.green(), c.blue());
        if (principal >= 100 && principal - autre >= 80) return true;
      }
    return false;
  };
  EXPECT_TRUE(contient(0, clGreen)) << "A running";
  EXPECT_FALSE(contient(0, clRed));
  EXPECT_TRUE(contient(1, clRed)) << "B stopped";
  EXPECT_TRUE(contient(2, clRed)) << "C stopped";
  outils::Capturer(*fiche_->GetWidget(), u"config_admin_services"_s);
}

TEST(CouleurEtatService, UneCouleurParEtat) {
  const TColor orange = TColor(RGB(255, 128, 0));
  const struct {
    DWORD etat;
    TColor couleur;
  } cas[] = {{0, clNone}, {1, clRed},  {2, clGreen}, {3, orange}, {4, clGreen},
             {5, orange}, {6, orange}, {7, clRed},   {8, clNone}};
  for (const auto &c : cas) EXPECT_EQ(CouleurEtatService(c.etat, clNone), c.couleur) << c.etat;
}

// The certificates tab at 96, 144 and 192 DPI: each group's title (a whole sentence) fits its
// group with the frame's gaps on both sides, the two groups stand one above the other and above
// the bindings list, and each group's controls lie inside it, under its title.
TEST_F(FrameConfigAdmin, LesGroupesDesLiaisonsTiennentLeurTitreATousLesDpi) {
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    auto fiche = std::make_unique<TForm>(nullptr);
    fiche->SetClientWidth(884);
    fiche->SetClientHeight(562);
    auto *frame = CreerSkinFrame<TFrameConfigAdminWindows>(fiche.get());
    frame->SetParent(fiche.get());
    frame->SetAlign(alClient);
    frame->Onglets->SetActivePage(frame->OngletLiaisons);
    fiche->ChangeScale(dpi, 96);
    TQvGroupBox *groupes[] = {frame->GroupBoxCreation, frame->GroupBoxImport};
    for (TQvGroupBox *g : groupes) {
      SCOPED_TRACE(g->GetCaption().toStdString());
      const int titre = CalculerTexteEcran(*g->GetFont(), g->GetCaption(), Rect(0, 0, 0, 0),
                                           DT_SINGLELINE | DT_NOPREFIX)
                            .Width();
      EXPECT_LE(titre + MulDiv(2 * 8, dpi, 96), g->GetWidth());
      EXPECT_LE(g->GetLeft() + g->GetWidth(), frame->OngletLiaisons->GetClientWidth());
      for (int i = 0; i < g->GetControlCount(); ++i) {
        const TControl *c = g->GetControls(i);
        EXPECT_LE(c->GetLeft() + c->GetWidth(), g->GetClientWidth());
        EXPECT_LE(c->GetTop() + c->GetHeight(), g->GetHeight());
      }
    }
    EXPECT_LE(frame->GroupBoxCreation->GetTop() + frame->GroupBoxCreation->GetHeight(),
              frame->GroupBoxImport->GetTop());
    EXPECT_LE(frame->GroupBoxImport->GetTop() + frame->GroupBoxImport->GetHeight(),
              frame->ListeLiaisons->GetTop());
    EXPECT_GE(frame->ListeLiaisons->GetHeight(), MulDiv(120, dpi, 96));
  }
}

// The in-process host: the parameter's title as caption, F5 through the form's key preview
// reloads the frame, and the frame's closing check answers the close query.
TEST_F(FrameConfigAdmin, LaFicheSkinneeRelaieF5EtLaFermeture) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  TFicheConfigAdminWindowsSkinnee fiche(nullptr);
  TypeParamConfigAdminWindows p = Param(TousOnglets);
  p.Titre = u"Configuration du serveur"_s;
  p.UrlAReserver = u"https://+:8666/velmo/"_s;
  attente_ = CreerInterface<IAttente, TAttenteServices>(horloge_, QStringList());
  ASSERT_TRUE(fiche.Configurer(p, nullptr, attente_));
  EXPECT_EQ(fiche.GetCaption(), u"Configuration du serveur"_s);
  EXPECT_TRUE(fiche.GetKeyPreview());
  EXPECT_EQ(fiche.GetConstraints().GetMinWidth(), 900);
  EXPECT_EQ(fiche.GetConstraints().GetMinHeight(), 400);
  TFrameConfigAdminWindows *frame = fiche.GetFrame();
  ASSERT_EQ(frame->Reservations().size(), 1u);
  TAdminConfigHttp().CreerReservation(
      TypeReservationUrl::Create(u"http://+:8667/autre/"_s, u"D:(A;;GX;;;WD)"_s));
  Word touche = 116;
  ASSERT_TRUE(fiche.OnKeyDown);
  fiche.OnKeyDown(&fiche, touche, {});
  EXPECT_EQ(touche, 0) << "used by the frame";
  EXPECT_EQ(frame->Reservations().size(), 2u) << "reloaded";
  messages_->Reponse = 7;
  EXPECT_FALSE(fiche.CloseQuery()) << "no binding on the reserved HTTPS port";
  messages_->Reponse = ResultatMessageOui;
  EXPECT_TRUE(fiche.CloseQuery());
}

// The elevated application's main form ends the application on the stop request another
// instance sends.
TEST_F(FrameConfigAdmin, LaFicheSimpleSArreteSurDemande) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  auto *fiche = new TFicheConfigAdminWindows(nullptr);
  const std::unique_ptr<TFicheConfigAdminWindows> garde(fiche);
  ASSERT_NE(fiche->GetMessageArret(), 0u);
  attente_ = CreerInterface<IAttente, TAttenteServices>(horloge_, QStringList());
  EXPECT_FALSE(fiche->Configurer(Param({}), nullptr, attente_)) << "nothing to show";
  EXPECT_FALSE(app.GetTerminated());
  PostMessage(fiche->GetHandle(), fiche->GetMessageArret(), 0, 0);
  EXPECT_TRUE(TournerJusqua([&] { return app.GetTerminated(); }));
}

// Both host forms take the request's title; a request without one (the copy of the HTTP
// settings, the tool started without a parameter) names the tool and the application, never the
// executable's file name the toolkit shows for an empty title.
TEST_F(FrameConfigAdmin, SansTitreLesFichesNommentLOutilEtLApplication) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  attente_ = CreerInterface<IAttente, TAttenteServices>(horloge_, QStringList());
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  const struct {
    const char *nom;
    QString titre;
    bool information;
    QString attendu;
  } cas[] = {
      {"titre donné", u"Gestion des services Windows"_s, true, u"Gestion des services Windows"_s},
      {"sans titre", QString(), true, u"Administration - Console hébergement Orlance"_s},
      {"titre blanc", u"  "_s, true, u"Administration - Console hébergement Orlance"_s},
      {"sans titre ni application", QString(), false, u"Administration"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    if (c.information)
      services.Ajouter<IInformationApplication>(
          CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                                  false, FRANCE));
    TypeParamConfigAdminWindows p = Param({});
    p.Titre = c.titre;
    auto simple = std::make_unique<TFicheConfigAdminWindows>(nullptr);
    auto skinnee = std::make_unique<TFicheConfigAdminWindowsSkinnee>(nullptr);
    simple->Configurer(p, nullptr, attente_);
    skinnee->Configurer(p, nullptr, attente_);
    for (TCustomForm *f :
         {static_cast<TCustomForm *>(simple.get()), static_cast<TCustomForm *>(skinnee.get())}) {
      f->Show();
      EXPECT_EQ(f->GetCaption(), c.attendu);
      EXPECT_EQ(f->GetWidget()->windowHandle()->title(), c.attendu) << "the window's own title";
      f->Hide();
    }
    services.SupprimerExtension(IInformationApplication::IID);
  }
}

namespace {
const QString ConsultationSeule =
    u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les "
    u"consulter."_s;

// The launch with the wait registered and a recording pkexec first on PATH, which writes its
// arguments one a line and ends with the code it was made with.
class LancementConfigAdmin : public FrameConfigAdmin {
 protected:
  explicit LancementConfigAdmin(bool AEleve = false) : FrameConfigAdmin(AEleve) {
    attente_ = CreerInterface<IAttente, TAttenteServices>(horloge_, QStringList());
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(attente_);
  }
  ~LancementConfigAdmin() override {
    auto &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
    d.SupprimerExtension(IAttente::IID);
    d.SupprimerExtension(IClientSvcMaj::IID);
    NoterEntree(Qt::NoModifier, Qt::NoButton, QPoint());
  }
  // Negative: none anywhere on PATH.
  void Pkexec(int ACode) {
    variableChemin_.Changer(ACode < 0 ? dossierPkexec_.toLocal8Bit()
                                      : dossierPkexec_.toLocal8Bit() + ':' + chemin_);
    if (ACode < 0) return;
    QFile f(dossierPkexec_ + u"/pkexec"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
            appel_.toLocal8Bit() + "'\nexit " + QByteArray::number(ACode) + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // The recorded command line; empty when pkexec was not run.
  QStringList Appel() const {
    const QByteArray b = LireFichier(appel_);
    return b.isEmpty() ? QStringList() : QString::fromUtf8(b).split(u'\n', Qt::SkipEmptyParts);
  }
  // The text the elevated copy was given (after "CONFIG_ADMIN_WINDOWS").
  QString TexteTransmis() const {
    const QStringList a = Appel();
    const qsizetype i = a.indexOf(u"CONFIG_ADMIN_WINDOWS"_s);
    return i > 0 && i + 1 < a.size() ? a[i + 1] : QString();
  }

  QByteArray chemin_ = qgetenv("PATH");
  QString dossierPkexec_ = testenv::NouveauDossier(u"pkexec"_s);
  QString appel_ = dossierPkexec_ + u"/appel"_s;
  testenv::TVariableEnvironnement variableChemin_{"PATH",
                                                  dossierPkexec_.toLocal8Bit() + ':' + chemin_};
};

class LancementConfigAdminEleve : public LancementConfigAdmin {
 protected:
  LancementConfigAdminEleve() : LancementConfigAdmin(true) {}
};

}  // namespace

// Without elevation the program runs itself again under pkexec, handing over the display (never
// the stand-ins' roots, which the user chooses), and the parameter's text as the second argument;
// the start request carries the caller's update-client flag. Nothing opens here.
TEST_F(LancementConfigAdmin, LaCopieEleveeRecoitLeTexteEtRienNOuvreIci) {
  Pkexec(0);
  {
    const testenv::TVariableEnvironnement affichage("XAUTHORITY", "/tmp/velmo-xauthority");
    const testenv::TVariableEnvironnement racine("VELMO_RACINE_ESSAI", "/tmp/racine essai");
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(
        CreerInterface<IClientSvcMaj, TClientSvcMajInerte>());
    DemarrerServiceWindows(u"MajVelmoService"_s, false, false);
    Tourner();
  }
  const QStringList appel = Appel();
  ASSERT_FALSE(appel.isEmpty());
  EXPECT_TRUE(appel.first().endsWith(u"/env"_s)) << appel.first().toStdString();
  EXPECT_TRUE(appel.contains(u"XAUTHORITY=/tmp/velmo-xauthority"_s))
      << appel.join(u'|').toStdString();
  EXPECT_TRUE(appel.filter(u"VELMO_RACINE_ESSAI"_s).isEmpty()) << appel.join(u'|').toStdString();
  const qsizetype i = appel.indexOf(u"CONFIG_ADMIN_WINDOWS"_s);
  ASSERT_GT(i, 0);
  EXPECT_EQ(appel[i - 1], CheminModule());
  EXPECT_EQ(i + 2, appel.size()) << "the text is one argument";
  EXPECT_EQ(TexteTransmis(),
            u"CAW3;0;0;00;Gestion des services Windows;-1;;0;;;;GASW_Demarrage;;MajVelmoService;"
            u";;;;;;"_s);
  EXPECT_TRUE(messages_->Textes().isEmpty()) << messages_->Textes().join(u'|').toStdString();
}

// Exactly Ctrl and Shift held: both tabs, even for a request that shows none.
TEST_F(LancementConfigAdmin, CtrlMajMontreLesDeuxOnglets) {
  Pkexec(0);
  const struct {
    Qt::KeyboardModifiers touches;
    QString affichages;
  } cas[] = {{Qt::ControlModifier | Qt::ShiftModifier, u"03"_s},
             {Qt::ControlModifier, u"00"_s},
             {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, u"00"_s}};
  for (const auto &c : cas) {
    NoterEntree(c.touches, Qt::NoButton, QPoint());
    LancerConfigAdminWindows(nullptr, TypeParamConfigAdminWindows(), nullptr);
    EXPECT_EQ(TexteTransmis().section(u';', 3, 3), c.affichages) << int(c.touches);
  }
}

// A refused elevation (pkexec dismissed, not granted, or absent) opens the tool here, where
// the frame says it can only show.
TEST_F(LancementConfigAdmin, UneElevationRefuseeOuvreLOutilIci) {
  for (const int code : {126, 127, -1}) {
    QFile::remove(dossierPkexec_ + u"/pkexec"_s);
    QFile::remove(appel_);
    messages_->Messages.clear();
    Pkexec(code);
    TypeParamConfigAdminWindows p;
    p.UrlAReserver = u"http://+:8124/velmo/"_s;
    LancerConfigAdminWindows(nullptr, p, nullptr);
    EXPECT_EQ(Appel().isEmpty(), code < 0) << code;
    EXPECT_EQ(messages_->Textes(), QStringList{ConsultationSeule}) << code;
  }
}

// The text format has no escape for a double quote: such a parameter would split the elevated
// copy's command line, so it is refused before anything starts. A creation without a program
// is refused the same way.
TEST_F(LancementConfigAdmin, UneDemandeIllisibleNeLanceRien) {
  Pkexec(0);
  const auto creation = CreerInterface<IParametresServicesNT, TParametresServiceNTStd>(
      nullptr, u"Serveur X"_s, u"SrvX"_s, u"Desc"_s, QString(), QString(), QStringList(),
      TypeLoginChiffre(), TypeMotDePasseChiffre());
  const struct {
    std::function<void()> demande;
    QString erreur;
  } cas[] = {
      {[] {
         TypeParamConfigAdminWindows p;
         p.Titre = u"Le \"serveur\""_s;
         LancerConfigAdminWindows(nullptr, p, nullptr);
       },
       u"Paramètre incorrect"_s},
      {[] {
         TypeParamConfigAdminWindows p;
         p.ServiceWindows.Executable = u"/opt/velmo/srv \"x\""_s;
         LancerConfigAdminWindows(nullptr, p, nullptr);
       },
       u"Paramètre incorrect"_s},
      {[&] {
         DemanderActionServiceWindows(GASW_CreationDemarrage, creation, u"Velmo"_s, false, false);
       },
       u"Chemin de l'exécutable du service Windows non renseigné"_s},
  };
  for (const auto &c : cas) {
    try {
      c.demande();
      ADD_FAILURE() << "accepted";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), c.erreur);
    }
    EXPECT_TRUE(Appel().isEmpty()) << c.erreur.toStdString();
  }
  EXPECT_TRUE(messages_->Textes().isEmpty());
}

// A creation request carries the service's description, not its account.
TEST(ParametreActionServiceWindows, LaCreationDecritLeServiceSansSonCompte) {
  const auto parametres = CreerInterface<IParametresServicesNT, TParametresServiceNTStd>(
      nullptr, u"Serveur X"_s, u"SrvX"_s, u"Desc"_s, u"C:\\P\\srv.exe"_s, u"-port 443"_s,
      QStringList{u"RpcSs"_s, u"Tcpip"_s}, TypeLoginChiffre(u"compte"_s),
      TypeMotDePasseChiffre(u"secret"_s));
  const TypeParamConfigAdminWindows p =
      ParametreActionServiceWindows(GASW_CreationDemarrage, parametres, u"Serveur"_s, false, true);
  EXPECT_EQ(
      QString(p),
      u"CAW3;0;-1;00;Gestion des services Windows;0;;0;;;;GASW_CreationDemarrage;Serveur;SrvX;"
      u"Serveur X;Desc;C:\\\\P\\\\srv.exe;-port 443;;RpcSs\\;Tcpip\\;;"_s);
  EXPECT_FALSE(QString(p).contains(u"compte"_s));
}

// An administrator never starts a second process: the tool runs here at once. A start says
// nothing when it succeeds (the service already running or started); a failed one explains
// itself, and asks to retry later unless silent.
TEST_F(LancementConfigAdminEleve, LeServiceEstDemarreIciSansSecondProcessus) {
  Pkexec(0);
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  remplacementHorloge_.emplace(horloge_);
  attente_ =
      CreerInterface<IAttente, TAttenteServices>(horloge_, QStringList{u"SrvD"_s, u"SrvE"_s});
  auto &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  d.SupprimerExtension(IAttente::IID);
  d.Ajouter(attente_);
  ASSERT_TRUE(Installer(u"SrvD"_s, u"Demarrage"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"SrvE"_s, u"Echec"_s, u"echec"_s));
  const QString renouveler = u"Veuillez renouveler l'opération plus tard."_s;
  const struct {
    QString service;
    bool silencieux;
    DWORD etat;
    int messages;
    bool renouveler;
  } cas[] = {{u"SrvD"_s, false, 4, 0, false},  // stopped, started
             {u"SrvD"_s, false, 4, 0, false},  // already running
             {u"SrvE"_s, false, 1, 2, true},
             {u"SrvE"_s, true, 1, 1, false}};
  for (const auto &c : cas) {
    messages_->Messages.clear();
    DemarrerServiceWindows(c.service, c.silencieux, false);
    Tourner();
    EXPECT_EQ(Status(c.service).dwCurrentState, c.etat) << c.service.toStdString();
    EXPECT_EQ(messages_->Textes().size(), c.messages)
        << messages_->Textes().join(u'|').toStdString();
    EXPECT_EQ(messages_->Textes().contains(renouveler), c.renouveler)
        << messages_->Textes().join(u'|').toStdString();
  }
  EXPECT_TRUE(Appel().isEmpty()) << "no second process";
}

// Where no second process runs, exactly Ctrl and Shift held open the tool here with both tabs,
// even for a request that shows none; without them that request opens no window.
TEST_F(LancementConfigAdminEleve, CtrlMajOuvreLOutilIciAvecLesDeuxOnglets) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  const struct {
    Qt::KeyboardModifiers touches;
    bool fiche;
  } cas[] = {{Qt::ControlModifier | Qt::ShiftModifier, true}, {Qt::ControlModifier, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(int(c.touches));
    NoterEntree(c.touches, Qt::NoButton, QPoint());
    bool vue = false, reservations = false, liaisons = false, services = false;
    outils::PendantBoucle([&] {
      auto *f = dynamic_cast<TFicheConfigAdminWindowsSkinnee *>(Screen().GetActiveForm());
      if (!f) return;
      vue = true;
      TFrameConfigAdminWindows *frame = f->GetFrame();
      reservations = frame->OngletReservations->GetTabVisible();
      liaisons = frame->OngletLiaisons->GetTabVisible();
      services = frame->OngletServices->GetTabVisible();
      f->SetModalResult(mrCancel);
    });
    LancerConfigAdminWindows(nullptr, TypeParamConfigAdminWindows(), nullptr);
    Tourner();
    EXPECT_EQ(vue, c.fiche);
    EXPECT_EQ(reservations, c.fiche);
    EXPECT_EQ(liaisons, c.fiche);
    EXPECT_EQ(services, c.fiche);
  }
  EXPECT_TRUE(Appel().isEmpty()) << "no second process";
  EXPECT_TRUE(messages_->Textes().isEmpty()) << messages_->Textes().join(u'|').toStdString();
}
