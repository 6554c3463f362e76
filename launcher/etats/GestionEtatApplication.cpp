/*
 * Creates the host frame inside the main form and keeps its interface, through which a derived
 * machine swaps the steps.
 */
#include "launcher/etats/GestionEtatApplication.h"

#include "launcher/etats/Frame_LanceurDozorevIzaergement.h"
#include "platform/vcl/fiches/Fiches.h"

TGestionEtatApplication::TGestionEtatApplication(TCustomForm *AFichePrincipale)
    : TObjetInterfacable(true), FFichePrincipale(AFichePrincipale) {
  auto *frame = CreerSkinFrame<TFrameLanceurDozorevIzaergement>(nullptr);
  frame->SetParent(AFichePrincipale);
  FFrame = ComPtr<IFrameLanceurDozorevIzaergement>(frame);
}
