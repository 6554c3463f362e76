/*
 * Builds coloured message boxes and decides when each one appears. A box draws its own title bar
 * and frame, and each kind's constructor then sets its colour, glyph and stacking. Executer either
 * shows the box modally at once or puts it in the shared queue, where a waiting caller or the idle
 * service's Traiter takes it up. AfficherUn keeps the list of boxes whose modal loop is running,
 * and BoiteAfficheeVisible reads that list to tell whether the queue may be shown. The queue holds
 * plain pointers, so a box takes itself out of both lists when it is destroyed.
 */
#include "controls/messages/QvMessages.h"

#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>

#include "controls/fiches/QvPanelTitre.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/skin/ImplGestionSkin.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(QvMessages_RS_Information, u"Information");
RESOURCESTRING(QvMessages_RS_Confirmation, u"Confirmation");

namespace {
constexpr TypeCodeChar GlypheInformation = 0xF05A;
constexpr TypeCodeChar GlypheConfirmation = 0xF06A;
constexpr TypeCodeChar GlypheFiche = 0xF059;

// The caller's wait behind a shown stacked box: over as soon as no shown box is visible (the
// shown boxes whose modal result is set being hidden on the way), or when the application
// stops. Asked after every message the loop processes, so the loop blocks in between.
class TConditionMessagesAffiches : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionMessagesAffiches, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TConditionMessagesAffiches(TPileMessagesEnAttente &APile)
      : TObjetInterfacable(true), FPile(APile) {}
  // As the loop asks it: AArretDemande when the application terminates, ADepuisInactivite
  // when the idle step asks before it blocks (the same answer then: false lets it block).
  bool EstAtteinte(bool AArretDemande, bool /*ADepuisInactivite*/) override {
    if (AArretDemande) return true;
    if (Application && Application->GetTerminated()) return true;
    // This test also acts: it hides the shown boxes that already have a modal result, which is
    // what lets the wait end.
    return FPile.BoiteAfficheeVisible() == nullptr;
  }

 private:
  TPileMessagesEnAttente &FPile;
};

// Prefers the wait registered in the extension dictionary and falls back on the VCL application's
// own.
ComPtr<IAttente> AttenteBouclePrincipale() {
  ComPtr<IAttente> attente;
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(attente))
    return attente;
  return NouvelleAttenteApplicationVcl();
}

// Borrowed pointer to the queue; the reference that keeps it alive is GServicePile, so the two are
// set and cleared together.
TPileMessagesEnAttente *GPile = nullptr;
ComPtr<IServiceVelmo> GServicePile;
}  // namespace

QString NomApplicationMessages() {
  ComPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::Existe() &&
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information))
    return information->GetNomApplication();
  // Only the last suffix goes: "Prog.v2.exe" gives "Prog.v2".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString CaptionMessage(const QString &ALibelle) {
  return ALibelle + QStringLiteral(" - ") + NomApplicationMessages();
}

// ---- the base box ----

TQvCustomMessage::TQvCustomMessage(TComponent *AOwner, TQvBDBoutons ABoutons, const QString &ATitre,
                                   TControl *AContenu)
    : TQvCustomBoiteDeDialogue(AOwner, ABoutons, ATitre, AContenu) {
  // The order matters: SetTitre does nothing while the title bar is missing, so the bar is made
  // first. Virtual calls made here stop at this class, which is why each kind runs its own
  // InitialiserGenre again in its constructor.
  TQvCustomMessage::CreerControles();
  TQvCustomMessage::SetTitre(ATitre);
  TQvCustomMessage::InitialiserGenre();
  SetColor(CouleurFondClaire());
  if (AContenu) AContenu->SetParentColor(true);
  GetPanelBoutons()->SetColor(CouleurFondClaire());
  // PeindreCadre draws within this same width, so the two must keep using GetBordure.
  SetBorderWidth(GetBordure());
  SetSansBordure(true);
  SetStyleElements(TStyleElements());
}

