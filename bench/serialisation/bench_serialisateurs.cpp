// A dynamic array of records (Integer, string) written and read back through its parameter
// serialiser (as a proxy does with an argument, over the binary formatter), against the same
// bytes written and read by hand with QDataStream. One iteration is one round trip; items are
// elements, so the time per element shows whether the cost stays flat with the size.
// Then one served call (an Integer and a 1 KiB string) made through a calling proxy, a loop-back
// invoker and the serving proxy, against the binary formatter writing and reading the same two
// values.
// Targets: the time per element flat (within 20 %) from the smallest size to the largest;
// the served call at most 3 times the formatter alone.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDataStream>
#include <vector>

#include "bench/Cibles.h"

#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/parametres/SerialisateurParametre.h"

namespace {
struct TLigne {
  int32_t Numero = 0;
  QString Texte;
};
}  // namespace
RTTI_DECLARER_TYPE(TLigne);
RTTI_DECRIRE_TYPE(TLigne, t) {
  DecrireRecord<TLigne>(t, "TLigne")
      .Champ("Numero", &TLigne::Numero)
      .Champ("Texte", &TLigne::Texte);
}

namespace {
struct IServiceBanc : IInterface {
  DECLARE_IID(IInterface, "{4E2B9C17-3D85-4A60-B1F9-7C0E5D2A8B31}");
  virtual void Traiter(int32_t ANombre, const QString &ATexte) = 0;
};
}  // namespace
RTTI_DECLARER_TYPE(IServiceBanc);
RTTI_DECRIRE_TYPE(IServiceBanc, t) {
  DecrireInterface<IServiceBanc>(t, "IServiceBanc")
      .Methode("Traiter", &IServiceBanc::Traiter, {{"ANombre", {}}, {"ATexte", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(IServiceBanc, TTalonServiceBanc, &IServiceBanc::Traiter);
class TTalonServiceBanc final : public TTalonInterface<IServiceBanc> {
 public:
  using TTalonInterface::TTalonInterface;
  void Traiter(int32_t ANombre, const QString &ATexte) override {
    Transmettre<&IServiceBanc::Traiter>(ANombre, ATexte);
  }
};

namespace {
void Preparer() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerSerialisateursParametres();
    EnregistrerProxiesServicesInvocables();
    EnregistrerInterfaceGeneree<IServiceBanc>();
    return true;
  }();
  (void)fait;
}

std::vector<TLigne> Lignes(int64_t ANombre) {
  std::vector<TLigne> lignes(static_cast<std::size_t>(ANombre));
  for (int64_t i = 0; i < ANombre; ++i)
    lignes[static_cast<std::size_t>(i)] = {static_cast<int32_t>(i),
                                           QStringLiteral("ligne n° %1 à traiter").arg(i)};
  return lignes;
}

void Serialisateur(benchmark::State &state) {
  Preparer();
  const auto lignes = Lignes(state.range(0));
  ComPtr<ISerialisateurParametre> s;
  FabriqueSerialisateurParametre(TypeInfo<std::vector<TLigne>>(), {}, s);
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    {
      ComPtr<IFormatter> formateur(f);
      s->Ecrire(&lignes, formateur, false, TFSSerialisationGeneriqueV1::Classe());
      tampon.seek(0);
      std::vector<TLigne> lu;
      s->Lire(&lu, nullptr, formateur, false, TFSSerialisationGeneriqueV1::Classe());
      benchmark::DoNotOptimize(lu);
    }
    f->Free();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same bytes by hand: the count, then each number and text (length and UTF-8).
void QDataStreamMain(benchmark::State &state) {
  const auto lignes = Lignes(state.range(0));
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    QDataStream s(&tampon);
    s.setByteOrder(QDataStream::LittleEndian);
    s << static_cast<qint32>(lignes.size());
    for (const TLigne &l : lignes) s << l.Numero << l.Texte.toUtf8();
    tampon.seek(0);
    qint32 nombre = 0;
    s >> nombre;
    std::vector<TLigne> lu(static_cast<std::size_t>(nombre));
    for (TLigne &l : lu) {
      QByteArray texte;
      s >> l.Numero >> texte;
      l.Texte = QString::fromUtf8(texte);
    }
    benchmark::DoNotOptimize(lu);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
class TServiceBanc : public TServiceInvocable, public IServiceBanc {
  INTERFACES_OBJET(TServiceBanc, TServiceInvocable, IServiceBanc);

 public:
  using TServiceInvocable::TServiceInvocable;
  void Traiter(int32_t ANombre, const QString &ATexte) override {
    benchmark::DoNotOptimize(ANombre + ATexte.size());
  }

 protected:
  void Publier() override {
    auto info =
        CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<IServiceBanc>());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceBanc *>(this));
  }
};

class TInvocateurBoucle : public TObjetInterfacable, public IInvocateurService {
  INTERFACES_OBJET(TInvocateurBoucle, TObjetInterfacable, IInvocateurService);

 public:
  explicit TInvocateurBoucle(TListeProxiesServicesInvocables *serveur)
      : TObjetInterfacable(true), serveur_(serveur) {}
  uint32_t GetTypeDeClient() override { return 0xFFFFFFFF; }
  bool EstCallback() override { return false; }
  void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) override {
    AContexte = nullptr;
  }
  void Invoquer(const TGUID &AGuid, int32_t AIndice, const TBytes &AParametres,
                int32_t AAutorisations, bool, TBytes &AResultat) override {
    AResultat = serveur_->InvoquerService(AGuid, AIndice, AParametres, {}, nullptr, nullptr,
                                          AAutorisations);
  }

 private:
  TListeProxiesServicesInvocables *serveur_;
};

const QString &TexteKio() {
  static const QString texte(1024, QChar(u'é'));
  return texte;
}

void AppelServi(benchmark::State &state) {
  Preparer();
  TListeProxiesServicesInvocables serveur;
  Creer<TServiceBanc>(&serveur);
  auto info =
      CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<IServiceBanc>());
  auto proxy = TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false,
                                                      TFSSerialisationGeneriqueV1::Classe());
  proxy->SetInvocateur(CreerInterface<IInvocateurService, TInvocateurBoucle>(&serveur));
  auto service = Supports<IServiceBanc>(proxy);
  for (auto _ : state) service->Traiter(42, TexteKio());
}

void FormateurBinaire(benchmark::State &state) {
  Preparer();
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    f->WriteInteger(42);
    f->WriteString(TexteKio());
    tampon.seek(0);
    QString lu;
    benchmark::DoNotOptimize(f->ReadInteger());
    f->ReadString(lu);
    benchmark::DoNotOptimize(lu);
    f->Free();
  }
}
}  // namespace

BENCHMARK(AppelServi)->Unit(benchmark::kMicrosecond);
BENCHMARK(FormateurBinaire)->Unit(benchmark::kMicrosecond);
BENCHMARK(Serialisateur)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QDataStreamMain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"Serialisateur/100000", {}, false, 1e-5}, {"Serialisateur/1000", {}, false, 1e-3},
                1.2);
  cibles::Ratio({"AppelServi"}, {"FormateurBinaire"}, 3);
  return 0;
}();
}  // namespace
