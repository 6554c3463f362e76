/*
 * Builds the administration screen in code, runs the parameter's requested changes once, then
 * keeps three lists in step with the computer. The constructor makes the controls, then the HTTP
 * access object, then applies the rights and the columns, and each step uses what the earlier ones
 * made. Configurer stores the parameter and runs it; what it has to say goes through
 * PosterMessage, which holds the text until the window receives a message posted to itself.
 * FParam.Affichages is the shared switch: it decides which tabs are visible, whether ChargerHttp
 * queries the system, and what Configurer returns.
 */
#include "admin/configwindows/FrameConfigAdminWindows.h"

#include <algorithm>

#include <QDir>

#include "admin/menus/UtilAffichageListeActions.h"
#include "admin/securite/AccesDossier.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/panneaux/QvGroupBox.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/Onglets.h"

// The texts from here to the anonymous namespace are declared in the header, so their names have
// external linkage; those inside the namespace belong to this file alone.
RESOURCESTRING(FrameConfigAdminWindows_RS_AucunProtocoleIp,
               u"Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeReserve_S,
               u"Le préfixe d'URL %s est maintenant réservé");
RESOURCESTRING(FrameConfigAdminWindows_RS_PrefixeDejaReserve_S,
               u"Le préfixe d'URL %s est déjà réservé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_HttpApiIndisponible,
               u"Le service de configuration du serveur HTTP n'est pas disponible sur ce système, "
               u"vous devez utiliser un poste sous Microsoft Windows.");
RESOURCESTRING(FrameConfigAdminWindows_RS_AdministrateurRequis,
               u"Il faut être administrateur Windows pour modifier ces paramètres.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ConsultationSeule,
               u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez "
               u"que les consulter.");
RESOURCESTRING(FrameConfigAdminWindows_RS_AdministrateurReservations,
               u"Il faut être administrateur Windows pour modifier les réservations d'URL.");
RESOURCESTRING(FrameConfigAdminWindows_RS_FermerMalgreTout,
               u"Souhaitez-vous malgré tout fermer cette fenêtre ?");
// The indexes fix the order of the arguments: folder, code, then the system's text. The code is
// padded to eight hexadecimal digits, so 5 is written 0x00000005.
RESOURCESTRING(FrameConfigAdminWindows_RS_EchecDroitsDossier_SDS,
               u"Échec de la modification des droits sur le dossier \"%0:s\" (0x%1:.8x) : %2:s");
RESOURCESTRING(FrameConfigAdminWindows_RS_DroitsDossierModifies_S,
               u"Les droits sur le dossier \"%0:s\" ont été modifiés avec succès");
RESOURCESTRING(FrameConfigAdminWindows_RS_FiltreReservations_S,
               u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"%s\".");

namespace {
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletReservations, u"Préfixes d'URL réservés");
RESOURCESTRING(FrameConfigAdminWindows_RS_ExplicationReservations,
               u"Il faut réserver un préfixe d'URL pour le serveur HTTP : cela définit les droits "
               u"d'utiliser certaines URL pour des utilisateurs, des groupes d'utilisateurs ou des "
               u"services.");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreationReservation,
               u"Réserver un nouveau préfixe d'URL");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletLiaisons, u"Liaisons avec les certificats");
RESOURCESTRING(
    FrameConfigAdminWindows_RS_ExplicationLiaisons,
    u"Il faut associer un certificat à un port TCP pour activer HTTPS sur ce port. Les "
    u"certificats doivent être dans le magasin de certificats Personnel de l'ordinateur "
    u"local (et non de l'utilisateur courant pour être visibles des services Windows) et "
    u"doivent avoir pour rôle de garantir l'identité d'un ordinateur distant.");
RESOURCESTRING(
    FrameConfigAdminWindows_RS_Avertissement,
    u"Attention ! Les modifications effectuées ici affectent d'autres programmes sur cet "
    u"ordinateur.");
RESOURCESTRING(
    FrameConfigAdminWindows_RS_GroupBoxCreation,
    u"Création de liaisons depuis un certificat dans le magasin de certificats Personnel "
    u"de l'ordinateur local");
RESOURCESTRING(FrameConfigAdminWindows_RS_PortTcp, u"Port TCP :");
RESOURCESTRING(FrameConfigAdminWindows_RS_TypeLiaison, u"Type de liaison :");
RESOURCESTRING(FrameConfigAdminWindows_RS_LiaisonHote, u"Créer une liaison pour l'hôte :");
RESOURCESTRING(FrameConfigAdminWindows_RS_DefautIpV4, u"Créer une liaison par défaut pour IP v4");
RESOURCESTRING(FrameConfigAdminWindows_RS_DefautIpV6, u"Créer une liaison par défaut pour IP v6");
RESOURCESTRING(FrameConfigAdminWindows_RS_CreerLesLiaisons, u"Créer les liaisons ...");
RESOURCESTRING(FrameConfigAdminWindows_RS_GroupBoxImport,
               u"Import de certificats dans le magasin de certificats Personnel de l'ordinateur "
               u"local");
RESOURCESTRING(
    FrameConfigAdminWindows_RS_ImportCertificats,
    u"Cet assistant Windows vous permet d'importer des certificats depuis des fichiers.");
