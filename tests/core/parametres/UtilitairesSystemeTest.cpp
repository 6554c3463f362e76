// Small system services: started programs and their ends, owned handles, folders with read-only
// content, real write rights, and URL escaping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/objets/AttenteBloquante.h"
#include "core/parametres/CodageUrl.h"
#include "core/parametres/UtilitairesSysteme.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/Processus.h"
#include "tests/support/TestEnv.h"

namespace {
// A wait that the application forces to end at its second test (as when it stops).
class TAttenteForcee : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteForcee, TInterfacedObject, IAttente);

 public:
  void Reveiller() override {}
  // Tests the condition at most twice and ignores the interval. If the first test says it is not
  // reached, the second passes true for both arguments, and the wait returns whatever the answer.
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    if (!ACondition->EstAtteinte(false, false)) ACondition->EstAtteinte(true, true);
  }
  bool EstEnAttente() override { return false; }
  // Hands the caller an empty list that it then owns and must pass back to ReactiverFenetres.
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override {
    ++Desactivations;
    return std::make_unique<TListeFenetres>();
  }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) override {
    // A null list is not counted, so Reactivations rises only when a list really comes back.
    if (AListe) ++Reactivations;
  }
  int Desactivations = 0;
  int Reactivations = 0;
};
}  // namespace

TEST(UtilitairesSysteme, ProgrammeLanceEtAttendu) {
  const ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  // "exec": the process that the time-out ends is the sleeping one, so nothing outlives the test.
  const struct {
    // A delay of 0 must not act as an immediate time-out: "exit 3" still has to return true with
    // code 3. With 200 ms against a 30-second sleep, the call returns false and the code is
    // ERROR_TIMEOUT, with or without an IAttente.
    const char *parametres;
    int32_t delai;
    bool avecAttente;
    bool resultat;
    DWORD code;
  } cas[] = {
      {"-c \"exit 3\"", 0, false, true, 3},
      {"-c \"exit 4\"", 5000, true, true, 4},
      {"-c \"exec sleep 30\"", 200, false, false, ERROR_TIMEOUT},
      {"-c \"exec sleep 30\"", 200, true, false, ERROR_TIMEOUT},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.parametres);
    // No case expects 99, so a call that leaves the code untouched fails the check below.
    DWORD code = 99;
    EXPECT_EQ(LancerProcessusExterneEtAttendre(
                  QStringLiteral("sh"), QString::fromLatin1(c.parametres), QString(), c.delai,
                  c.avecAttente ? attente : nullptr, code, 0, true, 1, true),
              c.resultat);
    EXPECT_EQ(code, c.code);
  }
}

TEST(UtilitairesSysteme, UneAttenteEnEchecRendSonErreurEtNonUnDelaiDepasse) {
  // A handle that is not open, and a descriptor that is ready but is not a process: neither can
  // tell a process's end, and neither may pass for a time-out (1460) nor for an exit code.
  int tube[2];
  ASSERT_EQ(::pipe2(tube, O_CLOEXEC), 0);
  ::close(tube[1]);  // the read end is ready at once (end of file)
  const ComPtr<IAttente> bloquante = NouvelleAttenteBloquante();
  // Four rounds: an invalid handle, then a copy of the pipe's read end, each without and with an
  // IAttente. When processus is true, the handle is the descriptor that is not a process.
  for (const bool processus : {false, true}) {
    for (const bool avecAttente : {false, true}) {
      SCOPED_TRACE(std::string(processus ? "pas un processus" : "fermé") +
                   (avecAttente ? " avec IAttente" : " bloquant"));
      // Each round's handle object closes its own copy of the descriptor.
      const ComPtr<IHandle> h =
          CreerHandle(processus ? static_cast<THandle>(::dup(tube[0])) : INVALID_HANDLE_VALUE);
      DWORD code = 99;
      EXPECT_FALSE(AttendreFinProcessus(h, 0, avecAttente ? bloquante : nullptr, code));
      EXPECT_EQ(code, ERROR_INVALID_HANDLE);
    }
  }
  ::close(tube[0]);
}

