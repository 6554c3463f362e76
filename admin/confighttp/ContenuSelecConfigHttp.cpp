/*
 * Gives the chooser contents one common path for editing and deleting rows: a rank is turned into
 * its text in FLignes, and the service receives that text, not the rank. FLignes is only a copy
 * that the derived classes fill when they load, so an edit changes the service first, then reloads
 * the list and looks the text's rank up again. Two free helpers check an address and the state of
 * the Ctrl and Shift keys.
 */
#include "admin/confighttp/ContenuSelecConfigHttp.h"

#include "controls/saisies/I_Saisies.h"
#include "core/application/I_MessageSimple.h"
#include "listgrid/saisie/Saisies.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Entrees.h"

RESOURCESTRING(ContenuSelecConfigHttp_RS_AdresseMalFormee_S,
               u"\"%s\" n'est pas une adresse bien formée.");
RESOURCESTRING(ContenuSelecConfigHttp_RS_PasDeServeurProxy, u"(pas de serveur proxy)");

TContenuSelecConfigHttp::TContenuSelecConfigHttp(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                                 TListeConnueConfigHttp AListe)
    : TContenuSelec(false), FConfigHttp(AConfigHttp), FListe(AListe) {}

bool TContenuSelecConfigHttp::EstModifiable(int32_t ARang) {
  // A rank outside the rows, such as -1 for the creation row, gives an empty text and is refused
  // without asking the service.
  const QString texte = TexteLigne(ARang);
  return !texte.isEmpty() && FConfigHttp->TexteConnuModifiable(FListe, texte);
}

QString TContenuSelecConfigHttp::TexteLigne(int32_t ARang) const {
  if (ARang < 0 || ARang >= FLignes.size()) return QString();
  return FLignes[ARang];
}

int32_t TContenuSelecConfigHttp::RangDe(const QString &ATexte) const {
  for (qsizetype i = 0; i < FLignes.size(); ++i)
    if (FLignes[i].compare(ATexte, Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
  return -1;
}

bool TContenuSelecConfigHttp::Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol,
                                     int32_t &ARang) {
  const bool creation = AGenre == 2;
  if (!creation && (ARang < 0 || ARang >= FLignes.size() || !EstModifiable(ARang))) return false;
  // Kept before the cell is edited, since both the rename and ApresEdition need the text as it
  // was.
  const QString ancien = creation ? QString() : FLignes[ARang];
  QString texte = creation ? QString() : TexteInitialEdition(ARang);
  TypeToucheDeValidation touche = tvAucune;
  // A cell left by a key other than Enter is dropped, even when the editor itself reports success.
  if (!EditerCelluleListe(AListe->ListeChoix->GetGrille(), AListe->GetColonneGrille(ACol),
                          AListe->GetLigneGrille(creation ? -1 : ARang), nullptr, texte, touche,
                          nullptr, false, true, LongueurMaxSaisie) ||
      touche != tvRetour)
    return false;
  // Trimming comes before the checks, so a text made of spaces counts as empty.
  texte = texte.trimmed();
  if (texte.isEmpty() || !ControlerTexte(texte)) return false;
  if (creation)
    FConfigHttp->AjouterTexteConnu(FListe, texte);
  else
    FConfigHttp->RenommerTexteConnu(FListe, ancien, texte);
  // Must come before the reload: derived contents note the new text here and use it in Charger to
  // keep the user's checks or choice on the right row.
  ApresEdition(ancien, texte);
  AListe->Recharger(true);
  // The reload has replaced FLignes, so the old rank no longer holds; -1 results if the text is
  // not among the new rows.
  ARang = RangDe(texte);
  return true;
}

bool TContenuSelecConfigHttp::PeutSupprimer(TListeSelec *, const std::vector<int32_t> &ARangs,
                                            QString &AMessage) {
  AMessage.clear();
  // The bin works on one row at a time.
  if (ARangs.size() != 1) return false;
  const int32_t rang = ARangs.front();
  AMessage = TexteLigne(rang);
  return rang >= 0 && rang < FLignes.size() && EstModifiable(rang);
}

bool TContenuSelecConfigHttp::Supprimer(TListeSelec *, const std::vector<int32_t> &ARangs) {
  QStringList textes;
  for (int32_t r : ARangs)
    if (r >= 0 && r < FLignes.size()) textes << FLignes[r];
  FConfigHttp->SupprimerTextesConnus(FListe, textes);
  return true;
}

bool ControlerAdresseBienFormee(const QString &AUrl) {
  TypeUrlDecomposee url;
  if (url.TrySetUrlComplete(AUrl)) return true;
  MessageSimpleErreur(Format(ContenuSelecConfigHttp_RS_AdresseMalFormee_S, AUrl), QString());
  return false;
}

bool CtrlShiftSeulsEnfonces() {
  const TShiftState etat = KeyboardStateToShiftState();
  return etat.Contains(ssCtrl) && etat.Contains(ssShift) && !etat.Contains(ssAlt);
}
