/*
 * Checks the base layer that stands in for Windows and Delphi notions: GUIDs, translatable
 * strings, system error codes, enum sets, date numbers and reference-counted interfaces. Most
 * checks compare a conversion with a fixed value and then convert back, so that two errors cannot
 * cancel out. Two pieces of state outlive a statement: the translation loader, which its test must
 * remove again, and the last system error, kept per thread and read by the calls that follow. The
 * GUID fork test needs a child process and a pipe to compare what both sides generate.
 */
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/base/DateTime.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"
#include "tests/support/ProcessusFils.h"

// Two names that claim one id: the start-up check must see it.
RESOURCESTRING_ID(BaseTest_RS_Premier, 4242, u"premier");
RESOURCESTRING_ID(BaseTest_RS_Second, 4242, u"second");
RESOURCESTRING(BaseTest_RS_Bonjour, u"Bonjour « %s »");

namespace {

TEST(Guid, AllerRetourTexteEtOctets) {
  // The mixed-case literal is parsed at compile time, and ToString must still give capitals.
  constexpr TGUID g = TGUID::FromLiteral("{0a1B2c3D-4e5F-6789-ABcd-EF0123456789}");
  static_assert(g.D1 == 0x0A1B2C3D && g.D4[7] == 0x89);
  EXPECT_EQ(g.ToString(), QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"));
  EXPECT_EQ(TGUID::Parse(g.ToString()), g);
  EXPECT_EQ(TGUID::FromBytes(g.ToBytes()), g);
  EXPECT_EQ(static_cast<uint8_t>(g.ToBytes()[0]), 0x3D);  // D1 little-endian as in memory
  const TGUID n1 = TGUID::Nouveau(), n2 = TGUID::Nouveau();
  EXPECT_NE(n1, n2);
  // The top four bits of D3 hold the GUID version; 4 means randomly generated.
  EXPECT_EQ((n1.D3 >> 12), 4);
  EXPECT_EQ(TGUID::Parse(n1.ToString()), n1);
  EXPECT_EQ(std::hash<TGUID>{}(g), std::hash<TGUID>{}(TGUID::Parse(g.ToString())));
}

// A forked child must not hand out the identifiers its parent hands out.
TEST(Guid, NouveauxDifferentsApresFork) {
  (void)TGUID::Nouveau();  // whatever the generator keeps is set up before the fork
  test2p::TTube tube;
  const pid_t pid = test2p::Lancer([&] {
    const TGUID g = TGUID::Nouveau();
    return tube.Ecrire(&g, sizeof g) ? 0 : 1;
  });
  ASSERT_GE(pid, 0);
  // A pipe reaches its end only once every write end is closed, so the parent drops its own before
  // reading to the end.
  tube.FermerEcriture();
  // Drawn after the fork on purpose: a generator state copied into the child would make both sides
  // draw the same next value.
  const TGUID parent = TGUID::Nouveau();
  const QByteArray recu = tube.LireTout();
  ASSERT_EQ(test2p::Attendre(pid), 0);
  // The size is checked before the copy below, which reads sizeof(TGUID) bytes whatever arrived.
  ASSERT_EQ(recu.size(), static_cast<qsizetype>(sizeof(TGUID)));
  TGUID enfant;
  std::memcpy(&enfant, recu.constData(), sizeof enfant);
  EXPECT_NE(parent, enfant);
}

TEST(Guid, TextesRefuses) {
  // Besides the empty text: no braces, a last group one digit short, a dash replaced by a digit so
  // that the length stays right, a G among the hexadecimal digits, and parentheses for braces.
  for (const char *t :
       {"", "0A1B2C3D-4E5F-6789-ABCD-EF0123456789", "{0A1B2C3D-4E5F-6789-ABCD-EF012345678}",
        "{0A1B2C3D-4E5F-6789-ABCDEEF0123456789}", "{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}",
        "(0A1B2C3D-4E5F-6789-ABCD-EF0123456789)"}) {
    TGUID out;
    EXPECT_FALSE(TGUID::TryParse(QString::fromLatin1(t), out)) << t;
    EXPECT_THROW(TGUID::Parse(QString::fromLatin1(t)), EConvertError) << t;
  }
}

TEST(ChainesRessource, TexteFrancaisSansDictionnairePuisTraduction) {
  EXPECT_EQ(LoadResString(BaseTest_RS_Bonjour), QStringLiteral("Bonjour « %s »"));
  EXPECT_EQ(Format(BaseTest_RS_Bonjour, QStringLiteral("x")), QStringLiteral("Bonjour « x »"));
  EXPECT_EQ(ChercherChaineRessourceParNom(QStringLiteral("BaseTest_RS_Bonjour")),
            &BaseTest_RS_Bonjour);

  // A loader without dictionary answers nothing: the built-in text stays.
  SetChargeurTraduction(
      [](const TResourceString &) -> std::optional<QString> { return std::nullopt; });
  EXPECT_EQ(QString(BaseTest_RS_Bonjour), QStringLiteral("Bonjour « %s »"));
  // With a dictionary, its answer wins, including an empty one.
  SetChargeurTraduction([](const TResourceString &rs) -> std::optional<QString> {
    if (rs.Id() == BaseTest_RS_Bonjour.Id()) return QStringLiteral("Hello \"%s\"");
    return QString();
  });
  // The translation replaces the format text before the argument is inserted, hence the straight
  // quotes around x.
  EXPECT_EQ(Format(BaseTest_RS_Bonjour, QStringLiteral("x")), QStringLiteral("Hello \"x\""));
  EXPECT_EQ(LoadResString(BaseTest_RS_Premier), QString());
  // The loader is shared by the whole process; left in place, it would change the texts that later
  // tests read.
  SetChargeurTraduction(nullptr);
  EXPECT_EQ(LoadResString(BaseTest_RS_Premier), QStringLiteral("premier"));
}

TEST(ChainesRessource, IdentifiantEnDoubleDetecte) {
  const QStringList d = DoublonsChainesRessource();
  // Exactly one clash is expected, the pair declared above. Any other repeated identifier linked
  // into this program fails here, and the joined list names it.
  ASSERT_EQ(d.size(), 1) << d.join(u',').toStdString();
  EXPECT_TRUE(d[0].contains(QStringLiteral("BaseTest_RS_Premier")));
  EXPECT_TRUE(d[0].contains(QStringLiteral("BaseTest_RS_Second")));
  EXPECT_THROW(VerifierChainesRessource(), Exception);
}

TEST(ErreursSysteme, ErrnoVersCodesWindows) {
  // EACCES and EPERM share one code, so the mapping cannot be reversed.
  const struct {
    int Errno;
    DWORD Code;
  } cas[] = {{0, 0},
             {ENOENT, ERROR_FILE_NOT_FOUND},
             {EACCES, ERROR_ACCESS_DENIED},
             {EPERM, ERROR_ACCESS_DENIED},
             {EBADF, ERROR_INVALID_HANDLE},
             {EINVAL, ERROR_INVALID_PARAMETER},
             {EPIPE, ERROR_BROKEN_PIPE},
             {EEXIST, ERROR_ALREADY_EXISTS},
             {ETIMEDOUT, ERROR_TIMEOUT},
             {EINPROGRESS, ERROR_IO_PENDING},
             {ENOSPC, ERROR_DISK_FULL},
             {ECONNREFUSED, ERROR_CONNECTION_REFUSED}};
  for (const auto &c : cas) EXPECT_EQ(ErreurDepuisErrno(c.Errno), c.Code) << c.Errno;

  SetLastErrorFromErrno(EACCES);
  EXPECT_EQ(DerniereErreurSysteme(), 5u);
  // Success gives 0 without clearing the stored error: the next line still reads the 5 left by
  // EACCES.
  EXPECT_EQ(ErreurSystemeSiEchec(true), 0u);
  EXPECT_EQ(ErreurSystemeSiEchec(false), 5u);
  EXPECT_EQ(MessageDerniereErreurRes(Chaine_RS_ErreurInterne, QStringLiteral("CreateFile")),
            QStringLiteral("Erreur interne (CreateFile, 0x00000005) : Accès refusé."));
  // The code is passed explicitly here, so the message shows 87 (0x57) and not the 5 still stored
  // for the thread.
  const Exception e =
      ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, 87, QStringLiteral("FoldString"));
  EXPECT_EQ(e.Message(),
            QStringLiteral("Erreur interne (FoldString, 0x00000057) : Paramètre incorrect."));
}

TEST(ErreursSysteme, DerniereErreurParThread) {
  SetLastError(5);
  // Starts at 99 so that the 0 expected below can only come from the new thread.
  DWORD autre = 99;
  std::thread([&] { autre = GetLastError(); }).join();
  EXPECT_EQ(autre, 0u);
  EXPECT_EQ(GetLastError(), 5u);
  try {
    RaiseLastOSError();
    FAIL();
  } catch (const EOSError &e) {
    EXPECT_EQ(e.ErrorCode(), 5u);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Accès refusé.")));
  }
}

enum class Petit { a, b, c };
enum class Moyen { m0, m9 = 9, m15 = 15 };
enum class TroisOctets { t0, t20 = 20 };
enum class Decale { d10 = 10, d40 = 40 };
}  // namespace

