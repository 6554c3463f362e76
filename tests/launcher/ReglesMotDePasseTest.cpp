// The password rules: the check's edge cases as tables, the rules' HTML with and without marks,
// and the marks as the viewer draws them.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QWidget>

#include "controls/images/ImplGestionCacheImages.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/motdepasse/Codage.h"
#include "launcher/motdepasse/UtilitaireMotDePasse.h"
#include "launcher/motdepasse/UtilitaireMotDePasseFrame.h"
#include "platform/vcl/fiches/Fiches.h"

using namespace Qt::StringLiterals;

namespace {

// With a minimum length, these three options give four rows: length, digit, letter and mixed case.
// The digit row comes before the letter row although the options are listed the other way round.
const TypeOptionsGenerationMotDePasse OptionsReglesDefaut{
    OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};

// The cases set a refusal beside a near miss that must pass: abcdefa fails when repetition is
// forbidden, though its two a's are not adjacent, and passes otherwise; AdMin equals the forbidden
// admin whatever the case, while admin1 only contains it.
TEST(ReglesMotDePasse, VerifierStringSelonLesClassesLaLongueurLesRepetitionsEtLesInterdits) {
  struct TCas {
    const char *Nom;
    QString Texte;
    int Min;
    bool SansRepetition;
    TypesPwdChar Requis;
    QStringList Interdits;
    // Upper bounds by character class, -1 meaning none. In the last case the first bound is 1 and
    // a12 has two digits, so tcNum is reported although only tcLet was required: Manquants also
    // carries a class that exceeds its bound.
    TypeOccurences Bornes;
    bool Resultat;
    TypesPwdChar Manquants;
    bool TropCourt, Repetition, Interdit;
  } cas[] = {
      {"minuscules et chiffres sans majuscule",
       u"abcd1234"_s,
       8,
       false,
       TypesPwdChar{tcLet, tcNum, tcMin, tcMaj},
       {},
       SansBorneOccurences,
       false,
       TypesPwdChar{tcMaj},
       false,
       false,
       false},
      {"une lettre accentuée est spéciale",
       u"é"_s,
       0,
       false,
       TypesPwdChar{tcLet, tcSpe},
       {},
       SansBorneOccurences,
       false,
       TypesPwdChar{tcLet},
       false,
       false,
       false},
      {"sans règle tout passe, même vide",
       QString(),
       0,
       false,
       {},
       {},
       SansBorneOccurences,
       true,
       {},
       false,
       false,
       false},
      {"trop court",
       u"Ab1"_s,
       4,
       false,
       {},
       {},
       SansBorneOccurences,
       false,
       {},
       true,
       false,
       false},
      {"répétition éloignée",
       u"abcdefa"_s,
       0,
       true,
       {},
       {},
       SansBorneOccurences,
       false,
       {},
       false,
       true,
       false},
      {"répétitions permises",
       u"abcdefa"_s,
       0,
       false,
       {},
       {},
       SansBorneOccurences,
       true,
       {},
       false,
       false,
       false},
      {"interdit quelle que soit la casse",
       u"AdMin"_s,
       0,
       false,
       {},
       {u"x"_s, u"admin"_s},
       SansBorneOccurences,
       false,
       {},
       false,
       false,
       true},
      {"un interdit contenu ne compte pas",
       u"admin1"_s,
       0,
       false,
       {},
       {u"admin"_s},
       SansBorneOccurences,
       true,
       {},
       false,
       false,
       false},
      {"borne dépassée",
       u"a12"_s,
       0,
       false,
       TypesPwdChar{tcLet},
       {},
       {1, -1, -1, -1, -1},
       false,
       TypesPwdChar{tcNum},
       false,
       false,
       false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TEchecsVerification echecs;
    echecs.TropCourt = echecs.Repetition = echecs.Interdit = true;  // cleared by the check
    EXPECT_EQ(TCustomCodage::VerifierString(c.Texte, c.Min, c.SansRepetition, c.Requis, c.Interdits,
                                            c.Bornes, echecs),
              c.Resultat);
    EXPECT_EQ(echecs.Manquants, c.Manquants);
    EXPECT_EQ(echecs.TropCourt, c.TropCourt);
    EXPECT_EQ(echecs.Repetition, c.Repetition);
    EXPECT_EQ(echecs.Interdit, c.Interdit);
  }
}

// VerifContrainte turns the options into required classes and reports through echecs;
// EtatsLignesContraintes then turns these failures into seven row states, true when the rule is
// met. The fourth state follows the special character, the fifth the case mix and the seventh the
// difference from the current password.
TEST(ReglesMotDePasse, VerifContrainteTraduitLesOptionsEtRefuseLeMotDePasseActuel) {
  struct TCas {
    const char *Nom;
    TypeOptionsGenerationMotDePasse Options;
    QString MotDePasse;
    // ActuelInterdit says whether the current password is refused, EgalActuel whether the typed
    // one equals it. Equality alone makes the seventh state false; it makes the result false only
    // when ActuelInterdit is true as well, as the last two cases show.
    bool ActuelInterdit, EgalActuel;
    bool Resultat;
    TEtatsLignesContraintes Etats;
  } cas[] = {
      {"défaut, sans majuscule",
       OptionsReglesDefaut,
       u"abcd1234"_s,
       false,
       false,
       false,
       {true, true, true, true, false, true, true}},
      {"défaut, complet",
       OptionsReglesDefaut,
       u"Abcd1234"_s,
       false,
       false,
       true,
       {true, true, true, true, true, true, true}},
      {"spécial exigé",
       TypeOptionsGenerationMotDePasse{OGMDP_AvecAuMoinsUnCaractereSpecial},
       u"abcdefgh"_s,
       false,
       false,
       false,
       {true, true, true, false, true, true, true}},
      {"le contrôle d'identifiant n'exige rien",
       TypeOptionsGenerationMotDePasse{OGMDP_AvecControleIdentifiantDifferent},
       u"abcdefgh"_s,
       false,
       false,
       true,
       {true, true, true, true, true, true, true}},
      {"égal à l'actuel interdit",
       {},
       u"abcdefgh"_s,
       true,
       true,
       false,
       {true, true, true, true, true, true, false}},
      {"égal à l'actuel permis",
       {},
       u"abcdefgh"_s,
       false,
       true,
       true,
       {true, true, true, true, true, true, false}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TEchecsVerification echecs;
    EXPECT_EQ(TUtilitaireMotDePasse::VerifContrainte(8, c.Options, c.MotDePasse, {},
                                                     c.ActuelInterdit, c.EgalActuel, echecs),
              c.Resultat);
    EXPECT_EQ(TUtilitaireMotDePasseFrame::EtatsLignesContraintes(echecs, c.EgalActuel), c.Etats);
  }
}

TEST(ReglesMotDePasse, LeHtmlDesReglesAvecEtSansMarques) {
  const TLignesAAfficher lignes =
      TUtilitaireMotDePasseFrame::LignesAffichees(8, OptionsReglesDefaut, false, false, true);
  EXPECT_EQ(lignes, (TLignesAAfficher{TLigneAAfficher::Taille, TLigneAAfficher::Chiffre,
                                      TLigneAAfficher::Lettre, TLigneAAfficher::MajMin}));
  // With marks off, the first cell of each row is empty and 22 pixels wide, and the states, left
  // at their defaults, show nowhere.
  EXPECT_EQ(
      HtmlContraintes(lignes, {}, false, 8),
      u"<div>Le mot de passe doit :</div><table>"
      "<tr><td style=\"width: 22px;\"></td><td>contenir au moins 8 caractères</td></tr>"
      "<tr><td style=\"width: 22px;\"></td><td>contenir au moins un caractère numérique</td></tr>"
      "<tr><td style=\"width: 22px;\"></td><td>contenir au moins une lettre</td></tr>"
      "<tr><td style=\"width: 22px;\"></td><td>mélanger des minuscules et des majuscules</td></tr>"
      "</table>"_s);
  const QString marque =
      u"<tr><td style=\"vertical-align: top;\"><img style=\"margin-left: 3px; "
      "margin-right: 3px;\" resourceid=\"%1\"/></td><td>%2</td></tr>"_s;
  // The rows take their marks from the states by rule, not by position in the list: Special reads
  // the fourth state and NouveauMDP the seventh, both false and so red, while Login is green. The
  // minimum of 0 appears nowhere, as the list holds no length row.
  EXPECT_EQ(
      HtmlContraintes(TLignesAAfficher{TLigneAAfficher::Special, TLigneAAfficher::Login,
                                       TLigneAAfficher::NouveauMDP},
                      {true, true, true, false, true, true, false}, true, 0),
      u"<div>Le mot de passe doit :</div><table>"_s +
          marque.arg(u"CocheCroixRouge"_s,
                     u"contenir au moins un caractère spécial \r\n(ni lettre, ni chiffre)"_s) +
          marque.arg(u"CocheVerte"_s, u"être différent du nom et de l'identifiant"_s) +
          marque.arg(u"CocheCroixRouge"_s, u"être différent du mot de passe actuel"_s) +
          u"</table>"_s);
  // The length row: above 0 in the initial list, not 0 in the updates.
  struct TCas {
    int Min;
    bool Initiale, Affichee;
  } tailles[] = {{0, true, false}, {-1, true, false}, {0, false, false}, {-1, false, true}};
  for (const TCas &c : tailles) {
    SCOPED_TRACE(c.Min);
    EXPECT_EQ(TUtilitaireMotDePasseFrame::LignesAffichees(c.Min, {}, false, false, c.Initiale)
                  .Contains(TLigneAAfficher::Taille),
              c.Affichee);
  }
}

// The colours of the marks from top to bottom in the viewer's first 24 columns: 'v' for a green
// band, 'r' for a red one.
QString MarquesVisibles(TViewerContraintesMDP *AViewer) {
  // A letter is added only when a pixel line's colour differs from that of the line above, so a
  // mark many pixels high counts once, and two marks of the same colour count twice only because
  // uncoloured lines separate them. Lines coloured v, v, none, v, r give vvr.
  const QImage image = AViewer->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QString bandes;
  QChar courante;
  for (int y = 0; y < image.height(); ++y) {
    QChar ligne;
    for (int x = 0; x < std::min(24, image.width()) && ligne.isNull(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // One channel must be more than twice each of the others, so black, grey and white, whose
      // channels are equal, do not match. Green starts at a lower level than red: (0,128,0)
      // counts, while (128,0,0) does not.
      if (c.green() > 100 && c.green() > 2 * c.red() && c.green() > 2 * c.blue()) ligne = u'v';
      if (c.red() > 150 && c.red() > 2 * c.green() && c.red() > 2 * c.blue()) ligne = u'r';
    }
    if (ligne != courante && !ligne.isNull()) bandes += ligne;
    // An uncoloured line resets this to null, which lets a following mark of the same colour be
    // counted.
    courante = ligne;
  }
  return bandes;
}

TEST(ReglesMotDePasse, LesMarquesDuViewerSontVertesOuRougesSelonLaFrappe) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The marks are images that the HTML names by resource identifier, so the image cache is
  // registered before the first one is drawn. The dictionary is shared by the whole process, hence
  // the removal at the end.
  services.Ajouter<IGestionCacheImages>(
      CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
  {
    // The inner block destroys the form, and with it the viewer it owns, before the service is
    // removed below. The plain viewer pointer must not be deleted or used beyond it.
    auto fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(0, 0, 420, 300);
    fiche->Show();
    TViewerContraintesMDP *viewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
        fiche.get(), 8, OptionsReglesDefaut, false, false);
    EXPECT_EQ(viewer->GetOwner(), fiche.get());
    EXPECT_EQ(viewer->GetLargeurMax(), fiche->GetWidth());
    EXPECT_EQ(viewer->GetHauteurMax(), 65535);
    EXPECT_EQ(MarquesVisibles(viewer), QString()) << "no mark before the first keystroke";

    // abcd1234 has eight characters, a digit and a letter but no capital, so the check returns
    // false and the same viewer now shows its first three marks in green.
    EXPECT_FALSE(TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
        8, OptionsReglesDefaut, u"abcd1234"_s, {}, false, false, viewer));
    EXPECT_EQ(MarquesVisibles(viewer), u"vvvr"_s) << "only the case-mix rule is red";
    EXPECT_TRUE(TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
        8, OptionsReglesDefaut, u"Abcd1234"_s, {}, false, false, viewer));
    EXPECT_EQ(MarquesVisibles(viewer), u"vvvv"_s);
    // An empty password breaks all four rules, the length included, as 0 is below 8; the viewer
    // shows red marks rather than going back to the unmarked list.
    EXPECT_FALSE(TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
        8, OptionsReglesDefaut, QString(), {}, false, false, viewer));
    EXPECT_EQ(MarquesVisibles(viewer), u"rrrr"_s);
  }
  services.SupprimerExtension(IGestionCacheImages::IID);
}

}  // namespace
