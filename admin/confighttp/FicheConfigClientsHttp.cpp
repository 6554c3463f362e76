/*
 * Builds and runs the form that shows and changes the HTTP client configuration: the kind of proxy
 * settings, their values, the proxies with stored credentials and the old TLS versions. Clicks
 * write straight to FConfigHttp, and Redessiner reads the values back from it into the controls,
 * so there is nothing to apply on closing. The constructor creates the controls, then draws them
 * and subscribes to changes; the destructor unsubscribes. Disposer fits the credentials list and
 * the scroll range to the window. Tests and searches run inside a wait form, after which their
 * results are shown.
 */
#include "admin/confighttp/FicheConfigClientsHttp.h"

#include <algorithm>

#include "admin/confighttp/BoutonBouclier.h"
#include "admin/confighttp/ContenuSelecConfigHttp.h"
#include "admin/confighttp/ContenuSelecProposition.h"
#include "admin/confighttp/ContenuSelecResultat.h"
#include "admin/confighttp/DialoguesConfigHttp.h"
#include "admin/confighttp/InfoColProxyAvecAuth.h"
#include "admin/configwindows/LancementConfigAdminWindows.h"
#include "admin/securite/Libelles.h"
#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/QvPanelTitre.h"
#include "controls/outils/ChainesStd.h"
#include "controls/panneaux/QvGridPanel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/patience/QvFichePatience.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Format.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/graphique/Polices.h"

RESOURCESTRING(FicheConfigClientsHttp_RS_Titre, u"Configuration HTTP");
RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigSysteme,
               u"Utiliser les paramètres de proxy par défaut du système");
RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigSystemePlateforme_SS, u"%0:s (%1:s)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Netsh_S,
               u"Utiliser les mêmes paramètres pour la configuration %s");
RESOURCESTRING(FicheConfigClientsHttp_RS_PasDeServeurProxy, u"(pas de serveur proxy)");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucunServeur, u"(aucun serveur)");
RESOURCESTRING(FicheConfigClientsHttp_RS_AdresseADefinir, u"(adresse à définir)");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucunAuthentifiant,
               u"Aucun authentifiant n'est enregistré pour l'instant");
RESOURCESTRING(FicheConfigClientsHttp_RS_TestConfigCourante, u"Test de la configuration courante");
RESOURCESTRING(FicheConfigClientsHttp_RS_AucuneMeilleureConfig,
               u"Aucune meilleure configuration n'a été trouvée.");

// Named rather than anonymous: the library is built in unity batches, where the helpers of
// neighbouring files share one anonymous namespace.
namespace fiche_config_http {
RESOURCESTRING(FicheConfigClientsHttp_RS_ChoixProxy, u"Choix du serveur proxy");
RESOURCESTRING(FicheConfigClientsHttp_RS_PourHttp, u"Pour les connexions HTTP :");
RESOURCESTRING(FicheConfigClientsHttp_RS_PourHttps, u"Pour les connexions HTTPS :");
RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigVelmo, u"Utiliser des paramètres personnalisés");
RESOURCESTRING(FicheConfigClientsHttp_RS_CopierVersSysteme,
               u"Copier ces paramètres vers ceux par défaut du système");
RESOURCESTRING(FicheConfigClientsHttp_RS_UrlConfig,
               u"Utiliser une adresse de configuration automatique (peut être lent)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Wpad,
               u"Détecter automatiquement les paramètres (Protocole WPAD, peut être très lent)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Authentification,
               u"Serveurs proxy pour lesquels des authentifiants sont enregistrés");
RESOURCESTRING(FicheConfigClientsHttp_RS_SecuriteHttps, u"Sécurité des requêtes HTTPS");
RESOURCESTRING(FicheConfigClientsHttp_RS_AnciennesVersionsTLS,
               u"Autoriser les anciennes versions de TLS (moins sécurisées)");
RESOURCESTRING(FicheConfigClientsHttp_RS_Tester, u"Tester la configuration");
RESOURCESTRING(FicheConfigClientsHttp_RS_Points, u"...");

// At 96 DPI.
constexpr int LargeurColonneBoutons = 32;
// Height of a radio button, check box or shield button in the stack, before its margins.
constexpr int HauteurLigneFiche = 25;
// A row of the fields' grids: an edit and its "..." button with a small gap, so that the
// dialog keeps its groups in view on a short screen at a high DPI.
constexpr int HauteurLigneGrille = 23;
constexpr int HauteurBoutonPoints = 21;
constexpr int HauteurBoutons = 34;
constexpr int MargeFiche = 8;
constexpr int MargeHaut = 4;
// Left indent of the grids and shield buttons, which sets them under the radio button they belong
// to.
constexpr int RetraitGrille = 24;
// Proxies the list shows when there is room. It is also the count below which HauteurListeProxies
// starts to apply the list's minimum height.
constexpr int LignesVisiblesProxies = 4;
// Between a label and its edit.
constexpr int EcartLibelle = 6;
// The results dialog: the proxy used (bit 0), "Chercher une meilleure configuration" (bit 1).
constexpr uint32_t ResultatsAvecProxy = 1;
// Both values are bits of the indicators given to AfficherResultats, so they combine with a
// bitwise or: 1 | 2 = 3 asks for both.
constexpr uint32_t ResultatsAvecMeilleureConfig = 2;
const QString PlateformeCopieNetsh = QStringLiteral("32bit");

// The owner frees the control and the parent displays it. The form is the owner in the calls
// below, so its plain member pointers stay valid as long as it lives. A grid as parent gives the
// control a cell as soon as SetParent runs, which is why Placer comes after.
template <class T>
T *Nouveau(TComponent *AOwner, TWinControl *AParent, const QString &ANom) {
  auto *c = new T(AOwner);
  c->SetName(ANom);
  c->SetParent(AParent);
  return c;
}

