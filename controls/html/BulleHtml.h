// The hint window that lays out hints marked as HTML ("<velmohtml!>" with an optional width in
// brackets) with the HTML document, and other hints as the toolkit's window does. Installed as
// the application's hint window class at start-up, so HTML hints anywhere are drawn by it.
#pragma once
#include <memory>

#include "platform/vcl/controles/FenetreBulle.h"

class THtmlDocument;

class THintWindowHtml : public THintWindow {
 public:
  explicit THintWindowHtml(TComponent *AOwner);
  ~THintWindowHtml() override;
  TRect CalcHintRect(int AMaxWidth, const QString &AHint, void *AData) override;
  void ActivateHint(const TRect &ARect, const QString &AHint) override;
  // The document of the HTML hint shown, nullptr for a plain one.
  THtmlDocument *GetDocumentHtml() const { return FHtml ? FDocument.get() : nullptr; }

 protected:
  void Paint() override;

 private:
  // Prepares the document for an HTML hint; false for a plain text.
  bool Preparer(const QString &AHint, int &ALargeur);
  std::unique_ptr<THtmlDocument> FDocument;
  QString FSource;
  bool FHtml = false;
};

// Makes THintWindowHtml the application's hint window class; chained into the application's
// start-up by this unit.
void InstallerBulleHtml();
