// What the HTTPS simulators of the maker's and the hosts' services share: the test authority kept
// in the state folder across runs, and the listening on the loopback address alone.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

#include <QString>

#include "tests/support/pki/TestPki.h"

namespace httplib {
class Server;
}

namespace simserveur {

// The authority of ADossierEtat ("ca.crt", "ca.key"), made and written there with the common
// name ANomCommun when the folder has none, so that a client trusting it once keeps trusting
// it. Raises an Exception naming the folder when it cannot be used or read.
testpki::TAutorite ChargerOuCreerAutorite(const QString &ADossierEtat, const QString &ANomCommun);

// Binds AServeur to 127.0.0.1 on APort, or on a free port when APort is 0 or less, and gives the
// port bound. Raises an Exception when the port is taken or none is free.
int EcouterLocal(httplib::Server &AServeur, int APort);

// The limits every simulator's server keeps: requests up to ATailleMax bytes, connections kept one
// second, a minute to read or write.
void ReglerServeur(httplib::Server &AServeur, std::size_t ATailleMax);

// Runs each bound server's accept loop on a thread added to AThreads, and returns once every loop
// runs: the sockets listen from their binding, but a stop before the accept loop runs would be
// lost (the loop would then accept forever).
void LancerBoucles(const std::vector<httplib::Server *> &AServeurs,
                   std::vector<std::thread> &AThreads);

// Stops every server of AServeurs and joins AThreads, their loops: a simulator's state calls it
// first in its destructor, before any of what the servers' handlers reach goes.
void ArreterBoucles(const std::vector<httplib::Server *> &AServeurs,
                    std::vector<std::thread> &AThreads);

// "https://127.0.0.1:<port>" or "http://127.0.0.1:<port>", the address a client of a server bound
// by EcouterLocal uses.
QString AdresseLocale(bool AHttps, int APort);

}  // namespace simserveur
