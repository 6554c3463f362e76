// The search in the displayed rows: the panel at the top right of the list with its search edit
// and relaunch button, the snapshot of the rows fed to the edit, the results turned into rows of
// height 0, and the panel's closing with the selection saved at the start.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/classes/Classes.h"

RESOURCESTRING(QvSkinListe_RS_RelancerRecherche, u"Relancer la recherche");
RESOURCESTRING(QvSkinListe_RS_RechercherLignesAffichees, u"Rechercher dans les lignes affichées");

namespace {
constexpr TypeCodeChar GlypheRelancer = 61473;
}  // namespace

void TListeSmartSearch::WndProc(TMessage &Message) {
  if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_ESCAPE) {
    Message.Result = 1;
    return;
  }
  TQvSmartSearch::WndProc(Message);
}

bool TQvSkinListe::RechercheActive() const {
  return FPanneauRecherche && FPanneauRecherche->GetVisible();
}

void TQvSkinListe::CreerPanneauRecherche() {
  FPanneauRecherche = new TQvSkinPanel(this);
  FPanneauRecherche->SetName(QStringLiteral("PanneauRecherche"));
  FPanneauRecherche->SetVisible(false);
  FPanneauRecherche->SetParent(this);
  FPanneauRecherche->SetColor(CouleurBordureSaisie());

  TQvSkinListeBoutonImage *relancer = CreerBouton(
      this, FPanneauRecherche, QStringLiteral("RelancerRecherche"), GlypheRelancer, 0, false);
  TypeInfoChar vert;
  vert.CreateBasic(GlypheRelancer, CouleurVerte(false), efsNormal, rGrand);
  relancer->SetCaracteresGlyvon(vert, vert);
  relancer->SetHint(LoadResString(QvSkinListe_RS_RelancerRecherche));
  relancer->SetAlignWithMargins(true);
  relancer->GetMargins().SetBounds(1, 1, 1, 1);
  relancer->SetAlign(alRight);
  relancer->SetVisible(true);
  relancer->OnClick = [this](TComponent *) { RelancerRecherche(); };
  FBoutonRelancerRecherche = relancer;

  FEditRecherche = new TListeSmartSearch(FPanneauRecherche);
  FEditRecherche->SetName(QStringLiteral("EditRecherche"));
  FEditRecherche->SetParent(FPanneauRecherche);
  FEditRecherche->SetAlignWithMargins(true);
  FEditRecherche->GetMargins().SetBounds(1, 1, 1, 0);
  FEditRecherche->SetAlign(alTop);
  FEditRecherche->SetTexteParDefaut(LoadResString(QvSkinListe_RS_RechercherLignesAffichees));
  // The results only filter the rows: no drop-down of them.
  FEditRecherche->SetAcceptDropDown(false);
  FEditRecherche->SetMinSearchLength(1);
  FEditRecherche->SetAlwaysShowButton(true);
  FEditRecherche->OnItemSelected = [this](TComponent *) { ResultatRechercheChoisi(); };
  FEditRecherche->OnButtonUp = [this](TComponent *) { FermerRecherche(true); };
  FEditRecherche->OnKeyPress = [this](TComponent *, QChar &AKey) {
    if (AKey == QChar(0x1B)) {
      AKey = QChar();
      FermerRecherche(true);
    }
  };
  FEditRecherche->OnKillFocus = [this](TComponent *) { SortieEditRecherche(); };
}

