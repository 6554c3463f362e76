/*
 * Ties a frame's life cycle to its events and its skin holder. The constructor makes the holder,
 * SetParent lets it take a skin, and TerminerCreation ends the creation.
 */
#include "controls/fiches/QvSkinFrame.h"

#include "controls/skin/QvSkinData.h"

TQvSkinFrame::TQvSkinFrame(TComponent *AOwner) : TQvCustomFrame(AOwner) {
  SetName(QString());
  FQvSkinInformations = std::make_unique<TQvCustomSkinnable>(this);
  FQvSkinInformations->SetOnInitialiseSkinData(
      [this](TQvSkinData *ASkinData) { SurInitialisationSkinData(ASkinData); });
}

TQvSkinFrame::~TQvSkinFrame() {
  // Fired while the holder still exists; the derived class's own members are already destroyed by
  // then.
  if (OnDestroy) OnDestroy();
  FQvSkinInformations.reset();
}

void TQvSkinFrame::TerminerCreation() {
  ApresCreation();
  if (OnCreate) OnCreate();
}

void TQvSkinFrame::SetParent(TWinControl *AParent) {
  TQvCustomFrame::SetParent(AParent);
  // Comes after the base call, since the search for a skinned ancestor needs the new parent in
  // place.
  InitSkinAuParentage(this, FQvSkinInformations.get());
}

void TQvSkinFrame::Loaded() {
  TQvCustomFrame::Loaded();
  if (OnLoaded) OnLoaded();
}

void TQvSkinFrame::WndProc(TMessage &Message) {
  if (Message.Msg == CM_SHOWINGCHANGED) {
    // The base handles the message first, so handlers run after its showing change.
    TQvCustomFrame::WndProc(Message);
    DoShowingChanged();
    return;
  }
  TQvCustomFrame::WndProc(Message);
}

void TQvSkinFrame::DoShowingChanged() {
  if (OnShowingChanged) OnShowingChanged();
}

void TQvSkinFrame::SurInitialisationSkinData(TQvSkinData *ASkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(ASkinData);
}
