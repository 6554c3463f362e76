// A support request for the maker's support-contact web service: sender, recipient, customer
// number, product, subject, HTML body, and its attachments (from a file, opened on first use, or
// copied from a stream), with the JSON the service takes. An attachment's identifier is the one
// the service gives after its upload; only those that have one go into the JSON.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include <QIODevice>
#include <QString>
#include <nlohmann/json.hpp>

#include "core/parametres/JSONUtilitaire.h"
#include "platform/base/Exceptions.h"

// The largest attachment the service is sent: sizes travel as 32-bit numbers.
constexpr qint64 TailleMaxPieceJointeAssistance = 0x7FFFFFFF;

class TPieceJointeAssistance {
 public:
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecChemin(
      const QString &ACheminFichier);
  // Takes AFlux over.
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecFlux(
      const QString &ANom, std::unique_ptr<QIODevice> AFlux);

  const QString &GetNomFichier() const { return FNomFichier; }
  void SetNomFichier(const QString &ANom) { FNomFichier = ANom; }
  const QString &GetIdentifiant() const { return FIdentifiant; }
  void SetIdentifiant(const QString &AIdentifiant) { FIdentifiant = AIdentifiant; }
  const QString &GetCheminFichier() const { return FCheminFichier; }
  // The content at position 0; a file is opened (read only) on first use and kept until
  // LibererFlux. Raises Exception when the file cannot be opened.
  QIODevice *GetFluxFichier();
  void LibererFlux() { FFluxFichier.reset(); }
  // From the open stream, else from the file system (0 for a missing file).
  qint64 GetTaille() const;
  // Nil while the attachment has no identifier; else {"Nom", "Identifiant"}.
  std::unique_ptr<TJSONObject> JSONValue() const;

 private:
  TPieceJointeAssistance() = default;
  QString FNomFichier;
  QString FIdentifiant;
  QString FCheminFichier;
  std::unique_ptr<QIODevice> FFluxFichier;
};

class TMailAssistance {
 public:
  QString Sujet, Produit, ClientId, Expediteur, Destinataire, Description;

  // Adds the file under its file name. Raises Exception for a file over 2 GiB. A name already
  // present keeps its first attachment, silently.
  void AjouterFichier(const QString &ACheminFichier);
  // Copies the whole of AFlux from its start, 1 MiB at a time (a closed stream is opened for
  // reading first); the caller keeps AFlux. Raises Exception for a stream over 2 GiB or one
  // that cannot be read.
  void AjouterFlux(const QString &ANom, QIODevice &AFlux);

  qint64 GetTailleTotale() const { return FTailleTotale; }
  // The attachments in the order the service gets them.
  const std::vector<std::pair<QString, TPieceJointeAssistance *>> &ListePJ() const {
    return FOrdre;
  }
  // The request's JSON, members in the service's order; "PiecesJointes" only when some
  // attachment has an identifier.
  std::unique_ptr<TJSONObject> JSONValue() const;

 private:
  void Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe, qint64 ATaille);
  qint64 FTailleTotale = 0;
  std::map<QString, std::unique_ptr<TPieceJointeAssistance>> FListePJ;
  std::vector<std::pair<QString, TPieceJointeAssistance *>> FOrdre;
};
