/*
 * Defers sorted insertion until the first read, with one pending block shared by copies so that
 * call_once sorts only once.
 */
#include "network/confighttp/TabTextesTries.h"

#include "network/confighttp/Type_ConfigClientsHttp.h"

const QStringList &TTabTextesTries::Textes() const {
  if (!attente_) return textes_;
  TAttente &a = *attente_;
  std::call_once(a.Fait, [&a] {
    QStringList r = a.Places;
    for (const QString &t : a.AAjouter) InsererDansTabExceptions(t, r);
    a.Resultat = std::move(r);
  });
  return a.Resultat;
}

QStringList &TTabTextesTries::AModifier() {
  if (attente_) {
    // Textes returns a reference into the block, so the copy must precede the reset.
    textes_ = Textes();
    attente_.reset();
  }
  return textes_;
}

bool TTabTextesTries::AjouterSansComparer(const QString &ATexte) {
  const QString texte = ATexte.trimmed();
  if (texte.isEmpty()) return false;
  // A block of its own: copies may be reading the one there is.
  auto a = std::make_shared<TAttente>();
  if (attente_) {
    a->Places = attente_->Places;
    a->AAjouter = attente_->AAjouter;
  } else {
    a->Places = textes_;
  }
  a->AAjouter << texte;
  attente_ = std::move(a);
  // Unused while a block is attached: Textes then reads the block alone.
  textes_.clear();
  return true;
}
