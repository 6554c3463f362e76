/*
 * Composes up to four texts into one HTML view and stacks below it a panel of added choice
 * controls and an optional bottom check box. A changed text or an added control ends in
 * Rafraichir, which recomposes the HTML, gives the viewer the height left under the frame's limit
 * and orders the three blocks. The controls added all pass through Inserer, which records them
 * with their names in a vector whose order is also their order on screen. The searches by name and
 * by visible rank read that same vector.
 */
#include "controls/messages/QvSkinCadreNCheckBox.h"

#include <algorithm>

#include "controls/boutons/QvRadioCheck.h"
#include "controls/html/QvHTMLViewer.h"
#include "controls/outils/OutilsControles.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "core/texte/ComparaisonLocale.h"
#include "html/QvHTMLUtils.h"

namespace {
// Every control's own default left margin, the unit of the levels' indentation.
constexpr int MargeGaucheDefaut = 3;
constexpr int HauteurMaxCadre = 450;

QString Bloc(const QString &ATexte, bool AGras) {
  return AGras ? QStringLiteral("<div style=\"font-weight: bold;\">%1</div>").arg(ATexte)
               : QStringLiteral("<div>%1</div>").arg(ATexte);
}

int MargesVerticales(TControl *AControle) {
  return AControle->GetMargins().GetTop() + AControle->GetMargins().GetBottom();
}
}  // namespace

TButtonChoix::TButtonChoix(TComponent *AOwner) : TQvButton(AOwner) {}

// The width is recorded right after the button has sized itself, because the top alignment it gets
// later sets its width from the row, and GetWidth would then no longer tell what the caption
// needs.
void TButtonChoix::SetCaption(const QString &AValeur) {
  TQvButton::SetCaption(AValeur);
  AjusterTaille();
  FLargeurPropre = GetWidth();
}

TFrameNCheckBox::TFrameNCheckBox(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  SetBounds(0, 0, 418, 156);
  GetPadding().SetLeft(15);
  GetConstraints().SetMaxHeight(HauteurMaxCadre);
  SetParentColor(true);

  FHTMLViewer = new TQvHTMLViewer(this);
  FHTMLViewer->SetAlignWithMargins(true);
  FHTMLViewer->GetMargins().SetLeft(0);
  FHTMLViewer->GetMargins().SetRight(0);
  FHTMLViewer->SetAlign(alTop);
  FHTMLViewer->SetRemoveScroll(true);
  FHTMLViewer->SetParent(this);

  FPanelCheckBox = new TQvSkinPanel(this);
  FPanelCheckBox->SetAlignWithMargins(true);
  FPanelCheckBox->GetMargins().SetBounds(15, FPanelCheckBox->GetMargins().GetTop(), 0, 0);
  FPanelCheckBox->SetBevelOuter(bvNone);
  FPanelCheckBox->SetBevelInner(bvNone);
  FPanelCheckBox->SetParentColor(true);
  FPanelCheckBox->SetAlign(alTop);
  FPanelCheckBox->SetVisible(false);
  FPanelCheckBox->SetParent(this);
  // The right margins of the buttons are worked out from the panel's client width, so they go
  // stale whenever it changes.
  FPanelCheckBox->OnResize = [this](TComponent *) { MargesBoutons(); };

  FCheckBoxBas = new TQvCheckBox(this);
  FCheckBoxBas->SetAlignWithMargins(true);
  FCheckBoxBas->GetMargins().SetBounds(0, 15, 0, FCheckBoxBas->GetMargins().GetBottom());
  FCheckBoxBas->SetWordWrap(true);
  FCheckBoxBas->SetAutoSize(true);
  FCheckBoxBas->SetAlign(alTop);
  FCheckBoxBas->SetVisible(false);
  FCheckBoxBas->SetParent(this);
}

TFrameNCheckBox::~TFrameNCheckBox() = default;

// AChamp refers to one of the frame's own fields, so the five setters share this test. The early
// return spares reloading the viewer and leaves the refresh count as it was.
void TFrameNCheckBox::ChangerTexte(QString &AChamp, const QString &AValeur) {
  const QString valeur = AValeur.trimmed();
  if (valeur == AChamp) return;
  AChamp = valeur;
  Rafraichir();
}

