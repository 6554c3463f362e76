// The saved layout of a grid's columns as JSON: what a column persistence keeps of each column
// (its number in the saved order, visibility, widths, editable flag) and the screen DPI, written
// and read back. The reader takes outside text: it refuses a damaged layout whole, with a clear
// error and a trace line, so that the grid keeps the layout its program declares.
#pragma once
#include <vector>

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Beyond this a width is no width a screen shows: a damaged or hostile layout.
constexpr int LargeurColonneMaxSauvee = 10000;
// The same bound in millimetres at 96 DPI.
constexpr int LargeurColonneMMMaxSauvee = 2646;
constexpr int NombreColonnesMaxSauvees = 10000;

struct TColonneDisposee {
  QString Nom;
  int Numero = 0;  // rank in the saved order, from 1
  bool Visible = true;
  int Largeur = 0;  // pixels at the saved DPI; 0 when not saved
  int LargeurMM = 0;
  bool Editable = true;
  friend bool operator==(const TColonneDisposee &, const TColonneDisposee &) = default;
};

struct TDispositionColonnes {
  int DPI = 96;
  // By ascending Numero once read.
  std::vector<TColonneDisposee> Colonnes;
  friend bool operator==(const TDispositionColonnes &, const TDispositionColonnes &) = default;
};

QJsonObject DispositionEnJson(const TDispositionColonnes &ADisposition);
// False, AResultat untouched and AErreur set (also traced) for a layout that is no object of the
// expected form, names a column outside AConnues, gives a width below 0 or above the bounds, a DPI
// outside 24..2400, a number below 1, or the same number or name twice.
bool LireDispositionColonnes(const QJsonObject &AJson, const QStringList &AConnues,
                             TDispositionColonnes &AResultat, QString &AErreur);
