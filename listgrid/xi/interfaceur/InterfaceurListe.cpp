/*
 * Passes the grid's questions to the operations the store has set, and the store's changes back to
 * the grid's handlers. Answer arrays and records are reset before an operation is looked for, so
 * an unset one leaves an empty answer rather than the caller's old data. DetacherXi relies on
 * this: emptying the operations is enough to turn later questions into false, 0 or nothing.
 */
#include "listgrid/xi/interfaceur/InterfaceurListe.h"

#include "listgrid/xi/table/CustomXi.h"

bool TInterfaceurListe::GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) {
  // Reset even when no operation is set, so a false answer never comes with fields left from an
  // earlier row.
  AInfo = TypeInfoCumul();
  return FGetInfoCumul ? FGetInfoCumul(ANumero, AInfo) : false;
}

bool TInterfaceurListe::Deployer(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros,
                                 int32_t AParam) {
  ANumeros.clear();
  return FDeployer ? FDeployer(ANumero, ADeploye, ANumeros, AParam) : false;
}

bool TInterfaceurListe::DeployerNumeros(const TNumerosXi &ANumeros, bool ADeploye,
                                        TNumerosXi &ANumerosModifies, int32_t AParam) {
  // The caller may hand the same array for both: read it before emptying the answer.
  const TNumerosXi numeros = ANumeros;
  ANumerosModifies.clear();
  return FDeployerNumeros ? FDeployerNumeros(numeros, ADeploye, ANumerosModifies, AParam) : false;
}

bool TInterfaceurListe::DeployerTout(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros) {
  ANumeros.clear();
  return FDeployerTout ? FDeployerTout(ADeploye, AParam, ANumeros) : false;
}

bool TInterfaceurListe::EstToutDeploye() {
  return FEstToutDeploye ? FEstToutDeploye() : false;
}

void TInterfaceurListe::GetEnfants(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros,
                                   bool ASelonAffichage) {
  ANumeros.clear();
  if (FGetEnfants) FGetEnfants(ANumero, ADirects, ANumeros, ASelonAffichage);
}

int32_t TInterfaceurListe::GetParent(int32_t ANumero) {
  return FGetParent ? FGetParent(ANumero) : 0;
}

bool TInterfaceurListe::NumeroValide(int32_t ANumero) {
  // Asks the store directly instead of through an operation, so it needs the null test on FXi once
  // the store is detached.
  return FXi ? FXi->NumeroValide(ANumero) : false;
}

bool TInterfaceurListe::AvecCles() {
  return FAvecCles ? FAvecCles() : false;
}

int32_t TInterfaceurListe::LigneDeCle(uint32_t ACle) {
  // Display rows count from 1, so 0 cannot be mistaken for a row.
  return FLigneDeCle ? FLigneDeCle(ACle) : 0;
}

void TInterfaceurListe::LignesDeCles(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes) {
  ALignes.clear();
  if (FLignesDeCles) FLignesDeCles(ACles, ALignes);
}

int32_t TInterfaceurListe::LigneDeCleComposee(const TCleComposee &ACle) {
  return FLigneDeCleComposee ? FLigneDeCleComposee(ACle) : 0;
}

void TInterfaceurListe::LignesDeClesComposees(const std::vector<TCleComposee> &ACles,
                                              TNumerosXi &ALignes) {
  ALignes.clear();
  if (FLignesDeClesComposees) FLignesDeClesComposees(ACles, ALignes);
}

uint32_t TInterfaceurListe::CleDeLigne(int32_t ALigne) {
  return FCleDeLigne ? FCleDeLigne(ALigne) : 0;
}

void TInterfaceurListe::ClesDeLignes(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles) {
  ACles.clear();
  if (FClesDeLignes) FClesDeLignes(ALignes, ACles);
}

void TInterfaceurListe::CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle) {
  ACle.clear();
  if (FCleComposeeDeLigne) FCleComposeeDeLigne(ALigne, ACle);
}

void TInterfaceurListe::ClesComposeesDeLignes(const TNumerosXi &ALignes,
                                              std::vector<TCleComposee> &ACles) {
  ACles.clear();
  if (FClesComposeesDeLignes) FClesComposeesDeLignes(ALignes, ACles);
}

void TInterfaceurListe::NotifierModification(const TNumerosXi &ANumeros,
                                             TypeModificationXi AGenre) {
  // Calling an empty std::function would throw, and an unbound grid is a normal state.
  if (!FSurModification) return;
  // A copy: the grid's handler may unbind itself while it runs.
  const TSurModificationXi surModification = FSurModification;
  // The second argument is the highest index, not the count: three numbers give 2, an empty array
  // gives -1.
  surModification(ANumeros, static_cast<int32_t>(ANumeros.size()) - 1, AGenre);
}

void TInterfaceurListe::DetacherXi() {
  TCustomXi *xi = FXi;
  if (FSurDestruction) {
    // Copied so that a handler clearing FSurDestruction does not destroy the function being run.
    const TSurDestructionXi surDestruction = FSurDestruction;
    // Runs before anything is cleared, so during the call GetCustomXi still returns the store and
    // the operations are still set.
    surDestruction(xi);
  }
  // From here GetCustomXi returns null and NumeroValide false. The sort directions, tree flag,
  // lent services and the two notification handlers are kept.
  FXi = nullptr;
  FGetInfoCumul = nullptr;
  FDeployer = nullptr;
  FDeployerNumeros = nullptr;
  FDeployerTout = nullptr;
  FEstToutDeploye = nullptr;
  FGetEnfants = nullptr;
  FGetParent = nullptr;
  FAvecCles = nullptr;
  FLigneDeCle = nullptr;
  FLignesDeCles = nullptr;
  FLigneDeCleComposee = nullptr;
  FLignesDeClesComposees = nullptr;
  FCleDeLigne = nullptr;
  FClesDeLignes = nullptr;
  FCleComposeeDeLigne = nullptr;
  FClesComposeesDeLignes = nullptr;
  FActualisation = nullptr;
  // A raw pointer, which would dangle if kept after its index is gone.
  FIndexAffichage = nullptr;
}
