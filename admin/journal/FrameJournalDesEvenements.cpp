/*
 * Shows one page of the event log in a sortable grid with paging, refresh and mail buttons, and
 * hosts that frame in a modal form. Charger reads page FNumeroPage into FPage, then Remplir
 * empties the message cache, sorts, and sets the row count and the buttons. When the grid paints,
 * the column objects ask the frame for the event or text of a row, and the row finds its event
 * through FOrdre, a permutation of the indices of FPage.Evenements. FDebutsPages holds the first
 * part of each page known so far and gains the next page's start when a page is loaded, so pages
 * are reached one after the other.
 */
#include "admin/journal/FrameJournalDesEvenements.h"

#include <algorithm>
#include <utility>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/outils/ChainesStd.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/patience/QvFichePatience.h"
#include "core/texte/ComparaisonLocale.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "mail/assistance/PieceJointeJournalEvenement.h"
#include "mail/fiches/Utilitaire_EnvoiCourrierAssistance.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/graphique/DessinTexte.h"

RESOURCESTRING(FrameJournalDesEvenements_RS_EnvoyerJournal,
               u"Envoyer le journal d'évènements à l'assistance d'Velmo");

namespace {

RESOURCESTRING(FrameJournalDesEvenements_RS_Rafraichir, u"Rafraîchir");
RESOURCESTRING(FrameJournalDesEvenements_RS_Precedents, u"Précédents");
RESOURCESTRING(FrameJournalDesEvenements_RS_Suivants, u"Suivants");
RESOURCESTRING(FrameJournalDesEvenements_RS_Date, u"Date");
RESOURCESTRING(FrameJournalDesEvenements_RS_Niveau, u"Niv.");
RESOURCESTRING(FrameJournalDesEvenements_RS_Categorie, u"Catégorie");
RESOURCESTRING(FrameJournalDesEvenements_RS_Message, u"Message");
RESOURCESTRING(FrameJournalDesEvenements_RS_Information, u"Information");
RESOURCESTRING(FrameJournalDesEvenements_RS_Avertissement, u"Avertissement");
RESOURCESTRING(FrameJournalDesEvenements_RS_Erreur, u"Erreur");
RESOURCESTRING(FicheModaleJournalEvenements_RS_Titre, u"Journal des événements");

// Both code points lie in Unicode's private use area, so what the paging buttons show depends on
// their font.
constexpr char16_t GlyvonPrecedent = 0xE9D6;
constexpr char16_t GlyvonSuivant = 0xE9D5;
constexpr int LargeurHintHtml = 700;

struct TColonneEvenements {
  // The key by which the grid, the hints, the sort and the widening find the column; the strings
  // "Categorie" and "Message" used further down must stay equal to it.
  const char *Nom;
  int Largeur;
  const TResourceString &Titre;
};

// Indexed directly by TypeColListeEvenements: the rows must keep the order of the enumeration's
// values, or a column takes another one's title and width.
const TColonneEvenements Colonnes[] = {
    {"Date", 120, FrameJournalDesEvenements_RS_Date},
    {"Niveau", 30, FrameJournalDesEvenements_RS_Niveau},
    {"Categorie", 60, FrameJournalDesEvenements_RS_Categorie},
    {"Message", 500, FrameJournalDesEvenements_RS_Message},
};

// Empty for an event without a level, which DessinerCellule takes as nothing to draw. The switch
// has no default, so a compiler that checks enumerations can point out a level added later.
QString NomImageNiveau(TypeNiveauEvenement ANiveau) {
  switch (ANiveau) {
    case neInformation:
      return QStringLiteral("EvenementInformation");
    case neAvertissement:
      return QStringLiteral("EvenementAvertissement");
    case neErreur:
      return QStringLiteral("EvenementErreur");
    case neAucun:
      break;
  }
  return QString();
}

QString TexteNiveau(TypeNiveauEvenement ANiveau) {
  switch (ANiveau) {
    case neInformation:
      return FrameJournalDesEvenements_RS_Information;
    case neAvertissement:
      return FrameJournalDesEvenements_RS_Avertissement;
    case neErreur:
      return FrameJournalDesEvenements_RS_Erreur;
    case neAucun:
      break;
  }
  return QString();
}

// Automatic sizing is turned off before the bounds are set, so the caption cannot change the
// rectangle given.
TQvButton *NouveauBoutonJournal(TWinControl *AParent, TComponent *AOwner, const TRect &ARect) {
  auto *b = new TQvButton(AOwner);
  b->SetParent(AParent);
  b->SetAutoSize(false);
  b->SetBoundsRect(ARect);
  b->SetShowHint(true);
  return b;
}

}  // namespace

