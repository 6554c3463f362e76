// The support-letter form and its small dialogs, driven offscreen with synthetic mouse and keys:
// the contact dialog that refuses to close on a malformed address whatever the button, the
// address display's colour and hint, the advanced dialog's choice, the letter form's panels and
// attachment check boxes, the Shift+Ctrl double-click on the recipient, the Browse button (a file
// dialog of the test in the form's place), the refusals of OK with the focus on the field at
// fault, and a cancelled letter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include "application/I_SourceJournalEvenements.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/telephones/QvTelephones.h"
#include "core/objets/AttenteBloquante.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "mail/assistance/ObjRegistre.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "mail/fiches/FicheChangementAdresseContact.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/FicheCourrierParamAvances.h"
#include "mail/fiches/Fiche_ListeTokenSAV.h"
#include "mail/fiches/UtilitaireAdresseEmail.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Dialogs.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/graphique/Polices.h"
#include "tests/mail/BancCourrierAssistance.h"
#include "tests/mail/BancFabricantCourrier.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace testfichecourrier {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

// The point is relative to the control's own top-left corner, so it goes to the mouse helpers
// together with that same control. The halves are whole-number divisions: a control 25 wide is
// clicked at x = 12.
TPoint Centre(TControl *c) {
  return TPoint(c->GetWidth() / 2, c->GetHeight() / 2);
}

// An ordinary attachment that remembers its chosen state.
class TPieceEssai final : public TObjetInterfacable, public IPieceJointeCourrierAssistance {
  INTERFACES_OBJET(TPieceEssai, TObjetInterfacable, IPieceJointeCourrierAssistance);

 public:
  TPieceEssai(QString ALibelle, bool AChoisie)
      : TObjetInterfacable(true), libelle(std::move(ALibelle)), choisie(AChoisie) {}
  bool GetChoisie() override { return choisie; }
  void SetChoisie(bool AValeur) override { choisie = AValeur; }
  bool GetDisponible() override { return true; }
  bool GetOrdinaire() override { return true; }
  QString GetLibelle() override { return libelle; }
  // Derived from the label, so an attachment labelled "un" gives the file name "un.txt".
  QString GetNomFichier() override { return libelle + u".txt"_s; }
  // Success means that the single byte was really written; a device that fails or writes nothing
  // makes this return false.
  bool EcrireContenu(QIODevice &AFlux) override { return AFlux.write("x") == 1; }
  QString libelle;
  // Public like the label, so that a test can read directly what the form's check boxes wrote
  // through SetChoisie.
  bool choisie;
};

// The framework builds a new fixture for each test, so each one works with its own banc and none
// sees the messages or files noted by another through it.
class FicheCourrier : public ::testing::Test {
 protected:
  // Returns a letter that the test owns. The forms receive a plain pointer to it through Preparer,
  // so the tests declare the letter before the form: it is then destroyed after the form that uses
  // it.
  std::unique_ptr<TCourrierAssistanceUtile> Lettre(
      const TypePiecesJointesCourrierAssistance &APieces) {
    auto c = std::make_unique<TCourrierAssistanceUtile>(banc.Information(), nullptr, nullptr,
                                                        nullptr, APieces);
    // Init comes before the letter is handed out, so a test sets its own values on a letter that
    // is already initialised, which is also the order the refusal test follows.
    c->Init();
    return c;
  }
  TBancCourrier banc;
};

TEST_F(FicheCourrier, LAffichageDesAdressesMarqueEnRougeAvecLIndicationQuiConvient) {
  TEdit *edit = new TEdit(nullptr);
  // The edit is created without an owner, so this guard is what frees it at the end of the test;
  // the plain pointer is kept for passing it on.
  std::unique_ptr<TEdit> garde(edit);
  struct TCas {
    QString adresses;
    bool rouge;
    QString indication;
  };
  // One malformed address alone gets the singular hint, and one bad address in a list is enough
  // for the plural hint. A space after the semicolon is accepted.
  const TCas cas[] = {
      {u"jeanne@ecole.test"_s, false, QString()},
      {u"jeanne@ecole"_s, true, u"Adresse e-mail est mal formée."_s},
      {u"jeanne@ecole.test;paul@ecole"_s, true,
       u"Au moins une des adresses e-mail est mal formée."_s},
      {u"jeanne@ecole.test; paul@ecole.test"_s, false, QString()},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.adresses.toStdString());
    // The same edit serves all the cases, and their order matters: the last correct list follows a
    // malformed one, so it also proves that the red colour and the hint are taken away again.
    TUtilitaireAdresseEmail::EditerDesAdresses(c.adresses, edit);
    EXPECT_EQ(edit->GetText(), c.adresses);
    EXPECT_EQ(edit->GetFont()->GetColor(),
              c.rouge ? TUtilitaireAdresseEmail::CouleurAdresseIncorrecte : clWindowText);
    EXPECT_EQ(edit->GetHint(), c.indication);
    EXPECT_EQ(edit->GetShowHint(), c.rouge);
  }
  // Outside editing, a correct address leaves the font as it was.
  TFont police;
  // Blue is neither the error colour nor the normal window text colour, so any write to the font
  // by the call below would be noticed.
  police.SetColor(clBlue);
  EXPECT_TRUE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b.test"_s, &police, false));
  EXPECT_EQ(police.GetColor(), clBlue);
  // The cases above compare with the constant itself and would follow a change to it. This line
  // pins its numeric value.
  EXPECT_EQ(TColor(1966300), TUtilitaireAdresseEmail::CouleurAdresseIncorrecte);
}

