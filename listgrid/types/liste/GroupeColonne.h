// A group of adjacent columns under a common title, with the optional buttons of that title. The
// grid builds and lays these out; the record holds the buttons without owning them.
#pragma once
#include <cstdint>

#include <QString>

#include "core/texte/Generics_Ensemble.h"
#include "platform/vcl/graphique/Geometrie.h"

class TDrawButton;

struct TGroupeColonne {
  int32_t ID = 0;
  int32_t Index = 0;
  QString Titre;
  TRect Rect;  // where the title is drawn
  TDrawButton *BtnParametres = nullptr;
  TDrawButton *BtnAction = nullptr;
  TDrawButton *BtnPopup = nullptr;
  TypeEnsemble<QString> NomsColonnes;
  int32_t Row = 0;
  bool PeintureOk = false;  // the title has been laid out for painting
  void *Data = nullptr;     // the owner's, never freed here
  int32_t Tag = 0;
  uint32_t Numero = 0;
};
