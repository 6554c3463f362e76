/*
 * Runs Qt dialogs modally on the application's own message loop and builds the file dialog on top
 * of that. TOpenDialog::Execute copies its properties into a QFileDialog, shows it through
 * ExecuterDialogueModal, and copies the choice back only on acceptance. A cancelled dialog thus
 * leaves FileName, Files and FilterIndex as they were.
 */
#include "platform/vcl/fiches/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"

int ExecuterDialogueModal(QDialog &ADialogue) {
  if (!Application) return ADialogue.exec();
  auto fenetres = DisableTaskWindows(&ADialogue);
  Application->ModalStarted();
  // Undoes the modal state on every way out, exceptions included.
  struct TFin {
    std::unique_ptr<TTaskWindowList> &f;
    ~TFin() {
      Application->ModalFinished();
      EnableTaskWindows(std::move(f));
    }
  } fin{fenetres};
  // Becomes null if a message handled by the loop destroys the dialog; the result is then
  // Rejected, without touching it.
  QPointer<QDialog> dialogue(&ADialogue);
  bool fini = false;
  QObject::connect(&ADialogue, &QDialog::finished, &ADialogue, [&fini] { fini = true; });
  ADialogue.show();
  while (!fini && dialogue && !Application->GetTerminated()) {
    AppelSansException([&] { Application->TraiterMessage(nullptr); },
                       TraiterExceptionEnCoursApplication);
  }
  if (!dialogue) return QDialog::Rejected;
  // The application is terminating with the dialog still open, so it is closed as cancelled.
  if (!fini) ADialogue.reject();
  return ADialogue.result();
}

QStringList FiltresQt(const QString &AFilter) {
  QStringList r;
  const QStringList parties = AFilter.split(u'|');
  // Takes the parts two by two; a last description without patterns is dropped. "A|*.a; *.b|C"
  // gives the single filter "A (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parties.size(); i += 2) {
    QStringList motifs = parties[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString &m : motifs) m = m.trimmed();
    r << QString("%1 (%2)").arg(parties[i], motifs.join(u' '));
  }
  return r;
}

TOpenDialog::TOpenDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() {
  QFileDialog d;
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(Enregistrement() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!Enregistrement())
    d.setFileMode(Options.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                  : Options.Contains(ofFileMustExist)  ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
  if (!Title.isEmpty()) d.setWindowTitle(Title);
  const QStringList filtres = FiltresQt(Filter);
  if (!filtres.isEmpty()) {
    d.setNameFilters(filtres);
    if (FilterIndex >= 1 && FilterIndex <= filtres.size())
      d.selectNameFilter(filtres[FilterIndex - 1]);
  }
  if (!DefaultExt.isEmpty()) d.setDefaultSuffix(DefaultExt);
  const QFileInfo actuel(FileName);
  if (!InitialDir.isEmpty())
    d.setDirectory(InitialDir);
  else if (!FileName.isEmpty())
    d.setDirectory(actuel.absolutePath());
  if (!FileName.isEmpty()) d.selectFile(actuel.fileName());
  if (OnShow) OnShow(this);
  const bool ok = ExecuterDialogueModal(d) == QDialog::Accepted;
  if (OnClose) OnClose(this);
  if (!ok) return false;
  Files = d.selectedFiles();
  FileName = Files.value(0);
  // Back to 1-based; without filters indexOf gives -1, so FilterIndex becomes 0.
  FilterIndex = static_cast<int>(filtres.indexOf(d.selectedNameFilter())) + 1;
  return true;
}