// ---- Columns ----

TInfoColonneListeEvenements::TInfoColonneListeEvenements(TFrameJournalDesEvenements *AFrame,
                                                         TypeColListeEvenements AType)
    : TQvInfoColonneClientGraphique(
          QString::fromLatin1(Colonnes[AType].Nom), LoadResString(Colonnes[AType].Titre),
          LoadResString(Colonnes[AType].Titre), Colonnes[AType].Largeur, QString(), false, nullptr),
      FFrame(AFrame),
      FType(AType) {}

void TInfoColonneListeEvenements::DessinerCellule(int, int ARow, TRect &ARect,
                                                  TListEdTDrawState AState) {
  if (!KaldaStringList) return;
  const int ligne = ARow - FFrame->ListeEvenements->GetFixedRows();
  const TDomNode evenement = FFrame->EvenementDeLigne(ligne);
  if (!evenement) return;
  // The level is drawn as a picture alone; its word appears only in the hint.
  if (FType == clevNiveau) {
    const QString image = NomImageNiveau(NiveauEvenement(evenement));
    if (image.isEmpty()) return;
    TPeintreCellules::TRectsImageTexte rects;
    KaldaStringList->Peintre().DrawPicCell(ARect, ChercherImageCache(image), rects, bsClear, clNone, {},
                                 taLeftJustify, QString(), taVerticalCenter, taCenter, AState);
    return;
  }
  TRect sortie;
  KaldaStringList->Peintre().DrawStdCell(ARect, FFrame->TexteCellule(FType, ligne), sortie, -1,
                               taVerticalCenter, bsClear, clNone, {}, taLeftJustify, AState);
}

void TInfoColonneListeEvenements::DessinerCelluleTitre(int, int, TRect &ARect, TListEdTDrawState) {
  FFrame->DessinerTitre(FType, ARect);
}

// ---- Frame ----

HRESULT TFrameJournalDesEvenements::QueryInterface(const TGUID &iid, void **obj) {
  // The frame's own interface is looked up first, and anything else goes on to the base class.
  if (QueryInterfaceTable<TFrameJournalDesEvenements, IActualisable>(this, iid, obj) == S_OK)
    return S_OK;
  return TSkinnableDelegue::QueryInterface(iid, obj);
}

void TFrameJournalDesEvenements::DessinerTitre(TypeColListeEvenements AType, const TRect &ARect) {
  TRect sortie;
  const QString titre = LoadResString(Colonnes[AType].Titre);
  ListeEvenements->GetGrille()->Peintre().DrawTitle(ARect, titre, sortie, titre);
}

TFrameJournalDesEvenements::TLanceurCourrier &
TFrameJournalDesEvenements::LanceurCourrierAssistance() {
  // Built at the first call and shared by all frames. It is returned by a modifiable reference, so
  // assigning to it replaces the way the mail is launched for the whole program.
  static TLanceurCourrier lanceur = [](const ComPtr<IInformationApplication> &AInformation,
                                       const ComPtr<ISessionsClientsHttp> &ASessions,
                                       const ComPtr<IAttente> &AAttente,
                                       const TypePiecesJointesCourrierAssistance &APieces) {
    return TCourrierAssistanceUtile::Lancer(AInformation, ASessions, AAttente, nullptr, nullptr,
                                            APieces, TypeOptionBaseJointe{});
  };
  return lanceur;
}

TFrameJournalDesEvenements::TFrameJournalDesEvenements(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  FElargissements.DefinirElargissement(QStringLiteral("Message"), 1, 0);
  // Must come before the columns are registered and before OnPostResize is set, since both use the
  // controls created here.
  CreerControles();
  for (auto t : {clevDate, clevNiveau, clevCategorie, clevMessage})
    ListeEvenements->GetGrille()->Colonnes().InscrireColonne(
        new TInfoColonneListeEvenements(this, t));
  ListeEvenements->SetColCount(4);
  ListeEvenements->SetFixedRows(1);
  OnPostResize = [this](TComponent *) { QvSkinFramePostResize(); };
  // FSource is not set yet, so this load only puts the controls in their empty state: no rows, no
  // page number, paging disabled and the list's free zone visible. Initialiser loads the real
  // page.
  Charger();
}

