#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include "controls/boutons/QvLabel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/fiches/Fiche_APropos_Qo.h"
#include "launcher/fiches/Fiche_MentionsLegales.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Graphics.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Picture.h"
#include "platform/vcl/standards/ImageControle.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

using namespace Qt::StringLiterals;

namespace {
// "libQt6Core.so.6" gives "libQt6Core".
QString NomBibliotheque(const QString &AFichier) {
  const qsizetype so = AFichier.indexOf(u".so"_s);
  return so < 0 ? AFichier : AFichier.left(so);
}

// The library files a program names in its own bytes: those it loads at their first use
// ("libpsl.so.5"), whose names no dynamic section lists.
QStringList BibliothequesNommees(const QByteArray &AOctets) {
  const auto nomCar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '+' || c == '-' || c == '.';
  };
  QStringList noms;
  for (qsizetype so = AOctets.indexOf(".so"); so >= 0; so = AOctets.indexOf(".so", so + 3)) {
    qsizetype debut = so;
    while (debut > 0 && nomCar(AOctets[debut - 1])) --debut;
    qsizetype fin = so + 3;
    while (fin < AOctets.size() && nomCar(AOctets[fin])) ++fin;
    const QByteArray mot = AOctets.mid(debut, fin - debut);
    // "lib<name>.so", then only the version's numbers.
    static const QRegularExpression fichier(
        uR"(^lib[A-Za-z0-9_+-][A-Za-z0-9_+.-]*\.so(\.[0-9]+)*$)"_s);
    if (fichier.match(QString::fromLatin1(mot)).hasMatch()) noms << QString::fromLatin1(mot);
  }
  noms.removeDuplicates();
  return noms;
}
}  // namespace

