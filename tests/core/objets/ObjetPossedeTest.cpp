#include "core/objets/ObjetPossede.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Exceptions.h"

namespace {

struct ISonde : IInterface {
  DECLARE_IID(IInterface, "{6C2A8F1B-4D2E-4F66-8E7B-1D3A2C8B2001}");
};

// Records its destruction in the test's flag, so that the test sees it freed without touching
// freed memory.
class TSondePossedee : public TObjetInterfacable, public ISonde {
  INTERFACES_OBJET(TSondePossedee, TObjetInterfacable, ISonde);

 public:
  explicit TSondePossedee(bool *detruit) : TObjetInterfacable(false), detruit_(detruit) {}
  ~TSondePossedee() override { *detruit_ = true; }

 private:
  bool *detruit_;
};

// How the scope ends: normally with Liberer, normally without it, normally once the object was
// given up to the caller, or by an exception.
enum class TFin { Liberer, FinDePortee, Relacher, Exception };

struct TCas {
  const char *nom;
  TFin fin;
  bool referencee;     // an interface reference still held: Free raises
  bool libere;         // the object freed when the scope is over
  const char *raison;  // what comes out of the scope ("" nothing, "reference" Free's error)
};

// Runs the scope and says what came out of it.
QString Portee(const TCas &cas, TSondePossedee *&objet, ComPtr<ISonde> &reference) {
  try {
    TObjetPossede<TSondePossedee> f(objet);
    if (cas.referencee) reference = ComPtr<ISonde>(f.get());
    if (cas.fin == TFin::Exception) throw std::runtime_error("du corps");
    if (cas.fin == TFin::Liberer) f.Liberer();
    if (cas.fin == TFin::Relacher) {
      EXPECT_EQ(f.Relacher(), objet);
    }
  } catch (const std::runtime_error &e) {
    return QString::fromUtf8(e.what());
  } catch (const Exception &) {
    return QStringLiteral("reference");
  }
  return QString();
}

TEST(ObjetPossede, LaPorteeLibereLObjetEtLaisseSortirLaBonneErreur) {
  const TCas cas[] = {
      {"libere sans reference", TFin::Liberer, false, true, ""},
      {"fin de portee sans reference", TFin::FinDePortee, false, true, ""},
      {"exception sans reference", TFin::Exception, false, true, "du corps"},
      // Given up, the object is the caller's: the scope leaves it allocated.
      {"relache sans reference", TFin::Relacher, false, false, ""},
      // Free refuses while an interface reference remains: on the normal path its error comes
      // out, whether through Liberer or the end of the scope.
      {"libere encore reference", TFin::Liberer, true, false, "reference"},
      {"fin de portee encore reference", TFin::FinDePortee, true, false, "reference"},
      // An exception already on its way stays the one the caller sees.
      {"exception encore reference", TFin::Exception, true, false, "du corps"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    bool detruit = false;
    TSondePossedee *objet = Creer<TSondePossedee>(&detruit);
    ComPtr<ISonde> reference;
    EXPECT_EQ(Portee(c, objet, reference), QString::fromUtf8(c.raison));
    EXPECT_EQ(detruit, c.libere);
    if (!detruit) {
      // Left allocated for its references: freed once they are gone.
      reference = nullptr;
      objet->Free();
      EXPECT_TRUE(detruit);
    }
  }
}

TEST(ObjetPossede, UnObjetLibereNEstPasLibereUneSecondeFoisEnFinDePortee) {
  bool detruit = false;
  {
    TObjetPossede<TSondePossedee> f(Creer<TSondePossedee>(&detruit));
    f.Liberer();
    EXPECT_TRUE(detruit);
    EXPECT_EQ(f.get(), nullptr);
  }
  EXPECT_TRUE(detruit);
}

}  // namespace
