/*
 * Shows the state of the update service and lets the user edit the update client's options, each
 * change being written at once, without a confirm button. The constructor builds the controls of
 * two presentations, a complete one and a simple one, and the keys held at that moment decide
 * between them. Initialiser must then be given the client: it reads state, options and target
 * version, chooses what is visible and stacks it. Later clicks read the controls back into one
 * options record and send it whole. Starting the service runs Initialiser again, and a DPI change
 * only repeats the layout.
 */
#include "admin/maj/FrameConfigMaj.h"

#include <cmath>
#include <memory>
#include <vector>

#include "admin/configwindows/DemandesServicesWindows.h"
#include "admin/journal/FrameJournalDesEvenements.h"
#include "admin/services/ServiceControlManager.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvCheckBoxGroupBox.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/Times.h"
#include "listgrid/saisie/SaisieDuree.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Couleurs.h"

RESOURCESTRING(FrameConfigMaj_RS_ServiceArrete, u"Le service de mise à jour est arrêté.");
RESOURCESTRING(FrameConfigMaj_RS_DemarrerService, u"Démarrer le service de mise à jour");
RESOURCESTRING(FrameConfigMaj_RS_Connecte_S, u"%s est connecté au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_ConnecteSansInternet_S,
               u"%s est connecté au service de mise à jour, mais ce dernier ne parvient pas à "
               u"accéder à internet.");
RESOURCESTRING(FrameConfigMaj_RS_NonConnecte_S,
               u"%s ne parvient pas à accéder au service de mise à jour.");
RESOURCESTRING(FrameConfigMaj_RS_MajDemarrage_S, u"Mettre à jour à chaque démarrage de %s");
RESOURCESTRING(FrameConfigMaj_RS_MajConnexion, u"Mettre à jour à chaque connexion");
RESOURCESTRING(FrameConfigMaj_RS_VersionPlusRecente_S,
               u"Il existe une mise à jour plus récente : %s, nous vous recommandons de "
               u"l'installer.");

namespace {

RESOURCESTRING(FrameConfigMaj_RS_MajAutomatique, u"Activer la mise à jour automatique");
RESOURCESTRING(FrameConfigMaj_RS_HeureFixe, u"Mettre à jour silencieusement à heure fixe");
RESOURCESTRING(FrameConfigMaj_RS_DesQuePossible, u"Mettre à jour silencieusement dès que possible");
RESOURCESTRING(FrameConfigMaj_RS_Rechercher, u"Rechercher les mises à jour maintenant");
RESOURCESTRING(FrameConfigMaj_RS_Journal, u"Voir le journal du service de mise à jour");

constexpr int MinutesParJour = 1440;
constexpr int EcartHeure = 5;
const TColor Orange = TColor(RGB(255, 165, 0));

// Reads the keyboard as it is at the call: Ctrl and Shift down, Alt up. The constructor uses it to
// choose the complete presentation, and the log button uses it again, independently, to drop the
// category filter.
bool SeulsCtrlEtMajEnfoncesConfigMaj() {
  const TShiftState s = KeyboardStateToShiftState();
  return s.Contains(ssCtrl) && s.Contains(ssShift) && !s.Contains(ssAlt);
}

template <class T>
T *Nouveau(TWinControl *AParent, TComponent *AOwner, const TRect &ARect,
           const QString &ATexte = QString()) {
  auto *c = new T(AOwner);
  c->SetParent(AParent);
  c->SetBoundsRect(ARect);
  if (!ATexte.isEmpty()) c->SetCaption(ATexte);
  return c;
}

// A line of text as wide as the frame, its height following its text: wrapped before it is
// placed, the label keeps the width it is given (sized to its empty text first, it would keep
// the width of a blank).
TQvLabel *LigneRepliee(TQvSkinFrame *AFrame, const TRect &ARect) {
  auto *l = new TQvLabel(AFrame);
  l->SetParent(AFrame);
  l->SetWordWrap(true);
  l->SetBoundsRect(ARect);
  return l;
}

// The version as four numbers, the missing ones 0 (26.2 gives 26.2.0.0).
QString QuatreNombres(const TypeVersion &AVersion) {
  QStringList numeros;
  // Exactly four numbers come out: a fifth one would be left out of the text.
  for (size_t i = 0; i < 4; ++i)
    numeros << QString::number(i < AVersion.Numeros.size() ? AVersion.Numeros[i] : 0);
  return numeros.join(u'.');
}

// Fetches an optional service: the pointer starts null and the lookup's result is ignored, so the
// log viewer is opened whether or not the service was found.
template <class I>
ComPtr<I> Service() {
  ComPtr<I> s;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(s);
  return s;
}

}  // namespace