TQvCustomMessage::~TQvCustomMessage() {
  // Existe is asked first because GetPile would create a queue just to remove a box from it.
  if (TSingletonPileMessagesEnAttente::Existe())
    TSingletonPileMessagesEnAttente::GetPile().Retirer(this);
}

IGestionEmpilable *TQvCustomMessage::SetEmpilable(bool AValeur) {
  FEmpilable = AValeur;
  return this;
}

void TQvCustomMessage::CreerControles() {
  FPanelTitre = new TQvPanelTitre(this);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetParent(this);
  FPanelTitre->SetAlignWithMargins(false);
  FPanelTitre->GetFont()->SetSize(9);
  FPanelTitre->SetStyleTexte(TFontStyles{fsBold});
  FPanelTitre->SetCouleurTexte(clWhite);
  FPanelTitre->SetBoutonAide(false);
  FPanelTitre->SetBoutonConfiguration(false);
  FPanelTitre->SetColor(JeuCouleursA6.CouleurFoncee);
  // A click on the bar goes to the panel and not to the box's MouseDown, so the bar needs its own
  // handler to start the move.
  FPanelTitre->OnMouseDown = [this](TComponent *, TMouseButton Button, TShiftState, int, int) {
    DemarrerDeplacementFiche(Button);
  };
}

void TQvCustomMessage::SetTitre(const QString &ATitre) {
  if (FPanelTitre) FPanelTitre->SetCaption(ATitre);
}

int TQvCustomMessage::GetHauteurEntete() {
  if (!FPanelTitre) return 0;
  return FPanelTitre->GetTop() + FPanelTitre->GetHeight() + FPanelTitre->GetMargins().GetBottom();
}

void TQvCustomMessage::InitialiserGenre() {
  FEmpilable = false;
}

// Needs the title bar, so it may run only after CreerControles. The frame has no colour of its
// own: PeindreCadre reads the bar's, hence the repaint.
void TQvCustomMessage::AppliquerGenre(TColor ACouleur, TypeCodeChar AGlyphe) {
  FPanelTitre->SetColor(ACouleur);
  TypeInfoChar glyphe;
  glyphe.CreateBasic(AGlyphe, clWhite, efsDisabled, rGrand);
  FPanelTitre->SetGlyphe(glyphe);
  Invalidate();
}

void TQvCustomMessage::DoShow() {
  TQvCustomBoiteDeDialogue::DoShow();
  SurAffichage();
}

void TQvCustomMessage::SurAffichage() {
  FocaliserBoutonDefaut();
}

void TQvCustomMessage::FocaliserBoutonDefaut() {
  // Compares the whole set: {QvBFermer} focuses Fermer, {QvBYes, QvBFermer} focuses Yes, and a set
  // with neither match leaves the focus alone.
  if (GetBoutons() == TQvBDBoutons{QvBFermer})
    FocaliserBouton(QvBFermer);
  else if (GetBoutons().Contains(QvBYes))
    FocaliserBouton(QvBYes);
}

void TQvCustomMessage::DoClose(TCloseAction &Action) {
  TQvCustomBoiteDeDialogue::DoClose(Action);
  // caNone means the close was refused, so the box must stay alive; any other action becomes a
  // release for a box nobody waits for.
  if (FLibererALaFermeture && Action != caNone) Action = caFree;
}

void TQvCustomMessage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQvCustomBoiteDeDialogue::MouseDown(Button, Shift, X, Y);
  DemarrerDeplacementFiche(Button);
}

void TQvCustomMessage::WndProc(TMessage &Message) {
  TQvCustomBoiteDeDialogue::WndProc(Message);
  // WParam carries the painter's address for this message. The base class runs first, so the frame
  // is drawn over what it painted.
  if (Message.Msg == WM_NCPAINT && Message.WParam)
    PeindreCadre(*reinterpret_cast<QPainter *>(Message.WParam));
}

