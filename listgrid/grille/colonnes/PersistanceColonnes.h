// Where the grid saves and restores its columns: the column persistence an owner lends the grid
// (the program has no storage of its own behind it) and the writer it opens for one save. Every
// value is written and read by column name. Main thread only, like the grid.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Interface.h"

// The sort state of one column: its rank among the owner's sort criteria (-1 when it is none),
// whether the list is sorted on it, whether the directions come from the adapter, and the
// direction of that rank (ascending without adapter).
struct TEtatTriColonne {
  int Rang = -1;
  bool Triee = false;
  bool SensDeLInterfaceur = false;
  bool Croissant = true;
  friend bool operator==(const TEtatTriColonne &, const TEtatTriColonne &) = default;
};

// What the owner says of its list: the columns of sort criteria 1 and 2 and the displayed
// columns, in display order.
struct TInfosListeColonnes {
  QString ColonneTri1;
  QString ColonneTri2;
  QStringList ColonnesAffichees;
  friend bool operator==(const TInfosListeColonnes &, const TInfosListeColonnes &) = default;
};

// One save in progress, closed by Fermer.
struct IEcrivainColonnes : IInterface {
  DECLARE_IID(IInterface, "{5B0D7E3A-9C41-4F26-8E1B-3A7F60C2D915}");
  virtual void EcrireDPI(int ADPI) = 0;
  // ARang from 1.
  virtual void EcrireOrdre(const QString &ANom, int ARang) = 0;
  virtual void EcrireLargeur(const QString &ANom, int ALargeur) = 0;
  virtual void EcrireLargeurMM(const QString &ANom, int ALargeurMM) = 0;
  virtual void EcrireVisibilite(const QString &ANom, bool AVisible) = 0;
  virtual void EcrireAutorisee(const QString &ANom, bool AAutorisee) = 0;
  virtual void EcrireEditable(const QString &ANom, bool AEditable) = 0;
  virtual void EcrireTri(const QString &ANom, const TEtatTriColonne &AEtat) = 0;
  virtual void EcrireInfosListe(const TInfosListeColonnes &AInfos) = 0;
  virtual void EcrireNiveaux(int ANombreNiveaux, int ANiveauCourant) = 0;
  virtual void Fermer() = 0;
};

struct IPersistanceColonnes : IInterface {
  DECLARE_IID(IInterface, "{E2A94C17-6B3D-4D08-9F75-C81E2B6A0D43}");
  // None: nothing is saved.
  virtual ComPtr<IEcrivainColonnes> OuvrirEcrivain() = 0;
  // The column names in the order saved before, empty when nothing was.
  virtual QStringList OrdreSauve() = 0;
  virtual bool LireEditable(const QString &ANom) = 0;
  // 0 when none was saved.
  virtual int LireLargeurMM(const QString &ANom) = 0;
  // The saved width in pixels brought to ADPI; 0 when none was saved. Pixels come back exact
  // where millimetres would round.
  virtual int LireLargeur(const QString &ANom, int ADPI) = 0;
};
