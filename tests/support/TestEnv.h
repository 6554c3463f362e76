// The test harness's own folders. Before any test runs, every folder a stand-in could use for the
// real user (home, XDG folders, temporary folder) is moved under one temporary root, so a test
// can never touch the real user's files, stores or registry.
#pragma once
#include <QByteArray>
#include <QString>

namespace testenv {
// The temporary root of this test run (removed at exit).
const QString &Racine();
// A fresh empty folder under the root, for one test.
QString NouveauDossier(const QString &prefix = QStringLiteral("t"));
// Sets up the folders and environment; called by the test main before anything else.
void Initialiser();
void Terminer();

// The local time zone for the life of a test (the TZ variable, put back as it was).
class TFuseau {
 public:
  explicit TFuseau(const char *AFuseau);
  ~TFuseau();
  TFuseau(const TFuseau &) = delete;
  TFuseau &operator=(const TFuseau &) = delete;

 private:
  QByteArray avant_;
};
}  // namespace testenv
