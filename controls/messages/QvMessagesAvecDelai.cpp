#include "controls/messages/QvMessagesAvecDelai.h"

#include <algorithm>

#include "platform/base/Horloge.h"
#include "platform/vcl/boucle/ExtCtrls.h"

TQvCustomDelai::TQvCustomDelai(TQvCustomBoiteDeDialogue *ADialogue)
    : TComponent(ADialogue), FDialogue(ADialogue) {}

TQvCustomDelai::~TQvCustomDelai() {
  FTimer.reset();
  FDialogue = nullptr;
}

int TQvCustomDelai::GetDelai() {
  return FTimer ? FDelaiMs : 0;
}

void TQvCustomDelai::SetDelai(int ADelaiMs) {
  if (!FDialogue) return;
  if (ADelaiMs <= 0) {
    FTimer.reset();
    return;
  }
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->SetOnTimer([this] { Tic(); });
  }
  FTimer->SetEnabled(false);
  // The tick asks the clock service often rather than once at the end: a timer may fire a little
  // early (which, with one tick of the whole delay, doubled the wait), and a delay moved on by a
  // test's manual clock ends at the next tick instead of after the whole delay in real time.
  FDelaiMs = ADelaiMs;
  FTimer->SetInterval(static_cast<uint32_t>(std::min(ADelaiMs, PeriodeTicMs)));
  FEcheance = Horloge().TickCount() + static_cast<uint64_t>(ADelaiMs);
  FTimer->SetEnabled(true);
}

void TQvCustomDelai::Tic() {
  // The real-time tick only asks again; the clock service says whether the delay is over.
  if (Horloge().TickCount() < FEcheance) return;
  FTimer->SetEnabled(false);
  FermerParDelai();
}

void TQvCustomDelai::FermerParDelai() {
  if (!FDialogue) return;
  FDialogue->SetModalResult(mrOk);
  if (FDialogue->GetFormState().Contains(fsModal)) FDialogue->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
}

IDelai *DelaiDe(TComponent *ABoite) {
  if (auto *b = dynamic_cast<TQvSkinBoiteDeDialogueNCheckBoxAvecDelai *>(ABoite))
    return &b->Delai();
  if (auto *b = dynamic_cast<TQvConfirmationNCheckBoxAvecDelai *>(ABoite)) return &b->Delai();
  if (auto *b = dynamic_cast<TQvInformationNCheckBoxAvecDelai *>(ABoite)) return &b->Delai();
  return nullptr;
}

TQvSkinBoiteDeDialogueNCheckBoxAvecDelai::TQvSkinBoiteDeDialogueNCheckBoxAvecDelai(
    TComponent *AOwner, const QString &ATitre, TQvBDBoutons ABoutons)
    : TQvSkinBoiteDeDialogueNCheckBox(AOwner, ATitre, ABoutons), FDelai(new TQvCustomDelai(this)) {}

TQvConfirmationNCheckBoxAvecDelai::TQvConfirmationNCheckBoxAvecDelai(TComponent *AOwner,
                                                                     TQvBDBoutons ABoutons)
    : TQvConfirmationNCheckBox(AOwner, ABoutons), FDelai(new TQvCustomDelai(this)) {}

TQvInformationNCheckBoxAvecDelai::TQvInformationNCheckBoxAvecDelai(TComponent *AOwner,
                                                                   TQvBDBoutons ABoutons)
    : TQvInformationNCheckBox(AOwner, ABoutons), FDelai(new TQvCustomDelai(this)) {}