// Creates a control stacked at the top of its parent. The order of the calls decides the order on
// screen, so inserting a call between two others inserts the control there.
template <class T>
T *EnHaut(TComponent *AOwner, TWinControl *AParent, const QString &ANom, int AHauteur) {
  T *c = Nouveau<T>(AOwner, AParent, ANom);
  c->SetHeight(AHauteur);
  c->SetAlign(alTop);
  return c;
}

// Three columns: the labels (automatic), the edits (the rest) and the "..." buttons (absolute).
TQvGridPanel *Grille(TComponent *AOwner, TWinControl *AParent, const QString &ANom, int ALignes) {
  // The height is exactly that of the rows: three rows give 3 * 23 = 69 and one gives 23.
  auto *g = EnHaut<TQvGridPanel>(AOwner, AParent, ANom, ALignes * HauteurLigneGrille);
  g->SetBevelOuter(bvNone);
  g->SetCaption(QString());
  g->SetAlignWithMargins(true);
  g->GetMargins().SetLeft(RetraitGrille);
  g->GetMargins().SetTop(0);
  g->GetMargins().SetBottom(0);
  g->GetMargins().SetRight(MargeFiche);
  TCellCollection &colonnes = g->GetColumnCollection();
  // Cleared first so that the columns added below are numbered 0, 1 and 2, the indexes that Placer
  // receives.
  colonnes.Clear();
  colonnes.Add().SetSizeStyle(ssAuto);
  TCellItem &saisies = colonnes.Add();
  saisies.SetSizeStyle(ssPercent);
  // This is the only column in percent, so 100 gives it all the width that the labels and the 32
  // of the buttons leave.
  saisies.SetValue(100);
  TCellItem &boutons = colonnes.Add();
  boutons.SetSizeStyle(ssAbsolute);
  boutons.SetValue(LargeurColonneBoutons);
  TCellCollection &lignes = g->GetRowCollection();
  lignes.Clear();
  for (int i = 0; i < ALignes; ++i) {
    TCellItem &l = lignes.Add();
    l.SetSizeStyle(ssAbsolute);
    l.SetValue(HauteurLigneGrille);
  }
  // The grid does not add rows or columns by itself, which keeps the height computed above right.
  g->SetExpandStyle(emFixedSize);
  return g;
}

// Made a child of the grid, a control takes its first free cell at once (and adding it again
// leaves it there): it is moved to its own, so that each row holds its label, its edit and its
// button whatever the order the controls were made in.
void Placer(TQvGridPanel *AGrille, TControl *AControle, int AColonne, int ALigne) {
  TControlCollection &cellules = AGrille->GetControlCollection();
  // A control that is not in the collection yet is added directly at its cell; one that SetParent
  // has already placed only has its item moved.
  TControlItem *cellule = cellules.ItemDe(AControle);
  if (!cellule) {
    cellules.AddControl(AControle, AColonne, ALigne);
    return;
  }
  cellule->SetColumn(AColonne);
  cellule->SetRow(ALigne);
}

TQvLabel *Libelle(TComponent *AOwner, TQvGridPanel *AGrille, const QString &ANom,
                  const QString &ATexte, int ALigne) {
  auto *l = Nouveau<TQvLabel>(AOwner, AGrille, ANom);
  l->SetCaption(ATexte);
  // Without a top or bottom anchor the label is centred vertically in its row, level with the edit
  // beside it.
  l->SetAnchors(TAnchors{akLeft});
  // The labels' column is as wide as the widest with its margins: the gap keeps the widest
  // off its edit.
  l->SetAlignWithMargins(true);
  l->GetMargins().SetBounds(0, 0, EcartLibelle, 0);
  Placer(AGrille, l, 0, ALigne);
  return l;
}

// Display-only: the client style element goes so that the dialog's colours show.
TQvEdit *Saisie(TComponent *AOwner, TQvGridPanel *AGrille, const QString &ANom,
                const QString &ATexteParDefaut, int AColonne, int ALigne) {
  auto *e = Nouveau<TQvEdit>(AOwner, AGrille, ANom);
  e->SetReadOnly(true);
  e->SetStyleElements(e->GetStyleElements() - TStyleElements{seClient});
  // Stands in for an empty value, so that a missing setting reads "(pas de serveur proxy)" rather
  // than looking like a field that failed to load.
  e->SetTexteParDefaut(ATexteParDefaut);
  // Anchored on both sides, the edit follows the width of its column when the form is resized.
  e->SetAnchors(TAnchors{akLeft, akRight});
  Placer(AGrille, e, AColonne, ALigne);
  return e;
}

TQvButton *BoutonPoints(TComponent *AOwner, TQvGridPanel *AGrille, const QString &ANom,
                        int ALigne) {
  auto *b = Nouveau<TQvButton>(AOwner, AGrille, ANom);
  b->SetAutoSize(false);
  b->SetCaption(FicheConfigClientsHttp_RS_Points);
  b->SetBounds(0, 0, LargeurColonneBoutons - 6, HauteurBoutonPoints);
  // With no anchor the button is centred both ways in its cell: its width of 32 - 6 = 26 leaves 3
  // on each side, and its height of 21 in a row of 23 leaves 1 above and below.
  b->SetAnchors(TAnchors{});
  Placer(AGrille, b, 2, ALigne);
  return b;
}

TQvRadioButton *Radio(TComponent *AOwner, TWinControl *AParent, const QString &ANom,
                      const QString &ATexte) {
  auto *r = EnHaut<TQvRadioButton>(AOwner, AParent, ANom, HauteurLigneFiche);
  r->SetCaption(ATexte);
  r->SetAlignWithMargins(true);
  r->GetMargins().SetLeft(MargeFiche);
  r->GetMargins().SetTop(2);
  r->GetMargins().SetBottom(0);
  return r;
}

TQvPanelTitre *Titre(TComponent *AOwner, TWinControl *AParent, const QString &ANom,
                     const QString &ATexte) {
  auto *t = Nouveau<TQvPanelTitre>(AOwner, AParent, ANom);
  t->SetNiveauTitre(TT_Secondaire);
  t->SetAlign(alTop);
  t->SetCaption(ATexte);
  t->SetAlignWithMargins(true);
  // Close to the content it names.
  t->GetMargins().SetBottom(1);
  return t;
}

