/*
 * Builds a support request in memory: each attachment is wrapped, measured against the size limit
 * and registered under its name, and the whole is turned into JSON on demand. The map owns the
 * attachments while the vector keeps their order of arrival with plain pointers to the same
 * objects, so the two must change together. An attachment without an identifier is skipped, so
 * identifiers have to be set before the request is serialised.
 */
#include "mail/assistance/MailAssistance.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace {

// The service takes texts with line feeds alone.
QString AvecLF(QString ATexte) {
  // Only the pair is replaced: "a\r\nb" becomes "a\nb", while a lone carriage return stays.
  return ATexte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void VerifierTaille(const QString &ANom, qint64 ATaille) {
  if (ATaille > TailleMaxPieceJointeAssistance)
    throw Exception(QStringLiteral("La pièce jointe « %1 » dépasse 2 Go : elle ne peut pas être "
                                   "envoyée.")
                        .arg(ANom));
}

}  // namespace

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecChemin(
    const QString &ACheminFichier) {
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance);
  p->FCheminFichier = ACheminFichier;
  p->FNomFichier = QFileInfo(ACheminFichier).fileName();
  return p;
}

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecFlux(
    const QString &ANom, std::unique_ptr<QIODevice> AFlux) {
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance);
  p->FNomFichier = ANom;
  p->FFluxFichier = std::move(AFlux);
  return p;
}

QIODevice *TPieceJointeAssistance::GetFluxFichier() {
  if (!FFluxFichier) {
    auto f = std::make_unique<QFile>(FCheminFichier);
    if (!f->open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Impossible d'ouvrir le fichier « %1 » : %2")
                          .arg(FCheminFichier, f->errorString()));
    // Stored only once open: after a failed open the member is still null, and the next call tries
    // again.
    FFluxFichier = std::move(f);
  }
  // The same stream serves every call, so the position left by the last reader, or by the copy in
  // AjouterFlux, is undone here.
  FFluxFichier->seek(0);
  return FFluxFichier.get();
}

qint64 TPieceJointeAssistance::GetTaille() const {
  if (FFluxFichier) return FFluxFichier->size();
  const QFileInfo info(FCheminFichier);
  return info.exists() ? info.size() : 0;
}

std::unique_ptr<TJSONObject> TPieceJointeAssistance::JSONValue() const {
  if (FIdentifiant.isEmpty()) return nullptr;
  auto o = std::make_unique<TJSONObject>(TJSONObject::object());
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("Nom"), AvecLF(FNomFichier));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("Identifiant"), AvecLF(FIdentifiant));
  return o;
}

void TMailAssistance::Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe,
                              qint64 ATaille) {
  const QString nom = APieceJointe->GetNomFichier();
  // Returning here destroys the newcomer and leaves the total size as it was.
  if (FListePJ.count(nom)) return;
  // Taken before the move empties APieceJointe; it stays valid because the map holds the object on
  // the heap and no entry is ever removed.
  TPieceJointeAssistance *p = APieceJointe.get();
  FListePJ.emplace(nom, std::move(APieceJointe));
  FOrdre.emplace_back(nom, p);
  FTailleTotale += ATaille;
}

void TMailAssistance::AjouterFichier(const QString &ACheminFichier) {
  auto p = TPieceJointeAssistance::CreerPieceJointeAvecChemin(ACheminFichier);
  // Nothing is open yet, so the size comes from the file system; a missing file counts 0, is still
  // added, and raises only in GetFluxFichier.
  const qint64 taille = p->GetTaille();
  VerifierTaille(p->GetNomFichier(), taille);
  Ajouter(std::move(p), taille);
}

void TMailAssistance::AjouterFlux(const QString &ANom, QIODevice &AFlux) {
  // A stream handed over closed would otherwise read as empty: an attachment silently lost.
  if (!AFlux.isOpen() && !AFlux.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("La pièce jointe « %1 » ne peut pas être lue.").arg(ANom));
  if (!AFlux.isReadable())
    throw Exception(QStringLiteral("La pièce jointe « %1 » ne peut pas être lue.").arg(ANom));
  // A known size is refused before anything is copied; a sequential stream has none, so only the
  // check in the loop bounds it.
  if (!AFlux.isSequential() && AFlux.size() > TailleMaxPieceJointeAssistance)
    VerifierTaille(ANom, AFlux.size());
  auto copie = std::make_unique<QBuffer>();
  copie->open(QIODevice::ReadWrite);
  if (!AFlux.isSequential()) AFlux.seek(0);
  constexpr qint64 Morceau = 1024 * 1024;
  for (;;) {
    const QByteArray morceau = AFlux.read(Morceau);
    if (morceau.isEmpty()) break;
    // Checked before the write: after 2047 full pieces the copy holds 2146435072 bytes, and one
    // more would make 2147483648, one over the limit.
    VerifierTaille(ANom, copie->size() + morceau.size());
    copie->write(morceau);
  }
  const qint64 taille = copie->size();
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecFlux(ANom, std::move(copie)), taille);
}

std::unique_ptr<TJSONObject> TMailAssistance::JSONValue() const {
  auto o = std::make_unique<TJSONObject>(TJSONObject::object());
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("AdresseExpediteur"), AvecLF(Expediteur));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("AdresseDestinataire"), AvecLF(Destinataire));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("ClientId"), AvecLF(ClientId));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("NomProduit"), AvecLF(Produit));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("Sujet"), AvecLF(Sujet));
  TJSONUtilitaire::SetString(o.get(), QStringLiteral("Corps"), AvecLF(Description));
  auto pieces = std::make_unique<TJSONArray>(TJSONArray::array());
  // The JSON takes the attachment's current name; nom remains the one it was added under, even
  // after SetNomFichier.
  for (const auto &[nom, p] : FOrdre)
    if (std::unique_ptr<TJSONObject> j = p->JSONValue()) pieces->push_back(std::move(*j));
  if (!pieces->empty())
    TJSONUtilitaire::AjouterTableau(o.get(), QStringLiteral("PiecesJointes"), std::move(pieces));
  return o;
}
