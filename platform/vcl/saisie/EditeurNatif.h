// What an edit control of the toolkit stand-in asks of the native Qt editor it keeps over its
// client area (Saisie.h): the single-line and the memo editors are built there, a derived edit
// with an editor of its own (the rich edit) builds it through the edit's protected constructor.
#pragma once
#include <QString>
#include <QTextDocument>

#include "platform/vcl/saisie/Saisie.h"

class QWidget;

struct TCustomEdit::TEditeurNatif {
  virtual ~TEditeurNatif() = default;
  virtual QWidget *Widget() = 0;
  // Where mouse events go (a scrolling editor's viewport).
  virtual QWidget *CibleSouris() = 0;
  virtual QString Texte() const = 0;
  virtual void DefinirTexte(const QString &ATexte) = 0;
  virtual int Debut() const = 0;
  virtual int Longueur() const = 0;
  virtual void Selectionner(int ADebut, int ALongueur) = 0;
  virtual QString Selection() const = 0;
  virtual void RemplacerSelection(const QString &ATexte) = 0;
  virtual void LectureSeule(bool AValeur) = 0;
  virtual bool Modifie() const = 0;
  virtual void DefinirModifie(bool AValeur) = 0;
  virtual bool PeutAnnuler() const = 0;
  virtual void Annuler() = 0;
  virtual void Copier() = 0;
  virtual void Couper() = 0;
  virtual void Coller() = 0;
  virtual void Indication(const QString &ATexte) = 0;
};

// What the multi-line Qt editors (QPlainTextEdit, QTextEdit) answer alike.
template <class E>
class TEditeurDocumentQt : public TCustomEdit::TEditeurNatif {
 public:
  explicit TEditeurDocumentQt(E *AEditeur) : e_(AEditeur) {}
  E *e_;
  QWidget *Widget() override { return e_; }
  QWidget *CibleSouris() override { return e_->viewport(); }
  void LectureSeule(bool AValeur) override { e_->setReadOnly(AValeur); }
  bool Modifie() const override { return e_->document()->isModified(); }
  void DefinirModifie(bool AValeur) override { e_->document()->setModified(AValeur); }
  bool PeutAnnuler() const override { return e_->document()->isUndoAvailable(); }
  void Annuler() override { e_->undo(); }
  void Copier() override { e_->copy(); }
  void Couper() override { e_->cut(); }
  void Coller() override { e_->paste(); }
  void Indication(const QString &ATexte) override { e_->setPlaceholderText(ATexte); }
};
