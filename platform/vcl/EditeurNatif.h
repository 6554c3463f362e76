// What an edit control of the toolkit stand-in asks of the native Qt editor it keeps over its
// client area (Saisie.h): the single-line and the memo editors are built there, a derived edit
// with an editor of its own (the rich edit) builds it through the edit's protected constructor.
#pragma once
#include <QString>

#include "platform/vcl/Saisie.h"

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
