// The SOAP runtime's reader of answers and the transport's fault test.
// Properties: an answer gives the call's result or raises the runtime's own exception
// (EExceptionSoap) or a fault (ERemotableException or a registered fault class), nothing else;
// an answer the runtime reads as a fault is one the transport recognises as a fault (so a fault
// of a non-200 answer always reaches the runtime); a remotable result read is whole or nil.
#include <memory>

#include "fuzz/EnvironnementFuzz.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "network/http/ClientHttp.h"
#include "network/soap/ConvertisseurSoap.h"
#include "platform/rtti/Descriptions.h"

namespace {
// The four fields published at start-up make the reader convert bytes, text, a 32-bit integer and
// a boolean within one object.
class TResultatFuzz : public TRemotable {
 public:
  static constexpr char NomClasse[] = "TResultatFuzz";
  QByteArray Certificat;
  QString MotDePasse;
  int32_t Taille = 0;
  bool Pret = false;
};
// Derives from ERemotableException, so the handler for that base catches it like a plain fault.
class EFauteFuzz : public ERemotableException {
  DECLARER_FAUTE_SOAP(EFauteFuzz, ERemotableException);
  QString Titre;
};
// One method for each shape of result the harness reads: text, an owned object, an integer.
struct IFuzzSoap : IInterface {
  DECLARE_IID(IInterface, "{3B7D9F20-6A14-4C85-9E3F-0D2A8B6C4E71}");
  virtual QString Texte(const QString &ANom) = 0;
  virtual std::unique_ptr<TResultatFuzz> Objet(const QString &ANom) = 0;
  virtual int32_t Entier(const QString &ANom) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IFuzzSoap);
// The harness takes a method by its index in Methodes and its result variable by the same number,
// so the order Texte, Objet, Entier must stay in step between this description and the branches
// that build the frame.
RTTI_DECRIRE_TYPE(IFuzzSoap, t) {
  DecrireInterface<IFuzzSoap>(t, "IFuzzSoap")
      .Methode("Texte", &IFuzzSoap::Texte, {{"ANom", {pfConst}}})
      .Methode("Objet", &IFuzzSoap::Objet, {{"ANom", {pfConst}}})
      .Methode("Entier", &IFuzzSoap::Entier, {{"ANom", {pfConst}}});
}
VELMO_INTERFACE_INVOCABLE(IFuzzSoap, TTalonFuzzSoap, &IFuzzSoap::Texte, &IFuzzSoap::Objet,
                          &IFuzzSoap::Entier);
class TTalonFuzzSoap final : public TTalonInterface<IFuzzSoap> {
 public:
  using TTalonInterface::TTalonInterface;
  QString Texte(const QString &ANom) override { return Transmettre<&IFuzzSoap::Texte>(ANom); }
  std::unique_ptr<TResultatFuzz> Objet(const QString &ANom) override {
    return Transmettre<&IFuzzSoap::Objet>(ANom);
  }
  int32_t Entier(const QString &ANom) override { return Transmettre<&IFuzzSoap::Entier>(ANom); }
};

namespace {
// Set once by LLVMFuzzerInitialize, then shared by every input and held until the process ends.
const TInfoInterfaceSoap *GInterface = nullptr;
TSessionClientsHttp *GSession = nullptr;
TTransportSoapWinHTTP *GTransport = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  const QString ns = QStringLiteral("http://essai.test/frahtm/Essai.html");
  // Keeps the address of the returned reference, so the registered description must stay in place
  // for the whole run.
  GInterface = &EnregistrerInterfaceSoap<IFuzzSoap>(ns, QStringLiteral("UTF-8"),
                                                    QStringLiteral("urn:fuzz#%operationName%"),
                                                    {ioDocument, ioSOAP12});
  EnregistrerClasseDistante<TResultatFuzz>(ns)
      .Propriete("Certificat", &TResultatFuzz::Certificat)
      .Propriete("MotDePasse", &TResultatFuzz::MotDePasse)
      .Propriete("Taille", &TResultatFuzz::Taille)
      .Propriete("Pret", &TResultatFuzz::Pret);
  EnregistrerFauteDistante<EFauteFuzz>(ns).Propriete("Titre", &EFauteFuzz::Titre);
  TypeInfoCreationSessionClientsHttp info;
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  GSession = new TSessionClientsHttp(info);
  // No request goes to this address: the harness only asks the transport for its fault test.
  GTransport = Creer<TTransportSoapWinHTTP>(
      QStringLiteral("https://127.0.0.1/svc"), GSession, ComPtr<IAttente>(), QString(),
      ComPtr<ICertificat>(), false, ComPtr<IPatcheurAppelSoap>(), TypeTimeOutsHttp{});
  GTransport->_AddRef();  // kept for the whole run
  // Matches the ioSOAP12 option of the interface and the application/soap+xml type given to
  // EstFaultSoap for each input.
  GTransport->SetOptionsWebNode({wnoSOAP12});
  return 0;
}

// The first byte chooses the method and the rest is the answer: a byte of 7 gives 7 % 3 = 1, so
// the bytes are read as the result of Objet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 1) return 0;
  const int methode = donnees[0] % 3;
  const QByteArray reponse = fuzz::Octets(donnees + 1, taille - 1);
  // Asked before the reading, so that the handler below can compare the transport's verdict with
  // what the runtime raised.
  const bool faute =
      GTransport->EstFaultSoap(QStringLiteral("application/soap+xml; charset=utf-8"), reponse);
  fuzz::Verifier(!GTransport->EstFaultSoap(QStringLiteral("text/html"), reponse),
                 "seul un type XML porte une faute");
  TConvertisseurSoapDom convertisseur;
  const TInfoMethodeSoap &m = GInterface->Methodes[static_cast<std::size_t>(methode)];
  try {
    if (methode == 0) {
      QString r;
      // The first slot points at the result. The void pointer loses its type, so the variable must
      // have exactly the return type of the method chosen.
      void *cadre[] = {&r, nullptr};
      convertisseur.LireReponse(*GInterface, m, reponse, cadre);
    } else if (methode == 1) {
      // The object read belongs to r, which frees it at the end of the branch, also when the
      // reading raises after filling it.
      std::unique_ptr<TResultatFuzz> r;
      void *cadre[] = {&r, nullptr};
      convertisseur.LireReponse(*GInterface, m, reponse, cadre);
    } else {
      int32_t r = 0;
      void *cadre[] = {&r, nullptr};
      convertisseur.LireReponse(*GInterface, m, reponse, cadre);
    }
  } catch (const ERemotableException &) {
    // Checked in one direction only: an answer the transport calls a fault may still be read as a
    // result without a violation.
    fuzz::Verifier(faute, "une faute lue par le runtime est reconnue par le transport",
                   QString::fromUtf8(reponse));
  } catch (const EExceptionSoap &) {
  } catch (const std::exception &e) {
    // Reached only by what the two handlers above did not take, so their order before this one
    // matters.
    fuzz::Violation("seules les exceptions du runtime sortent du lecteur",
                    QString::fromUtf8(e.what()));
  }
  return 0;
}
