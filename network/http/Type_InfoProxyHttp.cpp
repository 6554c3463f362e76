/*
 * Converts proxy settings between Qt strings and the WinHTTP structure, and reads or writes the
 * default WinHTTP proxy through that conversion.
 */
#include "network/http/Type_InfoProxyHttp.h"

#include "network/http/ExceptionWinhttp.h"

TypeInfoProxyHttp TypeInfoProxyHttp::GetConfigProxyParDefaut() {
  WINHTTP_PROXY_INFO info{};
  WinHttpGetDefaultProxyConfigurationVerifie(info);
  const TypeInfoProxyHttp r = DepuisWinHttp(info);
  // The texts were copied into r, so the buffers WinHTTP allocated can be released here;
  // GlobalFree accepts null.
  GlobalFree(info.lpszProxy);
  GlobalFree(info.lpszProxyBypass);
  return r;
}

void TypeInfoProxyHttp::SetConfigProxyParDefaut(const TypeInfoProxyHttp &AInfoProxy) {
  // natif owns the texts that info points to, so it must outlive the call below.
  TypeProxyInfoWinHttp natif = AInfoProxy.VersWinHttp();
  WINHTTP_PROXY_INFO info = natif.Info();
  WinHttpSetDefaultProxyConfigurationVerifie(info);
}

TypeProxyInfoWinHttp TypeInfoProxyHttp::VersWinHttp() const {
  TypeProxyInfoWinHttp r;
  r.Proxy = ServeurProxy.toStdU16String();
  r.Contournement = PasDeProxyPour.toStdU16String();
  r.Genre = GenreConfig;
  return r;
}

TypeInfoProxyHttp TypeInfoProxyHttp::DepuisWinHttp(const WINHTTP_PROXY_INFO &AInfo) {
  return {AInfo.dwAccessType, AInfo.lpszProxy ? QString::fromUtf16(AInfo.lpszProxy) : QString(),
          AInfo.lpszProxyBypass ? QString::fromUtf16(AInfo.lpszProxyBypass) : QString()};
}