TEST(UtilitairesSysteme, ProgrammeAbsentEtArretDeLApplication) {
  DWORD code = 99;
  try {
    // The eighth argument decides how a failed launch is told: true raises the exception checked
    // here, false makes the call further down return false with a code of 0.
    LancerProcessusExterneEtAttendre(QStringLiteral("programme-absent"), QString(), QString(), 0,
                                     nullptr, code, 0, true, 1, true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception &e) {
    EXPECT_EQ(
        e.Message(),
        QStringLiteral(
            "Impossible de lancer programme-absent (2 - Le fichier spécifié est introuvable.)."));
  }
  EXPECT_FALSE(LancerProcessusExterneEtAttendre(QStringLiteral("programme-absent"), QString(),
                                                QString(), 0, nullptr, code, 0, false, 1, true));
  EXPECT_EQ(code, 0u);

  // The application stops while the program runs: the program is ended and the wait raises.
  auto *forcee = Creer<TAttenteForcee>();
  // This reference keeps the object alive, while the raw pointer gives access to the counters,
  // which are read after the exception.
  const ComPtr<IAttente> attente(forcee);
  // The delay is 0, so it is the forced end of the wait, not a time-out, that cuts the 30-second
  // sleep short.
  EXPECT_THROW(LancerProcessusExterneEtAttendre(QStringLiteral("sleep"), QStringLiteral("30"),
                                                QString(), 0, attente, code, 0, true, 1, true),
               EAbort);
  EXPECT_EQ(forcee->Desactivations, 1);
  EXPECT_EQ(forcee->Reactivations, 1) << "windows enabled again when the exception leaves";
}

TEST(UtilitairesSysteme, HandlePossedeFermeAuRemplacementEtALaLiberation) {
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/f");
  auto ouvrir = [&] {
    return static_cast<THandle>(
        ::open(QFile::encodeName(fichier).constData(), O_CREAT | O_RDONLY, 0600));
  };
  // F_GETFD fails on a closed descriptor, which makes it a probe that changes nothing.
  auto ouvert = [](THandle h) { return ::fcntl(static_cast<int>(h), F_GETFD) != -1; };
  // Both are opened before anything is closed. A descriptor opened after a was closed could
  // receive the same number, and ouvert(a) would then be true for the wrong file.
  const THandle a = ouvrir(), b = ouvrir();
  {
    const ComPtr<IHandle> h = CreerHandle(a);
    // Closing the old handle without comparing it first would leave h holding a closed descriptor.
    h->SetHandle(a);
    EXPECT_TRUE(ouvert(a)) << "the same handle again is kept";
    h->SetHandle(b);
    EXPECT_FALSE(ouvert(a));
    EXPECT_EQ(h->GetHandle(), b);
  }
  EXPECT_FALSE(ouvert(b));
  CreerHandle(INVALID_HANDLE_VALUE);  // nothing to close
}

TEST(UtilitairesSysteme, DossiersEtFichiers) {
  const QString racine = testenv::NouveauDossier();
  const QString dossier = racine + QStringLiteral("/a/b");
  EXPECT_FALSE(TDirectory::CreateDirectory(QString()));
  // Neither a nor b exists yet, so the missing parent has to be created too.
  ASSERT_TRUE(TDirectory::CreateDirectory(dossier));
  EXPECT_TRUE(TDirectory::Exists(dossier));
  QFile f(dossier + QStringLiteral("/lecture-seule.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("12345");
  f.close();
  EXPECT_EQ(TFile::GetSize(f.fileName()), 5);
  // An absent file gives 0 rather than an exception, so a size of 0 does not tell it from an empty
  // file.
  EXPECT_EQ(TFile::GetSize(dossier + QStringLiteral("/absent")), 0);
  EXPECT_EQ(TFile::LastWriteTime(dossier + QStringLiteral("/absent")), 0.0);
  // With dates counted in days, 1.0 / 24 is a tolerance of one hour.
  EXPECT_NEAR(TFile::LastWriteTime(f.fileName()), Now(), 1.0 / 24);
  QFile sansPoint(dossier + QStringLiteral("/SANSPOINT"));
  ASSERT_TRUE(sansPoint.open(QIODevice::WriteOnly));
  sansPoint.close();
  QFile::setPermissions(f.fileName(), QFile::ReadOwner);
  // Done last, since the files could not be created in a folder without write permission. Under
  // POSIX, removing an entry depends on the rights of its folder, so a plain recursive delete by
  // an ordinary user would stop here.
  QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_TRUE(TDirectory::Delete(racine + QStringLiteral("/a"), true));
  EXPECT_FALSE(TDirectory::Exists(racine + QStringLiteral("/a")));
  EXPECT_FALSE(TDirectory::Delete(racine + QStringLiteral("/a"), true));

  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(racine));
  // This relies on the deletion of "a" above, which left the root folder empty.
  EXPECT_TRUE(QDir(racine).isEmpty()) << "the trial file is deleted again";
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(racine + QStringLiteral("/absent")));

  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
          .match(TQvFactoryGUID::CreateGUID())
          .hasMatch());
  EXPECT_NE(TQvFactoryGUID::CreateGUID(), TQvFactoryGUID::CreateGUID());
  EXPECT_FALSE(TQvPartition::EstDisqueDistant(QString()));
  EXPECT_FALSE(TQvPartition::EstDisqueDistant(racine));
}

