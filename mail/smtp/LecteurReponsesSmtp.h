// The server's replies as they arrive: bytes cut into lines at CR LF, with the bounds that keep a
// hostile or broken server from making the client grow without end. A line is at most
// TailleMaxLigne octets, a reply (its continuation lines and its final line) at most
// NbMaxLignesReponse lines and TailleMaxReponse octets; beyond, the reader raises the exchange
// failure with the start of the reply, and nothing more is kept.
#pragma once
#include <QByteArray>
#include <QString>

#include "mail/smtp/TextesSmtp.h"

namespace smtp {

constexpr qsizetype TailleMaxLigne = 4096;
constexpr int NbMaxLignesReponse = 100;
constexpr qsizetype TailleMaxReponse = 64 * 1024;

class TLecteurReponsesSmtp {
 public:
  // The bytes received, after those still waiting for their line end.
  void Ajouter(const QByteArray &AOctets) { FDonnees += AOctets; }
  // The next complete line, CR LF included, decoded; false when none is complete. Raises the
  // exchange failure when a bound is passed (and then stays empty).
  bool LigneSuivante(TEncodage AEncodage, QString &ALigne);
  // Bytes kept that do not yet make a line.
  bool AttendSuite() const { return !FDonnees.isEmpty(); }
  void Vider();

 private:
  [[noreturn]] void Refuser(const QByteArray &ADebut);

  QByteArray FDonnees;
  // The reply under way: its lines so far and their size, its first octets for the report.
  int FLignesReponse = 0;
  qsizetype FTailleReponse = 0;
  QByteArray FDebutReponse;
};

}  // namespace smtp
