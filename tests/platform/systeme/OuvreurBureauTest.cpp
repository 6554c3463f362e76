// The desktop opener behind ShellExecuteEx: a replacement gets what the desktop would open, no
// process starts, and replacements nest.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/OuvreurBureau.h"
#include "platform/systeme/Processus.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

// Web and mail addresses and a plain document path reach the replacement unchanged, down to the
// case of the scheme. A file: or javascript: target is refused before the replacement is asked.
TEST(OuvreurBureau, LeRemplacantRecoitAdressesEtDocumentsSansLancerDeProcessus) {
  const QString document = testenv::NouveauDossier() + QStringLiteral("/note.txt");
  {
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texte");
  }
  QStringList recus;
  bool reponse = true;
  // Both variables are captured by reference, so changing reponse later changes the answer of the
  // replacement already in place.
  TRemplacementOuvreurBureau remplacement([&](const QString &ACible) {
    recus << ACible;
    return reponse;
  });
  const struct {
    QString fichier;
    bool ouvert;
    QString recu;  // empty: the opener hears nothing
  } cas[] = {
      {QStringLiteral("HTTPS://exemple.test/page?a=1"), true,
       QStringLiteral("HTTPS://exemple.test/page?a=1")},
      {QStringLiteral("mailto:a@exemple.test"), true, QStringLiteral("mailto:a@exemple.test")},
      {document, true, document},
      {QStringLiteral("file:///etc/passwd"), false, QString()},
      {QStringLiteral("javascript:alert(1)"), false, QString()},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.fichier.toStdString());
    recus.clear();
    TShellExecuteInfo info;
    // The mask asks for a process handle, yet the handle stays invalid because the replacement did
    // the opening.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = c.fichier;
    EXPECT_EQ(ShellExecuteEx(info), c.ouvert);
    EXPECT_EQ(info.hProcess, INVALID_HANDLE_VALUE) << "no process was started";
    EXPECT_EQ(recus, c.recu.isEmpty() ? QStringList() : QStringList{c.recu});
  }

  reponse = false;
  TShellExecuteInfo info;
  info.lpFile = QStringLiteral("https://exemple.test/");
  EXPECT_FALSE(ShellExecuteEx(info)) << "the opener's failure is the call's";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Each replacement is in force for its own scope, and its end brings back the one before it. They
// must therefore end in the reverse order of their creation, which nested blocks guarantee.
TEST(OuvreurBureau, LesRemplacementsSEmboitent) {
  QStringList journal;
  EXPECT_FALSE(OuvreurBureauRemplacant());
  {
    TRemplacementOuvreurBureau externe([&](const QString &) {
      journal << QStringLiteral("externe");
      return true;
    });
    {
      TRemplacementOuvreurBureau interne([&](const QString &) {
        journal << QStringLiteral("interne");
        return true;
      });
      // The inner one alone answers; it does not pass the call on to the outer one, as the journal
      // shows.
      OuvreurBureauRemplacant()(QString());
    }
    OuvreurBureauRemplacant()(QString());
  }
  EXPECT_FALSE(OuvreurBureauRemplacant()) << "the desktop's own handler serves again";
  EXPECT_EQ(journal, (QStringList{QStringLiteral("interne"), QStringLiteral("externe")}));
}

TEST(OuvreurBureau, LeProgrammeNommeParLEnvironnementRemplaceXdgOpen) {
  const QString dossier = testenv::NouveauDossier();
  const QString programme = dossier + QStringLiteral("/ouvreur");
  {
    // The inner block closes the script before it is run: Linux refuses to execute a file that is
    // still open for writing.
    QFile f(programme);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its argument count and first argument into a file "recu" beside itself,
    // where the test can find it.
    f.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/recu\"\n");
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  testenv::TVariableEnvironnement ouvreur("VELMO_OUVREUR_BUREAU", programme);
  TShellExecuteInfo info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = QStringLiteral("https://127.0.0.1:8443/console?jeton=a b");
  const bool lance = ShellExecuteEx(info);
  // The variable is read at each call, so the change affects the next opening and not the program
  // already started.
  ouvreur.Changer(programme.toLocal8Bit() + "-absent");
  TShellExecuteInfo absent;
  absent.lpFile = QStringLiteral("https://127.0.0.1/");
  EXPECT_FALSE(ShellExecuteEx(absent)) << "a named program that is not there opens nothing";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Checked before the wait, since hProcess is a usable handle only if the launch succeeded.
  ASSERT_TRUE(lance);
  // Waiting for the program to end, for up to a minute, makes sure "recu" is completely written
  // before it is read.
  EXPECT_EQ(WaitForMultipleObjects({info.hProcess}, 60000), WAIT_OBJECT_0);
  // With SEE_MASK_NOCLOSEPROCESS the handle belongs to the caller, who has to close it.
  EXPECT_TRUE(CloseHandle(info.hProcess));
  QFile recu(dossier + QStringLiteral("/recu"));
  ASSERT_TRUE(recu.open(QIODevice::ReadOnly));
  // The space in the target shows that no shell split it: a split would have given a count of 2.
  EXPECT_EQ(QString::fromUtf8(recu.readAll()),
            QStringLiteral("1|https://127.0.0.1:8443/console?jeton=a b"))
      << "the target is the program's one argument, as given";
}