TEST_F(FicheCourrier, LeDialogueDuContactRefuseDeFermerSurUneAdresseMalFormeeMemeEnAnnulant) {
  TFicheChangementAdresseContact d(nullptr);
  d.DefinirAdresse(u"sav@velmo.test"_s);
  bool resteOuvert = false;
  QColor couleurRefus;
  // The step is queued before ShowModal because that call returns only when the dialog closes. It
  // then runs inside the modal loop, as a user's actions would.
  outils::PendantBoucle([&] {
    EXPECT_EQ(d.edtEmailContact->GetText(), u"sav@velmo.test"_s);
    d.edtEmailContact->SetText(u"sav@velmo"_s);
    // Cancel is clicked while the address is malformed, which is the case where the dialog must
    // stay open.
    outils::Clic(d.btnCancel, Centre(d.btnCancel));
    // A second step is queued for a later turn of the loop, so the closing asked for by the click
    // has been dealt with before the dialog's visibility is read.
    outils::PendantBoucle([&] {
      resteOuvert = d.GetVisible();
      EXPECT_EQ(d.edtEmailContact->GetFont()->GetColor(),
                TUtilitaireAdresseEmail::CouleurAdresseIncorrecte);
      // The address is corrected before OK is clicked, so that the dialog accepts to close and
      // ShowModal below can return.
      d.edtEmailContact->SetText(u"autre@velmo.test"_s);
      outils::Clic(d.btnOk, Centre(d.btnOk));
    });
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_TRUE(resteOuvert);
  // The result is the corrected address, neither the one the dialog started with nor the refused
  // one.
  EXPECT_EQ(d.GetAdresse(), u"autre@velmo.test"_s);
}

TEST_F(FicheCourrier, LeDialogueAvanceRendLaMethodeCochee) {
  TFicheCourrierParamAvances d(nullptr);
  // Read before DefinirMethode is called, so this checks the choice the dialog offers by itself.
  EXPECT_TRUE(d.rbMethodeHttp->GetChecked());
  // The tags of the two radio buttons carry the values of the method enumeration, so reordering or
  // renumbering one side without the other shows up here.
  EXPECT_EQ(d.rbMethodeHttp->GetTag(), TCourrierAssistance::me_Http);
  EXPECT_EQ(d.rbMethodeSmtp->GetTag(), TCourrierAssistance::me_Smtp);
  d.DefinirMethode(TCourrierAssistance::me_Http);
  outils::PendantBoucle([&] {
    // Clicked near the left edge at mid-height, where a radio button has its mark, rather than at
    // the centre of a control that may be much wider than its text.
    outils::Clic(d.rbMethodeSmtp, TPoint(6, d.rbMethodeSmtp->GetHeight() / 2));
    outils::Clic(d.btnValider, Centre(d.btnValider));
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.GetMethode(), TCourrierAssistance::me_Smtp);
  // Choosing SMTP must also uncheck HTTP, so both buttons are examined and not just the method
  // returned.
  EXPECT_TRUE(d.rbMethodeSmtp->GetChecked());
  EXPECT_FALSE(d.rbMethodeHttp->GetChecked());
}

TEST_F(FicheCourrier, TroisPiecesDonnentDeuxCasesEtLaTroisiemeGardeSonEtat) {
  // The test keeps its own references, so it can read the states after the clicks. The starting
  // states differ on purpose: one click must turn the first on and the second off, while the
  // third, which has no check box, must stay on.
  std::vector<ComPtr<TPieceEssai>> pieces = {Creer<TPieceEssai>(u"un"_s, false),
                                             Creer<TPieceEssai>(u"deux"_s, true),
                                             Creer<TPieceEssai>(u"trois"_s, true)};
  TypePiecesJointesCourrierAssistance offertes;
  for (auto &p : pieces) offertes.emplace_back(p.get());
  auto lettre = Lettre(offertes);
  TFicheEnvoiCourrierAssistance f(nullptr);
  // Both heights are taken before Preparer, since that call resizes the panels and the form; taken
  // later, there would be nothing to compare the growth with.
  const int hauteurAvant = f.GetClientHeight();
  const int panneauBase = f.PanelEnvoiBase->GetHeight();
  f.Preparer(lettre.get(), objBaseJointeAChoisir, nullptr);
  // The database panel and its holder showed, the form grew by its height.
  EXPECT_TRUE(f.PanelEnvoiBase->GetVisible());
  EXPECT_TRUE(f.PanelAccesSAV->GetVisible());
  EXPECT_FALSE(f.PanelAccesReseau->GetVisible());
  EXPECT_EQ(f.GetClientHeight(), hauteurAvant + f.PanelAccesSAV->GetHeight());
  // The holder's height is the sum of the authorisation panel and the database panel, the latter
  // as measured before Preparer.
  EXPECT_EQ(f.PanelAccesSAV->GetHeight(), f.PanelAutorisation->GetHeight() + panneauBase);
  EXPECT_EQ(f.CBPieceJointe0->GetCaption(), u"un"_s);
  EXPECT_EQ(f.CBPieceJointe1->GetCaption(), u"deux"_s);
  EXPECT_FALSE(f.CBPieceJointe0->GetChecked());
  EXPECT_TRUE(f.CBPieceJointe1->GetChecked());
  EXPECT_FALSE(f.BtnParametresAvances->GetVisible());
  EXPECT_FALSE(f.BtnListeToken->GetVisible());
  // Show returns at once, unlike ShowModal, so the clicks can follow directly without a queued
  // step.
  f.Show();
  outils::Clic(f.CBPieceJointe0, TPoint(6, f.CBPieceJointe0->GetHeight() / 2));
  outils::Clic(f.CBPieceJointe1, TPoint(6, f.CBPieceJointe1->GetHeight() / 2));
  // The new states are already in the attachments although OK has not been clicked: a check box
  // writes through to its attachment immediately.
  EXPECT_TRUE(pieces[0]->choisie);
  EXPECT_FALSE(pieces[1]->choisie);
  EXPECT_TRUE(pieces[2]->choisie);
  f.Hide();

  // Without a database, the whole panel stays hidden.
  auto autre = Lettre(offertes);
  TFicheEnvoiCourrierAssistance g(nullptr);
  // Measured before Preparer again: without a database the form must keep exactly this height.
  const int hauteurG = g.GetClientHeight();
  g.Preparer(autre.get(), objSansBaseJointe, nullptr);
  EXPECT_FALSE(g.PanelAccesSAV->GetVisible());
  EXPECT_EQ(g.GetClientHeight(), hauteurG);
  EXPECT_FALSE(g.BtnParcourir->GetVisible());
}

TEST_F(FicheCourrier, SeulLeDoubleClicAvecShiftEtCtrlOuvreLeDialogueDuContact) {
  auto lettre = Lettre({});
  TFicheEnvoiCourrierAssistance f(nullptr);
  f.Preparer(lettre.get(), objSansBaseJointe, nullptr);
  f.Show();
  // Kept as the reference for the plain double-click, whatever address the letter starts with.
  const QString avant = lettre->GetEmailContact();
  // Sends the four events of a real double-click in their usual order, press, release,
  // double-click, release, all with the same modifiers. With Shift and Ctrl the call comes back
  // after the contact dialog has closed, so its result can be checked on the next line.
  const auto doubleClic = [&](Qt::KeyboardModifiers mods) {
    TPoint p = Centre(f.LabelAdresseDestinataire);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonDblClick, p, Qt::LeftButton,
                   mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
  };
  // A plain double-click opens nothing: no modal loop would answer the step below.
  bool dialogue = false;
  doubleClic(Qt::NoModifier);
  EXPECT_EQ(lettre->GetEmailContact(), avant);
  // Queued after the plain double-click and not before it. Otherwise a dialog wrongly opened by
  // that first double-click would be filled in and closed by this step, and be taken for the
  // expected one.
  outils::PendantBoucle([&] {
    // The dialog is created inside the form's code, so the test reaches it as the active form. If
    // another form is active the cast gives null and the flag stays false.
    auto *d = dynamic_cast<TFicheChangementAdresseContact *>(Screen().GetActiveForm());
    dialogue = d != nullptr;
    if (!d) return;
    d->edtEmailContact->SetText(u"technicien@velmo.test"_s);
    outils::Clic(d->btnOk, Centre(d->btnOk));
  });
  doubleClic(Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(dialogue);
  EXPECT_EQ(lettre->GetEmailContact(), u"technicien@velmo.test"_s);
  // The label must be refreshed as well as the letter: its text is "A " followed by the new
  // address.
  EXPECT_EQ(f.LabelAdresseDestinataire->GetCaption(), u"A technicien@velmo.test"_s);
  f.Hide();
}

// A database file of the test's folder.
QString BaseEssai(const QString &ADossier, const QString &ANom) {
  const QString chemin = ADossier + u'/' + ANom;
  // The file is closed when this local object is destroyed on return, so the caller gets the path
  // of a complete file. A failure to create it is reported but does not stop the test.
  QFile f(chemin);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("base") == 4);
  return chemin;
}

TEST_F(FicheCourrier, QuitterLeNomDeLaBaseLeVerifieSelonOuVaLeFocus) {
  const QString existante = BaseEssai(banc.temporaire, u"ecole.base"_s);
  // This file is not created, which is what makes the name wrong.
  const QString absente = banc.temporaire + u"/absente.base"_s;
  struct TCas {
    const char *nom;
    QString saisi;
    // The target is a function of the form because each case builds a new one, so the table cannot
    // hold a pointer to the control itself.
    std::function<TWinControl *(TFicheEnvoiCourrierAssistance &)> vers;
    bool message;
    QString base;  // the letter's database name afterwards
    bool revient;  // the focus comes back to the field
  };
  const auto email = [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditEmail; };
  // With an unknown name, the message and the return of the focus depend on where the focus goes:
  // moving to another field triggers them, moving to Cancel or Browse does not. In all three of
  // those cases the letter keeps an empty database name. An empty field is accepted silently.
  const TCas cas[] = {
      {"absente vers l'adresse", absente, email, true, QString(), true},
      {"absente vers Annuler", absente,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.BtnAnnuler; }, false,
       QString(), false},
      {"absente vers Parcourir", absente,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.BtnParcourir; }, false,
       QString(), false},
      {"existante", existante, email, false, existante, false},
      {"vide", QString(), email, false, QString(), false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto lettre = Lettre({});
    TFicheEnvoiCourrierAssistance f(nullptr);
    f.Preparer(lettre.get(), objBaseJointeAChoisir, nullptr);
    f.Show();
    f.CBAvecBase->SetChecked(true);
    // The field must hold the focus first, since the check happens when it is left.
    f.SetActiveControl(f.EditNomFichier);
    f.EditNomFichier->SetText(c.saisi);
    // Cleared just before the focus moves, so the messages read below come from leaving the field
    // and not from preparing the form.
    banc.messages->Messages.clear();
    TWinControl *vers = c.vers(f);
    f.SetActiveControl(vers);
    EXPECT_EQ(banc.messages->Textes(),
              c.message ? QStringList{u"Vérifier le nom et le chemin d'accès de la base."_s}
                        : QStringList{});
    EXPECT_EQ(lettre->GetNomBase(), c.base);
    // For the unknown name sent towards the e-mail field, the active control ends up as the name
    // field again; in the other four cases the focus stays where it was sent.
    EXPECT_EQ(f.GetActiveControl(), c.revient ? f.EditNomFichier : vers);
    f.Hide();
  }
}

// The file dialog of a test, put in the form's place: notes how it was opened and answers as a
// user who picks the file given, or cancels when none is.
class TDialogueOuvertureEssai final : public TOpenDialog {
 public:
  TDialogueOuvertureEssai(TComponent *AOwner, QString AChoix)
      : TOpenDialog(AOwner), choix(std::move(AChoix)) {}
  // Records the folder and the proposed name before FileName is overwritten with the choice; the
  // other way round, propose would hold the answer instead of what the form asked for. On cancel,
  // FileName is left as the form set it.
  bool Execute() override {
    ++ouvertures;
    dossier = InitialDir;
    propose = FileName;
    if (choix.isEmpty()) return false;
    FileName = choix;
    return true;
  }
  // The first string is the answer to give, the other two are what the form had set when it opened
  // the dialog.
  QString choix, dossier, propose;
  int ouvertures = 0;
};

TEST_F(FicheCourrier, ParcourirPartDuNomSaisiEtLeFichierChoisiDevientLaBase) {
  const QString choisie = BaseEssai(banc.temporaire, u"choisie.base"_s);
  // The typed name points to a file that does not exist, in the same folder as the one that will
  // be chosen.
  const QString saisie = banc.temporaire + u"/absente.base"_s;
  struct TCas {
    const char *nom;
    QString choix;  // empty: the user cancels
    QString champ;  // the field and the letter's database name afterwards
    QString base;
  };
  const TCas cas[] = {
      {"fichier choisi", choisie, choisie, choisie},
      {"annulé", QString(), saisie, QString()},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto lettre = Lettre({});
    TFicheEnvoiCourrierAssistance f(nullptr);
    // The form is passed as owner, so it destroys the dialog with itself and the test must not
    // delete it. The pointer stays valid until the end of this turn of the loop.
    auto *dialogue = new TDialogueOuvertureEssai(&f, c.choix);
    // Replaced before the form is prepared and used, so the click on Browse reaches the test's
    // dialog and no system dialog opens.
    f.OpenDialog = dialogue;
    f.Preparer(lettre.get(), objBaseJointeAChoisir, nullptr);
    f.Show();
    f.CBAvecBase->SetChecked(true);
    f.SetActiveControl(f.EditNomFichier);
    f.EditNomFichier->SetText(saisie);
    banc.messages->Messages.clear();
    // Leaving the unknown name for the button is no fault: the button is there to find it.
    f.SetActiveControl(f.BtnParcourir);
    // A disabled button would ignore the click and make all the checks below meaningless, so the
    // test stops here in that case.
    ASSERT_TRUE(f.BtnParcourir->GetEnabled());
    outils::Clic(f.BtnParcourir, Centre(f.BtnParcourir));
    // Exactly one opening: zero would mean the click was lost, two that it was handled twice.
    EXPECT_EQ(dialogue->ouvertures, 1);
    EXPECT_TRUE(banc.messages->Textes().isEmpty())
        << banc.messages->Textes().join(u'|').toStdString();
    // The typed path is split in two: its folder becomes the starting folder and "absente.base"
    // the proposed name.
    EXPECT_EQ(dialogue->dossier, banc.temporaire);
    EXPECT_EQ(dialogue->propose, u"absente.base"_s);
    // After a cancel the field keeps the text as typed, but the letter's database name is empty
    // because that file does not exist.
    EXPECT_EQ(f.EditNomFichier->GetText(), c.champ);
    EXPECT_EQ(lettre->GetNomBase(), c.base);
    EXPECT_TRUE(f.CBAvecBase->GetEnabled());
    f.Hide();
  }
}

TEST_F(FicheCourrier, UneLettreAnnuleeRendFaux) {
  outils::PendantBoucle([] {
    auto *f = dynamic_cast<TFicheEnvoiCourrierAssistance *>(Screen().GetActiveForm());
    // Inside a lambda this assertion leaves the lambda alone, not the whole test; it keeps the
    // next lines from using a null pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PanelAccesSAV->GetVisible());
    outils::Clic(f->BtnAnnuler, Centre(f->BtnAnnuler));
  });
  // Lancer creates the form and runs it modally, so the step above had to be queued first. Without
  // a click on Cancel the call would not come back.
  EXPECT_FALSE(TCourrierAssistanceUtile::Lancer(banc.Information(), nullptr, nullptr, nullptr,
                                                nullptr, {}, objSansBaseJointe));
  EXPECT_TRUE(banc.messages->Textes().isEmpty());
}

// Whether some pixel of the control's area on the grabbed form passes the test.
bool PixelDans(const QImage &AImage, TWinControl *AFiche, TControl *AControle,
               const std::function<bool(QColor)> &ATest) {
  // The conversion goes through screen coordinates because the control may sit in nested panels,
  // where its own position is relative to its parent and not to the form.
  const TPoint coin = AFiche->ScreenToClient(AControle->ClientToScreen(TPoint(0, 0)));
  // Controls are measured in logical pixels, the grabbed image in device pixels. At a ratio of 2,
  // the logical columns 0, 1, 2 are read at 0, 2, 4 in the image, so the area is sampled rather
  // than read in full.
  const qreal echelle = AImage.devicePixelRatio();
  for (int y = 0; y < AControle->GetHeight(); ++y)
    for (int x = 0; x < AControle->GetWidth(); ++x) {
      const QPoint p(qRound((coin.X + x) * echelle), qRound((coin.Y + y) * echelle));
      // Positions outside the image are skipped, as a control may extend past the form's visible
      // area. The search ends at the first pixel that matches.
      if (AImage.rect().contains(p) && ATest(AImage.pixelColor(p))) return true;
    }
  return false;
}

TEST_F(FicheCourrier, LesTroisOptionsDeBaseSePhotographientAvecLeursLibellesRougesEtGras) {
  // The pictures are kept beside the test program for a look by eye; a new run overwrites them,
  // since their names come from the options.
  const QString dossier = QCoreApplication::applicationDirPath() + u"/captures-lettre-assistance"_s;
  QDir().mkpath(dossier);
  const struct {
    TypeOptionBaseJointe option;
    const char *nom;
  } options[] = {{objSansBaseJointe, "sans-base"},
                 {objBaseJointeAChoisir, "base-a-choisir"},
                 {objBaseJointeEnMemoire, "base-en-memoire"}};
  for (const auto &o : options) {
    SCOPED_TRACE(o.nom);
    auto lettre = Lettre({});
    lettre->SetNumeroClient(u"123"_s);
    TFicheEnvoiCourrierAssistance f(nullptr);
    f.Preparer(lettre.get(), o.option, nullptr);
    f.Show();
    // Lets the events still waiting, layout and painting among them, be handled before the picture
    // is taken.
    QCoreApplication::processEvents();
    const QImage image = f.GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(u"%1/%2.png"_s.arg(dossier, QString::fromLatin1(o.nom))));
    // A range instead of one exact red, because smoothed text blends with its background: (200,
    // 60, 60) passes, a paler (220, 120, 120) does not.
    const auto rouge = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    EXPECT_TRUE(PixelDans(image, &f, f.LabelAsterisqueNom, rouge));
    EXPECT_TRUE(PixelDans(image, &f, f.LabelObligatoire, rouge));
    EXPECT_TRUE(f.LabelReference->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_TRUE(
        PixelDans(image, &f, f.LabelReference, [](QColor c) { return c.lightness() < 100; }));
    // The badge is looked for with the two options that involve a database.
    if (o.option != objSansBaseJointe) {
      // The privacy badge: its background, and its white bold text over it.
      const QColor fond(0x4C, 0x63, 0x88);
      EXPECT_TRUE(PixelDans(image, &f, f.PanelRGPDFond, [&](QColor c) { return c == fond; }));
      // The background cannot pass this test by itself: its lightness is (0x88 + 0x4C) / 2 = 106,
      // far below 230, so a match must come from the light text.
      EXPECT_TRUE(PixelDans(image, &f, f.LabelRGPD, [](QColor c) { return c.lightness() > 230; }));
    }
    f.Hide();
  }
}

// ---- temporary accesses ----------------------------------------------------------------------

// Three accesses; remembers what it is handed back.
class TGestionnaireEssai final : public TObjetInterfacable, public IGestionnaireListeTokenSAV {
  INTERFACES_OBJET(TGestionnaireEssai, TObjetInterfacable, IGestionnaireListeTokenSAV);

 public:
  TGestionnaireEssai() : TObjetInterfacable(true) {}
  // The end dates are given out of order (46100, 46000, 46200), so the order of insertion differs
  // from both the ascending and the descending list expected by the test.
  void Remplir(TTableAffTokenSAV &ATable) override {
    const struct {
      const char *nom;
      double fin;
    } acces[] = {{"Martin", 46100}, {"Durand", 46000}, {"Petit", 46200}};
    uint32_t numero = 0;
    for (const auto &a : acces) {
      TypeTokenSAV t;
      t.Visible = true;
      // Numbers start at 1 and follow the order of insertion, not the dates.
      t.Numero = ++numero;
      t.GenreRessource = u"Enseignant"_s;
      t.Nom = QString::fromLatin1(a.nom);
      t.DateFinValidite = a.fin;
      ATable.Ajouter(t);
    }
  }
  // Walks all the articles of the table and not its index: the deleted accesses have left the
  // index but are still in the table with their status. The list is cleared first, so a second
  // call would not add to the first.
  void Appliquer(TTableAffTokenSAV &ATable) override {
    statuts.clear();
    for (int32_t n : ATable.GetNumerosArticles()) statuts << ATable.Contenu(n).Statut;
  }
  bool ProposerRevocation() override { return true; }
  QList<TypeTokenSAV::TypeStatut> statuts;
};

QStringList Affiches(TTableAffTokenSAV &ATable) {
  // Reads the names through the index, so they come in the order shown and without the rows that
  // have left the list.
  QStringList noms;
  for (int32_t n : ATable.Index()->GetNumeros()) noms << ATable.Contenu(n).Nom;
  return noms;
}

TEST_F(FicheCourrier, LesAccesSupprimesPartentMarquesEtLeTriParValiditeSInverse) {
  ComPtr<TGestionnaireEssai> gestionnaire(Creer<TGestionnaireEssai>());
  TFicheListeTokenSAV f(nullptr);
  f.DefinirGestionnaire(ComPtr<IGestionnaireListeTokenSAV>(gestionnaire.get()));
  QStringList croissant, decroissant;
  // The starting values are the opposite of what is expected, or an impossible count, so a step
  // that did not run cannot pass unnoticed.
  bool annulerAvant = true, annulerApres = false;
  int lignesApres = -1;
  outils::PendantBoucle([&] {
    // Read before any sort is asked for: the list must open already in ascending order of end
    // date.
    croissant = Affiches(*f.GetTable());
    // The last argument gives the direction: -1 produces the descending list, Petit (46200),
    // Martin (46100), Durand (46000).
    f.ListeTokenSAV->AppliquerTri(1, colValidite + 1, -1);
    decroissant = Affiches(*f.GetTable());
    f.ListeTokenSAV->AppliquerTri(1, colValidite + 1, 1);
    // Read after the sorts and before the deletion, so it also shows that sorting does not count
    // as a change to undo.
    annulerAvant = f.BtnAnnuler->GetEnabled();
    // Multiple selection and deletion are switched on here, ahead of the two actions below that
    // rely on them.
    f.ListeTokenSAV->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecSuppression});
    f.ListeTokenSAV->SelectionnerTout();
    f.ActionSupprimerSelection->Execute();
    annulerApres = f.BtnAnnuler->GetEnabled();
    // The count is taken from the index before OK is clicked: the rows disappear from view at
    // once, without waiting for validation.
    lignesApres = f.GetTable()->Index()->GetNombre();
    outils::Clic(f.BtnValider, Centre(f.BtnValider));
  });
  ASSERT_EQ(f.ShowModal(), mrOk);
  // The changes reach the manager through this separate call after the dialog has been accepted,
  // which is why the result of ShowModal is asserted first.
  f.AppliquerModifications();
  EXPECT_EQ(croissant, (QStringList{u"Durand"_s, u"Martin"_s, u"Petit"_s}));
  EXPECT_EQ(decroissant, (QStringList{u"Petit"_s, u"Martin"_s, u"Durand"_s}));
  EXPECT_FALSE(annulerAvant);
  EXPECT_TRUE(annulerApres);
  EXPECT_EQ(lignesApres, 0);
  // Three statuses although no row is left in view: a deletion marks the access and leaves it in
  // the table, so that the manager can learn what to remove.
  EXPECT_EQ(gestionnaire->statuts,
            (QList<TypeTokenSAV::TypeStatut>{TypeTokenSAV::supprime, TypeTokenSAV::supprime,
                                             TypeTokenSAV::supprime}));
  EXPECT_EQ(f.ActionSupprimerSelection->GetCaption(), u"Supprimer la sélection"_s);
}