RESOURCESTRING(FrameConfigAdminWindows_RS_LancerAssistant, u"Lancer l'assistant...");
RESOURCESTRING(FrameConfigAdminWindows_RS_OngletServices, u"Services Windows");
RESOURCESTRING(FrameConfigAdminWindows_RS_TitreListeServices,
               u"Liste des services Windows Velmo :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Actualiser, u"Actualiser");
RESOURCESTRING(FrameConfigAdminWindows_RS_HintActualiser, u"Actualiser la liste des services");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProprietesService,
               u"  Propriétés du service sélectionné  ");
RESOURCESTRING(FrameConfigAdminWindows_RS_Description, u"Description :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Executable, u"Exécutable :");
RESOURCESTRING(FrameConfigAdminWindows_RS_Fermer, u"Fermer");

// The Windows virtual-key code of F5 (0x74), which TraiterTouche compares with the key the host
// form routes.
constexpr Word ToucheF5 = 116;

// The label's place inside its tab, above what it explains.
TQvLabel *NouveauLabel(TWinControl *AParent, TComponent *AOwner, int AGauche, int AHaut,
                       int ALargeur, const QString &ATexte, bool ARetourLigne = false) {
  auto *l = new TQvLabel(AOwner);
  l->SetParent(AParent);
  // Must stay off: a label that sizes itself to its caption would give up the bounds set below,
  // and the anchors would then stretch the wrong rectangle.
  l->SetAutoSize(false);
  if (ARetourLigne) l->SetWordWrap(true);
  l->SetBounds(AGauche, AHaut, ALargeur, ARetourLigne ? 48 : 17);
  l->SetCaption(ATexte);
  return l;
}

// T needs a constructor taking the owner, and SetParent, SetBoundsRect and SetCaption. AOwner
// governs the control's lifetime and AParent where it is drawn, so the pointer returned must not
// be deleted by the caller.
template <class T>
T *NouveauAvecLibelle(TWinControl *AParent, TComponent *AOwner, const TRect &ARect,
                      const QString &ATexte) {
  auto *c = new T(AOwner);
  c->SetParent(AParent);
  c->SetBoundsRect(ARect);
  c->SetCaption(ATexte);
  return c;
}
// Pointers to two instantiations of the template, so that the calls below read as named functions
// without a template argument.
constexpr auto NouveauBouton = &NouveauAvecLibelle<TQvButton>;
constexpr auto NouvelleCase = &NouveauAvecLibelle<TQvCheckBox>;

// Starts with the title row as its one fixed row. AppliquerDroits raises that to two for an
// administrator's reservations, which is why row numbers are converted through LigneDonnee rather
// than by a constant.
TQvSkinListe *NouvelleListe(TWinControl *AParent, TComponent *AOwner) {
  auto *l = new TQvSkinListe(AOwner);
  l->SetParent(AParent);
  l->SetFixedCols(0);
  l->SetFixedRows(1);
  l->SetAvecBoutonExportCSV(false);
  return l;
}

}  // namespace

TFrameConfigAdminWindows::TFrameConfigAdminWindows(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  // Read once and before everything else, because AppliquerDroits and the later run decide from it
  // what may be changed.
  FAdministrateur = ProcessusEleve();
  CreerControles();
  FAdminHttp = std::make_unique<TAdminConfigHttp>();
  // One active protocol is enough to go on. With neither, the exception leaves the constructor, so
  // the caller gets no frame at all and must be ready to catch it.
  if (!FAdminHttp->GetIpV4Actif() && !FAdminHttp->GetIpV6Actif())
    throw Exception(LoadResString(FrameConfigAdminWindows_RS_AucunProtocoleIp));
  // Needs both the controls and FAdminHttp, whose capabilities it turns into enabled and checked
  // boxes; it cannot move above either.
  AppliquerDroits();
  CreerColonnes();
  // Connected last: a resize raised while the screen is being built does not reach Disposer, which
  // walks the three lists and their columns.
  OnPostResize = [this](TComponent *) { QvSkinFramePostResize(); };
}

TFrameConfigAdminWindows::~TFrameConfigAdminWindows() = default;

