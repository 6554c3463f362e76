// The editing window of the HTML source debugger and the viewer's source hook.
#include "controls/html/QvHTMLMemoDebug.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/StdCtrls.h"

RESOURCESTRING(QvHTMLMemoDebug_RS_Titre, u"Source HTML");
RESOURCESTRING(QvHTMLMemoDebug_RS_Appliquer, u"Apply");
RESOURCESTRING(QvHTMLMemoDebug_RS_EnLitteral, u"En littéral de code");

namespace {
constexpr int HauteurBouton = 22;

// Once linked, the HTML viewer's "Voir le source" and "Extraire le texte" open this window.
[[maybe_unused]] const bool GSourceHtmlChainee = (ChainerInitProc(&InscrireSourceHtml), true);
}  // namespace

TShowSourceForm::TShowSourceForm(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, QvHTMLMemoDebug_RS_Titre) {
  SetClientWidth(608);
  SetClientHeight(402);
  SetResizeable(true);
  SetKeyPreview(true);
  SetPosition(poDesigned);
  SetDefaultMonitor(dmDesktop);
  SetMaximiser(false);
  // From the bottom up: "Apply", then the string-literal button above it.
  BtnApply = new TButton(this);
  BtnApply->SetParent(this);
  BtnApply->SetAlign(alBottom);
  BtnApply->SetHeight(HauteurBouton);
  BtnApply->SetCaption(QvHTMLMemoDebug_RS_Appliquer);
  BtnApply->SetModalResult(mrOk);
  BtnApply->OnClick = [this](TComponent *) {
    // Hands over what the editor holds at that moment: the text as re-indented by DoShow, or the
    // literal if the other button was used.
    if (OnApply && Memo) OnApply(Memo->GetText());
  };
  BtnLitteral = new TButton(this);
  BtnLitteral->SetParent(this);
  BtnLitteral->SetAlign(alBottom);
  // Controls aligned to the bottom are stacked by their Top, so 0 puts this button above "Apply".
  BtnLitteral->SetTop(0);
  BtnLitteral->SetHeight(HauteurBouton);
  BtnLitteral->SetCaption(QvHTMLMemoDebug_RS_EnLitteral);
  BtnLitteral->OnClick = [this](TComponent *) {
    if (Memo) Memo->SetText(ConvertirEnLitteral(Memo->GetText()));
  };
}

TShowSourceForm::~TShowSourceForm() = default;

void TShowSourceForm::DoShow() {
  // Formatting needs the text in place, so EditerSourceHtml fills the editor before it shows the
  // window.
  if (Memo) Memo->MettreEnFormeSource(true);
  TQvSkinForm::DoShow();
}

// The form owns the editor and the buttons, and all of them go when fiche leaves scope, after the
// bounds have been read.
bool EditerSourceHtml(const QString &AHtml, TRect &ARect, const TApplicationSourceHtml &AOnApply) {
  auto fiche = std::make_unique<TShowSourceForm>(nullptr);
  fiche->SetKeyPreview(true);
  fiche->Memo = new TQvHTMLMemoDebug(fiche.get());
  fiche->Memo->SetParent(fiche.get());
  fiche->Memo->SetAlign(alClient);
  fiche->Memo->SetText(AHtml);
  // The largest signed 32-bit value, so that the length limit does not stop the typing.
  fiche->Memo->SetMaxLength(2147483647);
  fiche->OnApply = AOnApply;
  PlacerFicheDebug(ARect, fiche.get());
  const TModalResult resultat = fiche->ShowModal();
  // Written back on cancel as well, so passing the same rectangle again reopens the window where
  // it was left.
  ARect = fiche->GetBoundsRect();
  return resultat == mrOk;
}

void InscrireSourceHtml() {
  // The result is dropped, since the edited text travels through AOnApply. RectangleFicheDebug()
  // is passed by reference and so receives the last bounds for the next opening.
  FabriqueSourceHtml() = [](const QString &AHtml, const TApplicationSourceHtml &AOnApply) {
    EditerSourceHtml(AHtml, RectangleFicheDebug(), AOnApply);
  };
}
