// Where a skinned list keeps the user's arrangement of its columns from one run to the next: the
// store's operations as the list calls them (each read answers whether the value was found), the
// flags choosing what is written or read, and the store the program uses, one XML file per list
// name under the user's configuration folder, written whole and read back refusing a damaged or
// hostile file.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>

// What SauverColonnes and ChargerColonnes write or read; the bits combine.
enum : uint8_t {
  pdcOrdre = 0x01,       // rank of each column
  pdcLargeurs = 0x02,    // widths, only while goColSizing is in Options
  pdcVisibilite = 0x04,  // shown or hidden
  pdcAutorisee = 0x08,   // may be shown
  pdcEditable = 0x10,    // editable
  pdcTris = 0x20,        // column and direction of criteria 1 and 2
  pdcValeur = 0x40,      // the free persisted integer
  pdcNiveaux = 0x80,     // grouping levels
  pdcTout = 0xFF,
};

class IStockageDispositionColonnes {
 public:
  virtual ~IStockageDispositionColonnes() = default;
  // Forgets what was written before; the widths that follow are at ADPI.
  virtual void DebuterEcriture(int ADPI) = 0;
  virtual bool ContientColonne(const QString &ANom) = 0;
  // Brought to ADPI.
  virtual bool LireLargeur(const QString &ANom, int ADPI, int &ALargeur) = 0;
  virtual bool LireLargeurMM(const QString &ANom, int &ALargeurMM) = 0;
  virtual bool LireAutorisee(const QString &ANom, bool &AAutorisee) = 0;
  virtual bool LireEditable(const QString &ANom, bool &AEditable) = 0;
  virtual bool LireRang(const QString &ANom, int &ARang) = 0;
  virtual bool LireVisible(const QString &ANom, bool &AVisible) = 0;
  // The criterion (1 or 2) sorting the column; ASens gets that criterion's direction (1 or -1)
  // and ASensTrouve whether one was stored.
  virtual bool LireTri(const QString &ANom, int &ACritere, int &ASens, bool &ASensTrouve) = 0;
  virtual bool LireValeurPersistee(int &AValeur) = 0;
  virtual bool LireNiveaux(int &ANombre, int &ACourant) = 0;
  virtual void EcrireRang(const QString &ANom, int ARang) = 0;
  virtual void EcrireLargeur(const QString &ANom, int ALargeur) = 0;
  virtual void EcrireLargeurMM(const QString &ANom, int ALargeurMM) = 0;
  virtual void EcrireVisible(const QString &ANom, bool AVisible) = 0;
  virtual void EcrireAutorisee(const QString &ANom, bool AAutorisee) = 0;
  virtual void EcrireEditable(const QString &ANom, bool AEditable) = 0;
  virtual void EcrireValeurPersistee(int AValeur) = 0;
  virtual void EcrireNiveaux(int ANombre, int ACourant) = 0;
  // ACritere: the criterion sorting the column, -1 for none; ASens 1 or -1.
  virtual void EcrireTri(const QString &ANom, bool ATriee, int ASens, bool AAvecInterfaceur,
                         int ACritere) = 0;
};

// One column as the file keeps it; a field never written stays empty.
struct TColonneStockee {
  std::optional<int> Rang;
  std::optional<int> Largeur;
  std::optional<int> LargeurMM;
  std::optional<bool> Visible;
  std::optional<bool> Autorisee;
  std::optional<bool> Editable;
  int Critere = -1;
  std::optional<int> Sens;
  friend bool operator==(const TColonneStockee &, const TColonneStockee &) = default;
};

// The whole arrangement of one list.
struct TDispositionStockee {
  int DPI = 96;
  std::map<QString, TColonneStockee> Colonnes;
  std::optional<int> ValeurPersistee;
  std::optional<int> NombreNiveaux;
  std::optional<int> NiveauCourant;
  friend bool operator==(const TDispositionStockee &, const TDispositionStockee &) = default;
};

// Limits of a file the reader accepts.
inline constexpr int MaxColonnesStockees = 4096;
inline constexpr int MaxNomColonneStockee = 256;

// The file's text (root "DispositionColonnes", one "Colonne" element per column).
QByteArray EcrireFichierDispositionListe(const TDispositionStockee &ADisposition);
// False with AErreur set (in French, for the user) for anything but a file of that form: not
// XML, another root, a number out of range, a name empty or over 256 characters, more than 4,096
// columns, a name twice. ADisposition is only written on success.
bool LireFichierDispositionListe(const QByteArray &AOctets, TDispositionStockee &ADisposition,
                                 QString &AErreur);

class TStockageDispositionColonnes final : public IStockageDispositionColonnes {
 public:
  // The file of list ANomListe in ADossier; an empty folder means the user's configuration
  // folder. The name keeps letters, digits, '-' and '_' (others become '_').
  explicit TStockageDispositionColonnes(const QString &ANomListe, const QString &ADossier = {});
  QString Chemin() const { return FChemin; }
  // Reads the file: a missing file is an empty arrangement; a refused one leaves the store
  // empty and answers false with the reason.
  bool Charger(QString &AErreur);
  // Writes the file whole (the folder made when missing); false with the reason.
  bool Enregistrer(QString &AErreur);
  const TDispositionStockee &Disposition() const { return FDisposition; }

  void DebuterEcriture(int ADPI) override;
  bool ContientColonne(const QString &ANom) override;
  bool LireLargeur(const QString &ANom, int ADPI, int &ALargeur) override;
  bool LireLargeurMM(const QString &ANom, int &ALargeurMM) override;
  bool LireAutorisee(const QString &ANom, bool &AAutorisee) override;
  bool LireEditable(const QString &ANom, bool &AEditable) override;
  bool LireRang(const QString &ANom, int &ARang) override;
  bool LireVisible(const QString &ANom, bool &AVisible) override;
  bool LireTri(const QString &ANom, int &ACritere, int &ASens, bool &ASensTrouve) override;
  bool LireValeurPersistee(int &AValeur) override;
  bool LireNiveaux(int &ANombre, int &ACourant) override;
  void EcrireRang(const QString &ANom, int ARang) override;
  void EcrireLargeur(const QString &ANom, int ALargeur) override;
  void EcrireLargeurMM(const QString &ANom, int ALargeurMM) override;
  void EcrireVisible(const QString &ANom, bool AVisible) override;
  void EcrireAutorisee(const QString &ANom, bool AAutorisee) override;
  void EcrireEditable(const QString &ANom, bool AEditable) override;
  void EcrireValeurPersistee(int AValeur) override;
  void EcrireNiveaux(int ANombre, int ACourant) override;
  void EcrireTri(const QString &ANom, bool ATriee, int ASens, bool AAvecInterfaceur,
                 int ACritere) override;

 private:
  const TColonneStockee *Trouver(const QString &ANom) const;
  QString FChemin;
  TDispositionStockee FDisposition;
};