void TFrameConfigAdminWindows::CreerControles() {
  // The size all the coordinates below are drawn for, so it comes before the children and their
  // anchors. The pages take 4 + 860 + 4 = 868 pixels across and end at 480, leaving the strip
  // below them to the close button at 488.
  SetBounds(0, 0, 868, 520);
  Onglets = new TQvPageControl(this);
  Onglets->SetParent(this);
  Onglets->SetBounds(4, 4, 860, 476);
  Onglets->SetAnchors({akLeft, akTop, akRight, akBottom});

  // Tabs are created in the order they appear: reservations, bindings, services.
  // ExecuterConfiguration opens the first visible one, so moving a block here also changes which
  // tab the user sees first.
  OngletReservations = new TTabSheet(this);
  OngletReservations->SetPageControl(Onglets);
  OngletReservations->SetCaption(FrameConfigAdminWindows_RS_OngletReservations);
  // Left empty here because the text depends on the parameter's filter; ExecuterConfiguration
  // writes it once the parameter is known.
  LabelExplicationReservations = NouveauLabel(OngletReservations, this, 8, 6, 836, QString(), true);
  LabelExplicationReservations->SetAnchors({akLeft, akTop, akRight});
  ListeReservations = NouvelleListe(OngletReservations, this);
  ListeReservations->SetBounds(8, 60, 836, 380);
  ListeReservations->SetAnchors({akLeft, akTop, akRight, akBottom});
  ListeReservations->SetLibelleCreationCourt(FrameConfigAdminWindows_RS_CreationReservation);
  ListeReservations->SetLibelleCreationLong(FrameConfigAdminWindows_RS_CreationReservation);
  ListeReservations->SurSuppression = [this](TComponent *) { ListeReservationsSurSuppression(); };
  // The client-drawn cells give the grid no text: without these captions no row could be dragged.
  ListeReservations->OnDragTitle = [this](TComponent *, int, int ARow) {
    // ARow counts the fixed rows, whereas the caption function expects an index into
    // FReservations.
    return ListeReservationsSurAccederInfoFantome(LigneDonnee(ListeReservations, ARow));
  };

  OngletLiaisons = new TTabSheet(this);
  OngletLiaisons->SetPageControl(Onglets);
  OngletLiaisons->SetCaption(FrameConfigAdminWindows_RS_OngletLiaisons);
  LabelExplicationLiaisons = NouveauLabel(
      OngletLiaisons, this, 8, 6, 836,
      LoadResString(FrameConfigAdminWindows_RS_ExplicationLiaisons) + QStringLiteral("\r\n") +
          LoadResString(FrameConfigAdminWindows_RS_Avertissement),
      true);
  LabelExplicationLiaisons->SetHeight(64);
  LabelExplicationLiaisons->SetAnchors({akLeft, akTop, akRight});
  // The two groups, each titled with a whole sentence, stand one above the other across the tab:
  // side by side, neither title had the width it needs.
  GroupBoxCreation = new TQvGroupBox(this);
  GroupBoxCreation->SetParent(OngletLiaisons);
  GroupBoxCreation->SetBounds(8, 74, 836, 136);
  GroupBoxCreation->SetAnchors({akLeft, akTop, akRight});
  GroupBoxCreation->SetCaption(FrameConfigAdminWindows_RS_GroupBoxCreation);
  LabelPortTcp =
      NouveauLabel(GroupBoxCreation, this, 10, 24, 110, FrameConfigAdminWindows_RS_PortTcp);
  EdPortTcp = new TQvNumericEdit(this);
  EdPortTcp->SetParent(GroupBoxCreation);
  EdPortTcp->SetBounds(124, 20, 70, 21);
  EdPortTcp->SetValueType(vtInteger);
  // The range of usable TCP ports: zero is excluded because a binding needs a definite port. The
  // initial 443 is the standard HTTPS port.
  EdPortTcp->SetMinValue(1);
  EdPortTcp->SetMaxValue(65535);
  EdPortTcp->SetValue(443);
  lbTypeLiaison =
      NouveauLabel(GroupBoxCreation, this, 10, 50, 110, FrameConfigAdminWindows_RS_TypeLiaison);
  cbHote = NouvelleCase(GroupBoxCreation, this, Rect(124, 48, 330, 66),
                        FrameConfigAdminWindows_RS_LiaisonHote);
  edHote = new TQvEdit(this);
  edHote->SetParent(GroupBoxCreation);
  edHote->SetBounds(334, 46, 176, 21);
  cbDefautIpV4 = NouvelleCase(GroupBoxCreation, this, Rect(124, 70, 510, 88),
                              FrameConfigAdminWindows_RS_DefautIpV4);
  cbDefautIpV6 = NouvelleCase(GroupBoxCreation, this, Rect(124, 90, 510, 108),
                              FrameConfigAdminWindows_RS_DefautIpV6);
  // One handler serves the three boxes, since the creation button depends on their combination and
  // not on the box just clicked.
  for (TQvCheckBox *c : {cbHote, cbDefautIpV4, cbDefautIpV6})
    c->OnClick = [this](TComponent *) { SurChangementTypesLiaisons(); };
  BtnCreerLiaisons = NouveauBouton(GroupBoxCreation, this, Rect(360, 108, 510, 131),
                                   FrameConfigAdminWindows_RS_CreerLesLiaisons);
  BtnCreerLiaisons->OnClick = [this](TComponent *) { BtnCreerLiaisonsClick(); };
  GroupBoxImport = new TQvGroupBox(this);
  GroupBoxImport->SetParent(OngletLiaisons);
  GroupBoxImport->SetBounds(8, 216, 836, 56);
  // The groups take the tab's width, the list the rest of the tab.
  GroupBoxImport->SetAnchors({akLeft, akTop, akRight});
  GroupBoxImport->SetCaption(FrameConfigAdminWindows_RS_GroupBoxImport);
  // One row: the explanation, then its button at the right.
  LabelImportCertificats =
      NouveauLabel(GroupBoxImport, this, 10, 26, 656, FrameConfigAdminWindows_RS_ImportCertificats);
  LabelImportCertificats->SetAnchors({akLeft, akTop, akRight});
  BtnAssistantImportCertificats = NouveauBouton(GroupBoxImport, this, Rect(676, 22, 826, 45),
                                                FrameConfigAdminWindows_RS_LancerAssistant);
  // Anchored without akLeft, the button keeps its width and follows the right edge while the label
  // beside it stretches; with akLeft it would grow over the label's room.
  BtnAssistantImportCertificats->SetAnchors({akTop, akRight});
  BtnAssistantImportCertificats->OnClick = [this](TComponent *) {
    BtnAssistantImportCertificatsClick();
  };
  ListeLiaisons = NouvelleListe(OngletLiaisons, this);
  // The heights add up on purpose: the groups end at 74 + 136 = 210 and 216 + 56 = 272, each
  // followed by a gap of six pixels, and the list ends at 278 + 162 = 440 like the reservations
  // list (60 + 380). Changing one height means moving what stands below it.
  ListeLiaisons->SetBounds(8, 278, 836, 162);
  ListeLiaisons->SetAnchors({akLeft, akTop, akRight, akBottom});
  ListeLiaisons->SurSuppression = [this](TComponent *) { ListeLiaisonsSurSuppression(); };
  ListeLiaisons->OnDragTitle = [this](TComponent *, int, int ARow) {
    return ListeLiaisonsSurAccederInfoFantome(LigneDonnee(ListeLiaisons, ARow));
  };

  OngletServices = new TTabSheet(this);
  OngletServices->SetPageControl(Onglets);
  OngletServices->SetCaption(FrameConfigAdminWindows_RS_OngletServices);
  LabelTitreListeServices =
      NouveauLabel(OngletServices, this, 8, 10, 400, FrameConfigAdminWindows_RS_TitreListeServices);
  QvbsSkinButtonRefresh = NouveauBouton(OngletServices, this, Rect(744, 4, 844, 27),
                                        FrameConfigAdminWindows_RS_Actualiser);
  QvbsSkinButtonRefresh->SetAnchors({akTop, akRight});
  QvbsSkinButtonRefresh->SetHint(FrameConfigAdminWindows_RS_HintActualiser);
  QvbsSkinButtonRefresh->SetShowHint(true);
  QvbsSkinButtonRefresh->OnClick = [this](TComponent *) { Actualiser(); };
  ListeServices = NouvelleListe(OngletServices, this);
  ListeServices->SetBounds(8, 32, 836, 300);
  ListeServices->SetAnchors({akLeft, akTop, akRight, akBottom});
  ListeServices->SetShowHint(true);
  // Several services can be selected together, so code that reads the selection must handle zero,
  // one or many rows.
  ListeServices->SetEdTOptions(TEdTOptions{AvecMultiSelec});
  ListeServices->SurSelection = [this](TComponent *) { ListeServicesSurSelection(); };
  ListeServices->SurAccederHint = [this](TComponent *, int AColonne, int ALigne, const QString &,
                                         int &) {
    return ListeServicesSurAccederHint(AColonne - 1, ALigne - 1);
  };
  QvSkinGroupBoxInfoService = new TQvGroupBox(this);
  QvSkinGroupBoxInfoService->SetParent(OngletServices);
  QvSkinGroupBoxInfoService->SetBounds(8, 338, 836, 104);
  QvSkinGroupBoxInfoService->SetAnchors({akLeft, akRight, akBottom});
  QvSkinGroupBoxInfoService->SetCaption(FrameConfigAdminWindows_RS_ProprietesService);
  QvSkinGroupBoxInfoService->OnResize = [this](TComponent *) {
    // Both texts stop 24 pixels short of the box's right edge.
    const int droite = QvSkinGroupBoxInfoService->GetWidth() - 24;
    // At the drawn width of 836 the limit is 812, and 812 - 104 gives the 708 pixels set at
    // creation. Below a box width of 128 the difference would be negative, hence the floor at
    // zero.
    EditExecutable->SetWidth(std::max(0, droite - EditExecutable->GetLeft()));
    LabelContenuDescription->SetWidth(std::max(0, droite - LabelContenuDescription->GetLeft()));
  };
  LabelDescription = NouveauLabel(QvSkinGroupBoxInfoService, this, 10, 24, 90,
                                  FrameConfigAdminWindows_RS_Description);
  LabelContenuDescription =
      NouveauLabel(QvSkinGroupBoxInfoService, this, 104, 24, 708, QString(), true);
  LabelContenuDescription->SetHeight(40);
  LabelExecutable = NouveauLabel(QvSkinGroupBoxInfoService, this, 10, 72, 90,
                                 FrameConfigAdminWindows_RS_Executable);
  EditExecutable = new TQvEdit(this);
  EditExecutable->SetParent(QvSkinGroupBoxInfoService);
  EditExecutable->SetBounds(104, 68, 708, 21);
  EditExecutable->SetReadOnly(true);
  EditExecutable->SetEnabled(false);

  BtnFermer =
      NouveauBouton(this, this, Rect(764, 488, 864, 512), FrameConfigAdminWindows_RS_Fermer);
  BtnFermer->SetAnchors({akRight, akBottom});
  // The close is posted, not called: the click handler returns before the form starts its close
  // query, so the button is not destroyed while its own handler runs. The message takes the same
  // path as the window's close box. Without a parent form the click does nothing.
  BtnFermer->OnClick = [this](TComponent *) {
    if (TWinControl *fiche = GetParentForm(this)) PostMessage(fiche->GetHandle(), WM_CLOSE, 0, 0);
  };
  CreerActionsServices();
  // A provisional choice, since the visible tabs are known only when ExecuterConfiguration reads
  // the parameter.
  Onglets->SetActivePage(OngletReservations);
}

