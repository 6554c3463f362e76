// The grid's layout values: the drawing layout of the visible part for a client size, a cell
// merged with its right neighbours, a hint area a paint laid out, and the pending work of an
// update batch. Read by the grid (liste/VelmoListe.h), its painter and the skinned list.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Set.h"
#include "platform/vcl/graphique/Geometrie.h"

// A hint area laid out by a paint.
struct TypeDrawHint {
  bool FPicto = false;
  QString FTexte;
  TRect FRect;
  static TypeDrawHint CreateHint(const QString &ATexte, const TRect &ARect, bool APicto);
};

// The drawing layout of the visible part for a client size, in client pixels.
struct TInfosDessin {
  int LargeurTraitV = 0;
  int LargeurTraitH = 0;
  int LimiteFixeX = 0;
  int LimiteFixeY = 0;
  int LimiteGrilleX = 0;
  int LimiteGrilleY = 0;
  int EtendueX = 0;
  int DebutDonneesY = 0;
  int HauteurClient = 0;
  int LargeurClient = 0;
  int DerniereColComplete = 0;
  int DerniereLigneComplete = 0;
  int DerniereColVisible = 0;
  int BordColComplete = 0;
  int BordLigneComplete = 0;
};

// A cell merged with its right neighbours.
struct TInfosFusion {
  int PremiereColonne = 0;
  int DerniereColonne = 0;
  TRect Rect;
  int Etendue = 1;
  bool Tronquee = false;  // cut at the last column or at the end of the fixed columns
};

// Pending work of an update batch.
enum TMiseAJourDifferee : uint8_t { mddLargeurs, mddHauteurs, mddColonnes };
DECLARER_BORNES_ENUM(TMiseAJourDifferee, mddLargeurs, mddColonnes);
using TMisesAJourDifferees = TSet<TMiseAJourDifferee>;