void TQvCustomMessage::PeindreCadre(QPainter &APainter) {
  // An unfilled rectangle from (b - 1, b - 1) to (w - b + 2, h - b + 2) whose pen of width
  // b - 1 straddles the path as the platform's pens do: the path's right and bottom edges lie
  // one pixel inside the given corner.
  const int b = GetBordure();
  const int epaisseur = b - 1;
  if (epaisseur <= 0 || !FPanelTitre) return;
  const int gauche = b - 1, haut = b - 1;
  const int droite = GetWidth() - b + 2 - 1, bas = GetHeight() - b + 2 - 1;
  const int avant = epaisseur / 2;
  const QColor couleur = CouleurQt(FPanelTitre->GetColor());
  APainter.save();
  APainter.setClipping(false);
  // With b = 4 and a width of 100, the thickness is 3, avant is 1, x0 is 2, droite is 97 and
  // largeur is 97. The left bar covers columns 2 to 4, the right bar 96 to 98, and the horizontal
  // bars span 2 to 98, so the corners meet.
  const int x0 = gauche - avant, y0 = haut - avant;
  const int largeur = droite - gauche + epaisseur, hauteur = bas - haut + epaisseur;
  APainter.fillRect(x0, y0, largeur, epaisseur, couleur);
  APainter.fillRect(x0, bas - avant, largeur, epaisseur, couleur);
  APainter.fillRect(x0, y0, epaisseur, hauteur, couleur);
  APainter.fillRect(droite - avant, y0, epaisseur, hauteur, couleur);
  APainter.restore();
}

TModalResult TQvCustomMessage::Executer(bool AAttendre) {
  TPileMessagesEnAttente &pile = TSingletonPileMessagesEnAttente::GetPile();
  // Taken before any loop turns: the shared flag outlives the box, whereas reading a member after
  // the box was freed would touch dead memory.
  const std::shared_ptr<const bool> vivante = GetVivante();
  if (FEmpilable) {
    // Queued before the wait, so it keeps its place: with A already queued and B calling, the
    // queue is A, B and A is shown first. Without a wait, Traiter shows the box on a later idle
    // pass.
    pile.Ajouter(this);
    if (!AAttendre) {
      // Nobody waits for it: it goes with its own close.
      FLibererALaFermeture = true;
      return mrNone;
    }
    if (pile.BoiteAfficheeVisible())
      AttenteBouclePrincipale()->Attendre(
          CreerInterface<IConditionFinDAttente, TConditionMessagesAffiches>(pile), 0);
  } else {
    // Shown even over a visible box. Boxes stacked meanwhile stay queued until this one closes and
    // are shown just below.
    pile.AfficherUn(this);
  }
  // The queue can already be empty here if the idle service showed it during the wait; the box's
  // result is still read below.
  if (!pile.FileVide()) pile.AfficherTout();
  // Its owner may have freed it while it waited or was shown.
  return *vivante ? ModalResultDeBouton(GetResultat()) : mrNone;
}

// ---- the kinds ----

TQvInformation::TQvInformation(TComponent *AOwner, TControl *AContenu)
    : TQvInformation(AOwner, TQvBDBoutons{QvBFermer}, AContenu) {}

TQvInformation::TQvInformation(TComponent *AOwner, TQvBDBoutons ABoutons, TControl *AContenu)
    : TQvCustomMessage(AOwner, ABoutons, CaptionMessage(QvMessages_RS_Information), AContenu) {
  TQvInformation::InitialiserGenre();
}

void TQvInformation::InitialiserGenre() {
  AppliquerGenre(CouleurMessageInformation, GlypheInformation);
  SetEmpilable(true);
}

TQvConfirmation::TQvConfirmation(TComponent *AOwner, TQvBDBoutons ABoutons, TControl *AContenu)
    : TQvCustomMessage(AOwner, ABoutons, CaptionMessage(QvMessages_RS_Confirmation), AContenu) {
  TQvConfirmation::InitialiserGenre();
}

void TQvConfirmation::InitialiserGenre() {
  AppliquerGenre(CouleurMessageConfirmation, GlypheConfirmation);
  SetEmpilable(false);
}

TQvMrFiche::TQvMrFiche(TComponent *AOwner, const QString &ATitre, TControl *AContenu)
    : TQvCustomMessage(AOwner, TQvBDBoutons{QvBFermer}, ATitre, AContenu) {
  TQvMrFiche::InitialiserGenre();
}