// The edits show lists one line: the items joined by ", ".
QString Joindre(const QStringList &AListe) {
  // A list of "a" and "b" gives "a, b". An empty list gives an empty text, and the edit then falls
  // back on its default text.
  return AListe.join(QStringLiteral(", "));
}
}  // namespace fiche_config_http

TFicheConfigClientsHttp::TFicheConfigClientsHttp(TComponent *AOwner, bool ARechercherConfig,
                                                 const ComPtr<IAttente> &AAttente,
                                                 const ComPtr<IConfigClientsHttp> &AConfigHttp)
    : TQvSkinForm(AOwner, 1, LoadResString(FicheConfigClientsHttp_RS_Titre)),
      FRechercherConfig(ARechercherConfig),
      FAttente(AAttente),
      FConfigHttp(AConfigHttp) {
  SetName(QStringLiteral("FicheConfigClientsHttp"));
  CreerControles();
  // Must follow CreerControles, because it captions, colours and fills the controls made there.
  QvSkinFormCreate();
}

TFicheConfigClientsHttp::~TFicheConfigClientsHttp() {
  // FAbonne stays false when there was no configuration to subscribe to. Without this removal the
  // configuration would keep a pointer to a form that no longer exists.
  if (FAbonne && FConfigHttp)
    FConfigHttp->SupprimerAbonne(ComPtr<IAbonneChangementConfigClientsHttp>(
        static_cast<IAbonneChangementConfigClientsHttp *>(this)));
}

HRESULT TFicheConfigClientsHttp::QueryInterface(const TGUID &iid, void **obj) {
  // The cast gives the address of the interface's own part of the object. Storing a bare this
  // through the untyped pointer could give another address, since the form has several bases.
  if (iid == IAbonneChangementConfigClientsHttp::IID) {
    *obj = static_cast<IAbonneChangementConfigClientsHttp *>(this);
    return S_OK;
  }
  return TQvSkinForm::QueryInterface(iid, obj);
}

void TFicheConfigClientsHttp::CreerListeAuthentifiants(TScrollBox *contenu) {
  using namespace fiche_config_http;
  ptAuthentification = Titre(this, contenu, QStringLiteral("ptAuthentification"),
                             FicheConfigClientsHttp_RS_Authentification);
  lstProxiesAvecInfoAuth =
      Nouveau<TQvSkinListe>(this, contenu, QStringLiteral("lstProxiesAvecInfoAuth"));
  lstProxiesAvecInfoAuth->SetAlignWithMargins(true);
  lstProxiesAvecInfoAuth->SetAlign(alTop);
  // One fixed row holds the title, so the grid has one row more than there are proxies; Redessiner
  // relies on this when it compares the counts.
  lstProxiesAvecInfoAuth->SetFixedCols(0);
  lstProxiesAvecInfoAuth->SetFixedRows(1);
  // One column as wide as the list and a few proxies: nothing to scroll across and nothing to
  // count, so no bottom bar.
  lstProxiesAvecInfoAuth->SetScrollBars(TScrollStyle::ssVertical);
  lstProxiesAvecInfoAuth->GetLibelleExtraction()->SetVisible(false);
  lstProxiesAvecInfoAuth->GetLibelleSelection()->SetVisible(false);
  lstProxiesAvecInfoAuth->SetAvecBoutonExportCSV(false);
  lstProxiesAvecInfoAuth->SetAvecBoutonPoubelle(true);
  lstProxiesAvecInfoAuth->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecSuppression});
  // This column holds the proxies that the rows show. Redessiner fills it, and both the deletion
  // and the drag handler read the proxies back from it rather than from the cells' text.
  FColonneProxies = new TInfoColProxyAvecAuth(lstProxiesAvecInfoAuth);
  lstProxiesAvecInfoAuth->GetGrille()->Colonnes().InscrireColonne(FColonneProxies);
  lstProxiesAvecInfoAuth->SetColCount(1);
  lstProxiesAvecInfoAuth->GetZoneLibre()->SetCaption(FicheConfigClientsHttp_RS_AucunAuthentifiant);
  lstProxiesAvecInfoAuth->SurSuppression = [this](TComponent *) {
    lstProxiesAvecInfoAuthSurSuppression();
  };
  lstProxiesAvecInfoAuth->OnDragTitle = [this](TComponent *, int, int ARow) {
    return lstProxiesAvecInfoAuthSurAccederInfoFantome(ARow);
  };
  // The height is computed from the grid's row height through the member pointer, so the list must
  // already exist here.
  lstProxiesAvecInfoAuth->SetHeight(HauteurListeProxies(LignesVisiblesProxies));
}