// ---- with the maker simulator ---------------------------------------------------------------

const QByteArray Journal = "<ROOT><EVENTS><EVENT Niveau=\"3\">Panne</EVENT></EVENTS></ROOT>";

class TSourceFixe final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceFixe, TObjetInterfacable, ISourceJournalEvenements);

 public:
  TSourceFixe() : TObjetInterfacable(true) {}
  // Both arguments are ignored: whichever part of the log is requested, the same one-event
  // document is parsed and returned.
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t) override {
    return TDomDocument::ChargerOctets(Journal);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }
};

// The special access attachment of a test: it asks for the attestation.
class TAccesEssai final : public TObjetInterfacable, public IPieceJointeInfosAccesBaseClient {
  INTERFACES_OBJET(TAccesEssai, TObjetInterfacable, IPieceJointeInfosAccesBaseClient,
                   IPieceJointeCourrierAssistance);

 public:
  TAccesEssai() : TObjetInterfacable(true) {}
  // Permanently chosen, and SetChoisie does nothing, so the form cannot drop this attachment
  // during the test.
  bool GetChoisie() override { return true; }
  void SetChoisie(bool) override {}
  bool GetDisponible() override { return true; }
  // Unlike TPieceEssai, this one declares itself not ordinary, which sets it apart from the
  // attachments offered by a plain check box.
  bool GetOrdinaire() override { return false; }
  QString GetLibelle() override { return u"accès"_s; }
  QString GetNomFichier() override { return u"acces.txt"_s; }
  bool EcrireContenu(QIODevice &AFlux) override { return AFlux.write("a") == 1; }
  void SetNomExpediteur(const QString &) override {}
  void SetDescription(const QString &) override {}
  void SetNombreJours(int) override {}
  void AutoriserAccesEnTantQueMoiMeme() override { moiMeme = true; }
  void RetirerAccesEnTantQueMoiMeme() override { moiMeme = false; }
  void AutoriserAccesAutresPersonnes() override { autres = true; }
  void RetirerAccesAutresPersonnes() override { autres = false; }
  // This answer is what makes the attestation box mandatory in the refusal test once access for
  // other people is ticked.
  bool AttestationRequise() override { return true; }
  bool moiMeme = false;
  bool autres = false;
};

