// The unit files that stand for services: what is refused on reading, what a definition becomes
// and reads back as, and the command line systemd starts from it.
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/scm/unites/FichierUnite.h"

using namespace Qt::Literals::StringLiterals;

TEST(FichierUnite, UnTexteMalFormeEstRefuse) {
  const struct {
    const char *nom;
    QByteArray texte;
    bool accepte;
  } cas[] = {
      {"sections, commentaires, suite de ligne",
       "# c\n[Unit]\nDescription=a \\\n b\n; c\n\n[Service]\nType=notify\n", true},
      {"clé hors section", "Description=a\n[Unit]\n", false},
      {"ligne sans =", "[Unit]\nDescription\n", false},
      {"section non fermée", "[Unit\nA=b\n", false},
      {"section vide", "[]\n", false},
      {"clé vide", "[Unit]\n=b\n", false},
      {"clé avec blanc", "[Unit]\nA b=c\n", false},
      {"UTF-8 invalide", "[Unit]\nDescription=\xC3\x28\n", false},
      {"trop grand", QByteArray(TFichierUnite::TailleMaximale + 1, '#'), false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    bool accepte = true;
    try {
      TFichierUnite::Lire(c.texte);
    } catch (const Exception &) {
      accepte = false;
    }
    EXPECT_EQ(accepte, c.accepte);
  }
  const TFichierUnite f = TFichierUnite::Lire("[Unit]\nDescription=a \\\n b\n");
  // The "\" becomes a blank, as systemd reads it.
  EXPECT_EQ(f.Valeur(u"Unit"_s, u"Description"_s), u"a  b"_s);
  // A "\" on the last line has nothing to join: it is dropped, so that the value written again
  // does not swallow the line that follows it.
  const TFichierUnite fin = TFichierUnite::Lire("[Unit]\nDescription=a \\\\");
  EXPECT_EQ(fin.Valeur(u"Unit"_s, u"Description"_s), u"a"_s);
  const TFichierUnite suivi = TFichierUnite::Lire(fin.Ecrire() + "[Service]\nType=notify\n");
  EXPECT_EQ(suivi.Valeur(u"Unit"_s, u"Description"_s), u"a"_s);
}

// What a definition writes reads back equal, escapes included; what could add lines to the file
// or leave the unit folder is refused.
TEST(FichierUnite, UneDefinitionSeRelitEgaleEtLesValeursHostilesSontRefusees) {
  TDefinitionService d;
  d.Titre = u"Velmo - 100% ; \"x\""_s;
  d.Description = u"%n %% \\ fin"_s;
  d.CheminBinaire = u"\"C:\\P\\srv.exe\" -a 50% -svc"_s;
  d.Dependances = {u"RpcSs"_s, u"Tcpip"_s};
  d.Compte = u"velmo"_s;
  d.RedemarrageSurEchec = true;
  d.DelaiRedemarrageS = 60;
  d.NombreRedemarrages = 3;
  d.PeriodeRemiseAZeroS = 1800;
  d.DelaiArretS = 5;
  const QByteArray texte = d.EnFichier().Ecrire();
  EXPECT_TRUE(TDefinitionService::DepuisFichier(TFichierUnite::Lire(texte)) == d);
  EXPECT_TRUE(texte.contains("ExecStart=\"C:\\\\P\\\\srv.exe\" -a 50%% -svc\n")) << texte.data();

  const struct {
    const char *nom;
    void (*modifier)(TDefinitionService &);
  } refus[] = {
      {"saut de ligne", [](TDefinitionService &x) { x.Titre = u"a\n[Service]"_s; }},
      {"retour chariot", [](TDefinitionService &x) { x.CheminBinaire = u"a\rb"_s; }},
      {"\\ final", [](TDefinitionService &x) { x.Description = u"a\\"_s; }},
      {"séparateur de ligne", [](TDefinitionService &x) { x.Compte = u"a\u2028b"_s; }},
      {"guillemet non fermé", [](TDefinitionService &x) { x.CheminBinaire = u"\"a\"b\" -svc"_s; }},
      {"dépendance hors du dossier", [](TDefinitionService &x) { x.Dependances = {u"../x"_s}; }},
      {"dépendance avec blanc", [](TDefinitionService &x) { x.Dependances = {u"a b"_s}; }},
  };
  for (const auto &r : refus) {
    SCOPED_TRACE(r.nom);
    TDefinitionService x = d;
    r.modifier(x);
    EXPECT_THROW(x.EnFichier(), Exception);
  }
}

TEST(FichierUnite, LaLigneDeCommandeSeDecoupeCommeSystemdLaLit) {
  const struct {
    QString execStart;
    QStringList arguments;
    bool accepte;
  } cas[] = {
      {u"\"/opt/a b/srv\"  -svc"_s, {u"/opt/a b/srv"_s, u"-svc"_s}, true},
      {u"/bin/x 'un deux' 50%% \\\"q"_s, {u"/bin/x"_s, u"un deux"_s, u"50%"_s, u"\"q"_s}, true},
      {u"\"\" -svc"_s, {QString(), u"-svc"_s}, true},
      {u"   "_s, {}, true},
      {u"\"/bin/x -svc"_s, {}, false},
      {u"/bin/x \\"_s, {}, false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.execStart.toStdString());
    try {
      EXPECT_EQ(ArgumentsExecStart(c.execStart), c.arguments);
      EXPECT_TRUE(c.accepte);
    } catch (const Exception &) {
      EXPECT_FALSE(c.accepte);
    }
  }
}