// Combines what the system supports with what the process may do. It runs once, from the
// constructor, so neither an elevation nor a protocol change is picked up later.
void TFrameConfigAdminWindows::AppliquerDroits() {
  const TAdminConfigHttp &h = *FAdminHttp;
  // A binding for a host name relies on SNI, so the box and its text field need both the system's
  // support and the elevated process.
  cbHote->SetEnabled(h.GetSupporteSni() && FAdministrateur);
  edHote->SetEnabled(h.GetSupporteSni() && FAdministrateur);
  // Checked from the protocol alone and enabled from the protocol and the rights: a user who may
  // only consult still sees which protocols are active, in a greyed box.
  cbDefautIpV4->SetChecked(h.GetIpV4Actif());
  cbDefautIpV4->SetEnabled(h.GetIpV4Actif() && FAdministrateur);
  cbDefautIpV6->SetChecked(h.GetIpV6Actif());
  cbDefautIpV6->SetEnabled(h.GetIpV6Actif() && FAdministrateur);
  // At least one kind of binding must be possible. With SNI unsupported and only IP v4 active, for
  // example, an administrator still gets the button.
  BtnCreerLiaisons->SetEnabled(FAdministrateur &&
                               (h.GetSupporteSni() || h.GetIpV4Actif() || h.GetIpV6Actif()));
  if (FAdministrateur) {
    ListeReservations->SetEdTOptions(TEdTOptions{AvecCreation, AvecSuppression, AvecModification});
    // The title row and the creation row that AvecCreation calls for. The first reservation
    // therefore stands on row 2 here, and on row 1 without elevation.
    ListeReservations->SetFixedRows(2);
    ListeLiaisons->SetEdTOptions(TEdTOptions{AvecSuppression, AvecModification});
  } else {
    ListeReservations->SetEdTOptions(TEdTOptions{});
    ListeReservations->SetFixedRows(1);
    ListeReservations->SurCreation = nullptr;
    BtnAssistantImportCertificats->SetEnabled(false);
    EdPortTcp->SetEnabled(false);
    // Modification stays allowed without elevation because editing the certificate column only
    // displays the certificate; deletion is what is withheld.
    ListeLiaisons->SetEdTOptions(TEdTOptions{AvecModification});
  }
  // The button's caption follows the boxes checked by default.
  SurChangementTypesLiaisons();
  // The handler just called may have changed the button's state. Its decision is kept and the
  // rights are imposed again on top, so this line can switch the button off but never on.
  BtnCreerLiaisons->SetEnabled(BtnCreerLiaisons->GetEnabled() && FAdministrateur);
}

