// Reading the file handed to the import wizard: one or more PEM certificates, one DER
// certificate, or a PFX/P12 with its password (certificates with their private keys). The file
// comes from the user and is read defensively: above a bound, damaged, or protected by another
// password, it gives an error and no certificate, never part of its content.
#pragma once
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/certstore/CertStore.h"

// Larger files are refused before anything is parsed: a certificate file is a few kilobytes.
constexpr qsizetype TailleMaxFichierImport = 4 * 1024 * 1024;

struct TLectureImport {
  // 0, or CRYPT_E_BAD_ENCODE (not a certificate file, damaged, too large), CRYPT_E_NOT_FOUND
  // (a PFX without certificate), HRESULT_INVALID_PASSWORD.
  DWORD Erreur = 0;
  bool Pfx = false;
  // In the file's order, each with its key when the PFX holds one.
  std::vector<certstore::PContexteCertificat> Certificats;
};

// AMachine: the keys of a PFX are meant for the machine's stores.
TLectureImport LireFichierImport(const QByteArray &AContenu, const QString &AMotDePasse,
                                 bool AMachine);
