// The statistics form of the spreadsheet mode of a skinned list, as the list reaches it: the
// handler of an open form and the process-wide factory that makes one for a list and its
// statistics source. While the factory is unset the mode cannot be entered.
#pragma once
#include "platform/base/Interface.h"

class TForm;
class TQvSkinListe;
struct IDataSourceListe;

struct IGestionFicheStatistiques : IInterface {
  DECLARE_IID(IInterface, "{7C41D0E2-58A3-4B96-9E1F-0A2D6B83C457}");
  virtual TForm *GetFiche() = 0;
  // Figures back to none.
  virtual void Reinitialiser() = 0;
  // Figures computed again from the source.
  virtual void Rafraichir() = 0;
};

struct IFabriqueFicheStatistiques : IInterface {
  DECLARE_IID(IInterface, "{B2E95F31-0C74-4D8A-A61B-5F3C27E9D084}");
  virtual ComPtr<IGestionFicheStatistiques> CreerFiche(TQvSkinListe *AListe,
                                                       IDataSourceListe *ASource) = 0;
};

// Main thread only.
ComPtr<IFabriqueFicheStatistiques> &FabriqueFicheStatistiques();