// The keys are sent to the form and end up in the field that has the focus, so a click on the
// right field must come before each call.
void Taper(TWinControl *AFiche, const QString &ATexte) {
  for (QChar ch : ATexte) {
    // A letter's key code is that of its capital: 'm' gives Key_A + 12, that is Key_M. For the
    // other characters typed here, such as space, '@' and '.', the character code and the Qt key
    // code are the same.
    const int cle = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - u'A') : ch.unicode();
    outils::Touche(AFiche, cle, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
  }
}

// A refusal would leave the form open: it is then closed so that the test reports it; while the
// form is still closing (the connection check turns the loop), looks again at the next turn.
void VerifierFermeture(TFicheEnvoiCourrierAssistance *AFiche, QPointer<QWidget> AFenetre,
                       testmessages::TGestionMessageEnregistree *AMessages) {
  outils::PendantBoucle([AFiche, AFenetre, AMessages] {
    // The window pointer is tested first because it becomes null when the widget is destroyed;
    // AFiche is a plain pointer and must not be used after that.
    if (!AFenetre || !AFiche->GetVisible()) return;
    // A modal result is already set, so the form is on its way out: the check queues itself again
    // instead of reporting a refusal too early.
    if (AFiche->GetModalResult() != mrNone) return VerifierFermeture(AFiche, AFenetre, AMessages);
    ADD_FAILURE() << "refused: " << AMessages->Textes().join(u'|').toStdString();
    // Ends the modal loop, so Lancer returns false and the test fails with its messages instead of
    // waiting for ever.
    AFiche->SetModalResult(mrCancel);
  });
}