TFrameJournalDesEvenements::~TFrameJournalDesEvenements() = default;

void TFrameJournalDesEvenements::CreerControles() {
  // The fixed positions below are worked out for this size: the navigation panel, 120 wide, starts
  // at (720 - 120) / 2 = 300.
  SetBounds(0, 0, 720, 400);
  PanelBoutons = new TQvSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetHeight(34);
  PanelBoutons->SetAlign(alBottom);
  BtnRafraichir = NouveauBoutonJournal(PanelBoutons, this, Rect(4, 5, 104, 29));
  BtnRafraichir->SetCaption(FrameJournalDesEvenements_RS_Rafraichir);
  BtnRafraichir->OnClick = [this](TComponent *) { BtnRafraichirClick(); };
  PanelNavigation = new TQvSkinPanel(this);
  PanelNavigation->SetParent(PanelBoutons);
  PanelNavigation->SetBounds(300, 3, 120, 28);
  BtnPrecedent = NouveauBoutonJournal(PanelNavigation, this, Rect(0, 2, 32, 26));
  BtnPrecedent->SetCaption(QString(QChar(GlyvonPrecedent)));
  BtnPrecedent->SetHint(FrameJournalDesEvenements_RS_Precedents);
  BtnPrecedent->OnClick = [this](TComponent *) { BtnPrecedentClick(); };
  LabelIndex = new TQvLabel(this);
  LabelIndex->SetParent(PanelNavigation);
  LabelIndex->SetAutoSize(false);
  LabelIndex->SetAlignment(taCenter);
  LabelIndex->SetBounds(36, 6, 48, 17);
  BtnSuivant = NouveauBoutonJournal(PanelNavigation, this, Rect(88, 2, 120, 26));
  BtnSuivant->SetCaption(QString(QChar(GlyvonSuivant)));
  BtnSuivant->SetHint(FrameJournalDesEvenements_RS_Suivants);
  BtnSuivant->OnClick = [this](TComponent *) { BtnSuivantClick(); };
  BtnAssistance = new TQvFlatBoutonImage(this);
  BtnAssistance->SetParent(PanelBoutons);
  BtnAssistance->SetButtonStates(bs1Etat);
  try {
    BtnAssistance->AffecterImage(ChercherImageCache(QStringLiteral("EnvoyerJournalSav")), true);
  } catch (const Exception &) {
    // Without the image cache (a program that registered none) the button stays without picture.
  }
  // The button keeps the place the bar gives it at every resolution, whatever its picture's size.
  BtnAssistance->SetAutoSize(false);
  // The right edge at 716 leaves 4 of the initial width of 720, and the right anchor keeps that
  // gap when the frame is resized.
  BtnAssistance->SetBoundsRect(Rect(684, 5, 716, 29));
  BtnAssistance->SetShowHint(true);
  BtnAssistance->SetAnchors({akTop, akRight});
  BtnAssistance->SetHint(FrameJournalDesEvenements_RS_EnvoyerJournal);
  BtnAssistance->OnClick = [this](TComponent *) { BtnAssistanceClick(); };

  ListeEvenements = new TQvSkinListe(this);
  ListeEvenements->SetParent(this);
  ListeEvenements->SetAlign(alClient);
  ListeEvenements->SetFixedCols(0);
  ListeEvenements->SetScrollBars(TScrollStyle::ssVertical);
  ListeEvenements->SetShowHint(true);
  ListeEvenements->SetShowHintTitre(true);
  ListeEvenements->SetAvecBoutonRecherche(true);
  // The pages are counted under the list: its own row and selection counts stay hidden.
  ListeEvenements->GetLibelleExtraction()->SetVisible(false);
  ListeEvenements->GetLibelleSelection()->SetVisible(false);
  // ALigne counts the title row, hence the - 1. Over the title this gives line -1, for which
  // HintCellule finds no event and returns an empty text.
  ListeEvenements->SurAccederHint = [this](TComponent *, int, int ALigne, const QString &ANomCol,
                                           int &) {
    for (auto t : {clevNiveau, clevMessage})
      if (ANomCol == QLatin1StringView(Colonnes[t].Nom)) return HintCellule(t, ALigne - 1);
    return QString();
  };
  // These two columns need a hint even when the cell is wide enough: the level cell shows only a
  // picture, and the message cell has lost its line breaks.
  ListeEvenements->SurForcerHint = [](TComponent *, int, const QString &ANomCol) {
    return ANomCol == QLatin1StringView("Niveau") || ANomCol == QLatin1StringView("Message");
  };
  // A click on a title sorts the page by that column; the user widens a column by its border.
  TListOptions options = ListeEvenements->GetOptions();
  options.Include(goColSizing);
  ListeEvenements->SetOptions(options);
  ListeEvenements->SetNombreTris(1);
  // Column 0 stands for no sort, as real columns are numbered from 1; the page then opens with its
  // last event first.
  ListeEvenements->CriteresTri()[0].FNumeroColonne = 0;
  ListeEvenements->SurTrierColonnes = [this](TComponent *, const std::vector<int> &) {
    Trier();
    ListeEvenements->GetGrille()->Invalidate();
  };
  // The grid sorts by a newly clicked title only; a click on the title the page is sorted by
  // turns the order round here.
  ListeEvenements->OnMouseDown = [this](TComponent *, TMouseButton AButton, TShiftState, int X,
                                        int Y) {
    // Remembers the title pressed, 0 for none, so that the release can tell a click from a press
    // that moved elsewhere.
    FAppuiTitre = AButton == mbLeft ? ColonneTitreEn(X, Y) : 0;
  };
  ListeEvenements->OnMouseUp = [this](TComponent *, TMouseButton AButton, TShiftState, int X,
                                      int Y) {
    // Taken and cleared in one step, so a press serves for one release only. Releasing over
    // another title, or outside the titles, changes nothing.
    const int colonne = std::exchange(FAppuiTitre, 0);
    if (AButton != mbLeft || colonne <= 0 || ColonneTitreEn(X, Y) != colonne) return;
    TCurseurTri &critere = ListeEvenements->CriteresTri()[0];
    if (critere.FNumeroColonne != colonne) return;
    // A direction of 0 or 1 becomes -1, descending, and -1 becomes 1.
    critere.FSensTri = critere.FSensTri < 0 ? 1 : -1;
    Trier();
    ListeEvenements->GetGrille()->Invalidate();
  };
}

