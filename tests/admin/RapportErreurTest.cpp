// Error reports against the maker's simulator on 127.0.0.1: the dialog's two ways out and the
// memo's comment, the document as the endpoint receives it (node by node, summer and winter
// offsets), the repeat text, the product fields left out, the code address, the classes of
// exceptions, the endpoint's failures that change nothing visible, the services freed once
// collected, and the document that always parses whatever its texts hold.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include "admin/memo/SaisirMemo.h"
#include "admin/rapports/AdresseCode.h"
#include "admin/rapports/DocumentRapportErreur.h"
#include "admin/rapports/GestionRapportErreur.h"
#include "admin/rapports/ServiceRapportErreur.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/messages/QvMessagesNCheckBox.h"
#include "core/application/I_MessageSimple.h"
#include "core/application/ServiceVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/QvTickCount.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "platform/base/Horloge.h"
#include "platform/base/RacineMachine.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/xml/Dom.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"
#include "tests/support/GestionMessageEnregistree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/fabricant/SimulateurFabricantTest.h"
#include "tools/fabricant/SimulateurFabricant.h"

namespace rapport_erreur_test {

using namespace Qt::StringLiterals;

// 2024-07-15 10:20:30.456 UTC and 2024-01-15 10:20:30.456 UTC, in milliseconds since 1601.
constexpr int64_t EteMs = 13365512430456;
// Exactly 182 days before EteMs, at the same UTC time. In Europe/Paris the two fall on either side
// of a clock change: 11:20:30 at +01:00 for this one, 12:20:30 at +02:00 for the other.
constexpr int64_t HiverMs = 13349787630456;

// A simple-message handler that keeps what it shows.
using testmessages::TGestionMessageEnregistree;

// The test's information with a product code and an application kind of its choice.
class TInformationRapport final : public bancsessions::TInformationTest {
 public:
  // Both values are free so that a test can pass an empty code or GAI_Indefini and see which
  // attribute the report then leaves out.
  TInformationRapport(QString ACode, TypeGenreApplicationVelmo AGenre)
      : code_(std::move(ACode)), genre_(AGenre) {}
  QString GetCodeProduit() override { return code_; }
  TypeGenreApplicationVelmo GetGenreApplication() override { return genre_; }

 private:
  QString code_;
  TypeGenreApplicationVelmo genre_;
};

// A listener that adds to the report what is on display. The text under CleAffichageCourant is the
// one expected in the document; the second entry accompanies it to show that another key doesn't
// disturb it.
class TFournisseurEssai final : public TObjetInterfacable,
                                public IFournisseurInformationsRapportErreur {
  INTERFACES_OBJET(TFournisseurEssai, TObjetInterfacable, IFournisseurInformationsRapportErreur);

 public:
  TFournisseurEssai() : TObjetInterfacable(true) {}
  void AjouterInformations(TInformationsRapportErreur &AInformations) override {
    AInformations[CleAffichageCourant] = u"Fiche des élèves"_s;
    AInformations[u"Autre"_s] = u"ignorée"_s;
  }
};

// The simulator of the test program.
simfabricant::TSimulateurFabricant &Simulateur() {
  return testfabricant::SimulateurDuProgramme();
}

// The reports the simulator kept, each one's bytes.
QList<QByteArray> RapportsRecus() {
  // The simulator answers with a JSON array whose entries hold the body in base64. Decoding gives
  // back the exact bytes, so a test can look at the XML declaration as well as at the parsed
  // content. With no report the list is empty.
  QList<QByteArray> r;
  for (const QJsonValue &v : QJsonDocument::fromJson(Simulateur().Rapports()).array())
    r << QByteArray::fromBase64(v.toObject().value(u"Corps"_s).toString().toLatin1());
  return r;
}

// The text of the element at that path of a received report ("" for an element without text).
QString Texte(const QByteArray &ARapport, const QString &AChemin) {
  // A missing node fails the test and also returns "(absent)", so it can't pass for an element
  // that is present but empty, which several tests expect.
  const TDomNode n = TDomDocument::ChargerOctets(ARapport).SelectNode(AChemin);
  EXPECT_FALSE(n.EstNul()) << AChemin.toStdString();
  return n.EstNul() ? u"(absent)"_s : n.Text();
}

// Each element's path and each attribute's "@name=value", in document order.
QStringList Noeuds(const TDomNode &ANoeud, const QString &AChemin = QString()) {
  // Walks depth first: an element's path, its attributes, then its children by recursion.
  // Comparing the list therefore checks nesting, order and repetition together. Siblings of the
  // same name give equal lines, which is why the four Numero elements appear as the same path four
  // times.
  QStringList r;
  for (const TDomNode &n : ANoeud.ChildNodes()) {
    if (n.NodeType() != TTypeNoeudDom::Element) continue;
    const QString chemin = AChemin + u'/' + n.NodeName();
    r << chemin;
    for (const TDomNode &a : n.Attributes())
      r << chemin + u"@"_s + a.NodeName() + u'=' + a.NodeValue();
    r << Noeuds(n, chemin);
  }
  return r;
}

// A test here calls Gestion to create the manager, sends a report either directly or through
// Traiter, waits with AttendreFinEnvois, then reads what arrived with RapportsRecus. Reading
// before waiting would depend on how fast the request went.
class RapportErreur : public outils::TestFiches {
 protected:
  void SetUp() override {
    // The tests also count on this call to empty the reports kept so far: each case replaces the
    // scenario and then counts from zero.
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    TypeOptionsCommunProduits options = OptionsCommunProduitsParDefaut;
    options.RapportErreurTest.urlactive = true;
    options.RapportErreurTest.url = Simulateur().UrlRapportErreur();
    // Kept in a member because the replacement has to last for the whole test and not just for
    // SetUp. Some tests install another one over it for a single case.
    options_ = std::make_unique<TRemplacementOptionsCommunProduits>(options);
    // The fixture keeps its own pointer to the handler it puts on the stack below, which lets a
    // test read the messages afterwards.
    messages_ = ComPtr<TGestionMessageEnregistree>(Creer<TGestionMessageEnregistree>());
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Ajouter<IPileGestionMessageSimple>(
            CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
                ComPtr<IGestionMessageSimple>(messages_.get())));
    sessions_ = bancsessions::NouveauServiceSessions();
  }
  void TearDown() override {
    // Waits before anything is taken down: a report still alive would count in the next test, and
    // could still reach the simulator there.
    EXPECT_TRUE(AttendreFinEnvois());
    // The manager is released while the message stack is still registered, so it can't outlive the
    // handler it shows simple messages through.
    gestion_ = nullptr;
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }

