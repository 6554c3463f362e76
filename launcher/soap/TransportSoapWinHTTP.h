// The launcher's web node for the SOAP runtime: each envelope goes out through the program's HTTP
// client (its session's proxy, TLS versions, user agent, proxy authentication, the client
// certificate and the message-pumping wait), one connection and one request per call.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "network/soap/ObjetDistantSoap.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/Exceptions.h"
#include "security/certificats/Certificat.h"

class TSessionClientsHttp;

// An optional hook on every call, in slot order: the request's bytes before sending, the answer's
// bytes after receiving (a non-empty answer only), the SOAP action computed for a call.
struct IPatcheurAppelSoap : IInterface {
  DECLARE_IID(IInterface, "{7E3C1A95-2D64-4B8F-9A07-C51E8F2D3B66}");
  virtual void ModifierRequete(QByteArray &ARequete) = 0;
  virtual void ModifierReponse(QByteArray &AReponse) = 0;
  virtual QString ModifierAction(const QString &AAction) = 0;
};

// A non-200 answer that holds no SOAP fault: the message is the body, CodeHttp the status.
class EExceptionSoapWinhttp : public Exception {
 public:
  EExceptionSoapWinhttp(const QString &AMessage, int ACodeHttp)
      : Exception(AMessage), CodeHttp(ACodeHttp) {}
  const char *ClassName() const noexcept override { return "EExceptionSoapWinhttp"; }
  int CodeHttp;
};

// The four time-outs of a request, in ms, in WinHTTP's order; the HTTP client's default set.
struct TypeTimeOutsHttp {
  int Resolution = 0;
  int Connexion = 60000;
  int Envoi = 30000;
  int Reception = 30000;
};

class TTransportSoapWinHTTP : public TObjetInterfacable, public IWebNode {
  INTERFACES_OBJET(TTransportSoapWinHTTP, TObjetInterfacable, IWebNode);

 public:
  // The largest answer read: past it the request fails with 12184 (the largest answer of the
  // hosting services is a PFX file of a few KiB).
  static constexpr qint64 kTailleMaxReponse = 16 * 1024 * 1024;

  // Raises EExceptionWinhttp when the address cannot be cracked.
  TTransportSoapWinHTTP(const QString &AUrl, TSessionClientsHttp *ASession,
                        const ComPtr<IAttente> &AAttente, const QString &AEntetesSupplementaires,
                        const ComPtr<ICertificat> &ACertificatClient, bool ASansCookies,
                        const ComPtr<IPatcheurAppelSoap> &APatcheur,
                        const TypeTimeOutsHttp &ATimeOuts);

  void Executer(const QString &ADonnees, QIODevice &AReponse) override;
  void PreparerAppel(const TInfoInterfaceSoap &AInterface, const TInfoMethodeSoap &AMethode,
                     int AIndiceMethode) override;
  void ExecuterFlux(QIODevice &ARequete, QIODevice &AReponse) override;
  std::unique_ptr<QIODevice> ExecuterVersFlux(QIODevice &ARequete) override;
  QString GetLimiteMime() override { return FLimiteMime; }
  void SetLimiteMime(const QString &ALimite) override { FLimiteMime = ALimite; }
  TOptionsWebNode GetOptionsWebNode() override { return FOptions; }
  void SetOptionsWebNode(TOptionsWebNode AOptions) override { FOptions = AOptions; }

  QByteArray EnvoyerRequete(const QByteArray &ARequete);
  // Whether a body of that content type holds a SOAP fault of the node's SOAP version.
  bool EstFaultSoap(const QString &AContentType, const QByteArray &AReponse) const;

  // The header text of a request, as sent (exposed for the tests).
  QString TexteEntetes() const;
  const QString &GetActionSoap() const { return FActionSoap; }
  void SetActionSoap(const QString &AAction) { FActionSoap = AAction; }

 private:
  TSessionClientsHttp *FSession;
  ComPtr<IAttente> FAttente;
  QString FActionSoap;
  QString FLimiteMime;
  TOptionsWebNode FOptions;
  TypeUrlDecomposee FUrl;
  QString FEntetesSupplementaires;
  ComPtr<ICertificat> FCertificatClient;
  bool FSansCookies;
  ComPtr<IPatcheurAppelSoap> FPatcheur;
  TypeTimeOutsHttp FTimeOuts;
};

// The body of a non-200 answer as text: by the charset of its content type, else UTF-8 when the
// bytes are valid UTF-8, else Windows-1252.
QString DecoderCorpsReponseHttp(const QByteArray &ACorps, const QString &AContentType);

class TFabriqueInvocateursSoapWinHttp {
 public:
  // A proxy of interface AIid over a new transport; raises EIntfCastError when the runtime object
  // does not answer AIid, and lets the transport's exception pass (the runtime object is freed).
  static ComPtr<IInterface> CreerInvocateur(
      const TGUID &AIid, const QString &AUrl, TSessionClientsHttp *ASession,
      const ComPtr<IAttente> &AAttente, const TypeTimeOutsHttp &ATimeOuts,
      const QString &AEntetesSupplementaires, TOptionsConvertisseurSoap AOptionsConvertisseur,
      const ComPtr<ICertificat> &ACertificatClient, bool ASansCookies,
      const ComPtr<IPatcheurAppelSoap> &APatcheur);
  // The same, typed by the interface asked for.
  template <class I>
  static ComPtr<I> CreerInvocateur(const QString &AUrl, TSessionClientsHttp *ASession,
                                   const ComPtr<IAttente> &AAttente,
                                   const TypeTimeOutsHttp &ATimeOuts,
                                   const QString &AEntetesSupplementaires,
                                   TOptionsConvertisseurSoap AOptionsConvertisseur,
                                   const ComPtr<ICertificat> &ACertificatClient, bool ASansCookies,
                                   const ComPtr<IPatcheurAppelSoap> &APatcheur) {
    return Supports<I>(CreerInvocateur(I::IID, AUrl, ASession, AAttente, ATimeOuts,
                                       AEntetesSupplementaires, AOptionsConvertisseur,
                                       ACertificatClient, ASansCookies, APatcheur));
  }
};