TFrameConfigMaj::TFrameConfigMaj(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  // Read once: releasing the keys later does not change the presentation of this frame.
  FComplet = SeulsCtrlEtMajEnfoncesConfigMaj();
  CreerControles();
}

// Creates the controls of both presentations; AfficherOptions later shows those that apply. The
// rectangles are starting places at 96 DPI, and some overlap, such as the group box and the
// fixed-hour panel, both at 50. They are never shown together, and Disposer restacks whatever is
// visible.
void TFrameConfigMaj::CreerControles() {
  SetBounds(0, 0, 480, 240);
  LabelConnecte = LigneRepliee(this, Rect(8, 8, 472, 25));
  hlAction = Nouveau<TQvLabel>(this, this, Rect(8, 28, 472, 45));
  hlAction->SetLblStyle(lHyperText);
  hlAction->SetVisible(false);
  hlAction->OnClick = [this](TComponent *) { DemarrerService(); };

  gbMajAutomatique = Nouveau<TQvCheckBoxGroupBox>(this, this, Rect(8, 50, 472, 116));
  gbMajAutomatique->SetCaption(FrameConfigMaj_RS_MajAutomatique);
  gbMajAutomatique->SetOnCBClick([this](TComponent *) { OptionModifiee(); });
  rbMajHeureFixe = Nouveau<TQvRadioButton>(gbMajAutomatique, this, Rect(12, 22, 300, 40),
                                           FrameConfigMaj_RS_HeureFixe);
  rbMajDesQuePossible = Nouveau<TQvRadioButton>(gbMajAutomatique, this, Rect(12, 42, 300, 60),
                                                FrameConfigMaj_RS_DesQuePossible);
  PanelMajHeureFixe = Nouveau<TQvSkinPanel>(this, this, Rect(8, 50, 472, 72));
  cbMajHeureFixe = Nouveau<TQvCheckBox>(PanelMajHeureFixe, this, Rect(0, 2, 300, 20),
                                        FrameConfigMaj_RS_HeureFixe);
  // Alone in the simple presentation, the box says what it turns on.
  cbMajDesQuePossible =
      Nouveau<TQvCheckBox>(this, this, Rect(8, 76, 472, 94), FrameConfigMaj_RS_MajAutomatique);
  cbMajDemarrage = Nouveau<TQvCheckBox>(this, this, Rect(8, 120, 472, 138));
  // These boxes share one handler with the group box's own check box, so a click on one of them
  // rewrites the full set of options.
  for (TControl *c : std::vector<TControl *>{rbMajHeureFixe, rbMajDesQuePossible, cbMajHeureFixe,
                                             cbMajDesQuePossible, cbMajDemarrage})
    c->OnClick = [this](TComponent *) { OptionModifiee(); };

  PanelBoutons = Nouveau<TQvSkinPanel>(this, this, Rect(8, 144, 472, 176));
  btnRechercherMaj =
      Nouveau<TQvButton>(PanelBoutons, this, Rect(0, 4, 230, 28), FrameConfigMaj_RS_Rechercher);
  btnRechercherMaj->OnClick = [this](TComponent *) { BtnRechercherMajClick(); };
  btnJournal =
      Nouveau<TQvButton>(PanelBoutons, this, Rect(236, 4, 464, 28), FrameConfigMaj_RS_Journal);
  btnJournal->OnClick = [this](TComponent *) { BtnJournalClick(); };
  LabelMeilleureVersion = LigneRepliee(this, Rect(8, 180, 472, 197));
  LabelMeilleureVersion->GetFont()->SetColor(clRed);
  // The hour starts in the simple presentation's panel; Disposer moves it into the group box for
  // the complete one.
  edHeureMaj = Nouveau<TQvPanelEdit>(PanelMajHeureFixe, this, Rect(310, 0, 370, 21));
  edHeureMaj->OnClick = [this](TComponent *) { EditerHeure(); };
}

