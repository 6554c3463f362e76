// The public suffix list (the suffixes under which anyone may register a name: "fr", "asso.fr",
// "co.uk", ...), through libpsl with the newest of its built-in list and the system's
// (/usr/share/publicsuffix), read once per process. libpsl is loaded at the first call.
#pragma once
#include <optional>

#include <QString>

// The registrable domain of a DNS name: its public suffix and the one label before it
// ("monecole.asso.fr" for "poste.monecole.asso.fr", "example.co.uk" for "pc.example.co.uk"; a
// suffix the list does not know counts as one label: "corp.test" for "a.corp.test"). Case and a
// final dot do not matter; the answer is in lower case. An empty text when the name is itself a
// public suffix (or empty); nullopt when no list could be read (libpsl or its data missing).
std::optional<QString> DomaineEnregistrable(const QString &ANom);