// Columns appear in the order they are registered, and the count given to SetColCount must match
// the number registered: two, three and four. Adding a column type means changing both the loop
// and the count.
void TFrameConfigAdminWindows::CreerColonnes() {
  auto inscrire = [](TQvSkinListe *AListe, TQvInfoColonneClientGraphique *AColonne) {
    AListe->GetGrille()->Colonnes().InscrireColonne(AColonne);
  };
  for (auto t : {TInfoColonneReservation::crPrefixeUrl, TInfoColonneReservation::crSddl})
    inscrire(ListeReservations, new TInfoColonneReservation(this, t));
  ListeReservations->SetColCount(2);
  for (auto t : {TInfoColonneLiaison::crHote, TInfoColonneLiaison::crPortTcp,
                 TInfoColonneLiaison::crCertificat})
    inscrire(ListeLiaisons, new TInfoColonneLiaison(this, t));
  ListeLiaisons->SetColCount(3);
  for (auto t : {TInfoColonneService::crTitre, TInfoColonneService::crVersion,
                 TInfoColonneService::crEtat, TInfoColonneService::crModeDeDemarrage})
    inscrire(ListeServices, new TInfoColonneService(this, t));
  ListeServices->SetColCount(4);
}

void TFrameConfigAdminWindows::QvSkinFramePostResize() {
  Disposer();
}

void TFrameConfigAdminWindows::Disposer() {
  // The columns share the list's width by what their cells hold: left at their first 100 pixels
  // a prefix and its rights were cut in a list eight times as wide.
  for (TQvSkinListe *l : {ListeReservations, ListeLiaisons, ListeServices}) {
    // The list is realigned before the widths are shared out, so that they are computed for the
    // room it has now. Both the room and the cells' contents matter, hence the calls after a
    // reload as well as on a resize.
    l->Realigner();
    l->AjusterLargeursColonnes();
  }
}

// With two fixed rows, row 2 gives index 0 and row 1, the creation row, gives -1. A negative
// result therefore means a row that carries no data, and the index functions can receive it.
int TFrameConfigAdminWindows::LigneDonnee(const TQvSkinListe *AListe, int ARow) const {
  return ARow - AListe->GetFixedRows();
}

// ---- Pending message ----