class FicheCourrierEnvoi : public FicheCourrier {
 protected:
  FicheCourrierEnvoi() {
    // The Internet check reaches the simulator.
    adresses = std::make_unique<bancsessions::TAdressesTest>(
        QStringList{fabricant.simulateur->UrlAssistance()});
    sessions = bancsessions::NouveauServiceSessions();
  }
  QJsonArray Demandes() const { return fabricant.Demandes(); }
  // The step is copied into the queued lambda, and runs once the form opened by the call below is
  // active. The return value is Lancer's own: true when the letter was sent, false when it was
  // cancelled.
  bool Lancer(std::function<void(TFicheEnvoiCourrierAssistance &)> AEtape) {
    outils::PendantBoucle([AEtape] {
      auto *f = dynamic_cast<TFicheEnvoiCourrierAssistance *>(Screen().GetActiveForm());
      ASSERT_NE(f, nullptr);
      AEtape(*f);
    });
    TypePiecesJointesCourrierAssistance pieces{
        CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(
            CreerInterface<ISourceJournalEvenements, TSourceFixe>())};
    return TCourrierAssistanceUtile::Lancer(banc.Information(), sessions,
                                            NouvelleAttenteBloquante(), nullptr, nullptr, pieces,
                                            objSansBaseJointe);
  }

