// Registered window messages and their broadcast to the other programs of the login session.
// A registered message is a number from 0xC000 given once per name for every process of the
// user (the names are kept in one file, in their order of registration, under a lock). A
// process that listens (TRecepteurMessagesDiffuses) has a datagram socket named by its id in
// the session's folder; a broadcast sends the message to every socket there but the caller's,
// and the receiver posts it to its application window and to each of its forms, as Windows
// posts a broadcast to every top-level window. Only registered messages travel: a stranger's
// datagram cannot post a control's own message (WM_CLOSE, ...) into the program.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include <QString>

#include "platform/vcl/boucle/Messages.h"

class QSocketNotifier;

constexpr uint32_t PremierMessageEnregistre = 0xC000;
constexpr uint32_t DernierMessageEnregistre = 0xFFFF;

// A name a message may take: 1 to 255 characters, no line end, well-formed UTF-16 (the names
// file holds it in UTF-8: a lone surrogate would come back as another name).
bool NomMessageEnregistrable(const QString &ANom);
// The number of the message named ANom (compared without case, as Windows does; 1 to 255
// characters); 0 with the last error when the name is refused or the registry cannot be used.
uint32_t RegisterWindowMessage(const QString &ANom);

// The session's folder of the listening sockets (made private to the user when missing).
QString DossierMessagesDiffuses();

// Posts a registered message to the listening processes of the session but this one, without
// waiting for them. False with the last error for a message that is not a registered one or a
// folder that cannot be read; a receiver that is gone is skipped (its socket removed).
bool DiffuserMessage(uint32_t AMessage, WPARAM AWParam, LPARAM ALParam);

// Main thread, after the toolkit application exists: listens while it lives.
class TRecepteurMessagesDiffuses {
 public:
  TRecepteurMessagesDiffuses();  // raises the internal error "bind" when it cannot listen
  ~TRecepteurMessagesDiffuses();
  TRecepteurMessagesDiffuses(const TRecepteurMessagesDiffuses &) = delete;
  TRecepteurMessagesDiffuses &operator=(const TRecepteurMessagesDiffuses &) = delete;

 private:
  void Recevoir();
  int FSocket = -1;
  QString FChemin;
  std::unique_ptr<QSocketNotifier> FNotificateur;
};

// The reading of the names file: one name a line, numbered in order from
// PremierMessageEnregistre (a line that is no name, or a last line without its end, still takes
// its number). Answers the number of the first line whose folded form is ACle (a folded name),
// else 0 with AProchain the number a new name would take (above DernierMessageEnregistre when
// every number is given). AVus, when given, receives each line read with its number, the first
// line of a name winning.
uint32_t ChercherNomEnregistre(const QByteArray &ANoms, const QString &ACle, uint32_t &AProchain,
                               std::map<QString, uint32_t> *AVus = nullptr);
// The bytes that add the name ANom to the names file ANoms (on a line of its own).
QByteArray AjoutNomEnregistre(const QByteArray &ANoms, const QString &ANom);

// The datagram a broadcast sends for a message and its two parameters.
QByteArray CoderMessageDiffuse(uint32_t AMessage, WPARAM AWParam, LPARAM ALParam);
// The receiver's check of one datagram: a registered message with its two parameters, exactly.
bool DecoderMessageDiffuse(const QByteArray &AOctets, uint32_t &AMessage, WPARAM &AWParam,
                           LPARAM &ALParam);
