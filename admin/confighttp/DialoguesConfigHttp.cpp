/*
 * Runs the three modal choosers of the HTTP configuration (proxy, direct-access servers, automatic
 * configuration address) and the row tests that two of them offer. Each chooser builds its content
 * and its selection form on the stack, prepares the editable column and blocks in Executer until
 * the user closes it. The test button calls Tester, which reads the selected row, has the subclass
 * fill the results inside a wait form, then hands them to the subclass again to be shown. The
 * tester holds plain pointers to the form and the content, so both must outlive it.
 */
#include "admin/confighttp/DialoguesConfigHttp.h"

#include <memory>

#include "admin/confighttp/ContenuSelecException.h"
#include "admin/confighttp/ContenuSelecProxy.h"
#include "admin/confighttp/ContenuSelecResultat.h"
#include "admin/confighttp/ContenuSelecUrlConfig.h"
#include "controls/patience/QvFichePatience.h"
#include "platform/base/Format.h"

RESOURCESTRING(DialoguesConfigHttp_RS_ServeursProxy, u"Serveurs proxy");
RESOURCESTRING(DialoguesConfigHttp_RS_ServeursAccesDirect, u"Serveurs en accès direct");
RESOURCESTRING(DialoguesConfigHttp_RS_AdressesConfigAuto, u"Adresses de configuration automatique");
RESOURCESTRING(DialoguesConfigHttp_RS_Tester, u"Tester");
RESOURCESTRING(DialoguesConfigHttp_RS_TestServeurProxy_S, u"Test du serveur proxy %s");
RESOURCESTRING(DialoguesConfigHttp_RS_TestSansProxy, u"Test sans passer par un serveur proxy");
RESOURCESTRING(DialoguesConfigHttp_RS_TestAdresseConfigAuto_S,
               u"Test de l'adresse de configuration automatique %s");
RESOURCESTRING(DialoguesConfigHttp_RS_ChercherMeilleureConfiguration,
               u"Chercher une meilleure configuration");
RESOURCESTRING(DialoguesConfigHttp_RS_AjouterAdresseTest, u"Ajouter une adresse de test");
RESOURCESTRING(DialoguesConfigHttp_RS_ModificationsSuggerees, u"Modifications suggérées");

TypeResultatActionCustom TTesteurConfigHttp::Tester(const TRect &) {
  std::vector<int32_t> rangs;
  FSelec->GetListe()->GetLignesSelectionnees(rangs);
  // With no row or several rows selected there is no single text to test, so nothing is run.
  if (rangs.size() != 1) return cActionNeutre;
  const QString texte = FContenuSelec->TexteLigne(rangs.front());
  TypeTabResultatsTestsConfigClientsHttp resultats;
  // The results are filled through a reference to this local and read right after, so the code
  // counts on the call returning only once the test has run.
  ExecuterDansPatience(QString(), [&] { TesterLigne(texte, resultats); });
  AfficherResultatsLigne(texte, resultats);
  return cActionNeutre;
}

void TTesteurProxy::TesterLigne(const QString &ATexte,
                                TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  FConfigHttp->TesterProxy(ATexte, FAttente, AResultats);
}

void TTesteurProxy::AfficherResultatsLigne(
    const QString &ATexte, const TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  // The empty text stands for direct access and needs its own title, as "Test du serveur proxy %s"
  // would name nothing. With "proxy1:8080" the title is "Test du serveur proxy proxy1:8080".
  TContenuSelecResultat::AfficherResultats(
      FConfigHttp,
      ATexte.isEmpty() ? QString(DialoguesConfigHttp_RS_TestSansProxy)
                       : Format(DialoguesConfigHttp_RS_TestServeurProxy_S, ATexte),
      0, AResultats);
}

void TTesteurUrlConfig::TesterLigne(const QString &ATexte,
                                    TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  FConfigHttp->TesterUrlConfig(ATexte, FAttente, AResultats);
}

