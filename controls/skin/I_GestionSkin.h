// The skin service's interface, registered by the windowed applications: skin data by skin
// number, colour sets in two named lists, and colour sets registered under integer keys.
// Positions start at 0. Main thread only.
#pragma once
#include <cstdint>

#include <QString>

#include "drawing/TypeJeuCouleur.h"
#include "platform/base/Interface.h"
#include "platform/base/Methode.h"
#include "platform/rtti/TypeInfo.h"

class TComponent;
class TQvSkinData;

// A window's colour set changed: what an event source of the skin service broadcasts.
using TJeuCouleursFenetreChangeEvent =
    TMethode<void(const TJeuxCouleurs &), struct TagJeuCouleursFenetreChange>;
RTTI_DECLARER_TYPE(TJeuxCouleurs);
RTTI_DECLARER_TYPE(TJeuCouleursFenetreChangeEvent);

struct IGestionSkin : IInterface {
  DECLARE_IID(IInterface, "{6B0E4C1D-2F7A-4E58-9C3B-1D5A8E7F2C40}");
  // Nil for a number without data; EListError beyond the list.
  virtual TQvSkinData *GetSkinData(int32_t ASkin) = 0;
  // Gives a skinned component (ISkinnable) that skin data; nothing for another one.
  virtual void AppliquerSkin(TComponent *AComposant, int32_t ASkin) = 0;
  virtual TJeuxCouleurs GetJeuCouleursSkin(int32_t ASkin) = 0;
  // EListError for a key that is not registered.
  virtual TJeuxCouleurs GetJeuCouleurs(int32_t ACle) = 0;
  // Adds or replaces the key's set, then gives it to the skin data of the same number.
  virtual void SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs &AJeu) = 0;
  virtual int32_t GetNbJeuxCouleursA() = 0;
  // Empty beyond the list; EListError for a negative position.
  virtual QString GetNomJeuCouleursA(int32_t APosition) = 0;
  // The first set whose name equals ANom under the user locale without regard to case; false
  // and an empty set when none (an empty name finds nothing).
  virtual bool ChercherJeuCouleursA(const QString &ANom, TJeuxCouleurs &AJeu) = 0;
  // The neutral set beyond the list; EListError for a negative position.
  virtual TJeuxCouleurs GetJeuCouleursA(int32_t APosition) = 0;
  virtual int32_t GetNbJeuxCouleursB() = 0;
  virtual QString GetNomJeuCouleursB(int32_t APosition) = 0;
  virtual bool ChercherJeuCouleursB(const QString &ANom, TJeuxCouleurs &AJeu) = 0;
  // Set B3 (JeuCouleursReponseB) beyond the list.
  virtual TJeuxCouleurs GetJeuCouleursB(int32_t APosition) = 0;
  virtual TJeuxCouleurs GetJeuCouleursCourant() = 0;
  // Replaces the current set; nothing else is told.
  virtual void SetJeuCouleursCourant(const TJeuxCouleurs &AJeu) = 0;
};
