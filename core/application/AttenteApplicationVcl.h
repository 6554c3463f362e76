// The message-pumping wait of the main thread: keeps the application's messages flowing (windows
// repaint, timers and posted messages run, idle services run) until its condition holds, so long
// operations started from the main thread never freeze the windows. Registered under IAttente by
// the windowed application object; Reveiller may be called from any thread.
#pragma once
#include <memory>

#include "core/application/BouclePrincipale.h"
#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"

class TAttenteApplicationVcl : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteApplicationVcl, TInterfacedObject, IAttente);

 public:
  // The toolkit's loop by default; tests may give another.
  explicit TAttenteApplicationVcl(std::unique_ptr<IBoucleApplication> ABoucle = nullptr);
  ~TAttenteApplicationVcl() override;

  void Reveiller() override;
  // Turns the main loop until ACondition holds (asked with: the application is terminating, not
  // from idle). AIntervalleMax above 0 bounds each blocking step for the duration of the wait when
  // it is shorter than the bound already in force; the bound in force before is restored
  // afterwards, also when an exception leaves the wait. A terminated application stops the timer.
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 AIntervalleMax) override;
  bool EstEnAttente() override { return FCompteurAttentesEnCours > 0; }
  bool TourneBoucleDuThread() override { return FBoucle->TourneBoucleDuThread(); }
  // Disables every visible and enabled top-level window and returns them.
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override;
  void ReactiverFenetres(std::unique_ptr<TListeFenetres> AListe) override;

  IBoucleApplication &GetBoucle() { return *FBoucle; }

 private:
  std::unique_ptr<IBoucleApplication> FBoucle;
  int FCompteurAttentesEnCours = 0;  // main thread only
};

ComPtr<IAttente> NouvelleAttenteApplicationVcl();
