// Links reach the desktop only as http, https or mailto addresses, a host name without scheme as
// "http://" + it, and nothing else ever does (a recording opener stands for the desktop); the
// mail-address check; the description of icon-font characters.
#include <gtest/gtest.h>

#include <QStringList>

#include "controls/html/I_HTMLDebug.h"
#include "controls/outils/OutilsAdresseMail.h"
#include "controls/outils/OutilsShell.h"
#include "drawing/CodesGlyvon.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/systeme/OuvreurBureau.h"

namespace outils_shell_test {
// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
QStringList GTraces;

// Keeps only the messages of the link category; the others are dropped while this handler is
// installed. The category may be null, and going through QByteArray compares its text rather than
// its address.
void EnregistrerTrace(QtMsgType, const QMessageLogContext &AContexte, const QString &ATexte) {
  if (AContexte.category && QByteArray(AContexte.category) == "velmo.liens") GTraces << ATexte;
}

TEST(OutilsShell, SeulsLesLiensWebEtMailtoAtteignentLeBureau) {
  QStringList ouverts;
  bool reussite = true;
  // Both locals are captured by reference: changing reussite later makes the same opener report a
  // failure.
  TRemplacementOuvreurBureau enregistreur([&](const QString &ACible) {
    ouverts << ACible;
    return reussite;
  });
  // The previous handler is kept so that it can be put back at the end of the test.
  const QtMessageHandler precedent = qInstallMessageHandler(EnregistrerTrace);
  struct TCas {
    QString Lien;
    QString Ouvert;  // empty: the desktop hears nothing
    bool Trace;
  };
  const TCas cas[] = {
      {QStringLiteral("https://exemple.test/a?b=1"), QStringLiteral("https://exemple.test/a?b=1"),
       false},
      {QStringLiteral("HTTP://Exemple.test"), QStringLiteral("HTTP://Exemple.test"), false},
      {QStringLiteral("mailto:a@exemple.test"), QStringLiteral("mailto:a@exemple.test"), false},
      {QStringLiteral("www.exemple.test"), QStringLiteral("http://www.exemple.test"), false},
      {QStringLiteral("localhost:8080/page"), QStringLiteral("http://localhost:8080/page"), false},
      {QStringLiteral("   "), QString(), false},
      {QString(), QString(), false},
      {QStringLiteral("file:///etc/passwd"), QString(), true},
      {QStringLiteral("javascript:alert(1)"), QString(), true},
      {QStringLiteral("/usr/bin/xterm"), QString(), true},
      {QStringLiteral("../secret.txt"), QString(), true},
      {QStringLiteral("C:\\Windows\\notepad.exe"), QString(), true},
      {QStringLiteral("xterm"), QString(), true},
      {QStringLiteral("sh -c reboot"), QString(), true},
      {QStringLiteral(" https://exemple.test"), QString(), true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Lien.toStdString());
    // Both lists are emptied for each row, since the counts below concern a single call.
    ouverts.clear();
    GTraces.clear();
    OuvrirLienShell(c.Lien);
    // Comparing the whole list also catches a link opened twice.
    EXPECT_EQ(ouverts, c.Ouvert.isEmpty() ? QStringList() : QStringList{c.Ouvert});
    EXPECT_EQ(GTraces.size(), c.Trace ? 1 : 0);
  }
  // What the desktop cannot open is only traced.
  reussite = false;
  GTraces.clear();
  // A host name that passes the filter, so the single trace comes from the opener's failure and
  // not from a refusal.
  OuvrirLienShell(QStringLiteral("exemple.test"));
  EXPECT_EQ(GTraces.size(), 1);
  qInstallMessageHandler(precedent);
}

TEST(OutilsShell, AdressesMailEtListes) {
  struct TCas {
    QString Texte;
    bool Une, Liste;
  };
  // The list check tolerates blanks around an address, a final line break included, and accepts an
  // empty text; the single check does neither. A line break inside the text fails both, so a
  // "Bcc:" line cannot pass as part of an address. In a list, an empty item between or after
  // semicolons is an error.
  const TCas cas[] = {
      {QStringLiteral("a@exemple.fr"), true, true},
      {QStringLiteral("prenom.nom@sous.exemple.fr"), true, true},
      {QStringLiteral("a@exemple"), false, false},
      {QStringLiteral("a@exemple..fr"), false, false},
      {QStringLiteral("a.@exemple.fr"), false, false},
      {QStringLiteral("@exemple.fr"), false, false},
      {QStringLiteral("a b@exemple.fr"), false, false},
      {QStringLiteral(" a@exemple.fr "), false, true},
      {QStringLiteral("a@exemple.fr\n"), false, true},
      {QStringLiteral("a@exemple.fr\nBcc: b@exemple.fr"), false, false},
      {QStringLiteral("a@exemple.fr; b@exemple.fr"), false, true},
      {QStringLiteral("a@exemple.fr;"), true, false},  // ";" may end a label
      {QStringLiteral("a@exemple.fr;;b@exemple.fr"), false, false},
      {QString(), false, true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Texte.toStdString());
    EXPECT_EQ(TOutilsAdresseMail::EstCorrectementFormee(c.Texte), c.Une);
    EXPECT_EQ(TOutilsAdresseMail::SontCorrectementFormees(c.Texte), c.Liste);
  }
}

TEST(OutilsShell, DescriptionDesCaracteresGlyvon) {
  // The leftover entry shows that a call returning false still empties the list it was given.
  QStringList codes{QStringLiteral("reste")}, noms;
  EXPECT_FALSE(DecrireCaracteresGlyvon(QString(), codes, noms));
  EXPECT_TRUE(codes.isEmpty());
  const QString texte = QString(QChar(C_icon_encouragement)) + u'A';
  ASSERT_TRUE(DecrireCaracteresGlyvon(texte, codes, noms));
  // A code is "#" and four uppercase hexadecimal digits, padded with zeros: 'A' is 0x41, hence
  // "#0041".
  EXPECT_EQ(codes, (QStringList{"#E901", "#0041"}));
  // The two lists run in parallel: a character without a name still gets an empty entry, and a
  // name carries a leading space.
  EXPECT_EQ(noms, (QStringList{" C_icon_encouragement", QString()}));

  TypeInfoChar info;
  // A default-constructed info counts as holding no character.
  EXPECT_EQ(DecrireCaractereGlyvon(info), QString()) << "no character";
  info.FCodeChar = C_icon_encouragement;
  // The code, a colon, then the name with its leading space.
  EXPECT_EQ(DecrireCaractereGlyvon(info), QStringLiteral("#E901: C_icon_encouragement"));
  info.FCodeChar = u'A';
  EXPECT_EQ(DecrireCaractereGlyvon(info), QStringLiteral("#0041:")) << "no name: nothing more";

  EXPECT_FALSE(FabriqueDebogueurHtmlMemo()) << "nothing fills the debugger slots here";
  EXPECT_FALSE(FabriqueDebogueurHtmlArbre());
}
}  // namespace outils_shell_test