void TFrameConfigAdminWindows::PosterMessage(const QString &ATexte, Byte AGenre) {
  // An empty text is the sign that nothing is pending, so a caller must pass a real text: an empty
  // one would be posted and then show nothing.
  if (FMessageEnAttente.isEmpty()) {
    FMessageEnAttente = ATexte;
    FGenreMessageEnAttente = AGenre;
    // Posted once for each pending message. It waits in the thread's queue until the message loop
    // runs, so no box opens in the middle of Configurer, before the host form is on screen.
    PostMessage(GetHandle(), WM_MESSAGE_EN_ATTENTE_CONFIG_ADMIN, 0, 0);
    return;
  }
  // A failure is never hidden behind a success told before it: it comes first, and the success
  // after it.
  if (AGenre == GenreMessageErreur && FGenreMessageEnAttente != GenreMessageErreur) {
    // Example: the folder's rights succeed, then the reservation fails. The failure becomes the
    // pending message and the folder's success is kept to follow it. In the other combinations, an
    // information after an information or anything after a failure, the newcomer is dropped. The
    // comparison avoids showing the same text twice.
    if (ATexte != FMessageEnAttente) FInformationApresErreur = FMessageEnAttente;
    FMessageEnAttente = ATexte;
    FGenreMessageEnAttente = AGenre;
  }
}

void TFrameConfigAdminWindows::AfficherMessageEnAttente() {
  const QString texte = FMessageEnAttente;
  const Byte genre = FGenreMessageEnAttente;
  const QString ensuite = FInformationApresErreur;
  if (texte.isEmpty()) return;
  // Cleared first: the box turns the main loop, and a message posted meanwhile is a new one.
  FMessageEnAttente.clear();
  FInformationApresErreur.clear();
  if (genre == GenreMessageErreur)
    MessageSimpleErreur(texte, QString());
  else
    MessageSimpleInformation(texte);
  // Read from the local copy, as the member was emptied and may have been filled again while the
  // first box was open.
  if (!ensuite.isEmpty()) MessageSimpleInformation(ensuite);
}

void TFrameConfigAdminWindows::WndProc(TMessage &Message) {
  // The number, 0x0400 + 100 = 1124, lies in the WM_USER range reserved for a window class's own
  // messages. It is consumed here; everything else must reach the inherited procedure.
  if (Message.Msg == WM_MESSAGE_EN_ATTENTE_CONFIG_ADMIN) {
    AfficherMessageEnAttente();
    return;
  }
  TQvSkinFrame::WndProc(Message);
}

// ---- Reloading ----

void TFrameConfigAdminWindows::ChargerHttp() {
  // When the HTTP tabs are not wanted the system is not queried, and the three tables are emptied
  // together so that the lists below drop their old rows.
  if (FParam.Affichages.Contains(cawServeurHttp)) {
    FReservations = FAdminHttp->ListerReservationsUrl();
    // Sorted before the rights are put into text: FDroitsReservations is matched to FReservations
    // by index, and a later sort would show each prefix with the rights of another.
    TAdminConfigHttp::TrierListeReservationsUrl(FReservations);
    FDroitsReservations = TAdminConfigHttp::DroitsEnClair(
        FReservations, OptionsCommunProduits().serveurhttp.SddlListeReservationsUrl);
    FLiaisons = FAdminHttp->ListerLiaisonsCertificats();
  } else {
    FReservations.clear();
    FDroitsReservations.clear();
    FLiaisons.clear();
  }
  // One update batch per list: outside one, each row's height lays the whole list out again.
  const bool lotReservations = ListeReservations->BeginUpdate();
  // The answer tells whether this call opened the batch. EndUpdate is called only in that case,
  // which leaves a batch opened by a caller under that caller's control.
  const bool lotLiaisons = ListeLiaisons->BeginUpdate();
  ListeReservations->SetNbLignes(int(FReservations.size()), 0, 0);
  ListeLiaisons->SetNbLignes(int(FLiaisons.size()), 0, 0);
  const int hauteur = ListeReservations->GetDefaultRowHeight();
  const int premiere = ListeReservations->GetFixedRows();
  TVelmoListe *grille = ListeReservations->GetGrille();
  for (int i = 0; i < int(FReservations.size()); ++i) {
    // One text line more than there are line breaks: rights holding two breaks take three lines,
    // so with a row height of 20 the row becomes 60. A reservation without a matching entry in the
    // rights gets a single line.
    const int lignes = i < FDroitsReservations.size()
                           ? int(FDroitsReservations[i].count(QStringLiteral("\r\n"))) + 1
                           : 1;
    // Data rows start after the fixed ones, so reservation 0 is row 2 for an administrator. The
    // test avoids setting a height that is already right, while still bringing back to one line a
    // row that was taller before the reload.
    if (grille->HauteurLigneBrute(premiere + i) != hauteur * lignes)
      ListeReservations->SetRowHeight(premiere + i, hauteur * lignes);
  }
  if (lotLiaisons) ListeLiaisons->EndUpdate();
  if (lotReservations) ListeReservations->EndUpdate();
}

void TFrameConfigAdminWindows::ChargerServices() {
  // The selection is remembered by service identifier, because positions can shift when a service
  // appears or disappears. It must be read before FServices is replaced, since the selected lines
  // refer to the old table.
  QStringList selectionnes;
  for (const TypeInfosServiceNT &s : ServicesSelectionnes()) selectionnes << s.Ident;
  FServices = TServiceControlManager::ListerServicesVelmo(QString(), QString());
  const bool lot = ListeServices->BeginUpdate();
  // Cleared before the number of rows changes, so that no old line number survives into the new
  // list.
  ListeServices->ViderSelection();
  ListeServices->SetNbLignes(int(FServices.size()), 0, 0);
  for (int i = 0; i < int(FServices.size()); ++i)
    if (selectionnes.contains(FServices[size_t(i)].Ident))
      ListeServices->AjouterLigneSelection(uint32_t(i + 1));
  if (lot) ListeServices->EndUpdate();
  // Called directly and after the batch: the properties box must describe the freshly read
  // services even when the same lines are selected as before.
  ListeServicesSurSelection();
}

