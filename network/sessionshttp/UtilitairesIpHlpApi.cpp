/*
 * Asks the IP Helper library for the network parameters in one call and joins the host name and
 * DNS domain it returns; a failed call becomes an exception carrying the system's error code and
 * text.
 */
#include "network/sessionshttp/UtilitairesIpHlpApi.h"

#include <vector>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/systeme/InfoSysteme.h"

RESOURCESTRING(UtilitairesIpHlpApi_RS_EchecGetNetworkParams_DS,
               u"Impossible d'accéder aux paramètres réseau (0x%.8x) : %s");

QString NomCompletPoste() {
  std::vector<char> tampon(4096);
  ULONG taille = static_cast<ULONG>(tampon.size());
  auto *info = reinterpret_cast<FIXED_INFO *>(tampon.data());
  const DWORD r = GetNetworkParams(info, &taille);
  if (r != ERROR_SUCCESS)
    throw Exception(Format(UtilitairesIpHlpApi_RS_EchecGetNetworkParams_DS, r, SysErrorMessage(r)));
  const QString hote = QString::fromLocal8Bit(info->HostName);
  const QString domaine = QString::fromLocal8Bit(info->DomainName);
  // Host "pc1" with domain "example.org" gives "pc1.example.org"; the test keeps a machine without
  // a domain from getting a trailing dot.
  return domaine.isEmpty() ? hote : hote + u'.' + domaine;
}