void TFicheConfigClientsHttp::CreerControles() {
  using namespace fiche_config_http;
  SetClientWidth(600);
  SetResizeable(true);
  SetPosition(poOwnerFormCenter);

  // The buttons stay outside the scroll box, so they remain in view whatever part of the groups is
  // scrolled to.
  pnlBoutons = Nouveau<TQvSkinPanel>(this, this, QStringLiteral("pnlBoutons"));
  pnlBoutons->SetAlign(alBottom);
  pnlBoutons->SetHeight(HauteurBoutons);
  pnlBoutons->SetCaption(QString());
  btnFermer = Nouveau<TQvButton>(this, pnlBoutons, QStringLiteral("btnFermer"));
  btnFermer->SetCaption(ChainesStd_RS_Fermer);
  btnFermer->SetCancel(true);
  btnFermer->SetAlign(alRight);
  btnFermer->SetAlignWithMargins(true);
  btnFermer->OnClick = [this](TComponent *) { btnFermerClick(); };
  btnTester = Nouveau<TQvButton>(this, pnlBoutons, QStringLiteral("btnTester"));
  btnTester->SetCaption(FicheConfigClientsHttp_RS_Tester);
  btnTester->SetAlign(alLeft);
  btnTester->SetAlignWithMargins(true);
  btnTester->OnClick = [this](TComponent *) { btnTesterClick(); };

  sbContenu = Nouveau<TScrollBox>(this, this, QStringLiteral("sbContenu"));
  sbContenu->SetAlign(alClient);
  // Its range is the groups' height (Disposer): aligned, they give no extent of their own.
  sbContenu->SetAutoScroll(false);
  TScrollBox *const contenu = sbContenu;

  // The top-aligned controls stack in creation order, the title of each group over its content.
  ptChoixProxy =
      Titre(this, contenu, QStringLiteral("ptChoixProxy"), FicheConfigClientsHttp_RS_ChoixProxy);

  rbConfigSysteme = Radio(this, contenu, QStringLiteral("rbConfigSysteme"),
                          FicheConfigClientsHttp_RS_ConfigSysteme);
  rbConfigSysteme->OnClick = [this](TComponent *) { rbConfigSystemeClick(); };
  // No "..." button is made for this grid, as the system's values are only shown. It still has the
  // third column, empty, which keeps its edits as wide as those of the custom settings.
  gpConfigSysteme = Grille(this, contenu, QStringLiteral("gpConfigSysteme"), 3);
  lbProxyHttpSysteme = Libelle(this, gpConfigSysteme, QStringLiteral("lbProxyHttpSysteme"),
                               FicheConfigClientsHttp_RS_PourHttp, 0);
  edProxyHttpSysteme = Saisie(this, gpConfigSysteme, QStringLiteral("edProxyHttpSysteme"),
                              FicheConfigClientsHttp_RS_PasDeServeurProxy, 1, 0);
  lbProxyHttpsSysteme = Libelle(this, gpConfigSysteme, QStringLiteral("lbProxyHttpsSysteme"),
                                FicheConfigClientsHttp_RS_PourHttps, 1);
  edProxyHttpsSysteme = Saisie(this, gpConfigSysteme, QStringLiteral("edProxyHttpsSysteme"),
                               FicheConfigClientsHttp_RS_PasDeServeurProxy, 1, 1);
  lbTabExceptionsProxiesSysteme =
      Libelle(this, gpConfigSysteme, QStringLiteral("lbTabExceptionsProxiesSysteme"),
              LibelleAvecDeuxPoints(DialoguesConfigHttp_RS_ServeursAccesDirect), 2);
  edTabExceptionsProxiesSysteme =
      Saisie(this, gpConfigSysteme, QStringLiteral("edTabExceptionsProxiesSysteme"),
             FicheConfigClientsHttp_RS_AucunServeur, 1, 2);
  btnNetsh = EnHaut<TBoutonBouclier>(this, contenu, QStringLiteral("btnNetsh"), HauteurLigneFiche);
  btnNetsh->SetAlignWithMargins(true);
  btnNetsh->GetMargins().SetLeft(RetraitGrille);
  // Redessiner decides whether it shows; while hidden it adds nothing to HauteurContenu.
  btnNetsh->SetVisible(false);
  btnNetsh->OnClick = [this](TComponent *) { btnNetshClick(); };

  rbConfigVelmo =
      Radio(this, contenu, QStringLiteral("rbConfigVelmo"), FicheConfigClientsHttp_RS_ConfigVelmo);
  rbConfigVelmo->OnClick = [this](TComponent *) { rbConfigVelmoClick(); };
  gpConfigVelmo = Grille(this, contenu, QStringLiteral("gpConfigVelmo"), 3);
  lbProxyHttpVelmo = Libelle(this, gpConfigVelmo, QStringLiteral("lbProxyHttpVelmo"),
                             FicheConfigClientsHttp_RS_PourHttp, 0);
  edProxyHttpVelmo = Saisie(this, gpConfigVelmo, QStringLiteral("edProxyHttpVelmo"),
                            FicheConfigClientsHttp_RS_PasDeServeurProxy, 1, 0);
  btnProxyHttpVelmo = BoutonPoints(this, gpConfigVelmo, QStringLiteral("btnProxyHttpVelmo"), 0);
  lbProxyHttpsVelmo = Libelle(this, gpConfigVelmo, QStringLiteral("lbProxyHttpsVelmo"),
                              FicheConfigClientsHttp_RS_PourHttps, 1);
  edProxyHttpsVelmo = Saisie(this, gpConfigVelmo, QStringLiteral("edProxyHttpsVelmo"),
                             FicheConfigClientsHttp_RS_PasDeServeurProxy, 1, 1);
  btnProxyHttpsVelmo = BoutonPoints(this, gpConfigVelmo, QStringLiteral("btnProxyHttpsVelmo"), 1);
  lbTabExceptionsProxiesVelmo =
      Libelle(this, gpConfigVelmo, QStringLiteral("lbTabExceptionsProxiesVelmo"),
              LibelleAvecDeuxPoints(DialoguesConfigHttp_RS_ServeursAccesDirect), 2);
  edTabExceptionsProxiesVelmo =
      Saisie(this, gpConfigVelmo, QStringLiteral("edTabExceptionsProxiesVelmo"),
             FicheConfigClientsHttp_RS_AucunServeur, 1, 2);
  btnTabExceptionsProxiesVelmo =
      BoutonPoints(this, gpConfigVelmo, QStringLiteral("btnTabExceptionsProxiesVelmo"), 2);
  // A double click in an edit does the same as its "..." button. ActiverSaisie disables only the
  // button, not the edit, so the handlers themselves check that the matching radio button is
  // chosen.
  btnProxyHttpVelmo->OnClick = [this](TComponent *) { btnProxyHttpVelmoClick(); };
  edProxyHttpVelmo->OnDblClick = [this](TComponent *) { btnProxyHttpVelmoClick(); };
  btnProxyHttpsVelmo->OnClick = [this](TComponent *) { btnProxyHttpsVelmoClick(); };
  edProxyHttpsVelmo->OnDblClick = [this](TComponent *) { btnProxyHttpsVelmoClick(); };
  btnTabExceptionsProxiesVelmo->OnClick = [this](TComponent *) {
    btnTabExceptionsProxiesVelmoClick();
  };
  edTabExceptionsProxiesVelmo->OnDblClick = [this](TComponent *) {
    btnTabExceptionsProxiesVelmoClick();
  };
  btnCopierConfigVelmoVersConfigSysteme = EnHaut<TBoutonBouclier>(
      this, contenu, QStringLiteral("btnCopierConfigVelmoVersConfigSysteme"), HauteurLigneFiche);
  btnCopierConfigVelmoVersConfigSysteme->SetCaption(FicheConfigClientsHttp_RS_CopierVersSysteme);
  btnCopierConfigVelmoVersConfigSysteme->SetAlignWithMargins(true);
  btnCopierConfigVelmoVersConfigSysteme->GetMargins().SetLeft(RetraitGrille);
  btnCopierConfigVelmoVersConfigSysteme->GetMargins().SetRight(MargeFiche);
  btnCopierConfigVelmoVersConfigSysteme->OnClick = [this](TComponent *) {
    btnCopierConfigVelmoVersConfigSystemeClick();
  };

  rbUrlConfigProxies = Radio(this, contenu, QStringLiteral("rbUrlConfigProxies"),
                             FicheConfigClientsHttp_RS_UrlConfig);
  rbUrlConfigProxies->OnClick = [this](TComponent *) { rbUrlConfigProxiesClick(); };
  gpUrlConfigProxies = Grille(this, contenu, QStringLiteral("gpUrlConfigProxies"), 1);
  edUrlConfigProxies = Saisie(this, gpUrlConfigProxies, QStringLiteral("edUrlConfigProxies"),
                              FicheConfigClientsHttp_RS_AdresseADefinir, 1, 0);
  btnUrlConfigProxies =
      BoutonPoints(this, gpUrlConfigProxies, QStringLiteral("btnUrlConfigProxies"), 0);
  btnUrlConfigProxies->OnClick = [this](TComponent *) { btnUrlConfigProxiesClick(); };
  edUrlConfigProxies->OnDblClick = [this](TComponent *) { btnUrlConfigProxiesClick(); };

  rbWpad = Radio(this, contenu, QStringLiteral("rbWpad"), FicheConfigClientsHttp_RS_Wpad);
  rbWpad->OnClick = [this](TComponent *) { rbWpadClick(); };

  // Called at this point because creation order places the group: after the WPAD choice and before
  // the HTTPS one.
  CreerListeAuthentifiants(contenu);

  ptAnciennesVersionsTLS = Titre(this, contenu, QStringLiteral("ptAnciennesVersionsTLS"),
                                 FicheConfigClientsHttp_RS_SecuriteHttps);
  cbAnciennesVersionsTLS = EnHaut<TQvCheckBox>(
      this, contenu, QStringLiteral("cbAnciennesVersionsTLS"), HauteurLigneFiche);
  cbAnciennesVersionsTLS->SetCaption(FicheConfigClientsHttp_RS_AnciennesVersionsTLS);
  cbAnciennesVersionsTLS->SetAlignWithMargins(true);
  cbAnciennesVersionsTLS->GetMargins().SetLeft(MargeFiche);
  cbAnciennesVersionsTLS->OnClick = [this](TComponent *) { cbAnciennesVersionsTLSClick(); };

  // Opens the form at the height that shows every group with the list at four rows: the list's
  // present height is taken out of the content and its natural one put in. With a panel of 34, a
  // content of 600, a list of 120 and a natural height of 130, this gives 34 + 600 - 120 + 130 =
  // 644.
  SetClientHeight(pnlBoutons->GetHeight() + HauteurContenu() - lstProxiesAvecInfoAuth->GetHeight() +
                  HauteurListeProxies(LignesVisiblesProxies));
}