  // Builds a new manager and returns a reference to it. gestion_ owns the object, so a reference
  // from an earlier call must not be used after this one.
  TGestionRapportErreurAppGraphique &Gestion(
      const std::vector<TClasseException> &AIgnorees = {},
      const std::vector<TClasseException> &AMessageSeul = {},
      const ComPtr<IInformationApplication> &AInformation = nullptr) {
    // The old manager goes before the new one is built. A manager sets app.OnException when
    // created and clears it when destroyed, so the opposite order could leave the application
    // without a handler.
    gestion_ = nullptr;
    auto *g = Creer<TGestionRapportErreurAppGraphique>(
        AInformation ? AInformation
                     : CreerInterface<IInformationApplication, bancsessions::TInformationTest>(),
        sessions_, AIgnorees, AMessageSeul);
    gestion_ = ComPtr<IGestionRapportErreur>(g);
    return *g;
  }

  // Every report collected and freed: the idle turn runs until none is alive. The bound only
  // ends a fault: a loaded machine may take seconds per sanitized TLS request.
  bool AttendreFinEnvois() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Gives the loop an event every 20 ms, so that a TraiterMessage waiting for one returns and
    // both the count and the deadline are looked at again.
    QTimer reveil;
    reveil.start(20);
    for (;;) {
      // The idle turn comes before the count, so a service that has finished is collected and
      // noticed in the same round. With nothing in flight the first round already returns true.
      TServicesApplication::Invoquer(dsiIdle);
      if (TServiceRapportErreur::NombreVivants() == 0) return true;
      if (std::chrono::steady_clock::now() > fin) return false;
      app.TraiterMessage(nullptr);
    }
  }

  // What the dialog showed, and what the memo asked.
  struct TVu {
    // Both stay false when the expected form never came up, and the texts then stay empty. Tests
    // use this to tell that an exception showed no dialog, or that the dialog closed without a
    // memo.
    bool Dialogue = false, Memo = false;
    QString Caption, Titre, Texte, CaptionMemo, LibelleMemo, Indication;
    bool MemoRetourLigne = false;
  };
  // Fermer leaves without sending. The two others go through the memo, and cancelling it doesn't
  // cancel the report: it still leaves, with an empty comment.
  enum class TSortie { Fermer, EnvoyerEtValider, EnvoyerEtAnnuler };

  // E through the manager as the application's handler; the dialog's way out, the memo typed.
  TVu Traiter(const std::exception &E, TSortie ASortie, const QString &AFrappe = QString(),
              std::function<void()> APendantDialogue = nullptr) {
    TVu vu;
    // The step is queued before the exception is handled, because the handler call below doesn't
    // return until the dialog has closed. The dialog step queues a second one for the memo in the
    // same way, so the two windows are driven from inside one another.
    outils::PendantBoucle([&] {
      auto *b = dynamic_cast<TQvInformationNCheckBox *>(Screen().GetActiveForm());
      // Another form, or none, means the exception brought up no report dialog; vu keeps its
      // initial values.
      if (!b) return;
      vu.Dialogue = true;
      vu.Caption = b->GetCaption();
      vu.Titre = b->NCheckBox().GetTitreMessage();
      vu.Texte = b->NCheckBox().GetTexteMessage();
      // Runs while the dialog is open and its exception is still the current one, before either
      // button is pressed.
      if (APendantDialogue) APendantDialogue();
      if (ASortie == TSortie::Fermer) {
        b->GetBouton(QvBFermer)->Click();
        return;
      }
      // Queued before the report button is clicked, because the memo has to be filled in and
      // closed while that click is still being handled.
      outils::PendantBoucle([&] {
        auto *f = dynamic_cast<TFicheMemo *>(Screen().GetActiveForm());
        if (!f) return;
        vu.Memo = true;
        vu.CaptionMemo = f->GetCaption();
        vu.LibelleMemo = f->LabelMemo->GetCaption();
        vu.Indication = f->LabelRetourALaLigne->GetCaption();
        vu.MemoRetourLigne = f->FEntreeRetourLigne;
        for (QChar c : AFrappe) {
          // The last branch handles letters only: 'b' becomes 'B', one past 'A', hence Key_A + 1,
          // which is Key_B. A digit or a space in AFrappe would produce an unrelated key, so a new
          // character needs its own branch.
          const int cle = c == u'\r'   ? Qt::Key_Return
                          : c == u'<'  ? Qt::Key_Less
                          : c == u'>'  ? Qt::Key_Greater
                          : c == u'\'' ? Qt::Key_Apostrophe
                                       : Qt::Key_A + (c.toUpper().unicode() - u'A');
          // Return is sent without text, so a line break in the comment can come only from the way
          // the memo handles the key.
          outils::Touche(f, cle, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
        }
        (ASortie == TSortie::EnvoyerEtValider ? f->BtnValider : f->BtnAnnule)->Click();
      });
      b->GetBouton(QvBRappErr)->Click();
    });
    // This is the handler a manager installs, so Gestion must have been called before Traiter.
    app.OnException(E);
    // The step has run, or finds no dialog now.
    app.ProcessMessages();
    return vu;
  }

  // Held by pointer because it can be built only in SetUp, once the simulator's address is known.
  std::unique_ptr<TRemplacementOptionsCommunProduits> options_;
  ComPtr<TGestionMessageEnregistree> messages_;
  // A test that installs a clock takes this one: the sessions' configuration thread, which
  // outlives each case, may still be waiting on it when a case ends, so it must outlive them.
  THorlogeManuelle horlogeCas_;
  // One service for the whole test, while managers come and go through Gestion. Members are
  // destroyed in reverse order, so it goes before horlogeCas_, declared above it; keep that order.
  ComPtr<ISessionsClientsHttp> sessions_;
  ComPtr<IGestionRapportErreur> gestion_;
};