bool TQvSkinListe::PreparerRecherche() {
  TVelmoListe *g = GetGrille();
  if (g->GetRowCount() == 0 || g->GetRowCount() <= g->GetFixedRows()) return false;
  // Rows inside a collapsed group are not grid rows: they could not be found otherwise.
  if (IInterfaceurListe *a = g->GetInterfaceurListe(); a && a->GetArborescent())
    g->Liaison().ToutDeployer(true);
  // Rows hidden by a previous filter would be left out of the snapshot.
  LignesMasquees().clear();
  const QStringList lignes =
      g->CopierTexteListe({.Separateur = u' ', .Liste = this, .TexteCellule = SurAccederHint});
  if (lignes.isEmpty()) return false;
  if (!FPanneauRecherche) CreerPanneauRecherche();
  LignesMasquees().clear();
  FEditRecherche->GetFont()->SetSize(g->GetFont()->GetSize());
  const int dpi = GetCurrentPPI();
  const int marge = MettreALEchelleDPI(2, dpi);
  const int hauteurEdit = FEditRecherche->GetHeight();
  FPanneauRecherche->SetWidth(
      MesurerTexte(FEditRecherche->GetFont(), FEditRecherche->GetTexteParDefaut(), dpi).cx +
      2 * marge + 3 * hauteurEdit);
  FPanneauRecherche->GetConstraints().SetMaxWidth(FEditRecherche->GetWidth() + 2 +
                                                  FBoutonRelancerRecherche->GetWidth() + 2);
  FEditRecherche->SetMaxResults(g->GetRowCount());
  PlacerPanneauRecherche();
  FSelectionRecherche = GetLignesSelectionnees();

  int premiere = g->GetFixedRows();
  int decalage = 0;
  // The grid does not write the creation row: the lines after the titles come one earlier.
  if (premiere > 0 && g->GetEdTOptions().Contains(AvecCreation)) {
    --premiere;
    decalage = 1;
  }
  FEditRecherche->OnSearchDone = nullptr;
  FEditRecherche->DebutMiseAJourElements();
  FEditRecherche->ViderElements();
  // Lines past the grid's rows are the fixed bottom rows: not searched.
  for (int i = premiere; i < lignes.size() && i + decalage < g->GetRowCount(); ++i)
    FEditRecherche->AjouterElement(lignes[i], reinterpret_cast<void *>(intptr_t(i + decalage)));
  FEditRecherche->FinMiseAJourElements();
  FEditRecherche->SetText(QString());
  FEditRecherche->OnSearchDone = [this](TQvSmartSearch *, const QString &ATexte,
                                        const TSearchResults &AResultats) {
    AppliquerResultatsRecherche(ATexte, AResultats);
  };
  FBoutonRelancerRecherche->SetEnabled(false);
  return true;
}

bool TQvSkinListe::LancerRecherche() {
  if (!PreparerRecherche()) return false;
  FPanneauRecherche->SetVisible(true);
  FPanneauRecherche->BringToFront();
  SetRechercheAffichee(true);
  TexteRecherche.clear();
  FBoutonRelancerRecherche->SetEnabled(false);
  PlacerPanneauRecherche();
  SauvegarderEtatBoutons();
  GetGrille()->Invalidate();
  if (FEditRecherche->CanFocus()) FEditRecherche->SetFocus();
  return true;
}

void TQvSkinListe::AppliquerResultatsRecherche(const QString &ATexte,
                                               const TSearchResults &AResultats) {
  TVelmoListe *g = GetGrille();
  // Emptying the selection may paint the grid: it must still see the hidden rows its layout and
  // scroll sums were made from, so the selection goes before the hidden rows change.
  if (g->NbLignesSelectionnees() > 0)
    g->Selection().RemplacerLignesSelectionnees(TypeEnsemble<uint32_t>());
  // Still what the last results left: nothing wrote the hidden rows since (taking them to write
  // changes their version).
  const bool suite = VersionLignesMasquees() == FEditRecherche->VersionMasquees;
  std::unordered_set<int> &masquees = LignesMasquees();
  TexteRecherche = ATexte;
  if (ATexte.isEmpty()) {
    masquees.clear();
    FEditRecherche->MontreesPrecedentes.clear();
  } else {
    // The rows the results show, their parents included; every other row is hidden.
    const int n = g->GetRowCount();
    std::vector<uint8_t> montrees(size_t(std::max(0, n)), 0);
    const auto montrer = [&](int ALigne) {
      if (ALigne >= 0 && ALigne < n) montrees[size_t(ALigne)] = 1;
    };
    IInterfaceurListe *a = g->GetInterfaceurListe();
    TIndexXi *index = a ? a->GetIndexAffichage() : nullptr;
    const int fixes = g->GetFixedRows();
    for (int r = 0; r < AResultats.Count(); ++r) {
      const int ligne = int(reinterpret_cast<intptr_t>(AResultats[r].FObject));
      montrer(ligne);
      if (!a || !index || ligne < fixes) continue;
      int32_t article = g->Liaison().ArticleAffiche(uint32_t(ligne - fixes + 1));
      // A parent the display index does not hold (or a loop in the tree) ends the climb.
      for (int garde = 0; article > 0 && garde < n; ++garde) {
        article = a->GetParent(article);
        if (article <= 0) break;
        const int32_t rang = index->RangDuNumero(article);
        if (rang <= 0) break;
        montrer(rang + fixes - 1);
      }
    }
    // The set is brought to the new rows in place: a keystroke that narrows the search hides a
    // few more rows, and emptying and filling the set again cost a node freed and allocated for
    // each of the hundred thousand rows a long list hides. When the set is still what the last
    // results left, only the rows whose state changed are touched: going through the whole set
    // and looking up every hidden row cost more than the few rows a keystroke adds.
    std::vector<uint8_t> &avant = FEditRecherche->MontreesPrecedentes;
    const bool ecarts = suite && avant.size() == montrees.size();
    if (!ecarts) {
      std::erase_if(masquees, [&](int ALigne) {
        return ALigne < 0 || ALigne >= n || montrees[size_t(ALigne)] != 0;
      });
      masquees.reserve(montrees.size());
    }
    for (int i = 0; i < n; ++i) {
      const uint8_t montree = montrees[size_t(i)];
      if (ecarts && montree == avant[size_t(i)]) continue;
      if (!montree)
        masquees.insert(i);
      else if (ecarts)
        masquees.erase(i);
    }
    avant = std::move(montrees);
  }
  FEditRecherche->VersionMasquees = VersionLignesMasquees();
  g->RowHeightsChanged();
  g->Invalidate();
}

