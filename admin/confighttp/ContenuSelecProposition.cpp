/*
 * Turns each proposal into an HTML text when the content is built, then offers these texts as
 * rows, the first one chosen. FPropositions and FTextes keep the same order, so one rank serves
 * both the text shown and the proposal applied. AfficherPropositions is the entry point: it runs
 * the dialog over a temporary content, and the service's configuration changes only through
 * ValiderChoix.
 */
#include "admin/confighttp/ContenuSelecProposition.h"

#include "admin/confighttp/ContenuSelecConfigHttp.h"
#include "admin/confighttp/DialoguesConfigHttp.h"
#include "admin/securite/Libelles.h"

RESOURCESTRING(ContenuSelecProposition_RS_ConfigSysteme,
               u"Utiliser les paramètres de proxy par défaut du système");
RESOURCESTRING(ContenuSelecProposition_RS_ConfigPersonnalisee,
               u"Utiliser des paramètres personnalisés");
RESOURCESTRING(ContenuSelecProposition_RS_PourHttp, u"Pour les connexions HTTP :");
RESOURCESTRING(ContenuSelecProposition_RS_PourHttps, u"Pour les connexions HTTPS :");
RESOURCESTRING(ContenuSelecProposition_RS_ServeursAccesDirect, u"Serveurs en accès direct");
RESOURCESTRING(ContenuSelecProposition_RS_AucunServeur, u"(aucun serveur)");
RESOURCESTRING(ContenuSelecProposition_RS_UrlConfig,
               u"Utiliser une adresse de configuration automatique (peut être lent)");
RESOURCESTRING(ContenuSelecProposition_RS_Wpad,
               u"Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)");

namespace {
// Names come from the configuration file and the browsers' settings: never markup.
QString Echapper(const QString &ATexte) {
  return ATexte.toHtmlEscaped();
}

QString ProxyOuPlaceholder(const QString &AProxy) {
  // Only the proxy's name is escaped; the placeholder is a fixed text of the program.
  return AProxy.isEmpty() ? QString(ContenuSelecConfigHttp_RS_PasDeServeurProxy) : Echapper(AProxy);
}
}  // namespace

TContenuSelecProposition::TContenuSelecProposition(
    const ComPtr<IConfigClientsHttp> &AConfigHttp,
    const TypeTabPropositionsModifConfigClientsHttp &APropositions)
    : TContenuSelec(false), FConfigHttp(AConfigHttp), FPropositions(APropositions) {
  // Filled in the order of FPropositions, which GetTexteCellule and ValiderChoix count on when
  // they use the same rank.
  for (const TypePropositionModifConfigClientsHttp &p : FPropositions) FTextes << TexteHtml(p);
}

// Each genre reads only its own fields: the custom configuration its two proxies and its
// exceptions, the automatic address its URL. The system and WPAD genres have no data to show and
// give a bold title alone.
QString TContenuSelecProposition::TexteHtml(const TypePropositionModifConfigClientsHttp &AP) {
  switch (AP.GenreConfigProxy) {
    case gcpConfigSysteme:
      return QStringLiteral("<b>") + ContenuSelecProposition_RS_ConfigSysteme +
             QStringLiteral("</b>");
    case gcpConfigVelmo: {
      QStringList serveurs;
      // Names are escaped one by one before they are joined, and an empty list gives way to the
      // "no server" text in the table below.
      for (const QString &s : AP.TabExceptionsProxiesVelmo) serveurs << Echapper(s);
      return QStringLiteral("<b>") + ContenuSelecProposition_RS_ConfigPersonnalisee +
             QStringLiteral("</b><br/><table><tr><td>") + ContenuSelecProposition_RS_PourHttp +
             QStringLiteral("</td><td>") + ProxyOuPlaceholder(AP.ProxyHttpVelmo) +
             QStringLiteral("</td></tr><tr><td>") + ContenuSelecProposition_RS_PourHttps +
             QStringLiteral("</td><td>") + ProxyOuPlaceholder(AP.ProxyHttpsVelmo) +
             QStringLiteral("</td></tr><tr><td>") +
             LibelleAvecDeuxPoints(ContenuSelecProposition_RS_ServeursAccesDirect) +
             QStringLiteral("</td><td>") +
             (serveurs.isEmpty() ? QString(ContenuSelecProposition_RS_AucunServeur)
                                 : serveurs.join(QStringLiteral(", "))) +
             QStringLiteral("</td></tr></table>");
    }
    case gcpUrlConfig:
      return QStringLiteral("<b>") + ContenuSelecProposition_RS_UrlConfig +
             QStringLiteral("</b><br/>") + Echapper(AP.UrlConfigProxies);
    case gcpWpad:
      return QStringLiteral("<b>") + ContenuSelecProposition_RS_Wpad + QStringLiteral("</b>");
  }
  // Reached only by a genre outside the four cases; its row is then blank.
  return QString();
}

bool TContenuSelecProposition::ValiderChoix(TListeSelec *, const std::vector<int32_t> &ACoches,
                                            const std::vector<int32_t> &) {
  // Stops at the first rank that designates a proposal: ranks -1, 2, 3 apply proposal 2 alone.
  // Without a usable rank nothing is applied, yet the choice is still accepted.
  for (int32_t r : ACoches)
    if (r >= 0 && r < static_cast<int32_t>(FPropositions.size())) {
      FConfigHttp->AppliquerPropositionModifConfig(FPropositions[r]);
      break;
    }
  return true;
}

bool TContenuSelecProposition::Charger(TListeSelec *, std::vector<int32_t> &ACoches,
                                       std::vector<int32_t> &ADecoches, int32_t &ANbLignes, bool) {
  ANbLignes = static_cast<int32_t>(FPropositions.size());
  ACoches.clear();
  ADecoches.clear();
  // Validating straight away therefore applies the first proposal. An empty list gets no check,
  // since rank 0 would designate nothing.
  if (ANbLignes > 0) ACoches.push_back(0);
  return false;
}

QString TContenuSelecProposition::GetTexteCellule(TListeSelec *, int32_t, int32_t ARang) {
  if (ARang < 0 || ARang >= FTextes.size()) return QString();
  return FTextes[ARang];
}

bool TContenuSelecProposition::GetOptionsAffichage(TListeSelec *, int32_t, int32_t,
                                                   TypeOptionsAffichageCellule &AOptions) {
  // The texts come from TexteHtml with their tags, so the cell has to be drawn as HTML.
  AOptions.AfficherHtml(true);
  return true;
}

int32_t TContenuSelecProposition::GetHauteurLigne(TListeSelec *AListe, int32_t ARang) {
  // The longest layout, the custom configuration, takes at least four lines: its title and three
  // table rows.
  return 4 * TContenuSelec::GetHauteurLigne(AListe, ARang);
}

bool TContenuSelecProposition::AfficherPropositions(
    const ComPtr<IConfigClientsHttp> &AConfigHttp,
    const TypeTabPropositionsModifConfigClientsHttp &APropositions) {
  // The dialog only borrows this local content, which must outlive it; this holds because Executer
  // returns after the dialog has ended.
  TContenuSelecProposition contenu(AConfigHttp, APropositions);
  TQvSelec selec(DialoguesConfigHttp_RS_ModificationsSuggerees, static_cast<TControl *>(nullptr));
  CentrerSurProprietaire(selec);
  selec.GetListe()->DefinirColonnes({0}, {400});
  // Any result other than mrOk counts as a refusal and returns false.
  return selec.Executer(&contenu, OptionsDialoguesConfigHttp,
                        {olsSansBoutonRecherche, olsHauteurLignesAuto}) == mrOk;
}
