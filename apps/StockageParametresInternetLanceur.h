// The launcher's Internet-parameter storage as the program gives it: the mail chain (case-by-case
// send protection, standard converter, the manager with the asynchronous SMTP method over the wait
// service) held by the registry-kind store with options 6 and no scope, registered as
// IStockageParametresInternet; the support letters' strategy set to the web service alone. Main
// thread only.
#pragma once

struct TContexteServicesLanceur;
struct TServiceLanceur;

TServiceLanceur CreerStockageParametresInternetLanceur(const TContexteServicesLanceur &AContexte);

// Fills the launcher's factory. Harmless when repeated.
void InscrireStockageParametresInternetLanceur();