DECLARER_BORNES_ENUM(Petit, a, c);
DECLARER_BORNES_ENUM(Moyen, m0, m15);
DECLARER_BORNES_ENUM(TroisOctets, t0, t20);
DECLARER_BORNES_ENUM(Decale, d10, d40);

namespace {

TEST(Ensembles, TailleEtOperations) {
  static_assert(TSet<Petit>::Taille == 1);
  static_assert(TSet<Moyen>::Taille == 2);
  static_assert(TSet<TroisOctets>::Taille == 4);  // 3 bytes round up to 4
  // Ordinal 10 lies in byte 10 / 8 = 1 and ordinal 40 in byte 40 / 8 = 5; the empty byte 0 is not
  // stored, which leaves five.
  static_assert(TSet<Decale>::Taille == 5);       // bytes 1..5 of the ordinal range
  TSet<Petit> s{Petit::a, Petit::c};
  EXPECT_TRUE(s.Contains(Petit::a));
  EXPECT_FALSE(s.Contains(Petit::b));
  EXPECT_EQ((s + TSet<Petit>{Petit::b}).Count(), 3);
  EXPECT_EQ(s - TSet<Petit>{Petit::a}, TSet<Petit>{Petit::c});
  EXPECT_EQ((s * TSet<Petit>{Petit::a, Petit::b}), TSet<Petit>{Petit::a});
  EXPECT_TRUE(TSet<Petit>{Petit::a} <= s);
  // Ordinals 0 and 2 set bits 0 and 2: 1 + 4 = 5.
  EXPECT_EQ(s.ToBytes(), QByteArray("\x05", 1));
  TSet<Decale> d{Decale::d10, Decale::d40};
  // Ordinal 10 is bit 2 of the first stored byte (4) and ordinal 40 is bit 0 of the fifth (1). The
  // explicit length keeps the zero bytes, at which a plain C string would stop.
  EXPECT_EQ(d.ToBytes(), QByteArray("\x04\x00\x00\x00\x01", 5));
  EXPECT_EQ(TSet<Decale>::FromBytes(d.ToBytes()), d);
}

TEST(DateHeure, ConversionsExactes) {
  EXPECT_EQ(DateTimeToQDateTime(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  // For a negative number the whole part counts days back but the fraction still counts forward:
  // -1 is 29 December, and 0.25 of a day is 06:00.
  EXPECT_EQ(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
  const QDateTime q(QDate(2026, 12, 12), QTime(13, 45, 30, 123));
  EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(q)), q);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), 25569.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0), 36526.5);
  // 109205 days separate 1601-01-01 from day zero, 1899-12-30, at 86400000 ms each.
  EXPECT_EQ(DateTimeToMs1601(0.0), 109205LL * 86400000LL);
  EXPECT_DOUBLE_EQ(Ms1601ToDateTime(DateTimeToMs1601(36526.5)), 36526.5);
  // 1970-01-01 is 11644473600 s after 1601-01-01 (the FILETIME/Unix offset)
  EXPECT_EQ(DateTimeToMs1601(EncodeDate(1970, 1, 1)), 11644473600000LL);
  int h, m, s, ms;
  DecodeTime(QDateTimeToDateTime(q), h, m, s, ms);
  EXPECT_EQ((std::make_tuple(h, m, s, ms)), (std::make_tuple(13, 45, 30, 123)));
  EXPECT_THROW(EncodeDate(2026, 2, 30), EConvertError);
  // The last two values are one day outside the range on either side: 9999-12-31 is 2958465 and
  // 0001-01-01 is -693593. The checks after the loop show that both end days are accepted.
  for (double horsLimites : {std::nan(""), 1e300, -1e300, 2958466.0, -693594.0})
    EXPECT_THROW(DateTimeToQDateTime(horsLimites), EConvertError) << horsLimites;
  EXPECT_EQ(DateTimeToQDateTime(EncodeDate(1, 1, 1)).date(), QDate(1, 1, 1));
  EXPECT_EQ(DateTimeToQDateTime(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)).date(),
            QDate(9999, 12, 31));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// Interfaces: the table answers for each listed interface and its parents, with one identity.
