// The demo's requests with the project's HTTP client: the console page, presenting the client
// certificate the launcher installed, and the simulator's mailbox on its control port. Loopback
// only, no proxy.
#pragma once
#include <QByteArray>
#include <QString>

#include "core/objets/ObjetInterfacable.h"

struct ICertificat;

struct TReponseDemo {
  QString Statut;  // "200", "403", ...
  QByteArray Corps;
};

// GETs AUrl (http or https); ACertificat, when given, is presented if the server asks for one.
// Raises Exception when nothing answered. Blocks the calling thread.
TReponseDemo ObtenirDemo(const QString &AUrl, const ComPtr<ICertificat> &ACertificat = {});

// The first certificate of the user's "MY" store with its private key and in validity (the demo's
// store holds only what the launcher installed); nullptr when there is none.
ComPtr<ICertificat> CertificatClientDemo();