// Both loads come before the layout, which measures the cells' contents. An exception in the first
// load leaves the services and the layout as they were.
void TFrameConfigAdminWindows::Actualiser() {
  ChargerHttp();
  ChargerServices();
  Disposer();
}

bool TFrameConfigAdminWindows::TraiterTouche(Word AKey, TShiftState) {
  // False leaves the key to the host form. The shift state is ignored, so Ctrl+F5 reloads as well.
  if (AKey != ToucheF5) return false;
  Actualiser();
  return true;
}

// ---- The parameter's run ----

bool TFrameConfigAdminWindows::Configurer(const TypeParamConfigAdminWindows &AParam,
                                          const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                          const ComPtr<IAttente> &AAttente) {
  try {
    // Stored first, because the loading and every step of the run read FParam rather than an
    // argument.
    FParam = AParam;
    FConfigHttp = AConfigHttp;
    FAttente = AAttente;
    ExecuterConfiguration();
  } catch (const Exception &e) {
    // A failure ends the run where it occurred: the steps before it remain done, the later ones
    // are skipped, and Configurer goes on to decide what can be shown.
    PosterMessage(e.Message(), GenreMessageErreur);
  }
  if (FParam.Affichages.Contains(cawServeurHttp) &&
      (FAdminHttp->GetSansSupportHttpApi() || FAdminHttp->GetAccesRefuse())) {
    // Missing support is tested first, as it makes the question of rights pointless. If the run
    // already left a message pending, this information is dropped, but the tabs are hidden all the
    // same.
    PosterMessage(FAdminHttp->GetSansSupportHttpApi()
                      ? LoadResString(FrameConfigAdminWindows_RS_HttpApiIndisponible)
                      : LoadResString(FrameConfigAdminWindows_RS_AdministrateurReservations),
                  GenreMessageInformation);
    MasquerOngletsHttp(true);
  }
  // Evaluated after the HTTP tabs may have been hidden: when no tab is left there is nothing to
  // consult, so the notice is not posted.
  if (!FAdministrateur && !FParam.Affichages.Empty())
    PosterMessage(FrameConfigAdminWindows_RS_ConsultationSeule, GenreMessageInformation);
  // Example: a parameter asking only for the HTTP tabs, on a system that refuses access, ends with
  // an empty set and returns false; with the services asked for too, it returns true.
  return !FParam.Affichages.Empty();
}

void TFrameConfigAdminWindows::MasquerOngletsHttp(bool AMasquer) {
  // The set is changed before ChargerHttp, which tests it: hiding empties both lists, showing
  // fills them. It also changes Configurer's answer.
  if (AMasquer)
    FParam.Affichages.Exclude(cawServeurHttp);
  else
    FParam.Affichages.Include(cawServeurHttp);
  OngletReservations->SetTabVisible(!AMasquer);
  OngletLiaisons->SetTabVisible(!AMasquer);
  ChargerHttp();
  Disposer();
}

void TFrameConfigAdminWindows::ExecuterConfiguration() {
  const bool http = FParam.Affichages.Contains(cawServeurHttp);
  OngletReservations->SetTabVisible(http);
  OngletLiaisons->SetTabVisible(http);
  OngletServices->SetTabVisible(FParam.Affichages.Contains(cawServices));
  // The first visible tab is opened. When none is visible the active page is left alone.
  for (int i = 0; i < Onglets->GetPageCount(); ++i)
    if (Onglets->GetPages(i)->GetTabVisible()) {
      Onglets->SetActivePage(Onglets->GetPages(i));
      break;
    }
  // The lists are filled before the steps that follow, so that ConfigurerReservation can select an
  // existing prefix in them.
  Actualiser();
  if (FAdministrateur && FParam.Affichages.Contains(cawServices))
    TUtilAffichageListeActions::ConstruireMenu(ActionListServices, MenuServices->GetItems(), true);

  QString explication = FrameConfigAdminWindows_RS_ExplicationReservations;
  if (!FParam.FiltreReservations.isEmpty())
    explication +=
        u' ' + Format(FrameConfigAdminWindows_RS_FiltreReservations_S, FParam.FiltreReservations);
  LabelExplicationReservations->SetCaption(explication + QStringLiteral("\r\n") +
                                           LoadResString(FrameConfigAdminWindows_RS_Avertissement));

  // The steps run in a fixed order: folder, system configuration, reservation, host, service. Each
  // can throw and so cancel those after it. Without elevation the folder is passed over without an
  // exception, and the consultation notice of Configurer speaks for it.
  if (FAdministrateur && !FParam.DossierConfig.isEmpty()) ConfigurerDossier();
  if (FParam.ChangerConfigHttpSysteme && FConfigHttp) {
    // The computer's default proxy serves every user: only the elevated tool may change it.
    if (!FAdministrateur)
      throw Exception(LoadResString(FrameConfigAdminWindows_RS_ConsultationSeule));
    FConfigHttp->CopierConfigVelmoVersConfigSysteme();
  }
  // Not limited to administrators: without elevation a prefix that is already reserved can still
  // be found and selected.
  if (!FParam.UrlAReserver.isEmpty()) ConfigurerReservation();
  if (FAdministrateur && FAdminHttp->GetSupporteSni() &&
      !FParam.HotePourLiaisonSni.trimmed().isEmpty()) {
    edHote->SetText(FParam.HotePourLiaisonSni.trimmed().toLower());
    cbHote->SetChecked(true);
    // Called directly so that the button follows the new host even if the box was already checked.
    SurChangementTypesLiaisons();
  }
  if (FAdministrateur && FParam.ServiceWindows.Action != GASW_Aucune) ExecuterOperationService();
}

