// The rows of the proxy chooser: an empty entry first (no proxy), then the known proxies; the
// proxy in use for HTTPS (or HTTP) is chosen, and validating makes the chosen row the one in use.
// The system's proxies are shown read-only. Main thread only.
#pragma once
#include "admin/confighttp/ContenuSelecConfigHttp.h"
#include "core/objets/I_Attente.h"

class TContenuSelecProxy : public TContenuSelecConfigHttp {
 public:
  TContenuSelecProxy(const ComPtr<IConfigClientsHttp> &AConfigHttp, bool AHttps,
                     const ComPtr<IAttente> &AAttente);

  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  bool ControlerEditionLigne(TListeSelec *AListe, int32_t AEtape, int32_t &ARang) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;
  bool EstLectureSeule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;

  bool GetHttps() const { return FHttps; }
  const ComPtr<IAttente> &GetAttente() const { return FAttente; }
  const QString &GetProxyCourant() const { return FProxyCourant; }

 protected:
  void ApresEdition(const QString &, const QString &ATexte) override { FProxyCourant = ATexte; }

 private:
  bool FHttps;
  ComPtr<IAttente> FAttente;
  QString FProxyCourant;
};