// The comment loses its markup characters, each replaced by one blank: a<b>'c arrives as "a b  c",
// with two blanks where > and ' stood side by side. A typed Return arrives as a carriage return
// and a line feed.
TEST_F(RapportErreur, LesSortiesDuDialogueEtLeCommentaireDuMemo) {
  struct {
    const char *Nom;
    TSortie Sortie;
    QString Frappe;
    int Rapports;
    QString Commentaire;
  } cas[] = {
      {"fermer", TSortie::Fermer, u"abc"_s, 0, {}},
      {"mémo validé", TSortie::EnvoyerEtValider, u"a<b>'c"_s, 1, u"a b  c"_s},
      {"entrée passe à la ligne", TSortie::EnvoyerEtValider, u"ab\rc"_s, 1, u"ab\r\nc"_s},
      {"mémo annulé", TSortie::EnvoyerEtAnnuler, u"abc"_s, 1, {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    TGestionRapportErreurAppGraphique &g = Gestion();
    const TVu vu = Traiter(Exception(u"Disque plein"_s), c.Sortie, c.Frappe);
    EXPECT_TRUE(vu.Dialogue);
    EXPECT_TRUE(vu.Caption.startsWith(u"Information - "_s)) << vu.Caption.toStdString();
    EXPECT_EQ(vu.Titre, u"Une erreur est survenue"_s);
    EXPECT_EQ(vu.Texte, u"Disque plein"_s);
    EXPECT_EQ(vu.Memo, c.Sortie != TSortie::Fermer);
    if (vu.Memo) {
      EXPECT_EQ(vu.CaptionMemo, u"Envoi du rapport d'erreur"_s);
      EXPECT_EQ(vu.LibelleMemo, u"Complément d'informations"_s);
      EXPECT_TRUE(vu.Indication.startsWith(u"Merci de saisir ici les circonstances"_s));
      EXPECT_TRUE(vu.MemoRetourLigne);
    }
    // Cleared once the dialog is gone, whatever the way out.
    EXPECT_EQ(g.GetExceptionCourante(), nullptr);
    EXPECT_EQ(g.GetDateErreur(), 0);
    // "Fermer" started nothing: no report is alive, and the simulator heard nothing.
    if (c.Rapports == 0) {
      // Checked before the wait below, which would collect a report started by mistake and so hide
      // it.
      EXPECT_EQ(TServiceRapportErreur::NombreVivants(), 0);
    }
    ASSERT_TRUE(AttendreFinEnvois());
    const QList<QByteArray> recus = RapportsRecus();
    ASSERT_EQ(recus.size(), c.Rapports);
    if (c.Rapports == 0) {
      EXPECT_EQ(Simulateur().Journal(), "[]");
      continue;
    }
    EXPECT_EQ(Texte(recus[0], u"/RapportErreur/Commentaire"_s), c.Commentaire);
    EXPECT_EQ(Texte(recus[0], u"/RapportErreur/CauseTechnique"_s), u"Disque plein"_s);
    // Read from the simulator's own entry, since RapportsRecus keeps only the bodies.
    const QJsonObject entree = QJsonDocument::fromJson(Simulateur().Rapports())[0].toObject();
    EXPECT_EQ(entree.value(u"ContentType"_s).toString(), u"application/xml; charset=\"utf-8\""_s);
  }
  // Sending must stay silent whatever the way out: a box shown after the dialog would have been
  // recorded here.
  EXPECT_TRUE(messages_->Textes().isEmpty());
}

TEST_F(RapportErreur, LeDocumentRecuNoeudParNoeudEteEtHiver) {
  // Without a fixed zone the expected local times would depend on the machine running the test.
  const testenv::TFuseau paris("Europe/Paris");
  struct {
    const char *Nom;
    int64_t Ms;
    QString DateMachine;
  } cas[] = {
      {"été", EteMs, u"2024-07-15T12:20:30.456+02:00"_s},
      {"hiver", HiverMs, u"2024-01-15T11:20:30.456+01:00"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    horlogeCas_.FixerHeureSystemeMs(c.Ms);
    // Installed before the exception is handled, so that the report's date comes from this clock.
    // The replacement ends with each case, while the clock itself is a fixture member and lives
    // on.
    const TRemplacementHorloge remplacement(horlogeCas_);
    Gestion();
    Traiter(EFOpenError(u"Fichier « notes.txt » introuvable"_s), TSortie::EnvoyerEtValider, u"x"_s);
    ASSERT_TRUE(AttendreFinEnvois());
    const QList<QByteArray> recus = RapportsRecus();
    ASSERT_EQ(recus.size(), 1);
    EXPECT_TRUE(recus[0].startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const TDomDocument doc = TDomDocument::ChargerOctets(recus[0]);
    // The order counts, and so do elements without text: IdClient and AffichageCourant are listed
    // here although both are expected to be empty further down.
    const QStringList attendu = {
        u"/RapportErreur"_s,
        u"/RapportErreur@version=1.0"_s,
        u"/RapportErreur/IdentificationErreur"_s,
        u"/RapportErreur/IdentificationErreur/Produit"_s,
        u"/RapportErreur/IdentificationErreur/Produit@NomProduit=ABC"_s,
        u"/RapportErreur/IdentificationErreur/Produit@NomComposant=MONOPOSTE"_s,
        u"/RapportErreur/IdentificationErreur/Produit@PaysDistrib=FR"_s,
        u"/RapportErreur/IdentificationErreur/Produit@Plateforme=64bit"_s,
        u"/RapportErreur/IdentificationErreur/Produit/TypeVersion"_s,
        u"/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero"_s,
        u"/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero"_s,
        u"/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero"_s,
        u"/RapportErreur/IdentificationErreur/Produit/TypeVersion/Numero"_s,
        u"/RapportErreur/IdentificationErreur/Produit/AdresseErreur"_s,
        u"/RapportErreur/IdentificationClient"_s,
        u"/RapportErreur/IdentificationClient/IdClient"_s,
        u"/RapportErreur/IdentificationClient/IdMachine"_s,
        u"/RapportErreur/IdentificationClient/Os"_s,
        u"/RapportErreur/ClassName"_s,
        u"/RapportErreur/CauseTechnique"_s,
        u"/RapportErreur/Commentaire"_s,
        u"/RapportErreur/FormatDecimal"_s,
        u"/RapportErreur/DateMachine"_s,
        u"/RapportErreur/AffichageCourant"_s,
        u"/RapportErreur/Debug"_s,
        u"/RapportErreur/DisqueDistant"_s,
        u"/RapportErreur/Admin"_s,
    };
    EXPECT_EQ(Noeuds(doc.AsNode()), attendu);
    const auto texte = [&](const char *AChemin) {
      return Texte(recus[0], u"/RapportErreur"_s + QString::fromLatin1(AChemin));
    };
    // The text of an element joins that of its descendants, so the four Numero elements read in
    // document order give 1009.
    EXPECT_EQ(texte("/IdentificationErreur/Produit/TypeVersion"), u"1009"_s);
    EXPECT_EQ(texte("/IdentificationClient/IdClient"), QString());
    // The identifier, the system, the decimal separator and the administrator flag depend on the
    // machine, so for these the test checks the form and not a fixed value.
    EXPECT_FALSE(texte("/IdentificationClient/IdMachine").isEmpty());
    EXPECT_TRUE(texte("/IdentificationClient/Os").contains(u"(Version "_s));
    EXPECT_EQ(texte("/ClassName"), u"EFOpenError"_s);
    EXPECT_EQ(texte("/CauseTechnique"), u"Fichier « notes.txt » introuvable"_s);
    EXPECT_EQ(texte("/Commentaire"), u"x"_s);
    EXPECT_EQ(texte("/FormatDecimal").size(), 1);
    EXPECT_EQ(texte("/DateMachine"), c.DateMachine);
    EXPECT_EQ(texte("/AffichageCourant"), QString());
    EXPECT_EQ(texte("/Debug"), u"False"_s);
    EXPECT_EQ(texte("/DisqueDistant"), u"False"_s);
    EXPECT_TRUE(texte("/Admin") == u"True"_s || texte("/Admin") == u"False"_s);
  }
}

// Only the date's text is tested, without a report. A zero offset is written Z; others get a sign,
// hours and minutes, half hours included: 10:20 UTC is 15:50 in Kolkata, written +05:30, and 05:20
// in Montreal, written -05:00.
TEST_F(RapportErreur, UnDecalageNulSEcritZ) {
  struct {
    const char *Fuseau;
    QString Attendu;
  } cas[] = {
      {"UTC", u"2024-01-15T10:20:30.456Z"_s},
      {"America/Montreal", u"2024-01-15T05:20:30.456-05:00"_s},
      {"Asia/Kolkata", u"2024-01-15T15:50:30.456+05:30"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Fuseau);
    const testenv::TFuseau fuseau(c.Fuseau);
    // With false the conversion gives local time, so it must come after the zone has been set. The
    // offset is then worked out from that same local date.
    const TDateTime locale = HeureSystemeMsVersDateTime(false, HiverMs);
    EXPECT_EQ(TexteDateMachine(locale, DecalageUtcLocal(locale)), c.Attendu);
  }
}

// From the counts tried, the sentence on repeats appears for 3 and not for 1 or 0. It stands alone
// when the comment is empty, and follows a given comment in brackets otherwise.
TEST_F(RapportErreur, LeNombreDOccurrencesEtLeCommentaire) {
  const testenv::TFuseau paris("Europe/Paris");
  const TDateTime premiere = HeureSystemeMsVersDateTime(false, HiverMs);
  // The first and last occurrences are placed in different seasons, so that swapping them would
  // show in both the day and the UTC offset.
  const TDateTime date = HeureSystemeMsVersDateTime(false, EteMs);
  struct {
    int Nombre;
    QString Commentaire;
    QString Attendu;
  } cas[] = {
      {3, QString(), u"Cette erreur est apparue 3 fois depuis le 15/01/2024 à 11:20:30"_s},
      {3, u"x"_s, u"x (Cette erreur est apparue 3 fois depuis le 15/01/2024 à 11:20:30)"_s},
      {1, u"x"_s, u"x"_s},
      {0, QString(), QString()},
  };
  TGestionRapportErreurAppGraphique &g = Gestion();
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nombre);
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    g.EnvoyerRapportErreur(u"EListError"_s, u"Indice hors limites"_s, premiere, date, c.Nombre,
                           c.Commentaire);
    ASSERT_TRUE(AttendreFinEnvois());
    const QList<QByteArray> recus = RapportsRecus();
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(Texte(recus[0], u"/RapportErreur/Commentaire"_s), c.Attendu);
    EXPECT_EQ(Texte(recus[0], u"/RapportErreur/ClassName"_s), u"EListError"_s);
    // The report carries the date of the last occurrence; the first one appears only inside the
    // repeat sentence.
    EXPECT_EQ(Texte(recus[0], u"/RapportErreur/DateMachine"_s), u"2024-07-15T12:20:30.456+02:00"_s);
  }
}

// An attribute without a value is left out and not written empty: no code drops NomProduit, and
// GAI_Indefini drops NomComposant. The others stay, in the same order.
TEST_F(RapportErreur, UnCodeVideLaisseSonAttributDeCote) {
  struct {
    QString Code;
    TypeGenreApplicationVelmo Genre;
    QStringList Attributs;
  } cas[] = {
      {QString(), GAI_Client, {u"NomComposant"_s, u"PaysDistrib"_s, u"Plateforme"_s}},
      {u"ABC"_s, GAI_Indefini, {u"NomProduit"_s, u"PaysDistrib"_s, u"Plateforme"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Code.toStdString());
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    TGestionRapportErreurAppGraphique &g = Gestion(
        {}, {}, CreerInterface<IInformationApplication, TInformationRapport>(c.Code, c.Genre));
    // Zero dates and a count of one keep the rest of the report plain: with one occurrence no
    // repeat sentence is built, so the dates don't matter to what is checked.
    g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString());
    ASSERT_TRUE(AttendreFinEnvois());
    const QList<QByteArray> recus = RapportsRecus();
    ASSERT_EQ(recus.size(), 1);
    QStringList attributs;
    for (const TDomNode &a :
         TDomDocument::ChargerOctets(recus[0]).SelectNode(u"//Produit"_s).Attributes())
      attributs << a.NodeName();
    EXPECT_EQ(attributs, c.Attributs);
  }
}

// Neither function is called. Their addresses serve as two places known to lie in the test program
// itself.
void FonctionDuProgramme() {}
void AutreFonctionDuProgramme() {}

TEST(AdresseCode, UnModuleEtSonDecalageSinonSeizeChiffres) {
  // On Linux this link leads to the running executable, whose file name must open the text of an
  // address inside it.
  const QString programme = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).fileName();
  const auto decalage = [](const QString &ATexte) {
    // Reads the hexadecimal digits after the plus sign. Without one, indexOf gives -1 and the
    // reading starts at position 0, on the whole text.
    return ATexte.mid(ATexte.indexOf(u'+') + 1).toULongLong(nullptr, 16);
  };
  const auto a = reinterpret_cast<const void *>(&FonctionDuProgramme);
  const auto b = reinterpret_cast<const void *>(&AutreFonctionDuProgramme);
  // The flag makes no difference for an address inside a module, so one call passes true and the
  // other false. It decides what happens further down, for an address that no module holds:
  // sixteen digits with true, an empty text with false.
  const QString texteA = AdresseCodeEnTexte(a, true);
  const QString texteB = AdresseCodeEnTexte(b, false);
  EXPECT_TRUE(texteA.startsWith(programme + u'+')) << texteA.toStdString();
  EXPECT_TRUE(texteB.startsWith(programme + u'+')) << texteB.toStdString();
  // Upper-case digits, no leading zero, and the offsets as far apart as the addresses.
  const QString chiffresA = texteA.mid(texteA.indexOf(u'+') + 1);
  EXPECT_EQ(chiffresA, chiffresA.toUpper());
  EXPECT_FALSE(chiffresA.startsWith(u'0'));
  // Offsets change from one build to the next, but their difference must equal that of the
  // addresses. The subtraction is unsigned on both sides, so it holds whichever function comes
  // first in memory.
  EXPECT_EQ(decalage(texteB) - decalage(texteA),
            reinterpret_cast<uintptr_t>(b) - reinterpret_cast<uintptr_t>(a));
  // A shared library is named by its own file.
  const QString qt = AdresseCodeEnTexte(reinterpret_cast<const void *>(&qVersion), true);
  EXPECT_TRUE(qt.startsWith(u"libQt6Core.so"_s)) << qt.toStdString();

  // A heap address belongs to no loaded module, so there is no file name to write before an
  // offset. The expected text is the address itself, padded with zeros to sixteen upper-case
  // digits.
  const auto tas = std::make_unique<int>(0);
  const auto adresseTas = reinterpret_cast<uintptr_t>(tas.get());
  EXPECT_EQ(AdresseCodeEnTexte(tas.get(), true),
            u"%1"_s.arg(static_cast<qulonglong>(adresseTas), 16, 16, QChar(u'0')).toUpper());
  EXPECT_EQ(AdresseCodeEnTexte(tas.get(), false), QString());
  EXPECT_EQ(AdresseCodeEnTexte(nullptr, true), u"0000000000000000"_s);
}

// The last argument, which the other direct calls leave out, must come out of the report in the
// same form as AdresseCodeEnTexte gives it with true.
TEST_F(RapportErreur, LAdresseDeCodeDonneeVaDansLeRapport) {
  TGestionRapportErreurAppGraphique &g = Gestion();
  g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString(),
                         reinterpret_cast<const void *>(&FonctionDuProgramme));
  ASSERT_TRUE(AttendreFinEnvois());
  const QList<QByteArray> recus = RapportsRecus();
  ASSERT_EQ(recus.size(), 1);
  EXPECT_EQ(Texte(recus[0], u"//AdresseErreur"_s),
            AdresseCodeEnTexte(reinterpret_cast<const void *>(&FonctionDuProgramme), true));
}

