// The thread checker: bound to the first thread that checks or to the one given, it passes its own
// thread and, in debug builds, stops the process on any other.
#include "platform/base/VerificateurThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Whether the check passes when made on another thread than the test's.
bool PasseSurUnAutreThread(const TVerificateurThread &v) {
  bool passe = false;
  std::thread([&] { passe = v.SurSonThread(); }).join();
  return passe;
}

TEST(VerificateurThread, SeLieAuPremierThreadQuiVerifie) {
  TVerificateurThread v;
  bool premier = false;
  std::thread([&] { premier = v.SurSonThread(); }).join();
  EXPECT_TRUE(premier);
#ifndef NDEBUG
  EXPECT_FALSE(v.SurSonThread());
#endif
}

TEST(VerificateurThread, LieAUnThreadDonneRefuseLesAutres) {
  TVerificateurThread v(std::this_thread::get_id());
  EXPECT_TRUE(v.SurSonThread());
#ifndef NDEBUG
  EXPECT_FALSE(PasseSurUnAutreThread(v));
#endif
}

TEST(VerificateurThread, DetacheSeLieAuThreadSuivant) {
  TVerificateurThread v(std::this_thread::get_id());
  v.Detacher();
  EXPECT_TRUE(PasseSurUnAutreThread(v));
#ifndef NDEBUG
  EXPECT_FALSE(v.SurSonThread());
#endif
}

TEST(VerificateurThreadMort, UnAppelSurUnAutreThreadArreteLeProcessus) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check costs nothing, and checks nothing, in release builds";
#else
  // The child runs the statement alone (threads and fork do not mix).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TVerificateurThread v(std::this_thread::get_id());
  VELMO_VERIFIER_THREAD(v);
  EXPECT_DEATH(std::thread([&] { VELMO_VERIFIER_THREAD(v); }).join(),
               "VerificateurThreadTest.cpp:[0-9]+: VELMO_VERIFIER_THREAD: called on thread "
               "[0-9a-f]+, the object belongs to thread [0-9a-f]+");
#endif
}

}  // namespace