// The number of the column whose title lies at that point of the list, 0 when there is none. The
// point passes through screen coordinates because the grid has its own origin inside the list.
int TFrameJournalDesEvenements::ColonneTitreEn(int X, int Y) const {
  TVelmoListe *g = ListeEvenements->GetGrille();
  const TPoint p = g->ScreenToClient(ListeEvenements->ClientToScreen(Point(X, Y)));
  const TListCoord c = g->MouseCoord(p.X, p.Y);
  if (c.X < 0 || c.Y < 0 || c.Y >= g->GetFixedRows()) return 0;
  const TAbstractInfoColonne *colonne = g->ColonneEnX(p.X);
  // The column object is turned into its number through its name, to be comparable with the
  // criterion's FNumeroColonne.
  return colonne ? g->Colonnes().GetNumeroColonneParNom(colonne->Nom) : 0;
}

void TFrameJournalDesEvenements::Initialiser(
    const ComPtr<ISourceJournalEvenements> &ASource, std::span<const QString> ACategories,
    std::span<const TypeChampDescripteur> ADescripteurs,
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente) {
  // The source and both lists are kept because paging and refreshing read again long after this
  // call; the spans only view the caller's data, so their elements are copied.
  FSource = ASource;
  FCategories.assign(ACategories.begin(), ACategories.end());
  FDescripteurs.assign(ADescripteurs.begin(), ADescripteurs.end());
  FInformationApplication = AInformationApplication;
  FSessionsHttp = ASessionsHttp;
  FAttente = AAttente;
  // With exactly one category the column would repeat the same text, so it is hidden. An empty
  // list or several categories keep it.
  ListeEvenements->SetColonneVisible(QStringLiteral("Categorie"), FCategories.size() != 1);
  Charger();
}