void TQvSkinListe::ResultatRechercheChoisi() {
  const int ligne = int(reinterpret_cast<intptr_t>(FEditRecherche->GetObjetSelection()));
  TVelmoListe *g = GetGrille();
  if (ligne < g->GetFixedRows() || ligne >= g->GetRowCount()) return;
  g->SetTopRow(ligne);
  g->DeplacerCourante(std::min(1, g->GetColCount() - 1), g->GetTopRow(), true);
}

void TQvSkinListe::FermerRecherche(bool ARestaurer) {
  if (!RechercheActive()) return;
  TVelmoListe *g = GetGrille();
  FPanneauRecherche->SetVisible(false);
  FEditRecherche->OnSearchDone = nullptr;
  // The rows show again before the selection comes back, so that it can be brought into view.
  LignesMasquees().clear();
  SetRechercheAffichee(false);
  TexteRecherche.clear();
  g->RowHeightsChanged();
  if (ARestaurer) {
    if (g->NbLignesSelectionnees() == 0) {
      TypeEnsemble<uint32_t> e;
      for (uint32_t n : FSelectionRecherche)
        if (n >= 1 && int(n) <= g->GetRowCount() - g->GetFixedRows()) e.Add(n);
      if (!e.IsEmpty()) g->Selection().RemplacerLignesSelectionnees(e);
    } else {
      AllerALaSelection();
    }
  }
  RestaurerEtatBoutons();
  if (g->CanFocus()) g->SetFocus();
  MettreAJourEtatBoutons();
  g->Invalidate();
}

void TQvSkinListe::FermerRechercheParGrille(bool ARestaurer) {
  if (RechercheActive())
    FermerRecherche(ARestaurer);
  else
    SetRechercheAffichee(false);
}

void TQvSkinListe::RelancerRecherche() {
  if (!RechercheActive()) return;
  const QString texte = FEditRecherche->GetText();
  const int curseur = FEditRecherche->GetSelStart();
  const bool debut = BeginUpdate();
  PreparerRecherche();
  FEditRecherche->SetText(texte);
  FEditRecherche->SetSelStart(curseur);
  if (debut) EndUpdate();
}

void TQvSkinListe::PlacerPanneauRecherche() {
  if (!RechercheActive()) return;
  const int droite = FAscenseurV && FAscenseurV->GetVisible() ? FAscenseurV->GetBoundsRect().Right
                                                              : GetClientWidth();
  TMargins &m = FEditRecherche->GetMargins();
  const int hauteur = FEditRecherche->GetHeight() + m.GetTop() + m.GetBottom();
  const int gauche = std::max(0, droite - FPanneauRecherche->GetConstraints().GetMaxWidth());
  FPanneauRecherche->SetBounds(gauche, 0, droite - gauche, hauteur);
}

void TQvSkinListe::SortieEditRecherche() {
  if (GetComponentState().Contains(csDestroying)) return;
  if (FEditRecherche->GetText().isEmpty() && !GetGrille()->Focused()) FermerRecherche(true);
}

void TQvSkinListe::RafraichirRecherche() {
  if (FBoutonRelancerRecherche)
    FBoutonRelancerRecherche->SetEnabled(RechercheActive() && !FEditRecherche->GetText().isEmpty());
}