int TFicheConfigClientsHttp::HauteurListeProxies(int ALignes) const {
  // The title row and ALignes rows of proxies with their lines, in the list's frame; never
  // shorter than the side bar's buttons.
  const TQvSkinListe *liste = lstProxiesAvecInfoAuth;
  const TVelmoListe *grille = liste->GetGrille();
  // With rows of 20 and lines of 1, four proxies give (1 + 4) * 21 = 105. The frame adds 3 at 96
  // DPI, for 108, and 6 at 192 DPI, where the grid gives its own row height.
  const int lignes = (1 + ALignes) * (grille->GetDefaultRowHeight() + grille->GetListLineWidth()) +
                     MulDiv(3, GetCurrentPPI(), 96);
  // The list's minimum matters only below four rows. For one proxy the rows above need 2 * 21 + 3
  // = 45, so a minimum of 60 would win.
  return std::max(
      lignes, ALignes < fiche_config_http::LignesVisiblesProxies ? liste->GetHauteurMinimale() : 0);
}

int TFicheConfigClientsHttp::HauteurContenu() const {
  // The space above the first group, 4 at 96 DPI and 8 at 192.
  int hauteur = MulDiv(fiche_config_http::MargeHaut, GetCurrentPPI(), 96);
  for (int i = 0; i < sbContenu->GetControlCount(); ++i) {
    TControl *c = sbContenu->GetControls(i);
    // Only what takes room in the stack counts, so a hidden netsh button adds nothing.
    if (c->GetAlign() != alTop || !c->GetVisible()) continue;
    hauteur += c->GetHeight();
    // Margins hold values even when a control does not use them, hence the test. A radio button of
    // 25 with margins of 2 and 0 takes 27.
    if (c->GetAlignWithMargins()) hauteur += c->GetMargins().GetTop() + c->GetMargins().GetBottom();
  }
  return hauteur;
}