void TFrameJournalDesEvenements::Charger() {
  // The old page is dropped before reading. FOrdre still describes it until Remplir runs, which is
  // why EvenementDeLigne also checks its index against FPage.
  FPage = TypePageJournal{};
  if (FSource) {
    const ComPtr<IProgression> patience = CreerProgressionPatience(TQvPatienceOptions{}, QString());
    patience->Afficher();
    try {
      // FDebutsPages is updated by this call: it ends with the next page's start when there is
      // one, and otherwise with the current page's.
      FPage = ChargerPageJournal(*FSource, FCategories, FDescripteurs, FDebutsPages, FNumeroPage);
    } catch (...) {
      // Failures of the source already come back as a nil document; anything else ends in the same
      // empty page, and the waiting window is still hidden below.
      FPage = TypePageJournal{};
    }
    if (patience->EstAffiche()) patience->Masquer();
  }
  Remplir();
  // Shown when there is no source or nothing could be read. A page that was read but holds no
  // events leaves it hidden.
  ListeEvenements->GetZoneLibre()->SetVisible(!FSource || !FPage.Document);
}

// Rebuilds FOrdre, the event index shown on each line, without moving the events themselves. With
// three events and no sort it is 2, 1, 0. The caller must repaint the grid.
void TFrameJournalDesEvenements::Trier() {
  const int n = int(FPage.Evenements.size());
  FOrdre.resize(size_t(n));
  // Without a sort the page's last event comes first.
  for (int r = 0; r < n; ++r) FOrdre[size_t(r)] = n - 1 - r;
  // GetNomColonneTri counts criteria from 1, whereas CriteresTri is indexed from 0: both address
  // the same single criterion.
  const QString nom =
      ListeEvenements->NombreTris() > 0 ? ListeEvenements->GetNomColonneTri(1) : QString();
  // Stays -1 when the sort name matches no column, and the unsorted order is then kept.
  int genre = -1;
  for (auto t : {clevDate, clevNiveau, clevCategorie, clevMessage})
    if (nom == QLatin1StringView(Colonnes[t].Nom)) genre = t;
  if (genre < 0 || n < 2) return;
  const bool decroissant = ListeEvenements->CriteresTri()[0].FSensTri < 0;
  // The keys are read once per event; equal keys keep the unsorted order whatever the direction.
  std::vector<QDateTime> dates;
  std::vector<int> niveaux;
  std::vector<QString> textes;
  switch (genre) {
    case clevDate:
      for (const TDomNode &e : FPage.Evenements) dates.push_back(DateEvenement(e));
      break;
    case clevNiveau:
      for (const TDomNode &e : FPage.Evenements) niveaux.push_back(int(NiveauEvenement(e)));
      break;
    case clevCategorie:
      for (const TDomNode &e : FPage.Evenements) textes.push_back(CategorieEvenement(e));
      break;
    default:
      // Sorts on the text as the cell shows it. This reads all the page's messages and fills the
      // cache, so FMessages must already have the page's size when Trier runs.
      for (int i = 0; i < n; ++i) textes.push_back(MessageSurUneLigne(MessageEvenementNumero(i)));
      break;
  }
  const auto comparer = [&](int A, int B) {
    switch (genre) {
      case clevDate: {
        const QDateTime &a = dates[size_t(A)], &b = dates[size_t(B)];
        // An unreadable date sorts before every readable one.
        if (a.isValid() != b.isValid()) return a.isValid() ? 1 : -1;
        return a < b ? -1 : b < a ? 1 : 0;
      }
      case clevNiveau:
        // Levels go from -1 to 2, so the difference cannot overflow, and an event without a level
        // comes before an information in ascending order.
        return niveaux[size_t(A)] - niveaux[size_t(B)];
      default:
        // Texts that differ only by case count as equal and keep their unsorted order.
        return ComparerChainesLocale(textes[size_t(A)], textes[size_t(B)], NORM_IGNORECASE);
    }
  };
  std::stable_sort(FOrdre.begin(), FOrdre.end(), [&](int A, int B) {
    // The comparison is turned round rather than the result, which would also reverse equal
    // events. For the levels error, information, error of events 0, 1, 2, the start order 2, 1, 0
    // gives 1, 2, 0 ascending and 2, 0, 1 descending.
    const int c = comparer(A, B);
    return decroissant ? c > 0 : c < 0;
  });
}

// Reads a message at its first use and keeps it, because rebuilding an event from its XML is much
// more work than reading a field. AIndice is an event index, not a grid line. The reference holds
// until Remplir refills FMessages; an index out of range gives a shared empty text.
const QString &TFrameJournalDesEvenements::MessageEvenementNumero(int AIndice) {
  static const QString Aucun;
  if (AIndice < 0 || AIndice >= int(FMessages.size())) return Aucun;
  std::optional<QString> &m = FMessages[size_t(AIndice)];
  // An empty optional means not read yet, so an event whose message is empty is not read again.
  if (!m) {
    m = MessageEvenement(FPage.Evenements[size_t(AIndice)]);
    ++FMessagesLus;
  }
  return *m;
}

