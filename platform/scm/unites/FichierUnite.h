// The systemd unit files that stand for registered services: the text form (sections and
// "Key=Value" lines) read and written, the escapes of the values this stand-in writes, and the
// service definition it keeps in them. The service manager and its simulator read the same files
// with this unit, so what one writes the other understands. A unit file is outside text: reading
// refuses anything malformed or oversized with an Exception, never more.
#pragma once
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/base/Types.h"

class TFichierUnite {
 public:
  // Larger files are refused before they are read.
  static constexpr qsizetype TailleMaximale = 1 << 20;

  // Raises Exception "Fichier d'unité incorrect (ligne %d) : %s" for a line that is neither a
  // comment, a section header nor a key assignment within a section, for a text that is not
  // UTF-8, or for one larger than TailleMaximale. A line ending in "\" goes on on the next one.
  static TFichierUnite Lire(const QByteArray &AOctets);
  QByteArray Ecrire() const;

  // The last value of a key (raw, escapes kept), empty when absent; every value, in order.
  QString Valeur(const QString &ASection, const QString &ACle) const;
  QStringList Valeurs(const QString &ASection, const QString &ACle) const;
  bool Contient(const QString &ASection, const QString &ACle) const;
  // Adds one line at the end of the section (created last when missing).
  void Ajouter(const QString &ASection, const QString &ACle, const QString &AValeur);
  // Drops every line of the key.
  void Supprimer(const QString &ASection, const QString &ACle);

 private:
  struct TLigne {
    QString Section, Cle, Valeur;
  };
  std::vector<TLigne> FLignes;
  QStringList FSections;  // in order of appearance
};

// Whether a text may be written as a value: no control character, which would end the line
// and let the rest be read as another key.
bool ValeurUniteEcrivable(const QString &AValeur);
// Whether a service name makes a unit name and a file name of its own: 1 to 256 characters among
// letters, digits, ":", "_", "." and "-", not beginning with "." or "-".
bool NomServiceValide(const QString &ANom);

// "%" doubled, as systemd reads "%x" as a specifier in the values it expands; and the reverse.
QString EchapperSpecificateurs(const QString &ATexte);
QString LireSpecificateurs(const QString &ATexte);
// A binary path as an "ExecStart=" value ("\" and "%" doubled), and the reverse.
QString ExecStartDepuisCheminBinaire(const QString &ACheminBinaire);
QString CheminBinaireDepuisExecStart(const QString &AExecStart);
// The arguments systemd starts for an "ExecStart=" value: words separated by blanks, double or
// single quotes grouping, "\" taking the next character literally, "%%" one "%". Raises Exception
// for an unbalanced quote or a value that ends in "\"; an empty list for a blank value.
QStringList ArgumentsExecStart(const QString &AExecStart);

// What a registered service is, as its unit file holds it.
struct TDefinitionService {
  QString Titre;            // Description=
  QString Description;      // X-Velmo-Description=
  QString CheminBinaire;    // ExecStart=
  QStringList Dependances;  // Requires= and After=, without ".service"
  QString Compte;           // User=; empty: the local system account (root)
  // Restart=on-failure with RestartSec=, StartLimitBurst= and StartLimitIntervalSec=.
  bool RedemarrageSurEchec = false;
  DWORD DelaiRedemarrageS = 0;
  DWORD NombreRedemarrages = 0;
  DWORD PeriodeRemiseAZeroS = 0;
  // TimeoutStartSec= and TimeoutStopSec= (0: systemd's default of 90 s).
  DWORD DelaiDemarrageS = 0;
  DWORD DelaiArretS = 0;

  // Raises Exception for a value that cannot be written (see ValeurUniteEcrivable), a binary
  // path that does not split into arguments (an unbalanced quote) or a dependency that is not a
  // valid service name.
  TFichierUnite EnFichier() const;
  // Raises Exception for a malformed number or "ExecStart=" value.
  static TDefinitionService DepuisFichier(const TFichierUnite &AFichier);

  friend bool operator==(const TDefinitionService &, const TDefinitionService &) = default;
};

// The companion timer that starts a service two minutes after the boot (delayed automatic start).
TFichierUnite FichierMinuterieDifferee(const QString &ANomService);

// Where the unit files of the services live: etc/systemd/system under the machine root.
QString DossierUnitesSysteme();