  // Members are destroyed in reverse order, so the sessions go first, then the test addresses, and
  // the simulator they point to goes last.
  TBancFabricant fabricant;
  std::unique_ptr<bancsessions::TAdressesTest> adresses;
  ComPtr<ISessionsClientsHttp> sessions;
};

TEST_F(FicheCourrierEnvoi, LaLettreTapeeArriveAvecLeJournalEtSesValeursReviennent) {
  // Cancelled: nothing goes.
  EXPECT_FALSE(Lancer(
      [](TFicheEnvoiCourrierAssistance &f) { outils::Clic(f.BtnAnnuler, Centre(f.BtnAnnuler)); }));
  EXPECT_EQ(Demandes().size(), 0);

  // Starts true while false is expected, so the final check fails if the step does not run.
  bool panneauBase = true;
  const bool envoye = Lancer([&](TFicheEnvoiCourrierAssistance &f) {
    panneauBase = f.PanelAccesSAV->GetVisible() || f.PanelEnvoiBase->GetVisible();
    // This machine's maker data has no support address: the user gives one.
    outils::PendantBoucle([] {
      auto *d = dynamic_cast<TFicheChangementAdresseContact *>(Screen().GetActiveForm());
      ASSERT_NE(d, nullptr);
      d->edtEmailContact->SetText(u"sav@velmo.test"_s);
      outils::Clic(d->btnOk, Centre(d->btnOk));
    });
    // The step that answers the contact dialog is already queued at this point. The double-click
    // opens the dialog, that step fills it in and closes it, and then the typing below goes on in
    // the letter.
    const TPoint p = Centre(f.LabelAdresseDestinataire);
    const Qt::KeyboardModifiers mods = Qt::ShiftModifier | Qt::ControlModifier;
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonDblClick, p, Qt::LeftButton,
                   mods);
    outils::Souris(f.LabelAdresseDestinataire, QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
    // The click gives the field the focus that Taper relies on; the same pairing is repeated for
    // the three fields that follow.
    outils::Clic(f.EditNom, Centre(f.EditNom));
    Taper(&f, u"Jeanne Martin"_s);
    outils::Clic(f.EditEmail, Centre(f.EditEmail));
    Taper(&f, u"jeanne@ecole.test"_s);
    outils::Clic(f.EditObjet, Centre(f.EditObjet));
    Taper(&f, u"Ecran noir"_s);
    outils::Clic(f.MemoDescription, Centre(f.MemoDescription));
    Taper(&f, u"Rien ne s affiche"_s);
    // The phone number is set directly on its row rather than typed.
    f.PanelTelephone->GetLigne(TGTFixe)->SetNumero(u"0123456789"_s);
    outils::Clic(f.BtnValider, Centre(f.BtnValider));
    // Queued after the click on OK, so a refused letter is closed and reported instead of leaving
    // the modal loop open.
    VerifierFermeture(&f, QPointer<QWidget>(f.GetWidget()), banc.messages.get());
  });
  ASSERT_TRUE(envoye) << banc.messages->Textes().join(u'|').toStdString();
  EXPECT_FALSE(panneauBase);
  const QJsonArray demandes = Demandes();
  // One request for the two letters so far: the cancelled one added nothing.
  ASSERT_EQ(demandes.size(), 1);
  const QJsonObject d = demandes[0].toObject();
  // The check is on the end of the subject, so whatever comes before " - SAV - " is left free.
  EXPECT_TRUE(d[u"Sujet"_s].toString().endsWith(u" - SAV - Ecran noir"_s))
      << d[u"Sujet"_s].toString().toStdString();
  EXPECT_EQ(d[u"AdresseExpediteur"_s].toString(), u"jeanne@ecole.test"_s);
  EXPECT_EQ(d[u"AdresseDestinataire"_s].toString(), u"sav@velmo.test"_s);
  EXPECT_TRUE(d[u"Corps"_s].toString().contains(u"Rien ne s affiche"_s));
  EXPECT_TRUE(d[u"Corps"_s].toString().contains(u"Jeanne Martin"_s));
  // Only the event log: no database went (AvecBase false).
  QStringList noms;
  for (const QJsonValue &v : d[u"PiecesJointes"_s].toArray())
    noms << v.toObject()[u"Nom"_s].toString();
  EXPECT_EQ(noms, QStringList{u"JournalEvenements.xml"_s});

  // Stored, and offered again by the next letter.
  const QString clef = TCourrierAssistance::ClefRegistre(banc.Information());
  // Read back under the key built from the same information as the letter, which is how the next
  // letter finds the values again.
  EXPECT_EQ(TRegistre().LireUserClef(clef, u"NomExpediteur"_s), u"Jeanne Martin"_s);
  EXPECT_EQ(TRegistre().LireUserClef(clef, u"Telephone"_s), u"0123456789"_s);
  QString nomOffert;
  // A third letter, cancelled as soon as its name field has been read; it shows the stored name
  // without sending anything.
  EXPECT_FALSE(Lancer([&](TFicheEnvoiCourrierAssistance &f) {
    nomOffert = f.EditNom->GetText();
    outils::Clic(f.BtnAnnuler, Centre(f.BtnAnnuler));
  }));
  EXPECT_EQ(nomOffert, u"Jeanne Martin"_s);
}