TEST_F(RapportErreur, LeRapportDuDialogueNommeLEndroitQuiAConstruitLException) {
  // Kept in a variable, not built in the call, so that the address it took at construction can be
  // compared with the one in the report.
  const EFOpenError erreur(u"Fichier introuvable"_s);
  // A null address would be written as sixteen zeros, which could match on both sides of the
  // comparison below.
  ASSERT_NE(erreur.AdresseCode(), nullptr);
  // A copy, as the dialog keeps one, names the same place.
  EXPECT_EQ(EFOpenError(erreur).AdresseCode(), erreur.AdresseCode());
  Gestion();
  Traiter(erreur, TSortie::EnvoyerEtValider, u"x"_s);
  ASSERT_TRUE(AttendreFinEnvois());
  const QList<QByteArray> recus = RapportsRecus();
  ASSERT_EQ(recus.size(), 1);
  const QString adresse = Texte(recus[0], u"//AdresseErreur"_s);
  EXPECT_EQ(adresse, AdresseCodeEnTexte(erreur.AdresseCode(), true));
  // The place is in this test's own code, so in its program.
  const QString programme = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  EXPECT_TRUE(adresse.startsWith(programme + u"+"_s)) << adresse.toStdString();
}

// Both lists also catch descendants. EFOpenError is a stream error, ignored as such, yet its place
// in the message-only list wins; EReadError has no such place and stays ignored. A message-only
// exception with an empty text shows no box at all.
TEST_F(RapportErreur, LesClassesDException) {
  const std::vector<TClasseException> ignorees = {ClasseException<EListError>(),
                                                  ClasseException<EStreamError>()};
  // Searched first: a stream error that is also in the message-only list gets its box.
  const std::vector<TClasseException> messageSeul = {ClasseException<EConvertError>(),
                                                     ClasseException<EFOpenError>()};
  struct {
    const char *Nom;
    // A function and not a stored exception: a copy kept as a common base would lose the derived
    // class on which the sorting depends.
    std::function<void(TGestionRapportErreurAppGraphique &)> Lever;
    Byte Classe;
    bool Dialogue;
    QStringList Boites;
  } cas[] = {
      {"message seul",
       [](auto &g) { g.TraiterException(nullptr, EConvertError(u"« x » n'est pas un nombre"_s)); },
       ClasseExceptionMessageSeul,
       false,
       {u"« x » n'est pas un nombre"_s}},
      {"message seul sans message",
       [](auto &g) { g.TraiterException(nullptr, EConvertError()); },
       ClasseExceptionMessageSeul,
       false,
       {}},
      {"descendant d'une classe à message seul, aussi ignorée",
       [](auto &g) { g.TraiterException(nullptr, EFOpenError(u"introuvable"_s)); },
       ClasseExceptionMessageSeul,
       false,
       {u"introuvable"_s}},
      {"ignorée",
       [](auto &g) { g.TraiterException(nullptr, EListError(u"liste"_s)); },
       ClasseExceptionIgnoree,
       false,
       {}},
      {"descendant d'une classe ignorée",
       [](auto &g) { g.TraiterException(nullptr, EReadError(u"lecture"_s)); },
       ClasseExceptionIgnoree,
       false,
       {}},
      {"ordinaire",
       [](auto &g) { g.TraiterException(nullptr, Exception(u"ordinaire"_s)); },
       ClasseExceptionRapport,
       true,
       {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    messages_->Messages.clear();
    TGestionRapportErreurAppGraphique &g = Gestion(ignorees, messageSeul);
    bool dialogue = false;
    // Closes the dialog in the ordinary case, which would otherwise wait for a click. In the other
    // cases it finds no such form and leaves the flag false.
    outils::PendantBoucle([&] {
      if (auto *b = dynamic_cast<TQvInformationNCheckBox *>(Screen().GetActiveForm())) {
        dialogue = true;
        b->GetBouton(QvBFermer)->Click();
      }
    });
    c.Lever(g);
    // Where no dialog opened, the step may still be queued. It has to run now, because it holds a
    // reference to a flag that ends with this round.
    app.ProcessMessages();
    EXPECT_EQ(dialogue, c.Dialogue);
    EXPECT_EQ(messages_->Textes(), c.Boites);
    for (const QString &titre : messages_->Titres()) EXPECT_EQ(titre, u"Une erreur est survenue"_s);
  }
  EXPECT_EQ(Gestion(ignorees, messageSeul).ClasserException(EFOpenError()),
            ClasseExceptionMessageSeul);
  // No case may leave a report behind, including the ordinary one, whose dialog was closed without
  // sending.
  EXPECT_EQ(TServiceRapportErreur::NombreVivants(), 0);
}

TEST_F(RapportErreur, UneExceptionPendantLeDialogueNeRemplacePasCelleRapportee) {
  TGestionRapportErreurAppGraphique &g = Gestion();
  // The second exception arrives while the first one's dialog is open. It goes out as a simple
  // message, without a second dialog, and the report still describes the first.
  const TVu vu = Traiter(Exception(u"première"_s), TSortie::EnvoyerEtValider, u"c"_s, [&] {
    // As an event handler of the dialog would raise it: through the application's handler.
    app.HandleException(Exception(u"seconde"_s));
    // Dealing with the second exception must not clear the first, which the dialog still needs
    // when its report button is clicked.
    EXPECT_NE(g.GetExceptionCourante(), nullptr);
  });
  EXPECT_TRUE(vu.Dialogue);
  EXPECT_EQ(messages_->Textes(), QStringList{u"seconde"_s});
  ASSERT_TRUE(AttendreFinEnvois());
  const QList<QByteArray> recus = RapportsRecus();
  ASSERT_EQ(recus.size(), 1);
  EXPECT_EQ(Texte(recus[0], u"/RapportErreur/CauseTechnique"_s), u"première"_s);
}

TEST_F(RapportErreur, LeGestionnaireDeLApplicationVitAvecLui) {
  Gestion();
  ASSERT_TRUE(static_cast<bool>(app.OnException));
  const TVu vu = Traiter(Exception(u"par l'application"_s), TSortie::Fermer);
  EXPECT_TRUE(vu.Dialogue);
  // Dropping the fixture's pointer destroys the manager, and with it the handler must go:
  // otherwise the application would call into a freed object at the next exception.
  gestion_ = nullptr;
  EXPECT_FALSE(static_cast<bool>(app.OnException));
}

TEST_F(RapportErreur, LesEcouteursDonnentLAffichageCourant) {
  TGestionRapportErreurAppGraphique &g = Gestion();
  const ComPtr<IFournisseurInformationsRapportErreur> ecouteur(Creer<TFournisseurEssai>());
  g.AjouterEcouteur(ecouteur);
  g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString());
  // One after the other: two reports in flight may arrive in either order.
  ASSERT_TRUE(AttendreFinEnvois());
  // Removed between two otherwise identical reports, so a difference in AffichageCourant can come
  // only from the listener.
  g.EnleverEcouteur(ecouteur);
  g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString());
  ASSERT_TRUE(AttendreFinEnvois());
  const QList<QByteArray> recus = RapportsRecus();
  ASSERT_EQ(recus.size(), 2);
  EXPECT_EQ(Texte(recus[0], u"//AffichageCourant"_s), u"Fiche des élèves"_s);
  EXPECT_EQ(Texte(recus[1], u"//AffichageCourant"_s), QString());
}

