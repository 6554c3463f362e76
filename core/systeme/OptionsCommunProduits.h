// The options shared by the maker's products: one record for the whole program, copied from its
// constant defaults at start and never written afterwards (tests replace the live copy for their
// own scope). Each field carries its description for the option editor.
#pragma once
#include <vector>

#include <QString>

#include "core/systeme/OptionsDynamiques.h"

struct TypeOptionsCommunProduits {
  bool debug = false;
  struct {
    bool SddlListeReservationsUrl = false;
  } serveurhttp;
  struct {
    bool urlactive = false;
    QString url;
  } RapportErreurTest;
  struct {
    bool urltestactive = false;
    // The test instance of the support-contact service: a local simulator.
    QString urltest = QStringLiteral("http://127.0.0.1:8089/ContactAssistance");
    QString emaildestinataire;
  } CourrierAssistance;
  bool VerifRegistreMenuVelmo = true;
  bool SimulerMajDisponible = false;
};

extern const TypeOptionsCommunProduits OptionsCommunProduitsParDefaut;

// The live record, a copy of the defaults.
TypeOptionsCommunProduits &OptionsCommunProduits();

using TDescripteurOptionCommunProduits = TDescripteurOptionDe<TypeOptionsCommunProduits>;
// One descriptor per field, in declaration order, with its dotted path.
const std::vector<TDescripteurOptionCommunProduits> &DescripteursOptionsCommunProduits();

// For tests: the live record replaced for the scope, put back at its end.
class TRemplacementOptionsCommunProduits {
 public:
  explicit TRemplacementOptionsCommunProduits(const TypeOptionsCommunProduits &AOptions)
      : precedentes_(OptionsCommunProduits()) {
    OptionsCommunProduits() = AOptions;
  }
  ~TRemplacementOptionsCommunProduits() { OptionsCommunProduits() = precedentes_; }
  TRemplacementOptionsCommunProduits(const TRemplacementOptionsCommunProduits &) = delete;
  TRemplacementOptionsCommunProduits &operator=(const TRemplacementOptionsCommunProduits &) =
      delete;

 private:
  TypeOptionsCommunProduits precedentes_;
};