// Can be called again on the same frame, as DemarrerService does, so the link is hidden and the
// buttons enabled before the state is judged. AClient must not be null: it is used at once. The
// wait comes before EstPretAServir is asked, so that a client still connecting is not shown as
// unreachable straight away.
void TFrameConfigMaj::Initialiser(const ComPtr<IClientSvcMaj> &AClient) {
  FClient = AClient;
  ComPtr<IInformationApplication> information;
  FClient->GetInformationApplication(information);
  FNomApplication = information ? information->GetNomApplication() : QString();
  FClient->AttendrePretAServir();
  hlAction->SetVisible(false);
  btnRechercherMaj->SetEnabled(true);
  btnJournal->SetEnabled(true);

  TypeInfosServiceNT service;
  // The service manager is asked first, since a stopped service is a cause the user can act on:
  // state 1 shows the link that starts it. When the query fails or gives another state, the
  // client's own view of the connection decides.
  if (TServiceControlManager::GetInfosServiceNT(QString::fromUtf16(NomServiceMaj), service) &&
      service.Etat == 1) {
    LabelConnecte->GetFont()->SetColor(clRed);
    LabelConnecte->SetCaption(FrameConfigMaj_RS_ServiceArrete);
    LabelConnecte->SetVisible(true);
    hlAction->SetCaption(FrameConfigMaj_RS_DemarrerService);
    hlAction->SetVisible(true);
  } else {
    QString texte;
    // The cases go from worst to best. Unreachable disables both buttons, as they work through the
    // client; no internet access only changes the message. A working connection is confirmed in
    // the complete presentation only: in the simple one the text stays empty and the label is
    // hidden.
    if (!FClient->EstPretAServir()) {
      texte = Format(FrameConfigMaj_RS_NonConnecte_S, FNomApplication);
      LabelConnecte->GetFont()->SetColor(clRed);
      btnRechercherMaj->SetEnabled(false);
      btnJournal->SetEnabled(false);
    } else if (!FClient->ServiceTelechargementAccessible()) {
      texte = Format(FrameConfigMaj_RS_ConnecteSansInternet_S, FNomApplication);
      LabelConnecte->GetFont()->SetColor(Orange);
    } else if (FComplet) {
      texte = Format(FrameConfigMaj_RS_Connecte_S, FNomApplication);
      LabelConnecte->GetFont()->SetColor(clGreen);
    }
    LabelConnecte->SetCaption(texte);
    LabelConnecte->SetVisible(!texte.isEmpty());
  }

  TypeParamClientSvcMajV1 options;
  FClient->GetParametres(options);
  // Must come before the search button is decided below, because it sets FDerniereVersion.
  AfficherOptions(options);

  TypeVersion meilleure;
  FClient->GetVersionCible(meilleure);
  // The search button goes away when the options lack osmDerniereVersion and the target version
  // equals a default-built one.
  const bool sansRecherche = !FDerniereVersion && meilleure == TypeVersion();
  btnRechercherMaj->SetVisible(!sansRecherche);
  // The log button takes the hidden button's place, or else its own column, 236 pixels at 96 DPI.
  // At 144 DPI that is 236 * 144 / 96 = 354.
  btnJournal->SetLeft(sansRecherche ? btnRechercherMaj->GetLeft()
                                    : MulDiv(236, GetCurrentPPI(), USER_DEFAULT_SCREEN_DPI));
  AfficherMeilleureVersion();
  // Last, since it needs the final texts and visibilities: hidden controls take no room and
  // wrapped lines have the height of their text.
  Disposer();
}

// Loads the controls from the options. The complete presentation shows the group box; the simple
// one shows either the fixed-hour panel or the "as soon as possible" box, depending on
// osmMajHeureFixe. The controls of the hidden presentation are filled as well.
void TFrameConfigMaj::AfficherOptions(const TypeParamClientSvcMajV1 &AOptions) {
  // While this is set, OptionModifiee returns at once. Otherwise a click event raised by
  // SetChecked would write back options read from half-filled controls.
  FAffichage = true;
  FHeureFixe = AOptions.Options.Contains(osmMajHeureFixe);
  FDerniereVersion = AOptions.Options.Contains(osmDerniereVersion);
  const bool automatique = AOptions.Options.Contains(osmMajAutomatique);
  gbMajAutomatique->SetVisible(FComplet);
  PanelMajHeureFixe->SetVisible(FHeureFixe && !FComplet);
  cbMajDesQuePossible->SetVisible(!FHeureFixe && !FComplet);
  cbMajDemarrage->SetVisible(FComplet || (FHeureFixe && FDerniereVersion));
  gbMajAutomatique->SetCBCheckedSansEvenement(automatique);
  cbMajHeureFixe->SetChecked(automatique);
  cbMajDesQuePossible->SetChecked(automatique);
  rbMajHeureFixe->SetChecked(FHeureFixe);
  rbMajDesQuePossible->SetChecked(!FHeureFixe);
  cbMajDemarrage->SetCaption(FDerniereVersion
                                 ? Format(FrameConfigMaj_RS_MajDemarrage_S, FNomApplication)
                                 : LoadResString(FrameConfigMaj_RS_MajConnexion));
  cbMajDemarrage->SetChecked(AOptions.MajDemarrage);
  FHeureMaj = AOptions.HeureMaj;
  // The hour is kept in minutes since midnight and formatted as a fraction of a day: 150 gives 150
  // / 1440, about 0.104, which is 02:30.
  edHeureMaj->SetCaption(TCustomTime::FormatHeure(double(FHeureMaj) / MinutesParJour));
  AppliquerActivations();
  FAffichage = false;
}

