// Requests that cross the update service's pipe, from arbitrary bytes: the service's calls into
// the two services the client publishes, and the client's calls into the service's two (as the
// service's simulator serves them). The first byte chooses the interface, then come the method
// number, the frame bits and the parameters in the binary form.
// Property: every request is served or refused with the framework's exception; nothing else
// escapes, and what a served method received is what the declaration allows (a version that
// reads, a set within its enumeration).
#include <QBuffer>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Exceptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "updateclient/protocole/IntfSvcMaj.h"

namespace {

// Builds the proxy for one declared interface from its type description alone. The 256 set here is
// the same number the seeds write after the method number.
template <class I>
ComPtr<IProxyServiceInvocable> Proxy() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  info->SetAutorisationsSpeciales(256);
  return TProxyGeneriqueServiceInvocable::Creer(info, 64, false,
                                                TFSSerialisationGeneriqueV1::Classe());
}

// Stands for the client at the end of the pipe, one object behind both published interfaces. The
// methods answer at once with fixed values, so an input spends its time in the decoding of
// parameters and the encoding of results.
class TClientFuzz : public TServiceInvocable,
                    public INotifClientSvcMaj,
                    public IServiceClientSvcMaj {
  INTERFACES_OBJET(TClientFuzz, TServiceInvocable, INotifClientSvcMaj, IServiceClientSvcMaj);

 public:
  using TServiceInvocable::TServiceInvocable;
  void PretAServir() override {}
  void NouvelleVersionDisponible(const TypeVersionV1 &AVersion) override {
    // The version is converted only to see that this ends well. Text or bytes that give no version
    // raise EConvertError, a normal outcome absorbed here; an exception of another type goes on to
    // the caller.
    try {
      (void)VersionDepuisV1(AVersion);
    } catch (const EConvertError &) {
    }
  }
  void ProgressionTelechargement(int32_t, int32_t) override {}
  TypeInfoMajSvcMaj GetInfoMaj() override { return {}; }
  bool ArretPossiblePourMaj(QString &ARaisonRefus) override {
    ARaisonRefus = QStringLiteral("non");
    return false;
  }
  void ArretPourMaj(bool &ARelancer) override { ARelancer = true; }

 protected:
  // Between them, this method and the one of TServiceFuzz publish the four interfaces that
  // Interfaces lists. An interface added to that table needs its proxy in one of the two.
  void Publier() override {
    AjouterProxy(Proxy<INotifClientSvcMaj>());
    AjouterProxy(Proxy<IServiceClientSvcMaj>());
  }
  // The cast settles which of the two interface bases stands for the object, so each call gives
  // the same pointer.
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<INotifClientSvcMaj *>(this));
  }
};

// Plays the service side. Several answers are made from what was received (a count, a version as
// text), so the decoded parameters are really used before a result is written back.
class TServiceFuzz : public TServiceInvocable, public IServiceSvcMaj, public IServiceSvcMajMajeure {
  INTERFACES_OBJET(TServiceFuzz, TServiceInvocable, IServiceSvcMaj, IServiceSvcMajMajeure);

 public:
  using TServiceInvocable::TServiceInvocable;
  void ChangerOptionsMaj(uint32_t, const TypeOptionsSvcMaj &AOptions, int32_t) override {
    // On sets, <= tests inclusion: a received bit outside the three named options fails the check,
    // even though the request was decoded without an exception.
    fuzz::Verifier(
        AOptions <= TypeOptionsSvcMaj{osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion},
        "les options reçues sont de l'énumération");
  }
  HRESULT ChercherDerniereVersion(uint32_t, bool, TypeVersionV1 &AVersion) override {
    // A filled version goes back through the reference parameter here, while
    // ChercherDerniereVersionEx hands back an empty one, so both cases of the result are written.
    AVersion = VersionV1(TypeVersion{1, 2});
    return S_OK;
  }
  bool VersionDisponible(uint32_t, const TypeVersionV1 &) override { return false; }
  void TelechargerVersion(uint32_t, const TypeVersionV1 &) override {}
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t) override { return 0; }
  void InstallerVersion(uint32_t, const TypeVersionV1 &) override {}
  void ValiderParametresWinhttp() override {}
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const QString &) override { return true; }
  QString GetJournal(std::span<const QString> ACategories, int32_t) override {
    // With the "journal" seed, which carries two categories, the answer is the text "2".
    return QString::number(ACategories.size());
  }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1 &, int32_t) override { return false; }
  void ChercherDerniereVersionEx(uint32_t, bool, TypeVersionV1 &AVersion) override {
    AVersion.clear();
  }
  QString LaVersionEstInstallee(std::span<const QString>, const QString &, const QString &,
                                const QString &, const TypeVersion &AVersion) override {
    return AVersion.EnChaine();
  }
  QString InstallerVersionMajeure(uint32_t, const QString &, const QString &,
                                  const TypeVersion &AVersion) override {
    return AVersion.EnChaine();
  }

 protected:
  void Publier() override {
    AjouterProxy(Proxy<IServiceSvcMaj>());
    AjouterProxy(Proxy<IServiceSvcMajMajeure>());
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceSvcMaj *>(this));
  }
};

