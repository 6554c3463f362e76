#include "core/application/ServiceVelmo.h"

#include <array>
#include <typeinfo>
#include <vector>

#include <QLoggingCategory>

#include "platform/base/Exceptions.h"

namespace {
Q_LOGGING_CATEGORY(LogServices, "velmo.services")

using TListeServices = std::vector<ComPtr<IServiceVelmo>>;
constexpr int NbDeclenchements = 2;
constexpr int NbPriorites = 3;

struct TListesServices {
  std::array<std::array<TListeServices, NbPriorites>, NbDeclenchements> listes;
};

TListesServices *GListes = nullptr;
bool GBoucleVcl = false;

TListesServices &Listes() {
  if (!GListes) {
    GListes = new TListesServices;
    TClasseFinalisable::EnregistrerFinalisation<TServicesApplication>(cfFinalisationPrecoce);
  }
  return *GListes;
}

TypeDeclenchementServiceVelmo Effectif(TypeDeclenchementServiceVelmo d) {
  return (d == dsiBouclePrincApp && !GBoucleVcl) ? dsiIdle : d;
}

// Sortir after every Traiter that followed a successful TryEntrer, whatever Traiter did.
struct TSortie {
  IServiceVelmo *service;
  ~TSortie() { service->Sortir(); }
};
}  // namespace

bool TServiceVelmoNonReentrant::TryEntrer() {
  if (FImbrication != 0) return false;
  FImbrication = 1;
  return true;
}

void DefinirBoucleMessagesVclExiste(bool AExiste) {
  GBoucleVcl = AExiste;
}
bool BoucleMessagesVclExiste() {
  return GBoucleVcl;
}

bool TServicesApplication::ListesExistent() {
  return GListes != nullptr;
}

bool TServicesApplication::Ajouter(const ComPtr<IServiceVelmo> &AServiceVelmo,
                                   TypeDeclenchementServiceVelmo ADeclenchement,
                                   TypePrioriteServiceVelmo APriorite, bool AActiverService) {
  const TypeDeclenchementServiceVelmo d = Effectif(ADeclenchement);
  TListesServices &l = Listes();
  if (!AServiceVelmo) return false;
  const bool etaitAttache = Enlever(AServiceVelmo);
  l.listes[d][APriorite].push_back(AServiceVelmo);
  if (AActiverService) AServiceVelmo->SetActif(true);
  return !etaitAttache;
}

bool TServicesApplication::Enlever(const ComPtr<IServiceVelmo> &AServiceVelmo) {
  if (!GListes) return false;
  bool trouve = false;
  for (auto &declenchement : GListes->listes) {
    for (TListeServices &liste : declenchement) {
      auto it = std::find(liste.begin(), liste.end(), AServiceVelmo);
      if (it == liste.end()) continue;
      liste.erase(it);
      trouve = true;
      break;  // the first occurrence within this trigger only
    }
  }
  return trouve;
}

bool TServicesApplication::Invoquer(TypeDeclenchementServiceVelmo ADeclenchement) {
  const TypeDeclenchementServiceVelmo d = Effectif(ADeclenchement);
  Listes();
  bool resultat = true;
  for (int p = 0; p < NbPriorites; ++p) {
    // A snapshot: services attached or detached by a service during the pass (or by a nested
    // pass, or after Finaliser) do not disturb this one.
    const TListeServices copie = GListes->listes[d][p];
    for (const ComPtr<IServiceVelmo> &s : copie) {
      if (!s || !s->GetActif() || !s->TryEntrer()) continue;
      TSortie sortie{s.get()};
      try {
        resultat = s->Traiter() && resultat;
      } catch (const Exception &e) {
        // One failing service must not stop the others; it stays attached for the next pass.
        // The failure is not passed on, so it leaves a trace (the silent abort at debug level).
        const QString nom = NomClasseObjet(typeid(*s.get()));
        if (dynamic_cast<const EAbort *>(&e))
          qCDebug(LogServices, "service %s interrompu (EAbort)", qUtf8Printable(nom));
        else
          qCWarning(LogServices, "service %s en échec, exception ignorée : %s : %s",
                    qUtf8Printable(nom), e.ClassName(), qUtf8Printable(e.Message()));
      }
    }
    if (!GListes) break;  // finalised by a service during the pass
  }
  return resultat;
}

void TServicesApplication::Arreter() {
  TListesServices &l = Listes();
  for (auto &declenchement : l.listes) {
    for (TListeServices &liste : declenchement) {
      // Deactivated over a copy: SetActif may itself attach or detach services.
      const TListeServices copie = liste;
      for (const ComPtr<IServiceVelmo> &s : copie)
        if (s) s->SetActif(false);
      liste.clear();
    }
  }
}

void TServicesApplication::Finaliser() {
  TListesServices *l = GListes;
  GListes = nullptr;
  delete l;
}
