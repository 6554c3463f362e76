// What the launcher's step frames share: the skinned frame answering IFormulaireARenseigner with
// the console user it holds, the column of right-justified labels facing their edits, the focus
// given when possible, and the error box of a failed call, which stays silent while the
// application is ending (a window closed during the call). Main thread only.
#pragma once
#include <exception>
#include <initializer_list>

#include "controls/fiches/QvSkinFrame.h"
#include "launcher/etats/I_FormulaireARenseigner.h"

class TQvLabel;
class TQvSkinPanel;

class TFrameEtapeLanceur : public TQvSkinFrame, public IFormulaireARenseigner {
 public:
  explicit TFrameEtapeLanceur(TComponent *AOwner,
                              const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur = nullptr)
      : TQvSkinFrame(AOwner), FUtilisateur(AUtilisateur) {}

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TWinControl *GetControle() override { return this; }
  ComPtr<IUtilisateurDozorevIzaergement> GetUtilisateur() override { return FUtilisateur; }

  // The longest text a step's field takes (number, login, password, code): far above any real
  // one, so that a huge paste is cut at the field, with the edit's notice, and never sent.
  static constexpr int LongueurMaxSaisie = 256;

  // A label of the column: right-justified, aligned to the top with margins 6 above and below.
  static TQvLabel *NouveauLibelleColonne(TQvSkinPanel *APanel, const QString &ACaption);
  // The widest caption of these labels with the label's margins.
  static int LargeurLibelles(std::initializer_list<TQvLabel *> ALibelles);
  // The controls (labels or edits) realigned to the top of their column in this order.
  static void AlignerEnHaut(std::initializer_list<TControl *> AControles);
  // The column as wide as its widest caption, its labels realigned to the top in their order;
  // given the fields they name (in the same order, stacked from the same top), each label takes
  // its field's row, centred on it, at whatever size the DPI gives both.
  static void AjusterColonneLibelles(TQvSkinPanel *APanel,
                                     std::initializer_list<TQvLabel *> ALibelles,
                                     std::initializer_list<TControl *> AChamps = {});
  static void DonnerFocus(TWinControl *AControle);
  // Whether the application is ending: no box is shown then.
  static bool ApplicationEnArret();
  // The connection error box of a failed call; nothing for a silent abort or while the
  // application ends.
  static void AfficherErreurConnexion(const std::exception &AException);

 protected:
  ComPtr<IUtilisateurDozorevIzaergement> FUtilisateur;
};