void TFicheConfigClientsHttp::QvSkinFormCreate() {
  using namespace fiche_config_http;
  FCaptionConfigSysteme = FicheConfigClientsHttp_RS_ConfigSysteme;
  // The size of a pointer tells the platform of this process: 8 bytes give a caption ending in
  // "(64bit)", otherwise "(32bit)". Redessiner chooses between this caption and the plain one.
  FCaptionConfigSystemePlateforme =
      Format(FicheConfigClientsHttp_RS_ConfigSystemePlateforme_SS, FCaptionConfigSysteme,
             sizeof(void *) == 8 ? QStringLiteral("64bit") : QStringLiteral("32bit"));
  // Only where WinHTTP keeps a default proxy per platform is there another one to copy to;
  // here it keeps one, so no netsh is ever looked for.
  if (RestrictionsApiWindows().ParamProxyWinhttpSelonPlateforme)
    btnNetsh->SetCaption(Format(FicheConfigClientsHttp_RS_Netsh_S, PlateformeCopieNetsh));
  FCouleurNormale = clWindow;
  FCouleurGrisee = CouleurSaisieGrisee;
  // Coloured once and for all: Redessiner does not pass these three to ActiverSaisie, as the
  // system's values cannot be edited here.
  for (TQvEdit *e : {edProxyHttpSysteme, edProxyHttpsSysteme, edTabExceptionsProxiesSysteme})
    e->SetColor(FCouleurGrisee);
  // The shield announces a request for elevation, so a process that is already elevated shows
  // none.
  const bool bouclier = !ProcessusEleve();
  // The cast holds because CreerControles makes this button a TBoutonBouclier; creating it as
  // another class there would break it.
  static_cast<TBoutonBouclier *>(btnNetsh)->SetBouclier(bouclier);
  btnCopierConfigVelmoVersConfigSysteme->SetBouclier(bouclier);
  if (FConfigHttp) {
    // The check and the first draw come before the subscription, so that no notification reaches
    // the form while it is still being set up.
    FConfigHttp->VerifierChangementConfig(true);
    Redessiner();
    FConfigHttp->AjouterAbonne(ComPtr<IAbonneChangementConfigClientsHttp>(
        static_cast<IAbonneChangementConfigClientsHttp *>(this)));
    FAbonne = true;
  }
  // Runs after the first draw, which may show or hide a button and so change the height of the
  // content.
  Disposer();
}

void TFicheConfigClientsHttp::Resize() {
  TQvSkinForm::Resize();
  Disposer();
}

void TFicheConfigClientsHttp::Disposer() {
  using namespace fiche_config_http;
  // Setting the form's width in CreerControles can already cause a resize, at a time when the list
  // has not been created.
  if (!lstProxiesAvecInfoAuth) return;
  TQvSkinListe *liste = lstProxiesAvecInfoAuth;
  // Cut to a short screen (its monitor's work area at a high DPI), the dialog keeps every group
  // in view: the credentials list, which scrolls its own rows, gives up rows first (one at
  // least), and grows back to four when there is room again.
  const int naturelle = HauteurListeProxies(LignesVisiblesProxies);
  // How far the groups would overflow the box with the list at its natural height. Using that
  // height rather than the present one is what lets a shortened list grow back. With a content of
  // 620, a list of 87, a natural height of 108 and a box of 600, the excess is 620 - 87 + 108 -
  // 600 = 41.
  const int exces =
      HauteurContenu() - liste->GetHeight() + naturelle - sbContenu->GetClientHeight();
  int hauteur = naturelle;
  // A box without any height yet says nothing about the room there is, so the list keeps its
  // natural height.
  if (exces > 0 && sbContenu->GetClientHeight() > 0) {
    const TVelmoListe *grille = liste->GetGrille();
    // It divides on the next line, so it is kept at 1 or more.
    const int rangee = std::max(1, grille->GetDefaultRowHeight() + grille->GetListLineWidth());
    // Rounded up so that the rows removed cover the whole excess: with 41 to gain and rows of 21,
    // (41 + 20) / 21 = 2 rows go and two remain. The limit of 4 - 1 = 3 keeps one row; what still
    // overflows is left to the scroll box.
    const int retirees = std::min(LignesVisiblesProxies - 1, (exces + rangee - 1) / rangee);
    hauteur = HauteurListeProxies(LignesVisiblesProxies - retirees);
  }
  // Set only when it differs, so that a resize that changes nothing here does not lay the list out
  // again.
  if (liste->GetHeight() != hauteur) liste->SetHeight(hauteur);
  // The groups' whole height, which the box scrolls through when it is still shorter.
  sbContenu->GetVertScrollBar().SetRange(HauteurContenu());
  // The one column takes the list's whole width, the side bar after it.
  const int numero = liste->GetNumeroColonne(FColonneProxies->Nom);
  // Without a positive column number the width stays 0, and the test below then leaves the column
  // alone.
  const int largeur = numero > 0 ? liste->GetLargeurDisponibleColonne(numero) : 0;
  if (largeur > 0 && largeur != liste->GetLargeurColonneParNumero(numero))
    liste->SetLargeurColonne(FColonneProxies->Nom, largeur);
}

// Shows whether a setting is in use. The edit is read-only in either case and changes only its
// colour, while the button is really disabled. ABouton may be null for an edit that has no button.
void TFicheConfigClientsHttp::ActiverSaisie(TQvEdit *ASaisie, TQvButton *ABouton, bool AActive) {
  const TColor couleur = AActive ? FCouleurNormale : FCouleurGrisee;
  if (ASaisie->GetColor() != couleur) ASaisie->SetColor(couleur);
  if (ABouton && ABouton->GetEnabled() != AActive) ABouton->SetEnabled(AActive);
}

