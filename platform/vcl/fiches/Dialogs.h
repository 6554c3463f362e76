// Dialogs of the toolkit stand-in: the open-file dialog, and the modal showing of a Qt dialog
// through the application's loop (the other windows disabled meanwhile).
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Set.h"
#include "platform/vcl/classes/Classes.h"

class QDialog;

// Shows the dialog modally: the other windows disabled, the application's loop turned until it
// is done (Qt's own loop when no application object exists). Answers its result. Turns the
// main loop.
int ExecuterDialogueModal(QDialog &ADialogue);

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
DECLARER_BORNES_ENUM(TOpenOption, ofReadOnly, ofForceShowHidden);
using TOpenOptions = TSet<TOpenOption>;

// The filter "Texte (*.txt)|*.txt|Tous|*.*" as Qt's name filters ("Texte (*.txt) (*.txt)", ...):
// each description with its patterns.
QStringList FiltresQt(const QString &AFilter);

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent *AOwner);
  // Shows the dialog modally; true when the user chose, FileName (and Files) then hold the
  // choice. Turns the main loop.
  virtual bool Execute();
  QString FileName;
  QStringList Files;
  // Pairs of description and patterns separated by "|"; patterns separated by ";".
  QString Filter;
  // 1-based.
  int FilterIndex = 1;
  QString InitialDir;
  QString DefaultExt;
  QString Title;
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  virtual bool Enregistrement() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool Enregistrement() const override { return true; }
};