void TFrameJournalDesEvenements::Remplir() {
  // Must precede Trier, which reads messages through this cache when sorting by message; entries
  // left from the previous page would give wrong keys.
  FMessages.assign(FPage.Evenements.size(), std::nullopt);
  FMessagesLus = 0;
  Trier();
  const bool lue = static_cast<bool>(FPage.Document);
  ListeEvenements->SetNbLignes(lue ? int(FPage.Evenements.size()) : 0, 0, 0);
  LabelIndex->SetCaption(lue ? QString::number(FNumeroPage + 1) : QString());
  // When nothing could be read both paging buttons are disabled, whatever the page number, and
  // refreshing is the way back to the first page.
  BtnPrecedent->SetEnabled(lue && FNumeroPage > 0);
  // There is a next page when its start is known: with starts {0, 12}, page 0 has one (1 < 2) and
  // page 1 does not (2 < 2 is false).
  BtnSuivant->SetEnabled(lue && FNumeroPage + 1 < int(FDebutsPages.size()));
  ListeEvenements->Invalidate();
}

void TFrameJournalDesEvenements::BtnPrecedentClick() {
  if (FNumeroPage <= 0) return;
  // The start of the page being left stays in FDebutsPages, and ChargerPageJournal stops merging
  // there, so going back does not overlap it.
  --FNumeroPage;
  Charger();
}

void TFrameJournalDesEvenements::BtnSuivantClick() {
  if (FNumeroPage + 1 >= int(FDebutsPages.size())) return;
  ++FNumeroPage;
  Charger();
}

void TFrameJournalDesEvenements::BtnRafraichirClick() {
  // The known starts depend on the parts as they were when read, so only the first page's start,
  // 0, is kept and the others are found again while paging.
  FDebutsPages.assign(1, 0);
  FNumeroPage = 0;
  Charger();
}

void TFrameJournalDesEvenements::BtnAssistanceClick() {
  TypePiecesJointesCourrierAssistance pieces;
  // The attachment is given the source itself, not the page on screen.
  pieces.push_back(
      CreerInterface<IPieceJointeCourrierAssistance, TPieceJointeJournalEvenement>(FSource));
  LanceurCourrierAssistance()(FInformationApplication, FSessionsHttp, FAttente, pieces);
}

int TFrameJournalDesEvenements::IndiceDeLigne(int ALigne) const {
  // A line outside the page gives -1, which the callers pass on or test as no event.
  if (ALigne < 0 || ALigne >= int(FOrdre.size())) return -1;
  return FOrdre[size_t(ALigne)];
}

TDomNode TFrameJournalDesEvenements::EvenementDeLigne(int ALigne) const {
  const int i = IndiceDeLigne(ALigne);
  if (i < 0 || i >= int(FPage.Evenements.size())) return {};
  return FPage.Evenements[size_t(i)];
}

const QString &TFrameJournalDesEvenements::MessageLigne(int ALigne) {
  return MessageEvenementNumero(IndiceDeLigne(ALigne));
}

QString TFrameJournalDesEvenements::TexteCellule(TypeColListeEvenements AType, int ALigne) {
  const TDomNode e = EvenementDeLigne(ALigne);
  if (!e) return QString();
  switch (AType) {
    case clevDate:
      return TexteDateEvenement(e);
    case clevNiveau:
      return TexteNiveau(NiveauEvenement(e));
    case clevCategorie:
      return CategorieEvenement(e);
    case clevMessage:
      // The cache keeps the message with its line breaks for the hint; only the cell's copy is put
      // on one line.
      return MessageSurUneLigne(MessageLigne(ALigne));
  }
  return QString();
}

QString TFrameJournalDesEvenements::HintCellule(TypeColListeEvenements AType, int ALigne) {
  const TDomNode e = EvenementDeLigne(ALigne);
  if (!e) return QString();
  if (AType == clevNiveau) return TexteNiveau(NiveauEvenement(e));
  if (AType != clevMessage) return QString();
  const QString &message = MessageLigne(ALigne);
  // The marker is searched in upper case and anywhere in the message, so "<!doctype html>" after
  // some leading text counts too. Other messages are returned as they are, line breaks included.
  if (message.toUpper().contains(QLatin1StringView("<!DOCTYPE HTML")))
    return AjouterMarqueurHtml(message, LargeurHintHtml);
  return message;
}

