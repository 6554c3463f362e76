// The check-box message boxes that close themselves after a delay. The delay runs on the clock
// service: the box closes once the clock has passed the deadline, whatever the real time.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "controls/messages/QvMessagesNCheckBox.h"

class TTimer;

class IDelai {
 public:
  // The delay in milliseconds, 0 when none runs.
  virtual int GetDelai() = 0;
  // A non-zero value (re)starts the count from now; 0 cancels it.
  virtual void SetDelai(int ADelaiMs) = 0;
  // Closes the dialog as its delay does: modal result OK, no button pressed (it answers 0).
  virtual void FermerParDelai() = 0;

 protected:
  ~IDelai() = default;
};

// The delay of one dialog, owned by it.
class TQvCustomDelai : public TComponent, public IDelai {
 public:
  explicit TQvCustomDelai(TQvCustomBoiteDeDialogue *ADialogue);
  ~TQvCustomDelai() override;

  int GetDelai() override;
  void SetDelai(int ADelaiMs) override;
  void FermerParDelai() override;

 private:
  void Tic();

  TQvCustomBoiteDeDialogue *FDialogue;
  static constexpr int PeriodeTicMs = 250;

  std::unique_ptr<TTimer> FTimer;
  int FDelaiMs = 0;
  uint64_t FEcheance = 0;
};

// The IDelai of a box made by one of the classes below; nullptr for any other.
IDelai *DelaiDe(TComponent *ABoite);

class TQvSkinBoiteDeDialogueNCheckBoxAvecDelai : public TQvSkinBoiteDeDialogueNCheckBox {
 public:
  TQvSkinBoiteDeDialogueNCheckBoxAvecDelai(TComponent *AOwner, const QString &ATitre,
                                           TQvBDBoutons ABoutons);
  IDelai &Delai() { return *FDelai; }

 private:
  TQvCustomDelai *FDelai;
};

class TQvConfirmationNCheckBoxAvecDelai : public TQvConfirmationNCheckBox {
 public:
  TQvConfirmationNCheckBoxAvecDelai(TComponent *AOwner, TQvBDBoutons ABoutons);
  IDelai &Delai() { return *FDelai; }

 private:
  TQvCustomDelai *FDelai;
};

class TQvInformationNCheckBoxAvecDelai : public TQvInformationNCheckBox {
 public:
  TQvInformationNCheckBoxAvecDelai(TComponent *AOwner, TQvBDBoutons ABoutons);
  IDelai &Delai() { return *FDelai; }

 private:
  TQvCustomDelai *FDelai;
};