// Brings the controls in line with the configuration. It can be called at any time and as often as
// needed, since it decides everything from the present state of the configuration and the
// controls.
void TFicheConfigClientsHttp::Redessiner() {
  using namespace fiche_config_http;
  if (!FConfigHttp) return;
  IConfigClientsHttp &c = *FConfigHttp;
  // One default proxy per computer here: the plain caption, and no other platform to copy to.
  const bool parPlateforme =
      RestrictionsApiWindows().ParamProxyWinhttpSelonPlateforme && !FCheminNetsh.isEmpty();
  // Every notification redraws: what did not change is left alone (a caption lays its HTML out
  // again, a text or a colour repaints).
  const QString &caption = parPlateforme ? FCaptionConfigSystemePlateforme : FCaptionConfigSysteme;
  if (rbConfigSysteme->GetCaption() != caption) rbConfigSysteme->SetCaption(caption);
  if (btnNetsh->GetVisible() != parPlateforme) {
    // A hidden control keeps its place in no stack: it goes back under the system settings.
    btnNetsh->SetTop(gpConfigSysteme->GetTop() + gpConfigSysteme->GetHeight());
    btnNetsh->SetVisible(parPlateforme);
    // The button has just joined or left the stack, so the list's height and the scroll range no
    // longer fit.
    Disposer();
  }

  const TypeGenreConfigProxyClientsHttp genre = c.GetGenreConfigProxy();
  // Pairs each radio button with its kind, so the loop checks one and unchecks the others: for
  // gcpWpad, rbWpad is checked and the three others are not. A new kind needs a line here and a
  // click handler.
  const struct {
    TQvRadioButton *radio;
    TypeGenreConfigProxyClientsHttp genre;
  } radios[] = {{rbConfigSysteme, gcpConfigSysteme},
                {rbConfigVelmo, gcpConfigVelmo},
                {rbUrlConfigProxies, gcpUrlConfig},
                {rbWpad, gcpWpad}};
  // The buttons are set without their event: a click handler would call SetGenre and write to the
  // configuration in the middle of showing it.
  for (const auto &r : radios)
    if (r.radio->GetChecked() != (r.genre == genre))
      r.radio->SetCheckedSansEvenement(r.genre == genre);

  edProxyHttpSysteme->SetText(c.GetProxyHttpSysteme());
  edProxyHttpsSysteme->SetText(c.GetProxyHttpsSysteme());
  edTabExceptionsProxiesSysteme->SetText(Joindre(c.GetTabExceptionsProxiesSysteme()));

  // The custom values are filled in whatever the kind, so the user still sees them, greyed, while
  // another kind is in use. Only their colour and their buttons depend on it.
  const bool velmo = genre == gcpConfigVelmo;
  edProxyHttpVelmo->SetText(c.GetProxyHttpVelmo());
  edProxyHttpsVelmo->SetText(c.GetProxyHttpsVelmo());
  edTabExceptionsProxiesVelmo->SetText(Joindre(c.GetTabExceptionsProxiesVelmo()));
  ActiverSaisie(edProxyHttpVelmo, btnProxyHttpVelmo, velmo);
  ActiverSaisie(edProxyHttpsVelmo, btnProxyHttpsVelmo, velmo);
  ActiverSaisie(edTabExceptionsProxiesVelmo, btnTabExceptionsProxiesVelmo, velmo);

  edUrlConfigProxies->SetText(c.GetUrlConfigProxies());
  ActiverSaisie(edUrlConfigProxies, btnUrlConfigProxies, genre == gcpUrlConfig);

  // When the system decides on the TLS versions, the box is disabled and shown unchecked whatever
  // the option's own value. That value is not changed, because no event is raised; it shows again
  // once the system no longer decides.
  if (c.GetUtiliserVersionsTLSDuSysteme()) {
    cbAnciennesVersionsTLS->SetEnabled(false);
    cbAnciennesVersionsTLS->SetCheckedSansEvenement(false);
  } else {
    cbAnciennesVersionsTLS->SetEnabled(true);
    cbAnciennesVersionsTLS->SetCheckedSansEvenement(c.GetAnciennesVersionsTLS());
  }

  // The rows and the user's selection stay while the proxies are the same.
  const QStringList proxies = c.GetTabProxiesAvecInfoAuth();
  // The row count is compared as well because the lists alone do not tell whether the grid was
  // sized: with no proxy at the first draw, two empty lists can be equal while the grid does not
  // yet have just its title row.
  if (proxies != FColonneProxies->GetTabProxiesAvecInfoAuth() ||
      lstProxiesAvecInfoAuth->GetRowCount() !=
          lstProxiesAvecInfoAuth->GetFixedRows() + int(proxies.size())) {
    // The column receives the new proxies before the rows are counted again, so that no row is
    // drawn for a proxy it does not have. The selection is cleared because the same row numbers
    // may now stand for other proxies, which a deletion would then remove.
    FColonneProxies->SetTabProxiesAvecInfoAuth(proxies);
    lstProxiesAvecInfoAuth->ViderSelection();
    lstProxiesAvecInfoAuth->SetNbLignes(int(proxies.size()), 0, 0);
    lstProxiesAvecInfoAuth->GetGrille()->Invalidate();
  }
  TQvFlatBoutonImage *poubelle = lstProxiesAvecInfoAuth->GetBoutonInterne(bPoubelle);
  // Enabled equal to empty is precisely the wrong state. With two proxies isEmpty is false, so a
  // disabled button matches and gets enabled, while an enabled one is left alone.
  if (poubelle->GetEnabled() == proxies.isEmpty()) poubelle->SetEnabled(!proxies.isEmpty());
  if (lstProxiesAvecInfoAuth->GetZoneLibre()->GetVisible() != proxies.isEmpty())
    lstProxiesAvecInfoAuth->GetZoneLibre()->SetVisible(proxies.isEmpty());
}

// Changes only the configuration. The edits and the "..." buttons follow when its change leads
// back to Redessiner, so the click handlers do not touch them.
void TFicheConfigClientsHttp::SetGenre(TypeGenreConfigProxyClientsHttp AGenre) {
  if (FConfigHttp) FConfigHttp->SetGenreConfigProxy(AGenre);
}

void TFicheConfigClientsHttp::rbConfigSystemeClick() {
  SetGenre(gcpConfigSysteme);
}

void TFicheConfigClientsHttp::rbConfigVelmoClick() {
  SetGenre(gcpConfigVelmo);
}

void TFicheConfigClientsHttp::rbUrlConfigProxiesClick() {
  SetGenre(gcpUrlConfig);
}