TEST_F(FicheCourrierEnvoi, LaValidationRefuseLeChampFautifEtYPorteLeFocus) {
  struct TCas {
    const char *nom;
    TypeOptionBaseJointe option;
    // The letter is altered before the form is prepared from it, whereas the next function acts on
    // the form once it is shown.
    std::function<void(TCourrierAssistanceUtile &)> lettre;
    std::function<void(TFicheEnvoiCourrierAssistance &)> fiche;
    QString message;
    std::function<TWinControl *(TFicheEnvoiCourrierAssistance &)> focus;
  };
  const QString obligatoire = u"Un des champs obligatoires n'est pas rempli."_s;
  // Takes its argument as auto, so the same empty function fits both the letter's column and the
  // form's.
  const auto rien = [](auto &) {};
  const TCas cas[] = {
      {"description vide", objSansBaseJointe,
       [](TCourrierAssistanceUtile &l) { l.Description().clear(); }, rien, obligatoire,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.MemoDescription; }},
      {"nom vide", objSansBaseJointe, [](TCourrierAssistanceUtile &l) { l.SetNomExpediteur({}); },
       rien, obligatoire,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditNom; }},
      {"aucun téléphone", objSansBaseJointe,
       [](TCourrierAssistanceUtile &l) {
         // Both numbers are emptied, since the case is a letter that has neither a fixed nor a
         // mobile phone.
         l.SetTelephone({});
         l.SetPortable({});
       },
       rien, obligatoire,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.PanelTelephone; }},
      // Left empty, the address is a mandatory field, not a malformed one.
      {"adresse vide", objSansBaseJointe,
       [](TCourrierAssistanceUtile &l) { l.SetAdresseExpediteur({}); }, rien, obligatoire,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditEmail; }},
      {"adresse mal formée", objSansBaseJointe,
       [](TCourrierAssistanceUtile &l) { l.SetAdresseExpediteur(u"jeanne@ecole"_s); }, rien,
       u"Le format de votre adresse e-mail est incorrect."_s,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditEmail; }},
      {"base sans nom", objBaseJointeAChoisir, rien,
       [](TFicheEnvoiCourrierAssistance &f) { f.CBAvecBase->SetChecked(true); },
       u"Vous devez renseigner le nom de la base de données."_s,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditNomFichier; }},
      {"base absente", objBaseJointeAChoisir,
       [](TCourrierAssistanceUtile &l) { l.SetNomBase(u"/nulle/part.base"_s); }, rien,
       u"La base de données n'existe pas ou le chemin d'accès n'est pas correct."_s,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * { return f.EditNomFichier; }},
      {"attestation manquante", objSansBaseJointe, rien,
       [](TFicheEnvoiCourrierAssistance &f) {
         // The box is ticked without raising its event, then the click handler is called by hand,
         // so the handler runs exactly once.
         f.CBAutoriserAccesAutresPersonnes->SetCheckedSansEvenement(true);
         f.CBAutoriserAccesAutresPersonnesClick();
       },
       obligatoire,
       [](TFicheEnvoiCourrierAssistance &f) -> TWinControl * {
         return f.CBAttestationAutorisationsTiers;
       }},
  };
  TypeTelephone fixe;
  fixe.SetNumero(u"0123456789"_s);
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    ComPtr<TAccesEssai> acces(Creer<TAccesEssai>());
    TypePiecesJointesCourrierAssistance pieces;
    // The comparison is on the text of the case's name, so renaming that case means changing it
    // here too; otherwise the letter would lose the attachment that asks for the attestation.
    if (QByteArray(c.nom) == "attestation manquante") pieces.emplace_back(acces.get());
    auto l = std::make_unique<TCourrierAssistanceUtile>(
        banc.Information(), sessions, NouvelleAttenteBloquante(), nullptr, pieces);
    l->Init();
    // All the common fields are first given valid values, then the case spoils one thing, so a
    // single reason for refusal is left and its message can be compared exactly.
    l->SetNomExpediteur(u"Jeanne Martin"_s);
    l->SetAdresseExpediteur(u"jeanne@ecole.test"_s);
    // This machine's maker data has no support address: without one every letter would be
    // refused for it first.
    l->SetEmailContact(u"sav@velmo.test"_s);
    l->SetTelephone(fixe);
    l->Description() << u"Écran noir"_s;
    c.lettre(*l);
    TFicheEnvoiCourrierAssistance f(nullptr);
    f.Preparer(l.get(), c.option, nullptr);
    f.Show();
    // Runs after Preparer, which fills the form, so that what the case ticks is not overwritten.
    c.fiche(f);
    // The focus is put on the OK button, as after a click, so finding it later on the field at
    // fault proves that the refusal moved it there.
    f.SetActiveControl(f.BtnValider);
    // Cleared after the focus change, because leaving a field may itself show a message; the list
    // below then holds the refusal alone.
    banc.messages->Messages.clear();
    // The form was opened with Show, so no modal loop is running: the result is set and the close
    // query is called by hand, which runs the validation at once.
    f.SetModalResult(mrOk);
    // Starts true, so a refusal has to come from the query itself.
    bool fermer = true;
    f.FormCloseQuery(fermer);
    EXPECT_FALSE(fermer);
    EXPECT_EQ(banc.messages->Textes(), QStringList{c.message});
    EXPECT_EQ(f.GetActiveControl(), c.focus(f));
    EXPECT_TRUE(f.GetVisible());
    // The pending OK is withdrawn before hiding, as the refusal leaves the form in use and not
    // accepted.
    f.SetModalResult(mrNone);
    f.Hide();
  }
}

// The letter at a monitor's DPI, as the toolkit brings it there before it shows.
class TFicheCourrierADpi : public TFicheEnvoiCourrierAssistance {
 public:
  using TFicheEnvoiCourrierAssistance::TFicheEnvoiCourrierAssistance;
  using TWinControl::AdopterDpi;
};