// The count is of bodies received, not of successful answers: with a 500, a late answer or a
// closed connection the body has already arrived, so it is 1. It is 0 only where nobody listens.
TEST_F(RapportErreur, LesEchecsDuPointDAccesNeChangentRienDeVisible) {
  struct {
    const char *Nom;
    QByteArray Scenario;
    bool Absent;
    int Recus;
  } cas[] = {
      {"500", R"({"RapportErreur":{"StatutHttp":500}})", false, 1},
      {"lent", R"({"Operations":{"RapportErreur":{"DelaiMs":300}}})", false, 1},
      {"connexion fermée", R"({"RapportErreur":{"FermerConnexion":true}})", false, 1},
      {"absent", "{}", true, 0},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().RemplacerScenario(simfabricant::LireScenario(c.Scenario));
    // Starts from the options in force, which already hold the simulator's address, and changes
    // that address for the absent case alone.
    TypeOptionsCommunProduits options = OptionsCommunProduits();
    // A port of the loopback address where nothing listens.
    if (c.Absent) options.RapportErreurTest.url = u"https://127.0.0.1:9/rapport-erreur.php"_s;
    const TRemplacementOptionsCommunProduits remplacement(options);
    TGestionRapportErreurAppGraphique &g = Gestion();
    g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString());
    // Counted before the loop turns. The service stays alive until an idle turn collects it, even
    // when the connection is bound to fail.
    EXPECT_EQ(TServiceRapportErreur::NombreVivants(), 1);
    ASSERT_TRUE(AttendreFinEnvois());
    EXPECT_EQ(RapportsRecus().size(), c.Recus);
  }
  // None of these failures may reach the user as a message.
  EXPECT_TRUE(messages_->Textes().isEmpty());
}

