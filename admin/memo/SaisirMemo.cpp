#include "admin/memo/SaisirMemo.h"

#include <algorithm>
#include <memory>

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "controls/orthographe/QvSpellRichEdit.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(SaisirMemo_RS_Valider, u"Valider");
RESOURCESTRING(SaisirMemo_RS_Annuler, u"Annuler");
RESOURCESTRING(SaisirMemo_RS_RetourALaLigne,
               u"Pour insérer un retour à la ligne taper Maj. + Entrée");
RESOURCESTRING(SaisirMemo_RS_Titre, u"Mémo");
RESOURCESTRING(SaisirMemo_RS_Libelle, u"Mémo :");

namespace {
constexpr int MargeBas = 4;

// Positions count a line end as one character, where the text hands out CR LF.
int LongueurEnPositions(const QString &ATexte) {
  return static_cast<int>(ATexte.size() - ATexte.count(QStringLiteral("\r\n")));
}
}  // namespace

TFicheMemo::TFicheMemo(TComponent *AOwner) : TQvSkinForm(AOwner, 1, SaisirMemo_RS_Titre) {
  SetClientWidth(450);
  SetClientHeight(260);
  SetResizeable(true);

  PanelBas = PanneauSansBordure(this, alBottom);
  PanelBoutons = PanneauSansBordure(PanelBas, alBottom);
  PanelBoutons->SetHeight(33);
  // Right-aligned controls line up from the right edge in creation order.
  BtnAnnule = BoutonDialogue(PanelBoutons, SaisirMemo_RS_Annuler, mrCancel);
  BtnAnnule->SetCancel(true);
  BtnValider = BoutonDialogue(PanelBoutons, SaisirMemo_RS_Valider, mrOk);
  LabelRetourALaLigne = new TLabel(PanelBas);
  LabelRetourALaLigne->SetParent(PanelBas);
  LabelRetourALaLigne->SetAlign(alTop);
  LabelRetourALaLigne->SetAlignWithMargins(true);
  LabelRetourALaLigne->SetAutoSize(true);
  LabelRetourALaLigne->SetCaption(SaisirMemo_RS_RetourALaLigne);

  PanelTitreEtMemo = PanneauSansBordure(this, alClient);
  PanelTitreEtMemo->SetBorderWidth(8);
  PanelTitre = PanneauSansBordure(PanelTitreEtMemo, alTop);
  LabelMemo = new TLabel(PanelTitre);
  LabelMemo->SetParent(PanelTitre);
  LabelMemo->SetAlign(alTop);
  LabelMemo->SetAutoSize(true);
  LabelMemo->SetCaption(SaisirMemo_RS_Libelle);
  PanelTitre->SetHeight(LabelMemo->GetHeight() + MargeBas);
  MemoTexte = new TQvSpellRichEdit(PanelTitreEtMemo);
  MemoTexte->SetParent(PanelTitreEtMemo);
  MemoTexte->SetAlign(alClient);
  MemoTexte->SetScrollBars(TScrollStyle::ssVertical);
  MemoTexte->SetHideScrollBars(false);
  MemoTexte->SetShowCharCount(false);
  MemoTexte->SetWantReturns(true);
  MemoTexte->OnKeyDown = [this](TComponent *, Word &Key, TShiftState Shift) {
    MemoTexteKeyDown(Key, Shift);
  };
  PreparerIndication(QString(), FEntreeRetourLigne);
}

void TFicheMemo::PreparerIndication(const QString &AIndication, bool AEntreeRetourLigne) {
  FEntreeRetourLigne = AEntreeRetourLigne;
  QString texte = AIndication;
  TFontStyles style = LabelRetourALaLigne->GetFont()->GetStyle();
  if (AIndication.isEmpty())
    style.Exclude(fsItalic);
  else
    style.Include(fsItalic);
  LabelRetourALaLigne->GetFont()->SetStyle(style);
  if (!AEntreeRetourLigne) {
    if (!texte.isEmpty()) texte += u'\n';
    texte += QString(SaisirMemo_RS_RetourALaLigne);
  }
  LabelRetourALaLigne->SetCaption(texte);
  LabelRetourALaLigne->SetVisible(!texte.isEmpty());
  const TMargins &m = LabelRetourALaLigne->GetMargins();
  const int hauteurLabel =
      texte.isEmpty() ? 0 : LabelRetourALaLigne->GetHeight() + m.GetTop() + m.GetBottom();
  PanelBas->SetHeight(hauteurLabel + PanelBoutons->GetHeight());
}