void TFrameNCheckBox::SetDisplayHTML(bool AValeur) {
  if (AValeur == FDisplayHTML) return;
  FDisplayHTML = AValeur;
  Rafraichir();
}

// An empty text adds no block, so line breaks fall only between blocks that exist: a message title
// and a question text alone give two blocks and one break.
QString TFrameNCheckBox::HtmlCompose() const {
  QStringList blocs;
  auto ajouter = [&blocs](const QString &ATexte, bool AGras, bool ADejaHtml) {
    if (ATexte.isEmpty()) return;
    blocs << Bloc(ADejaHtml ? ATexte : TexteVersHtmlMultiligneLF(ATexte), AGras);
  };
  ajouter(FTitreMessage, true, false);
  // Only the message text follows FDisplayHTML; the titles and the question text are converted
  // from plain text in both modes.
  ajouter(FTexteMessage, false, FDisplayHTML);
  ajouter(FTitreQuestion, true, false);
  ajouter(FTexteQuestion, false, false);
  return blocs.join(QStringLiteral("<br />"));
}

void TFrameNCheckBox::Rafraichir() {
  ++FRafraichissements;
  FCheckBoxBas->SetCaption(FTexteCheckBoxBas);
  // Visibility is settled before any measuring, since the margins of a hidden block are not taken
  // off the viewer's height.
  FCheckBoxBas->SetVisible(!FTexteCheckBoxBas.isEmpty());
  const QString html = HtmlCompose();
  FHTMLViewer->SetVisible(!html.isEmpty());
  if (FHTMLViewer->GetVisible()) {
    // The limit as scaled to the frame's DPI: a frame refreshed after moving to another monitor
    // keeps the room it had.
    int disponible = GetConstraints().GetMaxHeight() - MargesVerticales(FHTMLViewer);
    if (FCheckBoxBas->GetVisible()) disponible -= MargesVerticales(FCheckBoxBas);
    if (FPanelCheckBox->GetVisible()) disponible -= MargesVerticales(FPanelCheckBox);
    FHTMLViewer->SetDimensionsMax(0, disponible);
    // The size is set before the HTML is loaded, so that the text is laid out at the frame's inner
    // width: a client width of 418 with paddings of 15 and 0 gives 403.
    FHTMLViewer->SetBounds(FHTMLViewer->GetLeft(), FHTMLViewer->GetTop(),
                           GetClientWidth() - GetPadding().GetLeft() - GetPadding().GetRight(),
                           disponible);
    FHTMLViewer->SetHTMLString(html);
  }
  // Runs even when the viewer is hidden, as the panel and the bottom box still have to be placed.
  OrdonnerControles({FHTMLViewer, FPanelCheckBox, FCheckBoxBas});
}

// The inherited scaling goes first, so that Rafraichir reads limits and margins already scaled.
// Nothing is laid out again when the ratio is 1 or the viewer is hidden.
void TFrameNCheckBox::ChangeScale(int M, int D) {
  TQvSkinFrame::ChangeScale(M, D);
  if (M != D && D != 0 && FHTMLViewer->GetVisible()) Rafraichir();
}

void TFrameNCheckBox::Inserer(const QString &ANom, TControl *AControle, int ANiveau,
                              int APosition) {
  FPanelCheckBox->SetVisible(true);
  AControle->SetAlignWithMargins(true);
  // Level 2 gives a left margin of 6. Only the control's own bottom margin is kept, and it spaces
  // the rows.
  AControle->GetMargins().SetBounds(ANiveau * MargeGaucheDefaut, 0, 0,
                                    AControle->GetMargins().GetBottom());
  AControle->SetAlign(alTop);
  if (auto *fenetre = dynamic_cast<TWinControl *>(AControle)) fenetre->SetParent(FPanelCheckBox);
  const QString nom = ANom.isEmpty() ? AControle->GetCaption() : ANom;
  // The position is tested against the count before the insertion: with three controls, 2 inserts
  // before the last one, while 3 or -1 appends.
  if (APosition >= 0 && APosition < static_cast<int>(FControles.size()))
    FControles.insert(FControles.begin() + APosition, {nom, AControle});
  else
    FControles.emplace_back(nom, AControle);
  // The panel gets its height first, because Rafraichir then places the bottom box after it.
  DisposerPanel();
  Rafraichir();
}