// Greys out what depends on the automatic update box. The simple presentation without a fixed hour
// needs nothing here, because the hour then sits in a hidden panel.
void TFrameConfigMaj::AppliquerActivations() {
  if (FComplet) {
    const bool actif = gbMajAutomatique->GetCBChecked();
    rbMajHeureFixe->SetEnabled(actif);
    rbMajDesQuePossible->SetEnabled(actif);
    edHeureMaj->SetEnabled(actif && rbMajHeureFixe->GetChecked());
  } else if (FHeureFixe) {
    edHeureMaj->SetEnabled(cbMajHeureFixe->GetChecked());
  }
}

// Reverse of AfficherOptions: builds a full options record from the presentation in use. In the
// simple one the fixed-hour choice cannot be edited, so it comes from FHeureFixe as loaded; in the
// complete one it comes from the radio button.
TypeParamClientSvcMajV1 TFrameConfigMaj::LireOptions() const {
  TypeParamClientSvcMajV1 p;
  bool automatique = false;
  bool heureFixe = false;
  if (FComplet) {
    automatique = gbMajAutomatique->GetCBChecked();
    heureFixe = rbMajHeureFixe->GetChecked();
  } else if (FHeureFixe) {
    automatique = cbMajHeureFixe->GetChecked();
    heureFixe = true;
  } else {
    automatique = cbMajDesQuePossible->GetChecked();
  }
  if (automatique) p.Options.Include(osmMajAutomatique);
  if (heureFixe) p.Options.Include(osmMajHeureFixe);
  // Not editable in this frame: the loaded value is sent back so that saving another option does
  // not clear it.
  if (FDerniereVersion) p.Options.Include(osmDerniereVersion);
  p.HeureMaj = FHeureMaj;
  // Read even when the box is hidden, where it still holds the loaded value, so that value
  // survives the write.
  p.MajDemarrage = cbMajDemarrage->GetChecked();
  return p;
}

void TFrameConfigMaj::OptionModifiee() {
  // Ignores clicks caused by loading the controls, and those made before Initialiser has supplied
  // a client.
  if (FAffichage || !FClient) return;
  AppliquerActivations();
  EcrireOptions();
}

void TFrameConfigMaj::EcrireOptions() {
  FClient->SetParametres(LireOptions());
}

// Runs when the hour is clicked. The entry works on local copies of the text and the time, so a
// refused or cancelled entry leaves both the caption and FHeureMaj as they were.
void TFrameConfigMaj::EditerHeure() {
  if (!edHeureMaj->GetEnabled()) return;
  QString texte = edHeureMaj->GetCaption();
  TDateTime heure = double(FHeureMaj) / MinutesParJour;
  TypeToucheDeValidation touche = tvAucune;
  if (!SaisirHeureSurPanelEdit(edHeureMaj, texte, heure, touche)) return;
  edHeureMaj->SetCaption(texte);
  // A whole day would be midnight of the next one: the hour stays within the day.
  FHeureMaj = int(std::lround(heure * MinutesParJour)) % MinutesParJour;
  if (FClient) EcrireOptions();
}

void TFrameConfigMaj::DemarrerService() {
  DemarrerServiceWindows(QString::fromUtf16(NomServiceMaj), false, false);
  // Reads everything again, so the message, the link and the buttons follow the service's new
  // state, and the options are reloaded from the client.
  if (FClient) Initialiser(FClient);
}

