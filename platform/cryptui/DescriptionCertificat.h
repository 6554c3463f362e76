// What the certificate view and the selection list show of a certificate, as texts: its names,
// validity, serial, thumbprints, key usages, intended purposes, alternative names and chain
// state. Kept apart from the widgets so that each text is the same wherever it shows.
#pragma once
#include <vector>

#include <QString>

#include "platform/certstore/CertStore.h"

struct TLigneCertificat {
  QString Cle;      // stable name of the line ("Sha1", "Sha256", ...), for the widgets
  QString Libelle;  // the label shown
  QString Valeur;
};

// Lines in the order shown: Sujet, Emetteur, DebutValidite, FinValidite, NumeroSerie, Sha1,
// Sha256, UsagesCle, RolesPrevus, NomsAlternatifs, EtatChaine. The chain is built with the
// machine's engine for a certificate of a machine store, else the user's.
std::vector<TLigneCertificat> DecrireCertificat(const certstore::PContexteCertificat &ACertificat);
// A thumbprint as Windows shows it: lower-case hexadecimal pairs without separator.
QString TexteEmpreinte(const QByteArray &AEmpreinte);
// The end of validity as the list shows it (dd/MM/yyyy), empty when unreadable.
QString TexteExpiration(const certstore::TContexteCertificat &ACertificat);
// The intended purposes joined by ", ", "<Tous>" without an extended-key-usage extension.
QString TexteRolesPrevus(const certstore::TContexteCertificat &ACertificat);
