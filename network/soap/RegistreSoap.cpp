/*
 * Keeps the process-wide lists of SOAP classes and interfaces, filled by the registration
 * functions and searched by type, name or GUID. Each access to the lists takes the same lock, but
 * the references and pointers returned are used after it is released. That works because entries
 * are replaced in place and never erased.
 */
#include "network/soap/RegistreSoap.h"
#include "platform/base/AnalyseThreads.h"

#include <deque>

namespace {
// Deques: the entries handed out by reference never move.
struct TRegistresSoap {
  TMutex Verrou;
  std::deque<TClasseDistante> Classes VELMO_GUARDED_BY(Verrou);
  std::deque<TInfoInterfaceSoap> Interfaces VELMO_GUARDED_BY(Verrou);
};

// Built on first use, so registrations run from static initialisers in other files find it ready.
TRegistresSoap &Registres() {
  static TRegistresSoap r;
  return r;
}
}  // namespace

TClasseDistante &soap_detail::EnregistrerClasse(TClasseDistante AClasse) {
  TRegistresSoap &r = Registres();
  TVerrou verrou(r.Verrou);
  for (TClasseDistante &c : r.Classes) {
    if (c.Type == AClasse.Type) {
      // Registering a type again overwrites its entry, property list included, so properties added
      // afterwards do not pile up on the old ones. The entry's address stays the same.
      c = std::move(AClasse);
      return c;
    }
  }
  r.Classes.push_back(std::move(AClasse));
  return r.Classes.back();
}

const TClasseDistante *ClasseDistante(const QString &ANom, const QString &AEspaceNoms) {
  TRegistresSoap &r = Registres();
  TVerrou verrou(r.Verrou);
  for (const TClasseDistante &c : r.Classes)
    if (c.Nom == ANom && c.EspaceNoms == AEspaceNoms) return &c;
  return nullptr;
}

const TClasseDistante *ClasseDistante(const std::type_index &AType) {
  TRegistresSoap &r = Registres();
  TVerrou verrou(r.Verrou);
  for (const TClasseDistante &c : r.Classes)
    if (c.Type == AType) return &c;
  return nullptr;
}

const TInfoMethodeSoap *TInfoInterfaceSoap::Methode(int AIndiceMethode) const {
  // Were PremierIndiceMethode 3, index 5 would give position 2, and index 2 would give -1 and a
  // null result.
  const int position = AIndiceMethode - PremierIndiceMethode;
  if (position < 0 || position >= static_cast<int>(Methodes.size())) return nullptr;
  return &Methodes[static_cast<std::size_t>(position)];
}

TInfoMethodeSoap *TInfoInterfaceSoap::MethodeParNom(const QString &ANom) {
  for (TInfoMethodeSoap &m : Methodes)
    if (m.Nom == ANom) return &m;
  return nullptr;
}

QString TInfoInterfaceSoap::Action(const TInfoMethodeSoap &AMethode) const {
  // Works on a copy, so the pattern serves every method: "urn:foo#%operationName%" with the
  // external name Lire gives "urn:foo#Lire". A pattern without the marker comes back unchanged.
  QString action = MotifAction;
  action.replace(QStringLiteral("%operationName%"), AMethode.NomExterne);
  return action;
}

TInfoInterfaceSoap &soap_detail::EnregistrerInterface(const TTypeInfo *AType,
                                                      const QString &AEspaceNoms,
                                                      const QString &AEncodage,
                                                      const QString &AMotifAction,
                                                      TOptionsInvocation AOptions) {
  TInfoInterfaceSoap info;
  info.Guid = AType->Guid;
  info.Nom = AType->Nom;
  info.EspaceNoms = AEspaceNoms;
  info.Encodage = AEncodage;
  info.MotifAction = AMotifAction;
  info.Options = AOptions;
  for (const TMethodeInterface &m : AType->Methodes) {
    TInfoMethodeSoap methode;
    methode.Nom = m.Nom;
    methode.NomExterne = m.Nom;
    // Points into the type information, which must therefore outlive the registry entry. The
    // declared order is kept because Methode finds a method by its position.
    methode.Declaration = &m;
    info.Methodes.push_back(methode);
  }
  TRegistresSoap &r = Registres();
  TVerrou verrou(r.Verrou);
  for (TInfoInterfaceSoap &i : r.Interfaces) {
    if (i.Guid == info.Guid) {
      // External and result names set on the earlier entry are lost here and must be set again.
      i = std::move(info);
      return i;
    }
  }
  r.Interfaces.push_back(std::move(info));
  return r.Interfaces.back();
}

const TInfoInterfaceSoap *InterfaceSoap(const TGUID &AGuid) {
  TRegistresSoap &r = Registres();
  TVerrou verrou(r.Verrou);
  for (const TInfoInterfaceSoap &i : r.Interfaces)
    if (i.Guid == AGuid) return &i;
  return nullptr;
}