// Fills the red line only when the target version is strictly newer than the application's. An
// equal or older one, or missing application information, clears any text left from an earlier
// call.
void TFrameConfigMaj::AfficherMeilleureVersion() {
  TypeVersion meilleure;
  FClient->GetVersionCible(meilleure);
  ComPtr<IInformationApplication> information;
  FClient->GetInformationApplication(information);
  QString texte;
  if (information && meilleure > information->GetVersion())
    texte = Format(FrameConfigMaj_RS_VersionPlusRecente_S, QuatreNombres(meilleure));
  LabelMeilleureVersion->SetCaption(texte);
}

void TFrameConfigMaj::BtnRechercherMajClick() {
  try {
    // The version line is refreshed only when VerifierMaj returns false.
    if (!FClient->VerifierMaj()) AfficherMeilleureVersion();
  } catch (const EAbort &) {
  } catch (const Exception &e) {
    MessageSimpleErreur(e.Message(), QString());
  }
}

void TFrameConfigMaj::BtnJournalClick() {
  std::vector<QString> categories;
  // A normal click limits the log to one category, which also makes the viewer hide its category
  // column. With Ctrl+Shift held at the click, the list passed is empty.
  if (!SeulsCtrlEtMajEnfoncesConfigMaj()) categories.push_back(QStringLiteral("HIST"));
  ComPtr<IInformationApplication> information;
  FClient->GetInformationApplication(information);
  auto fiche = std::make_unique<TFicheModaleJournalEvenements>(nullptr);
  // The client itself serves as the log's source. The call returns once the modal form is closed,
  // and the form is then freed on leaving the method.
  fiche->Initialiser(FClient, categories, {}, information, Service<ISessionsClientsHttp>(),
                     Service<IAttente>());
}

void TFrameConfigMaj::ChangeScale(int M, int D) {
  // The inherited scaling runs first, so that Disposer measures controls already resized. Before
  // Initialiser there is no client and nothing to lay out, as it does its own layout.
  TQvSkinFrame::ChangeScale(M, D);
  // The wrapped lines took the height of their text at the new DPI: the rows follow them.
  if (FClient) Disposer();
}

void TFrameConfigMaj::Disposer() {
  // The controls shown follow one another from the top; the hour sits 5 pixels right of the
  // fixed-hour control of the presentation, centred on it.
  // The gaps are 96-DPI pixels at the frame's DPI: the frame may be laid out again at its
  // monitor's, where a wrapped line is not exactly as tall as at 96 DPI scaled.
  const auto echelle = [this](int AValeur) {
    return MulDiv(AValeur, GetCurrentPPI(), USER_DEFAULT_SCREEN_DPI);
  };
  int y = echelle(8);
  const auto placer = [&y, &echelle](TControl *AControle) {
    if (!AControle->GetVisible()) return;
    AControle->SetTop(y);
    y += AControle->GetHeight() + echelle(4);
  };
  for (TControl *c : std::vector<TControl *>{LabelConnecte, hlAction, gbMajAutomatique,
                                             PanelMajHeureFixe, cbMajDesQuePossible, cbMajDemarrage,
                                             PanelBoutons, LabelMeilleureVersion})
    placer(c);
  TWinControl *parent = FComplet ? static_cast<TWinControl *>(gbMajAutomatique)
                                 : static_cast<TWinControl *>(PanelMajHeureFixe);
  TControl *repere =
      FComplet ? static_cast<TControl *>(rbMajHeureFixe) : static_cast<TControl *>(cbMajHeureFixe);
  // The parent is set before the position, because Left and Top count from the parent's client
  // area. The reference control is a child of that same parent, so its coordinates can be used
  // directly.
  edHeureMaj->SetParent(parent);
  // With the sizes given at creation and at 96 DPI, both presentations put the hour at 305: 12 +
  // 288 + 5 beside the radio button, 0 + 300 + 5 beside the check box.
  edHeureMaj->SetLeft(repere->GetLeft() + repere->GetWidth() + echelle(EcartHeure));
  edHeureMaj->SetTop(repere->GetTop() + (repere->GetHeight() - edHeureMaj->GetHeight()) / 2);
  // The version line is last in the stack, so its bottom edge is the frame's height, from which
  // the hosting dialog takes its size.
  SetHeight(LabelMeilleureVersion->GetTop() + LabelMeilleureVersion->GetHeight());
}