// Every shared library the built program needs, at its start (its dynamic section) or loaded at
// first use (the file names it holds), stands for a component of the notices, except the system's
// C and C++ runtimes and the sanitizers of the test build.
TEST(MentionsLegales, ChaqueBibliothequeDuProgrammeFigureDansLesMentions) {
  QProcess readelf;
  readelf.start(u"readelf"_s, {u"-d"_s, QStringLiteral(VELMO_PROGRAMME_LANCEUR)});
  ASSERT_TRUE(readelf.waitForFinished(60000));
  ASSERT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
  const QString sortie = QString::fromLocal8Bit(readelf.readAllStandardOutput());
  static const QRegularExpression besoin(uR"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"_s);
  QStringList fichiers;
  for (auto it = besoin.globalMatch(sortie); it.hasNext();) fichiers << it.next().captured(1);
  ASSERT_FALSE(fichiers.isEmpty()) << sortie.toStdString();
  QFile programme(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  ASSERT_TRUE(programme.open(QIODevice::ReadOnly));
  const QStringList chargees = BibliothequesNommees(programme.readAll());
  // The public suffix list's library is loaded at first use: the scan must see such names.
  EXPECT_TRUE(chargees.contains(u"libpsl.so.5"_s)) << chargees.join(u' ').toStdString();
  fichiers << chargees;
  const QStringList systeme{
      u"libc"_s,       u"libm"_s,  u"libstdc++"_s, u"libgcc_s"_s, u"ld-linux-x86-64"_s,
      u"libpthread"_s, u"libdl"_s, u"librt"_s,     u"libasan"_s,  u"libubsan"_s};
  for (const QString &fichier : fichiers) {
    const QString nom = NomBibliotheque(fichier);
    if (systeme.contains(nom)) continue;
    bool trouve = false;
    for (const TComposantTiers &c : ComposantsTiers())
      for (const QString &b : c.Bibliotheques) trouve = trouve || nom == b;
    EXPECT_TRUE(trouve) << fichier.toStdString() << " is in no legal notice";
  }
}

TEST(MentionsLegales, LeFiltreChoisitLesLignesEtLExplicationLeNombre) {
  TApplication application;
  const int toutes = static_cast<int>(ComposantsTiers().size());
  struct Cas {
    Byte filtre;
    QString produit;
    int lignes;
    QString explication;
  };
  const Cas cas[] = {
      {0, u"Console"_s, toutes, u"Dans Console, Velmo utilise les composants suivants :"_s},
      {2, QString(), toutes, u"Velmo utilise le composant suivant dans ses applications :"_s},
      {1, u"Console"_s, 7, u"Dans Console, Velmo utilise les composants suivants :"_s},
      {5, u"Console"_s, 0, u"Dans Console, Velmo utilise les composants suivants :"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(int(c.filtre));
    TFicheMentionsLegales fiche(nullptr);
    fiche.Preparer(c.filtre, c.produit);
    fiche.Disposer();
    ASSERT_EQ(static_cast<int>(fiche.GetCredits().size()), c.lignes);
    EXPECT_EQ(fiche.LabelExplication->GetCaption(), c.explication);
    int bas = fiche.LabelExplication->GetTop();
    for (size_t n = 0; n < fiche.GetCredits().size(); ++n) {
      const TypeCredit &credit = fiche.GetCredits()[n];
      SCOPED_TRACE(credit.StrLabel.toStdString());
      EXPECT_EQ(credit.StrLabel, ComposantsTiers()[n].Nom);
      EXPECT_EQ(credit.FLabelInfo->GetCaption(), ComposantsTiers()[n].Licence);
      EXPECT_FALSE(credit.StrInfoLien.isEmpty());
      // One line each, the licence after the name, everything inside the form.
      EXPECT_GT(credit.FLabel->GetTop(), bas);
      bas = credit.FLabel->GetTop();
      EXPECT_EQ(credit.FLabelInfo->GetTop(), credit.FLabel->GetTop());
      EXPECT_GE(credit.FLabelInfo->GetLeft(), credit.FLabel->GetLeft() + credit.FLabel->GetWidth());
      EXPECT_LE(credit.FLabelInfo->GetLeft() + credit.FLabelInfo->GetWidth(),
                fiche.GetClientWidth());
      // A name without a link is plain text that does not react.
      EXPECT_EQ(static_cast<bool>(credit.FLabel->OnClick), !credit.StrLabelLien.isEmpty());
      EXPECT_EQ(credit.FLabel->GetCursor(),
                credit.StrLabelLien.isEmpty() ? crDefault : crHandPoint);
    }
  }
}

TEST(MentionsLegales, LaBoiteAProposMeneAuxMentions) {
  TApplication application;
  TFicheAProposQo fiche(nullptr);
  EXPECT_EQ(fiche.GetCaption(), u"A propos"_s);
  EXPECT_TRUE(fiche.LabelNomProduit->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_FALSE(fiche.LabelCopyright->GetCaption().isEmpty());
  EXPECT_EQ(fiche.LabelMentionsLegales->GetCaption(), u"Mentions légales"_s);
  EXPECT_TRUE(static_cast<bool>(fiche.LabelMentionsLegales->OnClick));
  EXPECT_EQ(fiche.LabelMentionsLegales->GetCursor(), crHandPoint);
}

// The notices opened from the box name the product as the user reads it everywhere else, never
// by its internal code nor with a version index read as part of its name.
TEST(MentionsLegales, LesMentionsDeLaBoiteNommentLeProduitCommeLUtilisateur) {
  TApplication application;
  const ComPtr<IInformationApplication> information =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              false, FRANCE);
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  services.Ajouter<IInformationApplication>(information);
  TFicheAProposQo fiche(nullptr);
  QString explication;
  outils::PendantBoucle([&explication] {
    auto *mentions = dynamic_cast<TFicheMentionsLegales *>(Screen().GetActiveForm());
    ASSERT_NE(mentions, nullptr);
    explication = mentions->LabelExplication->GetCaption();
    mentions->SetModalResult(mrCancel);
  });
  fiche.LabelMentionsLegalesClick();
  services.SupprimerExtension(IInformationApplication::IID);
  EXPECT_EQ(explication,
            u"Dans Console hébergement Orlance, Velmo utilise les composants suivants :"_s);
  EXPECT_FALSE(explication.contains(u"DOZOREVIZAQO"_s, Qt::CaseInsensitive));
}

// The product picture is a resource of the program: it loads as a JPEG the size of the box's
// picture band, and the box shows it.
TEST(MentionsLegales, LaBoiteAProposMontreSonImageProduit) {
  TApplication application;
  TFicheAProposQo fiche(nullptr);
  EXPECT_TRUE(fiche.ImageProduit->GetVisible());
  const auto *image =
      dynamic_cast<const TJPEGImage *>(fiche.ImageProduit->GetPicture()->GetGraphic());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 420);
  EXPECT_EQ(image->GetHeight(), 120);
  EXPECT_EQ(fiche.ImageProduit->GetHeight(), image->GetHeight());
  EXPECT_LE(image->GetWidth(), fiche.GetClientWidth());
  EXPECT_FALSE(image->GetGrayscale());
}

namespace {
// The notices at a monitor's DPI, as the toolkit brings a form there before it shows.
class TMentionsADpi : public TFicheMentionsLegales {
 public:
  using TFicheMentionsLegales::TFicheMentionsLegales;
  using TWinControl::AdopterDpi;
};

// A label holds its text as it is drawn at the form's DPI.
void VerifierTexteEntier(TQvLabel *ALabel, int ADpi) {
  SCOPED_TRACE(ALabel->GetCaption().toStdString());
  const TSize texte = MesurerTexte(ALabel->GetFont(), ALabel->GetCaption(), ADpi);
  EXPECT_GE(ALabel->GetWidth(), texte.cx);
  EXPECT_GE(ALabel->GetHeight(), texte.cy);
}
}  // namespace

// Laid out once the form is at its monitor's DPI, every line shows its text whole at that DPI,
// the lines follow one another without overlapping, and the form holds them all above its
// button panel.
TEST(MentionsLegales, LesLignesTiennentEntieresEtSeSuiventATousLesDpi) {
  TApplication application;
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    TMentionsADpi fiche(nullptr);
    fiche.Preparer(0, u"Console hébergement 2026"_s);
    fiche.AdopterDpi(dpi);
    ASSERT_EQ(fiche.GetCurrentPPI(), dpi);
    fiche.Disposer();
    VerifierTexteEntier(fiche.LabelExplication, dpi);
    int bas = fiche.LabelExplication->GetTop() + fiche.LabelExplication->GetHeight();
    for (const TypeCredit &credit : fiche.GetCredits()) {
      for (TQvLabel *l : {credit.FLabel, credit.FLabelInfo}) {
        VerifierTexteEntier(l, dpi);
        EXPECT_GE(l->GetTop(), bas) << l->GetCaption().toStdString();
        EXPECT_LE(l->GetLeft() + l->GetWidth(), fiche.GetClientWidth());
      }
      EXPECT_GT(credit.FLabelInfo->GetLeft(), credit.FLabel->GetLeft() + credit.FLabel->GetWidth());
      bas = credit.FLabel->GetTop() + credit.FLabel->GetHeight();
    }
    EXPECT_LE(bas, fiche.PanelFermer->GetTop());
  }
}
