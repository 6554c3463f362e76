// The desktop's handler of documents and addresses (xdg-open behind ShellExecuteEx), replaceable
// for a scope so that tests record what would be opened instead of starting a browser or a file
// manager. Any thread. Without a replacement, the program named by the environment variable
// VELMO_OUVREUR_BUREAU (a path, or a name found on PATH) gets the target as its one argument
// instead of xdg-open.
#pragma once
#include <functional>

#include <QString>

// Hands ACible to the desktop: an absolute file name or an http, https or mailto address, as
// ShellExecuteEx gives it. False when nothing could be opened.
using TOuvreurBureau = std::function<bool(const QString &ACible)>;

// While it lives, ShellExecuteEx gives what it would hand to the desktop to AOuvreur instead
// (no process is started, so no process handle is given back). Replacements nest: the latest
// one serves, and the previous one serves again when it goes.
class TRemplacementOuvreurBureau {
 public:
  explicit TRemplacementOuvreurBureau(TOuvreurBureau AOuvreur);
  ~TRemplacementOuvreurBureau();
  TRemplacementOuvreurBureau(const TRemplacementOuvreurBureau &) = delete;
  TRemplacementOuvreurBureau &operator=(const TRemplacementOuvreurBureau &) = delete;

 private:
  TOuvreurBureau FPrecedent;
};

// The replacement in force, empty when the desktop's own handler serves.
TOuvreurBureau OuvreurBureauRemplacant();