void TTesteurUrlConfig::AfficherResultatsLigne(
    const QString &ATexte, const TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  // The 1 is bit 0 alone: the proxy used is shown, because an automatic configuration can lead to
  // different proxies for different test addresses. A test of one given proxy passes 0, the title
  // already naming it.
  TContenuSelecResultat::AfficherResultats(
      FConfigHttp, Format(DialoguesConfigHttp_RS_TestAdresseConfigAuto_S, ATexte), 1, AResultats);
}

// An owner that is not a form, or no owner at all, makes the cast give null and leaves the
// position as it was.
void CentrerSurProprietaire(TQvSelec &ASelec) {
  // Centred when it shows, at the size its content gives it then (a corner computed now would
  // be the one of its size before its list is loaded and before its monitor's DPI).
  if (dynamic_cast<TCustomForm *>(ASelec.GetOwner())) ASelec.SetPosition(poOwnerFormCenter);
}

namespace {
// One editable column 0 that is also the creation chain; AColonne its width (0: the default).
void PreparerColonneEditable(TQvSelec &ASelec, int32_t ALargeur) {
  // A width of 0 skips this call and leaves the columns as the list made them.
  if (ALargeur > 0) ASelec.GetListe()->DefinirColonnes({0}, {ALargeur});
  ASelec.GetListe()->DefinirColonnesEditables({0}, {0});
}
}  // namespace

bool ChoisirProxy(const ComPtr<IConfigClientsHttp> &AConfigHttp, bool AHttps,
                  const ComPtr<IAttente> &AAttente) {
  TContenuSelecProxy contenu(AConfigHttp, AHttps, AAttente);
  TQvSelec selec(DialoguesConfigHttp_RS_ServeursProxy, static_cast<TControl *>(nullptr));
  CentrerSurProprietaire(selec);
  PreparerColonneEditable(selec, 0);
  // Declared after the form and the content it points to, so that it is destroyed before them.
  TTesteurProxy testeur(AConfigHttp, AAttente, &selec, &contenu);
  selec.DefinirActionCustom(DialoguesConfigHttp_RS_Tester,
                            [&testeur](const TRect &r) { return testeur.Tester(r); });
  return selec.Executer(&contenu, OptionsDialoguesConfigHttp,
                        {olsAvecCreation, olsModification, olsBoutonPoubelle, olsSuppression,
                         olsSansBoutonRecherche}) == mrOk;
}

bool ChoisirServeursAccesDirect(const ComPtr<IConfigClientsHttp> &AConfigHttp) {
  TContenuSelecException contenu(AConfigHttp);
  TQvSelec selec(DialoguesConfigHttp_RS_ServeursAccesDirect, static_cast<TControl *>(nullptr));
  CentrerSurProprietaire(selec);
  PreparerColonneEditable(selec, 0);
  // Check boxes let several servers be chosen together, whereas the address chooser uses the first
  // checked row only.
  return selec.Executer(&contenu, OptionsDialoguesConfigHttp,
                        {olsAvecCoches, olsAvecCreation, olsModification, olsBoutonPoubelle,
                         olsSansControleValidation, olsSansBoutonRecherche}) == mrOk;
}

bool ChoisirUrlConfigProxies(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                             const ComPtr<IAttente> &AAttente) {
  TContenuSelecUrlConfig contenu(AConfigHttp, AAttente);
  TQvSelec selec(DialoguesConfigHttp_RS_AdressesConfigAuto, static_cast<TControl *>(nullptr));
  CentrerSurProprietaire(selec);
  PreparerColonneEditable(selec, 300);
  // The tester works on the selected row's text, so an address can be tried before it is validated
  // as the one in use.
  TTesteurUrlConfig testeur(AConfigHttp, AAttente, &selec, &contenu);
  selec.DefinirActionCustom(DialoguesConfigHttp_RS_Tester,
                            [&testeur](const TRect &r) { return testeur.Tester(r); });
  return selec.Executer(&contenu, OptionsDialoguesConfigHttp,
                        {olsAvecCreation, olsModification, olsBoutonPoubelle, olsSuppression,
                         olsSansBoutonRecherche}) == mrOk;
}
