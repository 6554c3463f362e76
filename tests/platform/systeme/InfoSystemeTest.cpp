// What the running system says of itself: the kernel version read from a release text.
#include <gtest/gtest.h>

#include "platform/systeme/InfoSysteme.h"

// Digits and dots are kept up to the first other character, and a dot counts only when a digit
// follows: "6.1.x" gives "6.1". A text that does not start with a digit comes back whole.
TEST(InfoSysteme, LaVersionDuNoyauEstSesNombresDeTete) {
  struct Cas {
    const char *release, *attendu;
  } cas[] = {
      {"6.1.0-13-amd64", "6.1.0"},
      {"5.15.153.1-microsoft-standard-WSL2", "5.15.153.1"},
      {"6.8", "6.8"},
      {"6.", "6"},
      {"6..1", "6"},
      {"6.1.x", "6.1"},
      {"10.0.0.0.0", "10.0.0.0.0"},
      {"42", "42"},
      {"v6.1", "v6.1"},
      {"", ""},
      {".6", ".6"},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(VersionNoyauDepuisRelease(QString::fromLatin1(c.release)),
              QString::fromLatin1(c.attendu))
        << c.release;
  // The real kernel's release is unknown here, so just its form is checked.
  EXPECT_FALSE(InfoSystemeExploitation().VersionNoyau.isEmpty());
  EXPECT_TRUE(InfoSystemeExploitation().VersionNoyau[0].isDigit());
}
