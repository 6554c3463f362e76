// The mirror of the user's client certificates into the browsers' certificate databases (NSS):
// Linux browsers do not read our "MY" store, so the certificate the launcher installed reaches
// the console in the browser only if it is also in the database that browser reads.
//
// Wanted: the certificates of the user's "MY" with the client-authentication usage listed, an
// accessible private key, an e-mail attribute in the subject and an expiry not earlier than now
// (the clock service's). Databases: Chromium's ~/.pki/nssdb (created without password when
// missing, as Chromium does) and the sql databases of the Firefox profiles of profiles.ini in
// the classic, snap and flatpak homes. A database with a primary password or in the old dbm
// format is skipped with a trace line; the mirror never asks for a password.
//
// Each wanted certificate goes in with its key, as pk12util -i would put it (nickname
// "Velmo hébergement <local part of the e-mail>"); the key leaves the process only into the
// database, never on a command line or in a file. The mirror reads the key although the store
// marks it not exportable: it lives inside the store stand-in, and nothing else may do so.
// Only what the mirror itself added is ever removed (its thumbprints per database are kept in
// miroir-nss.json beside the user's stores); a certificate the user put there stays.
//
// A run that finds the wanted set and the databases' files as the previous run left them opens
// no database. One database is opened at a time (its own NSS context, shut down after use).
#pragma once
#include <QStringList>

namespace certstore {

struct TBilanMiroirNss {
  // Nothing changed since the last complete run: no database was opened.
  bool Inchange = false;
  int BasesOuvertes = 0;
  int Ajouts = 0;
  int Suppressions = 0;
  // Database folders left as they were: primary password, old format, a failure (traced).
  QStringList BasesIgnorees;
};

// Never raises; every failure is a trace line of category "velmo.certstore.nss".
TBilanMiroirNss MettreAJourMiroirNss() noexcept;

// The database folders the mirror considers, Chromium's first, then those of the Firefox
// profiles that hold a database (sql or old format).
QStringList BasesNssNavigateurs();

}  // namespace certstore
