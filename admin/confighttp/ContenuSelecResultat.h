// The rows of an HTTP configuration test's results: the default test address first (read-only),
// then the user's test addresses, each with its result's state picture, detail and proxy; the
// user's addresses are added, renamed and deleted here. With exactly Ctrl+Shift held, editing a
// row whose result carries the automatic proxy's traces writes them to "TracesAutoProxy.log" in
// the user's temporary folder and opens that file instead. Main thread only.
#pragma once
#include <array>
#include <memory>

#include "admin/confighttp/ContenuSelecConfigHttp.h"
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"

class TBitmap;

DECLARE_RESOURCESTRING(ContenuSelecResultat_RS_EcritureTracesImpossible_SS);

class TContenuSelecResultat : public TContenuSelecConfigHttp {
 public:
  // Column identifiers.
  enum : int32_t { ColAdresse = 0, ColResultat = 1, ColDetail = 2, ColProxy = 3 };
  static inline const QString NomFichierTraces = QStringLiteral("TracesAutoProxy.log");

  TContenuSelecResultat(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                        const TypeTabResultatsTestsConfigClientsHttp &AResultats);
  ~TContenuSelecResultat() override;

  bool ValiderChoix(TListeSelec *AListe, const std::vector<int32_t> &ACoches,
                    const std::vector<int32_t> &ADecoches) override;
  bool Charger(TListeSelec *AListe, std::vector<int32_t> &ACoches, std::vector<int32_t> &ADecoches,
               int32_t &ANbLignes, bool AConserverSelection) override;
  bool Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol, int32_t &ARang) override;
  bool ControlerEditionLigne(TListeSelec *AListe, int32_t AEtape, int32_t &ARang) override;
  QString GetTexteCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;
  TBitmap *GetImageCellule(TListeSelec *AListe, int32_t ACol, int32_t ARang,
                           TypeOptionsAffichageImageCellule &AOptionsImage) override;
  QString GetTitreColonne(TListeSelec *AListe, int32_t ACol, int32_t ALigneTitre) override;
  bool EstLectureSeule(TListeSelec *AListe, int32_t ACol, int32_t ARang) override;

  // The image cache's name of a state's picture.
  static QString NomImageEtat(TypeEtatTestConfigClientsHttp AEtat);
  // The results dialog titled ATitre: AIndicateurs bit 0 shows the proxy used, bit 1 offers
  // "Chercher une meilleure configuration". True when that was asked. Turns the main loop.
  static bool AfficherResultats(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                const QString &ATitre, uint32_t AIndicateurs,
                                const TypeTabResultatsTestsConfigClientsHttp &AResultats);
  // The traces file's full path.
  static QString CheminFichierTraces();

 protected:
  bool EstModifiable(int32_t ARang) override;
  bool ControlerTexte(const QString &ATexte) override { return ControlerAdresseBienFormee(ATexte); }

 private:
  bool TrouverResultat(int32_t ARang, TypeResultatTestConfigClientsHttp &AResultat) const;
  // Replaced whole, readable by the user alone: the traces may name internal hosts.
  void EcrireEtOuvrirTraces(const QString &ATraces);

  TypeTabResultatsTestsConfigClientsHttp FResultats;
  std::array<QString, 4> FTitres;
  TypeTabStrEtatsTestsConfigClientsHttp FLibellesEtats;
  std::array<std::unique_ptr<TBitmap>, 4> FImages;
};
