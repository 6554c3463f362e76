// The rows of the automatic configuration address chooser: the known addresses, the one in use
// chosen; validating makes the chosen one the address in use. Every row may be edited (a
// well-formed address only) and deleted. Main thread only.
#pragma once
#include "admin/confighttp/ContenuSelecConfigHttp.h"
#include "core/objets/I_Attente.h"

class TContenuSelecUrlConfig : public TContenuSelecConfigHttp {
 public:
  TContenuSelecUrlConfig(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                         const ComPtr<IAttente> &AAttente);

  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;

  const ComPtr<IAttente> &GetAttente() const { return FAttente; }
  const QString &GetUrlCourante() const { return FUrlCourante; }

 protected:
  bool ControlerTexte(const QString &ATexte) override { return ControlerAdresseBienFormee(ATexte); }
  void ApresEdition(const QString &, const QString &ATexte) override { FUrlCourante = ATexte; }

 private:
  ComPtr<IAttente> FAttente;
  QString FUrlCourante;
};