// The right margin takes up the width a button does not need: in a panel 300 wide, a button of 80
// without left margin gets 220. It stops at 0 when the panel is narrower than the button.
void TFrameNCheckBox::MargesBoutons() {
  // A button keeps its own width on a top-aligned row, also when the panel changes width.
  for (const auto &[nom, controle] : FControles)
    if (auto *bouton = dynamic_cast<TButtonChoix *>(controle))
      bouton->GetMargins().SetRight(std::max(0, FPanelCheckBox->GetClientWidth() -
                                                    bouton->GetMargins().GetLeft() -
                                                    bouton->GetLargeurPropre()));
}

void TFrameNCheckBox::DisposerPanel() {
  MargesBoutons();
  std::vector<TControl *> ordre;
  for (const auto &[nom, controle] : FControles) ordre.push_back(controle);
  // The ordering returns the height the rows take. Setting it may raise the panel's OnResize,
  // whose handler only sets margins and so does not come back here.
  FPanelCheckBox->SetHeight(OrdonnerControles(ordre));
}

TQvCheckBox *TFrameNCheckBox::AjouterUneCheckBox(const QString &ATexte, int ANiveau,
                                                 const QString &ANom, int APosition, bool AChecked,
                                                 TNotifyEvent AOnClick) {
  auto *c = new TQvCheckBox(this);
  c->SetWordWrap(true);
  // The starting state is given before OnClick is assigned, so it cannot call the caller's
  // handler.
  c->SetChecked(AChecked);
  c->SetCaption(ATexte);
  c->OnClick = std::move(AOnClick);
  c->SetTargetHeight(GetHeight());
  Inserer(ANom, c, ANiveau, APosition);
  return c;
}

TQvRadioButton *TFrameNCheckBox::AjouterUnRadioButton(const QString &ATexte, int ANiveau,
                                                      const QString &ANom, int APosition,
                                                      bool AChecked, TNotifyEvent AOnClick) {
  auto *r = new TQvRadioButton(this);
  r->SetWordWrap(true);
  r->SetCheckedSansEvenement(AChecked);
  r->SetCaption(ATexte);
  r->OnClick = std::move(AOnClick);
  r->SetTargetHeight(GetHeight());
  Inserer(ANom, r, ANiveau, APosition);
  return r;
}

TButtonChoix *TFrameNCheckBox::AjouterUnBouton(const QString &ATitre, const QString &ANom,
                                               int APosition, TNotifyEvent AOnClick) {
  auto *b = new TButtonChoix(this);
  b->SetGroupeAlignement(taLeftJustify);
  // Must come before Inserer, which works out the right margin from the recorded width; a width
  // still at 0 would give the whole row to the margin.
  b->SetCaption(ATitre);
  b->OnClick = std::move(AOnClick);
  Inserer(ANom, b, 0, APosition);
  return b;
}

TControl *TFrameNCheckBox::ControleParNom(const QString &ANom) const {
  for (const auto &[nom, controle] : FControles)
    if (ChainesEgalesLocale(nom, ANom, NORM_IGNORECASE)) return controle;
  return nullptr;
}

int TFrameNCheckBox::NombreVisibles() const {
  return static_cast<int>(std::count_if(FControles.begin(), FControles.end(),
                                        [](const auto &p) { return p.second->GetVisible(); }));
}

// Hidden controls do not use up a rank: with the second of three hidden, rank 1 is the third. A
// control that has neither name nor caption also answers an empty string.
QString TFrameNCheckBox::NomIemeVisible(int AIeme) const {
  int i = 0;
  for (const auto &[nom, controle] : FControles) {
    if (!controle->GetVisible()) continue;
    if (i++ == AIeme) return nom;
  }
  return QString();
}
