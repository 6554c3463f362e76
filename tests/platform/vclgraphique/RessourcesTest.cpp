// Resources by type and name without regard to case, read as streams or as graphics; a missing
// one raises EResNotFound with the class library's text.
#include <gtest/gtest.h>

#include <string>

#include <QFile>
#include <QResource>

#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/images/Png.h"

namespace {

TEST(Ressources, LeTypeEtLeNomSontTrouvesSansCasse) {
  EXPECT_EQ(LireRessource(QStringLiteral("donnees"), QStringLiteral("rcdata")),
            QByteArray("octets bruts"));
  TResourceStream flux(QStringLiteral("DONNEES"), RT_RCDATA);
  EXPECT_EQ(flux.readAll(), QByteArray("octets bruts"));
  EXPECT_TRUE(RessourceExiste(QStringLiteral("rouge"), RT_PNG));
  EXPECT_FALSE(RessourceExiste(QStringLiteral("Rouge"), RT_RCDATA));
}

// The path of a resource is the stored one whatever the case it is asked in; a folder of the tree
// is no resource, nor a name stored under another type.
TEST(Ressources, LeCheminEstCeluiDeLEntreeRangee) {
  const struct {
    const char *nom;
    const char *type;
    const char *chemin;
  } cas[] = {
      {"Donnees", "RCDATA", ":/RCDATA/Donnees"},
      {"donnees", "rcdata", ":/RCDATA/Donnees"},
      {"DONNEES", "RCDATA", ":/RCDATA/Donnees"},
      {"Donnees", "Rcdata", ":/RCDATA/Donnees"},
      {"Rouge", "PNG", ":/PNG/Rouge"},
      {"Dossier", "RCDATA", ""},
      {"dossier", "rcdata", ""},
      {"Absente", "RCDATA", ""},
      {"Rouge", "RCDATA", ""},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.nom);
    EXPECT_EQ(CheminRessource(QString::fromLatin1(c.nom), QString::fromLatin1(c.type)),
              QString::fromLatin1(c.chemin));
    EXPECT_EQ(RessourceExiste(QString::fromLatin1(c.nom), QString::fromLatin1(c.type)),
              *c.chemin != 0);
  }
}

// A resource stored as it is is read where it lies, a compressed one unpacked: both give the
// resource's whole bytes, the one as the file reader gives them.
TEST(Ressources, UneRessourceNonCompresseeEstLueLaOuElleEst) {
  const struct {
    const char *nom;
    bool compressee;
  } cas[] = {{"Donnees", false}, {"Repetee", true}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const QString chemin = CheminRessource(QString::fromLatin1(c.nom), RT_RCDATA);
    const QResource ressource(chemin);
    ASSERT_EQ(ressource.compressionAlgorithm() != QResource::NoCompression, c.compressee);
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray attendu = fichier.readAll();
    const QByteArray lu = LireRessource(QString::fromLatin1(c.nom), RT_RCDATA);
    EXPECT_EQ(lu, attendu);
    EXPECT_EQ(static_cast<const void *>(lu.constData()) == ressource.data(), !c.compressee);
  }
}

TEST(Ressources, UneRessourceAbsenteLeveEResNotFoundAvecLeTexteDeLaBibliotheque) {
  const std::pair<const char *, QString> cas[] = {{"Absente", RT_RCDATA},
                                                  {"Donnees", RT_VCLSTYLE},
                                                  {"", RT_RCDATA},
                                                  {"../RCDATA/Donnees", RT_PNG}};
  for (const auto &[nom, type] : cas) {
    SCOPED_TRACE(nom);
    try {
      TResourceStream flux(QString::fromLatin1(nom), type);
      ADD_FAILURE() << "pas d'exception";
    } catch (const EResNotFound &e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Ressource %1 non trouvée").arg(QString::fromLatin1(nom)));
    }
  }
}

TEST(Ressources, UnGraphiqueSeChargeDepuisSaRessource) {
  TPngImage png;
  EXPECT_THROW(png.LoadFromResourceName(QStringLiteral("Rouge")), EResNotFound)
      << "un PNG est RCDATA";
  TResourceStream flux(QStringLiteral("rouge"), RT_PNG);
  png.LoadFromStream(flux);
  EXPECT_EQ(png.GetWidth(), 3);
  EXPECT_EQ(png.GetPixel(2, 1), clRed);
  TBitmap b;
  EXPECT_THROW(b.LoadFromResourceName(QStringLiteral("Rouge")), EResNotFound);
}

}  // namespace
