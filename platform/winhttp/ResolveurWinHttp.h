// The one name resolver of the automatic proxy (WPAD names, script hosts, names asked by scripts):
// the system's, or, when VELMO_DNS_SERVEUR is set, that DNS server alone ("address:port"; an
// empty value or "aucun" resolves no name at all, which is how tests keep off the real DNS).
// Each lookup runs on the caller's thread with resources of its own, so parallel callers never
// wait for each other. Literal addresses and "localhost" never reach a server.
//
// Other settings from the environment: VELMO_DNS_DOMAINE, the computer's DNS domain (with a DNS
// server of the environment, the only source of it); VELMO_WINHTTP_BOUCLE_LOCALE, when set and
// not "0", makes every non-loopback address unusable (tests).
#pragma once
#include <QString>
#include <QStringList>

// The addresses of a name as text, IPv4 first; false when it has none (or only non-loopback
// ones under VELMO_WINHTTP_BOUCLE_LOCALE).
bool ResoudreNomWinHttp(const QString &ANom, QStringList &AAdresses);

// The computer's DNS domain ("corp.example.com"), empty when it has none.
QString DomaineDnsPoste();

// The computer's own addresses, IPv4 first, loopback last (only 127.0.0.1 under
// VELMO_WINHTTP_BOUCLE_LOCALE).
QStringList AdressesPoste();

// Whether the layer runs restricted to loopback destinations.
bool BoucleLocaleSeulement();
bool EstAdresseBoucleLocale(const QString &AAdresse);