// Edges that touch do not count: a control ending at 10 and another starting at 10 fail the strict
// comparison. Both rectangles are relative to their parents, so the two controls must share the
// same one.
bool SeChevauchent(TControl *A, TControl *B) {
  const TRect a = A->GetBoundsRect(), b = B->GetBoundsRect();
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Laid out at the DPI it shows at, the sender's block reads label, field, marker on each line:
// each edit starts after the widest label, each red marker right after its field (the
// description's after its title), none over another control, and the phones' rows hold their
// edits inside the sender's panel.
TEST_F(FicheCourrier, LesChampsLeursLibellesEtLeursAsterisquesSeSuiventATousLesDpi) {
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    auto lettre = Lettre({});
    TFicheCourrierADpi f(nullptr);
    f.Preparer(lettre.get(), objSansBaseJointe, nullptr);
    // The DPI is adopted after Preparer and before FormShow, so that the layout made on showing
    // works with the final sizes.
    f.AdopterDpi(dpi);
    ASSERT_EQ(f.GetCurrentPPI(), dpi);
    // The handler is called directly: the positions can be checked without putting a window on the
    // screen.
    f.FormShow();
    const struct {
      TQvLabel *libelle;
      TControl *champ;
      // A null entry means there is nothing to check: the establishment has no marker, and the
      // description's marker is measured from its title rather than from a field.
      TQvLabel *asterisque;
    } lignes[] = {{f.LabelNom, f.EditNom, f.LabelAsterisqueNom},
                  {f.LabelEmail, f.EditEmail, f.LabelAsterisqueEmail},
                  {f.LabelEtablissement, f.EditEtablissement, nullptr},
                  {f.LabelDescription, nullptr, f.LabelAsterisqueDescription}};
    for (const auto &l : lignes) {
      SCOPED_TRACE(l.libelle->GetCaption().toStdString());
      // The label must be at least as wide as its caption measured at this DPI, so its text is not
      // cut.
      EXPECT_GE(l.libelle->GetWidth(),
                MesurerTexte(l.libelle->GetFont(), l.libelle->GetCaption(), dpi).cx);
      // The marker is placed after the field, or after the label when the line has no field entry.
      TControl *precedent = l.champ ? l.champ : l.libelle;
      if (l.champ) {
        EXPECT_GT(l.champ->GetLeft(), l.libelle->GetLeft() + l.libelle->GetWidth());
      }
      if (l.asterisque) {
        EXPECT_GT(l.asterisque->GetLeft(), precedent->GetLeft() + precedent->GetWidth());
        // The gap allowed before the marker grows with the DPI: 8 pixels at 96, 12 at 144 and 16
        // at 192.
        EXPECT_LE(l.asterisque->GetLeft(),
                  precedent->GetLeft() + precedent->GetWidth() + MulDiv(8, dpi, 96));
      }
      for (TControl *c :
           {static_cast<TControl *>(l.libelle), l.champ, static_cast<TControl *>(l.asterisque)}) {
        if (!c) continue;
        TWinControl *parent = c->GetParent();
        // Goes through the siblings in the same parent, which is what makes the rectangles
        // comparable; hidden ones are left out since they cover nothing.
        for (int i = 0; i < parent->GetControlCount(); ++i) {
          TControl *autre = parent->GetControls(i);
          if (autre != c && autre->GetVisible()) {
            EXPECT_FALSE(SeChevauchent(c, autre)) << autre->GetName().toStdString();
          }
        }
      }
    }
    for (auto genre : {TGTFixe, TGTMobile}) {
      TPanelTelephoneEdition *ligne = f.PanelTelephone->GetLigne(genre);
      // The row's needs are bounded by 200 pixels at 96 DPI, which becomes 300 at 144 and 400 at
      // 192.
      EXPECT_LE(ligne->LargeurNecessaire(), MulDiv(200, dpi, 96));
      TQvEditMask *numero = ligne->GetEditNumero();
      EXPECT_LE(numero->GetTop() + numero->GetHeight(), ligne->GetHeight());
    }
  }
}

// The height in pixels of what the description's status bar writes (without a spelling service,
// no dictionary button: the character counter alone), found on the edit's picture: the bar is
// the band of its background colour at the bottom, inside the frame.
int HauteurTexteBarreEtat(const QImage &AImage) {
  // Column 4 and the rows just above the bottom edge lie inside the frame. The climb to the top of
  // the band reads this one column, so it counts on no text being drawn there.
  const int x0 = 4, bas = AImage.height() - 1;
  const QColor fond = AImage.pixelColor(x0, bas - 3);
  int sommet = bas - 3;
  while (sommet > 0 && AImage.pixelColor(x0, sommet - 1) == fond) --sommet;
  int premiere = -1, derniere = -1;
  // For each row one pixel of another colour is enough. With a height of 100, the background is
  // read at row 96 and the scan ends at row 97; text found from row 84 to row 93 gives 93 - 84 + 1
  // = 10.
  for (int y = sommet; y <= bas - 2; ++y)
    for (int x = x0; x <= AImage.width() - 3; ++x)
      if (AImage.pixelColor(x, y) != fond) {
        if (premiere < 0) premiere = y;
        derniere = y;
        break;
      }
  // Zero means that no text was found in the bar, which the test rejects before comparing heights.
  return premiere < 0 ? 0 : derniere - premiere + 1;
}

// The description's character counter is written in the edit's font at the DPI it shows at:
// at 192 DPI nearly twice as tall as at 96.
TEST_F(FicheCourrier, LeCompteurDeLaDescriptionSuitLesDpi) {
  std::map<int, int> hauteurs;
  for (const int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    auto lettre = Lettre({});
    // Ten characters with the space, hence the "10" expected from the counter.
    lettre->Description() << u"Ecran noir"_s;
    TFicheCourrierADpi f(nullptr);
    f.Preparer(lettre.get(), objSansBaseJointe, nullptr);
    f.AdopterDpi(dpi);
    ASSERT_EQ(f.GetCurrentPPI(), dpi);
    f.FormShow();
    // The same two digits must be written at both resolutions, otherwise the difference in height
    // could come from the text and not from the font.
    ASSERT_EQ(f.MemoDescription->GetCompteur().FCaption, u"10"_s);
    const QImage image = f.MemoDescription->GetWidget()->grab().toImage();
    hauteurs[dpi] = HauteurTexteBarreEtat(image);
    EXPECT_GT(hauteurs[dpi], 0);
  }
  // A ratio of 1.7 in whole numbers, leaving room for rounding below the ideal 2: for 9 pixels at
  // 96 DPI the limit is 153, so 16 pixels pass (160) and 15 do not (150).
  EXPECT_GE(hauteurs[192] * 10, hauteurs[96] * 17)
      << hauteurs[96] << " px at 96 DPI, " << hauteurs[192] << " px at 192 DPI";
}

}  // namespace testfichecourrier
