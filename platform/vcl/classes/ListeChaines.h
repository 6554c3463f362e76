// String lists of the toolkit stand-in: TStrings (texts, each with an object pointer, read and
// written by index, as one text of lines, grouped changes) and TStringList (held in memory,
// optionally sorted, with OnChange). The list box, the combo box and the memo hold theirs.
#pragma once
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/vcl/classes/Classes.h"

class TStrings {
 public:
  virtual ~TStrings() = default;
  TStrings() = default;
  TStrings(const TStrings &) = delete;
  TStrings &operator=(const TStrings &) = delete;

  virtual int GetCount() const = 0;
  // Raise EStringListError for an index out of range.
  virtual QString Get(int AIndex) const = 0;
  virtual void Put(int AIndex, const QString &S);
  virtual void *GetObject(int AIndex) const;
  virtual void PutObject(int AIndex, void *AObject);
  virtual void Insert(int AIndex, const QString &S) = 0;
  virtual void InsertObject(int AIndex, const QString &S, void *AObject);
  virtual void Delete(int AIndex) = 0;
  virtual void Clear() = 0;
  virtual int Add(const QString &S);
  int AddObject(const QString &S, void *AObject);
  void AddStrings(const QStringList &AStrings);
  virtual int IndexOf(const QString &S) const;
  int IndexOfObject(void *AObject) const;
  void Move(int ACurIndex, int ANewIndex);
  void Exchange(int AIndex1, int AIndex2);
  void Assign(const TStrings &Source);
  QString operator[](int AIndex) const { return Get(AIndex); }

  // The lines joined by CR LF, each ended by one; setting splits at CR LF, LF or CR.
  QString GetText() const;
  void SetText(const QString &AValeur);
  QStringList VersListe() const;

  // Changes between BeginUpdate and the last EndUpdate are signalled once, at the end.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

 protected:
  // The list changed (not signalled while updating).
  virtual void Changed() {}
  virtual void SetUpdateState(bool) {}
  void VerifierIndex(int AIndex, int ACount) const;
  // Runs AModifier between BeginUpdate and EndUpdate (EndUpdate also when it raises).
  void EnGroupe(const std::function<void()> &AModifier);

 private:
  int FUpdateCount = 0;
};

DECLARE_EXCEPTION(EStringListError, Exception);

class TStringList : public TStrings {
 public:
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  QString Get(int AIndex) const override;
  void Put(int AIndex, const QString &S) override;
  void *GetObject(int AIndex) const override;
  void PutObject(int AIndex, void *AObject) override;
  void Insert(int AIndex, const QString &S) override;
  void InsertObject(int AIndex, const QString &S, void *AObject) override;
  void Delete(int AIndex) override;
  void Clear() override;
  // Sorted: at its place (case ignored), and Insert is refused.
  int Add(const QString &S) override;
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool AValeur);
  std::function<void(TStringList *Sender)> OnChange;

 protected:
  void Changed() override;
  void SetUpdateState(bool AUpdating) override;

 private:
  struct TElement {
    QString Texte;
    void *Objet = nullptr;
  };
  std::vector<TElement> FItems;
  bool FSorted = false;
  bool FChangeEnAttente = false;
};