void TFrameJournalDesEvenements::QvSkinFramePostResize() {
  PanelNavigation->SetLeft((PanelBoutons->GetWidth() - PanelNavigation->GetWidth()) / 2);
  // The page number level with the paging buttons: the label draws its text from its top, so
  // it is as high as its text at the frame's DPI and centred on the buttons.
  const int hauteurNumero = CalculerTexteEcran(*LabelIndex->GetFont(), QStringLiteral("0"),
                                               Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX)
                                .Height();
  // With buttons at top 2, 24 high, and a text 14 high, the label's top is 2 + (24 - 14) / 2 = 7.
  LabelIndex->SetBounds(LabelIndex->GetLeft(),
                        BtnPrecedent->GetTop() + (BtnPrecedent->GetHeight() - hauteurNumero) / 2,
                        LabelIndex->GetWidth(), hauteurNumero);
  // Back to the base width before the spare width is measured: otherwise the previous widening
  // would count as used and the column could not shrink with the window. A width the user gave
  // this column is also replaced at each resize.
  ListeEvenements->SetLargeurColonne(
      QStringLiteral("Message"),
      MettreALEchelleDPI(Colonnes[clevMessage].Largeur, ListeEvenements->GetCurrentPPI()));
  // The spare width is the list's: its grid ends at the last column, with the side bar after it.
  const int libre = ListeEvenements->GetClientWidth() - ListeEvenements->GetLargeurTotaleColonnes();
  // Only Message was declared to the widening in the constructor, so the other columns keep their
  // widths. With nothing to spare, the base width stays.
  if (libre > 0) FElargissements.Elargir(ListeEvenements->GetGrille(), libre);
  // The grid and the side bar follow the widened column.
  ListeEvenements->Realigner();
}

// ---- Modal form ----

TFicheModaleJournalEvenements::TFicheModaleJournalEvenements(TComponent *AOwner)
    : TQvSkinForm(AOwner) {
  SetCaption(FicheModaleJournalEvenements_RS_Titre);
  SetBorderStyle(bsSizeable);
  SetBounds(0, 0, 760, 460);
  // Over the window it is opened from (the update settings), else in the middle of the screen.
  SetPosition(poOwnerFormCenter);
  GetConstraints().SetMinWidth(600);
  GetConstraints().SetMinHeight(230);
  PanelBas = new TQvSkinPanel(this);
  PanelBas->SetParent(this);
  PanelBas->SetHeight(36);
  PanelBas->SetAlign(alBottom);
  BtnFermer = new TQvButton(this);
  BtnFermer->SetParent(PanelBas);
  BtnFermer->SetCaption(ChainesStd_RS_Fermer);
  // The left edge is computed from the panel's width, so the panel must have its parent and
  // alignment by now.
  BtnFermer->SetBounds(PanelBas->GetWidth() - 104, 6, 100, 24);
  BtnFermer->SetAnchors({akTop, akRight});
  // A click ends ShowModal with this result, without a click handler.
  BtnFermer->SetModalResult(1);
  const bool masquer = MasquerBoutonsCSV;
  MasquerBoutonsCSV = false;
  {
    // The flag is global: it is off only while the frame and its list are created, and the guard
    // puts the earlier value back even when the creation throws.
    const auto retablir = ALaSortie([&] { MasquerBoutonsCSV = masquer; });
    Frame = CreerSkinFrame<TFrameJournalDesEvenements>(this);
  }
  Frame->SetParent(this);
  Frame->SetAlign(alClient);
}

void TFicheModaleJournalEvenements::Initialiser(
    const ComPtr<ISourceJournalEvenements> &ASource, std::span<const QString> ACategories,
    std::span<const TypeChampDescripteur> ADescripteurs,
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente) {
  // The page is loaded before the window appears, and the width is computed afterwards because
  // this call decides whether the Categorie column is shown.
  Frame->Initialiser(ASource, ACategories, ADescripteurs, AInformationApplication, ASessionsHttp,
                     AAttente);
  SetClientWidth(std::max(600, Frame->ListeEvenements->GetLargeurTotaleColonnes() + 24));
  // Returns once the window is closed, so the caller is held until then.
  ShowModal();
}
