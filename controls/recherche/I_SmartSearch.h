// What the owner of a search-as-you-type edit sees of it: the filling of its searchable
// elements and the start of a search.
#pragma once
#include <QString>

#include "platform/base/Interface.h"

struct IAccesSmartSearch : IInterface {
  DECLARE_IID(IInterface, "{631A5D0C-99B4-4BAD-A32A-D970F1812098}");
  virtual void DebutMiseAJourElements() = 0;
  virtual void ViderElements() = 0;
  virtual void FinMiseAJourElements() = 0;
  virtual void AjouterElement(const QString &AText, void *AObject) = 0;
  // Posts a search of the edit's text, run one turn of the loop later.
  virtual void LancerRecherche() = 0;
};