TEST_F(RapportErreur, PlusieursRapportsEnVolALaFois) {
  Simulateur().RemplacerScenario(
      simfabricant::LireScenario(R"({"Operations":{"RapportErreur":{"DelaiMs":200}}})"));
  // The delayed answers keep the first report in flight while the next two start, and the one
  // manager must follow the three at once.
  TGestionRapportErreurAppGraphique &g = Gestion();
  for (int i = 1; i <= 3; ++i)
    g.EnvoyerRapportErreur(u"Exception"_s, u"rapport %1"_s.arg(i), 0, 0, 1, QString());
  EXPECT_EQ(TServiceRapportErreur::NombreVivants(), 3);
  ASSERT_TRUE(AttendreFinEnvois());
  QStringList causes;
  for (const QByteArray &r : RapportsRecus()) causes << Texte(r, u"//CauseTechnique"_s);
  // Reports in flight together may arrive in another order than the one they were sent in.
  causes.sort();
  EXPECT_EQ(causes, (QStringList{u"rapport 1"_s, u"rapport 2"_s, u"rapport 3"_s}));
}

TEST_F(RapportErreur, LAdresseDEnvoiSelonLOptionDeTestEtLeFichierDeDeploiement) {
  const QString fichier = RacineMachine() + u"/etc/velmo/infos-velmo.json"_s;
  QDir().mkpath(QFileInfo(fichier).absolutePath());
  const QUrl simulateur(Simulateur().UrlRapportErreur());
  // An active test option wins over the file, and without an address it sends nothing, even though
  // the file then holds a good one. In production only the origin of the file's address counts:
  // the path /un/chemin/ignore is dropped, and the report still reaches the simulator on that
  // port.
  struct {
    const char *Nom;
    bool Active;
    QString UrlTest;
    QString AdresseFichier;  // empty: no file
    bool Envoye;
  } cas[] = {
      {"test active", true, Simulateur().UrlRapportErreur(), u"https://127.0.0.1:9/ailleurs"_s,
       true},
      {"test active sans adresse", true, QString(), simulateur.toString(), false},
      {"production : l'origine du fichier", false, QString(),
       u"https://127.0.0.1:%1/un/chemin/ignore"_s.arg(simulateur.port()), true},
      {"production sans fichier", false, QString(), QString(), false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Simulateur().RemplacerScenario(simfabricant::ScenarioParDefaut());
    // Each case starts without the file, so that the address of the preceding one can't be read
    // again. The same removal after the loop spares the tests that follow.
    QFile::remove(fichier);
    if (!c.AdresseFichier.isEmpty()) {
      // Local to this block so that its destructor closes the file, and thus writes out its
      // content, before the report looks for the address.
      QFile f(fichier);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QJsonDocument(QJsonObject{{u"AdresseRapportsErreurs"_s, c.AdresseFichier}}).toJson());
    }
    TypeOptionsCommunProduits options = OptionsCommunProduits();
    options.RapportErreurTest.urlactive = c.Active;
    options.RapportErreurTest.url = c.UrlTest;
    const TRemplacementOptionsCommunProduits remplacement(options);
    TGestionRapportErreurAppGraphique &g = Gestion();
    g.EnvoyerRapportErreur(u"Exception"_s, u"m"_s, 0, 0, 1, QString());
    // Without an address the report ends at once.
    if (!c.Envoye) {
      EXPECT_EQ(TServiceRapportErreur::NombreVivants(), 0);
    }
    ASSERT_TRUE(AttendreFinEnvois());
    EXPECT_EQ(RapportsRecus().size(), c.Envoye ? 1 : 0);
  }
  QFile::remove(fichier);
}