void TFicheConfigClientsHttp::rbWpadClick() {
  SetGenre(gcpWpad);
}

void TFicheConfigClientsHttp::btnProxyHttpVelmoClick() {
  // Here false asks for the HTTP proxy; the next handler passes true for the HTTPS one. The
  // chooser's result is not needed, because validating writes to the configuration and the form
  // redraws from there.
  if (rbConfigVelmo->GetChecked()) ChoisirProxy(FConfigHttp, false, FAttente);
}

void TFicheConfigClientsHttp::btnProxyHttpsVelmoClick() {
  if (rbConfigVelmo->GetChecked()) ChoisirProxy(FConfigHttp, true, FAttente);
}

void TFicheConfigClientsHttp::btnTabExceptionsProxiesVelmoClick() {
  if (rbConfigVelmo->GetChecked()) ChoisirServeursAccesDirect(FConfigHttp);
}

void TFicheConfigClientsHttp::btnUrlConfigProxiesClick() {
  if (rbUrlConfigProxies->GetChecked()) ChoisirUrlConfigProxies(FConfigHttp, FAttente);
}

void TFicheConfigClientsHttp::btnCopierConfigVelmoVersConfigSystemeClick() {
  // Asks for the HTTP part alone to be changed, with the configuration passed along as the source
  // of the values. The form itself writes nothing to the system.
  TypeParamConfigAdminWindows parametre;
  parametre.ChangerConfigHttpSysteme = true;
  LancerConfigAdminWindows(this, parametre, FConfigHttp);
}

void TFicheConfigClientsHttp::btnNetshClick() {
  // There is no other platform's default proxy on this system: the button never shows, and
  // without a netsh to run nothing could be done.
  if (FCheminNetsh.isEmpty()) return;
}

void TFicheConfigClientsHttp::cbAnciennesVersionsTLSClick() {
  if (FConfigHttp) FConfigHttp->SetAnciennesVersionsTLS(cbAnciennesVersionsTLS->GetChecked());
}

void TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurSuppression() {
  const QStringList proxies = FColonneProxies->GetProxiesSelectionnes();
  // The proxies are removed from the configuration, not from the grid: the rows go when Redessiner
  // finds a shorter list. An empty selection does nothing.
  if (!proxies.isEmpty() && FConfigHttp) FConfigHttp->SupprimerInfoAuthDeProxies(proxies);
}

QString TFicheConfigClientsHttp::lstProxiesAvecInfoAuthSurAccederInfoFantome(int ARow) const {
  return FColonneProxies->GetProxyALaLigne(ARow);
}

void TFicheConfigClientsHttp::btnTesterClick() {
  using namespace fiche_config_http;
  if (!FConfigHttp) return;
  // With exactly Ctrl+Shift held, the test and its results are skipped and the search starts at
  // once. Otherwise the search runs only if the user asks for it in the results dialog.
  if (!CtrlShiftSeulsEnfonces()) {
    TypeTabResultatsTestsConfigClientsHttp resultats;
    ExecuterDansPatience(QString(), [&] { FConfigHttp->TesterConfig(FAttente, resultats); });
    // The proxy used is shown in every case. The search is offered only when a test failed to
    // communicate, which makes the indicators 3 instead of 1; without that bit the user is not
    // offered a way to ask for it.
    const uint32_t indicateurs =
        ResultatsAvecProxy |
        (ExisteEchecCommunicationTestsConfig(resultats) ? ResultatsAvecMeilleureConfig : 0);
    if (!TContenuSelecResultat::AfficherResultats(
            FConfigHttp, FicheConfigClientsHttp_RS_TestConfigCourante, indicateurs, resultats))
      return;
  }
  RechercherMeilleureConfig();
}

// Shared by the test button and the search posted when the form shows. The search fills its list
// inside the wait form, which is over before the message or the propositions appear, so the two
// never overlap.
void TFicheConfigClientsHttp::RechercherMeilleureConfig() {
  if (!FConfigHttp) return;
  TypeTabPropositionsModifConfigClientsHttp propositions;
  ExecuterDansPatience(QString(),
                       [&] { FConfigHttp->RechercherAutresConfigs(FAttente, propositions); });
  if (propositions.empty())
    MessageSimpleInformation(FicheConfigClientsHttp_RS_AucuneMeilleureConfig);
  else
    TContenuSelecProposition::AfficherPropositions(FConfigHttp, propositions);
}

void TFicheConfigClientsHttp::btnFermerClick() {
  // In a modal form this result ends ShowModal. A form shown without ShowModal has no loop
  // watching for it and must be closed explicitly.
  SetModalResult(mrClose);
  if (!EstModale()) Close();
}

void TFicheConfigClientsHttp::DoShow() {
  TQvSkinForm::DoShow();
  // Laid out again now that the form is showing, as its size and DPI may differ from those it had
  // when it was created.
  Disposer();
  // Posted rather than called, so that DoShow can finish before the wait form opens over this one.
  if (FRechercherConfig) PosterRecherche();
}

void TFicheConfigClientsHttp::PosterRecherche() {
  PostMessage(GetHandle(), WM_RECHERCHE_CONFIG_CLIENTS_HTTP, 0, 0);
}

void TFicheConfigClientsHttp::WndProc(TMessage &Message) {
  if (Message.Msg == WM_RECHERCHE_CONFIG_CLIENTS_HTTP) {
    // What the show left to do (drawing, the window's placement) goes first; a dialog closed
    // meanwhile searches nothing.
    Application->ProcessMessages();
    // A non-modal form that was closed is no longer visible, and a modal one that is closing
    // already has a result other than mrNone, such as the mrClose of btnFermerClick; either is
    // enough to drop the search.
    if (GetVisible() && GetModalResult() == mrNone) RechercherMeilleureConfig();
    // The message is the form's own and is fully handled here, so it is not passed on to the base
    // class.
    return;
  }
  TQvSkinForm::WndProc(Message);
}