struct IA : IInterface {
  DECLARE_IID(IInterface, "{11111111-0000-0000-0000-000000000001}");
  virtual int A() = 0;
};
struct IB : IA {
  DECLARE_IID(IA, "{11111111-0000-0000-0000-000000000002}");
  virtual int B() = 0;
};
struct IC : IInterface {
  DECLARE_IID(IInterface, "{11111111-0000-0000-0000-000000000003}");
  virtual int C() = 0;
};
// TObjet does not implement this one; it serves the query that must fail.
struct ID : IInterface {
  DECLARE_IID(IInterface, "{11111111-0000-0000-0000-000000000004}");
};

class TObjet : public IB, public IC {
 public:
  explicit TObjet(int *detruits) : detruits_(detruits) {}
  virtual ~TObjet() { ++*detruits_; }
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    // Only IB and IC are listed; IA is reached as the parent that IB declares.
    return QueryInterfaceTable<TObjet, IB, IC>(this, iid, obj);
  }
  int32_t _AddRef() override { return ++compte_; }
  int32_t _Release() override {
    // The count is copied first because the member no longer exists after the delete.
    const int32_t r = --compte_;
    if (r == 0) delete this;
    return r;
  }
  int A() override { return 1; }
  int B() override { return 2; }
  int C() override { return 3; }
  int compte_ = 0;

 private:
  int *detruits_;
};

TEST(Interfaces, TableParentsIdentiteEtComptage) {
  int detruits = 0;
  {
    ComPtr<IB> b(new TObjet(&detruits));
    ComPtr<IA> a = b;  // upcast keeps one object
    EXPECT_EQ(a->A(), 1);
    ComPtr<IC> c = Supports<IC>(a);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->C(), 3);
    EXPECT_EQ(Supports<IB>(c)->B(), 2);
    EXPECT_FALSE(Supports<ID>(b));
    // The two pointers designate different base subobjects, so identity cannot be judged by
    // comparing their addresses.
    EXPECT_TRUE(SameObject(a, c));
    // One reference each for b, a and c; the temporary that Supports<IB> returned was released at
    // the end of its statement.
    EXPECT_EQ(static_cast<TObjet *>(b.get())->compte_, 3);
    // A move hands the reference over: c becomes empty and the count stays at 3.
    ComPtr<IC> moved = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(static_cast<TObjet *>(b.get())->compte_, 3);
  }
  // Leaving the block released the remaining references, and the object must be destroyed exactly
  // once.
  EXPECT_EQ(detruits, 1);
}

}  // namespace