// ---- the document whatever its texts hold ----------------------------------------------------

TEST(DocumentRapportErreur, LesTextesHorsXmlDeviennentDesBlancsEtLesLongsSontCoupes) {
  // One character stored as two UTF-16 units, which is what lets a cut fall in its middle.
  const QString paire = QString::fromUtf16(u"\U0001F600");
  struct {
    const char *Nom;
    QString Valeur;
    QString Attendu;
  } cas[] = {
      {"contrôles", u"a\u0001b\u001Fc\td\ne"_s, u"a b c\td\ne"_s},
      {"nul", QString(QChar(u'\0')) + u"x"_s, u" x"_s},
      {"FFFE et FFFF", u"a\uFFFEb\uFFFF"_s, u"a b "_s},
      {"surrogat seul", QString(QChar(0xD800)) + u"a"_s + QChar(0xDC00), u" a "_s},
      {"paire gardée", paire, paire},
      {"long", QString(70000, u'a'), QString(LongueurMaxTexteRapport, u'a')},
      {"paire coupée à la borne", QString(LongueurMaxTexteRapport - 1, u'a') + paire,
       QString(LongueurMaxTexteRapport - 1, u'a')},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeDonneesRapportErreur d;
    d.ClassName = c.Valeur.left(100);
    d.CauseTechnique = c.Valeur;
    d.Commentaire = c.Valeur;
    d.AffichageCourant = c.Valeur.left(100);
    // Reading the bytes back is part of the check: a forbidden character left in the text would
    // make the document ill-formed.
    const TDomDocument doc = TDomDocument::ChargerOctets(ConstruireDocumentRapportErreur(d));
    EXPECT_EQ(doc.SelectNode(u"//CauseTechnique"_s).Text(), c.Attendu);
    EXPECT_EQ(doc.SelectNode(u"//Commentaire"_s).Text(), c.Attendu);
    // The expected text goes through the cleaning function because the value was shortened to 100
    // units beforehand, so the case's own expected text doesn't fit the long ones.
    EXPECT_EQ(doc.SelectNode(u"//ClassName"_s).Text(), TexteXmlNettoye(c.Valeur.left(100)));
  }
}

}  // namespace rapport_erreur_test
