// The running process: thread ids, the main thread, the program's file and its command line.
#include "platform/base/ProcessusCourant.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <future>

#include <QFileInfo>

namespace {

TEST(ProcessusCourant, LeThreadPrincipalSeReconnaitEtLesAutresNon) {
  // The test main runs the tests on the process's first thread.
  EXPECT_TRUE(EstThreadPrincipal());
  EXPECT_EQ(IdThreadCourant(), IdThreadPrincipal());
  const DWORD principal = IdThreadCourant();
  auto autre = std::async(std::launch::async, [] {
                 return std::make_pair(IdThreadCourant(), EstThreadPrincipal());
               }).get();
  EXPECT_NE(autre.first, principal);
  EXPECT_NE(autre.first, 0u);
  EXPECT_FALSE(autre.second);
  EXPECT_EQ(IdThreadPrincipal(), principal);
}

TEST(ProcessusCourant, CheminDuProgrammeEtDesModules) {
  const QString programme = CheminModule();
  const QFileInfo info(programme);
  ASSERT_TRUE(info.isAbsolute()) << programme.toStdString();
  EXPECT_TRUE(info.isExecutable());
  EXPECT_EQ(info.canonicalFilePath(), programme);
  EXPECT_EQ(info.fileName(), QStringLiteral("test_platform_base"));

  // dlopen of no name is the program itself; a loaded library answers its own file.
  void *soiMeme = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(soiMeme, nullptr);
  EXPECT_EQ(CheminModule(soiMeme), programme);
  dlclose(soiMeme);
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  EXPECT_TRUE(QFileInfo(CheminModule(libc)).fileName().startsWith(QStringLiteral("libc")));
  EXPECT_NE(CheminModule(libc), programme);
  dlclose(libc);
}

TEST(ProcessusCourant, LigneDeCommandeDuNoyau) {
  const QStringList arguments = ArgumentsProcessus();
  ASSERT_FALSE(arguments.isEmpty());
  EXPECT_EQ(QFileInfo(arguments.first()).fileName(), QStringLiteral("test_platform_base"));
}

}  // namespace