void TQvMrFiche::InitialiserGenre() {
  AppliquerGenre(CouleurMessageFiche, GlypheFiche);
  SetEmpilable(false);
}

// ---- the queue ----

TPileMessagesEnAttente::TPileMessagesEnAttente() : TServiceVelmoNonReentrant(true) {}

// Each call nests a modal loop, so the list grows and shrinks like a stack. The guard removes the
// entry on every way out, exceptions included, and compares the pointer without following it,
// since the box may be gone.
void TPileMessagesEnAttente::AfficherUn(TQvCustomMessage *ABoite) {
  FAffichees.push_back(ABoite);
  struct TRetrait {
    std::vector<TQvCustomMessage *> &affichees;
    TQvCustomMessage *boite;
    ~TRetrait() {
      // The box may have left the list already (freed while shown).
      auto it = std::find(affichees.rbegin(), affichees.rend(), boite);
      // Searching from the end removes the innermost entry. With A, B in the list and B found,
      // next(it).base() is the forward iterator on B itself.
      if (it != affichees.rend()) affichees.erase(std::next(it).base());
    }
  } retrait{FAffichees, ABoite};
  ABoite->ShowModal();
}

void TPileMessagesEnAttente::AfficherTout() {
  while (!FFile.empty()) {
    // Taken out before it is shown, so no nested call can show it twice. The queue is read afresh
    // on each turn, so boxes added or removed during a show are taken into account.
    TQvCustomMessage *boite = FFile.front();
    FFile.pop_front();
    AfficherUn(boite);
  }
}

TQvCustomMessage *TPileMessagesEnAttente::BoiteAfficheeVisible() {
  // With A, B shown, B hidden and A holding mrOk, B is skipped, A is hidden and the answer is
  // nullptr. A box without a result that is still visible stops the search.
  for (auto it = FAffichees.rbegin(); it != FAffichees.rend(); ++it) {
    TQvCustomMessage *boite = *it;
    if (!boite->GetVisible()) continue;
    // Its modal loop lies under the caller's: hidden now, it ends once the caller is done.
    if (boite->GetModalResult() != mrNone) {
      boite->Hide();
      continue;
    }
    return boite;
  }
  return nullptr;
}

void TPileMessagesEnAttente::Retirer(TQvCustomMessage *ABoite) {
  FFile.erase(std::remove(FFile.begin(), FFile.end(), ABoite), FFile.end());
  FAffichees.erase(std::remove(FAffichees.begin(), FAffichees.end(), ABoite), FAffichees.end());
}

bool TPileMessagesEnAttente::Traiter() {
  // The visibility test comes first on purpose: it hides finished boxes even when the queue is
  // empty. While a box is visible the queue waits for a later idle pass.
  if (!BoiteAfficheeVisible() && !FFile.empty()) AfficherTout();
  return true;
}

TPileMessagesEnAttente &TSingletonPileMessagesEnAttente::GetPile() {
  if (!GPile) {
    GPile = Creer<TPileMessagesEnAttente>();
    GServicePile = ComPtr<IServiceVelmo>(static_cast<IServiceVelmo *>(GPile));
    TServicesApplication::Ajouter(GServicePile, dsiIdle, psiEnPremier, true);
    // Registered with each creation, so a queue made again after Finaliser is released too.
    TClasseFinalisable::EnregistrerFinalisation<TSingletonPileMessagesEnAttente>(
        cfFinalisationPrecoce);
  }
  return *GPile;
}

bool TSingletonPileMessagesEnAttente::Existe() {
  return GPile != nullptr;
}

void TSingletonPileMessagesEnAttente::Finaliser() {
  if (!GPile) return;
  // The service lists may be finalised before the queue, in which case there is nothing to detach
  // from.
  if (TServicesApplication::ListesExistent()) TServicesApplication::Enlever(GServicePile);
  // Cleared before the reference is dropped, so Existe already answers false if that release
  // destroys the queue.
  GPile = nullptr;
  GServicePile = nullptr;
}
