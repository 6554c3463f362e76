// The rows of the proposals a search for a better HTTP configuration made: one HTML text per
// proposal saying what it would set; validating applies the chosen one. Main thread only.
#pragma once
#include <QStringList>

#include "listgrid/listeselec/QvListeSelec.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_ConfigSysteme);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_ConfigPersonnalisee);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_PourHttp);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_PourHttps);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_ServeursAccesDirect);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_AucunServeur);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_UrlConfig);
DECLARE_RESOURCESTRING(ContenuSelecProposition_RS_Wpad);

class TContenuSelecProposition : public TContenuSelec {
 public:
  TContenuSelecProposition(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                           const TypeTabPropositionsModifConfigClientsHttp &APropositions);

  // The chosen proposal (the first of them) is applied; accepted.
  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  // The proposals, the first one chosen.
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;
  bool GetOptionsAffichage(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                           TypeOptionsAffichageCellule &AOptions) override;
  // Four times the list's default height.
  int32_t GetHauteurLigne(TListeSelec *AListe, int32_t ARang) override;

  // The proposals dialog "Modifications suggérées"; true when the user validated (the chosen
  // proposal is then applied). Turns the main loop.
  static bool AfficherPropositions(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                   const TypeTabPropositionsModifConfigClientsHttp &APropositions);
  // The HTML text of a proposal; the names it quotes are escaped.
  static QString TexteHtml(const TypePropositionModifConfigClientsHttp &AProposition);
  const QStringList &GetTextesHtml() const { return FTextes; }

 private:
  ComPtr<IConfigClientsHttp> FConfigHttp;
  TypeTabPropositionsModifConfigClientsHttp FPropositions;
  QStringList FTextes;
};
