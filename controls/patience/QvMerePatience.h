// The wait form: the small borderless window shown while a long operation runs on the main
// thread, with a logo on the left, a title, an optional secondary line, a progress bar or an
// endless gauge, the line "Veuillez patienter." and an optional "&Interrompre" button. While it
// is shown the application's other windows are disabled. Only the wait-form factory
// (QvFichePatience.h) creates, shows, updates and frees it, each instance under a GUID key.
// Main thread only; the gauge's animation thread is the gauge's own business.
#pragma once
#include <QString>

#include "controls/fiches/QvSkinForm.h"
#include "controls/patience/DesactivateurFenetres.h"
#include "controls/patience/I_Progressable.h"
#include "controls/patience/I_RequeteFenetreDesactivable.h"
#include "platform/base/Guid.h"
#include "serialisation/services/ProgressionAsync.h"

class TImage;
class TQvButton;
class TQvGaugeInfinie;
class TQvLabel;
class TQvProgressBar;
class TQvSkinPanel;

// What the wait form tells its factory.
struct IFabriqueMerePatience : IInterface {
  DECLARE_IID(IInterface, "{E2E89BE5-26DA-4431-9BB3-57586B1D1C9B}");
  // The form of that key is being destroyed: forget it without freeing it.
  virtual void OublierFiche(const TGUID &ACle) = 0;
};

class TQvMerePatience : public TQvSkinForm,
                        public IProgressable,
                        public IRequeteFenetreDesactivable {
 public:
  // AProprietaire: the form it stays above (may be nil). An empty title is "Traitement en
  // cours...". AFabrique is not counted (the factory owns the form). Without a disabler the
  // form makes its own and disables the other windows when shown; with one (already applied by
  // the caller) the first show does not disable again.
  TQvMerePatience(TComponent *AProprietaire, TQvPatienceOptions AOptions, const QString &ATitre,
                  const TGUID &ACle, IFabriqueMerePatience *AFabrique,
                  const ComPtr<IDesactivateurFenetres> &ADesactivateur);
  // Tells the factory to forget the key; the gauge goes first, so its thread ends before the
  // window does.
  ~TQvMerePatience() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // IProgressable.
  void Initialiser(int AMaximum) override;
  void Progresser(int APas, int AMaximumAjoute) override;
  // The form grows or shrinks, once shown, by the change of the title's height.
  void SetTitre(const QString &ATitre) override;
  int GetPosition() override { return FPosition; }
  void SetPosition(int AValeur) override;
  void SetOccupe(bool AOccupe) override;

  bool ResteActiveLorsDeLaDesactivation() override { return true; }
  bool EstModale() override { return false; }
  // Refused while the form is visible: it closes only through its factory.
  bool CloseQuery() override;

  // Interrupted cleared, shown and brought to the front, options applied, bar updated.
  void Afficher();
  void Masquer() { Hide(); }
  void SetTitreEtRedessiner(const QString &ATitre);
  void SetTexteSecondaire(const QString &ATexte);
  void SetMinimum(int AValeur);
  void SetMaximum(int AValeur);
  void SetOptions(TQvPatienceOptions AOptions);
  TQvPatienceOptions GetOptions() const { return FOptions; }
  // Processes pending messages first when not yet interrupted (so a click on the button
  // counts).
  bool EstInterrompu();
  void ReinitialiserInterruption() { FInterrompu = false; }
  // The position counted down, clamped to [minimum, maximum]; with the gauge or away from the
  // maximum the refresh may process messages, at the maximum only the bar is updated.
  void Avancer(int APas);

  int GetMinimum() const { return FMinimum; }
  int GetMaximum() const { return FMaximum; }
  const TGUID &GetCle() const { return FCle; }
  const QString &GetTitre() const { return FTitre; }

  TImage *FImage = nullptr;
  TQvSkinPanel *PanelCtrls = nullptr;
  TQvLabel *FLabelTitre = nullptr;
  TQvLabel *FLabelTexteSecondaire = nullptr;
  TQvProgressBar *FProgressBar = nullptr;
  TQvGaugeInfinie *FJaugeInfinie = nullptr;
  TQvLabel *FLabelPatientez = nullptr;
  TQvButton *FBoutonInterrompre = nullptr;

 protected:
  void DoShow() override;
  void DoHide() override;
  void AppliquerPosition() override;
  void PaintWindow(QPainter &APainter) override;

 private:
  void Construire();
  void AppliquerOptions();
  void MettreAJourBarre();
  void Rafraichir();
  void TraiterMessages();
  // The title's caption measured again; the form's client height follows its change once
  // visible.
  void ChangerTitre(const QString &ATitre);

  ComPtr<IDesactivateurFenetres> FDesactivateur;
  bool FDesactiverAuAffichage = false;
  IFabriqueMerePatience *FFabrique;
  TGUID FCle;
  QString FTitre;
  TQvPatienceOptions FOptions;
  bool FInterrompu = false;
  int FMinimum = 0;
  int FMaximum = 100;
  int FPosition = 0;
};
