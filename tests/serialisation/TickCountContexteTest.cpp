/*
 * Checks how a tick count travels in a stream, and how a serialisation context finds its entries.
 * A deadline is written as a signed 64-bit distance from now, or as a system time, and turned back
 * into a tick count on the reader's clock, with rounding and saturation on the way. These tests
 * put a manual clock in place of the process clock, so the expected values are exact. The
 * serialiser's own description also makes a round trip through two formats. The last test links
 * two contexts as parent and child.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QBuffer>

#include "platform/base/Horloge.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/objets/ContexteSerialisation.h"
#include "serialisation/parametres/SerialisateurParametreTickCountRel.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"

using namespace Qt::StringLiterals;

namespace {
struct Binaire {
  explicit Binaire(const QByteArray &octets = {}) {
    // Must come before open(), because QBuffer ignores setData on an open buffer. Opening for
    // reading and writing leaves the position at 0, so given bytes can be read at once.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadWrite);
    f = Creer<TBinaryFormatter>(&tampon);
    formateur = ComPtr<IFormatter>(f);
  }
  ~Binaire() {
    // The reference goes before the object: left to the member's own destructor, which runs after
    // this body, it would be released on a formatter already freed.
    formateur = nullptr;
    f->Free();
  }
  QBuffer tampon;
  TBinaryFormatter *f;
  ComPtr<IFormatter> formateur;
};

// The eight bytes are taken in the machine's own order, so this is the expected stream content as
// it lies in memory.
QByteArray Octets64(int64_t v) {
  return QByteArray(reinterpret_cast<const char *>(&v), 8);
}

TSerialisateurParametreTickCountRel *TickCount(const ComPtr<ISerialisateurParametre> &s) {
  return dynamic_cast<TSerialisateurParametreTickCountRel *>(s.get());
}

class TObjetEssai : public TObjetInterfacable {};
}  // namespace

TEST(SerialisateurTickCount, UnTickCountFuturArriveALaMemeDistanceDuPresentDuLecteur) {
  DeclarerClassesInvocation();
  THorlogeManuelle horloge(1000000);
  TRemplacementHorloge remplacement(horloge);
  auto s = TSerialisateurParametreTickCountRel::Creer(gctRelatifAMaintenant, 0);
  Binaire b;
  // The deadline is 1005000 and the clock stands at 1000000, so 5000 is what gets written. The
  // reader's clock is at 1000777 and gives back 1005777.
  const uint64_t echeance = 1000000 + 5000;
  s->Ecrire(&echeance, b.formateur, false, TFSTout::Classe());
  EXPECT_EQ(b.tampon.data(), Octets64(5000));
  // The reader's clock is elsewhere: the deadline stays 5000 ms ahead of it.
  horloge.Avancer(777);
  // Writing left the position at the end of the buffer.
  b.tampon.seek(0);
  uint64_t lu = 0;
  s->Lire(&lu, nullptr, b.formateur, false, TFSTout::Classe());
  EXPECT_EQ(lu, 1000777u + 5000u);
}

TEST(SerialisateurTickCount, LesConversionsArrondissentEtSaturent) {
  THorlogeManuelle horloge(0);
  TRemplacementHorloge remplacement(horloge);
  constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
  constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
  constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
  struct Cas {
    const char *nom;
    int64_t precision;
    int64_t ecrit;
    uint64_t lu;
  };
  // The clock stands at 0 here, so the distance read is also the tick count before rounding.
  // Halves go up: 12499 gives 12000 and 12500 gives 13000. A moment before tick 0 gives 0, as the
  // result is unsigned.
  const Cas lectures[] = {
      {"12499 à la seconde", 1000, 12499, 12000},
      {"12500 à la seconde", 1000, 12500, 13000},
      {"sans précision", 0, 12499, 12499},
      {"passé lointain", 0, -5000, 0},
      // Saturated, then rounded to the last whole second that fits.
      {"futur extrême arrondi", 1000, Max64, static_cast<uint64_t>(Max64 - Max64 % 1000)},
      {"passé extrême", 1000, Min64, 0},
  };
  for (const auto &c : lectures) {
    SCOPED_TRACE(c.nom);
    auto s = TSerialisateurParametreTickCountRel::Creer(gctRelatifAMaintenant, c.precision);
    EXPECT_EQ(TickCount(s)->DepuisFlux(c.ecrit), c.lu);
  }
  horloge.Avancer(10);
  auto relatif = TSerialisateurParametreTickCountRel::Creer(gctRelatifAMaintenant, 0);
  // The tick count is first brought down to the signed maximum, then the present is taken off,
  // hence Max64 - 10. Tick 0 lies 10 ms in the past and gives -10.
  EXPECT_EQ(TickCount(relatif)->VersFlux(Max), Max64 - 10);
  EXPECT_EQ(TickCount(relatif)->VersFlux(0), -10);
  auto absolu = TSerialisateurParametreTickCountRel::Creer(gctTickCountAbsolu, 0);
  EXPECT_EQ(TickCount(absolu)->VersFlux(Max), Max64);
  // Absolute: through the system time, and back.
  EXPECT_EQ(TickCount(absolu)->VersFlux(10), horloge.HeureSystemeMs());
  // The present is tick 10 and the given time lies 60000 ms later, so the result is 60010.
  EXPECT_EQ(TickCount(absolu)->DepuisFlux(horloge.HeureSystemeMs() + 60000), 60010u);
}

TEST(SerialisateurTickCount, LaDescriptionPorteLeGenreEtUnePrecisionNegativeEstRefusee) {
  DeclarerClassesInvocation();
  // Comes before the reads below, which have to rebuild the serialiser from its description in the
  // stream.
  EnregistrerSerialisateurTickCountRel();
  auto s = TSerialisateurParametreTickCountRel::Creer(gctTickCountAbsolu, 250);
  for (TypeClasseFormatSerialisation format :
       {TFSTout::Classe(), TFSSerialisationGeneriqueV1::Classe()}) {
    SCOPED_TRACE(format->ClassName().toStdString());
    Binaire b;
    b.formateur->WriteInterface(ComPtr<IInterface>(s), format);
    b.tampon.seek(0);
    ComPtr<IInterface> lu;
    b.formateur->ReadInterface(format, lu);
    auto *relu = dynamic_cast<TSerialisateurParametreTickCountRel *>(lu.get());
    ASSERT_NE(relu, nullptr);
    EXPECT_EQ(relu->GetGenre(), gctTickCountAbsolu);
    EXPECT_EQ(relu->GetPrecision(), 250);
    EXPECT_EQ(relu->GetTaille(), 8);
    // The same description with a negative precision.
    QByteArray octets = b.tampon.data();
    // The last eight bytes hold the precision in both formats, so overwriting them leaves the rest
    // of the description intact. A field written after the precision would make this hit the wrong
    // bytes.
    octets.replace(octets.size() - 8, 8, Octets64(-1000));
    Binaire hostile(octets);
    ComPtr<IInterface> refuse;
    EXPECT_EQ(ErreurDe([&] { hostile.formateur->ReadInterface(format, refuse); }).message,
              u"Erreur de lecture du flux"_s);
  }
}

TEST(ContexteSerialisation, UneCleAbsenteSeCherchePuisChezLeParent) {
  auto parent = CreerInterface<IContexteSerialisation, TContexteSerialisation>();
  auto enfant = CreerInterface<IContexteSerialisation, TContexteSerialisation>(parent);
  ComPtr<IInterface> interlocuteur(static_cast<IAvecConteneur *>(Creer<TContexteSerialisation>()));
  parent->SetInterface(u"Interlocuteur"_s, interlocuteur);
  ComPtr<IInterface> trouve;
  enfant->GetInterface(u"Interlocuteur"_s, trouve);
  EXPECT_EQ(trouve.get(), interlocuteur.get());
  // Keys compare exactly; nil removes.
  EXPECT_FALSE(enfant->TryGetInterface(u"interlocuteur"_s, trouve));
  // GetObjet raises an error when neither the child nor its parent has the key, whereas
  // TryGetInterface above answers false.
  EXPECT_EQ(ErreurDe([&] { enfant->GetObjet(u"Objet"_s); }).message, u"Elément introuvable"_s);
  TObjetEssai objet, autre;
  parent->SetObjet(u"Objet"_s, &objet);
  enfant->SetObjet(u"Objet"_s, &autre);
  EXPECT_EQ(enfant->GetObjet(u"Objet"_s), &autre);
  // Removing the child's entry does not touch the parent's, which the next lookup finds again.
  enfant->SetObjet(u"Objet"_s, nullptr);
  EXPECT_EQ(enfant->GetObjet(u"Objet"_s), &objet);
  parent->SetInterface(u"Interlocuteur"_s, nullptr);
  EXPECT_EQ(ErreurDe([&] { enfant->GetInterface(u"Interlocuteur"_s, trouve); }).message,
            u"Elément introuvable"_s);
}