void TFrameConfigAdminWindows::ConfigurerDossier() {
  const QString dossier = FParam.DossierConfig;
  // A folder that cannot be made is reported by the rights change that follows.
  QDir().mkpath(dossier);
  // Zero means success; other values are treated as system error codes, from which the message
  // takes both the number and the text.
  const uint32_t code = DonnerAccesUtilisateursDossier(dossier, true);
  if (code != 0)
    throw Exception(Format(FrameConfigAdminWindows_RS_EchecDroitsDossier_SDS, dossier, code,
                           SysErrorMessage(code)));
  PosterMessage(Format(FrameConfigAdminWindows_RS_DroitsDossierModifies_S, dossier),
                GenreMessageInformation);
}

void TFrameConfigAdminWindows::ConfigurerReservation() {
  const QString prefixe = FParam.UrlAReserver;
  // These two tests come before the search for the prefix, whose answer means nothing if the
  // reservations cannot be read.
  if (FAdminHttp->GetSansSupportHttpApi())
    throw Exception(LoadResString(FrameConfigAdminWindows_RS_HttpApiIndisponible));
  if (FAdminHttp->GetAccesRefuse())
    throw Exception(LoadResString(FrameConfigAdminWindows_RS_AdministrateurRequis));
  if (FAdminHttp->PrefixeUrlDejaReserve(prefixe)) {
    SelectionnerReservation(prefixe);
    // Without elevation nothing is said here: the first information posted wins, and this one
    // would take the place of the consultation notice that Configurer posts afterwards.
    if (FAdministrateur)
      PosterMessage(Format(FrameConfigAdminWindows_RS_PrefixeDejaReserve_S, prefixe),
                    GenreMessageInformation);
    return;
  }
  if (!FAdministrateur)
    throw Exception(LoadResString(FrameConfigAdminWindows_RS_ConsultationSeule));
  try {
    try {
      // The SDDL string allows generic execute to the built-in Users group, which for a URL
      // reservation is the right to listen on the prefix. A server running under an ordinary
      // account can then use it.
      FAdminHttp->CreerReservation(
          TypeReservationUrl::Create(prefixe, QStringLiteral("D:(A;;GX;;;BU)")));
    } catch (...) {
      // The list is reloaded even after a failure, so that it shows what the computer holds. This
      // inner handler takes every exception, while the outer one deals with those that can be told
      // to the user.
      ChargerHttp();
      throw;
    }
  } catch (const Exception &) {
    // The failure is worth seeing: the reservations come into view before it is told.
    if (!FParam.Affichages.Contains(cawServeurHttp)) MasquerOngletsHttp(false);
    // Passed on to Configurer, which turns it into the pending error. As the HTTP tabs were added
    // to the set, Configurer then returns true even if the parameter asked for no tab.
    throw;
  }
  ChargerHttp();
  // Selected after the reload, since the new row does not exist before it.
  SelectionnerReservation(prefixe);
  PosterMessage(Format(FrameConfigAdminWindows_RS_PrefixeReserve_S, prefixe),
                GenreMessageInformation);
}

// ---- Closing ----

bool TFrameConfigAdminWindows::PeutFermer() {
  // Only an administrator who came to reserve a prefix can be held back; in other cases the window
  // closes without a question.
  if (!FAdministrateur || FParam.UrlAReserver.isEmpty()) return true;
  TypeReservationUrl r = TypeReservationUrl::Create(FParam.UrlAReserver, QString());
  if (!r.PrefixeUrlDecompose.Https || !FAdminHttp->PrefixeUrlDejaReserve(FParam.UrlAReserver))
    return true;
  const Word port = r.PrefixeUrlDecompose.PortTcp;
  try {
    // Reports a problem by throwing, and the exception's text becomes the first part of the
    // question. A normal return means that the window may close.
    FAdminHttp->VerifierLiaisonsCertificatsAveclePort(port);
    return true;
  } catch (const Exception &e) {
    if (MessageSimpleConfirmation(e.Message() + QStringLiteral("\r\n") +
                                      LoadResString(FrameConfigAdminWindows_RS_FermerMalgreTout),
                                  QString()) == ResultatMessageOui)
      return true;
  }
  // Reached when the user does not answer yes: the port is filled in and the bindings tab opened,
  // so that the binding can be created at once. With the prefix above, the field would show 8443.
  EdPortTcp->SetValue(port);
  Onglets->SetActivePage(OngletLiaisons);
  return false;
}
