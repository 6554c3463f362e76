// The support-letter form and its small dialogs, driven offscreen with synthetic mouse and keys:
// the contact dialog that refuses to close on a malformed address whatever the button, the
// address display's colour and hint, the advanced dialog's choice, the letter form's panels and
// attachment check boxes, the Shift+Ctrl double-click on the recipient, and a cancelled letter.
#include <gtest/gtest.h>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "mail/fiches/FicheChangementAdresseContact.h"
#include "mail/fiches/FicheCourrierAssistance.h"
#include "mail/fiches/FicheCourrierParamAvances.h"
#include "mail/fiches/UtilitaireAdresseEmail.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/graphique/Polices.h"
#include "tests/mail/BancCourrierAssistance.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace testfichecourrier {

using namespace Qt::StringLiterals;
using namespace banccourrierassistance;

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
  QString GetNomFichier() override { return libelle + u".txt"_s; }
  bool EcrireContenu(QIODevice &AFlux) override { return AFlux.write("x") == 1; }
  QString libelle;
  bool choisie;
};

class FicheCourrier : public ::testing::Test {
 protected:
  std::unique_ptr<TCourrierAssistanceUtile> Lettre(
      const TypePiecesJointesCourrierAssistance &APieces) {
    auto c = std::make_unique<TCourrierAssistanceUtile>(banc.Information(), nullptr, nullptr,
                                                        nullptr, APieces);
    c->Init();
    return c;
  }
  TBancCourrier banc;
};

TEST_F(FicheCourrier, LAffichageDesAdressesMarqueEnRougeAvecLIndicationQuiConvient) {
  TEdit *edit = new TEdit(nullptr);
  std::unique_ptr<TEdit> garde(edit);
  struct TCas {
    QString adresses;
    bool rouge;
    QString indication;
  };
  const TCas cas[] = {
      {u"jeanne@ecole.test"_s, false, QString()},
      {u"jeanne@ecole"_s, true, u"Adresse e-mail est mal formée."_s},
      {u"jeanne@ecole.test;paul@ecole"_s, true,
       u"Au moins une des adresses e-mail est mal formée."_s},
      {u"jeanne@ecole.test; paul@ecole.test"_s, false, QString()},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.adresses.toStdString());
    TUtilitaireAdresseEmail::EditerDesAdresses(c.adresses, edit);
    EXPECT_EQ(edit->GetText(), c.adresses);
    EXPECT_EQ(edit->GetFont()->GetColor(),
              c.rouge ? TUtilitaireAdresseEmail::CouleurAdresseIncorrecte : clWindowText);
    EXPECT_EQ(edit->GetHint(), c.indication);
    EXPECT_EQ(edit->GetShowHint(), c.rouge);
  }
  // Outside editing, a correct address leaves the font as it was.
  TFont police;
  police.SetColor(clBlue);
  EXPECT_TRUE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b.test"_s, &police, false));
  EXPECT_EQ(police.GetColor(), clBlue);
  EXPECT_EQ(TColor(1966300), TUtilitaireAdresseEmail::CouleurAdresseIncorrecte);
}

