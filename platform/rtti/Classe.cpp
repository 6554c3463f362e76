#include "platform/rtti/Classe.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TRegistreClasses {
  TMutex verrou;
  // Hashed: every object written asks for its class, and ordered look-ups compare type names.
  std::unordered_map<std::type_index, std::unique_ptr<TClasseInfo>> parType;
  // The classes already found, by the address of their type's name: a pointer hashes without
  // reading the name, which parType's hash does at every object written. A type known to several
  // libraries under several addresses has one entry for each.
  std::unordered_map<const char *, TClass> parAdresseNom;
};
// Lives as long as the process: class references stay valid until the very end.
TRegistreClasses &Registre() {
  static auto *r = new TRegistreClasses;
  return *r;
}
}  // namespace

TClass TClasseInfo::Racine() const {
  TClass c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

bool TClasseInfo::InheritsFrom(TClass ancetre) const {
  for (TClass c = this; c; c = c->parent_)
    if (c == ancetre) return true;
  return false;
}

void *TClasseInfo::Instancier(bool ALibererAuDernierRelachement) const {
  if (!constructeur_)
    throw EInvalidOperation(QStringLiteral("La classe %1 n'a pas de constructeur").arg(nom_));
  return constructeur_(ALibererAuDernierRelachement);
}

namespace rtti_detail {
TClass EnregistrerClasse(const QString &nom, TClass parent, std::type_index type,
                         TConstructeurVirtuel constructeur) {
  auto &r = Registre();
  TVerrou l(r.verrou);
  auto &place = r.parType[type];
  if (!place) place = std::make_unique<TClasseInfo>(nom, parent, type, constructeur);
  return place.get();
}

TClass ClasseParType(std::type_index type) {
  auto &r = Registre();
  TVerrou l(r.verrou);
  if (auto vu = r.parAdresseNom.find(type.name()); vu != r.parAdresseNom.end()) return vu->second;
  auto it = r.parType.find(type);
  if (it == r.parType.end()) return nullptr;  // not kept: it may be registered later
  r.parAdresseNom.emplace(type.name(), it->second.get());
  return it->second.get();
}

void ClasseIncompatible(TClass classe) {
  throw EInvalidOperation(QStringLiteral("La classe %1 n'est pas de la hiérarchie demandée")
                              .arg(classe ? classe->ClassName() : QStringLiteral("nil")));
}
}  // namespace rtti_detail

TClass TrouverClasse(const QString &nom) {
  auto &r = Registre();
  TVerrou l(r.verrou);
  TClass trouvee = nullptr;
  for (const auto &[type, c] : r.parType)
    if (c->ClassName().compare(nom, Qt::CaseInsensitive) == 0) {
      if (trouvee) return nullptr;  // two classes of that name: neither can be told by it
      trouvee = c.get();
    }
  return trouvee;
}

RTTI_DECRIRE_TYPE(TClass, t) {
  t.Kind = tkClassRef;
  t.Nom = QStringLiteral("TClass");
}