TEST(CodageUrl, Echappements) {
  // With no flag, escaping stops at the question mark: the space in the path becomes %20, the one
  // in "q=a b" stays. URL_ESCAPE_SEGMENT_ONLY escapes "/" and "?" as well. A percent sign becomes
  // %25 with URL_ESCAPE_PERCENT but stays as it is with URL_ESCAPE_SPACES_ONLY.
  const struct {
    const char *texte;
    DWORD flags;
    const char *attendu;
  } cas[] = {
      {"a b&c=d/é", URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_SEGMENT_ONLY,
       "a%20b%26c%3Dd%2F%C3%A9"},
      {"a b&c=d/é", URL_ESCAPE_ASCII_URI_COMPONENT | UrlEscapeAnsi, "a%20b%26c%3Dd%2F%C3%A9"},
      {"/chemin avec<x>/?q=a b#f", 0, "/chemin%20avec%3Cx%3E/?q=a b#f"},
      {"/chemin avec/?q", URL_ESCAPE_SEGMENT_ONLY, "%2Fchemin%20avec%2F%3Fq"},
      {"100% ok", URL_ESCAPE_PERCENT, "100%25%20ok"},
      {"100% <ok>", URL_ESCAPE_SPACES_ONLY, "100%%20<ok>"},
      {"-._~AZaz09", URL_ESCAPE_ASCII_URI_COMPONENT, "-._~AZaz09"},
  };
  for (const auto &c : cas)
    EXPECT_EQ(EchapperUrl(QString::fromUtf8(c.texte), c.flags), QString::fromLatin1(c.attendu))
        << c.texte;
  // A space becomes "+" here, not %20, so a real plus sign must become %2B to stay distinct.
  EXPECT_EQ(EncoderValeurUrl(QStringLiteral("Émile Zola + 2 élèves")),
            QStringLiteral("%C3%89mile+Zola+%2B+2+%C3%A9l%C3%A8ves"));
  // QString holds this character as two UTF-16 units. They must be encoded together to give the
  // four UTF-8 bytes F0 9F 98 80.
  EXPECT_EQ(EncoderValeurUrl(QStringLiteral("😀")), QStringLiteral("%F0%9F%98%80"));
}
