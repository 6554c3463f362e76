/*
 * Passes the update operations on to one low-level connection, FClient, and adds little of its
 * own. Journal text coming back is parsed into a document, extraction ends in an exception, and
 * VerifierMaj picks between the two offers that a derived class supplies. No parameter or version
 * is cached here: each request reads or writes the state held by the connection.
 */
#include "updateclient/graphique/ClientSvcMaj.h"

#include "platform/base/Exceptions.h"

RESOURCESTRING(ImplClientSvcMaj_RS_ExtractionNonImplementee,
               u"Extraction sur ce journal non implémentée");

// The pointer is const after construction, so the object works with the same connection for its
// whole life; it must not be null, since the operations call straight through it.
TClientSvcMaj::TClientSvcMaj(const ComPtr<IClientBasNiveauSvcMaj> &AClient)
    : TObjetInterfacable(true), FClient(AClient) {}

TDomDocument TClientSvcMaj::ChargerPartieJournal(std::span<const QString> ACategories,
                                                 int32_t APartie) {
  const QString texte = FClient->GetJournal(ACategories, APartie);
  // The service answers nothing for a part past the last one: no document element, as an empty
  // load leaves the document.
  if (texte.isEmpty()) return TDomDocument::Creer();
  return TDomDocument::ChargerXml(texte);
}

// The descriptors are left unnamed because none is read: the exception leaves before any document
// is built.
TDomDocument TClientSvcMaj::ExtraireJournal(std::span<const TypeChampDescripteur>) {
  throw Exception(ImplClientSvcMaj_RS_ExtractionNonImplementee);
}

bool TClientSvcMaj::EstPretAServir() {
  return FClient->EstPretAServir();
}

bool TClientSvcMaj::ServiceTelechargementAccessible() {
  return FClient->ServiceTelechargementAccessible();
}

void TClientSvcMaj::GetParametres(TypeParamClientSvcMajV1 &AParametres) {
  FClient->GetParametres(AParametres);
}

void TClientSvcMaj::SetParametres(const TypeParamClientSvcMajV1 &AParametres) {
  FClient->SetParametres(AParametres);
}

void TClientSvcMaj::GetInformationApplication(ComPtr<IInformationApplication> &AInformation) {
  FClient->GetInformationApplication(AInformation);
}

void TClientSvcMaj::GetVersionCible(TypeVersion &AVersion) {
  FClient->GetVersionCible(AVersion);
}

void TClientSvcMaj::SetVersionCible(const TypeVersion &AVersion) {
  FClient->SetVersionCible(AVersion);
}

void TClientSvcMaj::Connecter() {
  FClient->Connecter();
}

void TClientSvcMaj::AttendrePretAServir() {
  FClient->AttendrePretAServir();
}

bool TClientSvcMaj::VerifierMaj() {
  TypeParamClientSvcMajV1 parametres;
  FClient->GetParametres(parametres);
  // The false says that this is not program start, so a derived client can report a failed search
  // or the lack of an update instead of staying silent.
  if (parametres.Options.Contains(osmDerniereVersion)) return ProposerDerniereVersion(false);
  TypeVersion cible;
  FClient->GetVersionCible(cible);
  // The target goes in as compatible (true), so the offer carries no warning about being unable to
  // connect, and as asked for outside start-up (false).
  return ProposerVersion(cible, true, false);
}

bool TClientSvcMaj::MajProgrammee(TypeProduitVelmo &AProduit, TypeGenreApplicationVelmo &AGenreApp,
                                  TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                                  TypeNatureDelaiAvantMaj &ANatureDelai) {
  return FClient->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
}

bool TClientSvcMaj::Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return FClient->Abonner(AAbonne);
}

bool TClientSvcMaj::Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return FClient->Desabonner(AAbonne);
}

// The caller receives the same connection and not a second one, so a target version or parameters
// set through it are also what this object reads next.
void TClientSvcMaj::GetClientBasNiveau(ComPtr<IClientBasNiveauSvcMaj> &AClient) {
  AClient = FClient;
}