void TFicheMemo::AjusterPanelTitre() {
  PanelTitre->SetVisible(!LabelMemo->GetCaption().isEmpty());
}

void TFicheMemo::DoShow() {
  AjusterPanelTitre();
  SetActiveControl(MemoTexte->GetEnabled() ? static_cast<TWinControl *>(MemoTexte) : BtnAnnule);
  TQvSkinForm::DoShow();
}

void TFicheMemo::PlacerCurseurEnFin() {
  FCurseurEnFin = true;
  AppliquerCurseurEnFin();
}

void TFicheMemo::AppliquerCurseurEnFin() {
  // The edit puts its caret at the start when it shows, after the form's OnShow: the caret
  // asked for goes in once the edit is up.
  if (!FCurseurEnFin || !MemoTexte->GetShowing()) return;
  FCurseurEnFin = false;
  MemoTexte->SetSelStart(LongueurEnPositions(MemoTexte->GetText()));
  MemoTexte->SetSelLength(0);
}

void TFicheMemo::Activate() {
  AppliquerCurseurEnFin();
  TQvSkinForm::Activate();
}

bool TFicheMemo::CanResize(int &NewWidth, int &NewHeight) {
  if (!TQvSkinForm::CanResize(NewWidth, NewHeight)) return false;
  // The constructor sizes the form before its controls exist.
  if (!MemoTexte) return true;
  AjusterPanelTitre();
  // Everything but the text keeps its height: the text alone gives way, down to its minimum.
  const int autour = GetHeight() - MemoTexte->GetHeight();
  NewHeight = std::max(NewHeight, autour + HauteurTexteMinimale);
  if (LabelRetourALaLigne->GetVisible()) {
    const TMargins &m = LabelRetourALaLigne->GetMargins();
    const int cadre = GetWidth() - GetClientWidth();
    // The label is stretched along the panel: its lines' own width is what it needs.
    const TRect lignes = CalculerTexteEcran(
        *LabelRetourALaLigne->GetFont(), LabelRetourALaLigne->GetCaption(), TRect(), DT_EXPANDTABS);
    NewWidth = std::max(NewWidth, lignes.Width() + m.GetLeft() + m.GetRight() + cadre);
  }
  return true;
}

void TFicheMemo::MemoTexteKeyDown(Word &Key, TShiftState Shift) {
  if (Key != VK_RETURN || FEntreeRetourLigne || Shift.Contains(ssShift)) return;
  // Taken here, the key types nothing in the text.
  Key = 0;
  BtnValider->Click();
}

bool SaisirMemo(const QString &ACaption, const QString &ALibelle, int AGauche, int AHaut,
                int ALongueurMax, QString &ATexte, bool AModifiable, const QString &AIndication,
                bool AEntreeRetourLigne) {
  auto fiche = std::make_unique<TFicheMemo>(Application ? Application->GetMainForm() : nullptr);
  if (AGauche == 0 && AHaut == 0) {
    fiche->SetPosition(poMainFormCenter);
  } else {
    // A corner given is kept, as every window of the program, inside a work area.
    fiche->SetPosition(poDesigned);
    fiche->PlacerEn(TPoint(AGauche, AHaut));
  }
  fiche->MemoTexte->SetEnabled(AModifiable);
  fiche->BtnValider->SetEnabled(AModifiable);
  fiche->SetCaption(ACaption);
  fiche->LabelMemo->SetCaption(ALibelle);

  fiche->MemoTexte->SetText(ATexte);
  fiche->MemoTexte->SetMaxLength(ALongueurMax);
  fiche->PlacerCurseurEnFin();

  fiche->PreparerIndication(AIndication, AEntreeRetourLigne);
  if (fiche->ShowModal() != mrOk) return false;
  ATexte = fiche->MemoTexte->GetText();
  return true;
}
