/*
 * Exercises a registry kept in hive files, through both the TRegistry class and the Windows-style
 * Reg calls, from one process and from several. The fixture points two environment variables at
 * fresh folders, which child processes inherit, so a test and its children work on the same hives.
 * Some tests go round the registry and use FichierRuche to reach a hive file, in order to damage
 * it, alter it or compare its bytes. Handles from the Reg calls stay valid across changes made
 * elsewhere, and several checks depend on that.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/registry/Registry.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

// Each test gets hives of its own.
class Registre : public ::testing::Test {
 protected:
  // The folders are declared before the variables because members are initialised in that order
  // and the variables take their values from these paths.
  QString dossierUtilisateur_ = testenv::NouveauDossier(QStringLiteral("hkcu"));
  QString dossierMachine_ = testenv::NouveauDossier(QStringLiteral("hklm"));
  testenv::TVariableEnvironnement ruchesUtilisateur_{"VELMO_REGISTRY_USER_DIR",
                                                     QFile::encodeName(dossierUtilisateur_)};
  testenv::TVariableEnvironnement ruchesMachine_{"VELMO_REGISTRY_MACHINE_DIR",
                                                 QFile::encodeName(dossierMachine_)};
};

// Runs body in a child process and gives back what it wrote on its pipe. The child ends with
// _exit so that it never runs the parent's clean-up (the test folders).
QByteArray DansUnAutreProcessus(const std::function<QByteArray()> &body) {
  // The pipe is made before the child starts so that both processes hold it.
  test2p::TTube tube;
  const pid_t pid = test2p::Lancer([&] {
    QByteArray out;
    // An exception becomes text on the pipe, so the caller's comparison fails with its message
    // rather than with an empty result.
    try {
      out = body();
    } catch (const std::exception &e) {
      out = QByteArray("exception: ") + e.what();
    }
    tube.Ecrire(out);
    return 0;
  });
  // The parent must close its own writing end before it reads: while one stays open, the pipe
  // never reports its end and LireTout would wait for ever.
  tube.FermerEcriture();
  // Reading comes before waiting. A child whose output is larger than the pipe would block in its
  // write while the parent waited for it to end.
  const QByteArray out = tube.LireTout();
  test2p::Attendre(pid);
  return out;
}

TEST_F(Registre, LesValeursTypeesEcritesParUnProcessusSontLuesParUnAutre) {
  // The length is given because the data holds NULs, the first one at its very start.
  const QByteArray binaire("\x00\x01\xFF\x00zz", 6);
  const QByteArray rc = DansUnAutreProcessus([&] {
    TRegistry r;
    r.SetRootKey(HKEY_CURRENT_USER);
    if (!r.OpenKey(QStringLiteral("\\Software\\Velmo\\Essai"), true)) return QByteArray("open");
    r.WriteString(QStringLiteral("Nom"), QStringLiteral("Élève à l'école"));
    r.WriteInteger(QStringLiteral("Nombre"), -7);
    r.WriteBool(QStringLiteral("Actif"), true);
    r.WriteBinaryData(QStringLiteral("Octets"), binaire);
    return QByteArray("ok");
  });
  ASSERT_EQ(rc, "ok");

  // No root is set here, unlike in the child: a new TRegistry starts at HKEY_CURRENT_USER.
  TRegistry r(KEY_READ);
  ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\velmo\\ESSAI")));  // names ignore case
  EXPECT_EQ(r.ReadString(QStringLiteral("nom")), QStringLiteral("Élève à l'école"));
  EXPECT_EQ(r.ReadInteger(QStringLiteral("Nombre")), -7);
  EXPECT_TRUE(r.ReadBool(QStringLiteral("Actif")));
  EXPECT_EQ(r.ReadBinaryData(QStringLiteral("Octets")), binaire);
  EXPECT_EQ(r.GetDataType(QStringLiteral("Nombre")), TRegDataType::rdInteger);
  // Values come back in the order they were written and with the case they were written in,
  // although "nom" found the first one above.
  EXPECT_EQ(r.GetValueNames(), QStringList({QStringLiteral("Nom"), QStringLiteral("Nombre"),
                                            QStringLiteral("Actif"), QStringLiteral("Octets")}));
  // The class library's rules for a missing value and a value of another type.
  EXPECT_EQ(r.ReadString(QStringLiteral("Absent")), QString());
  EXPECT_TRUE(r.ReadBinaryData(QStringLiteral("Absent")).isEmpty());
  // A missing string or binary value reads as empty, but a missing integer throws, so callers must
  // be ready for the exception or check first.
  EXPECT_THROW(r.ReadInteger(QStringLiteral("Absent")), ERegistryException);
  EXPECT_THROW(r.ReadInteger(QStringLiteral("Nom")), ERegistryException);
  EXPECT_THROW(r.ReadString(QStringLiteral("Nombre")), ERegistryException);

  // And back: a change made here is seen by a new process.
  TRegistry w;
  // The false asks to open without creating: the key has to be there already, made by the child.
  ASSERT_TRUE(w.OpenKey(QStringLiteral("\\Software\\Velmo\\Essai"), false));
  w.WriteString(QStringLiteral("Nom"), QStringLiteral("autre"));
  EXPECT_EQ(DansUnAutreProcessus([] {
              TRegistry r2;
              r2.OpenKeyReadOnly(QStringLiteral("\\Software\\Velmo\\Essai"));
              return r2.ReadString(QStringLiteral("Nom")).toUtf8();
            }),
            "autre");
}

TEST_F(Registre, DeuxProcessusEcrivantEnMemeTempsNePerdentRien) {
  constexpr int N = 30;
  // Each writer puts its own prefix on its names, a0 to a29 and b0 to b29, in one shared key. A
  // save that overwrote the other process's work would therefore show up as missing names.
  auto ecrivain = [](char prefixe) {
    return [prefixe] {
      TRegistry r;
      if (!r.OpenKey(QStringLiteral("\\Software\\Velmo\\Partage"), true)) return QByteArray("open");
      for (int i = 0; i < N; ++i) r.WriteInteger(QStringLiteral("%1%2").arg(prefixe).arg(i), i);
      return QByteArray("ok");
    };
  };
  // Both children start before either is waited for.
  pid_t pids[2];
  // The exit code carries the result, so no pipe is needed. Capturing k by reference is fine
  // because each child has its own copy of the parent's memory.
  for (int k = 0; k < 2; ++k)
    pids[k] = test2p::Lancer([&] { return ecrivain(k == 0 ? 'a' : 'b')() == "ok" ? 0 : 1; });
  for (pid_t pid : pids) EXPECT_EQ(test2p::Attendre(pid), 0);
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("\\Software\\Velmo\\Partage")));
  // 2 × 30 gives 60 names; the two reads that follow check the last value of each writer, 29.
  EXPECT_EQ(r.GetValueNames().size(), 2 * N);
  EXPECT_EQ(r.ReadInteger(QStringLiteral("a%1").arg(N - 1)), N - 1);
  EXPECT_EQ(r.ReadInteger(QStringLiteral("b%1").arg(N - 1)), N - 1);
}

// The machine hive of a user without rights: reading works, every opening for writing answers
// "access denied" so callers take their documented path. Root would pass any file mode, so the
// child process gives up root first.
TEST_F(Registre, LaRucheMachineSansDroitsRefuseLesEcrituresCommeWindows) {
  {
    // The hive is filled while writing is still allowed, and the block closes the key before the
    // modes change.
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(QStringLiteral("SOFTWARE\\Velmo\\SurchargeRepertoiresWindows"), true));
    r.WriteString(QStringLiteral("CSIDL_COMMON_APPDATA"), QStringLiteral("/srv/donnees"));
  }
  // Let the unprivileged child reach the hive (the test root is private to us).
  for (QString d = dossierMachine_; d.startsWith(testenv::Racine());
       d = QFileInfo(d).absolutePath())
    ::chmod(QFile::encodeName(d).constData(), 0711);
  ::chmod(QFile::encodeName(dossierMachine_).constData(), 0555);
  ::chmod(QFile::encodeName(FichierRuche(HKEY_LOCAL_MACHINE)).constData(), 0644);

  // The order of the modes above matters: the loop also gives the hive's folder 0711, which 0555
  // then replaces. Other users can pass through the parents and read the hive, but nobody without
  // root can create a file beside it. When the tests do not run as root, the child still owns the
  // hive file, and the folder's mode is what stops it.
  const QByteArray vu = DansUnAutreProcessus([] {
    // The group goes first, because a process that has given up root may no longer change its
    // group. All three ids are set so that root cannot be taken back. If this fails, the text
    // returned does not match the expected one and the test fails.
    if (::geteuid() == 0 &&
        (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      return QByteArray("setresuid");
    QByteArray out;
    const QString cle = QStringLiteral("SOFTWARE\\Velmo\\SurchargeRepertoiresWindows");
    HKEY h = 0;
    // The outcomes are gathered in one string, as a child can only report through its pipe; 5 is
    // ERROR_ACCESS_DENIED.
    out +=
        "open-write=" +
        QByteArray::number(RegOpenKeyEx(HKEY_LOCAL_MACHINE, cle, KEY_WRITE | KEY_WOW64_64KEY, &h)) +
        ";";
    // Creating a key that already exists amounts to opening it for writing, so it is refused like
    // the others.
    out += "create-existing=" +
           QByteArray::number(RegCreateKeyEx(HKEY_LOCAL_MACHINE, cle, KEY_ALL_ACCESS, &h)) + ";";
    out += "create-new=" +
           QByteArray::number(RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Neuf"),
                                             KEY_WRITE, &h)) +
           ";";
    TRegistry r(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    // The result is kept first so that GetLastError is read after this call and before the next
    // one.
    const bool ouverte = r.OpenKey(cle, true);
    out +=
        "OpenKey=" + QByteArray::number(ouverte) + "/" + QByteArray::number(r.GetLastError()) + ";";
    // The object was made with full access and has just been refused, yet it can still open the
    // same key for reading and read its value.
    out += "OpenKeyReadOnly=" + QByteArray::number(r.OpenKeyReadOnly(cle)) + ";";
    out += "lu=" + r.ReadString(QStringLiteral("CSIDL_COMMON_APPDATA")).toUtf8() + ";";
    return out;
  });
  // This check must not end the test, because the folder needs its write permission back before it
  // can be emptied.
  EXPECT_EQ(
      vu.toStdString(),
      "open-write=5;create-existing=5;create-new=5;OpenKey=0/5;OpenKeyReadOnly=1;lu=/srv/donnees;");
  ::chmod(QFile::encodeName(dossierMachine_).constData(), 0755);
}

// Error numbers the callers branch on.
TEST_F(Registre, LesNumerosDErreurSuiventWindows) {
  HKEY k = 0, lecture = 0, a = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Absent"), KEY_READ, &k),
            ERROR_FILE_NOT_FOUND);
  // A failed opening leaves no handle behind: k is still 0.
  EXPECT_EQ(k, 0u);
  // Creates the missing levels on the way to B. The handle a stays open on B, so that the last
  // case can use it once the key is gone.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Velmo\\A\\B"),
                           KEY_ALL_ACCESS, &a),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\Velmo"), KEY_READ, &lecture),
            ERROR_SUCCESS);

  // The cases run from top to bottom and share the same keys, so their order counts. The refused
  // write must leave no "x" for the second case to find; A cannot be deleted while it holds B; the
  // tree deletion then removes both, which makes a the handle of a deleted key.
  struct Cas {
    const char *quoi;
    std::function<LSTATUS()> appel;
    LSTATUS attendu;
  } cas[] = {
      {"write through a read-only handle",
       [&] {
         return RegSetValueEx(lecture, QStringLiteral("x"), REG_DWORD, OctetsDwordRegistre(1));
       },
       ERROR_ACCESS_DENIED},
      {"missing value",
       [&] { return RegQueryValueEx(lecture, QStringLiteral("x"), nullptr, nullptr); },
       ERROR_FILE_NOT_FOUND},
      {"key with sub-keys",
       [&] { return RegDeleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Velmo\\A")); },
       ERROR_ACCESS_DENIED},
      {"enumeration past the end",
       [&] {
         QString n;
         // Velmo has A as its single sub-key, at index 0, so index 1 is already past the end.
         return RegEnumKeyEx(lecture, 1, &n);
       },
       ERROR_NO_MORE_ITEMS},
      {"empty level in a name",
       [&] {
         HKEY h;
         // The four backslashes of the source are two in the string, which leaves an empty name
         // between Software and Velmo.
         return RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software\\\\Velmo"), KEY_READ, &h);
       },
       ERROR_BADKEY},
      {"closed handle",
       [&] {
         HKEY h = 0;
         RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), KEY_READ, &h);
         // The handle is closed on purpose before it is used on the next line.
         RegCloseKey(h);
         return RegQueryInfoKey(h, nullptr, nullptr);
       },
       ERROR_INVALID_HANDLE},
      {"whole tree",
       [&] { return RegDeleteTree(HKEY_CURRENT_USER, QStringLiteral("software\\velmo\\a")); },
       ERROR_SUCCESS},
      {"handle of a deleted key",
       [&] {
         return RegSetValueEx(a, QStringLiteral("x"), REG_SZ,
                              OctetsChaineRegistre(QStringLiteral("y")));
       },
       ERROR_KEY_DELETED},
  };
  for (const auto &c : cas) EXPECT_EQ(c.appel(), c.attendu) << c.quoi;
  // The cases use both handles through references, so they can be closed only after the loop.
  RegCloseKey(a);
  RegCloseKey(lecture);
}

TEST_F(Registre, LesSousClesSEnumerentParNomEnGardantLeurCasse) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Velmo"), true));
  // "ALPHA\Sous" finds the existing Alpha and adds a sub-key to it. It neither makes a second key
  // nor changes the case of the first.
  for (const char *n : {"zeta", "Alpha", "beta", "ALPHA\\Sous"})
    ASSERT_TRUE(r.CreateKey(QString::fromUtf8(n)));
  EXPECT_EQ(r.GetKeyNames(),
            QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
  // A relative key goes below the current key, and the path follows.
  ASSERT_TRUE(r.OpenKey(QStringLiteral("alpha"), false));
  // The path has no leading backslash and keeps "alpha" as the caller typed it, not the stored
  // "Alpha".
  EXPECT_EQ(r.GetCurrentPath(), QStringLiteral("Software\\Velmo\\alpha"));
  EXPECT_TRUE(r.HasSubKeys());
  EXPECT_TRUE(r.KeyExists(QStringLiteral("\\Software\\Velmo\\Alpha\\Sous")));
  // DeleteKey removes Alpha with its sub-key, where RegDeleteKey refuses a key that has any, and
  // it does so while r is open on that very key.
  EXPECT_TRUE(r.DeleteKey(QStringLiteral("\\Software\\Velmo\\Alpha")));
  EXPECT_FALSE(r.KeyExists(QStringLiteral("\\Software\\Velmo\\Alpha")));
}

// A damaged hive is reported and left as it is: writing over it would lose what it still holds.
TEST_F(Registre, UneRucheEndommageeEstSignaleeEtJamaisEcrasee) {
  const QString fichier = FichierRuche(HKEY_CURRENT_USER);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The JSON stops in the middle of a name, as after an interrupted write.
  f.write("{\"racine\": {\"cles\": [ {\"nom\": \"Soft");
  f.close();
  HKEY h = 0;
  // Creating is tried as well as reading: it would have to save the hive, and so could replace the
  // damaged file.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), KEY_ALL_ACCESS, &h),
            ERROR_BADDB);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), KEY_READ, &h), ERROR_BADDB);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{\"racine\": {\"cles\": [ {\"nom\": \"Soft"));
  // No temporary file is left beside the hive either.
  EXPECT_EQ(QDir(dossierUtilisateur_)
                .entryList(QDir::Files | QDir::Hidden)
                .filter(QStringLiteral(".tmp"))
                .size(),
            0);
}

// Another process's save that the file's identity, size and time cannot tell apart from the
// hive we read (an inode reused within one tick of the file clock) is still the base of our
// next change, never overwritten by it.
TEST_F(Registre, UnChangementSeFaitSurLaRucheTelleQuElleEstSurLeDisque) {
  TRegistry r;
  r.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(r.OpenKey(QStringLiteral("Software\\Velmo"), true));
  r.WriteInteger(QStringLiteral("A"), 1);
  const QString fichier = FichierRuche(HKEY_CURRENT_USER);
  const QByteArray chemin = QFile::encodeName(fichier);
  struct stat avant {};
  ASSERT_EQ(::stat(chemin.constData(), &avant), 0);
  QFile f(fichier);
  // The file is changed in place, which keeps its inode. Putting 2 for 1 keeps its size, and the
  // old times are put back below.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray texte = f.readAll();
  ASSERT_TRUE(texte.contains("\"dword\":1"));
  texte.replace("\"dword\":1", "\"dword\":2");
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(texte), texte.size());
  f.close();
  // utimensat takes the access time first, then the modification time.
  const timespec temps[2] = {avant.st_atim, avant.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, chemin.constData(), temps, 0), 0);
  // r last saw A at 1. If it saved from that memory, A would go back to 1; re-reading the file
  // first keeps the 2 and adds B.
  r.WriteInteger(QStringLiteral("B"), 3);
  TRegistry autre;
  autre.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(autre.OpenKeyReadOnly(QStringLiteral("Software\\Velmo")));
  EXPECT_EQ(autre.ReadInteger(QStringLiteral("A")), 2);
  EXPECT_EQ(autre.ReadInteger(QStringLiteral("B")), 3);
}

}  // namespace

namespace {
// Builds a path of n levels, all named N: Niveaux(3) is N\N\N.
QString Niveaux(int n) {
  QStringList l;
  for (int i = 0; i < n; ++i) l << QStringLiteral("N");
  return l.join(u'\\');
}
}  // namespace

// A key too deep for the hive file was saved, and from then on the whole hive answered 1009.
TEST_F(Registre, UneCleTropProfondeEstRefuseeSansToucherLaRuche) {
  const QString fichier = FichierRuche(HKEY_CURRENT_USER);
  HKEY profonde = 0;
  // 510 levels is the deepest key accepted. Its value v is read again at the end, to show that the
  // whole depth survives a reload.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, Niveaux(510), KEY_ALL_ACCESS, &profonde),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(profonde, QStringLiteral("v"), REG_DWORD, OctetsDwordRegistre(7)),
            ERROR_SUCCESS);
  // The file grows with the depth, not with its square (7.3 MB indented).
  EXPECT_LT(QFileInfo(fichier).size(), 64 * 1024);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes are kept to show that the refusals below write nothing, not even the upper levels of
  // a path that is too deep.
  const QByteArray avant = f.readAll();
  f.close();

  HKEY moitie = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, Niveaux(300), KEY_ALL_ACCESS, &moitie), ERROR_SUCCESS);
  // Depth counts from the top of the hive, not from the handle: from moitie, 300 + 211 makes 511
  // and is refused, while 300 + 210 makes 510 and reaches the key that exists.
  struct Cas {
    const char *quoi;
    HKEY base;
    int niveaux;
    LSTATUS attendu;
  } cas[] = {
      {"one level too deep from the hive", HKEY_CURRENT_USER, 511, ERROR_INVALID_PARAMETER},
      {"far too deep from the hive", HKEY_CURRENT_USER, 2000, ERROR_INVALID_PARAMETER},
      {"one level too deep below an open key", moitie, 211, ERROR_INVALID_PARAMETER},
      {"one level below the deepest key", profonde, 1, ERROR_INVALID_PARAMETER},
      {"the deepest key, opened again", moitie, 210, ERROR_SUCCESS},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    HKEY h = 0;
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyEx(c.base, Niveaux(c.niveaux), KEY_ALL_ACCESS, &h, &disposition),
              c.attendu);
    // Only an accepted case gives a handle to close.
    if (h) RegCloseKey(h);
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), avant);
  f.close();

  // A change re-reads the hive from its file first: the file still loads, deep value included.
  ASSERT_EQ(
      RegSetValueEx(HKEY_CURRENT_USER, QStringLiteral("w"), REG_DWORD, OctetsDwordRegistre(1)),
      ERROR_SUCCESS);
  QByteArray d;
  // profonde was opened before the hive was re-read, and must still lead to its key afterwards.
  EXPECT_EQ(RegQueryValueEx(profonde, QStringLiteral("v"), nullptr, &d), ERROR_SUCCESS);
  EXPECT_EQ(d, OctetsDwordRegistre(7));
  RegCloseKey(moitie);
  RegCloseKey(profonde);
}

// Hives written indented by earlier versions still load.
TEST_F(Registre, UneRucheIndenteeSeLitToujours) {
  QFile f(FichierRuche(HKEY_CURRENT_USER));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "{\n    \"format\": \"velmo-registre\",\n    \"racine\": {\n        \"cles\": [\n"
      "            {\n                \"cles\": [\n                ],\n"
      "                \"nom\": \"Software\",\n                \"valeurs\": [\n"
      "                    {\n                        \"nom\": \"Nom\",\n"
      "                        \"texte\": \"\u00e9t\u00e9\",\n"
      "                        \"type\": 1\n                    }\n"
      "                ]\n            }\n        ],\n        \"nom\": \"\",\n"
      "        \"valeurs\": [\n        ]\n    },\n    \"version\": 1\n}\n");
  // The write is buffered, so the file is closed before the registry reads it.
  f.close();
  HKEY h = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Software"), KEY_READ, &h),
            ERROR_SUCCESS);
  QByteArray d;
  ASSERT_EQ(RegQueryValueEx(h, QStringLiteral("Nom"), nullptr, &d), ERROR_SUCCESS);
  // The query gives the raw bytes of the value, which have to be turned back into text before they
  // are compared.
  EXPECT_EQ(ChaineDepuisOctetsRegistre(d), QStringLiteral("été"));
  RegCloseKey(h);
}
