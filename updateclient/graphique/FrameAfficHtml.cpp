#include "updateclient/graphique/FrameAfficHtml.h"

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "controls/html/QvHTMLViewer.h"
#include "controls/outils/OutilsControles.h"
#include "updateclient/graphique/BoiteSurveillee.h"

RESOURCESTRING(FrameAfficHtml_RS_Erreur, u"Erreur :");

namespace {
TQvLabel *NouvelleLigne(TFrameAfficHtml *AFrame) {
  auto *ligne = new TQvLabel(AFrame);
  ligne->SetAlignWithMargins(true);
  ligne->SetAlign(alTop);
  // An explanation longer than the frame is wide goes on to the next lines rather than off the
  // frame's edge.
  ligne->SetWordWrap(true);
  ligne->SetParent(AFrame);
  return ligne;
}
}  // namespace

TFrameAfficHtml::TFrameAfficHtml(TComponent *AOwner) : TQvSkinFrame(AOwner) {
  SetBounds(0, 0, 520, 274);
  ExplicationErreurComp = NouvelleLigne(this);
  // Aligned to the top after the explanation: under it.
  MessageErreurComp = NouvelleLigne(this);
  MessageErreurComp->SetTop(ExplicationErreurComp->GetTop() + ExplicationErreurComp->GetHeight());

  HTMLViewer = new TQvHTMLViewer(this);
  HTMLViewer->SetBounds(0, 48, 520, 226);
  HTMLViewer->GetVertScrollBar().SetVisible(false);
  HTMLViewer->SetEditable(false);
  HTMLViewer->SetHTMLFontSize(true);
  HTMLViewer->SetCompactMode(false);
  HTMLViewer->SetParent(this);
}

void TFrameAfficHtml::SetExplication(const QString &ATexte) {
  ExplicationErreurComp->SetCaption(ATexte);
}

void TFrameAfficHtml::SetMessageErreur(const QString &ATexte) {
  MessageErreurComp->SetCaption(QString(FrameAfficHtml_RS_Erreur) + u' ' + ATexte);
}

void TFrameAfficHtml::SetHtml(const QString &AHtml) {
  // A frame placed by its host (a dialog's content is not aligned) still keeps the page under its
  // two lines, however many lines they wrap to at the box's width and DPI: the page takes the
  // rest of the frame.
  HTMLViewer->SetAlign(GetAlign() == alNone ? alClient : GetAlign());
  HTMLViewer->SetHTMLString(AHtml);
}

void AfficherErreurHtmlMaj(const QString &ATitre, const QString &AExplication, const QString &AHtml,
                           const QString &AMessage) {
  // Until the dialog hosts it, the frame is this function's.
  std::unique_ptr<TFrameAfficHtml> frame(CreerSkinFrame<TFrameAfficHtml>(nullptr));
  TBoiteSurveillee<TQvBoiteDeDialogueGenerale> boite(new TQvBoiteDeDialogueGenerale(
      ObtenirFichePremierPlan(nullptr), {QvBFermer}, ATitre, frame.get()));
  // The dialog is the frame's parent now and frees it with itself.
  TFrameAfficHtml *contenu = frame.release();
  contenu->SetExplication(AExplication);
  contenu->SetMessageErreur(AMessage);
  contenu->SetHtml(AHtml);
  boite->SetResizeable(true);
  boite->AjusterTaille(false);
  boite->Executer(true);
}
