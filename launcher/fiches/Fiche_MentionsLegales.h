// The legal notices: the outside components this build ships or links, each with a link to its
// project and to its licence (the LGPL and the OFL want them reachable from the program). A
// filter chooses the rows: 0, 2 and 3 every row, 1 the first seven, anything else none. Each
// component also names the shared libraries it stands for, so that a test can check that the
// executable links nothing the notices leave out. Main thread only.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "controls/fiches/QvSkinForm.h"

class TButton;
class TQvLabel;
class TPanel;

struct TComposantTiers {
  QString Nom;
  QString Lien;
  QString Licence;
  QString LienLicence;
  // The shared-object names of this component ("libQt6Core" for "libQt6Core.so.6").
  QStringList Bibliotheques;
};
// Every component of the notices, in their order.
const std::vector<TComposantTiers> &ComposantsTiers();

struct TypeCredit {
  TQvLabel *FLabel = nullptr;
  QString StrLabel, StrLabelLien;
  TQvLabel *FLabelInfo = nullptr;
  QString StrInfo, StrInfoLien;
};

class TFicheMentionsLegales : public TQvSkinForm {
 public:
  explicit TFicheMentionsLegales(TComponent *AOwner);

  // The rows of the filter, under the product's name (empty: none).
  void Preparer(Byte AFiltre, const QString &ANomProduit);
  // Places the labels and sizes the form; Preparer(0, "") first when it has not run.
  void Disposer();
  const std::vector<TypeCredit> &GetCredits() const { return FCredits; }

  TQvLabel *LabelExplication = nullptr;
  TQvLabel *LabelModele = nullptr;
  TQvLabel *LabelInfoModele = nullptr;
  TPanel *PanelFermer = nullptr;
  TButton *BtnFermer = nullptr;

 protected:
  void DoShow() override;

 private:
  TQvLabel *Cloner(TQvLabel *AModele, const QString &ATexte, const QString &ALien, int ATag);
  std::vector<TypeCredit> FCredits;
  uint32_t FMasque = 0;
  QString FNomProduit;
  bool FPrepare = false;
};

// Creates the form without owner, prepares it, shows it modally and frees it.
void AfficherMentionsLegales(Byte AFiltre, const QString &ANomProduit);