TEST_F(FicheCourrier, LeDialogueDuContactRefuseDeFermerSurUneAdresseMalFormeeMemeEnAnnulant) {
  TFicheChangementAdresseContact d(nullptr);
  d.DefinirAdresse(u"sav@velmo.test"_s);
  bool resteOuvert = false;
  QColor couleurRefus;
  outils::PendantBoucle([&] {
    EXPECT_EQ(d.edtEmailContact->GetText(), u"sav@velmo.test"_s);
    d.edtEmailContact->SetText(u"sav@velmo"_s);
    outils::Clic(d.btnCancel, Centre(d.btnCancel));
    outils::PendantBoucle([&] {
      resteOuvert = d.GetVisible();
      EXPECT_EQ(d.edtEmailContact->GetFont()->GetColor(),
                TUtilitaireAdresseEmail::CouleurAdresseIncorrecte);
      d.edtEmailContact->SetText(u"autre@velmo.test"_s);
      outils::Clic(d.btnOk, Centre(d.btnOk));
    });
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_TRUE(resteOuvert);
  EXPECT_EQ(d.GetAdresse(), u"autre@velmo.test"_s);
}

TEST_F(FicheCourrier, LeDialogueAvanceRendLaMethodeCochee) {
  TFicheCourrierParamAvances d(nullptr);
  EXPECT_TRUE(d.rbMethodeHttp->GetChecked());
  EXPECT_EQ(d.rbMethodeHttp->GetTag(), TCourrierAssistance::me_Http);
  EXPECT_EQ(d.rbMethodeSmtp->GetTag(), TCourrierAssistance::me_Smtp);
  d.DefinirMethode(TCourrierAssistance::me_Http);
  outils::PendantBoucle([&] {
    outils::Clic(d.rbMethodeSmtp, TPoint(6, d.rbMethodeSmtp->GetHeight() / 2));
    outils::Clic(d.btnValider, Centre(d.btnValider));
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_EQ(d.GetMethode(), TCourrierAssistance::me_Smtp);
  EXPECT_TRUE(d.rbMethodeSmtp->GetChecked());
  EXPECT_FALSE(d.rbMethodeHttp->GetChecked());
}

TEST_F(FicheCourrier, TroisPiecesDonnentDeuxCasesEtLaTroisiemeGardeSonEtat) {
  std::vector<ComPtr<TPieceEssai>> pieces = {Creer<TPieceEssai>(u"un"_s, false),
                                             Creer<TPieceEssai>(u"deux"_s, true),
                                             Creer<TPieceEssai>(u"trois"_s, true)};
  TypePiecesJointesCourrierAssistance offertes;
  for (auto &p : pieces) offertes.emplace_back(p.get());
  auto lettre = Lettre(offertes);
  TFicheEnvoiCourrierAssistance f(nullptr);
  const int hauteurAvant = f.GetClientHeight();
  const int panneauBase = f.PanelEnvoiBase->GetHeight();
  f.Preparer(lettre.get(), objBaseJointeAChoisir, nullptr);
  // The database panel and its holder showed, the form grew by its height.
  EXPECT_TRUE(f.PanelEnvoiBase->GetVisible());
  EXPECT_TRUE(f.PanelAccesSAV->GetVisible());
  EXPECT_FALSE(f.PanelAccesReseau->GetVisible());
  EXPECT_EQ(f.GetClientHeight(), hauteurAvant + f.PanelAccesSAV->GetHeight());
  EXPECT_EQ(f.PanelAccesSAV->GetHeight(), f.PanelAutorisation->GetHeight() + panneauBase);
  EXPECT_EQ(f.CBPieceJointe0->GetCaption(), u"un"_s);
  EXPECT_EQ(f.CBPieceJointe1->GetCaption(), u"deux"_s);
  EXPECT_FALSE(f.CBPieceJointe0->GetChecked());
  EXPECT_TRUE(f.CBPieceJointe1->GetChecked());
  EXPECT_FALSE(f.BtnParametresAvances->GetVisible());
  EXPECT_FALSE(f.BtnListeToken->GetVisible());
  f.Show();
  outils::Clic(f.CBPieceJointe0, TPoint(6, f.CBPieceJointe0->GetHeight() / 2));
  outils::Clic(f.CBPieceJointe1, TPoint(6, f.CBPieceJointe1->GetHeight() / 2));
  EXPECT_TRUE(pieces[0]->choisie);
  EXPECT_FALSE(pieces[1]->choisie);
  EXPECT_TRUE(pieces[2]->choisie);
  f.Hide();

  // Without a database, the whole panel stays hidden.
  auto autre = Lettre(offertes);
  TFicheEnvoiCourrierAssistance g(nullptr);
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
  const QString avant = lettre->GetEmailContact();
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
  outils::PendantBoucle([&] {
    auto *d = dynamic_cast<TFicheChangementAdresseContact *>(Screen().GetActiveForm());
    dialogue = d != nullptr;
    if (!d) return;
    d->edtEmailContact->SetText(u"technicien@velmo.test"_s);
    outils::Clic(d->btnOk, Centre(d->btnOk));
  });
  doubleClic(Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(dialogue);
  EXPECT_EQ(lettre->GetEmailContact(), u"technicien@velmo.test"_s);
  EXPECT_EQ(f.LabelAdresseDestinataire->GetCaption(), u"A technicien@velmo.test"_s);
  f.Hide();
}

TEST_F(FicheCourrier, UneLettreAnnuleeRendFaux) {
  outils::PendantBoucle([] {
    auto *f = dynamic_cast<TFicheEnvoiCourrierAssistance *>(Screen().GetActiveForm());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PanelAccesSAV->GetVisible());
    outils::Clic(f->BtnAnnuler, Centre(f->BtnAnnuler));
  });
  EXPECT_FALSE(TCourrierAssistanceUtile::Lancer(banc.Information(), nullptr, nullptr, nullptr,
                                                nullptr, {}, objSansBaseJointe));
  EXPECT_TRUE(banc.messages->textes.isEmpty());
}

}  // namespace testfichecourrier
