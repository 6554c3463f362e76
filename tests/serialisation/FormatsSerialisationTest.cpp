/*
 * Checks which facet each serialisation format calls on an object, and that the facet receives
 * that same format. Small test classes offer growing sets of facets and note the last call in a
 * journal; a table then pairs classes with formats, one write and one read per row. The formatter
 * passed is null throughout, which works because the test facets never touch it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/objets/ObjetInterfacable.h"
#include "serialisation/objets/Serialisation.h"

namespace {
// Records which facet each format used and the format it was handed.
struct Journal {
  QString facette;
  TypeClasseFormatSerialisation format = nullptr;
};

class TToutEssai : public TObjetInterfacable, public IFSTout {
  INTERFACES_OBJET(TToutEssai, TObjetInterfacable, IFSTout);

 public:
  explicit TToutEssai(Journal *j, bool liberer = true) : TObjetInterfacable(liberer), j_(j) {}
  void Serialiser(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation f) override {
    Noter("Tout.S", f);
  }
  void Deserialiser(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation f) override {
    Noter("Tout.D", f);
  }

 protected:
  // Replaces the whole journal, so it holds the last call and not a list of calls.
  void Noter(const char *facette, TypeClasseFormatSerialisation f) {
    *j_ = {QString::fromLatin1(facette), f};
  }
  // Not owned: the journal must outlive the object that writes to it.
  Journal *j_;
};

class TTraceEssai : public TToutEssai, public IFSPourTrace {
  INTERFACES_OBJET(TTraceEssai, TToutEssai, IFSPourTrace);

 public:
  using TToutEssai::TToutEssai;
  // The trace facet has no reading counterpart, so this class can only be read through the facet
  // it inherits.
  void SerialiserPourTrace(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation f) override {
    Noter("Trace.S", f);
  }
};

class TV1Essai : public TToutEssai, public IFSSerialisationGeneriqueV1 {
  INTERFACES_OBJET(TV1Essai, TToutEssai, IFSSerialisationGeneriqueV1);

 public:
  using TToutEssai::TToutEssai;
  void SerialiserV1(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation f) override {
    Noter("V1.S", f);
  }
  void DeserialiserV1(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation f) override {
    Noter("V1.D", f);
  }
};

class TSousParametreEssai : public TV1Essai, public IFSSerialisationGeneriqueV1SousParametre {
  INTERFACES_OBJET(TSousParametreEssai, TV1Essai, IFSSerialisationGeneriqueV1SousParametre);

 public:
  using TV1Essai::TV1Essai;
  void SerialiserSousParametre(const ComPtr<IFormatter> &,
                               TypeClasseFormatSerialisation f) override {
    Noter("SP.S", f);
  }
  void DeserialiserSousParametre(const ComPtr<IFormatter> &,
                                 TypeClasseFormatSerialisation f) override {
    Noter("SP.D", f);
  }
};

// Offers no facet at all, for the rows where nothing must happen. The unused journal parameter
// lets the same factory template build it.
class TSansFacette : public TObjetInterfacable {
 public:
  explicit TSansFacette(Journal *) : TObjetInterfacable(true) {}
};

// Each instantiation has the same signature, which lets the table hold a plain function pointer
// for each class.
template <class T>
ComPtr<IInterface> Objet(Journal *j) {
  return Supports<IInterface>(CreerInterface<IAvecConteneur, T>(j));
}

// The rows fix the order of fallback. The sub-parameter format tries its own facet, then V1, then
// Tout; V1 tries its own, then Tout; the trace format writes through its own, else through Tout,
// and reads nothing. So a V1 object under the sub-parameter format gives "V1.S", and a trace
// object under it gives "Tout.S".
TEST(FormatsSerialisation, ChaqueFormatPrendLaPremiereFacetteQueLObjetOffre) {
  using Fabrique = ComPtr<IInterface> (*)(Journal *);
  const TypeClasseFormatSerialisation tout = TFSTout::Classe(), trace = TFSPourTrace::Classe(),
                                      v1 = TFSSerialisationGeneriqueV1::Classe(),
                                      sp = TFSSerialisationGeneriqueV1SousParametre::Classe();
  const struct {
    const char *objet;
    Fabrique fabrique;
    TypeClasseFormatSerialisation format;
    const char *ecrit, *lu;  // "" : nothing happens
  } cas[] = {
      {"Tout", &Objet<TToutEssai>, tout, "Tout.S", "Tout.D"},
      {"Tout", &Objet<TToutEssai>, trace, "Tout.S", ""},
      {"Tout", &Objet<TToutEssai>, v1, "Tout.S", "Tout.D"},
      {"Tout", &Objet<TToutEssai>, sp, "Tout.S", "Tout.D"},
      {"Trace", &Objet<TTraceEssai>, tout, "Tout.S", "Tout.D"},
      {"Trace", &Objet<TTraceEssai>, trace, "Trace.S", ""},
      {"Trace", &Objet<TTraceEssai>, sp, "Tout.S", "Tout.D"},
      {"V1", &Objet<TV1Essai>, tout, "Tout.S", "Tout.D"},
      {"V1", &Objet<TV1Essai>, trace, "Tout.S", ""},
      {"V1", &Objet<TV1Essai>, v1, "V1.S", "V1.D"},
      {"V1", &Objet<TV1Essai>, sp, "V1.S", "V1.D"},
      {"SousParametre", &Objet<TSousParametreEssai>, v1, "V1.S", "V1.D"},
      {"SousParametre", &Objet<TSousParametreEssai>, sp, "SP.S", "SP.D"},
      {"SousParametre", &Objet<TSousParametreEssai>, tout, "Tout.S", "Tout.D"},
      {"Aucune", &Objet<TSansFacette>, sp, "", ""},
      {"Aucune", &Objet<TSansFacette>, trace, "", ""},
  };
  for (const auto &k : cas) {
    SCOPED_TRACE(QStringLiteral("%1 par %2").arg(k.objet, k.format->ClassName()).toStdString());
    Journal j;
    auto o = k.fabrique(&j);
    k.format->Serialiser(o, nullptr);
    EXPECT_EQ(j.facette, k.ecrit);
    // The facet receives the format it was called for, to pass it on.
    EXPECT_EQ(j.format, *k.ecrit ? k.format : nullptr);
    // Cleared between the two directions, otherwise a read that calls nothing would still show the
    // facet of the write.
    j = {};
    k.format->Deserialiser(o, nullptr);
    EXPECT_EQ(j.facette, k.lu);
  }
}

// A format is one address per class, so formats can be compared as pointers.
TEST(FormatsSerialisation, UnFormatEstUneReferenceDeClasseUnique) {
  EXPECT_EQ(TFSTout::Classe(), TFSTout::Classe());
  EXPECT_NE(TFSTout::Classe(), TFSPourTrace::Classe());
  EXPECT_EQ(TFSSerialisationGeneriqueV1SousParametre::Classe()->ClassName(),
            "TFSSerialisationGeneriqueV1SousParametre");
  Journal j;
  auto *objet = Creer<TToutEssai>(&j, false);     // owned: freed by Free below
  TFSTout::Classe()->Serialiser(objet, nullptr);  // by address: through its IInterface
  EXPECT_EQ(j.facette, "Tout.S");
  // A null object is accepted and ignored. The cast selects the overload that takes an object
  // pointer.
  TFSTout::Classe()->Serialiser(static_cast<TObjetInterfacable *>(nullptr), nullptr);
  objet->Free();
}
}  // namespace