// Indexed by the first input byte modulo 4: byte 2 and byte 6 both choose IServiceSvcMaj. The
// order is part of the input format, so changing it gives seeds and saved inputs another meaning.
const TGUID *const Interfaces[] = {&INotifClientSvcMaj::IID, &IServiceClientSvcMaj::IID,
                                   &IServiceSvcMaj::IID, &IServiceSvcMajMajeure::IID};

TListeProxiesServicesInvocables *Liste() {
  // Built at the first input and kept for the whole process, so all inputs share the two objects.
  // Each object receives the list through its constructor, and nothing in this function deletes
  // the list.
  static auto *liste = [] {
    auto *l = new TListeProxiesServicesInvocables();
    Creer<TClientFuzz>(l);
    Creer<TServiceFuzz>(l);
    return l;
  }();
  return liste;
}

// Writes each seed in the order LLVMFuzzerTestOneInput reads it: interface byte, method number,
// integer of frame bits, then the parameters. The two must change together.
void EcrireGraines(const QString &ADossier) {
  auto ecrire = [&](const char *ANom, char AInterface, uint8_t AMethode,
                    const std::function<void(const ComPtr<IFormatter> &)> &AEcrire) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    {
      // The inner block drops the interface reference before f->Free(), which refuses an object
      // that is still referenced.
      ComPtr<IFormatter> formateur(f);
      formateur->WriteByte(AMethode);
      formateur->WriteInteger(256);
      AEcrire(formateur);
    }
    f->Free();
    fuzz::EcrireGraine(ADossier, QString::fromLatin1(ANom),
                       QByteArray(1, AInterface) + tampon.data());
  };
  // Method numbers start at 3 for the first method an interface declares: PretAServir is 3, so
  // NouvelleVersionDisponible is 4 and ProgressionTelechargement 5.
  ecrire("nouvelle_version", 0, 4, [](const ComPtr<IFormatter> &f) {
    f->WriteBytes(VersionV1(TypeVersion{26, 1, 0, 300}));
  });
  ecrire("progression", 0, 5, [](const ComPtr<IFormatter> &f) {
    f->WriteInteger(10);
    f->WriteInteger(100);
  });
  // The three values follow the parameters of ChangerOptionsMaj: the unsigned number, the option
  // set as one byte, the signed number.
  ecrire("changer_options", 2, 3, [](const ComPtr<IFormatter> &f) {
    f->WriteCardinal(42);
    f->WriteByte(3);
    f->WriteInteger(545);
  });
  // An open array travels as its count followed by its elements: 2, then the two texts. The last
  // integer is the method's second parameter.
  ecrire("journal", 2, 12, [](const ComPtr<IFormatter> &f) {
    f->WriteInteger(2);
    f->WriteString(QStringLiteral("maj"));
    f->WriteString(QStringLiteral("téléchargement"));
    f->WriteInteger(1);
  });
  ecrire("droit", 2, 11,
         [](const ComPtr<IFormatter> &f) { f->WriteString(QStringLiteral("//serveur/partage")); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The registrations come before any proxy exists, since Liste() is first called by an input and
  // the seeds do not use it.
  fuzz::Initialiser();
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerSerialisateursParametres();
  EnregistrerProxiesServicesInvocables();
  EnregistrerServicesProxies();
  EnregistrerInterfacesSvcMaj();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  // One byte chooses the interface and the formatter needs at least one more for the method
  // number.
  if (taille < 2) return 0;
  const TGUID &iid = *Interfaces[donnees[0] % std::size(Interfaces)];
  QBuffer tampon;
  tampon.setData(fuzz::Octets(donnees + 1, taille - 1));
  tampon.open(QIODevice::ReadOnly);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  {
    ComPtr<IFormatter> formateur(f);
    // Exception and its descendants count as a refusal, whether raised by a truncated header or by
    // the call itself. Any other type leaves the function and ends the run as a finding.
    try {
      // The byte is taken as signed, so 255 becomes -1 and negative method numbers are tried as
      // well.
      const auto indice = static_cast<int8_t>(formateur->ReadByte());
      const int32_t bits = formateur->ReadInteger();
      // Takes what remains straight from the buffer, at the place where the formatter stopped.
      // This holds only while the formatter reads no further ahead than the values asked of it.
      const TBytes parametres = tampon.readAll();
      Liste()->InvoquerService(iid, indice, parametres, {}, nullptr, nullptr, bits);
    } catch (const Exception &) {
    }
  }
  f->Free();
  return 0;
}
