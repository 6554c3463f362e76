// The clipboard's text (the platform's clipboard through Qt; main thread).
#pragma once
#include <QString>

class TClipboard {
 public:
  QString GetAsText() const;
  void SetAsText(const QString &AValeur);
  bool HasText() const;
  void Clear();
};

TClipboard *Clipboard();
