// The process's groups, read with the reentrant lookups of the group database.
#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

#include "platform/crypto/GroupesProcessus.h"

namespace {

QByteArray NomDeReference(gid_t gid) {
  // Read once, before any other thread runs: the shared buffer of getgrgid is safe here.
  const group *g = ::getgrgid(gid);
  return g && g->gr_name ? QByteArray(g->gr_name) : QByteArray();
}

TEST(GroupesProcessus, LeGroupeEffectifVientEnPremierAvecSonNom) {
  const QByteArray effectif = NomDeReference(::getegid());
  const QByteArrayList noms = NomsGroupesProcessus();
  if (effectif.isEmpty()) GTEST_SKIP() << "the effective group has no name on this machine";
  ASSERT_FALSE(noms.isEmpty());
  EXPECT_EQ(noms.front(), effectif);
  EXPECT_EQ(noms.count(effectif), 1);
}

// Several threads reading the groups at once, while another reads the database through the
// C library's shared buffer, each get the whole list as one thread alone reads it.
TEST(GroupesProcessus, DesFilsSimultanesLisentLesMemesNoms) {
  const QByteArrayList reference = NomsGroupesProcessus();
  std::vector<std::optional<QByteArrayList>> autres(8);  // the first list that differed
  std::vector<std::thread> fils;
  for (auto &autre : autres)
    fils.emplace_back([&reference, &autre] {
      for (int tour = 0; tour < 200 && !autre; ++tour)
        if (QByteArrayList l = NomsGroupesProcessus(); l != reference) autre = std::move(l);
    });
  for (int tour = 0; tour < 2000; ++tour) ::getgrgid(static_cast<gid_t>(tour % 64));
  for (auto &f : fils) f.join();
  for (const auto &autre : autres)
    EXPECT_FALSE(autre) << autre->join(' ').toStdString() << " instead of "
                        << reference.join(' ').toStdString();
}

// Elevation is the effective superuser (membership of an administrators' group is not enough);
// replacements answer instead while they live, nested, and the machine's answer comes back.
TEST(GroupesProcessus, LElevationSeRemplaceLeTempsDUnePortee) {
  const bool reel = ::geteuid() == 0;
  EXPECT_EQ(ProcessusEleve(), reel);
  {
    TRemplacementProcessusEleve eleve(true);
    EXPECT_TRUE(ProcessusEleve());
    {
      TRemplacementProcessusEleve nonEleve(false);
      EXPECT_FALSE(ProcessusEleve());
    }
    EXPECT_TRUE(ProcessusEleve());
  }
  EXPECT_EQ(ProcessusEleve(), reel);
}

}  // namespace
